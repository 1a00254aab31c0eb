// Whole-file saves: the copy a save writes first carries a mark of its own, a save that fails or
// is cancelled leaves nothing, and the start-up clean-up takes exactly such copies.
#include "IniFile.h"
#include "SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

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
    EXPECT_TRUE(SafeSaveFile::IsLeftoverName(during[1]));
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

// Only copies of our saves are taken: the mark and exactly six letters or digits after it.
TEST(SafeSaveFile, RemoveLeftoversTakesOnlyOurCopies)
{
    QTemporaryDir dir;
    const QStringList ours = {"R.rec.saving-a1B2c3", "NUXAPP.ini.saving-ZZZZZZ", "LNG_MAIN.lng.saving-000000",
                              ".hidden.saving-abcdef"};
    const QStringList kept = {"R.rec",
                              "R.rec.saving",            // no tail
                              "R.rec.saving-abc",        // tail too short
                              "R.rec.saving-abcdefg",    // tail too long
                              "R.rec.saving-abc-ef",     // not letters or digits
                              ".saving-abcdef",          // no file name before the mark
                              "R.rec.backup",            // a tail without our mark
                              "R.rec.Ab12Cd",            // what another writer's copy looks like
                              "notes.saving-abcdef.txt"};
    for (const QString &n : ours + kept) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.saving-abcdef"));   // a folder is never ours
    QStringList removed = SafeSaveFile::RemoveLeftovers(dir.path());
    removed.sort();
    QStringList expected = ours;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList left = filesIn(dir);
    QStringList keptSorted = kept;
    keptSorted.sort();
    EXPECT_EQ(left, keptSorted);
    EXPECT_TRUE(QFileInfo(dir.filePath("sub.saving-abcdef")).isDir());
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
