#include "BusyIndicator.h"
#include "TVKConfigurator.h"
#include "VKNavigator.h"
#include "IniFile.h"
#include "FormCallFunction.h"
#include "FormMSG.h"
#include "FormOption.h"
#include "FormTalReport.h"
#include "FormVK47SimpleSetValue.h"
#include "TFormSecurity.h"
#include "TFormSVSelectModel3.h"
#include "frmMBTestCom.h"
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "SimUnit.h"
#include "TVKSerPortMBus.h"
#include "FormCallFunction.h"
#include "frmMBTestCom.h"
#include "FormOption.h"
#include "TVKRecipes.h"
#include "TLNGLang2System.h"
#include "VKNavigatorWidget.h"
#include "VKMainCommands.h"
#include "VKToolOpeners.h"
#include "TVKCommLog.h"
#include "VKPolling.h"
#include "VKBallon.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKStartup.h"
#include "VKFuncLang.h"
#include "VKUtils.h"
#include "VKWait.h"
#include "version.h"
#include "test_startup_folder.h"

#include <QMenuBar>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "QtPrinters.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>
#include "WaitUntil.h"

namespace {

// A program folder of its own per test, its own lock, and a responder that records every message.
class StartupTest : public StartupFolderTest
{
protected:
    QList<VKMsgShown> messages;
    int exitAnswer = VKResYes;

    void SetUp() override
    {
        StartupFolderTest::SetUp();
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtOk ? VKResOk : exitAnswer;
        });
    }
    void TearDown() override
    {
        StartupFolderTest::TearDown();
        VKDeviceOverride.clear();
    }
    VKStartOptions options(const QString &device = QString()) const
    {
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        o.device = device;
        return o;
    }
    QString ini() const { return dir.filePath("NUXAPP.ini"); }
    void writeIni(const QByteArray &text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The shipped settings with the TALIX C model on revision `rev`.
    void writeIniWithTalixCRevision(const char *rev)
    {
        QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"));
        ASSERT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray text = def.readAll();
        const qsizetype section = text.indexOf("[REVISIONS_TALIXC]");
        ASSERT_GE(section, 0);
        const qsizetype active = text.indexOf("Active=", section);
        ASSERT_GT(active, section);
        const qsizetype end = text.indexOf('\n', active);
        text.replace(active, end - active, "Active=" + QByteArray(rev));
        writeIni(text);
    }
    // The program folder's default settings (revisions of the shipped tables) plus extra lines.
    void writeDefaultIni(const QByteArray &extra = QByteArray())
    {
        QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"));
        ASSERT_TRUE(def.open(QIODevice::ReadOnly));
        writeIni(def.readAll() + "\n" + extra);
    }
};

} // namespace

TEST_F(StartupTest, StartsWithoutSettingsInTheFixedOrder)
{
    TFormMain *m = VKStartApplication(options());
    ASSERT_EQ(m, FormMain);
    EXPECT_EQ(QApplication::applicationName(), "Ampora");
    EXPECT_EQ(m->windowTitle(), "");   // no [CUSTOMER] ApplicationName
    // Only what anything may need at any time is built at start; the other long-lived windows
    // wait for their first use.
    EXPECT_EQ(VKStartupWindowOrder(), QStringList({"TFormMain", "TFormSecurity", "TVKMsg", "TFormWait2"}));
    for (QWidget *w : std::initializer_list<QWidget *>{VKMsg, FormWait2})
        EXPECT_TRUE(w && !w->isVisible()) << (w ? w->metaObject()->className() : "missing");
    for (QWidget *w : std::initializer_list<QWidget *>{FormVK47SimpleSetValue, FormMSG, FormOption, FormScopeExport,
                                                       FormTalReport, FormVKScope, FormSVSelectModel3,
                                                       frmMBTestComm, FormCallFunction})
        EXPECT_EQ(w, nullptr) << w->metaObject()->className();
    // No window is titled with a name of the code ("FormCallFunction").
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        EXPECT_FALSE(!title.isEmpty() && (title == w->objectName() || title == cls || title == cls.mid(1)))
            << cls.toStdString() << ": " << title.toStdString();
    }

    // Status bar: shown, 35 high, port panel, progress panel, clock.
    EXPECT_TRUE(m->StatusBar->isVisibleTo(m));
    EXPECT_EQ(m->StatusBar->height(), 35);
    EXPECT_EQ(m->StatusPanel[1]->textFormat(), Qt::RichText);
    EXPECT_TRUE(m->StatusPanel[1]->text().startsWith("Com:<b>"));
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)").match(m->StatusPanel[5]->text()).hasMatch());
    EXPECT_EQ(TFormMain::ClockText(QDateTime(QDate(2024, 3, 7), QTime(15, 4, 9))), "07/03/2024 15:04:09");
    EXPECT_FALSE(m->CPSearch->isVisibleTo(m));
    EXPECT_FALSE(m->PBRecLoad->isVisibleTo(m));
    EXPECT_EQ(m->PBRecLoad->maximum(), 192);
    EXPECT_EQ(m->size(), QSize(1494, 837));

    // The port object exists, holds the settings and stays closed.
    ASSERT_NE(PortaSeriale, nullptr);
    EXPECT_FALSE(PortaSeriale->Connected);
    EXPECT_EQ(PortaSeriale->MBMaster(), nullptr);
    EXPECT_EQ(PortaSeriale->VKComSetting.Ser_PortNumber, "COM");   // no NUX_Com
    EXPECT_EQ(PortaSeriale->VkCount, 22);
    EXPECT_TRUE(m->StatusPanel[1]->text().startsWith("Com:<b>COM</b>"));
    // During a unit search the indicator runs and the menu, whose dialogs would hold the search, is off.
    emit PortaSeriale->searchBusy(true);
    EXPECT_TRUE(m->CPSearch->isVisibleTo(m));
    EXPECT_FALSE(m->menuBar()->isEnabled());
    emit PortaSeriale->searchBusy(false);
    EXPECT_FALSE(m->CPSearch->isVisibleTo(m));
    EXPECT_TRUE(m->menuBar()->isEnabled());

    // User initialisation.
    EXPECT_EQ(m->lblVersion->text(), QStringLiteral("Ver:" AMPORA_VERSION));
    EXPECT_EQ(OptRecDir, dir.path() + "/rec/");
    EXPECT_EQ(OptImgDir, dir.path() + "/img/");
    EXPECT_TRUE(VKActiveRecipe.isEmpty());
    EXPECT_EQ(GRP_StartAddress, 1);
    EXPECT_EQ(GRP_EndAddress, 2);
    // The balloon is made now and shows on the main window's lower left once the window is on
    // screen.
    ASSERT_NE(FormBallon, nullptr);
    EXPECT_FALSE(FormBallon->isVisible());
    // Without revisions every model's tables are missing: each says so in red once the main
    // window is up, not before; the first copy says nothing else.
    EXPECT_TRUE(messages.isEmpty());
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    ASSERT_TRUE(ampora_test::waitUntil([] { return FormBallon && FormBallon->isVisible(); }));
    // In the language of the start ("Select the model" in English, checked with the texts).
    EXPECT_EQ(FormBallon->html(), LNG_GetString("MAIN", "SelectTheModel"));
    EXPECT_NE(FormBallon->html(), "-");
    const QRect g = m->frameGeometry();
    EXPECT_EQ(FormBallon->pos(), QPoint(g.left() + 10, g.top() + g.height() - 96 - 30));
    QCoreApplication::processEvents();
    EXPECT_FALSE(messages.isEmpty());
    for (const VKMsgShown &msg : messages) {
        EXPECT_EQ(msg.colour, VKclAlarm);
        // Each names the missing table, in the language of the start.
        EXPECT_TRUE(msg.text.contains(dir.path() + "/doc/LNG_") || msg.text.contains(dir.path() + "/scl/"))
            << msg.text.toStdString();
    }
    messages.clear();

    // Quitting without a settings file leaves none behind.
    QSignalSpy closed(m, &TFormMain::closed);
    EXPECT_TRUE(m->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(OPT_File, nullptr);
    EXPECT_FALSE(QFile::exists(ini()));
}

