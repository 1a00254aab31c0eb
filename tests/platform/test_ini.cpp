#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "QtPrinters.h"
#include <gtest/gtest.h>
#include <functional>
#include <thread>
#include <sys/stat.h>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name = QStringLiteral("test.ini")) const { return dir.filePath(name); }
};

const QByteArray kSample = "; settings of the program\n"
                           "[DEV1]\n"
                           "NUX_Com = 3\n"
                           "; baud found by the search\n"
                           "NUX_BaudRate=9600\n"
                           "\n"
                           "; language\n"
                           "[LNG]\n"
                           "Lang=2\n";

} // namespace

TEST_F(IniFileTest, NamesIgnoreCaseAndTheFirstOccurrenceWins)
{
    writeAll(path(), "[Dev1]\nnux_com=3\nNUX_COM=4\nQuoted=\"  a b \"\nPadded =  x y  \n"
                     "[dev1]\nTimeOut=7\n[Other]\nk=v\n");
    IniFile ini(path());
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"DEV1", "NUX_Com", "3"},      // both names spelled otherwise, first of two keys
        {"dev1", "nux_com", "3"},
        {"DEV1", "Quoted", "  a b "},  // one pair of quotes removed, inner blanks kept
        {"DEV1", "padded", "x y"},     // blanks around the value are not part of it
        {"DEV1", "TimeOut", "def"},    // the repeated [dev1] block is not read
        {"OTHER", "K", "v"},
        {"Missing", "k", "def"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "def"), QString(c.expected)) << c.section << "/" << c.key;
    EXPECT_EQ(ini.sections(), QStringList({"Dev1", "Other"}));
}

TEST_F(IniFileTest, NumbersAndBooleansFallBackToTheDefault)
{
    writeAll(path(), "[S]\na=12\nb=abc\nc= 7 \nd=$1F\ne=\nf=2\ng=yes\nh=0\ni=-5\nj=12abc\n");
    IniFile ini(path());
    struct Case {
        const char *key;
        int asInt;
        int asBool;   // -1: the default (here true)
    } cases[] = {
        {"a", 12, 1}, {"b", 99, -1}, {"c", 7, 1}, {"d", 31, 1}, {"e", 99, -1},
        {"f", 2, 1},  {"g", 99, -1}, {"h", 0, 0}, {"i", -5, 1}, {"j", 99, -1}, {"none", 99, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ini.readInteger("S", c.key, 99), c.asInt) << c.key;
        EXPECT_EQ(ini.readBool("S", c.key, true), c.asBool == -1 ? true : bool(c.asBool)) << c.key;
    }
}

TEST_F(IniFileTest, WritesEditOneLineAndKeepCommentsAndOrder)
{
    writeAll(path(), kSample);
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString("dev1", "nux_baudrate", "19200"));   // existing key, in place
    ASSERT_TRUE(ini.writeString("DEV1", "AutoBaud", "1"));          // new key after the last entry
    ASSERT_TRUE(ini.writeString("PAGES", "PagVK47", "1"));          // new section at the end
    ASSERT_TRUE(ini.writeString("DEV1", "NUX_Com", "5"));           // spacing around '=' kept
    EXPECT_EQ(readAll(path()), QByteArray("; settings of the program\n"
                                          "[DEV1]\n"
                                          "NUX_Com = 5\n"
                                          "; baud found by the search\n"
                                          "NUX_BaudRate=19200\n"
                                          "AutoBaud=1\n"
                                          "\n"
                                          "; language\n"
                                          "[LNG]\n"
                                          "Lang=2\n"
                                          "\n"
                                          "[PAGES]\n"
                                          "PagVK47=1\n"));
    // A second reader sees every change.
    IniFile other(path());
    EXPECT_EQ(other.readString("pages", "pagvk47"), "1");
}

