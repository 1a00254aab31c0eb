// What the user is told when the port is refused, or when replies stop coming while a page is on
// line: who holds the port where the system tells it, and otherwise what is known - that some
// programs could not be looked at, or that no program holds it and a program that ended left it in
// exclusive mode. Made from what was found (a table of findings), and found for real by programs
// without the administrator's capability, which the exclusive mode refuses.
#include "PlainOpener.h"
#include "SerialPortLock.h"
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "VKMsgBox.h"

#include <QFile>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

SerialPortHolderInfo holder(qint64 pid, const char *program) { return {pid, QString::fromLatin1(program)}; }

const QString kHeldByRelay = QStringLiteral("It is held by mbrelay (process 4711).");
const QString kUnseen =
    QStringLiteral("The check could not look at every program (those of other users): one of them may hold it.");
const QString kExclusive = QStringLiteral("The port is in exclusive mode, which only the administrator can override.");
const QString kLeft = QStringLiteral("No program holds it, but one that has ended left it in exclusive mode: only the "
                                     "administrator can open it. This lasts until the far end of the line closes it.");

} // namespace

// Each finding, what the user reads of it.
TEST(PortRefusal, WhatIsToldFollowsWhatWasFound)
{
    const auto facts = [](QList<SerialPortHolderInfo> openers, SerialPortHolderInfo lock, SerialPortHolderInfo farEnd,
                          int unseen, bool exclusive) {
        SerialPortFacts f;
        f.openers = std::move(openers);
        f.lockHolder = lock;
        f.farEnd = farEnd;
        f.unseen = unseen;
        f.exclusiveRefuses = exclusive;
        return f;
    };
    const struct {
        const char *what;
        SerialPortFacts found;
        QString told;
    } cases[] = {
        {"a program holds it open", facts({holder(4711, "mbrelay")}, {}, {}, 0, false), kHeldByRelay},
        {"the holder of its lock comes first", facts({holder(1234, "socat")}, holder(4711, "mbrelay"), {}, 3, true),
         kHeldByRelay},
        {"a holder whose name cannot be read", facts({holder(4711, "")}, {}, {}, 0, false),
         QStringLiteral("It is held by process 4711.")},
        {"a holder is named though some programs were not seen", facts({holder(4711, "mbrelay")}, {}, {}, 12, false),
         kHeldByRelay},
        {"nobody seen, some programs not looked at", facts({}, {}, {}, 12, false), kUnseen},
        {"nobody seen, some programs not looked at, the open refused", facts({}, {}, {}, 12, true),
         kUnseen + " " + kExclusive},
        {"every program looked at, nobody holds it, the open refused", facts({}, {}, {}, 0, true), kLeft},
        {"the same, the far end seen", facts({}, {}, holder(999, "ampora-unitsim"), 0, true),
         kLeft + " The far end of the line is ampora-unitsim (process 999)."},
        {"nothing known", facts({}, {}, holder(999, "ampora-unitsim"), 0, false), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TVKSerPortMBus::PortHolderText(c.found), c.told);
    }
}

// When replies stop coming the port is looked at again: a program found on it is named in a red
// box, once while the port stays open (another one found is named too); programs the check could
// not look at are said once a run, in a box of its own.
TEST(PortRefusal, TheLookAgainNamesAHolderOnceAndTheUnseenOnceARun)
{
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    TVKSerPortMBus port;
    port.VKComSetting.Ser_PortNumber = QStringLiteral("ttyUSB0");
    const QString device = QStringLiteral("/dev/ttyUSB0");
    SerialPortFacts relay;
    relay.openers = {holder(4711, "mbrelay")};
    relay.unseen = 5;
    SerialPortFacts poll;
    poll.openers = {holder(5000, "mbpoll")};
    SerialPortFacts unseen;
    unseen.unseen = 5;
    SerialPortFacts nothing;

    port.LookAtHoldersAgain(device, relay);
    port.LookAtHoldersAgain(device, relay);
    port.LookAtHoldersAgain(device, nothing);
    port.LookAtHoldersAgain(device, poll);
    port.LookAtHoldersAgain(device, unseen);
    port.LookAtHoldersAgain(device, unseen);
    TVKMsg::setResponder({});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].text, QStringLiteral("The port ttyUSB0 (/dev/ttyUSB0) is used by another program as well: replies "
                                            "may go astray.<BR>")
                                 + kHeldByRelay);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_EQ(shown[1].text, QStringLiteral("The port ttyUSB0 (/dev/ttyUSB0) is used by another program as well: replies "
                                            "may go astray.<BR>It is held by mbpoll (process 5000)."));
    EXPECT_EQ(shown[2].text, QStringLiteral("The unit on port ttyUSB0 (/dev/ttyUSB0) does not answer. No program that "
                                            "could be looked at uses the port.<BR>")
                                 + kUnseen);
}

