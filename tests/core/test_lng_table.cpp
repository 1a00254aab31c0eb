// Language table files and the table's own lookups.
#include "TLNGLang2System.h"
#include "VKMsgBox.h"
#include "VKFuncLang.h"
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

TLNGRecord row(const QString &section, const QString &key, const QString &type, uint16_t value,
               const QString &ln1, const QString &ln2 = QString())
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = type;
    r.Value = value;
    r.Ln[0] = ln1;
    r.Ln[1] = ln2;
    return r;
}

// The rows as a table holds them whole, or (compact) as the model registry keeps them: written
// to a file and read back compact. Every lookup must answer the same either way.
TLNGLang2System tableOf(const QVector<TLNGRecord> &rows, bool compact = false)
{
    TLNGLang2System t("T");
    t.SetRows(rows);
    if (!compact)
        return t;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("doc");
    QString error;
    EXPECT_TRUE(t.SaveFile(dir.path() + "/doc/LNG_T.lng", &error)) << error.toStdString();
    TLNGLang2System c("T");
    c.ProgramFolder = dir.path() + "/";
    c.SetCompact(true);
    EXPECT_EQ(c.Read(), rows.size());
    EXPECT_TRUE(c.Rows.isEmpty());
    return c;   // the file is gone from here on: the table needs it no more
}

// Collects every message box instead of showing it.
struct MessageCatcher
{
    QVector<VKMsgShown> shown;
    MessageCatcher()
    {
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.append(m);
            return VKResOk;
        });
    }
    ~MessageCatcher() { TVKMsg::setResponder({}); }
};

// A program folder with doc/ holding the given raw table bytes.
struct ProgramFolder
{
    QTemporaryDir dir;
    ProgramFolder() { QDir(dir.path()).mkpath("doc"); }
    QString path() const { return dir.path() + "/"; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.path() + "/doc/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

uint16_t u16At(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + offset);
}

} // namespace

TEST(LngRecord, FieldsSitAtTheirOffsetsPaddedWithBlanks)
{
    TLNGRecord r = row("MSG", "SYS_Exit", "txt", 0x1234, "Esci?", "Exit?");
    r.Ln[5] = "Six";
    const QByteArray b = TLNGLang2System::EncodeRecord(r);
    ASSERT_EQ(b.size(), 1838);
    EXPECT_EQ(u16At(b, 0), 'M');
    EXPECT_EQ(u16At(b, 4), 'G');
    EXPECT_EQ(u16At(b, 6), ' ');     // blank padding, no terminator
    EXPECT_EQ(u16At(b, 98), ' ');
    EXPECT_EQ(u16At(b, 100), 'S');
    EXPECT_EQ(u16At(b, 200), 't');
    EXPECT_EQ(u16At(b, 300), 0x1234);
    EXPECT_EQ(u16At(b, 302), 'E');
    EXPECT_EQ(u16At(b, 558), 'E');
    EXPECT_EQ(u16At(b, 560), 'x');
    EXPECT_EQ(u16At(b, 814), ' ');
    EXPECT_EQ(u16At(b, 1582), 'S');
    EXPECT_EQ(u16At(b, 1836), ' ');

    const TLNGRecord back = TLNGLang2System::DecodeRecord(b.constData());
    EXPECT_EQ(back.Section, QString("MSG").leftJustified(50, ' '));
    EXPECT_EQ(back.Ln[1], QString("Exit?").leftJustified(128, ' '));
    EXPECT_EQ(back.Value, 0x1234);
}

