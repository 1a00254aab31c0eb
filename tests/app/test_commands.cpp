// Main window commands on the active recipe: open, save, save as, close, the VK47/VK64 send and
// read, and the about box.
#include "NUXFormAbout.h"
#include "TFormVK47SimpleMain.h"
#include "ScaleRecipe.h"
#include "IniFile.h"
#include "TVKRecipeFile.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMainCommands.h"
#include "VKMsgBox.h"
#include "SimUnit.h"
#include "UnitVK.h"
#include "VK64SimpleTopics.h"
#include "VKSimplePageHost.h"
#include "VKSimpleTransfer.h"
#include "version.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class CommandsTest : public ::testing::Test
{
protected:
    static inline QTemporaryDir *dir = nullptr;
    static inline QString savedPath;

    static void SetUpTestSuite()
    {
        savedPath = VKApplicationPath;
        dir = new QTemporaryDir;
        for (const char *sub : {"doc", "scl"})
            QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir->filePath(sub));
        VKApplicationPath = dir->path() + QLatin1Char('/');
        OPT_InitFile(dir->filePath("NUXAPP.ini"));
        VKPutIniValue("REVISIONS_SOLVARA3PH", "Active", "013D");
        TVKMsg::setResponder([](const VKMsgShown &m) { return m.kind == VKbtOk ? VKResOk : VKResNo; });
        VKInstallScaleTables();
        VKConfigurator = new TVKConfigurator();
        VKConfigurator->Init();
        PortaSeriale = new TVKSerPortMBus();
        PortaSeriale->VKAddInstruments();
    }
    static void TearDownTestSuite()
    {
        delete PortaSeriale;
        PortaSeriale = nullptr;
        delete VKConfigurator;
        VKConfigurator = nullptr;
        PActiveRec = nullptr;
        VKActiveRecipe.clear();
        OPT_Free();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
        delete dir;
        dir = nullptr;
    }

    QMainWindow main;
    VKMainCommands *cmds = nullptr;
    QList<VKMsgShown> messages;
    QList<VKFileRequest> requests;
    QString answerFile;     // the file the "user" picks; empty cancels
    int answerYesNo = VKResNo;

    void SetUp() override
    {
        cmds = VKInstallMainCommands(&main);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtOk ? VKResOk : answerYesNo;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            requests << r;
            return VKFileAnswer{answerFile, r.filter};
        });
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        TVKMsg::setResponder([](const VKMsgShown &m) { return m.kind == VKbtOk ? VKResOk : VKResNo; });
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
    }

    TVKRecipes *activate(const char *key)
    {
        TVKRecipes *rec = VKConfigurator->RecipeByKey(QString::fromLatin1(key));
        EXPECT_NE(rec, nullptr) << key;
        if (!rec)
            return nullptr;
        rec->VKLoadDefault();
        VKSetActiveRecipe(rec);
        VKActiveRecipe = QString::fromLatin1(key);
        return rec;
    }
    // An editable parameter and a raw value other than its default.
    static TVKValue *editable(TVKRecipes &rec, uint16_t *other)
    {
        if (auto *vk = dynamic_cast<TVKRecipesVK47 *>(&rec)) {
            TVKValue *p = vk->SoftStart.get();
            *other = p->RecBinVal == p->Max ? p->Min : uint16_t(p->RecBinVal + 1);
            return p;
        }
        for (int n = 1; n < rec.ParamsSize(); ++n) {
            TVKValue *p = rec.Par(n);
            if (p && !p->ReadOnly && p->Max > p->Min) {
                *other = p->RecBinVal == p->Max ? p->Min : uint16_t(p->RecBinVal + 1);
                return p;
            }
        }
        return nullptr;
    }
    bool asked(const char *key) const
    {
        const QString t = LNG_GetString(QStringLiteral("MSG"), QString::fromLatin1(key));
        // A question about a recipe names it under its text.
        for (const VKMsgShown &m : messages)
            if (m.text == t || m.text.startsWith(t + QStringLiteral("<BR>")))
                return true;
        return false;
    }
};

