#include "IniFile.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        VKApplicationPath = dir.path() + "/";
        VKDeviceOverride.clear();
    }
    void TearDown() override
    {
        OPT_Free();
        VKApplicationPath = savedPath;
        VKDeviceOverride.clear();
        VKSetIniWriteErrorHandler({});
    }
    QString ini() const { return dir.filePath("NUXAPP.ini"); }
    void writeIni(const QByteArray &text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST_F(SettingsTest, MissingFileGivesEveryDefaultAndIsNotCreated)
{
    OPT_Init();
    ASSERT_NE(OPT_File, nullptr);
    EXPECT_EQ(OPT_File->fileName(), ini());
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"CUSTOMER", "ApplicationName", ""}, {"OPT", "HideStatusBar", "1"}, {"OPT", "Expert", "0"},
        {"DEV1", "TimeOut", "1000"},         {"DEV1", "PollDelay", "50"},   {"DEV1", "WaitAfterCall", "50"},
        {"Dev1", "PollDelayTALIXPCRST", "50"}, {"DEV1", "NUX_BaudRate", "9600"}, {"LNG", "Lang", "1"},
        {"LNG", "L4", "-"},                  {"INSTRUM", "47_Add", "1"},    {"SECURITY", "Force", "-1"},
        {"PAGES", "PagTALIXPN2", "0"},       {"REVISIONS_TALIXC", "1", "-"}, {"REVISIONS_TALIXC", "Active", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VKIniString(c.section, c.key), QString(c.value)) << c.section << "/" << c.key;
    EXPECT_TRUE(VKIniBool("OPT", "HideStatusBar"));
    EXPECT_EQ(VKIniInteger("DEV1", "TimeOut"), 1000);
    EXPECT_EQ(VKGetIniValue("DEV1", "NUX_Com"), "");
    EXPECT_FALSE(VKGetIniBool("OPT", "Special"));

    OPT_LoadOptions();
    EXPECT_EQ(OptRecDir, dir.path() + "/rec/");
    EXPECT_EQ(OptImgDir, dir.path() + "/img/");
    EXPECT_FALSE(OptCalConfirm || OptUnitNotFound || OptShowCode || OptSVVisulData || VKEnableSpecialPar);
    OPT_Free();
    EXPECT_FALSE(QFile::exists(ini()));   // nothing is written by reading or at start-up
}

TEST_F(SettingsTest, FileValuesAsTheProgramReadsThem)
{
    writeIni("[dev1]\nnux_com=3\nTimeOut=abc\nPollDelay=20\n"
             "[PAGES]\nPagTALIXC=2\nPagVK47=yes\n"
             "[DOC]\nLang2_Enab=01\n"
             "[SOLVARA3PH]\nType=ext\n"
             "[OPT]\nRecDir=/data/rec/\nSpecial=1\nHideStatusBar=0\n");
    OPT_Init();
    EXPECT_EQ(VKPortSetting(), "3");                       // names ignore case
    EXPECT_EQ(VKIniInteger("DEV1", "TimeOut"), 1000);       // not a number: the default
    EXPECT_EQ(VKIniInteger("DEV1", "PollDelay"), 20);
    EXPECT_TRUE(VKIniInteger("PAGES", "PagTALIXC") != 0);   // any non-zero integer shows
    EXPECT_EQ(VKIniInteger("PAGES", "PagVK47"), 0);
    EXPECT_NE(VKGetIniValue("DOC", "Lang2_Enab"), "1");     // compared as text
    EXPECT_NE(VKGetIniValue("SOLVARA3PH", "Type"), "EXT");
    EXPECT_FALSE(VKIniBool("OPT", "HideStatusBar"));
    OPT_LoadOptions();
    EXPECT_EQ(OptRecDir, "/data/rec/");                     // recDir and RecDir are one key
    EXPECT_TRUE(VKEnableSpecialPar);

    // The command-line device stands in for the port for this run and is never written.
    VKDeviceOverride = "/dev/pts/9";
    EXPECT_EQ(VKPortSetting(), "/dev/pts/9");
    OPT_Free();
    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("pts"));
}

TEST_F(SettingsTest, WritesReachTheFileAtOnce)
{
    OPT_Init();
    VKPutIniBool("INSTRUM", "NoCheck121", true);
    VKPutIniValue("Dev1", "NUX_BaudRate", "19200");
    OPT_WriteInteger("DEV1", "CommType", 0);
    IniFile disk(ini());
    EXPECT_EQ(disk.readString("INSTRUM", "NoCheck121"), "1");
    EXPECT_EQ(disk.readString("DEV1", "NUX_BaudRate"), "19200");
    EXPECT_EQ(disk.sections(), QStringList({"INSTRUM", "Dev1"}));
    VKPutIniBool("INSTRUM", "NoCheck121", false);
    EXPECT_EQ(disk.readString("INSTRUM", "NoCheck121"), "0");
}