TEST(LngFile, SaveCutsLongTextsWithoutSplittingACharacterAndKeepsUnicode)
{
    ProgramFolder folder;
    // A grid row as the editor hands it over: a text of 140 characters stays whole in memory.
    QStandardItemModel grid(2, 10);
    const QStringList cells = {"S", "K", "txt", "", QString(140, 'x'), "English"};
    for (int c = 0; c < cells.size(); ++c)
        grid.setItem(0, c, new QStandardItem(cells[c]));
    // Row 2: a character outside the BMP straddles the last two units of the field, and
    // language 4 holds text a single-byte code page could not.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA5");   // two UTF-16 units
    grid.setItem(1, 0, new QStandardItem("S"));
    grid.setItem(1, 1, new QStandardItem("K2"));
    grid.setItem(1, 2, new QStandardItem("item"));
    grid.setItem(1, 3, new QStandardItem("7"));
    grid.setItem(1, 4, new QStandardItem(QString(127, 'y') + emoji));
    grid.setItem(1, 7, new QStandardItem(QString::fromUtf8("温度 Temperatur ü")));

    TLNGLang2System t("X");
    t.ProgramFolder = folder.path();
    t.CopyTableToMemory(grid);
    ASSERT_EQ(t.Count, 2);
    EXPECT_EQ(t.Rows[0].Ln[0].size(), 140);
    ASSERT_TRUE(t.Save());

    TLNGLang2System back("X");
    back.ProgramFolder = folder.path();
    ASSERT_EQ(back.Read(), 2);
    EXPECT_EQ(back.FullFileName, folder.path() + "doc/LNG_X.lng");
    EXPECT_EQ(back.iGetRightString(0), QString(128, 'x'));
    EXPECT_EQ(back.iGetRightString(1), QString(127, 'y'));   // no half character left behind
    EXPECT_EQ(back.GetStringItem("s", "k2", 7), QString(127, 'y'));
    back.ChangeLang(4);
    EXPECT_EQ(back.iGetRightString(1), QString::fromUtf8("温度 Temperatur ü"));
    back.ChangeLang(2);
    EXPECT_EQ(back.GetString("S", "K"), "English");
}

// A table file that is empty, cut (a part of a record at the end) or larger than a table can
// hold is refused whole: the rows loaded before stay, the file on disk is not touched, and the
// message names the file and the fault. CheckFile, the start-up check, refuses the same files.
TEST(LngFile, EmptyCutOrOversizedFilesAreRefusedWholeAndTheTableStays)
{
    const QByteArray one = TLNGLang2System::EncodeRecord(row("A", "one", "txt", 0, "uno"));
    const QByteArray two = one + TLNGLang2System::EncodeRecord(row("A", "two", "txt", 0, "due"));
    struct Case {
        const char *name;
        QByteArray bytes;
        qint64 sparseSize;    // > 0: a file of that many zero bytes instead
        const char *reason;
    } cases[] = {
        {"empty", QByteArray(), 0, "the file is empty"},
        {"one byte", one.left(1), 0, "1 bytes, shorter than one record of 1838 bytes"},
        {"one unit short", one.left(1836), 0, "1836 bytes, shorter than one record of 1838 bytes"},
        {"cut in the third record", two + one.left(100), 0, "the file is cut: 2 whole records and 100 bytes of one more"},
        {"cut one byte before the end", two + one.left(1837), 0, "the file is cut: 2 whole records and 1837 bytes of one more"},
        {"more rows than a table holds", QByteArray(), qint64(65536) * 1838, "65536 rows, a table holds at most 65535"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        const QString path = folder.path() + "doc/LNG_BAD.lng";
        if (c.sparseSize > 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(c.sparseSize));
        } else {
            folder.write("LNG_BAD.lng", c.bytes);
        }
        const qint64 sizeBefore = QFileInfo(path).size();
        // The registry's tables read compact: they are refused alike.
        for (bool compact : {false, true}) {
            SCOPED_TRACE(compact ? "compact" : "whole rows");
            MessageCatcher messages;
            TLNGLang2System t("BAD");
            t.ProgramFolder = folder.path();
            t.SetCompact(compact);
            t.SetRows({row("MSG", "X", "txt", 0, "ciao"), row("MSG", "Y", "txt", 0, "ancora")});
            EXPECT_EQ(t.Read(), 0);
            EXPECT_EQ(t.Count, 2);
            EXPECT_EQ(t.GetString("MSG", "Y"), "ancora");
            EXPECT_EQ(t.GetString("A", "one"), "-");
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].colour, VKclAlarm);
            EXPECT_EQ(messages.shown[0].text, path + ": " + c.reason);
        }
        EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
        TLNGLang2System t("BAD");
        t.SetRows({row("MSG", "X", "txt", 0, "ciao"), row("MSG", "Y", "txt", 0, "ancora")});

        QString error;
        EXPECT_FALSE(TLNGLang2System::CheckFile(path, &error));
        EXPECT_EQ(error, path + ": " + c.reason);
        EXPECT_FALSE(t.LoadFile(path, &error));
        EXPECT_EQ(t.Count, 2);
    }

    // Whole records pass the check and load.
    ProgramFolder folder;
    folder.write("LNG_OK.lng", two);
    QString error;
    EXPECT_TRUE(TLNGLang2System::CheckFile(folder.path() + "doc/LNG_OK.lng", &error)) << error.toStdString();
    TLNGLang2System t("OK");
    t.ProgramFolder = folder.path();
    EXPECT_EQ(t.Read(), 2);
    EXPECT_EQ(t.GetString("a", "two"), "due");
}