TEST_F(CommandsTest, SaveThenOpenRestoresAnEditedValue)
{
    for (const char *key : {"SOLVARA3PH", "VK47"}) {
        SCOPED_TRACE(key);
        TVKRecipes *rec = activate(key);
        ASSERT_TRUE(rec);
        uint16_t other = 0;
        TVKValue *p = editable(*rec, &other);
        ASSERT_TRUE(p);
        p->RecBinVal = other;
        rec->VKChange(true);

        // A recipe never saved under a name of its own is saved through Save As.
        answerFile = dir->filePath(QStringLiteral("%1.rec").arg(key));
        requests.clear();
        cmds->actSave->trigger();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].mode, VKFileRequest::Save);
        EXPECT_EQ(requests[0].filter, QStringLiteral("File ricetta (*.rec)"));   // the program's first language
        EXPECT_EQ(requests[0].dir, OptRecDir);
        ASSERT_TRUE(QFile::exists(answerFile));
        EXPECT_FALSE(rec->Change);

        // Save under its own name now writes without asking for a file, and says so.
        requests.clear();
        messages.clear();
        cmds->actSaveExecute();
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_TRUE(asked("REC_Saved"));

        rec->VKLoadDefault();
        EXPECT_NE(p->RecBinVal, other);
        requests.clear();
        cmds->actOpenExecute();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].mode, VKFileRequest::Open);
        EXPECT_EQ(requests[0].caption, VKMainCommands::OpenTitle(*rec));
        EXPECT_EQ(p->RecBinVal, other);
        EXPECT_FALSE(rec->Change);
    }
}

// A VK64 recipe file keeps the scales, not the size indexes: opened, it shows the sizes of its
// scales (230V, 25 A), whatever sizes the recipe in memory had.
TEST_F(CommandsTest, AVK64RecipeOpenedShowsTheSizesOfItsScales)
{
    auto *rec = dynamic_cast<TVKRecipesVK64 *>(activate("VK64"));
    ASSERT_TRUE(rec);
    VK64Topics::SetVoltageSize(*rec, 0);   // 230V
    VK64Topics::SetCurrentSize(*rec, 1);   // 25A
    answerFile = dir->filePath(QStringLiteral("sizes64.rec"));
    cmds->actSaveAsExecute();
    ASSERT_TRUE(QFile::exists(answerFile));

    struct Case { int voltageIdx, currentIdx; };
    for (const Case c : {Case{1, 20}, Case{2, 0}}) {
        SCOPED_TRACE(c.voltageIdx);
        VK64Topics::SetVoltageSize(*rec, c.voltageIdx);
        VK64Topics::SetCurrentSize(*rec, c.currentIdx);
        cmds->actOpenExecute();
        EXPECT_EQ(rec->SetVoltageIdx, 0);
        EXPECT_EQ(VK64LabelVoltageAt(rec->SetVoltageIdx), "230V");
        // 15 A and 25 A share a scale: a size of that class in memory stays, another gives 25 A.
        EXPECT_EQ(VK64LabelCurrentAt(rec->SetCurrentIdx), c.currentIdx == 0 ? "15A" : "25A");
        EXPECT_FALSE(rec->Change);
    }
}

TEST_F(CommandsTest, DialogTitles)
{
    TVKRecipes *vk = activate("VK47");
    ASSERT_TRUE(vk);
    QString saveAs = LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileSaveAs"));
    EXPECT_EQ(VKMainCommands::SaveAsTitle(*vk), QStringLiteral("VK58M ") + saveAs);   // the model's name
    EXPECT_EQ(VKMainCommands::OpenTitle(*vk),
              LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileOpen")) + QLatin1Char(' ') +
                  LNG_GetString(vk->TabSimpleName, QStringLiteral("MenuTitle1")));
    TVKRecipes *sv = activate("SOLVARA3PH");
    ASSERT_TRUE(sv);
    saveAs = LNG_GetString(QStringLiteral("MENU"), QStringLiteral("FileSaveAs"));
    EXPECT_EQ(VKMainCommands::SaveAsTitle(*sv), sv->ModelDisplay + QLatin1Char(' ') + saveAs);
}

TEST_F(CommandsTest, CloseAsksOnlyWhenChangedAndSavesOnYes)
{
    for (const char *key : {"SOLVARA3PH", "VK64"}) {
        SCOPED_TRACE(key);
        TVKRecipes *rec = activate(key);
        ASSERT_TRUE(rec);
        const QString file = dir->filePath(QStringLiteral("close_%1.rec").arg(key));

        // Unchanged: no question, no file, Close disabled.
        rec->VKChange(false);
        cmds->actClose->setEnabled(true);
        messages.clear();
        requests.clear();
        cmds->actCloseExecute();
        EXPECT_FALSE(asked("REC_Ask_Save"));
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_FALSE(cmds->actClose->isEnabled());

        // Changed on its page, answer No: asked, nothing written, the edits forgotten.
        rec->MenuType = 2;
        rec->VKChange(true);
        answerYesNo = VKResNo;
        answerFile = file;
        messages.clear();
        cmds->actCloseExecute();
        EXPECT_TRUE(asked("REC_Ask_Save"));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(rec->HasUnsavedEdits());

        // Changed, answer Yes: the default recipe goes through Save As into the chosen file.
        rec->MenuType = 2;
        rec->VKChange(true);
        answerYesNo = VKResYes;
        messages.clear();
        cmds->actCloseExecute();
        EXPECT_TRUE(asked("REC_Ask_Save"));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(rec->Change);
    }
}