// The long-lived windows left out of the start are built by their first use, each as the user
// reaches it, and work as if they had been there from the start.
TEST_F(StartupTest, LongLivedWindowsAreBuiltOnFirstUse)
{
    writeDefaultIni();
    TFormMain *m = VKStartApplication(options());
    m->show();
    QCoreApplication::processEvents();
    // The port writes into the communication log before its window exists.
    ASSERT_NE(PortaSeriale, nullptr);
    EXPECT_EQ(PortaSeriale->VKMemoPort, &VKCommLog().MemoMsgDev);
    EXPECT_EQ(PortaSeriale->VKMemoLog, &VKCommLog().MemoMsgLog);
    EXPECT_EQ(PortaSeriale->VKMemoWriteLog, &VKCommLog().MemoMsgWriteLog);

    ASSERT_EQ(FormVKScope, nullptr);
    ASSERT_TRUE(VKOpenTool(TVKTool::Scope));
    ASSERT_NE(FormVKScope, nullptr);
    EXPECT_TRUE(FormVKScope->isVisible());
    EXPECT_EQ(FormVKScope->CBChannel[3]->currentIndex(), 3);
    EXPECT_EQ(FormVKScope->WavesShown, 3);
    TFormVKScope *scope = FormVKScope;
    ASSERT_TRUE(VKOpenTool(TVKTool::Scope));
    EXPECT_EQ(FormVKScope, scope);   // one window for the whole run
    ASSERT_EQ(FormScopeExport, nullptr);
    FormVKScope->actExportExecute();
    ASSERT_NE(FormScopeExport, nullptr);
    EXPECT_TRUE(FormScopeExport->isVisible());

    ASSERT_EQ(FormMSG, nullptr);
    m->Navigator->SelectItem("ITSystemMessage");
    ASSERT_NE(FormMSG, nullptr);
    EXPECT_EQ(FormMSG->parentWidget(), m->Navigator->MessagePage());
    EXPECT_TRUE(FormMSG->isVisible());

    ASSERT_NE(VKMainCmds, nullptr);
    ASSERT_EQ(frmMBTestComm, nullptr);
    VKMainCmds->actMBTestExecute();
    ASSERT_NE(frmMBTestComm, nullptr);
    EXPECT_TRUE(frmMBTestComm->isVisible());
    ASSERT_EQ(FormCallFunction, nullptr);
    VKMainCmds->actCallFunctionExecute();
    ASSERT_NE(FormCallFunction, nullptr);
    EXPECT_TRUE(FormCallFunction->isVisible());
    ASSERT_EQ(FormOption, nullptr);
    VKMainCmds->actOptionsExecute();
    ASSERT_NE(FormOption, nullptr);
    EXPECT_TRUE(FormOption->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, ClosingAsksAndOnlyYesCloses)
{
    writeDefaultIni();
    TFormMain *m = VKStartApplication(options());
    ASSERT_TRUE(messages.isEmpty());
    m->show();
    QSignalSpy closed(m, &TFormMain::closed);

    exitAnswer = VKResNo;
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, VKbtYesNo);
    EXPECT_EQ(messages[0].colour, VKclInfo);
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "SYS_Exit"));
    EXPECT_NE(messages[0].text, "-");   // the shipped main table has it
    EXPECT_NE(OPT_File, nullptr);

    // The model check switched off for this run is switched on again at exit.
    OptTALIXUnChkModel = true;
    VKPutIniBool("INSTRUM", "NoCheck121", true);
    QFile file(ini());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(before.contains("NoCheck121=1"));
    exitAnswer = VKResYes;
    EXPECT_TRUE(m->close());
    EXPECT_EQ(closed.count(), 1);
    OptTALIXUnChkModel = false;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // That one line changes; every other line and comment of the file stays as it was.
    EXPECT_EQ(file.readAll(), QByteArray(before).replace("NoCheck121=1", "NoCheck121=0"));
}

