// Whole-file saves: the copy a save writes first carries a mark of its own, a save that fails or
// is cancelled leaves nothing, and the start-up clean-up takes exactly such copies.
#include "IniFile.h"
#include "SafeSaveFile.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// While a save is open its bytes sit in "<file>.saving-" and six letters or digits beside the
// file (what a kill at that moment leaves); commit puts them in place, and nothing else remains.
TEST(SafeSaveFile, TheCopyIsMarkedAndGoesOnCommitOrCancel)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("R.rec");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    SafeSaveFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write("new\r\n"), 5);
    ASSERT_TRUE(f.flush());
    const QStringList during = filesIn(dir);
    ASSERT_EQ(during.size(), 2);
    EXPECT_EQ(during[0], "R.rec");
    EXPECT_TRUE(during[1].startsWith("R.rec.saving-")) << during[1].toStdString();
    EXPECT_EQ(during[1].size(), QString("R.rec.saving-").size() + 6);
    EXPECT_TRUE(SafeSaveFile::IsLeftoverName(during[1], {"rec"}));
    EXPECT_EQ(readAll(target), "old\r\n");   // the file stays whole until the rename
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(readAll(target), "new\r\n");
    EXPECT_EQ(filesIn(dir), QStringList{"R.rec"});

    // Cancelled: later writes fail, commit fails, the copy goes and the file is as it was.
    SafeSaveFile c(target);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("half");
    c.cancelWriting();
    EXPECT_EQ(c.write("more"), -1);
    EXPECT_FALSE(c.commit());
    EXPECT_EQ(readAll(target), "new\r\n");
    EXPECT_EQ(filesIn(dir), QStringList{"R.rec"});

    // Never committed (an error path that returns early): the copy goes with the object.
    {
        SafeSaveFile g(target);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("lost");
    }
    EXPECT_EQ(filesIn(dir), QStringList{"R.rec"});
    EXPECT_EQ(readAll(target), "new\r\n");
}

// A save into a folder that is gone fails with a reason and creates nothing.
TEST(SafeSaveFile, AFailedSaveSaysWhyAndLeavesNothing)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(SafeSaveFile::writeWhole(dir.filePath("gone/R.rec"), "x\n", &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("gone/R.rec") + ": ")) << error.toStdString();
    EXPECT_TRUE(filesIn(dir).isEmpty());
    // A folder where the file should be is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("R.rec"));
    EXPECT_FALSE(SafeSaveFile::writeWhole(dir.filePath("R.rec"), "x\n", &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("R.rec")).isDir());
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

