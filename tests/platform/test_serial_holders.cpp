// A serial port held by another program that asks for no lock, found as fuser finds it, and the
// terminal's exclusive mode left behind by a holder that was killed.
#include "LibModbusMaster.h"
#include "PlainOpener.h"
#include "SerialPortLock.h"
#include "SimUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 250;

// The line's output speed as the terminal holds it.
speed_t lineSpeed(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    ::tcgetattr(fd, &t);
    ::close(fd);
    return cfgetospeed(&t);
}

int exclusiveMode(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int on = -1;
    ::ioctl(fd, TIOCGEXCL, &on);
    ::close(fd);
    return on;
}

bool administrator()
{
    // The exclusive mode does not stop a program with the administrator's capability: the test of
    // a mode left behind takes the lock through it.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> 21) & 1;   // CAP_SYS_ADMIN
    return false;
}

struct OpenerCase {
    const char *name;
    // Starts the other program; the device is the unit's.
    std::function<std::unique_ptr<PlainOpener>(const QString &device, const QTemporaryDir &dir,
                                               LibModbusMaster &master)>
        start;
};

void PrintTo(const OpenerCase &c, std::ostream *os) { *os << c.name; }

class PlainHolder : public ::testing::TestWithParam<OpenerCase>
{
};

} // namespace

// Another program holds the device open without any lock (it opened the port first, under any of
// its names, or while this program had it, as root, whom the exclusive mode does not stop): the
// port is refused before anything reaches the line (no request, the line's speed as it was), the
// holder is named, and nothing of the device is kept. Once it lets go the port opens, and the
// first request the unit hears is ours.
TEST_P(PlainHolder, IsRefusedNamedAndNothingReachesTheLine)
{
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    QTemporaryDir dir;
    LibModbusMaster master;
    master.setTimeout(kTimeoutMs);
    std::unique_ptr<PlainOpener> other = GetParam().start(unit.device(), dir, master);
    ASSERT_TRUE(other->holds()) << std::strerror(other->error());
    const size_t heard = unit.trace().entries().size();
    const speed_t speed = lineSpeed(unit.device());
    ASSERT_NE(speed, speed_t(B4800));

    EXPECT_EQ(SerialPortOpeners(unit.device()).size(), 1u);
    EXPECT_EQ(SerialPortHolder(unit.device()).pid, other->pid());
    EXPECT_EQ(SerialPortHolder(unit.device()).program, "plainopener");
    try {
        master.openProtocol(unit.device(), 4800, 8, 1, 0);
        ADD_FAILURE() << "the port opened while another program held it";
    } catch (const MbusError &e) {
        EXPECT_EQ(e.kind(), MbusError::PortError);
        EXPECT_EQ(e.code(), MbusErrPortInUse);
        EXPECT_EQ(e.text(), unit.device() + ": in use by another program");
    }
    EXPECT_FALSE(master.isOpen());
    EXPECT_EQ(lineSpeed(unit.device()), speed) << "the refused open set the line";
    SerialPortLock lock;
    EXPECT_EQ(lock.take(unit.device()), SerialPortLock::Result::InUse);
    EXPECT_FALSE(lock.held());

    other->letGo();
    EXPECT_TRUE(SerialPortOpeners(unit.device()).isEmpty());
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    uint16_t v = 0;
    master.readMultipleRegisters(1, 122, &v, 1);
    EXPECT_EQ(v, 7);
    const auto entries = unit.trace().entries();
    ASSERT_EQ(entries.size(), heard + 1) << "something reached the unit while the port was refused";
    EXPECT_EQ(entries.back().address, 121);
    EXPECT_EQ(entries.back().lineBaud, 19200);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, PlainHolder,
    ::testing::Values(
        OpenerCase{"OpenedFirst",
                   [](const QString &device, const QTemporaryDir &, LibModbusMaster &) {
                       return std::make_unique<PlainOpener>(device);
                   }},
        // A pseudo-terminal (and a serial adapter) has several names: the device number tells.
        OpenerCase{"OpenedUnderAnotherName",
                   [](const QString &device, const QTemporaryDir &dir, LibModbusMaster &) {
                       const QString alias = dir.filePath(QStringLiteral("ttyAlias"));
                       QFile::link(device, alias);
                       return std::make_unique<PlainOpener>(alias);
                   }},
        OpenerCase{"OpenedForReadingOnly",
                   [](const QString &device, const QTemporaryDir &, LibModbusMaster &) {
                       PlainOpener::Options o;
                       o.readOnly = true;
                       return std::make_unique<PlainOpener>(device, o);
                   }},
        // Opened while this program had the port (root is not stopped by the exclusive mode):
        // the next open (a reopen at another rate, after a lost link) is refused.
        OpenerCase{"OpenedWhileThePortWasOurs",
                   [](const QString &device, const QTemporaryDir &, LibModbusMaster &master) {
                       master.openProtocol(device, 9600, 8, 1, 0);
                       auto other = std::make_unique<PlainOpener>(device);
                       master.closeProtocol();
                       return other;
                   }}),
    [](const ::testing::TestParamInfo<OpenerCase> &info) { return info.param.name; });