TEST_F(StartupTest, SettingsShapeTheMainWindow)
{
    writeIni("[CUSTOMER]\nApplicationName=Plant A\nSizeX=abc\nSizeY=700\n"
             "[OPT]\nHideStatusBar=0\nSpecial=1\nrecDir=/srv/rec/\n"
             "[DEV1]\nNUX_Com=ttyUSB0\nTimeOut=x\nPollDelay=30\n");
    TFormMain *m = VKStartApplication(options("/dev/pts/7"));
    EXPECT_EQ(m->windowTitle(), "Plant A");
    m->show();
    EXPECT_EQ(m->size(), QSize(1024, 700));   // the status bar fits a smaller window
    EXPECT_FALSE(m->StatusBar->isVisibleTo(m));
    EXPECT_TRUE(VKEnableSpecialPar);
    EXPECT_TRUE(m->actSpecial->isChecked());
    EXPECT_EQ(OptRecDir, "/srv/rec/");
    const VKPortStartSettings port = VKReadPortStartSettings();
    EXPECT_EQ(port.port, "/dev/pts/7");   // --device wins for this run
    EXPECT_EQ(port.timeOut, 1000);
    EXPECT_EQ(port.pollDelay, 30);
    EXPECT_EQ(port.waitAfterCall, 50);
    EXPECT_EQ(PortaSeriale->VKComSetting.Ser_PortNumber, "/dev/pts/7");
    EXPECT_EQ(PortaSeriale->VKComSetting.Ser_TimeOut, 1000);
    EXPECT_EQ(PortaSeriale->VKComSetting.Ser_PollDelay, 30);
    EXPECT_EQ(PortaSeriale->VKWaitAfter, 50);
    EXPECT_FALSE(PortaSeriale->Connected);
    EXPECT_TRUE(m->StatusPanel[1]->text().contains("/dev/pts/7"));
    EXPECT_EQ(VKGetIniValue("DEV1", "NUX_Com"), "ttyUSB0");   // and is not written
    VKEnableSpecialPar = false;
}

TEST_F(StartupTest, SecondCopySaysSoAndCarriesOn)
{
    writeDefaultIni();
    VKRunOnce first(dir.filePath("ampora.lock"));
    ASSERT_TRUE(first.isFirst());
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(VKIsFirstInstance());
    EXPECT_TRUE(messages.isEmpty());   // said once the window is up
    m->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, m->RunOnceMessage);
    EXPECT_EQ(m->RunOnceMessage, LNG_GetString("MSG", "SYS_Already_running"));
    EXPECT_NE(m->RunOnceMessage, "-");
    EXPECT_EQ(messages[0].kind, VKbtOk);
    EXPECT_EQ(VKStartupWindowOrder().size(), 4);   // start-up went on as usual
}

// The guard's lock goes with the copy that holds it: a lock file left by a copy that crashed takes
// nothing from the next one, and a link planted in the lock file's place is not followed.
TEST(RunOnceGuard, TheLockGoesWithItsHolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ampora.lock");
    {
        QFile left(path);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("4242\nampora\n");
    }
    {
        VKRunOnce first(path);
        EXPECT_TRUE(first.isFirst());
        VKRunOnce second(path);
        EXPECT_FALSE(second.isFirst());
    }
    VKRunOnce again(path);
    EXPECT_TRUE(again.isFirst());

    const QString target = dir.filePath("elsewhere");
    const QString planted = dir.filePath("planted.lock");
    ASSERT_TRUE(QFile::link(target, planted));
    VKRunOnce guard(planted);
    EXPECT_TRUE(guard.isFirst());   // no guard to be had: the copy runs
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(guard.fault(), VKRunOnce::Fault::Link);
    EXPECT_EQ(again.fault(), VKRunOnce::Fault::None);
}