// A save over a file-size limit (the program ignores the limit's signal, as its start-up does)
// fails with the system's reason, whether the bytes went through the file's buffer or past it,
// and leaves nothing.
TEST(SafeSaveFile, ASaveOverAFileSizeLimitSaysWhy)
{
    QTemporaryDir dir;
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    tiny.rlim_cur = 1024;
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QStringList errors;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    for (const qsizetype size : {qsizetype(2000), qsizetype(200000)}) {
        QString error;
        const bool saved = SafeSaveFile::writeWhole(dir.filePath("R.rec"), QByteArray(size, 'x'), &error);
        errors << (saved ? QStringLiteral("saved") : error);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(errors, QStringList({dir.filePath("R.rec") + ": " + tooLarge, dir.filePath("R.rec") + ": " + tooLarge}));
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

// Only copies of our saves of the kinds of file the folder holds are taken: the name of such a
// file, the mark and exactly six letters or digits after it; a copy a running save holds stays.
TEST(SafeSaveFile, RemoveLeftoversTakesOnlyOurCopies)
{
    QTemporaryDir dir;
    const QStringList kinds = {"rec", "ini"};
    const QStringList ours = {"R.rec.saving-a1B2c3", "NUXAPP.ini.saving-ZZZZZZ", "old.REC.saving-000000",
                              "a.b.rec.saving-abcdef"};
    const QStringList kept = {"R.rec",
                              "R.rec.saving",            // no tail
                              "R.rec.saving-abc",        // tail too short
                              "R.rec.saving-abcdefg",    // tail too long
                              "R.rec.saving-abc-ef",     // not letters or digits
                              ".saving-abcdef",          // no file name before the mark
                              ".rec.saving-abcdef",      // no name before the kind
                              "R.rec.backup",            // a tail without our mark
                              "R.rec.Ab12Cd",            // what another writer's copy looks like
                              "notes.saving-abcdef.txt",
                              "budget.saving-2026Q1",    // a user's file: no kind we write
                              "plan.txt.saving-2026Q1",  // of a kind this folder does not hold
                              "LNG_MAIN.lng.saving-Q1w2E3",
                              ".hidden.saving-abcdef"};
    for (const QString &n : ours + kept) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.rec.saving-abcdef"));   // a folder is never ours
    // A save that runs now: its copy has the shape of a leftover but is held.
    SafeSaveFile running(dir.filePath("Live.rec"));
    ASSERT_TRUE(running.open(QIODevice::WriteOnly));
    running.write("[RECIPE]\r\n");
    QStringList removed = SafeSaveFile::RemoveLeftovers(dir.path(), kinds);
    removed.sort();
    QStringList expected = ours;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList left = filesIn(dir);
    left.removeAll(QFileInfo(running.fileName()).fileName());
    QStringList keptSorted = kept;
    keptSorted.sort();
    EXPECT_EQ(left, keptSorted);
    EXPECT_TRUE(QFileInfo(dir.filePath("sub.rec.saving-abcdef")).isDir());
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(readAll(dir.filePath("Live.rec")), "[RECIPE]\r\n");
}

// A save that commits clears its folder of the copies killed saves of its kind left (any folder:
// one the user chose has no other clean-up); the copy of a save still running there stays, and so
// do copies of other kinds, a failed save clears nothing.
TEST(SafeSaveFile, ACommitTakesTheLeftoversOfItsKindBesideIt)
{
    QTemporaryDir dir;
    const QStringList left = {"A.rec.saving-a1B2c3", "B.REC.saving-000000"};
    const QStringList kept = {"C.txt.saving-a1B2c3", "A.rec.saving-abc", "A.rec"};
    for (const QString &n : left + kept) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
        f.write("killed\r\n");
    }
    SafeSaveFile running(dir.filePath("Other.rec"));
    ASSERT_TRUE(running.open(QIODevice::WriteOnly));
    running.write("[RECIPE]\r\n");
    const QString runningCopy = QFileInfo(running.fileName()).fileName();

    SafeSaveFile failed(dir.filePath("missing/D.rec"));
    EXPECT_FALSE(failed.open(QIODevice::WriteOnly));
    EXPECT_FALSE(failed.commit());
    for (const QString &n : left)
        EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString() << ": taken by a save that failed";

    SafeSaveFile save(dir.filePath("A.rec"));
    ASSERT_TRUE(save.open(QIODevice::WriteOnly));
    save.write("new\r\n");
    ASSERT_TRUE(save.commit());
    QStringList expected = kept + QStringList{runningCopy};
    expected.sort();
    EXPECT_EQ(filesIn(dir), expected);
    EXPECT_EQ(readAll(dir.filePath("A.rec")), "new\r\n");
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(readAll(dir.filePath("Other.rec")), "[RECIPE]\r\n");
}

// Beside one file (the module's CONFIG.INI on its disk) only the copies of that file's saves go.
TEST(SafeSaveFile, RemoveLeftoversOfOneFileTakesOnlyItsCopies)
{
    QTemporaryDir dir;
    const QStringList ours = {"CONFIG.INI.saving-k3Jq9Z", "CONFIG.INI.saving-000000"};
    const QStringList kept = {"CONFIG.INI", "CONFIG.INI.saving-abc", "OTHER.INI.saving-k3Jq9Z",
                              "CONFIG.INI.saving-k3Jq9Z.bak", "XCONFIG.INI.saving-k3Jq9Z"};
    for (const QString &n : ours + kept) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
    }
    SafeSaveFile running(dir.filePath("CONFIG.INI"));
    ASSERT_TRUE(running.open(QIODevice::WriteOnly));
    QStringList removed = SafeSaveFile::RemoveLeftoversOf(dir.filePath("CONFIG.INI"));
    removed.sort();
    QStringList expected = ours;
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString &n : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString();
    EXPECT_TRUE(QFile::exists(running.fileName()));
}