TEST(LngFile, MissingOrUnreadableFileReportsAndKeepsTheRows)
{
    ProgramFolder folder;
    MessageCatcher messages;
    TLNGLang2System t("NONE");
    t.ProgramFolder = folder.path();

    // Never read: every lookup gives the empty answers of an empty table.
    EXPECT_EQ(t.Read(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "FIle " + folder.path() + "doc/LNG_NONE.lng Not Found");
    EXPECT_EQ(t.GetString("MSG", "X"), "");
    EXPECT_EQ(t.GetStringItem("MSG", "X", 1), "");
    EXPECT_EQ(t.GetIndexItem("MSG", "X", 1), 0);
    EXPECT_TRUE(t.GetStringItems("MSG", "X").isEmpty());

    // Already loaded: a later failed read leaves the rows alone.
    t.SetRows({row("MSG", "X", "txt", 0, "ciao")});
    EXPECT_EQ(t.Read(), 0);
    EXPECT_EQ(t.GetString("MSG", "X"), "ciao");

    QDir(folder.path()).mkpath("doc/LNG_NONE.lng");   // a folder where the file should be
    EXPECT_EQ(t.Read(), 0);
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.shown[2].colour, VKclAlarm);
    EXPECT_TRUE(messages.shown[2].text.contains("LNG_NONE.lng"));
    EXPECT_EQ(t.GetString("MSG", "X"), "ciao");
}

TEST(LngFile, FailedOrUnsafeSaveIsReported)
{
    ProgramFolder folder;
    MessageCatcher messages;
    TLNGLang2System t("T");
    t.ProgramFolder = folder.path() + "nowhere/";
    t.SetRows({row("A", "B", "txt", 0, "x")});
    EXPECT_FALSE(t.Save());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].colour, VKclAlarm);
    EXPECT_TRUE(messages.shown[0].text.contains("nowhere/doc/LNG_T.lng"));
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "nowhere"));

    // A revision taken from the settings file must not lead out of the doc folder.
    TLNGLang2System escape("TALIXC_../../x");
    escape.ProgramFolder = folder.path();
    escape.SetRows(t.Rows);
    EXPECT_FALSE(escape.Save());
    EXPECT_EQ(escape.Read(), 0);
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_TRUE(messages.shown[2].text.contains("not a plain file name"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"doc"});

    // A folder in the table's place cannot be replaced: the copy written for it goes too.
    ProgramFolder taken;
    ASSERT_TRUE(QDir(taken.path() + "doc").mkpath("LNG_T.lng/keep"));
    t.ProgramFolder = taken.path();
    EXPECT_FALSE(t.Save());
    ASSERT_EQ(messages.shown.size(), 4);
    EXPECT_TRUE(messages.shown[3].text.contains("doc/LNG_T.lng"));
    EXPECT_EQ(QDir(taken.path() + "doc").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"LNG_T.lng"});
}

// A table saved again keeps the permissions it was given, not those of a new file.
TEST(LngFile, SaveKeepsTheTablesPermissions)
{
    ProgramFolder folder;
    TLNGLang2System t("T");
    t.ProgramFolder = folder.path();
    t.SetRows({row("A", "B", "txt", 0, "x")});
    ASSERT_TRUE(t.Save());
    const QString file = folder.path() + "doc/LNG_T.lng";
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(file, own));
    t.SetRows({row("A", "B", "txt", 0, "y")});
    ASSERT_TRUE(t.Save());
    EXPECT_EQ(QFileInfo(file).permissions(), own);
}

