// The TALIX PC-type Simple page as the program builds it (shipped tables, the real parameter list,
// recipe files and transfer dialogs): Open with a cancelled, a refused and a good file, and the
// transfers from the page to the simulated unit over a pseudo-terminal.
#include "FormTalReport.h"
#include "ScaleRecipe.h"
#include "SimUnit.h"
#include "TFormSV3PHList.h"
#include "TFormTalixPCSimpleMain.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormDownUpload.h"
#include "TVKConfigurator.h"
#include "TVKRecipeFile.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"
#include "VKSimplePageHost.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace T = VKTalixPC;

namespace {

struct RecipeState
{
    std::vector<uint16_t> values;
    QString name, notes;
    bool change;
    explicit RecipeState(TVKRecipesSV3PH &r) : name(r.Name), notes(r.Notes), change(r.Change)
    {
        for (int i = 0; i < r.ParamsSize(); ++i)
            values.push_back(r.Par(i) ? r.Par(i)->RecBinVal : 0);
    }
    bool operator==(const RecipeState &) const = default;
};

class PCPageSim : public ::testing::Test
{
protected:
    QTemporaryDir prog;
    TVKConfigurator cfg;
    TVKRecipesSV3PH *rec = nullptr;
    std::unique_ptr<TFormTalixPCSimpleMain> page;
    QStringList shown;
    QString answerFile;          // the file dialog's answer (empty: cancelled)
    QStringList captions;        // titles of the file dialogs shown
    int saveAnswer = VKResNo;    // to "Save the changes?"
    QString savedPath, savedActive;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        savedActive = VKActiveRecipe;
        ASSERT_TRUE(prog.isValid());
        for (const char *sub : {"doc", "scl"})
            ASSERT_TRUE(QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, prog.filePath(sub)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), prog.filePath("NUXAPP.ini")));
        QDir(prog.path()).mkdir("rec");
        VKApplicationPath = prog.path() + "/";
        OPT_InitFile(prog.filePath("NUXAPP.ini"));
        OptRecDir = prog.filePath("rec") + "/";
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m.text;
            // Yes to the questions of the flows; a recipe about to be replaced is not saved.
            return m.kind == VKbtOk ? VKResOk : m.kind == VKbtYesNoCancel ? saveAnswer : VKResYes;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            captions << r.caption;
            return VKFileAnswer{answerFile, QString()};
        });
        VKInstallScaleTables();
        TFormSV3PHList::InstallFactory();
        VKConfigurator = &cfg;
        cfg.Init();
    }
    void open(const char *model)
    {
        rec = dynamic_cast<TVKRecipesSV3PH *>(cfg.RecipeByKey(model));
        ASSERT_NE(rec, nullptr);
        VKActiveRecipe = model;
        VKSetActiveRecipe(rec);
        page = std::make_unique<TFormTalixPCSimpleMain>(*rec);
        page->resize(1000, 700);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        if (rec && rec->PSimpleList) {
            delete rec->PSimpleList;
            rec->PSimpleList = nullptr;
        }
        VKFreeTransferDialogs();
        delete FormDownUpload;
        FormDownUpload = nullptr;
        delete FormTalReport;
        FormTalReport = nullptr;
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = savedActive;
        VKConfigurator = nullptr;
        PortaSeriale = nullptr;
        VKSetFileResponder({});
        TVKMsg::setResponder({});
        VKSetListFormFactory(nullptr);
        VKSetScaleLoader(nullptr);
        VKSetBuiltInLoader(nullptr);
        OPT_Free();
        VKApplicationPath = savedPath;
    }
    TFormSV3PHList *list() const { return GetSimpleList(rec); }
};

} // namespace

