// The TEST pages as the navigator creates them before their own issues: going on and off line
// against the simulated unit, the family globals they free, the layout checks, the VK64 buffers
// and the SOLVARA averaging.
#include "SimUnit.h"
#include "TFormSV3PHTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormVK64Test1.h"
#include "TVKValueBuff.h"
#include "VKPolling.h"
#include "VKUnitWordsTalixC.h"
#include "test_navigator_env.h"

#include "VKFuncLang.h"
#include "VKInstrumentTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test uses the environment that is brought up once for the whole suite. It counts on
// TearDown to free whatever polling thread a page left running, and to give the next test a port
// with no master.
class PlaceholderPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NavigatorTestEnv::Up(); }
    static void TearDownTestSuite() { NavigatorTestEnv::Down(); }

    void TearDown() override
    {
        // All four polling globals are freed even when a test never went on line. This covers a
        // test that stops on a failed ASSERT before its own GoOffLine, so no thread outlives it
        // into the next test.
        VKFreePolling(PollingSV);
        VKFreePolling(PollingTalixx);
        VKFreePolling(PollingTalixPC);
        VKFreePolling(PollingTalixZelx);
        // OptUnitNotFound is set only by the missing-unit test; it is reset here so later tests
        // search with it off.
        OptUnitNotFound = false;
        // The port keeps its first master for life: a fresh one for the next unit.
        delete PortaSeriale;
        PortaSeriale = new TVKSerPortMBus();
        PortaSeriale->VKAddInstruments();
    }

    // The model becomes active as the navigator makes it; the port talks to a simulated unit.
    void activate(const char *key, SimUnit *unit = nullptr)
    {
        TVKRecipes *rec = VKConfigurator->RecipeByKey(key);
        ASSERT_NE(rec, nullptr);
        VKSetActiveRecipe(rec);
        // The port's active instrument follows the model's index in the instrument table, as the
        // navigator sets it when the model is chosen.
        PortaSeriale->ActiveStrumIndex = uint16_t(VKInstrumentIndex(key));
        PortaSeriale->VKComSetting.Ser_TimeOut = 100;
        // Without a unit no master is installed, so the layout-only tests below never talk to the
        // port.
        if (unit)
            PortaSeriale->SetMasterFactory(unit->loopbackFactory());
        // Messages from earlier steps are dropped so each test counts only its own, e.g. exactly
        // one alarm in the wrong-unit test.
        NavigatorTestEnv::messages.clear();
    }
};

TEST_F(PlaceholderPages, SolvaraPageGoesOnLineWithItsThreadAndOffLineAgain)
{
    SimUnit unit("SOLVARA3PH");
    activate("SOLVARA3PH", &unit);
    TFormSV3PHTest1 page;
    page.GoOnLine();
    EXPECT_TRUE(page.IsOnLine());
    EXPECT_TRUE(page.GBOnLine->isChecked());
    ASSERT_NE(PollingSV, nullptr);
    // The request count is taken after going on line, so waiting for two more proves the thread
    // keeps polling rather than counting the search's own requests.
    const size_t seen = unit.requests();
    EXPECT_TRUE(unit.waitRequests(seen + 2));   // the thread polls
    page.GoOffLine();
    EXPECT_EQ(PollingSV, nullptr);
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_FALSE(page.GBOnLine->isChecked());
    EXPECT_TRUE(NavigatorTestEnv::messages.isEmpty());
}

TEST_F(PlaceholderPages, AnotherUnitTypeKeepsThePageOffLine)
{
    SimUnit unit("TALIXM");   // a TALIX M answers where a SOLVARA was expected
    activate("SOLVARA3PH", &unit);
    TFormSV3PHTest1 page;
    page.GoOnLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_EQ(PollingSV, nullptr);
    // Exactly one message: the refusal, in the alarm colour, opening with the language text for an
    // invalid unit type.
    ASSERT_EQ(NavigatorTestEnv::messages.size(), 1);
    EXPECT_EQ(NavigatorTestEnv::messages[0].colour, VKclAlarm);
    EXPECT_TRUE(NavigatorTestEnv::messages[0].text.startsWith(LNG_GetString("MSG", "TST_No_Valid_UnitType")));
}