TEST_F(CommandsTest, CancelledDialogsChangeNothing)
{
    TVKRecipes *rec = activate("VK47");
    ASSERT_TRUE(rec);
    uint16_t other = 0;
    TVKValue *p = editable(*rec, &other);
    p->RecBinVal = other;
    rec->VKChange(true);
    answerFile.clear();
    cmds->actSaveAsExecute();
    cmds->actOpenExecute();
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(p->RecBinVal, other);
    EXPECT_TRUE(rec->Change);
    EXPECT_EQ(rec->Name, QStringLiteral("DefaultRecipe"));
}

TEST_F(CommandsTest, GuidedVK47PageReachesOpenSaveAsAndClose)
{
    TVKRecipes *rec = activate("VK47");
    ASSERT_TRUE(rec);
    auto *vk = static_cast<TVKRecipesVK47 *>(rec);
    TFormVK47SimpleMain page(rec);
    page.Page.VKInitEmpityTree();
    page.ClickItem(TVKGuidedSimplePage::PLNew);
    EXPECT_TRUE(cmds->actClose->isEnabled());
    vk->SoftStart->RecBinVal = 9;
    page.Page.NoteChanged(QStringLiteral("guided note"));

    // Save As from the page: the main window's file question, then the page shows the new name.
    answerFile = dir->filePath(QStringLiteral("guided.rec"));
    requests.clear();
    page.ClickItem(TVKGuidedSimplePage::PLSaveAs);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, VKMainCommands::SaveAsTitle(*rec));
    ASSERT_TRUE(QFile::exists(answerFile));
    EXPECT_EQ(page.VKName->text(), LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_NameCaption")) + QStringLiteral(": guided.rec"));

    // Close from the page: the empty state, no summary.
    page.ClickItem(TVKGuidedSimplePage::PLClose);
    EXPECT_TRUE(page.MenuItem(TVKGuidedSimplePage::PLSave)->isHidden());
    EXPECT_EQ(rec->MenuType, 1);
    EXPECT_TRUE(page.Page.Summary().isEmpty());
    EXPECT_FALSE(cmds->actClose->isEnabled());

    // Open from the main window: the page shows the file's recipe, name, note and summary.
    rec->VKLoadDefault();
    cmds->actOpenExecute();
    EXPECT_EQ(vk->SoftStart->RecBinVal, 9);
    EXPECT_EQ(rec->MenuType, 2);
    EXPECT_FALSE(page.MenuItem(TVKGuidedSimplePage::PLItem7)->isHidden());
    EXPECT_EQ(page.VKNote->toPlainText(), QStringLiteral("guided note"));
    EXPECT_EQ(page.VKName->text(), LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_NameCaption")) + QStringLiteral(": guided.rec"));
    EXPECT_TRUE(page.Page.Summary().contains(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_NameCaption")) + QStringLiteral(": ")));
}

// Open is one command, whether the main window or the guided page asks for it: a file it refuses
// is refused with the same message from both, and the recipe, its changed mark and the page keep
// what they held.
struct OpenRefusal
{
    const char *name;
    // Makes the refused file in dir and returns its path.
    QString (*make)(const QDir &dir);
    // What the message names besides the file: the language key of its first words, or a text.
    const char *msgKey;
    const char *detail;
};

class OpenRefusedTest : public CommandsTest, public ::testing::WithParamInterface<OpenRefusal>
{
};

QString writeRec(const QDir &dir, const char *name, const QByteArray &body)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    return f.fileName();
}

TEST_P(OpenRefusedTest, TheMainWindowAndTheGuidedPageRefuseAlike)
{
    const OpenRefusal &c = GetParam();
    auto *vk = static_cast<TVKRecipesVK47 *>(activate("VK47"));
    ASSERT_TRUE(vk);
    TFormVK47SimpleMain page(vk);
    page.ClickItem(TVKGuidedSimplePage::PLNew);
    vk->SoftStart->RecBinVal = 7;
    vk->VKChange(true);
    page.Page.VKPrintSummary();
    ASSERT_FALSE(page.Page.Summary().isEmpty());
    answerFile = c.make(QDir(dir->path()));

    QList<VKMsgShown> shownBy[2];
    for (int from = 0; from < 2; ++from) {
        SCOPED_TRACE(from == 0 ? "main window" : "guided page");
        page.Page.VKPrintSummary();
        messages.clear();
        requests.clear();
        if (from == 0)
            cmds->actOpenExecute();
        else
            page.ClickItem(TVKGuidedSimplePage::PLOpen);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].caption, VKMainCommands::OpenTitle(*vk));
        // The changed recipe is offered for saving first (answered No), then the file is refused.
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0].kind, VKbtYesNoCancel);
        messages.removeFirst();
        const VKMsgShown &m = messages[0];
        if (c.msgKey)
            EXPECT_TRUE(m.text.startsWith(LNG_GetString(QStringLiteral("MSG"), QString::fromLatin1(c.msgKey))))
                << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QString::fromLatin1(c.detail))) << m.text.toStdString();
        EXPECT_EQ(vk->SoftStart->RecBinVal, 7);
        EXPECT_TRUE(vk->Change);
        EXPECT_EQ(vk->Name, QStringLiteral("DefaultRecipe"));
        // The page drops the summary of a recipe it could not show.
        EXPECT_TRUE(page.Page.Summary().isEmpty());
        shownBy[from] = messages;
    }
    EXPECT_EQ(shownBy[0][0].text, shownBy[1][0].text);
    EXPECT_EQ(shownBy[0][0].colour, shownBy[1][0].colour);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefusedTest,
    ::testing::Values(
        // A value that is no number: the file and the key are named.
        OpenRefusal{"broken",
                    [](const QDir &d) {
                        // Every key a save writes is there: not a cut file.
                        return writeRec(d, "broken.rec",
                                        "[RECIPE]\nModel=VK47\nName=broken\nLoadType=fast\nPhases=1\nControlType=1\n"
                                        "FyringType=1\nNumBurst=1\nSoftStart=1\nDelayTrig=1\nPowerScal=1\nSsrOn=1\n"
                                        "CycleTime=1\nHBSet=1\nHBSens=1\nHBDelay=1\n");
                    },
                    "REC_Bad_Value", "broken.rec</b><br>[RECIPE] LoadType = fast"},
        // A recipe of the VK64 is no VK47 recipe.
        OpenRefusal{"othermodel",
                    [](const QDir &d) { return writeRec(d, "other.rec", "[RECIPE]\nModel=VK64\nName=other\n"); },
                    "REC_No_Valid_VK47", ""},
        // A folder where the file should be cannot be read as one.
        OpenRefusal{"unreadable",
                    [](const QDir &d) {
                        d.mkpath(QStringLiteral("folder.rec"));
                        return d.filePath(QStringLiteral("folder.rec"));
                    },
                    nullptr, "folder.rec"}),
    [](const ::testing::TestParamInfo<OpenRefusal> &i) { return std::string(i.param.name); });