// Something planted in the lock file's place turns the guard off; the copy runs as the first,
// and start-up says that it cannot tell whether another copy runs, naming the file and why.
TEST_F(StartupTest, AGuardThatCannotTakeItsLockFileSaysSo)
{
    writeDefaultIni();
    const struct {
        const char *name;
        std::function<bool(const QString &)> plant;
        const char *why;
    } cases[] = {
        {"symbolic link", [&](const QString &p) { return QFile::link(dir.filePath("elsewhere"), p); }, "it is a symbolic link"},
        {"folder", [](const QString &p) { return QDir().mkdir(p); }, "it is a folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString lock = options().lockFile;
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        ASSERT_TRUE(c.plant(lock));
        messages.clear();
        TFormMain *m = VKStartApplication(options());
        m->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(VKIsFirstInstance());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_EQ(messages[0].text, QStringLiteral("The single-instance guard cannot use %1 (%2): whether another copy "
                                                   "of the program runs cannot be told")
                                        .arg(lock, QLatin1String(c.why)));
        EXPECT_EQ(VKStartupWindowOrder().size(), 4);   // start-up went on as usual
        VKEndApplication();
    }
}

// A save of a language table killed before its rename leaves its whole copy beside the table: the
// next start removes it, and nothing else.
TEST_F(StartupTest, LanguageTableCopiesLeftByAKilledSaveAreRemovedAtStart)
{
    writeDefaultIni();
    // A tables folder of our own, its tables linked in from the build.
    ASSERT_TRUE(QFile::remove(dir.filePath("doc")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("doc"));
    const QDir built(QStringLiteral(AMPORA_BUILD_DIR "/doc"));
    for (const QString &name : built.entryList(QDir::Files))
        ASSERT_TRUE(QFile::link(built.filePath(name), dir.filePath("doc/" + name)));
    const QStringList leftovers = {"LNG_MAIN.lng.saving", "LNG_TALIXC_0107.lng.saving"};
    const QStringList kept = {"LNG_MAIN.lng.bak", "LNG_MAIN.lng.backup", "notes.lng.saving"};
    for (const QString &name : leftovers + kept)
        ASSERT_TRUE(QFile::copy(built.filePath("LNG_MAIN.lng"), dir.filePath("doc/" + name)));
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFile::exists(dir.filePath("doc/" + name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath("doc/" + name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("doc/LNG_MAIN.lng")).isSymLink());
    EXPECT_TRUE(messages.isEmpty());
}

// A settings file larger than any settings file may be is not read: the user hears of it once,
// in red, with the file, its size and the limit, not once for every table the missing revisions
// leave unfound; the file is never written.
TEST_F(StartupTest, ASettingsFileOverTheSizeLimitIsToldOnceWithItsSizeAndTheLimit)
{
    QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"));
    ASSERT_TRUE(def.open(QIODevice::ReadOnly));
    // A settings file holds a few kilobytes: 1 MiB is the limit.
    const qint64 limit = 1024 * 1024;
    QByteArray text = def.readAll() + "\n;";
    text += QByteArray(limit + 1 - text.size() - 1, 'x') + "\n";
    ASSERT_EQ(text.size(), limit + 1);
    writeIni(text);
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    const QList<VKMsgShown> held = VKHeldMessages();
    ASSERT_EQ(held.size(), 1) << held.value(0).text.toStdString() << " | " << held.value(1).text.toStdString();
    EXPECT_EQ(held[0].colour, VKclAlarm);
    // Unread settings name no language: the text is in the program's first language, Italian.
    EXPECT_EQ(held[0].text, QString::fromUtf8("Il file delle impostazioni <b>") + ini() +
                                QString::fromUtf8("</b> è di 1048577 byte: più dei 1048576 byte ammessi. "
                                                  "Non è stato letto.<BR>Mancano anche le impostazioni fornite <b>") +
                                ini() + QString::fromUtf8(".default</b>: valgono i valori predefiniti del programma.<BR>"
                                                          "Le modifiche valgono fino alla chiusura. Per salvarle, "
                                                          "riparare il file o sostituirlo con una copia di quello "
                                                          "fornito."));
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    ASSERT_TRUE(ampora_test::waitUntil([&] { return VKHeldMessages().isEmpty(); }));
    EXPECT_EQ(QFileInfo(ini()).size(), limit + 1);
}

// A save killed before its rename leaves its marked copy beside the file it was saving, in every
// folder the program's saves write to: the next start (the first copy of the program) removes
// each of them there, and nothing that is not such a copy.
TEST_F(StartupTest, CopiesLeftByAKilledSaveAreRemovedAtStartInEveryFolderOfOurSaves)
{
    writeDefaultIni();
    // Folders of our own (the doc/ and scl/ of the rig are links into the build folder).
    for (const char *sub : {"doc", "scl"}) {
        ASSERT_TRUE(QFile::remove(dir.filePath(sub)));
        ASSERT_TRUE(QDir(dir.path()).mkdir(sub));
        const QDir built(QStringLiteral(AMPORA_BUILD_DIR "/") + sub);
        for (const QString &name : built.entryList(QDir::Files))
            ASSERT_TRUE(QFile::link(built.filePath(name), dir.filePath(QString::fromLatin1(sub) + "/" + name)));
    }
    QTemporaryDir recipes;   // the recipe folder the settings name, outside the program's
    ASSERT_TRUE(IniFile(ini()).writeString("OPT", "recDir", recipes.path() + "/"));
    const struct {
        QString folder;
        const char *leftover;   // what each save there leaves when killed
    } cases[] = {
        {dir.path() + "/", "NUXAPP.ini.saving-k3Jq9Z"},
        {dir.filePath("doc/"), "LNG_MAIN.lng.saving-Q1w2E3"},
        {dir.filePath("doc/hlp2/"), "HlpSOLVARA3PH.ini.saving-a0a0a0"},
        {dir.filePath("scl/"), "SOLVARA3PHScale_013D.scl.saving-Zz9Yy8"},
        {dir.filePath("rec/"), "INIT000.ini.saving-abcdef"},
        {dir.filePath("logs/"), "LogsDataScopeTC.txt.saving-XyZ123"},
        {recipes.path() + "/", "R.rec.saving-7hG4kP"},
    };
    QDir().mkpath(dir.filePath("doc/hlp2"));
    QDir().mkpath(dir.filePath("rec"));
    QDir().mkpath(dir.filePath("logs"));
    // A user's files, some of a shape close to ours: no file of a kind we write before the mark.
    const QStringList kept = {"R.rec.backup", "R.rec.Ab12Cd", "R.rec.saving", "notes.saving-abc", "budget.saving-2026Q1",
                              "plan.pdf.saving-2026Q1"};
    for (const auto &c : cases)
        for (const QString &name : QStringList{QString::fromLatin1(c.leftover)} + kept) {
            QFile f(c.folder + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << (c.folder + name).toStdString();
            f.write("[RECIPE]\r\nModel=VK47\r\n");
        }
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(VKIsFirstInstance());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_FALSE(QFile::exists(c.folder + QLatin1String(c.leftover)));
        for (const QString &name : kept)
            EXPECT_TRUE(QFile::exists(c.folder + name)) << name.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Recipes kept in the program folder itself: a killed recipe save's copy there goes at the next
// start, beside the settings' own.
TEST_F(StartupTest, CopiesOfRecipeSavesGoAlsoWhenTheRecipeFolderIsTheProgramFolder)
{
    writeDefaultIni();
    ASSERT_TRUE(IniFile(ini()).writeString("OPT", "recDir", dir.path() + "/"));
    const QStringList leftovers = {"R.rec.saving-7hG4kP", "NUXAPP.ini.saving-k3Jq9Z"};
    const QStringList kept = {"budget.saving-2026Q1", "R.rec.saving-7hG4k"};
    for (const QString &name : leftovers + kept) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(VKIsFirstInstance());
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
}

// A model whose tables are missing: the message box itself comes up on screen after the main
// window, once per missing table, and nothing is only printed.
TEST_F(StartupTest, MissingTablesAreShownInTheBoxOnceTheWindowIsUp)
{
    // The shipped settings with the TALIX C model on a revision that has no tables.
    writeIniWithTalixCRevision("9999");
    TVKMsg::setResponder({});   // the real box
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(VKMsg, nullptr);
    EXPECT_FALSE(VKMsg->isVisible());
    ASSERT_EQ(VKHeldMessages().size(), 2);

    QStringList seen;
    bool windowUpWhenShown = true;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (VKMsg && VKMsg->isVisible()) {
            windowUpWhenShown = windowUpWhenShown && m->isVisible();
            seen << VKMsg->shownText();
            EXPECT_EQ(VKMsg->shownColour(), VKclAlarm);
            VKMsg->btnOk->click();
        }
    });
    clicker.start(5);
    m->show();
    EXPECT_TRUE(ampora_test::waitUntil([&] { return seen.size() >= 2 && !VKMsg->isVisible(); }, 5000));
    ASSERT_EQ(seen.size(), 2);
    clicker.stop();
    EXPECT_TRUE(windowUpWhenShown);
    const QString scl = dir.filePath("scl/TALIXCScale_9999.scl");
    const QString lng = dir.filePath("doc/LNG_TALIXC_9999.lng");
    EXPECT_EQ(seen.filter("Not Found").size(), 2) << seen.join(" | ").toStdString();
    EXPECT_EQ(seen.filter(scl).size() + seen.filter(lng).size(), 2) << seen.join(" | ").toStdString();
    EXPECT_TRUE(VKHeldMessages().isEmpty());
    TVKMsg::setResponder([this](const VKMsgShown &msg) {
        messages << msg;
        return msg.kind == VKbtOk ? VKResOk : exitAnswer;
    });

    // Using the model later says nothing more: its parameters are there, blank.
    messages.clear();
    m->Navigator->SelectItem("ITTalixC");
    EXPECT_EQ(PActiveRec, VKRecipeTalixP);
    EXPECT_EQ(VKRecipeTalixP->ParamsSize(), 201);
    EXPECT_TRUE(messages.isEmpty()) << (messages.isEmpty() ? "" : messages[0].text.toStdString());
}

// A model whose tables are cut (a part of a record at the end): each is refused whole at
// start-up, named with its fault in the messages held for the window, and the model's later use
// reads nothing of them and says nothing more.
TEST_F(StartupTest, CutTablesAreRefusedWholeAndToldOnceTheWindowIsUp)
{
    // doc/ and scl/ of their own, holding the shipped tables plus cut copies of TALIX C's under
    // a revision of their own.
    struct Cut {
        const char *sub, *shipped, *cut;
        int dropped;
    } cuts[] = {{"scl", "TALIXCScale_0107.scl", "TALIXCScale_0998.scl", 50},
                {"doc", "LNG_TALIXC_0107.lng", "LNG_TALIXC_0998.lng", 100}};
    for (const Cut &c : cuts) {
        const QString sub = QString::fromLatin1(c.sub);
        ASSERT_TRUE(QFile::remove(dir.filePath(sub)));
        ASSERT_TRUE(QDir(dir.path()).mkdir(sub));
        const QDir shipped(QStringLiteral(AMPORA_BUILD_DIR "/") + sub);
        for (const QString &name : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::link(shipped.filePath(name), dir.filePath(sub + "/" + name)));
        QFile in(shipped.filePath(c.shipped));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        QFile out(dir.filePath(sub + "/" + c.cut));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(whole.size() - c.dropped));
    }
    writeIniWithTalixCRevision("0998");
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    const QList<VKMsgShown> held = VKHeldMessages();
    ASSERT_EQ(held.size(), 2);
    for (const char *file : {"scl/TALIXCScale_0998.scl", "doc/LNG_TALIXC_0998.lng"}) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        int naming = 0;
        for (const VKMsgShown &msg : held) {
            if (!msg.text.contains(path))
                continue;
            ++naming;
            EXPECT_EQ(msg.colour, VKclAlarm);
            EXPECT_TRUE(msg.text.contains(path + ": the file is cut: ")) << msg.text.toStdString();
        }
        EXPECT_EQ(naming, 1) << file;
    }
    messages.clear();
    m->show();
    EXPECT_TRUE(ampora_test::waitUntil([&] { return VKHeldMessages().isEmpty(); }, 5000));
    EXPECT_EQ(messages.size(), 2);

    // Using the model later reads nothing of them and says nothing more: its parameters are blank.
    messages.clear();
    m->Navigator->SelectItem("ITTalixC");
    EXPECT_EQ(PActiveRec, VKRecipeTalixP);
    EXPECT_EQ(VKRecipeTalixP->ParamsSize(), 201);
    EXPECT_TRUE(VKRecipeTalixP->Par(0)->Name.trimmed().isEmpty()) << VKRecipeTalixP->Par(0)->Name.toStdString();
    EXPECT_EQ(VKRecipeTalixP->Lang2->rowCount(), 0);
    EXPECT_TRUE(messages.isEmpty()) << (messages.isEmpty() ? "" : messages[0].text.toStdString());
}

TEST(PortSetting, NumbersAreComPortsOtherValuesDeviceNames)
{
    struct Case {
        const char *in, *out;
    } cases[] = {{"3", "COM3"}, {"", "COM"}, {" 12 ", "COM12"}, {"ttyUSB0", "ttyUSB0"}, {"/dev/pts/3", "/dev/pts/3"}};
    for (const Case &c : cases)
        EXPECT_EQ(VKPortNameFromSetting(c.in), QString(c.out)) << c.in;
}

TEST_F(StartupTest, YesStopsThePollingThreadLocksTheUnitAndReleasesThePort)
{
    writeDefaultIni();
    TFormMain *m = VKStartApplication(options());
    ASSERT_TRUE(messages.isEmpty());
    SimUnit sim("TALIXC");
    PortaSeriale->SetMasterFactory(sim.loopbackFactory());
    const int talixC = 14;
    PortaSeriale->ActiveStrumIndex = talixC;
    PortaSeriale->Connect();
    ASSERT_TRUE(PortaSeriale->Connected);
    TPollBinding binding;
    binding.Strum = PortaSeriale->fGetVKStrum(talixC);
    PollingTalixZelx = new TPollingTalixZelx(binding);
    ASSERT_TRUE(sim.waitRequests(1));
    m->show();

    exitAnswer = VKResNo;   // No leaves thread and port alone
    EXPECT_FALSE(m->close());
    EXPECT_NE(PollingTalixZelx, nullptr);
    EXPECT_TRUE(PortaSeriale->Connected);

    exitAnswer = VKResYes;
    EXPECT_TRUE(m->close());
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_FALSE(PortaSeriale->Connected);
    const auto requests = sim.trace().entries();
    ASSERT_FALSE(requests.empty());
    bool locked = false;
    for (const SimRequest &r : requests)
        locked = locked || (r.function == 6 && r.address == 1 && r.values == std::vector<uint16_t>{0});
    EXPECT_TRUE(locked);
    // Nothing reaches the unit after the port was released.
    const size_t after = sim.requests();
    EXPECT_FALSE(sim.waitRequests(after + 1, 100));
}

// A settings file whose last line has no line end (edited by hand, or cut) is read as it is, and
// one red message at start names the file and says so; the file is not written. Without the
// shipped defaults beside it, the revisions it lacks name no tables: that follows from the one
// fault told, and no table is told missing one by one.
TEST_F(StartupTest, ASettingsFileWithoutItsLastLineEndIsReadAsItIsAndToldOnce)
{
    QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"));
    ASSERT_TRUE(def.open(QIODevice::ReadOnly));
    const QByteArray text = def.readAll();
    const qsizetype section = text.indexOf("[REVISIONS_TALIXS]");
    ASSERT_GE(section, 0);
    const qsizetype active = text.indexOf("Active=", section);
    ASSERT_GT(active, section);
    const QByteArray cut = text.left(active + int(sizeof "Active=01") - 1);   // "Active=01" of "Active=0109"
    writeIni(cut);
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    const QList<VKMsgShown> held = VKHeldMessages();
    ASSERT_EQ(held.size(), 1) << held.value(1).text.toStdString();
    EXPECT_EQ(held[0].colour, VKclAlarm);
    EXPECT_TRUE(held[0].text.contains(ini())) << held[0].text.toStdString();
    EXPECT_TRUE(held[0].text.contains("its last line has no line end")) << held[0].text.toStdString();
    EXPECT_EQ(VKGetIniValue("REVISIONS_TALIXS", "Active"), "01");
    QFile after(ini());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), cut);
}