TEST_F(SettingsTest, EverythingIsSafeBeforeInit)
{
    ASSERT_EQ(OPT_File, nullptr);
    EXPECT_EQ(VKGetIniValue("OPT", "recDir"), "");
    EXPECT_FALSE(VKGetIniBool("OPT", "HideStatusBar"));
    EXPECT_EQ(OPT_ReadInteger("DEV1", "TimeOut", 1000), 1000);
    VKPutIniValue("OPT", "recDir", "x");
    VKPutIniBool("OPT", "Special", true);
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SettingsTest, MalformedFileGivesDefaultsForWhatCannotBeRead)
{
    writeIni(QByteArray("\x00\xFF\xFE garbage [[[\n=novalue\n[OPT\nExpert=1\n[DEV1]\nTimeOut=250\n\x01\x02", 60));
    OPT_Init();
    EXPECT_FALSE(VKIniBool("OPT", "Expert"));   // its section header is broken
    EXPECT_EQ(VKIniInteger("DEV1", "TimeOut"), 250);
    EXPECT_EQ(VKIniInteger("DEV1", "PollDelay"), 50);
}

TEST_F(SettingsTest, FailedWriteIsReportedOnce)
{
    QStringList reports;
    VKSetIniWriteErrorHandler([&](const QString &file, const QString &reason) { reports << file + ": " + reason; });
    OPT_InitFile(dir.filePath("no-such-folder/NUXAPP.ini"));
    VKPutIniValue("LNG", "Lang", "2");
    VKPutIniBool("OPT", "VisualData", true);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("no-such-folder/NUXAPP.ini"));
    EXPECT_FALSE(QDir(dir.filePath("no-such-folder")).exists());
}

// A settings file its user made read-only (mode 444) stays as it is, mode and bytes, though the
// program runs as root and the folder would let a save replace it: a language change holds for
// the run, and one message, naming the file, says that it cannot be kept.
TEST_F(SettingsTest, AReadOnlyFileIsKeptAndAChangeHoldsForTheRun)
{
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    const QByteArray text = "[LNG]\r\nLang=2\r\n[OPT]\r\nSpecial=0\r\n";
    writeIni(text);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile(ini()).setPermissions(readOnly));
    OPT_Init();
    VKSetIniWriteErrorHandler({});   // the program's own report, a message box

    LNG_Change(3);
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "3");
    VKPutIniBool("OPT", "Special", true);
    VKPutIniValue("DEV1", "NUX_BaudRate", "19200");
    EXPECT_TRUE(VKGetIniBool("OPT", "Special"));
    EXPECT_EQ(VKIniInteger("DEV1", "NUX_BaudRate"), 19200);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains(ini())) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("read-only")) << shown[0].text.toStdString();

    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
    f.close();
    EXPECT_EQ(QFileInfo(ini()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"NUXAPP.ini"});

    // Made writable again by its user, the next change reaches the file.
    ASSERT_TRUE(QFile(ini()).setPermissions(readOnly | QFile::WriteOwner));
    LNG_Change(4);
    EXPECT_EQ(IniFile(ini()).readString("LNG", "Lang"), "4");
    TVKMsg::setResponder({});
}