// A table made read-only (no write permission for anyone) is not replaced by its save, even for
// the administrator the tests run as, whom the system would let write it; the save says so, and
// the table is as it was, permissions included. A disk that takes no more fails the same way.
TEST(LngFile, AReadOnlyTableIsNotReplacedBySave)
{
    ProgramFolder folder;
    MessageCatcher messages;
    TLNGLang2System t("T");
    t.ProgramFolder = folder.path();
    t.SetRows({row("A", "B", "txt", 0, "x")});
    ASSERT_TRUE(t.Save());
    const QString file = folder.path() + "doc/LNG_T.lng";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    t.SetRows({row("A", "B", "txt", 0, "y")});
    messages.shown.clear();
    EXPECT_FALSE(t.Save());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].colour, VKclAlarm);
    EXPECT_TRUE(messages.shown[0].text.contains("read-only")) << messages.shown[0].text.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // The bits of the file itself (the "user" ones say what the one running may do).
    const QFile::Permissions mine = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFileInfo(file).permissions() & ~mine, readOnly & ~mine);

    // Writable again, but the disk takes no more than a few bytes (a file size limit stops the
    // administrator too): not saved, the table as it was.
    ASSERT_TRUE(QFile::setPermissions(file, readOnly | QFile::WriteOwner | QFile::WriteUser));
    messages.shown.clear();
    {
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit tiny = old;
        tiny.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const bool saved = t.Save();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_FALSE(saved);
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].colour, VKclAlarm);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A save writes the table whole to a copy beside it and renames the copy over it, so a kill leaves
// either table whole; a copy a kill left behind is known by its name and removed, and nothing
// else in the folder is.
TEST(LngFile, SaveCopiesLeftByAKillAreKnownByTheirName)
{
    ProgramFolder folder;
    TLNGLang2System t("T");
    t.ProgramFolder = folder.path();
    t.SetRows({row("A", "B", "txt", 0, "x")});
    ASSERT_TRUE(t.Save());
    const QDir doc(folder.path() + "doc");
    EXPECT_EQ(doc.entryList(QDir::Files), QStringList{"LNG_T.lng"});

    const QStringList leftovers = {"LNG_T.lng.saving", "LNG_TALIXC_0107.lng.saving"};
    const QStringList kept = {"LNG_T.lng", "LNG_T.lng.bak", "LNG_T.lng.backup", "notes.lng.saving", "LNG_T.saving"};
    for (const QString &name : leftovers + kept)
        if (name != "LNG_T.lng")
            ASSERT_TRUE(QFile::copy(doc.filePath("LNG_T.lng"), doc.filePath(name)));
    QStringList removed = TLNGLang2System::RemoveSaveLeftovers(doc.path());
    removed.sort();
    EXPECT_EQ(removed, leftovers);
    QStringList left = doc.entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

// A table is read compact a block of records at a time: one that ends exactly at the end of a
// block is read whole like any other.
TEST(LngCompact, TablesEndingAtABlockBoundaryAreReadWhole)
{
    for (int count : {63, 64, 65, 128}) {
        SCOPED_TRACE(count);
        QVector<TLNGRecord> rows;
        for (int i = 0; i < count; ++i)
            rows << row("S", QStringLiteral("K%1").arg(i), "txt", 0, QStringLiteral("t%1").arg(i));
        const TLNGLang2System t = tableOf(rows, true);
        EXPECT_EQ(t.Count, count);
        EXPECT_EQ(t.GetString("S", QStringLiteral("K%1").arg(count - 1)), QStringLiteral("t%1").arg(count - 1));
    }
}

TEST(LngLookup, MatchingTrimsAndIgnoresAsciiCase)
{
    for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "whole rows");
    const TLNGLang2System t = tableOf({
        row("  Msg", " Sys_Exit ", " TXT ", 0, "Start" + QString(123, ' '), "  Lead"),
        row("Caffè", "KEY", "txt", 0, "accented section"),
    }, compact);
    EXPECT_EQ(t.GetString("MSG", "sys_exit"), "Start");
    EXPECT_EQ(t.GetString("CAFFÈ", "key"), "-");   // only ASCII letters fold
    EXPECT_EQ(t.GetString("caffè", "key"), "accented section");
    EXPECT_EQ(t.iGetRightString(1), "accented section");

    TLNGLang2System english = tableOf(t.AllRows(), compact);
    english.ChangeLang(2);
    EXPECT_EQ(english.GetString("msg", "SYS_EXIT"), "  Lead");   // leading blanks stay
    english.ChangeLang(7);
    EXPECT_EQ(english.GetString("msg", "SYS_EXIT"), "");
    EXPECT_EQ(english.GetString("msg", "nothing"), "-");
    english.ChangeLang(1);
    EXPECT_EQ(english.GetString("msg", "SYS_EXIT"), "Start");
    }
}

