// The fast-settings wizard and the recipe it is opened over, as the program builds them (shipped
// tables, the TALIX C Simple page, recipe files) against a simulated unit on an in-process line:
// whatever the wizard reads, proposes or sends, the recipe and its file stay as they were until
// the user finishes and keeps the values; then the Simple page shows them and a Download sends
// them.
#include "ScaleRecipe.h"
#include "SimUnit.h"
#include "TFormSV3PHList.h"
#include "TFormTalixPCSimpleMain.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormDownUpload.h"
#include "TVKConfigurator.h"
#include "TVKRecipeFile.h"
#include "TVKSerPortMBus.h"
#include "UnitClasses.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"
#include "VKTransferEngine.h"
#include "VKWitzFastSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FastSetRecipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedPath = VKApplicationPath;
        ASSERT_TRUE(prog.isValid());
        for (const char *sub : {"doc", "scl"})
            ASSERT_TRUE(QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, prog.filePath(sub)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), prog.filePath("NUXAPP.ini")));
        QFile::setPermissions(prog.filePath("NUXAPP.ini"), QFile::ReadOwner | QFile::WriteOwner);
        VKApplicationPath = prog.path() + "/";
        OPT_InitFile(prog.filePath("NUXAPP.ini"));
        OptUnitNotFound = false;
        OptTALIXUnChkModel = false;
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.push_back(m);
            return m.kind == VKbtOk ? VKResOk : answer;
        });
        VKInstallScaleTables();
        TFormSV3PHList::InstallFactory();
        VKConfigurator = &cfg;
        cfg.Init();
        rec = dynamic_cast<TVKRecipesSV3PH *>(cfg.RecipeByKey("TALIXC"));
        ASSERT_NE(rec, nullptr);
        VKSetActiveRecipe(rec);
        page = std::make_unique<TFormTalixPCSimpleMain>(*rec);
        page->resize(1000, 700);
        page->show();

        unit = SimMakeUnit(sim.model, "TALIXC");
        ASSERT_NE(unit, nullptr);
        port.SetMasterFactory(sim.loopbackFactory());
        port.VKAddInstruments();
        port.ActiveStrumIndex = static_cast<uint16_t>(VKInstrumentIndex("TALIXC"));
        port.Connect();
        PortaSeriale = &port;

        // A saved recipe: burst cycles 25, soft start 1.0 s. The unit holds others, and a
        // register 70 of its own.
        rec->Par(20)->RecBinVal = 25;
        rec->Par(23)->RecBinVal = 10;
        file = prog.filePath("saved.rec");
        ASSERT_TRUE(VKRecipeSave(*rec, file));
        rec->VKChange(false);   // as the page's Save leaves it
        page->VKPrintSummary();
        summary = page->PanSimpleDx->toPlainText();
        sim.model.setReg(20, 12);
        sim.model.setReg(23, 30);
        sim.model.setReg(70, 120);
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
        PortaSeriale = nullptr;
        port.Disconnect();
        VKSetActiveRecipe(nullptr);
        VKConfigurator = nullptr;
        TVKMsg::setResponder({});
        VKSetListFormFactory(nullptr);
        VKSetScaleLoader(nullptr);
        VKSetBuiltInLoader(nullptr);
        OPT_Free();
        VKApplicationPath = savedPath;
    }

    // Open, Next, Connect, "Normal Resistance", a load current of 5.0 A typed in the wizard.
    void openAndChoose(TVKWitzFastSet &w)
    {
        w.FormShow(rec);
        w.Next();
        w.GBConnectClick();
        ASSERT_TRUE(w.SM_Step1);
        w.LoadTypeSelected(1, QStringLiteral("Normal Resistance"));
        ASSERT_TRUE(w.LoadValueCommitted(38, 5.0));
    }
    void send(TVKWitzFastSet &w)
    {
        w.GoTo(TVKWitzFastSet::PgSend);
        w.SetScheduler([](int) {});
        w.SendClick();
        for (int guard = 0; w.Sending() && guard < 1000; ++guard)
            w.SendTick();
        ASSERT_FALSE(w.Sending());
    }
    // The recipe, saved again, is byte for byte the file it was saved to.
    void expectAsItsFile()
    {
        EXPECT_FALSE(rec->HasUnsavedEdits());
        EXPECT_FALSE(rec->Change);
        // Under the same name in another folder: the name is part of the file.
        ASSERT_TRUE(QDir(prog.path()).mkpath("again"));
        const QString again = prog.filePath("again/saved.rec");
        ASSERT_TRUE(VKRecipeSave(*rec, again));
        EXPECT_EQ(fileBytes(again), fileBytes(file));
        rec->FileName = file;
    }
    // Downloads the recipe; the words it left in the unit, by register.
    uint16_t downloaded(int reg)
    {
        return sim.model.reg(reg);
    }
    void download()
    {
        TVKTransferEngine engine;
        engine.SetDelay([](int, bool) {});
        ASSERT_TRUE(engine.BeginDownload(*rec, *port.VKStrum(port.ActiveStrumIndex), 0, false));
        for (int guard = 0; engine.Running() && guard < 100000; ++guard)
            engine.Tick();
        ASSERT_EQ(engine.LastResult(), TVKTransferEngine::Result::Done);
    }

    QTemporaryDir prog;
    QString savedPath;
    TVKConfigurator cfg;
    TVKRecipesSV3PH *rec = nullptr;
    std::unique_ptr<TFormTalixPCSimpleMain> page;
    SimUnit sim{"TALIXC"};
    std::unique_ptr<SimFamilyUnit> unit;
    TVKSerPortMBus port;
    std::vector<VKMsgShown> shown;
    int answer = VKResNo;
    QString file, summary;
};

} // namespace