// A change that changes nothing says nothing, also on a read-only file.
TEST_F(SettingsTest, AReadOnlyFileSaysNothingWhenNothingChanges)
{
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    writeIni("[LNG]\nLang=2\n");
    ASSERT_TRUE(QFile(ini()).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    OPT_Init();
    VKSetIniWriteErrorHandler({});
    LNG_Change(2);
    EXPECT_TRUE(shown.isEmpty());
    TVKMsg::setResponder({});
}

// A settings file whose last line has no line end (edited by hand, or cut) is read as it is.
TEST_F(SettingsTest, AFileWithoutItsLastLineEndIsReadAsItIs)
{
    writeIni("[DEV1]\nTimeOut=250\nPollDelay=20");
    OPT_Init();
    EXPECT_TRUE(OPT_LastLineCut());
    EXPECT_EQ(VKIniInteger("DEV1", "TimeOut"), 250);
    EXPECT_EQ(VKIniInteger("DEV1", "PollDelay"), 20);
    OPT_Free();
    for (const QByteArray &whole : {QByteArray("[DEV1]\nTimeOut=250\n"), QByteArray("[DEV1]\r\nTimeOut=250\r\n"), QByteArray()}) {
        writeIni(whole);
        OPT_Init();
        EXPECT_FALSE(OPT_LastLineCut()) << whole.toStdString();
        OPT_Free();
    }
    QFile::remove(ini());
    OPT_Init();
    EXPECT_FALSE(OPT_LastLineCut()) << "a missing file";
}

// In the German program a settings file that cannot be saved says so in German.
TEST_F(SettingsTest, TheFailedSaveIsToldInTheLanguageOfTheTables)
{
    TLNGLang2System german(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    OPT_InitFile(dir.filePath("no-such-folder/NUXAPP.ini"));
    VKSetIniWriteErrorHandler({});
    VKPutIniValue("LNG", "Lang", "3");
    LNG_SetMainTable(nullptr);
    TVKMsg::setResponder({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("<B>Die Einstellungen konnten nicht gespeichert werden</B>"))
        << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains("Settings could not be saved"));
}

namespace {

// Shipped defaults whose values differ from the program's built-in ones, so that a read tells
// where its value came from.
const QByteArray kShipped = "[DEV1]\nTimeOut=1000\nPollDelay=70\n[LNG]\nLang=2\n[PAGES]\nPagTALIXC=1\n";

struct SettingsFileCase {
    const char *name;
    const char *text;   // the settings file (nullptr: none)
    bool damaged;
    bool shipped;   // the shipped defaults stand in for what it lacks
    bool keeps;   // a change reaches the file
    int timeOut, pollDelay, guardTime, lang, pagTalixC;   // as the program reads them
};

void PrintTo(const SettingsFileCase &c, std::ostream *os) { *os << c.name; }

class SettingsFiles : public SettingsTest, public ::testing::WithParamInterface<SettingsFileCase>
{
};

} // namespace

// Beside the shipped defaults, a damaged settings file (cut, emptied, or short of what the shipped
// file holds) reads what it lacks from them; its own lines stand, except a cut last line whose key
// the shipped file holds. A missing file is a first start: no damage, the shipped defaults give
// what they hold. A whole file (one that leaves out a key of a section above its last, as its
// editor may) reads as always: a missing key takes the built-in default. A change reaches the
// file, except where a save would make a cut last line look whole: there it holds for the run,
// and one message says it cannot be kept. A file that held nothing takes the shipped defaults with
// its first change: the next start reads what this one read, and finds nothing wrong.
TEST_P(SettingsFiles, ReadWhatTheyHoldAndADamagedOneWhatItLacksFromTheShippedDefaults)
{
    const SettingsFileCase &c = GetParam();
    QFile shipped(ini() + ".default");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write(kShipped);
    shipped.close();
    if (c.text)
        writeIni(c.text);
    QStringList reports;
    VKSetIniWriteErrorHandler([&](const QString &file, const QString &reason) { reports << file + ": " + reason; });
    OPT_Init();
    EXPECT_EQ(OPT_FileDamaged(), c.damaged);
    EXPECT_EQ(OPT_ShippedDefaultsUsed(), c.shipped);
    EXPECT_EQ(OPT_FileFaultMessage().isEmpty(), !c.damaged);
    EXPECT_EQ(VKIniInteger("DEV1", "TimeOut"), c.timeOut);
    EXPECT_EQ(OPT_ReadInteger("DEV1", "PollDelay", 50), c.pollDelay);
    EXPECT_EQ(VKIniInteger("DEV1", "GuardTime"), c.guardTime);
    EXPECT_EQ(OPT_ReadInteger("LNG", "Lang", 1), c.lang);
    EXPECT_EQ(VKIniInteger("PAGES", "PagTALIXC"), c.pagTalixC);
    // Neither the file nor the shipped defaults hold it: the reader's own default.
    EXPECT_EQ(OPT_ReadString("CUSTOMER", "Splash", "none"), "none");
    EXPECT_EQ(VKIniString("OPT", "recDir"), dir.path() + "/rec/");
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), QString::number(c.lang));

    VKPutIniValue("LNG", "Lang", "3");
    VKPutIniBool("OPT", "Special", true);
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "3");
    EXPECT_TRUE(VKGetIniBool("OPT", "Special"));
    EXPECT_EQ(OPT_ChangesKept(), c.keeps);
    OPT_Free();
    QFile f(ini());
    if (!c.keeps) {
        EXPECT_EQ(reports, QStringList{ini() + ": damaged"});
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(c.text));
    } else {
        EXPECT_TRUE(reports.isEmpty()) << reports.join(" | ").toStdString();
        EXPECT_EQ(IniFile(ini()).readString("LNG", "Lang"), "3");
        // A file that held nothing: the next start reads what this one read, the change with it,
        // from a whole file.
        if (!c.text || !*c.text) {
            OPT_Init();
            EXPECT_FALSE(OPT_FileDamaged()) << OPT_FileFaultMessage().toStdString();
            EXPECT_EQ(VKIniInteger("DEV1", "TimeOut"), c.timeOut);
            EXPECT_EQ(OPT_ReadInteger("DEV1", "PollDelay", 50), c.pollDelay);
            EXPECT_EQ(VKIniInteger("DEV1", "GuardTime"), c.guardTime);
            EXPECT_EQ(VKIniInteger("PAGES", "PagTALIXC"), c.pagTalixC);
            EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "3");
            EXPECT_TRUE(VKGetIniBool("OPT", "Special"));
            OPT_Free();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"NUXAPP.ini", "NUXAPP.ini.default"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFiles,
    ::testing::Values(
        SettingsFileCase{"Whole", "[DEV1]\nTimeOut=250\nPollDelay=20\nGuardTime=5\n[LNG]\nLang=3\n[PAGES]\nPagTALIXC=0\n",
                         false, false, true, 250, 20, 5, 3, 0},
        SettingsFileCase{"AKeyLeftOutAboveTheLastSection", "[DEV1]\nTimeOut=250\n[LNG]\nLang=3\n[PAGES]\nPagTALIXC=0\n",
                         false, false, true, 250, 50, 0, 3, 0},
        SettingsFileCase{"Empty", "", true, true, true, 1000, 70, 0, 2, 1},
        SettingsFileCase{"Missing", nullptr, false, true, true, 1000, 70, 0, 2, 1},
        SettingsFileCase{"CutAtALineEnd", "[DEV1]\nTimeOut=250\n", true, true, true, 250, 70, 0, 2, 1},
        SettingsFileCase{"CutAtTheLineEndOfItsLastSectionsName", "[DEV1]\nTimeOut=250\nPollDelay=20\nGuardTime=5\n"
                                                                 "[LNG]\nLang=3\n[PAGES]\n",
                         true, true, true, 250, 20, 5, 3, 1},
        SettingsFileCase{"CutInALineTheShippedFileHolds", "[DEV1]\nTimeOut=250\nPollDelay=2", true, true, false, 250, 70, 0,
                         2, 1},
        SettingsFileCase{"CutInALineTheShippedFileLacks", "[LNG]\nLang=3\n[DEV1]\nTimeOut=250\nGuardTime=3", true, true,
                         false, 250, 70, 3, 3, 1}),
    [](const ::testing::TestParamInfo<SettingsFileCase> &i) { return std::string(i.param.name); });

