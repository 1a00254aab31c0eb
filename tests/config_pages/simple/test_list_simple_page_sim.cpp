// The SOLVARA 3PH Simple page as the program builds it (shipped tables, the registry, the real
// parameter list, recipe files and transfer dialogs), worked through its menu items against the
// simulated unit.
#include "FormTalReport.h"
#include "ScaleRecipe.h"
#include "SimUnit.h"
#include "TFormSV3PHList.h"
#include "TFormSV3PHSimpleMain.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormDownUpload.h"
#include "TPollingSV.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"
#include "VKParamList.h"
#include "VKSimplePageHost.h"

#include "VKFuncLang.h"

#include <QDir>
#include <QLabel>
#include <QTextBrowser>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using P = TVKListSimplePage;

namespace {

class SimplePageSim : public ::testing::Test
{
protected:
    QTemporaryDir prog;
    TVKConfigurator cfg;
    TVKRecipesSV3PH *rec = nullptr;
    std::unique_ptr<TFormSV3PHSimpleMain> page;
    QStringList shown;          // message texts
    QString recipeFile;
    QString savedPath;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        ASSERT_TRUE(prog.isValid());
        // A program folder of its own: the generated tables of the build and the shipped settings.
        for (const char *sub : {"doc", "scl"})
            ASSERT_TRUE(QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, prog.filePath(sub)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), prog.filePath("NUXAPP.ini")));
        QDir(prog.path()).mkdir("rec");
        VKApplicationPath = prog.path() + "/";
        OPT_InitFile(prog.filePath("NUXAPP.ini"));
        OptRecDir = prog.filePath("rec") + "/";
        recipeFile = prog.filePath("rec/line1.rec");

        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m.text;
            // Yes to the questions of the flows; a recipe about to be replaced is not saved.
            return m.kind == VKbtOk ? VKResOk : m.kind == VKbtYesNoCancel ? VKResNo : VKResYes;
        });
        VKSetFileResponder([this](const VKFileRequest &) { return VKFileAnswer{recipeFile, QString()}; });
        VKInstallScaleTables();
        TFormSV3PHList::InstallFactory();
        VKConfigurator = &cfg;
        cfg.Init();
        rec = VKRecipeSV3PH;
        ASSERT_NE(rec, nullptr);
        ASSERT_GT(rec->MaxNumPar, 100);
        VKSetActiveRecipe(rec);
        page = std::make_unique<TFormSV3PHSimpleMain>(*rec);
        page->resize(1000, 700);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        // The list form belongs to the recipe, which never frees it.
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

// A save under a new name asked for outside the page (the main menu, Ctrl+S) names the new file on
// the page all the same.
TEST_F(SimplePageSim, SaveAsFromOutsideThePageNamesTheFileOnIt)
{
    page->ClickItem(P::PLNew);
    ASSERT_EQ(page->VKName->text(), "Name: DefaultRecipe");
    VKSimplePageHost().actSaveAs(*rec);
    ASSERT_TRUE(QFile::exists(recipeFile));
    EXPECT_FALSE(rec->Change);
    EXPECT_EQ(page->VKName->text(), "Name: line1.rec");
}

TEST_F(SimplePageSim, NewEditSaveOpenRestoresTheRecipe)
{
    page->ClickItem(P::PLNew);
    EXPECT_EQ(rec->MenuType, 2);
    EXPECT_EQ(page->VKName->text(), "Name: DefaultRecipe");
    EXPECT_TRUE(page->PanSimpleDx->toPlainText().contains("Name: DefaultRecipe"));

    // The operator group docks the list; a value is edited in its value column.
    page->ClickItem(P::PLOperator);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(page->DockedList(), list());
    EXPECT_TRUE(list()->isVisible());
    TVKParamListModel *grid = list()->Model();
    int row = -1;
    for (int r : grid->VisibleRows())
        if (grid->EditorFor(r).kind == TVKParamListModel::EditorKind::IntSpin && grid->ParamOf(r)->Max > 1) {
            row = r;
            break;
        }
    ASSERT_GE(row, 0) << "no integer parameter in the operator group";
    TVKValue *p = grid->ParamOf(row);
    ASSERT_TRUE(p->Grp >= 1 && p->Grp < 99);
    const uint16_t def = p->RecBinVal;
    const auto ed = grid->EditorFor(row);
    const int newValue = static_cast<int>(ed.max) == static_cast<int>(ed.value) ? static_cast<int>(ed.min)
                                                                                     : static_cast<int>(ed.max);
    ASSERT_TRUE(grid->CellValidate(row, QString::number(newValue)));
    const uint16_t edited = p->RecBinVal;
    ASSERT_NE(edited, def);

    // Save: a recipe still named "DefaultRecipe" is saved under a name first.
    shown.clear();
    page->ClickItem(P::PLSave);
    ASSERT_TRUE(QFile::exists(recipeFile));
    EXPECT_EQ(rec->Name, "line1.rec");
    EXPECT_EQ(page->VKName->text(), "Name: line1.rec");
    EXPECT_FALSE(rec->Change);

    // New again: the value goes back to its default (the saved recipe is not asked about).
    shown.clear();
    page->ClickItem(P::PLNew);
    EXPECT_EQ(shown.size(), 1);   // only the overwrite question
    EXPECT_EQ(p->RecBinVal, def);

    // Open gives the saved value back, in the recipe and in the list.
    page->ClickItem(P::PLOpen);
    EXPECT_EQ(p->RecBinVal, edited);
    EXPECT_EQ(page->VKName->text(), "Name: line1.rec");
    EXPECT_FALSE(rec->Change);
    for (P::Item g : {P::PLOperator, P::PLSetup, P::PLConf})
        EXPECT_EQ(page->Page.ItemImage(g), P::ImageToDo);
    EXPECT_EQ(grid->CellText(row, TVKParamListModel::ColValue), QString::number(newValue));
    EXPECT_TRUE(page->PanSimpleDx->toPlainText().contains("Name: line1.rec"));
}