// Cancel after the unit was read and a load type chosen: the recipe is its file, nothing asks to
// save it, the page shows what it showed, and a Download sends the recipe, not the proposal.
TEST_F(FastSetRecipe, CancelLeavesTheRecipeAsItsFileAndDownloadSendsIt)
{
    TVKWitzFastSet w;
    openAndChoose(w);
    w.Cancel();
    w.Closed();
    expectAsItsFile();
    page->VKPrintSummary();
    EXPECT_EQ(page->PanSimpleDx->toPlainText(), summary);
    shown.clear();
    download();
    EXPECT_EQ(downloaded(20), 25);
    EXPECT_EQ(downloaded(23), 10);
    EXPECT_EQ(downloaded(70), 60);   // the recipe's own, not the unit's 120
}

// Finish after a whole send asks whether the recipe keeps the values. No: the recipe is its file.
// Yes: it holds what was sent and what was read, is marked changed, the page shows it, and a
// Download sends exactly that.
TEST_F(FastSetRecipe, FinishKeepsTheValuesOnlyWhenTheUserSaysSo)
{
    {
        TVKWitzFastSet w;
        openAndChoose(w);
        send(w);
        ASSERT_TRUE(w.SentWhole());
        shown.clear();
        answer = VKResNo;
        w.Finish();
        w.Closed();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, VKbtYesNo);
        expectAsItsFile();
    }
    TVKWitzFastSet w;
    openAndChoose(w);
    send(w);
    shown.clear();
    // Asked while the End page still shows how the send went.
    int pageAsked = -1;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown.push_back(m);
        pageAsked = w.ActivePage();
        return m.kind == VKbtOk ? VKResOk : VKResYes;
    });
    w.Finish();
    w.Closed();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(pageAsked, TVKWitzFastSet::PgEnd);
    EXPECT_TRUE(rec->HasUnsavedEdits());
    // "Normal Resistance": 18 = 3, 19 = 0, 20 = 8, 23 = 1, 29 = 20; the load current typed; the
    // unit's register 70 read at Connect.
    const std::pair<int, uint16_t> kept[] = {{18, 3}, {19, 0}, {20, 8}, {23, 1}, {29, 20}, {38, 50}, {70, 120}};
    for (const auto &[reg, value] : kept)
        EXPECT_EQ(rec->Par(reg)->RecBinVal, value) << "parameter " << reg;
    // The page was told: its summary is the one it prints for the recipe as it now is.
    const QString shownNow = page->PanSimpleDx->toPlainText();
    EXPECT_NE(shownNow, summary);
    page->VKPrintSummary();
    EXPECT_EQ(page->PanSimpleDx->toPlainText(), shownNow);
    // The unit back to other values; a Download puts the kept ones there.
    for (const auto &[reg, value] : kept)
        sim.model.setReg(reg, static_cast<uint16_t>(value + 1));
    download();
    for (const auto &[reg, value] : kept)
        EXPECT_EQ(downloaded(reg), value) << "register " << reg;
}