namespace {

// What a program without the administrator's capability finds when it asks for the port: run in a
// child of the test, as the same user without that capability or as another user.
struct Finding {
    int taken = -1;   // SerialPortLock::Result, -1 when the child could not run
    SerialPortFacts facts;
    QString told;
};

Finding findAsChild(const QString &device, bool anotherUser)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        bool ok = true;
        if (anotherUser && ::geteuid() == 0)
            ok = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        else
            PlainOpener::DropAdministrator();
        QByteArray out;
        if (ok) {
            SerialPortLock lock;
            const int taken = int(lock.take(device));
            const SerialPortFacts f = SerialPortExamine(device, true);
            out = QByteArray::number(taken) + '\n' + QByteArray::number(f.openers.size()) + '\n'
                + QByteArray::number(f.lockHolder.pid) + '\n' + QByteArray::number(f.farEnd.pid) + '\n'
                + f.farEnd.program.toUtf8() + '\n' + QByteArray::number(f.unseen) + '\n'
                + QByteArray::number(f.exclusiveRefuses) + '\n' + TVKSerPortMBus::PortHolderText(f).toUtf8();
        }
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(report[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(report[1]);
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0)
            got.append(buffer, int(n));
    ::close(report[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Seven lines of findings, then the text told.
    qsizetype at = 0;
    for (int i = 0; i < 7 && at >= 0; ++i)
        at = got.indexOf('\n', at) < 0 ? -1 : got.indexOf('\n', at) + 1;
    if (at < 0)
        return {};
    const QList<QByteArray> f = got.left(at).split('\n');
    Finding r;
    r.taken = f[0].toInt();
    for (int i = 0; i < f[1].toInt(); ++i)
        r.facts.openers << SerialPortHolderInfo{};
    r.facts.lockHolder.pid = f[2].toLongLong();
    r.facts.farEnd.pid = f[3].toLongLong();
    r.facts.farEnd.program = QString::fromUtf8(f[4]);
    r.facts.unseen = f[5].toInt();
    r.facts.exclusiveRefuses = f[6].toInt() != 0;
    r.told = QString::fromUtf8(got.mid(at));
    return r;
}

} // namespace

// A program that ended while it held the port in exclusive mode (not one of ours: this program
// never leaves the mode behind) leaves a terminal that refuses every later open but the
// administrator's, though nobody holds it. A program without the administrator's capability, as
// the same user or as another one, is refused and told what is known: nobody holds it and the mode
// was left behind, with the far end of the line where it can be seen; or, where some programs
// could not be looked at, that one of them may hold it and that the port is in exclusive mode.
// Never that it is held by a program it did not find.
TEST(PortRefusal, AnExclusiveModeLeftBehindIsToldTruthfullyToAProgramThatCannotClearIt)
{
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    const QString device = unit.device();
    // Another user may open the terminal: its refusal is the exclusive mode's, not the file's.
    ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0666), 0);
    PlainOpener::Options o;
    o.exclusive = true;
    PlainOpener other(device, o);
    ASSERT_TRUE(other.holds());
    other.kill();
    ASSERT_EQ(PlainOpener::UnprivilegedOpenError(device), EBUSY) << "the mode lives on with the line";

    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString programName = QString::fromLocal8Bit(comm.readAll().trimmed());
    for (const bool anotherUser : {false, true}) {
        SCOPED_TRACE(anotherUser ? "another user" : "the same user without the administrator's capability");
        const Finding f = findAsChild(device, anotherUser);
        ASSERT_NE(f.taken, -1) << "the child could not run";
        EXPECT_EQ(f.taken, int(SerialPortLock::Result::InUse));
        EXPECT_TRUE(f.facts.openers.isEmpty());
        EXPECT_EQ(f.facts.lockHolder.pid, 0);
        EXPECT_TRUE(f.facts.exclusiveRefuses);
        if (::geteuid() == 0)
            EXPECT_EQ(f.facts.unseen > 0, anotherUser) << f.facts.unseen << " programs not looked at";
        if (f.facts.unseen == 0) {
            // Everything was looked at, the far end (this test, which serves the line) with it.
            EXPECT_EQ(f.facts.farEnd.pid, ::getpid());
            EXPECT_EQ(f.told, kLeft + QStringLiteral(" The far end of the line is %1 (process %2).")
                                          .arg(programName)
                                          .arg(::getpid()));
        } else {
            EXPECT_EQ(f.told, kUnseen + " " + kExclusive);
        }
    }
    ::chmod(QFile::encodeName(device).constData(), 0620);
}