TEST_F(SimplePageSim, DownloadThenUploadGivesBackTheSameRecipe)
{
    SimUnit unit("SOLVARA3PH");
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    port.VKComSetting.Ser_TimeOut = 200;
    port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("SOLVARA3PH"));
    PortaSeriale = &port;

    // A short table keeps the 70 ms download ticks few.
    page->ClickItem(P::PLNew);
    rec->MaxNumPar = 24;
    std::vector<int> sent;
    for (int i = 0; i <= rec->MaxNumPar; ++i) {
        TVKValue *p = rec->Par(i);
        if (p->Enabled && !p->ReadOnly && p->Grp >= 1 && p->Grp <= 299) {
            p->RecBinVal = p->Max > p->Min ? static_cast<uint16_t>(p->Min + 1 + i % (p->Max - p->Min)) : p->Min;
            sent.push_back(i);
        }
    }
    ASSERT_GE(sent.size(), 3u);
    std::vector<uint16_t> values;
    for (int i : sent)
        values.push_back(rec->Par(i)->RecBinVal);

    // A polling thread on line: the page takes it off before the transfer.
    PollingSV = new TPollingSV(TPollBinding{port.VKStrum(port.ActiveStrumIndex), nullptr, nullptr});

    shown.clear();
    QTimer::singleShot(0, [] { FormSV3PHDownLoad->btnSendRecClick(); });
    page->ClickItem(P::PLDownload);
    EXPECT_EQ(PollingSV, nullptr);
    ASSERT_TRUE(FormDownUpload && FormDownUpload->FoundUnit());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), LNG_GetString("MSG", "REC_Sended"));
    for (size_t k = 0; k < sent.size(); ++k)
        EXPECT_EQ(unit.model.reg(sent[k]), values[k]) << "P" << sent[k];

    // The recipe back to its defaults, then read from the unit.
    page->ClickItem(P::PLNew);
    rec->MaxNumPar = 24;
    page->ClickItem(P::PLOperator);
    shown.clear();
    QTimer::singleShot(0, [] { FormSV3PHUpLoad->btnSendRecClick(); });
    page->ClickItem(P::PLUpload);
    EXPECT_EQ(shown.last(), LNG_GetString("MSG", "REC_Uploaded"));
    for (size_t k = 0; k < sent.size(); ++k)
        EXPECT_EQ(rec->Par(sent[k])->RecBinVal, values[k]) << "P" << sent[k];
    EXPECT_TRUE(rec->Syncronized);
    EXPECT_EQ(rec->MenuType, 2);
    EXPECT_FALSE(list()->isVisible());   // closed: the summary shows again
    EXPECT_TRUE(page->PanSimpleDx->isVisible());
    PortaSeriale = nullptr;
}

// What was read from the unit is in no file until it is saved: New asks to save it first, even over
// a recipe that had just been saved.
TEST_F(SimplePageSim, ARecipeReadFromTheUnitIsOfferedForSavingBeforeNew)
{
    SimUnit unit("SOLVARA3PH");
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    port.VKComSetting.Ser_TimeOut = 200;
    port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("SOLVARA3PH"));
    PortaSeriale = &port;

    page->ClickItem(P::PLNew);
    page->ClickItem(P::PLSave);
    ASSERT_EQ(rec->Name, "line1.rec");
    ASSERT_FALSE(rec->Change);

    rec->MaxNumPar = 24;   // a short table keeps the read short
    QTimer::singleShot(0, [] { FormSV3PHUpLoad->btnSendRecClick(); });
    page->ClickItem(P::PLUpload);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_EQ(shown.last(), LNG_GetString("MSG", "REC_Uploaded"));

    shown.clear();
    page->ClickItem(P::PLNew);
    ASSERT_EQ(shown.size(), 1);   // the one question covers replacing it
    EXPECT_EQ(shown[0].toStdString(),
              (LNG_GetString("MSG", "REC_Ask_Save") + "<BR><B>" + rec->ModelDisplay + " - line1.rec</B>").toStdString());
    PortaSeriale = nullptr;
}