TEST(LngLookup, EachOfTheSixLanguagesGivesItsOwnTextAndNoOtherGivesAny)
{
    TLNGRecord plain = row("MSG", "Hello", "txt", 0, "");
    TLNGRecord variant = row("MSG", "Mode", "txt_2", 2, "");
    TLNGRecord item = row("LST", "010", "item", 7, "");
    for (int l = 0; l < LNG_LANGUAGES; ++l) {
        plain.Ln[l] = QStringLiteral("hello %1").arg(l + 1);
        variant.Ln[l] = QStringLiteral("mode %1").arg(l + 1);
        item.Ln[l] = QStringLiteral("seven %1").arg(l + 1);
    }
    TLNGLang2System t = tableOf({plain, variant, item});
    const struct {
        int language;
        const char *hello, *mode, *seven;
    } cases[] = {
        {0, "", "", ""},
        {1, "hello 1", "mode 1", "seven 1"},
        {2, "hello 2", "mode 2", "seven 2"},
        {3, "hello 3", "mode 3", "seven 3"},
        {4, "hello 4", "mode 4", "seven 4"},
        {5, "hello 5", "mode 5", "seven 5"},
        {6, "hello 6", "mode 6", "seven 6"},
        {7, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        t.ChangeLang(c.language);
        EXPECT_EQ(t.GetString("MSG", "Hello"), c.hello);
        EXPECT_EQ(t.GetStringVariant("MSG", "Mode", 2), c.mode);
        EXPECT_EQ(t.GetStringItem("LST", "010", 7), c.seven);
        EXPECT_EQ(t.GetStringItems("LST", "010"), QStringList{c.seven});
        EXPECT_EQ(t.iGetRightString(0), c.hello);
    }
}

TEST(LngLookup, ItemListsFollowTheRunRule)
{
    for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "whole rows");
    const TLNGLang2System t = tableOf({
        row("P", "010", "item", 0, "off"),
        row("P", "010", "item", 1, "on"),
        row("P", "020", "item", 5, "other list"),
        row("P", "010", "item", 2, "auto"),
        row("P", "010", "txt", 0, "a plain text ends the run"),
        row("P", "010", "item", 3, "never reached"),
        row("Q", "001", "item", 10, "ten"),
        row("Q", "001", "item", 20, "twenty"),
        row("Q", "001", "item", 30, "thirty"),
    }, compact);
    EXPECT_EQ(t.GetStringItems("p", "010"), QStringList({"off", "on", "auto"}));
    EXPECT_EQ(t.GetStringItems("Q", "001"), QStringList({"ten", "twenty", "thirty"}));   // ends with the table
    EXPECT_EQ(t.GetIndexItem("P", "010", 2), 2);
    EXPECT_EQ(t.GetIndexItem("P", "010", 3), 3);   // positions count every item of the list
    EXPECT_EQ(t.GetIndexItem("P", "010", 9), -1);
    EXPECT_EQ(t.GetValueItemIndex("Q", "001", 1), 20);
    EXPECT_EQ(t.GetValueItemIndex("Q", "001", 3), 0);
    EXPECT_EQ(t.GetStringItem("Q", "001", 30), "thirty");
    EXPECT_EQ(t.GetStringItem("Q", "001", 31), "-");
    EXPECT_EQ(t.GetString("P", "020"), "-");   // items do not answer plain lookups
    }
}