TEST_F(IniFileTest, LineEndingsAreKeptAsFoundAndTheLastLineEndsWithOne)
{
    struct Case {
        QByteArray eol;
        bool finalEol;
    } cases[] = {{"\r\n", true}, {"\n", true}, {"\r\n", false}, {"\n", false}};
    for (const Case &c : cases) {
        QByteArray text = "[A]" + c.eol + "x=1" + c.eol + "[B]" + c.eol + "y=2";
        if (c.finalEol)
            text += c.eol;
        writeAll(path(), text);
        IniFile ini(path());
        ASSERT_TRUE(ini.writeString("A", "x", "9"));
        ASSERT_TRUE(ini.writeString("A", "z", "3"));
        // The style stays; the last line gets its line end either way (without one the file
        // would read as cut).
        const QByteArray expected = "[A]" + c.eol + "x=9" + c.eol + "z=3" + c.eol + "[B]" + c.eol + "y=2" + c.eol;
        EXPECT_EQ(readAll(path()), expected) << c.eol.toHex().constData() << c.finalEol;
    }
}

TEST_F(IniFileTest, NewFileIsCreatedByTheFirstWriteOnlyAndUsesCrLf)
{
    IniFile ini(path());
    EXPECT_EQ(ini.readString("A", "b", "d"), "d");
    EXPECT_FALSE(QFile::exists(path()));   // reading never creates the file
    ASSERT_TRUE(ini.writeBool("A", "b", true));
    EXPECT_EQ(readAll(path()), QByteArray("[A]\r\nb=1\r\n"));
    // Writing the same value again does not touch the disk (a save would replace the file).
    const auto inode = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(path()).constData(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(ini.writeBool("A", "b", true));
    EXPECT_EQ(inode(), before);
    ASSERT_TRUE(ini.writeBool("A", "b", false));
    EXPECT_NE(inode(), before);
}

TEST_F(IniFileTest, SavesLeaveNoStrayFilesAndFailuresAreReported)
{
    QDir(dir.path()).mkdir("sub");
    const QString p = dir.filePath("sub/test.ini");
    writeAll(p, kSample);
    IniFile ini(p);
    EXPECT_EQ(ini.readString("LNG", "Lang"), "2");
    // A missing folder: nothing can be written, and nothing half-written appears.
    IniFile nowhere(dir.filePath("missing/NUXAPP.ini"));
    EXPECT_FALSE(nowhere.writeString("A", "b", "1"));
    EXPECT_FALSE(nowhere.lastError().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
    // Every save goes through a temporary file that is renamed: no stray files are left behind.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ini.writeInteger("DEV1", "TimeOut", i));
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files), QStringList({"test.ini"}));
}

TEST_F(IniFileTest, ReadsSeeChangesMadeByAnotherWriter)
{
    writeAll(path(), kSample);
    IniFile a(path());
    IniFile b(path());
    EXPECT_EQ(a.readString("LNG", "Lang"), "2");
    ASSERT_TRUE(b.writeString("LNG", "Lang", "3"));
    EXPECT_EQ(a.readString("LNG", "Lang"), "3");
    // a now edits on top of b's change instead of writing back its old copy.
    ASSERT_TRUE(a.writeString("DEV1", "NUX_Com", "7"));
    IniFile c(path());
    EXPECT_EQ(c.readString("LNG", "Lang"), "3");
    EXPECT_EQ(c.readString("DEV1", "NUX_Com"), "7");
}