// With the shipped defaults standing in for a damaged settings file, a table they name that is
// missing is a fault of its own: told after the settings file, once per table.
TEST_F(StartupTest, ATableTheShippedDefaultsNameAndLackIsToldAfterTheDamagedSettingsFile)
{
    QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"));
    ASSERT_TRUE(def.open(QIODevice::ReadOnly));
    QByteArray shipped = def.readAll();
    const qsizetype section = shipped.indexOf("[REVISIONS_TALIXC]");
    const qsizetype active = shipped.indexOf("Active=", section);
    ASSERT_GT(active, section);
    shipped.replace(active, shipped.indexOf('\n', active) - active, "Active=9999");
    QFile out(dir.filePath("NUXAPP.ini.default"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(shipped);
    out.close();
    ASSERT_TRUE(QDir().mkdir(ini()));
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    const QList<VKMsgShown> held = VKHeldMessages();
    ASSERT_EQ(held.size(), 3);
    EXPECT_TRUE(held[0].text.startsWith(QStringLiteral("The settings file <b>%1</b> is a folder").arg(ini())))
        << held[0].text.toStdString();
    QStringList tables;
    for (const VKMsgShown &msg : held.mid(1))
        tables << msg.text;
    EXPECT_EQ(tables.filter("Not Found").size(), 2) << tables.join(" | ").toStdString();
    EXPECT_EQ(tables.filter("_9999").size(), 2) << tables.join(" | ").toStdString();
}

namespace {

// A settings file damaged one way: how it is made from the shipped defaults (`shipped`, the bytes
// of NUXAPP.ini.default), and what the one message at start says is wrong with it.
struct DamagedSettings {
    const char *name;
    std::function<void(const QString &ini, const QByteArray &shipped)> make;
    const char *fault;   // in the message, in English (the shipped settings' language)
    bool keeps = false;   // a change reaches the file (it only ends early, at a line end)
};

// Bytes of the shipped defaults up to and including `upTo` (its first occurrence after `after`).
QByteArray cutAfter(const QByteArray &shipped, const char *after, const char *upTo)
{
    const qsizetype from = shipped.indexOf(after);
    const qsizetype at = shipped.indexOf(upTo, from);
    return from < 0 || at < 0 ? QByteArray() : shipped.left(at + qsizetype(std::strlen(upTo)));
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What a path is, as the system sees it without following a link: its type and, for a file, its
// bytes. The program must leave it so.
QByteArray whatIsThere(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode))
        return "link to " + QFile::encodeName(QFile::symLinkTarget(path));
    if (S_ISDIR(st.st_mode))
        return "folder";
    if (S_ISFIFO(st.st_mode))
        return "pipe";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "unreadable";
    return "file " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

void PrintTo(const DamagedSettings &c, std::ostream *os) { *os << c.name; }

class DamagedSettingsStart : public StartupTest, public ::testing::WithParamInterface<DamagedSettings>
{
};

} // namespace

// A damaged settings file is named in one red box at start, saying what is wrong with it. What it
// lacks comes from the shipped defaults beside the program, so every model finds its revision and
// tables, the language is the shipped one and the navigator holds every series and model. The file
// is left as it was found. A change made during the run holds for the run, and one box says it
// cannot be kept; only a file that ends early at a line end takes it, as a whole file does.
TEST_P(DamagedSettingsStart, IsToldOnceAndTheProgramStartsWhole)
{
    const DamagedSettings &c = GetParam();
    QFile def(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"));
    ASSERT_TRUE(def.open(QIODevice::ReadOnly));
    const QByteArray shipped = def.readAll();
    writeBytes(dir.filePath("NUXAPP.ini.default"), shipped);
    c.make(ini(), shipped);
    if (HasFailure())
        return;
    const QByteArray before = whatIsThere(ini());

    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    const QList<VKMsgShown> held = VKHeldMessages();
    ASSERT_EQ(held.size(), 1) << held.value(0).text.toStdString() << " | " << held.value(1).text.toStdString();
    EXPECT_EQ(held[0].colour, VKclAlarm);
    const QString text = held[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The settings file <b>%1</b> ").arg(ini()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.fault))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("What it lacks is taken from the shipped settings <b>%1</b>")
                                  .arg(dir.filePath("NUXAPP.ini.default"))))
        << text.toStdString();
    EXPECT_EQ(text.contains("Changes hold until the program ends."), !c.keeps) << text.toStdString();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    ASSERT_TRUE(ampora_test::waitUntil([] { return VKHeldMessages().isEmpty(); }));
    EXPECT_EQ(messages.size(), 1);

    // Every model: its revision and its tables.
    messages.clear();
    IniFile defaults(dir.filePath("NUXAPP.ini.default"));
    for (const QString &key : VKModelKeys()) {
        TVKRecipes *r = VKConfigurator->RecipeByKey(key);
        ASSERT_NE(r, nullptr) << key.toStdString();
        EXPECT_EQ(TVKConfigurator::ReadActiveRev(key), defaults.readString("REVISIONS_" + key, "Active"))
            << key.toStdString();
        r->VKEnsureTables();
        ASSERT_NE(r->Lang2, nullptr) << key.toStdString();
        EXPECT_GT(r->Lang2->rowCount(), 0) << key.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
    EXPECT_EQ(LNG_MainTable()->ActiveLang, 2) << "the shipped language";

    // The navigator: every series, and every model once its series is open (but the TALIX PC
    // 2/3PH, which it never offers).
    TVKNavigator &nav = m->Navigator->Navigator();
    EXPECT_EQ(nav.ShownItems(), (QStringList{"ITHome", "ESVK58Serie", "ESSOLVARASerie", "ESTalixESerie", "ESTalixSerie",
                                             "ESTalixCSerie", "ESTalixPCSerie", "ESTaleXSerie", "ESSystem",
                                             "ITSystemMessage"}));
    for (const char *series : {"ESVK58Serie", "ESSOLVARASerie", "ESTalixESerie", "ESTalixSerie", "ESTalixCSerie",
                               "ESTalixPCSerie", "ESTaleXSerie"})
        m->Navigator->SelectItem(series);
    EXPECT_EQ(nav.ShownItems().size(), 10 + 21);
    for (const QString &key : VKModelKeys())
        EXPECT_EQ(nav.ShownItems().contains(QString::fromLatin1(VKModelPagesByKey(key)->Item)), key != "TALIXPCRST")
            << key.toStdString();

    // A change: held for the run with one box, or kept in the file.
    EXPECT_EQ(whatIsThere(ini()), before);
    LNG_Change(3);
    EXPECT_EQ(VKGetIniValue("LNG", "Lang"), "3");
    if (c.keeps) {
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
        EXPECT_EQ(IniFile(ini()).readString("LNG", "Lang"), "3");
        messages.clear();
        EXPECT_TRUE(m->close());
    } else {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(ini())) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains("cannot be kept")) << messages[0].text.toStdString();
        messages.clear();
        EXPECT_TRUE(m->close());
        EXPECT_EQ(whatIsThere(ini()), before);
    }
    QDir folder(dir.path());
    EXPECT_TRUE(folder.entryList({"NUXAPP.ini.saving-*"}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSettingsStart,
    ::testing::Values(
        DamagedSettings{"CutAtALineEndInDev1",
                        [](const QString &ini, const QByteArray &shipped) {
                            const QByteArray cut = cutAfter(shipped, "[DEV1]", "TimeOut=1000\n");
                            ASSERT_FALSE(cut.isEmpty());
                            writeBytes(ini, cut);
                        },
                        "is cut or incomplete: it lacks [LNG], [DOC], [PAGES] and ", true},
        DamagedSettings{"CutMidLineInDev1",
                        [](const QString &ini, const QByteArray &shipped) {
                            const QByteArray cut = cutAfter(shipped, "[DEV1]", "PollDel");
                            ASSERT_FALSE(cut.isEmpty());
                            writeBytes(ini, cut);
                        },
                        "is cut: its last line has no line end."},
        // The cut went through a revision: "Active=01" names no tables; the shipped line does.
        DamagedSettings{"CutInsideTheLastRevision",
                        [](const QString &ini, const QByteArray &shipped) {
                            const QByteArray cut = cutAfter(shipped, "[REVISIONS_TALIXS]", "Active=01");
                            ASSERT_FALSE(cut.isEmpty());
                            writeBytes(ini, cut);
                        },
                        "is cut: its last line has no line end."},
        // Cut at the line end after the last section's name: every section is there, the last
        // one without its keys.
        DamagedSettings{"CutAfterTheLastSectionName",
                        [](const QString &ini, const QByteArray &shipped) {
                            const QByteArray cut = cutAfter(shipped, "[REVISIONS_TALIXPN2]", "[REVISIONS_TALIXS]\n");
                            ASSERT_FALSE(cut.isEmpty());
                            writeBytes(ini, cut);
                        },
                        "is cut or incomplete: it lacks [REVISIONS_TALIXS] Active, [REVISIONS_TALIXS] 1.", true},
        // Emptied (a full disk, a copy that failed): damaged, not a first start. A change takes
        // the shipped defaults into it with itself.
        DamagedSettings{"Empty", [](const QString &ini, const QByteArray &) { writeBytes(ini, QByteArray()); },
                        "is empty.", true},
        DamagedSettings{"AFolder", [](const QString &ini, const QByteArray &) { ASSERT_TRUE(QDir().mkdir(ini)); },
                        "is a folder, not a file."},
        DamagedSettings{"ALinkToItself",
                        [](const QString &ini, const QByteArray &) {
                            ASSERT_EQ(::symlink("NUXAPP.ini", QFile::encodeName(ini).constData()), 0);
                        },
                        "is a link that leads round in a circle and reaches no file."},
        DamagedSettings{"ALinkToNothing",
                        [](const QString &ini, const QByteArray &) {
                            ASSERT_EQ(::symlink("gone/NUXAPP.ini", QFile::encodeName(ini).constData()), 0);
                        },
                        "is a link to <b>"},
        // A pipe would hold a reader until someone writes into it.
        DamagedSettings{"APipe",
                        [](const QString &ini, const QByteArray &) {
                            ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
                        },
                        "is not a plain file (a device, a pipe or a socket)."},
        DamagedSettings{"OverTheSizeLimit",
                        [](const QString &ini, const QByteArray &shipped) {
                            QByteArray text = shipped + "\n;";
                            text += QByteArray(1024 * 1024 + 1 - text.size() - 1, 'x') + "\n";
                            writeBytes(ini, text);
                        },
                        "is 1048577 bytes: larger than the 1048576 bytes it may have. It was not read."}),
    [](const ::testing::TestParamInfo<DamagedSettings> &i) { return std::string(i.param.name); });

// No settings file beside the shipped defaults is a first start: no box, and the program starts
// from the shipped defaults: their language, every model with its revision and tables, every
// series in the navigator, every shipped language offered. The first language the user chooses
// makes the settings file, the shipped defaults with the choice, and the next start is his.
TEST_F(StartupTest, AMissingSettingsFileIsAFirstStartFromTheShippedDefaults)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"), dir.filePath("NUXAPP.ini.default")));
    ASSERT_FALSE(QFileInfo::exists(ini()));
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    QCoreApplication::processEvents();
    EXPECT_TRUE(VKHeldMessages().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.size() << " messages, first: " << messages.value(0).text.toStdString();
    EXPECT_EQ(LNG_MainTable()->ActiveLang, 2) << "the shipped language";
    EXPECT_EQ(m->windowTitle(), "Ampora");
    IniFile defaults(dir.filePath("NUXAPP.ini.default"));
    for (const QString &key : VKModelKeys()) {
        EXPECT_EQ(TVKConfigurator::ReadActiveRev(key), defaults.readString("REVISIONS_" + key, "Active"))
            << key.toStdString();
        TVKRecipes *r = VKConfigurator->RecipeByKey(key);
        ASSERT_NE(r, nullptr) << key.toStdString();
        r->VKEnsureTables();
        ASSERT_NE(r->Lang2, nullptr) << key.toStdString();
        EXPECT_GT(r->Lang2->rowCount(), 0) << key.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
    TVKNavigator &nav = m->Navigator->Navigator();
    EXPECT_EQ(nav.ShownItems(), (QStringList{"ITHome", "ESVK58Serie", "ESSOLVARASerie", "ESTalixESerie", "ESTalixSerie",
                                             "ESTalixCSerie", "ESTalixPCSerie", "ESTaleXSerie", "ESSystem",
                                             "ITSystemMessage"}));
    EXPECT_FALSE(QFileInfo::exists(ini())) << "nothing chosen yet, nothing written";

    // The language page offers Italian, English and German; a click on German is the first change.
    VKMainCmds->actLangExecute();
    ASSERT_NE(FormOption, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormOption));
    const QStringList offered = [] {
        QStringList o;
        for (QRadioButton *rb : FormOption->RBLang)
            if (rb && rb->isVisibleTo(FormOption))
                o << rb->text();
        return o;
    }();
    EXPECT_EQ(offered, (QStringList{"Italiano", "English", "Deutsch"}));
    QRadioButton *german = FormOption->RBLang[2];
    QTest::mouseClick(german, Qt::LeftButton, {}, QPoint(6, german->height() / 2));
    EXPECT_TRUE(german->isChecked());
    // The one word a language choice always has; nothing about the settings file.
    ASSERT_EQ(messages.size(), 1) << messages.value(1).text.toStdString();
    EXPECT_EQ(messages[0].text, "The new language applies from the next start of the program.");
    ASSERT_TRUE(QFileInfo::exists(ini()));
    IniFile written(ini());
    EXPECT_EQ(written.readString("LNG", "Lang"), "3");
    EXPECT_EQ(written.readString("REVISIONS_TALIXC", "Active"), defaults.readString("REVISIONS_TALIXC", "Active"));
    EXPECT_EQ(written.readString("PAGES", "PagTALIXS"), "1");

    // The next start: the user's file, whole, in German.
    messages.clear();
    VKEndApplication();
    m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(VKHeldMessages().isEmpty()) << VKHeldMessages().value(0).text.toStdString();
    EXPECT_FALSE(OPT_FileDamaged()) << OPT_FileFaultMessage().toStdString();
    EXPECT_EQ(LNG_MainTable()->ActiveLang, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
}

// The one box of an incomplete settings file is in the language of the program, to its end: what
// the file lacks, the first three named and the count of the rest, in German in a German program.
TEST_F(StartupTest, TheIncompleteSettingsBoxIsInTheUsersLanguageToItsEnd)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini.default"), dir.filePath("NUXAPP.ini.default")));
    writeIni("[LNG]\r\nLang=3\r\n");
    TFormMain *m = VKStartApplication(options());
    ASSERT_NE(m, nullptr);
    const QList<VKMsgShown> held = VKHeldMessages();
    ASSERT_EQ(held.size(), 1) << held.value(1).text.toStdString();
    const QString text = held[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Die Einstellungsdatei <b>%1</b> ist abgeschnitten oder unvollständig: ihr fehlen [CUSTOMER], [OPT], [DEV1] und ")
                                    .arg(ini())))
        << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\[DEV1\] und \d+ weitere\.)")).match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(text.contains("more")) << text.toStdString();
    EXPECT_EQ(LNG_MainTable()->ActiveLang, 3);
}