// The process on the master side of a pseudo-terminal is the far end of the line (a unit
// simulator): a handle it keeps on the slave side for itself is not a program using the port.
// A process with a handle on the slave side only is one.
TEST(SerialPortHolders, TheFarEndOfAPseudoTerminalIsNoHolder)
{
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    int hold[2];
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        ::close(report[0]);
        ::close(hold[1]);
        int m = -1, s = -1;
        char name[64] = {};
        if (::openpty(&m, &s, name, nullptr, nullptr) != 0)
            name[0] = 0;
        [[maybe_unused]] auto n = ::write(report[1], name, sizeof name);
        char c;
        while (::read(hold[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(hold[0]);
    char name[64] = {};
    ASSERT_EQ(::read(report[0], name, sizeof name), ssize_t(sizeof name));
    ::close(report[0]);
    const QString device = QString::fromLocal8Bit(name);
    ASSERT_FALSE(device.isEmpty());

    EXPECT_TRUE(SerialPortOpeners(device).isEmpty()) << "the server's own handle on the slave side";
    SerialPortLock lock;
    EXPECT_EQ(lock.take(device), SerialPortLock::Result::Taken);
    lock.release();
    {
        PlainOpener client(device);
        ASSERT_TRUE(client.holds());
        const QList<SerialPortHolderInfo> openers = SerialPortOpeners(device);
        ASSERT_EQ(openers.size(), 1);
        EXPECT_EQ(openers[0].pid, client.pid());
        EXPECT_EQ(lock.take(device), SerialPortLock::Result::InUse);
    }
    ::close(hold[1]);
    ::waitpid(server, nullptr, 0);
}

// A copy killed while it held the port leaves the terminal's exclusive mode set as long as the far
// end keeps the line open: every later open of a program without the administrator's capability is
// refused, though nobody holds the port. Once the lock is ours and no other process holds the
// device, the mode is cleared; a mode set by a holder that is still there is not touched.
TEST(SerialPortHolders, AnExclusiveModeLeftByAKilledHolderIsClearedOnceTheLockIsOurs)
{
    if (!administrator())
        GTEST_SKIP() << "needs the administrator's capability to open a terminal in exclusive mode";
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    PlainOpener::Options o;
    o.exclusive = true;
    PlainOpener copy(unit.device(), o);
    ASSERT_TRUE(copy.holds());
    ASSERT_EQ(exclusiveMode(unit.device()), 1);
    ASSERT_EQ(PlainOpener::UnprivilegedOpenError(unit.device()), EBUSY);

    // While its holder lives, the port is refused and the mode stays.
    SerialPortLock lock;
    EXPECT_EQ(lock.take(unit.device()), SerialPortLock::Result::InUse);
    EXPECT_EQ(exclusiveMode(unit.device()), 1);

    copy.kill();
    ASSERT_EQ(exclusiveMode(unit.device()), 1) << "the killed holder's mode lives on with the line";
    ASSERT_EQ(PlainOpener::UnprivilegedOpenError(unit.device()), EBUSY);
    ASSERT_EQ(lock.take(unit.device()), SerialPortLock::Result::Taken);
    EXPECT_EQ(exclusiveMode(unit.device()), 0);
    lock.release();
    EXPECT_EQ(PlainOpener::UnprivilegedOpenError(unit.device()), 0) << "a later open is refused still";
}

namespace {

// Waits, within a bound, until pred holds.
template <class F> bool waitUntil(F pred, int ms = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

// A copy of this program killed while it holds the port (its terminal lives on while the far end
// of a pseudo-terminal stays open) leaves no exclusive mode behind: a later open by a program
// without the administrator's capability, which could not clear it, gets the port. Whoever runs
// the test: the copy is a child of it, and the later open is made without that capability.
TEST(SerialPortHolders, ACopyKilledWhileItHeldThePortLeavesNoExclusiveMode)
{
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    const QString device = unit.device();
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        // A copy of its own: nothing of the test program's (the simulator's ends of the line) is
        // kept but the pipe it reports on, as 100.
        ::dup2(ready[1], 100);
        ::syscall(SYS_close_range, 3u, 99u, 0u);
        ::syscall(SYS_close_range, 101u, ~0u, 0u);
        char opened = 0;
        try {
            LibModbusMaster master;
            master.openProtocol(device, 19200, 8, 1, 0);
            opened = 1;
            [[maybe_unused]] auto n = ::write(100, &opened, 1);
            for (;;)
                ::pause();
        } catch (...) {
        }
        [[maybe_unused]] auto n = ::write(100, &opened, 1);
        ::_exit(1);
    }
    ::close(ready[1]);
    char opened = 0;
    while (::read(ready[0], &opened, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    ASSERT_EQ(opened, 1) << "the copy did not open the port";
    // The copy holds the port in exclusive mode: refused to a program without the capability.
    EXPECT_EQ(PlainOpener::UnprivilegedOpenError(device), EBUSY);
    EXPECT_FALSE(SerialPortOpeners(device).isEmpty());

    ::kill(copy, SIGKILL);
    ASSERT_EQ(::waitpid(copy, nullptr, 0), copy);
    // What was the copy's lets go of the device.
    ASSERT_TRUE(waitUntil([&] { return SerialPortOpeners(device).isEmpty(); }))
        << "still held by process " << SerialPortOpeners(device).value(0).pid;
    EXPECT_EQ(PlainOpener::UnprivilegedOpenError(device), 0) << "the killed copy's exclusive mode lives on";
    EXPECT_EQ(exclusiveMode(device), 0);
    SerialPortLock lock;
    EXPECT_EQ(lock.take(device), SerialPortLock::Result::Taken);
}

// While the port is ours, nothing of ours counts as another program on it; once it is given back
// nothing of ours holds it any more.
TEST(SerialPortHolders, NothingOfOursHoldsThePortButUs)
{
    SimUnit unit{"TALIXC"};
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    LibModbusMaster master;
    master.openProtocol(unit.device(), 19200, 8, 1, 0);
    EXPECT_TRUE(SerialPortOpeners(unit.device()).isEmpty());
    const SerialPortFacts facts = SerialPortExamine(unit.device(), false);
    EXPECT_TRUE(facts.openers.isEmpty());
    EXPECT_EQ(facts.lockHolder.pid, ::getpid());
    EXPECT_EQ(facts.farEnd.pid, 0) << "the simulator serves the line from this process";
    master.closeProtocol();
    PlainOpener other(unit.device());
    ASSERT_TRUE(other.holds());
    const QList<SerialPortHolderInfo> openers = SerialPortOpeners(unit.device());
    ASSERT_EQ(openers.size(), 1);
    EXPECT_EQ(openers[0].pid, other.pid());
}