// A file name of up to 255 bytes, the longest Linux takes, can be saved: its copy's name is cut
// before the extension to stay within the limit, and a killed save's copy is still known as one.
TEST(SafeSaveFile, TheLongestFileNamesCanBeSaved)
{
    QTemporaryDir dir;
    const struct {
        const char *what;
        QString name;
    } cases[] = {
        {"250 bytes", QString(246, QLatin1Char('a')) + ".rec"},
        {"255 bytes", QString(251, QLatin1Char('b')) + ".rec"},
        {"two-byte letters", QString(123, QChar(0x00E4)) + ".rec"},   // 246 + 4 bytes
        {"no extension", QString(255, QLatin1Char('c'))},
        {"a dot, then a long text", "v1." + QString(250, QLatin1Char('d'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(QFile::encodeName(c.name).size(), 255);
        const QString target = dir.filePath(c.name);
        SafeSaveFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
        const QString copy = QFileInfo(f.fileName()).fileName();
        EXPECT_LE(QFile::encodeName(copy).size(), 255);
        EXPECT_TRUE(copy.contains(".saving-"));
        if (c.name.endsWith(".rec"))
            EXPECT_TRUE(SafeSaveFile::IsLeftoverName(copy, {"rec"})) << copy.toStdString();
        ASSERT_EQ(f.write("x\n"), 2);
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
        EXPECT_EQ(readAll(target), "x\n");
        EXPECT_EQ(filesIn(dir), QStringList{c.name});
        // What a kill before the rename leaves is taken by the clean-up beside that file.
        QString left;
        {
            SafeSaveFile killed(target);
            ASSERT_TRUE(killed.open(QIODevice::WriteOnly));
            left = killed.fileName();
        }
        {
            QFile k(left);
            ASSERT_TRUE(k.open(QIODevice::WriteOnly));
            k.write("half");
        }
        EXPECT_EQ(SafeSaveFile::RemoveLeftoversOf(target), QStringList{QFileInfo(left).fileName()});
        EXPECT_EQ(filesIn(dir), QStringList{c.name});
        QFile::remove(target);
    }
}

// A write that failed, even one its writer did not check, fails the save: the file stays as it
// was, whatever was written after it, and the copy goes.
TEST(SafeSaveFile, AWriteThatFailedEarlierNeverCommits)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("R.rec");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    SafeSaveFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file-size limit takes the first 4096 bytes of a larger write and no more.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const qint64 written = f.write(QByteArray(20000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_LT(written, 20000);
    EXPECT_EQ(f.write("tail\r\n"), 6);   // a later write goes through
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_EQ(readAll(target), "old\r\n");
    EXPECT_EQ(filesIn(dir), QStringList{"R.rec"});
}

// The rule readers of our own files apply: a last line without its line end, or a key every
// save writes missing, is named; a whole file, or one of an older version that only lacks keys
// added later, is not.
TEST(IniFileWhole, CutFilesAreNamedAndWholeOnesPass)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.ini");
    const QVector<IniFile::Key> required = {{"A", "x"}, {"B", "y"}};
    const struct {
        const char *what;
        QByteArray text;
        const char *fault;   // empty: whole
    } cases[] = {
        {"whole", "[A]\r\nx=1\r\n[B]\r\ny=22\r\nz=3\r\n", ""},
        {"whole, LF", "[a]\nX=1\n[b]\nY=22\n", ""},
        {"older, without the later key z", "[A]\r\nx=1\r\n[B]\r\ny=22\r\n", ""},
        {"cut inside the last value", "[A]\r\nx=1\r\n[B]\r\ny=2", "the file is cut: its last line has no line end"},
        {"cut between CR and LF", "[A]\r\nx=1\r\n[B]\r\ny=22\r", "the file is cut: its last line has no line end"},
        {"cut at a line end", "[A]\r\nx=1\r\n", "the file is cut or incomplete: it has no [B] y, which every save writes"},
        {"empty", "", "it has no [A] x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        const QString fault = IniFile(path).wholeFault(required);
        if (*c.fault == 0)
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        else
            EXPECT_TRUE(fault.contains(QLatin1String(c.fault))) << fault.toStdString();
    }
    EXPECT_EQ(IniFile(dir.filePath("missing.ini")).wholeFault({}), "the file does not exist");
}

// Every save of the INI editor ends with a line end, so what it writes always reads as whole,
// even over a file that had none.
TEST(IniFileWhole, ASaveEndsItsLastLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\nx=1");
    }
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("A", "y", "2"));
    EXPECT_EQ(readAll(path), "[A]\nx=1\ny=2\n");
    EXPECT_TRUE(IniFile(path).wholeFault({{"A", "y"}}).isEmpty());
    EXPECT_EQ(filesIn(dir), QStringList{"f.ini"});
}

// A file its user made read-only (no write bit for anyone) is neither replaced by a save nor
// written to at its end, whoever runs the program (the tests run as the administrator, whom the
// system lets write it): its bytes and mode stay, nothing is left beside it, and the reason is
// "the file is read-only". Through a link the file it points to counts. A file anyone may write
// is saved, keeping its mode.
TEST(SafeSaveFile, AReadOnlyFileIsNeitherReplacedNorWrittenTo)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("R.rec");
    const QString link = dir.filePath("L.rec");
    ASSERT_TRUE(QFile::link(target, link));
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    const struct {
        mode_t mode;
        bool kept;
    } cases[] = {{0444, true}, {0400, true}, {0555, true}, {0000, true}, {0644, false}, {0464, false}, {0446, false}};
    for (const auto &c : cases) {
        for (const QString &through : {target, link}) {
            SCOPED_TRACE(QString::number(c.mode, 8).toStdString() + (through == link ? " through a link" : ""));
            ::chmod(QFile::encodeName(target).constData(), 0644);
            {
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
                old.write("old\r\n");
            }
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
            const QStringList before = filesIn(dir);
            QString error;
            EXPECT_EQ(SafeSaveFile::writeWhole(through, "new\r\n", &error), !c.kept);
            EXPECT_EQ(SafeSaveFile::append(through, "more\r\n", &error), !c.kept);
            EXPECT_EQ(modeOf(target), c.mode);
            EXPECT_EQ(filesIn(dir), before);
            if (c.kept) {
                EXPECT_EQ(error, through + ": the file is read-only");
                EXPECT_EQ(SafeSaveFile::WriteFault(through), "the file is read-only");
                EXPECT_EQ(readAll(target), "old\r\n");
                // As a save object: refused at its open, and its commit says why.
                SafeSaveFile f(through);
                EXPECT_FALSE(f.open(QIODevice::WriteOnly));
                EXPECT_EQ(f.errorString(), "the file is read-only");
                EXPECT_FALSE(f.commit());
                EXPECT_EQ(f.errorString(), "the file is read-only");
                EXPECT_EQ(filesIn(dir), before);
            } else {
                EXPECT_TRUE(SafeSaveFile::WriteFault(through).isEmpty());
                EXPECT_EQ(readAll(target), "new\r\nmore\r\n");
            }
        }
    }
    // A file that is not there yet is made, by a save as by an append.
    QString error;
    EXPECT_TRUE(SafeSaveFile::append(dir.filePath("new.log"), "one\r\n", &error)) << error.toStdString();
    EXPECT_TRUE(SafeSaveFile::append(dir.filePath("new.log"), "two\r\n", &error)) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("new.log")), "one\r\ntwo\r\n");
    EXPECT_TRUE(SafeSaveFile::WriteFault(dir.filePath("none.rec")).isEmpty());
}