TEST(LngLookup, VariantRowsFollowTheRecipeValue)
{
    for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "whole rows");
    const TLNGLang2System t = tableOf({
        row("TAB", "Mode", "txt_042", 0, "zero"),
        row("TAB", "Mode", "txt_042", 1, "one"),
        row("TAB", "Other", "txt_7", 1, "by seven"),
    }, compact);
    int asked = -1;
    uint16_t value = 0;
    bool recipeActive = true;
    TLNGLang2System::SetRecipeValueSource([&](int par) -> std::optional<uint16_t> {
        asked = par;
        if (!recipeActive || par >= 200)
            return std::nullopt;
        return value;
    });
    EXPECT_EQ(t.GetString("tab", "mode"), "zero");
    EXPECT_EQ(asked, 42);
    value = 1;
    EXPECT_EQ(t.GetString("tab", "mode"), "one");
    value = 2;
    EXPECT_EQ(t.GetString("tab", "mode"), "-");
    value = 1;
    EXPECT_EQ(t.GetString("tab", "other"), "by seven");
    EXPECT_EQ(asked, 7);
    recipeActive = false;
    EXPECT_EQ(t.GetString("tab", "mode"), "-");
    EXPECT_EQ(t.GetStringVariant("TAB", "Mode", 1), "one");

    TLNGLang2System::SetRecipeValueSource({});
    EXPECT_EQ(t.GetString("tab", "mode"), "-");
    }
}

// A compact table gives back every language and every field as the file holds them: a language
// switch answers in the new language, the editor gets the whole rows, and a save writes the very
// bytes that were read.
TEST(LngCompact, EveryLanguageAndEveryFieldComeBackFromThePackedRecords)
{
    ProgramFolder folder;
    TLNGRecord six = row(" Menu", "File ", "txt", 7, "File it", "File en");
    for (int l = 2; l < 6; ++l)
        six.Ln[l] = QStringLiteral("lang %1").arg(l + 1);
    const QVector<TLNGRecord> rows = {six, row("P", "010", "item", 3, "tre", "three"),
                                      row("P", "011", "odd type", 9, "kept", "as is")};
    TLNGLang2System whole("SIX");
    whole.SetRows(rows);
    QString error;
    ASSERT_TRUE(whole.SaveFile(folder.path() + "doc/LNG_SIX.lng", &error));
    QFile file(folder.path() + "doc/LNG_SIX.lng");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    TLNGLang2System t("SIX");
    t.ProgramFolder = folder.path();
    t.SetCompact(true);
    ASSERT_EQ(t.Read(), 3);
    EXPECT_EQ(t.rowCount(), 3);
    const char *expected[6] = {"File it", "File en", "lang 3", "lang 4", "lang 5", "lang 6"};
    for (int l = 1; l <= 6; ++l) {
        t.ChangeLang(l);
        EXPECT_EQ(t.GetString("menu", "file"), expected[l - 1]) << l;
    }
    t.ChangeLang(2);
    EXPECT_EQ(t.GetStringItem("p", "010", 3), "three");

    // A table read in another language answers in it from the start; the language field moved by
    // hand and then asked for is decoded too.
    TLNGLang2System third("SIX");
    third.ProgramFolder = folder.path();
    third.SetCompact(true);
    third.ActiveLang = 3;
    ASSERT_EQ(third.Read(), 3);
    EXPECT_EQ(third.GetString("menu", "file"), "lang 3");
    third.ChangeLang(3);
    EXPECT_EQ(third.GetString("menu", "file"), "lang 3");
    third.ActiveLang = 5;
    third.ChangeLang(5);
    EXPECT_EQ(third.GetString("menu", "file"), "lang 5");

    QVector<TLNGRecord> back = t.AllRows();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].Section, " Menu" + QString(45, ' '));   // as stored, blanks and all
    EXPECT_EQ(back[0].Value, 7);
    EXPECT_EQ(back[2].Tpy.trimmed(), "odd type");
    EXPECT_EQ(back[1].Ln[1].trimmed(), "three");

    ASSERT_TRUE(QFile::remove(folder.path() + "doc/LNG_SIX.lng"));
    EXPECT_TRUE(t.Save());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();

    // The editor's rows replace the compact form; lookups follow them.
    back[1].Ln[1] = "THREE";
    ASSERT_TRUE(t.SetRows(back));
    EXPECT_EQ(t.GetStringItem("P", "010", 3), "THREE");
}