TEST_F(CommandsTest, NoModelNoCommand)
{
    VKSetActiveRecipe(nullptr);
    VKActiveRecipe = QStringLiteral("HOME");
    answerFile = dir->filePath(QStringLiteral("never.rec"));
    for (QAction *a : {cmds->actOpen, cmds->actSave, cmds->actSaveAs, cmds->actClose, cmds->actDownLoad,
                       cmds->actUpLoad}) {
        a->setEnabled(true);
        a->trigger();
    }
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// A model whose scale table is missing: the main window's Save and Save As say why, once, and ask
// for no file.
TEST_F(CommandsTest, SaveOfAModelWithoutItsTableSaysWhyAndAsksForNoFile)
{
    TVKRecipesSV3PH bare;
    bare.Model = QStringLiteral("SOLVARA3PH");
    bare.ModelDisplay = QStringLiteral("SOLVARA 3PH");
    bare.ActiveRev = QStringLiteral("0000");   // no such table is shipped
    bare.MaxNumPar = 127;
    bare.VKDeferDefault();
    ASSERT_EQ(messages.size(), 1);   // the missing table, told at its check
    VKSetActiveRecipe(&bare);
    VKActiveRecipe = bare.Model;
    answerFile = dir->filePath(QStringLiteral("blanks.rec"));
    for (QAction *a : {cmds->actSave, cmds->actSaveAs}) {
        SCOPED_TRACE(a->objectName().toStdString());
        messages.clear();
        a->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("SOLVARA 3PH: "))) << messages[0].text.toStdString();
        EXPECT_TRUE(requests.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(answerFile));
}