TEST_F(PlaceholderPages, MissingUnitStopsThePageWhenTheOptionSaysSo)
{
    SimUnit unit("TALIXM");
    // A silent unit answers nothing; with OptUnitNotFound on, the failed search leaves the page
    // off line and starts no thread.
    unit.model.silent = true;
    activate("TALIXM", &unit);
    OptUnitNotFound = true;
    TFormTALIXTest1 page;
    page.GoOnLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_EQ(PollingTalixx, nullptr);
}

TEST_F(PlaceholderPages, TalixLayoutFollowsTheUnitType)
{
    activate("TALIXM");
    TFormTALIXTest1 page;
    // Register 36 holds the unit type; it is written straight into the recipe, so CheckModel reads
    // it without any unit on the port.
    TVKValue *type = PActiveRec->Par(36);
    ASSERT_NE(type, nullptr);
    using F = TFormTALIXTest1;
    // raw is the unit type, shown the firing tabs expected visible, and limits whether the three
    // current-limit panels are shown.
    struct Case {
        uint16_t raw;
        std::vector<int> shown;
        bool limits;
    } cases[] = {
        {3, {F::ZC, F::SC, F::BF, F::BFS, F::BFDT, F::PAS, F::PA}, false},
        {4, {F::ZC, F::BF}, false},
        {5, {F::ZC, F::BF}, false},
        {6, {F::BFDT, F::PAS, F::PA}, true},
    };
    for (const Case &c : cases) {
        type->SetBinVal(c.raw);
        // A model argument of -1 forces the refresh whatever the last type seen.
        page.CheckModel(-1);
        // A tab must be visible exactly when its index is listed, e.g. type 4 shows only ZC and BF
        // and hides the rest.
        for (int i = 0; i < F::FiringCount; ++i)
            EXPECT_EQ(page.FiringVisible(i), std::count(c.shown.begin(), c.shown.end(), i) == 1)
                << "type " << c.raw << " tab " << F::FiringNames[i];
        for (QWidget *panel : {page.pnlCurrentLinitCmd, page.SBCurrentLinit, page.pnlCurrentLinitRef})
            EXPECT_EQ(!panel->isHidden(), c.limits) << c.raw;
    }
    // Another value, or no forced refresh without a new register 36, leaves the layout alone.
    type->SetBinVal(9);
    page.CheckModel(-1);
    type->SetBinVal(3);
    page.CheckModel(0);
    EXPECT_FALSE(page.FiringVisible(F::ZC));
    EXPECT_FALSE(page.SBCurrentLinit->isHidden());
}

TEST_F(PlaceholderPages, CFamilyPagesLockTheUnitAndCloseThePortWhenGoingOffLine)
{
    // Both C-family keys run in one test; TearDown is called by hand at the end of each pass, so
    // the second key starts with no thread and a fresh port.
    for (const char *key : {"TALIXS", "TALEX1x3"}) {
        SCOPED_TRACE(key);
        SimUnit unit(key);
        activate(key, &unit);
        std::unique_ptr<ITestPage> page;
        if (QString(key) == "TALIXS")
            page = std::make_unique<TFormTalixSTest1>();
        else
            page = std::make_unique<TFormTALEX1x3Test1>();
        page->GoOnLine();
        EXPECT_TRUE(page->IsOnLine());
        ASSERT_NE(PollingTalixZelx, nullptr);
        EXPECT_EQ(PollingTalixZelx->Model, QString(key));
        // The trace is emptied so only the requests made while going off line are searched for the
        // lock.
        unit.trace().clear();
        page->GoOffLine();
        EXPECT_EQ(PollingTalixZelx, nullptr);
        EXPECT_FALSE(PortaSeriale->Connected);
        bool locked = false;
        // The lock is a Modbus function 6 (write single register) of value 0 to the write-lock
        // register; any such request in the trace counts.
        for (const SimRequest &r : unit.trace().entries())
            locked = locked || (r.function == 6 && r.address == VKTalixC_RegWriteLock && r.values == std::vector<uint16_t>{0});
        EXPECT_TRUE(locked);
        TearDown();
    }
}