TEST(LngCompact, FullWidthFieldsAndInnerBlanksComeBackByteForByte)
{
    ProgramFolder folder;
    TLNGRecord wide = row(QString(50, 'S'), QString(50, 'K'), "txt", 65535, QString(128, 'w'), "two  words  ");
    wide.Ln[5] = QString(127, ' ') + "x";
    // Texts beyond one byte a unit, beside ones within it, and a unit no text should hold.
    TLNGRecord other = row(QString::fromUtf8("Größe"), "k", "txt", 1, QString::fromUtf8("Größe °C"),
                           QString::fromUtf8("Ωμέγα ΑΒΓ"));
    other.Ln[2] = QString::fromUtf8("温度") + QString(QChar(0xD800)) + QString(QChar(0x0100));
    other.Ln[3] = QString(QChar(0x00FF)) + QString(QChar(0x0001)) + "z";
    const QVector<TLNGRecord> rows = {wide, row("", "", "", 0, "", ""), other};
    TLNGLang2System whole("WIDE");
    whole.SetRows(rows);
    QString error;
    ASSERT_TRUE(whole.SaveFile(folder.path() + "doc/LNG_WIDE.lng", &error));
    QFile file(folder.path() + "doc/LNG_WIDE.lng");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    // The packed records kept compressed, or as they are (the start-up table).
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "not compressed");
        TLNGLang2System t("WIDE");
        t.ProgramFolder = folder.path();
        t.SetCompact(true);
        t.SetCompressPacked(compressed);
        ASSERT_EQ(t.Read(), 3);
        t.ChangeLang(6);   // decoded from the packed records
        EXPECT_EQ(t.GetString(QString(50, 'S'), QString(50, 'K')), QString(127, ' ') + "x");
        t.ChangeLang(2);
        EXPECT_EQ(t.GetString(QString::fromUtf8("größe"), "K"), QString::fromUtf8("Ωμέγα ΑΒΓ"));
        t.ChangeLang(3);
        EXPECT_EQ(t.GetString(QString::fromUtf8("Größe"), "k"),
                  QString::fromUtf8("温度") + QString(QChar(0xD800)) + QString(QChar(0x0100)));
        t.ChangeLang(4);
        EXPECT_EQ(t.GetString(QString::fromUtf8("Größe"), "k"), QString(QChar(0x00FF)) + QString(QChar(0x0001)) + "z");
        t.ChangeLang(1);
        EXPECT_EQ(t.GetString(QString(50, 'S'), QString(50, 'K')), QString(128, 'w'));
        EXPECT_EQ(t.GetString(QString::fromUtf8("Größe"), "k"), QString::fromUtf8("Größe °C"));
        ASSERT_TRUE(QFile::remove(folder.path() + "doc/LNG_WIDE.lng"));
        EXPECT_TRUE(t.Save());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        file.close();   // Save wrote the file again for the next round
    }
}