TEST_F(CommandsTest, VKDownloadAndUploadRunTheRoutinesWithTheTestPagesOffLine)
{
    const TVKSimplePageHost saved = VKSimplePageHost();
    VKPutIniBool("Dev1", "AutoBaud", true);
    for (const char *key : {"VK47", "VK64"}) {
        SCOPED_TRACE(key);
        SimUnit unit(key);
        ASSERT_TRUE(VKUnit(unit.model).apply(key));
        PortaSeriale->SetMasterFactory(unit.loopbackFactory());
        // Every TEST page goes off line before the first request reaches the unit.
        std::vector<size_t> offlineAt;
        TVKSimplePageHost host = saved;
        host.setAllOffline = [&] { offlineAt.push_back(unit.requests()); };
        VKSetSimplePageHost(host);
        VKSimpleTransfer().SetDelay([](int, bool) {});
        TVKRecipes *rec = activate(key);
        ASSERT_NE(rec, nullptr);
        messages.clear();

        cmds->actDownLoadExecute();
        EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::Done);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last().text, LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_Sended")));
        // The last register both sends write is 128 (the VK58M send reads its values back after).
        int lastWritten = -1;
        for (const SimRequest &r : unit.trace().entries())
            if (r.function == 6)
                lastWritten = r.address;
        EXPECT_EQ(lastWritten, 128);

        // The unit's soft-start time, other than the recipe's, comes back with Upload.
        unit.model.setReg(125, 0x3300 | (unit.model.reg(125) & 0xFF));
        const size_t before = unit.requests();
        cmds->actUpLoadExecute();
        EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::Done);
        EXPECT_GT(unit.requests(), before);
        const TVKValue *soft = std::string(key) == "VK47" ? static_cast<TVKRecipesVK47 *>(rec)->SoftStart.get()
                                                          : static_cast<TVKRecipesVK64 *>(rec)->SoftStart.get();
        EXPECT_EQ(soft->RecBinVal, 0x33);
        EXPECT_EQ(offlineAt, (std::vector<size_t>{0, before}));
        for (const VKMsgShown &m : messages)
            EXPECT_NE(m.colour, VKclAlarm) << m.text.toStdString();
        VKSimpleTransfer().SetDelay(nullptr);
        PortaSeriale->SetMasterFactory(nullptr);
        PortaSeriale->Disconnect();
    }
    VKSetSimplePageHost(saved);
}

TEST_F(CommandsTest, MenusKeepHiddenCommandsReachable)
{
    EXPECT_EQ(cmds->actSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(cmds->actDownLoad->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_FALSE(cmds->mnuRecipe->menuAction()->isVisible());
    // Shortcuts need the action on the window and visible, whatever its menu shows.
    for (QAction *a : {cmds->actOpen, cmds->actSave, cmds->actUpLoad, cmds->actDownLoad}) {
        EXPECT_TRUE(main.actions().contains(a)) << a->objectName().toStdString();
        EXPECT_TRUE(a->isVisible());
    }
    const QList<QAction *> help = cmds->nmuHelp->actions();
    ASSERT_GE(help.size(), 2);
    EXPECT_TRUE(help[help.size() - 2]->isSeparator());
    EXPECT_EQ(help.last(), cmds->mnuHelp);
}

TEST(AboutBox, VersionTitleAndSevenCustomerLines)
{
    QTemporaryDir tmp;
    const QString saved = VKApplicationPath;
    VKApplicationPath = tmp.path() + QLatin1Char('/');
    OPT_InitFile(tmp.filePath("NUXAPP.ini"));
    VKPutIniValue("CUSTOMER", "ApplicationName", "Ampora <b>");
    VKPutIniValue("CUSTOMER", "AboutLine3", "third");

    VKPutIniValue("CUSTOMER", "AboutLine5", "a customer line long enough to need more than the design width");
    VKPutIniValue("CUSTOMER", "AboutLine6", "last");

    QString version, title;
    QStringList lines;
    bool fits = false;
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(NUXFormAbout);
            version = NUXFormAbout->lVersion->text();
            title = NUXFormAbout->RLTitle->text();
            lines = NUXFormAbout->Memo->toPlainText().split(QLatin1Char('\n'));
            // All seven lines in view, nothing to scroll.
            fits = NUXFormAbout->Memo->verticalScrollBar()->maximum() == 0 &&
                   NUXFormAbout->Memo->horizontalScrollBar()->maximum() == 0;
            NUXFormAbout->GBScope->click();
        });
        VKShowAbout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(NUXFormAbout.isNull());   // freed on close
        if (round == 0) {
            EXPECT_EQ(version, QStringLiteral("Ver:" AMPORA_VERSION));
            EXPECT_EQ(title, QStringLiteral(" <FONT color=\"#61A8AD\">Ampora &lt;b&gt;</FONT>"));
            ASSERT_EQ(lines.size(), 7);
            EXPECT_EQ(lines[3], QStringLiteral("third"));
            EXPECT_TRUE(fits);
            EXPECT_TRUE(lines[0].isEmpty() && lines[1].isEmpty() && lines[2].isEmpty());
            VKPutIniValue("CUSTOMER", "AboutName", "fresh");
        } else {
            ASSERT_EQ(lines.size(), 7);
            EXPECT_EQ(lines[0], QStringLiteral("fresh"));   // read again at the next opening
        }
    }
    OPT_Free();
    VKApplicationPath = saved;
}

} // namespace