TEST_F(PlaceholderPages, TalexOneByThreeLaysOutItsPhases)
{
    activate("TALEX1x3");
    TFormTALEX1x3Test1 page;
    TVKValue *type = PActiveRec->Par(36);
    ASSERT_NE(type, nullptr);
    struct Case {
        uint16_t raw;
        bool phaseCurrents;
        bool neutral;
    } cases[] = {{7, false, false}, {8, true, false}, {9, true, true}, {10, true, true}};
    for (const Case &c : cases) {
        type->SetBinVal(c.raw);
        page.CheckModel(-1);
        EXPECT_EQ(!page.pnlZEL3phAmp->isHidden(), c.phaseCurrents) << c.raw;
        EXPECT_EQ(!page.CBLoadNeutralConnected->isHidden(), c.neutral) << c.raw;
    }
}

TEST_F(PlaceholderPages, ZonePageFreesOnlyAThreadThatExists)
{
    // No unit at first: the page is taken off line without ever having had a thread.
    activate("TALIXPC");
    TFormTalixPCTest1 page;
    // Disabled at design time; the refresh enables them by the unit's mode.
    page.TBSetupEdit->setEnabled(true);
    page.TBSetupDone->setEnabled(true);
    page.GoOffLine();   // no thread: nothing changes
    EXPECT_TRUE(page.TBSetupEdit->isEnabled());
    EXPECT_TRUE(page.TBSetupDone->isEnabled());

    SimUnit unit("TALIXPC");
    activate("TALIXPC", &unit);
    page.GoOnLine();
    ASSERT_NE(PollingTalixPC, nullptr);
    page.TBSetupEdit->setEnabled(true);
    page.TBSetupDone->setEnabled(true);
    // With a thread running, going off line frees it and disables both setup buttons.
    page.GoOffLine();
    EXPECT_EQ(PollingTalixPC, nullptr);
    EXPECT_FALSE(page.TBSetupEdit->isEnabled());
    EXPECT_FALSE(page.TBSetupDone->isEnabled());
}

TEST_F(PlaceholderPages, VK64PageOwnsTheBuffersTheThreadFills)
{
    activate("VK64");
    TFormVK64Test1 page;
    // The constructed page registers itself as the page the VK64 thread fills.
    EXPECT_EQ(VKPollVK64Page(), &page);
    const TVK64Buffers b = page.VK64Buffers();
    ASSERT_NE(b.VKVal124, nullptr);
    ASSERT_NE(b.VKVal125H, nullptr);
    EXPECT_EQ(b.VKVal124->MaxVal(), 10u);
    // The three samples 10, 20 and 30 average to 20, which the label shows for register 124.
    for (uint16_t v : {10, 20, 30})
        b.VKVal124->Add(v);
    page.VKRefreshTestValue();
    EXPECT_TRUE(page.lblValues->text().contains("124: 20"));
}

TEST_F(PlaceholderPages, SolvaraPageAveragesItsMeasures)
{
    // The three-phase page is built under the one-phase recipe, and it switches averaging on for
    // registers 31 to 35 and 8 of the active recipe, while register 30 stays off.
    activate("SOLVARA1PH");
    TFormSV3PHTest1 page;
    for (int n : {31, 32, 33, 34, 35, 8}) {
        TVKValue *v = PActiveRec->Par(n);
        ASSERT_NE(v, nullptr) << n;
        EXPECT_TRUE(v->AvgEnable()) << n;
    }
    EXPECT_FALSE(PActiveRec->Par(30)->AvgEnable());
}

} // namespace