// The registry's start-up check of a table read on first use is the read's own check: a table
// the read would refuse (missing, empty, cut) is refused at the check, told once, keeps what it
// held and is not read later; a sound table is read at its first lookup, not before.
TEST(LngFirstUse, TheCheckRefusesWhatTheReadWouldAndTheFirstLookupReads)
{
    const QByteArray one = TLNGLang2System::EncodeRecord(row("A", "one", "txt", 0, "uno"));
    const QByteArray two = TLNGLang2System::EncodeRecord(row("A", "two", "txt", 0, "due"));
    struct Case {
        const char *name;
        bool present;
        QByteArray bytes;
        bool pending;
        const char *said;   // what the check says after "<file>: " (missing: the whole text); empty: nothing
    } cases[] = {
        {"sound", true, one + two, true, ""},
        {"cut last record", true, one + two + one.left(10), false,
         "the file is cut: 2 whole records and 10 bytes of one more"},
        {"missing", false, {}, false, ""},
        {"empty", true, {}, false, "the file is empty"},
        {"shorter than a record", true, one.left(1837), false, "1837 bytes, shorter than one record of 1838 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        const QString path = folder.path() + "doc/LNG_FU.lng";
        if (c.present)
            folder.write("LNG_FU.lng", c.bytes);
        MessageCatcher messages;
        TLNGLang2System t("FU");
        t.ProgramFolder = folder.path();
        t.SetCompact(true);
        t.SetRows({row("A", "one", "txt", 0, "prima")});   // what was there before the check
        EXPECT_EQ(t.CheckForFirstUse(), c.pending);
        EXPECT_EQ(t.IsPending(), c.pending);
        EXPECT_EQ(t.Count, c.pending ? 2 : 1);
        if (c.pending) {
            EXPECT_TRUE(messages.shown.isEmpty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].colour, VKclAlarm);
            EXPECT_EQ(messages.shown[0].text,
                      c.present ? path + ": " + c.said : "FIle " + path + " Not Found");
        }
        // The file changes after the check: what the first lookup answers shows when it was read.
        if (c.present)
            folder.write("LNG_FU.lng", c.bytes.left(LNG_RECORD_SIZE) +
                                           TLNGLang2System::EncodeRecord(row("A", "two", "txt", 0, "DUE")) +
                                           c.bytes.mid(2 * LNG_RECORD_SIZE));
        EXPECT_EQ(t.GetString("a", "two"), c.pending ? "DUE" : "-");
        EXPECT_EQ(t.GetString("a", "one"), c.pending ? "uno" : "prima");
        EXPECT_FALSE(t.IsPending());
        EXPECT_EQ(messages.shown.size(), c.pending ? 0 : 1);   // nothing said twice
    }

    // Cut between the check and the first lookup: the read refuses it whole and says so.
    ProgramFolder folder;
    const QString path = folder.path() + "doc/LNG_FU.lng";
    folder.write("LNG_FU.lng", one + two);
    MessageCatcher messages;
    TLNGLang2System t("FU");
    t.ProgramFolder = folder.path();
    t.SetCompact(true);
    ASSERT_TRUE(t.CheckForFirstUse());
    folder.write("LNG_FU.lng", one + two.left(900));
    EXPECT_EQ(t.GetString("a", "one"), "");
    EXPECT_EQ(t.rowCount(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, path + ": the file is cut: 1 whole records and 900 bytes of one more");
}

// In the German program a model's table refused at the start-up check is told in German: the
// fault the file layer words in English ("the file is cut: ...") and the refusal of a table name
// that could lead out of the doc folder, with the file and the counts in their places.
TEST(LngFirstUse, ARefusedTableIsToldInTheLanguageOfTheMainTable)
{
    TLNGLang2System german("MAIN");
    QString error;
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    const auto reset = qScopeGuard([] { LNG_SetMainTable(nullptr); });
    const QByteArray one = TLNGLang2System::EncodeRecord(row("A", "one", "txt", 0, "uno"));
    struct Case {
        const char *name;
        const char *table;
        bool present;
        QByteArray bytes;
        const char *said;   // after "<file>: ", or the whole text when it names the file itself
        bool whole;
    } cases[] = {
        {"cut", "FU", true, one + one + one.left(10), "die Datei ist abgeschnitten: 2 ganze Datensätze und 10 Bytes eines weiteren", false},
        {"empty", "FU", true, {}, "die Datei ist leer", false},
        {"shorter than a record", "FU", true, one.left(100), "100 Bytes, kürzer als ein Datensatz von 1838 Bytes", false},
        {"missing", "FU", false, {}, "Datei %1 nicht gefunden", true},
        {"name leading out", "TALIXC_../../x", false, {},
         "Der Name der Sprachtabelle \"TALIXC_../../x\" ist kein einfacher Dateiname", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        const QString path = folder.path() + "doc/LNG_" + c.table + ".lng";
        if (c.present)
            folder.write(QStringLiteral("LNG_%1.lng").arg(c.table), c.bytes);
        MessageCatcher messages;
        TLNGLang2System t(c.table);
        t.ProgramFolder = folder.path();
        EXPECT_FALSE(t.CheckForFirstUse());
        ASSERT_EQ(messages.shown.size(), 1);
        const QString said = QString::fromUtf8(c.said);
        EXPECT_EQ(messages.shown[0].text.toStdString(),
                  (c.whole ? (said.contains("%1") ? said.arg(path) : said) : path + ": " + said).toStdString());
    }
}