TEST_F(IniFileTest, Latin1FilesStayLatin1AndValuesStayOnOneLine)
{
    writeAll(path(), "[T]\nname=caf\xE8\nother=1\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("T", "name"), QString::fromUtf8("caf\xC3\xA8"));
    ASSERT_TRUE(ini.writeString("T", "other", "two\r\nlines"));
    EXPECT_EQ(readAll(path()), QByteArray("[T]\nname=caf\xE8\nother=two lines\n"));
    // Names that would read back as something else are refused.
    EXPECT_FALSE(ini.writeString("T", "a=b", "1"));
    EXPECT_FALSE(ini.writeString("T]", "a", "1"));
}

// A Latin-1 file stays Latin-1 whatever is written to it: a value it cannot hold is refused, and
// a refused or failed write leaves memory as the disk is, outside edits included.
TEST_F(IniFileTest, FailedWritesLeaveMemoryAsTheDiskAndTheEncodingStays)
{
    const QByteArray original = "[T]\nname=caf\xE8\nother=1\n";
    writeAll(path(), original);
    IniFile ini(path());
    EXPECT_EQ(ini.readString("T", "other"), "1");

    // Another program edits the file while we hold it; then our write cannot be stored.
    writeAll(path(), QByteArray(original).replace("other=1", "other=2") + "outside=yes\n");
    EXPECT_FALSE(ini.writeString("T", "price", QString::fromUtf8("5 \xE2\x82\xAC")));
    EXPECT_TRUE(ini.lastError().contains("Latin-1")) << ini.lastError().toStdString();
    EXPECT_EQ(ini.readString("T", "price", "none"), "none");   // never stored, never shown
    EXPECT_EQ(ini.readString("T", "outside"), "yes");          // the outside edit is seen
    EXPECT_EQ(ini.readString("T", "other"), "2");
    EXPECT_EQ(ini.readString("T", "name"), QString::fromUtf8("caf\xC3\xA8"));
    EXPECT_EQ(readAll(path()), QByteArray(original).replace("other=1", "other=2") + "outside=yes\n");

    // A value Latin-1 holds is written in Latin-1: the other values read as before.
    ASSERT_TRUE(ini.writeString("T", "town", QString::fromUtf8("Forl\xC3\xAC")));
    EXPECT_EQ(readAll(path()), "[T]\nname=caf\xE8\nother=2\noutside=yes\ntown=Forl\xEC\n");
    IniFile other(path());
    EXPECT_EQ(other.readString("T", "name"), QString::fromUtf8("caf\xC3\xA8"));

    // The folder disappears: the write fails and memory is what the disk now holds (nothing).
    QDir(dir.path()).mkdir("gone");
    const QString gone = dir.filePath("gone/x.ini");
    writeAll(gone, "[A]\nk=1\n");
    IniFile lost(gone);
    EXPECT_EQ(lost.readString("A", "k"), "1");
    ASSERT_TRUE(QDir(dir.filePath("gone")).removeRecursively());
    EXPECT_FALSE(lost.writeString("A", "k", "2"));
    EXPECT_FALSE(lost.lastError().isEmpty());
    EXPECT_EQ(lost.readString("A", "k", "default"), "default");
}

// The encoding is decided by the first read. A write that takes away the last byte UTF-8 cannot
// hold leaves bytes that would also read as UTF-8; reading the file again, after our own reload
// or after another writer touched it, must still read every other key as before.
TEST_F(IniFileTest, EncodingIsDecidedOnceAtTheFirstRead)
{
    writeAll(path(), "[T]\nA=Caf\xC3\xA9\nB=caf\xE9\n");
    IniFile ini(path());
    const QString a = QString::fromUtf8("Caf\xC3\x83\xC2\xA9");   // the two bytes as Latin-1
    EXPECT_EQ(ini.readString("T", "A"), a);
    ASSERT_TRUE(ini.writeString("T", "B", "plain"));
    EXPECT_EQ(readAll(path()), QByteArray("[T]\nA=Caf\xC3\xA9\nB=plain\n"));
    struct Reread {
        const char *name;
        std::function<void()> how;
    };
    const Reread rereads[] = {
        {"reload", [&] { ini.reload(); }},
        {"another writer rewrote it", [&] {
             const QByteArray bytes = readAll(path());
             QFile::remove(path());
             writeAll(path(), bytes);
         }},
    };
    for (const Reread &r : rereads) {
        SCOPED_TRACE(r.name);
        r.how();
        EXPECT_EQ(ini.readString("T", "A"), a);
        ASSERT_TRUE(ini.writeString("T", "C", QString::fromUtf8("\xC3\xA8")));
        EXPECT_TRUE(readAll(path()).contains("C=\xE8")) << readAll(path()).toStdString();
    }

    // A UTF-8 file replaced by bytes UTF-8 cannot hold is read as Latin-1, losing nothing.
    writeAll(path("u.ini"), "[T]\nA=Caf\xC3\xA9\n");
    IniFile utf(path("u.ini"));
    EXPECT_EQ(utf.readString("T", "A"), QString::fromUtf8("Caf\xC3\xA9"));
    QFile::remove(path("u.ini"));
    writeAll(path("u.ini"), "[T]\nA=caf\xE9\n");
    EXPECT_EQ(utf.readString("T", "A"), QString::fromUtf8("caf\xC3\xA9"));
    ASSERT_TRUE(utf.writeString("T", "B", "1"));
    EXPECT_EQ(readAll(path("u.ini")), QByteArray("[T]\nA=caf\xE9\nB=1\n"));
}

// The encoding found at the first read holds for the file, not for one object: after an edit took
// away the last byte UTF-8 cannot hold, the next object to open the file, by whatever path,
// still reads and writes it as Latin-1.
TEST_F(IniFileTest, EncodingHoldsForTheFileAcrossObjects)
{
    writeAll(path("l.ini"), "[T]\nA=Caf\xC3\xA9\nB=caf\xE9\n");
    {
        IniFile first(path("l.ini"));
        ASSERT_TRUE(first.writeString("T", "B", "plain"));
    }
    ASSERT_EQ(readAll(path("l.ini")), QByteArray("[T]\nA=Caf\xC3\xA9\nB=plain\n"));
    ASSERT_TRUE(QFile::link(path("l.ini"), path("link.ini")));
    for (const QString &name : {path("l.ini"), dir.path() + "/./link.ini"}) {
        SCOPED_TRACE(name.toStdString());
        IniFile next(name);
        EXPECT_EQ(next.readString("T", "A"), QString::fromUtf8("Caf\xC3\x83\xC2\xA9"));   // the two bytes as Latin-1
    }
    IniFile next(path("l.ini"));
    ASSERT_TRUE(next.writeString("T", "C", QString::fromUtf8("\xC3\xA8")));
    EXPECT_EQ(readAll(path("l.ini")), QByteArray("[T]\nA=Caf\xC3\xA9\nB=plain\nC=\xE8\n"));

    // A file first read as UTF-8 stays UTF-8 for every object.
    writeAll(path("u.ini"), "[T]\nA=plain\n");
    IniFile u1(path("u.ini"));
    EXPECT_EQ(u1.readString("T", "A"), "plain");
    IniFile u2(path("u.ini"));
    ASSERT_TRUE(u2.writeString("T", "B", QString::fromUtf8("\xC3\xA8")));
    EXPECT_EQ(readAll(path("u.ini")), QByteArray("[T]\nA=plain\nB=\xC3\xA8\n"));
}

// A save records the encoding it wrote: a batch saved over a file that another object meanwhile
// read as Latin-1 (another program had replaced it) is read by the next object as the UTF-8 the
// save wrote.
TEST_F(IniFileTest, TheNextObjectReadsASaveInTheEncodingItWrote)
{
    writeAll(path("s.ini"), "[T]\nA=plain\n");
    IniFile batch(path("s.ini"));
    EXPECT_EQ(batch.readString("T", "A"), "plain");
    batch.setAutoSave(false);
    ASSERT_TRUE(batch.writeString("T", "B", QString::fromUtf8("\xC3\xA8")));
    QFile::remove(path("s.ini"));
    writeAll(path("s.ini"), "[T]\nA=caf\xE9\n");
    {
        IniFile other(path("s.ini"));
        EXPECT_EQ(other.readString("T", "A"), QString::fromUtf8("caf\xC3\xA9"));
    }
    ASSERT_TRUE(batch.save());
    ASSERT_EQ(readAll(path("s.ini")), QByteArray("[T]\nA=plain\nB=\xC3\xA8\n"));
    IniFile next(path("s.ini"));
    EXPECT_EQ(next.readString("T", "B"), QString::fromUtf8("\xC3\xA8"));
}

// Files are read whole: one larger than any INI file of the program is not read, and nothing is
// written into it, so a write can never replace it with the little it would have read.
TEST_F(IniFileTest, AFileOverTheSizeLimitIsNeitherReadNorWritten)
{
    QFile big(path("big.ini"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("[T]\nA=1\n");
    ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));
    big.close();
    IniFile ini(path("big.ini"));
    EXPECT_EQ(ini.readString("T", "A", "none"), "none");
    EXPECT_TRUE(ini.lastError().contains("16777217 bytes")) << ini.lastError().toStdString();
    EXPECT_FALSE(ini.writeString("T", "A", "2"));
    EXPECT_TRUE(ini.lastError().contains("big.ini")) << ini.lastError().toStdString();
    EXPECT_EQ(QFileInfo(path("big.ini")).size(), 16 * 1024 * 1024 + 1);
    EXPECT_EQ(readAll(path("big.ini")).left(8), QByteArray("[T]\nA=1\n"));

    // At the limit it is read.
    ASSERT_TRUE(QFile::resize(path("big.ini"), 16 * 1024 * 1024));
    IniFile fits(path("big.ini"));
    EXPECT_EQ(fits.readString("T", "A"), "1");
}

// Why a file was not read is asked of it as it is now on the disk, first thing or after any read:
// the file's name, its size and the limit while it is too large, nothing once it fits again.
TEST_F(IniFileTest, TheReasonAFileWasNotReadFollowsTheFile)
{
    QFile big(path("help.ini"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("[Help_001]\nT1=x\n");
    ASSERT_TRUE(big.resize(3ll << 30));
    big.close();
    IniFile ini(path("help.ini"));
    EXPECT_EQ(ini.readFault(), path("help.ini") + ": 3221225472 bytes, larger than the 16777216 bytes a file of this "
                                                  "kind may have; it was not read");
    EXPECT_EQ(ini.readString("Help_001", "T1", "-"), "-");
    writeAll(path("help.ini"), "[Help_001]\nT1=x\n");
    EXPECT_EQ(ini.readFault(), "");
    EXPECT_EQ(ini.readString("Help_001", "T1", "-"), "x");
    EXPECT_EQ(IniFile(path("none.ini")).readFault(), "");
}

TEST_F(IniFileTest, BatchWritesReachTheDiskOnSave)
{
    IniFile ini(path());
    ini.setAutoSave(false);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(ini.writeInteger("RECIPE", QString::number(i), i * 3));
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(ini.save());
    IniFile back(path());
    EXPECT_EQ(back.keys("recipe").size(), 300);
    EXPECT_EQ(back.readInteger("RECIPE", "299", -1), 897);
}

TEST_F(IniFileTest, ConcurrentReadersAndWritersKeepEveryWrite)
{
    writeAll(path(), kSample);
    IniFile ini(path());
    std::vector<std::thread> threads;
    std::atomic<int> badReads{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                ini.writeInteger(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), i);
                if (ini.readString("LNG", "Lang") != "2")
                    ++badReads;
            }
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(badReads.load(), 0);
    IniFile back(path());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(back.keys(QStringLiteral("T%1").arg(t)).size(), 25) << t;
}

// A file written whole replaces the one there, a Latin-1 one too: every reader after it, one that
// read the old file included, reads the new text as written. A text over the size limit is not
// written, and the old file stays.
TEST_F(IniFileTest, AFileWrittenWholeIsReadAsWrittenAndOneTooLargeIsNotWritten)
{
    writeAll(path(), "[A]\r\nx=Caf\xE9\r\n");
    IniFile before(path());
    ASSERT_EQ(before.readString("A", "x"), QString::fromUtf8("Café"));
    QString error;
    ASSERT_TRUE(IniFile::writeWholeFile(path(), QString::fromUtf8("[B]\r\ny=Caffè €\r\n"), &error)) << error.toStdString();
    EXPECT_EQ(readAll(path()), QString::fromUtf8("[B]\r\ny=Caffè €\r\n").toUtf8());
    EXPECT_EQ(IniFile(path()).readString("B", "y"), QString::fromUtf8("Caffè €"));
    EXPECT_EQ(before.readString("B", "y"), QString::fromUtf8("Caffè €"));
    EXPECT_FALSE(before.valueExists("A", "x"));

    const QString tooLarge = QStringLiteral("[B]\r\ny=") + QString(int(IniFile::MaxFileSize), QLatin1Char('y')) + "\r\n";
    EXPECT_FALSE(IniFile::writeWholeFile(path(), tooLarge, &error));
    EXPECT_TRUE(error.startsWith(path() + ": ")) << error.toStdString();
    EXPECT_EQ(IniFile(path()).readString("B", "y"), QString::fromUtf8("Caffè €"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"test.ini"});
}