TEST_F(PCPageSim, OpenCancelledRefusedAndGood)
{
    open("TALIXC");
    // A saved recipe with one value changed from its default.
    page->ClickItem(T::PLNew);
    TVKValue *p = nullptr;
    for (int i = 1; i <= rec->MaxNumPar && !p; ++i) {
        TVKValue *q = rec->Par(i);
        if (q && q->Enabled && q->Show && !q->ReadOnly && q->Max > q->Min + 1 && q->Grp >= 1 && q->Grp < 80)
            p = q;
    }
    ASSERT_NE(p, nullptr);
    const uint16_t def = p->RecBinVal;
    const uint16_t edited = def == p->Max ? p->Min : p->Max;
    p->RecBinVal = edited;
    rec->Notes = "two\nlines";
    const QString good = prog.filePath("rec/good.rec");
    ASSERT_TRUE(VKRecipeSave(*rec, good));

    // The page back to a fresh recipe, the list shown over a group window.
    page->ClickItem(T::PLNew);
    page->ClickItem(T::PLMenu1);
    ASSERT_TRUE(list()->isVisible());
    EXPECT_EQ(page->Page.ItemImage(T::PLMenu1), TVKListSimplePage::ImageSeen);
    const RecipeState before(*rec);

    // Cancelled: the list is hidden, nothing else; the group looked at keeps its mark.
    captions.clear();
    answerFile.clear();
    page->ClickItem(T::PLOpen);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions[0], LNG_GetString("MENU", "FileOpen") + " TALIX C");
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(page->Page.ItemImage(T::PLMenu1), TVKListSimplePage::ImageSeen);
    EXPECT_TRUE(RecipeState(*rec) == before);
    EXPECT_EQ(page->VKName->text(), "Name: DefaultRecipe");

    // "Save the changes?" cancelled: no file asked for, the recipe and the group marks as they were.
    page->ClickItem(T::PLMenu1);
    captions.clear();
    saveAnswer = VKResCancel;
    page->ClickItem(T::PLOpen);
    saveAnswer = VKResNo;
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_TRUE(RecipeState(*rec) == before);
    EXPECT_EQ(page->Page.ItemImage(T::PLMenu1), TVKListSimplePage::ImageSeen);

    // A refused file: a message, the recipe and page as they were.
    const QString bad = prog.filePath("rec/bad.rec");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no recipe\n");
    }
    page->ClickItem(T::PLMenu1);
    answerFile = bad;
    shown.clear();
    page->ClickItem(T::PLOpen);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(RecipeState(*rec) == before);
    EXPECT_EQ(page->VKName->text(), "Name: DefaultRecipe");
    EXPECT_EQ(page->Page.ItemImage(T::PLMenu1), TVKListSimplePage::ImageSeen);

    // The good file: values, notes, name, tree and summary; the list refilled and closed.
    answerFile = good;
    rec->MenuType = 1;
    page->ClickItem(T::PLOpen);
    EXPECT_EQ(p->RecBinVal, edited);
    EXPECT_EQ(rec->Notes, "two\nlines");
    EXPECT_FALSE(rec->Change);
    EXPECT_EQ(rec->MenuType, 2);
    EXPECT_EQ(page->VKName->text(), "Name: good.rec");
    EXPECT_EQ(page->VKNote->toPlainText(), "two\nlines");
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(page->PanSimpleDx->toPlainText().contains("Name: "));
    EXPECT_FALSE(page->MenuItem(T::PLMenu1)->isHidden());
    EXPECT_EQ(page->Page.ItemImage(T::PLMenu1), TVKListSimplePage::ImageToDo);
}

// Download a few edited values, then New and Upload: the unit's values come back.
struct WireCase
{
    const char *model;
    int first, last;   // the parameters sent: a short table keeps the download ticks few
};

class PCPageWire : public PCPageSim, public ::testing::WithParamInterface<WireCase>
{
protected:
    void shorten()
    {
        rec->MaxNumPar = GetParam().last;
        for (int i = 1; i < GetParam().first; ++i)
            if (TVKValue *p = rec->Par(i))
                p->Enabled = false;
    }
};

TEST_P(PCPageWire, DownloadThenUploadOverThePseudoTerminal)
{
    const char *model = GetParam().model;
    SimUnit unit(model);
    // A TALIX C 1PH reports its unit type, which the download checks as the TEST page does.
    if (std::string(model) == "TALIXC")
        unit.model.setReg(36, 7);
    if (!unit.startPty())
        GTEST_SKIP() << "no pseudo-terminal: " << unit.error();
    open(model);
    TVKSerPortMBus port;
    port.VKAddInstruments();
    port.VKComSetting.Ser_PortNumber = unit.device();
    port.VKComSetting.Ser_TimeOut = 200;
    port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex(model));
    port.Connect();
    ASSERT_TRUE(port.Connected) << port.LastPortError().toStdString();
    PortaSeriale = &port;

    page->ClickItem(T::PLNew);
    shorten();
    std::vector<int> sent;
    for (int i = GetParam().first; i <= rec->MaxNumPar; ++i) {
        TVKValue *p = rec->Par(i);
        if (p && p->Enabled && !p->ReadOnly && p->Grp >= 1 && p->Grp <= 299 && p->Max > p->Min) {
            p->RecBinVal = static_cast<uint16_t>(p->Min + 1 + i % (p->Max - p->Min));
            sent.push_back(i);
        }
    }
    ASSERT_GE(sent.size(), 3u);
    std::vector<uint16_t> values;
    for (int i : sent)
        values.push_back(rec->Par(i)->RecBinVal);

    shown.clear();
    QTimer::singleShot(0, [] { FormSV3PHDownLoad->btnSendRecClick(); });
    page->ClickItem(T::PLDownload);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), LNG_GetString("MSG", "REC_Sended"));
    for (size_t k = 0; k < sent.size(); ++k)
        EXPECT_EQ(unit.model.reg(sent[k]), values[k]) << "P" << sent[k];

    page->ClickItem(T::PLNew);
    shorten();
    page->ClickItem(T::PLMenu2);
    shown.clear();
    QTimer::singleShot(0, [] { FormSV3PHUpLoad->btnSendRecClick(); });
    page->ClickItem(T::PLUpload);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), LNG_GetString("MSG", "REC_Uploaded"));
    for (size_t k = 0; k < sent.size(); ++k)
        EXPECT_EQ(rec->Par(sent[k])->RecBinVal, values[k]) << "P" << sent[k];
    EXPECT_EQ(rec->MenuType, 2);
    EXPECT_EQ(page->Page.ItemImage(T::PLMenu2), TVKListSimplePage::ImageToDo);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(page->PanSimpleDx->isVisible());
    PortaSeriale = nullptr;
}

INSTANTIATE_TEST_SUITE_P(CFamilyAndZones, PCPageWire, ::testing::Values(WireCase{"TALIXC", 1, 24}, WireCase{"TALIXPC", 124, 140}));