// A settings file its reader may not read (a program not run as root, a file of another user's)
// is damaged: the shipped defaults stand in for it, and the message says why it cannot be read.
TEST_F(SettingsTest, AFileItsReaderMayNotReadIsDamaged)
{
    QFile shipped(ini() + ".default");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write(kShipped);
    shipped.close();
    writeIni("[LNG]\nLang=3\n");
    ASSERT_TRUE(QFile(ini()).setPermissions(QFileDevice::Permissions()));
    ASSERT_TRUE(QFile(dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                 | QFile::ExeOther));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a user without any rights on the file.
        QByteArray out;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            OPT_Init();
            out = QByteArray::number(OPT_FileDamaged()) + ' ' + QByteArray::number(OPT_ShippedDefaultsUsed()) + ' '
                + VKGetIniValue("LNG", "Lang").toUtf8() + ' ' + OPT_FileFaultMessage().toUtf8();
        }
        [[maybe_unused]] auto n = ::write(report[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(report[1]);
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, int(n));
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(got.isEmpty()) << "the test could not run as another user";
    EXPECT_TRUE(got.startsWith("1 1 2 ")) << got.toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("The settings file <b>%1</b> cannot be read: Permission denied.").arg(ini()).toUtf8()))
        << got.toStdString();
}

// A settings file whose reading fails part way (a failing disk; here a file of the system that
// opens but cannot be read from its start) is damaged, and the message gives the system's reason.
TEST_F(SettingsTest, AFileWhoseReadingFailsIsDamaged)
{
    QFile shipped(ini() + ".default");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write(kShipped);
    shipped.close();
    // Offset 0 of a process's memory is never mapped: the open succeeds, every read fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), ini()));
    OPT_Init();
    EXPECT_TRUE(OPT_FileDamaged());
    EXPECT_TRUE(OPT_ShippedDefaultsUsed());
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "2");
    EXPECT_TRUE(OPT_FileFaultMessage().startsWith(
        QStringLiteral("The settings file <b>%1</b> cannot be read: Input/output error.").arg(ini())))
        << OPT_FileFaultMessage().toStdString();
}