// ---- commands that replace a changed recipe --------------------------------------------------

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The soft start a VK47 recipe file holds ("" when the file or key is missing).
QString savedSoftStart(const QString &path)
{
    return IniFile(path).readString(QStringLiteral("RECIPE"), QStringLiteral("SoftStart"));
}

// What every other recipe holds is no business of these tests: nothing of it is to be saved.
void settleOtherRecipes(const TVKRecipes *keep)
{
    for (TVKRecipes *r : VKConfigurator->PRecipes)
        if (r != keep)
            r->VKChange(false);
    for (TVKRecipes *r : {static_cast<TVKRecipes *>(VKRecipeVK47), static_cast<TVKRecipes *>(VKRecipeVK64)})
        if (r && r != keep)
            r->VKChange(false);
}

struct ReplaceCase
{
    const char *command;   // New, Open, Upload, Close, Exit
    int answer;            // to "Save the changes?"
};

class ReplaceEditsTest : public CommandsTest, public ::testing::WithParamInterface<ReplaceCase>
{
};

} // namespace

// A VK47 recipe saved with soft start 20, edited to 30 on its page; the other file holds 40, the
// unit 50. Every command that replaces it asks "Save the changes?" once: Cancel stops the command
// and keeps the edit; No leaves the file byte for byte and the command goes on (Close forgets the
// edit, so the exit asks nothing about it); Yes writes 30 into the file, then the command goes on.
TEST_P(ReplaceEditsTest, ChangedRecipeIsAskedAboutAndEachAnswerHolds)
{
    const ReplaceCase c = GetParam();
    const QString command = QString::fromLatin1(c.command);
    const TVKSimplePageHost savedHost = VKSimplePageHost();
    TVKSimplePageHost host = savedHost;
    host.setAllOffline = [] {};
    VKSetSimplePageHost(host);
    VKPutIniBool("Dev1", "AutoBaud", true);
    SimUnit unit("VK47");
    ASSERT_TRUE(VKUnit(unit.model).apply("VK47"));
    PortaSeriale->SetMasterFactory(unit.loopbackFactory());
    VKSimpleTransfer().SetDelay([](int, bool) {});
    unit.model.setReg(125, 0x3200 | (unit.model.reg(125) & 0xFF));   // soft start 50

    auto *vk = static_cast<TVKRecipesVK47 *>(activate("VK47"));
    ASSERT_TRUE(vk);
    TFormVK47SimpleMain page(vk);
    const QString tag = command + QString::number(c.answer);
    const QString other = dir->filePath(QStringLiteral("other_%1.rec").arg(tag));
    const QString file = dir->filePath(QStringLiteral("replace_%1.rec").arg(tag));
    vk->SoftStart->RecBinVal = 40;
    ASSERT_TRUE(VKRecipeSave(*vk, other));
    vk->SoftStart->RecBinVal = 20;
    ASSERT_TRUE(VKRecipeSave(*vk, file));
    vk->VKChange(false);
    page.Page.VKInitTree();
    ASSERT_EQ(vk->MenuType, 2);
    vk->SoftStart->RecBinVal = 30;
    vk->VKChange(true);
    settleOtherRecipes(vk);
    const QByteArray before = fileBytes(file);
    ASSERT_EQ(savedSoftStart(file), "20");

    TVKMsg::setResponder([&](const VKMsgShown &m) {
        messages << m;
        if (m.kind == VKbtOk)
            return VKResOk;
        return m.kind == VKbtYesNoCancel ? c.answer : VKResYes;   // New's "replace the loaded one?"
    });
    answerFile = other;
    messages.clear();
    requests.clear();
    const size_t unitBefore = unit.requests();
    bool exitGoesOn = false;
    if (command == "New")
        page.ClickItem(TVKGuidedSimplePage::PLNew);
    else if (command == "Open")
        cmds->actOpenExecute();
    else if (command == "Upload")
        cmds->actUpLoadExecute();
    else if (command == "Close")
        cmds->actCloseExecute();
    else
        exitGoesOn = VKMainCommands::AskSaveUnsavedEdits();

    int asked = 0;
    for (const VKMsgShown &m : messages)
        if (m.kind == VKbtYesNoCancel && m.text.startsWith(LNG_GetString("MSG", "REC_Ask_Save")))
            ++asked;
    EXPECT_EQ(asked, 1);
    for (const VKMsgShown &m : messages)   // no failure told (New's own question is red)
        if (m.kind == VKbtOk)
            EXPECT_NE(m.colour, VKclAlarm) << m.text.toStdString();

    // On disk.
    if (c.answer == VKResYes)
        EXPECT_EQ(savedSoftStart(file), "30");
    else
        EXPECT_EQ(fileBytes(file), before);

    // In memory.
    if (c.answer == VKResCancel) {
        EXPECT_EQ(vk->SoftStart->RecBinVal, 30);
        EXPECT_TRUE(vk->Change);
        EXPECT_EQ(vk->MenuType, 2);
        EXPECT_EQ(vk->FileName, file);
        EXPECT_TRUE(requests.isEmpty());          // no file asked for
        EXPECT_EQ(unit.requests(), unitBefore);   // nothing read from the unit
        EXPECT_FALSE(exitGoesOn);
    } else if (command == "New") {
        EXPECT_EQ(vk->Name, "DefaultRecipe");
        EXPECT_EQ(vk->SoftStart->RecBinVal, 2);   // the built-in default
    } else if (command == "Open") {
        EXPECT_EQ(vk->SoftStart->RecBinVal, 40);
        EXPECT_EQ(vk->FileName, other);
        EXPECT_FALSE(vk->Change);
    } else if (command == "Upload") {
        EXPECT_GT(unit.requests(), unitBefore);
        EXPECT_EQ(vk->SoftStart->RecBinVal, 50);
        EXPECT_TRUE(vk->Change);   // what the unit holds is in no file yet
    } else if (command == "Close") {
        EXPECT_EQ(vk->MenuType, 1);
        EXPECT_FALSE(vk->HasUnsavedEdits());
        if (c.answer == VKResNo)
            EXPECT_NE(vk->SoftStart->RecBinVal, 30);   // forgotten, not kept for a later save
        // The exit that follows asks nothing about it; a Save after the close writes no 30.
        messages.clear();
        EXPECT_TRUE(VKMainCommands::AskSaveUnsavedEdits());
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
        answerFile = dir->filePath(QStringLiteral("after_close_%1.rec").arg(tag));
        cmds->actSaveExecute();
        if (c.answer == VKResNo) {
            EXPECT_EQ(fileBytes(file), before);
            EXPECT_NE(savedSoftStart(answerFile), "30");
        }
    } else {
        EXPECT_TRUE(exitGoesOn);
    }

    VKSimpleTransfer().SetDelay(nullptr);
    PortaSeriale->SetMasterFactory(nullptr);
    PortaSeriale->Disconnect();
    VKSetSimplePageHost(savedHost);
}