namespace {

// A log of 1,000 bytes of whole lines, as a writer of ours leaves it.
QByteArray thousandBytesOfLines()
{
    QByteArray log;
    for (int i = 0; log.size() < 1000; ++i)
        log += QByteArray::number(1000000 + i) + "\r\n";   // 9 bytes a line
    return log.left(999) + "\n";   // the last line ends where the thousandth byte does
}

} // namespace

// An append the system cuts short (a file-size limit, as a full disk would) fails with the
// system's reason and leaves the log byte for byte as it was: no part of the record stays, so
// the next append starts on a line of its own. One that would create the file leaves none.
TEST(SafeSaveFile, AFailedAppendLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("master.log");
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct {
        const char *what;
        rlim_t limit;
        QByteArray record;
    } cases[] = {
        {"the first 24 bytes of the record fit", 1024, "17/03/2025 10:11:12 - zone 3 in error\r\n"},
        {"no byte fits", 1000, "12345\r\n"},
        {"a record of many writes", 1024, QByteArray(300000, '7') + "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = thousandBytesOfLines();
        ASSERT_EQ(before.size(), 1000);
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(before), 1000);
        }
        QString error;
        bool appended = true;
        {
            ScopedFileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.set());
            appended = SafeSaveFile::append(log, c.record, &error);
        }
        EXPECT_FALSE(appended);
        EXPECT_EQ(error, log + ": " + tooLarge);
        EXPECT_EQ(readAll(log), before);
        // The next good append: a line of its own after the last whole one.
        ASSERT_TRUE(SafeSaveFile::append(log, "12345\r\n", &error)) << error.toStdString();
        EXPECT_EQ(readAll(log), before + "12345\r\n");
        EXPECT_EQ(filesIn(dir), QStringList{"master.log"});
    }

    // A log that is not there yet and cannot take its first record is not left empty: the next
    // append finds no log and starts it as a new one.
    const QString fresh = dir.filePath("LogsDataScopeTC.txt");
    QString error;
    {
        ScopedFileSizeLimit limit(0);
        ASSERT_TRUE(limit.set());
        EXPECT_FALSE(SafeSaveFile::append(fresh, "Log Dati scope\r\n", &error));
    }
    EXPECT_EQ(error, fresh + ": " + tooLarge);
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

// A log whose last record was cut before this program could take it back (a writer killed in the
// middle of it, a copy of an older version) does not glue the next record onto that part: it
// starts on a line of its own, with the line end the records use.
TEST(SafeSaveFile, AnAppendAfterACutRecordStartsOnALineOfItsOwn)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("LogsDataScopeTC.txt");
    const struct {
        const char *what;
        QByteArray found, record, after;
    } cases[] = {
        {"CR LF records", "Log Dati scope\r\n123\r\n12", "345\r\n", "Log Dati scope\r\n123\r\n12\r\n345\r\n"},
        {"cut between CR and LF", "a\r\nb\r", "c\r\n", "a\r\nb\r\nc\r\n"},
        {"LF records", "a\nb", "c\n", "a\nb\nc\n"},
        {"whole", "a\r\n", "b\r\n", "a\r\nb\r\n"},
        {"empty", "", "b\r\n", "b\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.found);
        }
        QString error;
        ASSERT_TRUE(SafeSaveFile::append(log, c.record, &error)) << error.toStdString();
        EXPECT_EQ(readAll(log), c.after);
    }
}