INSTANTIATE_TEST_SUITE_P(
    CommandsAndAnswers, ReplaceEditsTest,
    ::testing::Values(ReplaceCase{"New", VKResYes}, ReplaceCase{"New", VKResNo}, ReplaceCase{"New", VKResCancel},
                      ReplaceCase{"Open", VKResYes}, ReplaceCase{"Open", VKResNo}, ReplaceCase{"Open", VKResCancel},
                      ReplaceCase{"Upload", VKResYes}, ReplaceCase{"Upload", VKResNo},
                      ReplaceCase{"Upload", VKResCancel}, ReplaceCase{"Close", VKResYes},
                      ReplaceCase{"Close", VKResNo}, ReplaceCase{"Close", VKResCancel},
                      ReplaceCase{"Exit", VKResYes}, ReplaceCase{"Exit", VKResNo}, ReplaceCase{"Exit", VKResCancel}),
    [](const ::testing::TestParamInfo<ReplaceCase> &i) {
        const char *a = i.param.answer == VKResYes ? "Yes" : i.param.answer == VKResNo ? "No" : "Cancel";
        return std::string(i.param.command) + a;
    });

// ---- a save that fails -----------------------------------------------------------------------

namespace {

// Ways a write fails that the administrator meets too (the tests run as root).
enum class WriteFault { FolderGone, TargetIsFolder, OverSizeLimit, ReadOnly };

struct FailedSaveCase
{
    const char *name;
    WriteFault fault;
    bool existing;   // over a file saved before, or a new recipe's first file
};

class FailedSaveTest : public CommandsTest, public ::testing::WithParamInterface<FailedSaveCase>
{
};

} // namespace

// A changed VK47 recipe whose file cannot be written. Save, Save As, and Close, New, Open, Upload
// and exit answered Yes to "Save the changes?": each says so in red naming the file, never
// "Recipe saved"; the recipe keeps its edit, name and changed mark; the file stays as it was;
// the command that needed the save stops there.
TEST_P(FailedSaveTest, SaysSoKeepsTheEditAndStopsTheCommand)
{
    const FailedSaveCase c = GetParam();
    auto *vk = static_cast<TVKRecipesVK47 *>(activate("VK47"));
    ASSERT_TRUE(vk);
    TFormVK47SimpleMain page(vk);
    const QString folder = dir->filePath(QStringLiteral("fail_%1").arg(QString::fromLatin1(c.name)));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/r.rec");
    if (c.existing) {
        vk->SoftStart->RecBinVal = 20;
        ASSERT_TRUE(VKRecipeSave(*vk, path));
        vk->VKChange(false);
    }
    page.Page.VKInitTree();
    vk->SoftStart->RecBinVal = 30;
    vk->VKChange(true);
    settleOtherRecipes(vk);
    const QString name = vk->Name;
    const QString fileName = vk->FileName;

    // The obstacle.
    QString named = path;   // what the red message names
    switch (c.fault) {
    case WriteFault::FolderGone:
        ASSERT_TRUE(QDir(folder).removeRecursively());
        {
            QFile blocker(folder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.write("not a folder");
        }
        break;
    case WriteFault::TargetIsFolder:
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case WriteFault::OverSizeLimit:
        vk->Notes = QString(int(IniFile::MaxFileSize) + 1, QLatin1Char('n'));
        break;
    case WriteFault::ReadOnly:
        ASSERT_TRUE(QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        break;
    }
    const QByteArray before = fileBytes(c.fault == WriteFault::FolderGone ? folder : path);
    const bool wasFolder = QFileInfo(path).isDir();

    TVKMsg::setResponder([&](const VKMsgShown &m) {
        messages << m;
        return m.kind == VKbtOk ? VKResOk : VKResYes;
    });
    answerFile = path;
    SimUnit unit("VK47");
    ASSERT_TRUE(VKUnit(unit.model).apply("VK47"));
    PortaSeriale->SetMasterFactory(unit.loopbackFactory());
    const TVKSimplePageHost savedHost = VKSimplePageHost();
    TVKSimplePageHost host = savedHost;
    host.setAllOffline = [] {};
    VKSetSimplePageHost(host);

    const char *commands[] = {"Save", "SaveAs", "Close", "New", "Open", "Upload", "Exit"};
    for (const char *command : commands) {
        SCOPED_TRACE(command);
        const QString cmd = QString::fromLatin1(command);
        messages.clear();
        requests.clear();
        const size_t unitBefore = unit.requests();
        bool goesOn = true;
        if (cmd == "Save")
            cmds->actSaveExecute();
        else if (cmd == "SaveAs")
            cmds->actSaveAsExecute();
        else if (cmd == "Close")
            cmds->actCloseExecute();
        else if (cmd == "New")
            page.ClickItem(TVKGuidedSimplePage::PLNew);
        else if (cmd == "Open")
            cmds->actOpenExecute();
        else if (cmd == "Upload")
            cmds->actUpLoadExecute();
        else
            goesOn = VKMainCommands::AskSaveUnsavedEdits();

        int red = 0;
        for (const VKMsgShown &m : messages) {
            EXPECT_NE(m.text, LNG_GetString("MSG", "REC_Saved"));
            if (m.colour == VKclAlarm && m.text.contains(named.toHtmlEscaped()))
                ++red;
        }
        EXPECT_EQ(red, 1) << (messages.isEmpty() ? "" : messages.last().text.left(300).toStdString());
        EXPECT_TRUE(vk->Change);
        EXPECT_EQ(vk->SoftStart->RecBinVal, 30);
        EXPECT_EQ(vk->Name, name);
        EXPECT_EQ(vk->FileName, fileName);
        EXPECT_EQ(vk->MenuType, 2);   // still on its page: Close and New stopped
        if (cmd == "Exit")
            EXPECT_FALSE(goesOn);
        EXPECT_EQ(unit.requests(), unitBefore);
        // Open asks for no file to read once the save it needed failed.
        for (const VKFileRequest &r : requests)
            EXPECT_EQ(r.mode, VKFileRequest::Save);
        EXPECT_EQ(fileBytes(c.fault == WriteFault::FolderGone ? folder : path), before);
        EXPECT_EQ(QFileInfo(path).isDir(), wasFolder);
    }
    if (c.fault == WriteFault::ReadOnly)
        EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::WriteOwner);

    PortaSeriale->SetMasterFactory(nullptr);
    PortaSeriale->Disconnect();
    VKSetSimplePageHost(savedHost);
    vk->Notes.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSaveTest,
    ::testing::Values(FailedSaveCase{"ExistingFolderGone", WriteFault::FolderGone, true},
                      FailedSaveCase{"NewFolderGone", WriteFault::FolderGone, false},
                      FailedSaveCase{"ExistingTargetIsFolder", WriteFault::TargetIsFolder, true},
                      FailedSaveCase{"NewTargetIsFolder", WriteFault::TargetIsFolder, false},
                      FailedSaveCase{"ExistingOverSizeLimit", WriteFault::OverSizeLimit, true},
                      FailedSaveCase{"NewOverSizeLimit", WriteFault::OverSizeLimit, false},
                      FailedSaveCase{"ExistingReadOnly", WriteFault::ReadOnly, true}),
    [](const ::testing::TestParamInfo<FailedSaveCase> &i) { return std::string(i.param.name); });
