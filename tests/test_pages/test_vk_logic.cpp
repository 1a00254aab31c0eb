// The VK47 and VK64 pages' behaviour without their forms: a session on the family's thread
// against the simulated unit, driven through TVKVK47Page and TVKVK64Page alone.
#include "LiveRig.h"

#include "TVKStrumMBus.h"
#include "TVKVK47Page.h"
#include "TVKVK64Page.h"
#include "TVKValueBuff.h"
#include "UnitVK.h"
#include "VKTestPollers.h"
#include "VKTestSession.h"
#include "VKWait.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace VKByteRegs;

namespace {

TVKTestSession::Profile byteProfile(std::function<bool()> search, std::function<TVKStrumMBus *()> strum)
{
    TVKTestSession::Profile p;
    p.search = std::move(search);
    p.notFoundStops = [] { return true; };
    p.checkModel = [strum] {
        TVKStrumMBus *s = strum();
        return s && s->Check121(0x00FF);
    };
    return p;
}

struct VK47LogicRig : LiveRig {
    VK47LogicRig()
        : LiveRig("VK47"),
          session(VKVK47PollerInstance(), byteProfile([this] { return logic.SearchUnit(); }, [this] { return logic.Strum(); })),
          logic(session)
    {
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    }
    ~VK47LogicRig() { session.GoOffLine(); }

    // Sets unit registers, waits until the thread has brought them into the image, then for a
    // view of the block they belong to (the view says which block the thread has just read).
    template <class Pick> bool viewOf(std::initializer_list<std::pair<int, uint16_t>> regs, Pick pick, TVKVK47View &out)
    {
        for (const auto &[n, w] : regs)
            sim.model.setReg(n, w);
        const bool inImage = waitFor([&] {
            for (const auto &[n, w] : regs)
                if (logic.Reg(n) != w)
                    return false;
            return true;
        });
        return inImage && waitFor([&] {
                   const auto v = logic.BuildView();
                   if (!v || !pick(*v))
                       return false;
                   out = *v;
                   return true;
               });
    }

    TVKTestSession session;
    TVKVK47Page logic;
};

} // namespace

TEST(VKByteRegsRules, AnInputChoosingTheFiringTypeOrAFailedReadHoldsTheTab)
{
    EXPECT_FALSE(InputLeavesFiringFree(std::nullopt));
    EXPECT_FALSE(InputLeavesFiringFree(uint16_t(4)));
    for (uint16_t fn : {0, 1, 3, 5})
        EXPECT_TRUE(InputLeavesFiringFree(fn)) << fn;
}

TEST(VK47Logic, MeasuresAndStatusFromRegisters1To6)
{
    VK47LogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    EXPECT_FALSE(rig.logic.BuildView().has_value());   // no thread: nothing to show
    ASSERT_TRUE(rig.session.GoOnLine()) << rig.messageTexts().join('|').toStdString();
    TFormWait2 wait;
    FormWait2 = &wait;

    struct Case {
        uint16_t r1, r3, r4, r5, r6;
        int sizeIndex;
        long current, span;
        bool calibrating, on, hb, sc, serial, enabled;
        const char *inpSel;
        int reference, percent, rescaling;
    };
    const Case cases[] = {
        // 102 x 25 / 255 = 10 A; 128 of 255 is 50 %
        {102, 0x05, 0x06, 128, 128, 1, 10, 25, false, true, false, true, true, true, "Power from RS485", 128, 50, 50},
        // "35A" reads on a 50 A span
        {102, 0x02, 0x04, 255, 255, 2, 20, 50, false, false, true, false, false, true, "Analogue input", 255, 100, 100},
        // "450A" on 800 A; rescaling 3 of 255 rounds to 1 %
        {255, 0x00, 0x00, 0, 3, 18, 800, 800, false, false, false, false, false, false, "Analogue input", 0, 0, 1},
        // calibrating: every light on
        {51, 0x08, 0x02, 64, 0, 1, 5, 25, true, true, true, true, true, false, "Power from RS485", 64, 25, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "r1 " << c.r1 << " r3 " << c.r3 << " r4 " << c.r4 << " size " << c.sizeIndex);
        rig.logic.UnitSizeChanged(c.sizeIndex);
        TVKVK47View v;
        ASSERT_TRUE(rig.viewOf({{1, c.r1}, {3, c.r3}, {4, c.r4}, {5, c.r5}, {6, c.r6}},
                               [](const TVKVK47View &v) { return v.measures; }, v));
        EXPECT_FALSE(v.firing);
        EXPECT_FALSE(v.linkError);
        EXPECT_EQ(v.current, c.current);
        EXPECT_EQ(v.currentSpan, c.span);
        EXPECT_EQ(v.status.calibrating, c.calibrating);
        EXPECT_EQ(v.status.ledOn, c.on);
        EXPECT_EQ(v.status.ledHB, c.hb);
        EXPECT_EQ(v.status.ledSC, c.sc);
        EXPECT_EQ(v.status.referenceFromSerial, c.serial);
        EXPECT_EQ(v.status.enabled, c.enabled);
        EXPECT_EQ(v.inpSelText, QString::fromUtf8(c.inpSel));
        EXPECT_EQ(v.reference, c.reference);
        EXPECT_EQ(v.referencePercent, c.percent);
        EXPECT_EQ(v.status.rescaling, c.rescaling);
        EXPECT_EQ(wait.isVisible(), c.calibrating);
    }
    rig.session.GoOffLine();
    rig.logic.EndCalibrationWait();
    FormWait2 = nullptr;
}

TEST(VK47Logic, FiringSettingsFromRegisters124To128)
{
    VK47LogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.session.GoOnLine()) << rig.messageTexts().join('|').toStdString();

    struct Case {
        uint16_t r124, r125, r126, r127;
        bool mouseOnTabs;
        int tab;   // -1: the tab and its text are left alone
        const char *text;
        bool delayTrigger, softStart, softStartBox;
        int bursts;
        double delayMs;
        const char *cycle, *softStartText;
        int softStartTime;
    };
    const Case cases[] = {
        // PA with soft start 50 x 10 ms; cycle time 240 of 255 on a 12750 msec scale
        {VKUnit::pack(20, 30), VKUnit::pack(50, 0x14), VKUnit::pack(3, 8), VKUnit::pack(240, 0), false, 3, "PA",
         false, true, true, 8, 3.0, "12000 msec", "500 ms", 50},
        // BF with delay trigger: the delay spin in the soft start's place
        {VKUnit::pack(0, 25), 0x0023, VKUnit::pack(0, 40), VKUnit::pack(100, 0x55), false, 2, "BF", true, false,
         false, 40, 2.5, "5000 msec", "0 ms", 0},
        // PA with delay trigger: no delay spin on PA
        {0, 0x0024, 2, VKUnit::pack(60, 0), false, 3, "PA", false, false, false, 2, 0.0, "3000 msec", "0 ms", 0},
        // ZC, no option
        {0, 0x0001, 2, 0, false, 0, "ZC", false, false, true, 2, 0.0, "0 msec", "0 ms", 0},
        // an unknown type leaves the tab
        {0, 0x0035, 2, 0, false, -1, "", false, false, true, 2, 0.0, "0 msec", "0 ms", 0},
        // the mouse on the tabs: SC is not shown, the options are
        {0, VKUnit::pack(7, 0x12), 2, 0, true, -1, "", false, true, true, 2, 0.0, "0 msec", "70 ms", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "r125 " << c.r125);
        rig.logic.FirInEdit = c.mouseOnTabs;
        TVKVK47View v;
        ASSERT_TRUE(rig.viewOf({{124, c.r124}, {125, c.r125}, {126, c.r126}, {127, c.r127}},
                               [](const TVKVK47View &v) { return v.firing; }, v));
        EXPECT_FALSE(v.measures);
        EXPECT_EQ(v.firingTab.value_or(-1), c.tab);
        EXPECT_EQ(v.firingText, QString::fromUtf8(c.text));
        EXPECT_EQ(v.delayTrigger, c.delayTrigger);
        EXPECT_EQ(v.softStart, c.softStart);
        EXPECT_EQ(v.softStartBox, c.softStartBox);
        EXPECT_EQ(v.bursts, c.bursts);
        EXPECT_DOUBLE_EQ(v.delayTriggerMs, c.delayMs);
        EXPECT_EQ(v.cycleText, QString::fromUtf8(c.cycle));
        EXPECT_EQ(v.softStartText, QString::fromUtf8(c.softStartText));
        EXPECT_EQ(v.softStartTime, c.softStartTime);
    }
    // The tab last shown is the one a refused click goes back to.
    EXPECT_EQ(rig.logic.FiringTab(), 0);
}

TEST(VK47Logic, AFiringClickWritesTypeAndCycleInOneGuardedTableUnlessAnInputChoosesTheType)
{
    VK47LogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    EXPECT_FALSE(rig.logic.FiringClick(0));   // no thread
    EXPECT_EQ(rig.sim.requests(), 0u);
    ASSERT_TRUE(rig.session.GoOnLine());
    rig.sim.model.setReg(125, VKUnit::pack(2, 0x13));   // BF with soft start
    rig.sim.model.setReg(127, VKUnit::pack(100, 0x55));
    TVKVK47View v;
    ASSERT_TRUE(rig.viewOf({{125, VKUnit::pack(2, 0x13)}}, [](const TVKVK47View &v) { return v.firingTab == 2; }, v));

    // An input choosing the type (function 4), on either input: nothing written.
    for (auto di : {std::pair{4, 0}, std::pair{0, 4}}) {
        rig.sim.model.setReg(32, uint16_t(di.first));
        rig.sim.model.setReg(33, uint16_t(di.second));
        const size_t m = rig.sim.requests();
        EXPECT_FALSE(rig.logic.FiringClick(0));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        for (const SimRequest &r : rig.trace())
            if (r.seq > m)
                EXPECT_TRUE(r.function != 6 && r.function != 16) << r.address;
    }
    // The unit's own type: no read, no write.
    rig.sim.model.setReg(32, 0);
    rig.sim.model.setReg(33, 0);
    EXPECT_FALSE(rig.logic.FiringClick(2));
    EXPECT_FALSE(rig.logic.FiringClick(4));   // no such tab
    // Free: ZC with its cycle time 60, options, soft start and 127's low byte kept.
    EXPECT_TRUE(rig.logic.FiringClick(0));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(127) == VKUnit::pack(60, 0x55); }));
    EXPECT_EQ(rig.sim.model.reg(125), VKUnit::pack(2, 0x11));
    const auto enable = rig.writesTo(123);
    ASSERT_FALSE(enable.empty());
    EXPECT_EQ(enable.back(), 0x5A17);
}

// ---- VK64 ----

namespace {

// The thread samples into the page's buffers through the page it is bound to.
struct BufferPage : IPollVK64Page {
    explicit BufferPage(TVKVK64Page &p) : page(p) {}
    void VKRefreshTestValue() override { ++refreshes; }
    TVK64Buffers VK64Buffers() const override { return page.Buffers(); }
    double ScopeVSpan() const override { return page.V_Span; }
    double ScopeCTSpan() const override { return page.CT_Span; }
    TVKVK64Page &page;
    int refreshes = 0;
};

struct VK64LogicRig : LiveRig {
    VK64LogicRig()
        : LiveRig("VK64"),
          session(VKVK64PollerInstance(),
                  byteProfile([this] { return logic.SearchUnit(1); }, [this] { return logic.Strum(); })),
          logic(session), bound(logic)
    {
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
        VKPollSetVK64Page(&bound);
    }
    ~VK64LogicRig()
    {
        session.GoOffLine();
        VKPollSetVK64Page(nullptr);
    }
    TVKStrumMBus *image() { return port.fGetVKStrum(TVKVK64Page::StrumSlot); }
    // Waits until the thread has brought the unit's words into the image.
    bool inImage(std::initializer_list<std::pair<int, uint16_t>> regs)
    {
        for (const auto &[n, w] : regs)
            sim.model.setReg(n, w);
        return waitFor([&] {
            for (const auto &[n, w] : regs)
                if (logic.Reg(n) != w)
                    return false;
            return true;
        });
    }

    TVKTestSession session;
    TVKVK64Page logic;
    BufferPage bound;
};

} // namespace

TEST(VK64Logic, ViewFromRegisters3457And125And128)
{
    VK64LogicRig rig;
    TFormWait2 wait;
    FormWait2 = &wait;
    TVKStrumMBus *s = rig.image();
    ASSERT_NE(s, nullptr);

    struct Case {
        uint16_t r3, r4, r5, r7, r125, r128;
        int sizeIndex;
        bool calibrating, serial, enabled, limitSerial;
        const char *inpSel, *curLimSel;
        int feedV, curLimit, overTemp;   // -1: the light keeps its state
        bool feedbackSelectable;
        const char *feedbackText;        // "": the label is left
        int feedbackTab;
        const char *softStartText;
        int softStart, prop, integral;
        const char *powerText;
        int powerGauge;                  // -1: left
        int loadRed;                     // -1: the button colour
        int reference;                   // -1: left
        const char *limitText;
        int limitSlider;                 // -1: left
        int limitSpan;
        double limitGauge, split;
    };
    const Case cases[] = {
        // current limit active, everything from the serial line, feedback I
        {0x14, 0x16, VKUnit::pack(9, 128), 255, VKUnit::pack(20, 0x40), VKUnit::pack(18, 50), 1, false, true, true,
         true, "Power from RS485", "Limit from RS485", 0, 1, 0, true, "Feed-Back: I", 2, "1000 msec", 20, 18, 50, "50",
         128, 128, 128, "25", 255, 25, 25, 25},
        // the unit changed to V; over temperature; external sources on a 50 A unit
        {0x20, 0x04, 0x00FF, 128, VKUnit::pack(2, 0x21), VKUnit::pack(1, 2), 2, false, false, true, false,
         "External input", "Limit from analogue input", 1, 0, 1, false, "Feed-Back: V", 1, "100 msec", 2, 1, 2, "100",
         255, 255, -1, "25", -1, 50, 25, 25},
        // calibrating, not enabled, an unknown feedback code: label left, tab as last known
        {0x08, 0x02, 0x0040, 0, 0x0060, 0, 1, true, true, false, false, "Power from RS485",
         "Limit from analogue input", -1, -1, -1, true, "", 1, "0 msec", 0, 0, 0, "0", -1, -1, -1, "0", -1, 25, 0, 0},
        // feedback P (VxI) and V2
        {0x04, 0x04, 0, 51, VKUnit::pack(0, 0x80), 0, 1, false, false, true, false, "External input",
         "Limit from analogue input", 0, 0, 0, true, "Feed-Back: VxI", 3, "0 msec", 0, 0, 0, "0", 0, 0, -1, "5", -1, 25,
         5, 5},
        {0x04, 0x04, 0, 0, 0x0000, 0, 1, false, false, true, false, "External input", "Limit from analogue input", 0, 0,
         0, true, "Feed-Back: V2", 0, "0 msec", 0, 0, 0, "0", 0, 0, -1, "0", -1, 25, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "r3 " << c.r3 << " r4 " << c.r4 << " r125 " << c.r125);
        s->ParVal[3] = c.r3;
        s->ParVal[4] = c.r4;
        s->ParVal[5] = c.r5;
        s->ParVal[7] = c.r7;
        s->ParVal[125] = c.r125;
        s->ParVal[128] = c.r128;
        rig.logic.UnitSizeChanged(c.sizeIndex);
        const TVKVK64View v = rig.logic.BuildView();
        EXPECT_EQ(v.status.calibrating, c.calibrating);
        EXPECT_EQ(v.status.referenceFromSerial, c.serial);
        EXPECT_EQ(v.status.enabled, c.enabled);
        EXPECT_EQ(v.limitFromSerial, c.limitSerial);
        EXPECT_EQ(v.inpSelText, QString::fromUtf8(c.inpSel));
        EXPECT_EQ(v.curLimSelText, QString::fromUtf8(c.curLimSel));
        auto light = [](const std::optional<bool> &l) { return l ? int(*l) : -1; };
        EXPECT_EQ(light(v.ledFeedbackV), c.feedV);
        EXPECT_EQ(light(v.ledCurrentLimit), c.curLimit);
        EXPECT_EQ(light(v.ledOverTemp), c.overTemp);
        EXPECT_EQ(v.feedbackSelectable, c.feedbackSelectable);
        EXPECT_EQ(v.feedbackText.value_or(QString()), QString::fromUtf8(c.feedbackText));
        EXPECT_EQ(v.feedbackTab.value_or(-1), c.feedbackTab);
        EXPECT_EQ(v.softStartText, QString::fromUtf8(c.softStartText));
        EXPECT_EQ(v.softStart, c.softStart);
        EXPECT_EQ(v.prop, c.prop);
        EXPECT_EQ(v.integral, c.integral);
        EXPECT_EQ(v.powerText, QString::fromUtf8(c.powerText));
        EXPECT_EQ(v.powerGauge.value_or(-1), c.powerGauge);
        if (c.loadRed < 0)
            EXPECT_FALSE(v.loadColour.has_value());
        else
            EXPECT_EQ(v.loadColour, QColor(c.loadRed, 255 - c.loadRed, 255 - c.loadRed));
        EXPECT_EQ(v.reference.value_or(-1), c.reference);
        EXPECT_EQ(v.limitText, QString::fromUtf8(c.limitText));
        EXPECT_EQ(v.limitSlider.value_or(-1), c.limitSlider);
        EXPECT_EQ(v.limitSpan, c.limitSpan);
        EXPECT_DOUBLE_EQ(v.limitGauge, c.limitGauge);
        EXPECT_DOUBLE_EQ(v.currentSplit, c.split);
    }
    rig.logic.EndCalibrationWait();
    FormWait2 = nullptr;
}

TEST(VK64Logic, TheAveragingTickScalesTheAveragesAndTheCurrentByte)
{
    VK64LogicRig rig;
    TVKStrumMBus *s = rig.image();
    ASSERT_NE(s, nullptr);
    for (uint16_t v : {100, 110, 120})
        rig.logic.VKVal001L->Add(v);   // average 110
    rig.logic.VKVal124->Add(50);
    s->ParVal[1] = VKUnit::pack(102, 7);
    s->ParVal[127] = 200;
    TVKVK64Averages a = rig.logic.BuildAverages();
    EXPECT_EQ(a.currentText, "10");   // high byte of 1: 102 x 25 / 255
    EXPECT_DOUBLE_EQ(a.currentGauge, 10);
    EXPECT_EQ(a.currentSpan, 25);
    EXPECT_EQ(a.voltageText, "114");  // 110 x 265 / 255 = 114.3
    EXPECT_DOUBLE_EQ(a.voltageGauge, 114);
    EXPECT_EQ(a.powerText, "25");     // 50 x 100 / 200
    EXPECT_DOUBLE_EQ(a.powerGauge, 25);

    rig.logic.VoltageChanged(1);      // 480V: 550 V span
    rig.logic.UnitSizeChanged(10);    // 125A: 150 A span
    s->ParVal[127] = 0;               // taken as 1
    a = rig.logic.BuildAverages();
    EXPECT_EQ(a.currentText, "60");   // 102 x 150 / 255
    EXPECT_EQ(a.currentSpan, 150);
    EXPECT_EQ(a.voltageText, "237");  // 110 x 550 / 255 = 237.3
    EXPECT_EQ(a.powerText, "5000");
    EXPECT_DOUBLE_EQ(rig.bound.ScopeVSpan(), 550);
    EXPECT_DOUBLE_EQ(rig.bound.ScopeCTSpan(), 150);
}

TEST(VK64Logic, SourceTogglesWriteRegister4AndTakingASourceBackShowsTheUnitsWord)
{
    VK64LogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ASSERT_TRUE(rig.session.GoOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.inImage({{4, 0x16}, {5, VKUnit::pack(3, 77)}, {7, 99}}));

    // The reference back from the serial line: the slider shows the low byte of 5.
    TVKVK64Page::SourceClick c = rig.logic.InpSelClick();
    EXPECT_EQ(c.slider, 77);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(4) == 0x14 && rig.logic.Reg(4) == 0x14; }));
    // The limit back: the low byte of 7.
    c = rig.logic.CurLimSelClick();
    EXPECT_EQ(c.slider, 99);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(4) == 0x04 && rig.logic.Reg(4) == 0x04; }));
    // To the serial line: nothing to show back.
    c = rig.logic.InpSelClick();
    EXPECT_FALSE(c.slider.has_value());
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(4) == 0x06; }));
    // The limit slider writes register 7 alone.
    rig.logic.LimitMoved(200);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(7) == 200; }));
    EXPECT_TRUE(rig.writesTo(123).empty());   // command registers go without the enable word
}

TEST(VK64Logic, FeedbackAndGainsAreGuardedTablesAndOffLineNothingIsSent)
{
    VK64LogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    EXPECT_FALSE(rig.logic.FeedbackClick(2));   // off line
    rig.logic.PropCommit(40);                   // "ClickOnline", nothing written
    ASSERT_FALSE(rig.messages.empty());
    EXPECT_EQ(rig.messages.back().text, "Click ON LINE first");
    rig.logic.ScopeOpened();
    EXPECT_EQ(rig.sim.requests(), 0u);

    ASSERT_TRUE(rig.session.GoOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.inImage({{125, VKUnit::pack(20, 0x01)}, {128, VKUnit::pack(18, 50)}}));
    EXPECT_FALSE(rig.logic.FeedbackClick(4));   // no such tab
    // P: code 128 into the low byte, the soft start and bit 0 kept; done when 125 was read back.
    EXPECT_TRUE(rig.logic.FeedbackClick(3));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(125) == VKUnit::pack(20, 0x81); }));
    // The soft start into 125's high byte, the integral gain into 128's low byte.
    rig.logic.SoftStartCommit(30);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(125) == VKUnit::pack(30, 0x81); }));
    rig.logic.IntCommit(60);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(128) == VKUnit::pack(18, 60); }));
    EXPECT_EQ(rig.writesTo(123).size(), 3u);   // one enable word per table
    // The scope's one read of register 2.
    const size_t m = rig.sim.requests();
    rig.logic.ScopeOpened();
    bool read2 = false;
    for (const SimRequest &r : rig.trace())
        if (r.seq > m && r.function == 3 && r.address == 2 && r.count == 1)
            read2 = true;
    EXPECT_TRUE(read2);

    // Not from a unit that has stopped answering (whatever answers next is checked first): no
    // such read among the requests up to two polls later.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return rig.session.Link() != TVKLinkState::Live; }));
    const size_t silent = rig.sim.requests();
    rig.logic.ScopeOpened();
    ASSERT_TRUE(rig.sim.waitRequests(silent + 2));
    // (A read while earlier requests are owed asks for more registers; the thread's own reads
    // start elsewhere.)
    for (const SimRequest &r : rig.trace())
        EXPECT_FALSE(r.seq > silent && r.function == 3 && r.address == 2) << "register 2 read while silent";
    rig.sim.model.silent = false;
}

// The status both VK pages show from registers 3, 4 and 6; the wait box goes up when the unit
// starts calibrating and down when it stops, and also when the page is closed meanwhile.
TEST(VKBytePage, StatusOfTheUnitAndTheCalibrationWaitBox)
{
    LiveRig rig("VK64");
    TFormWait2 wait;
    FormWait2 = &wait;
    TVKTestSession session(VKVK64PollerInstance(), TVKTestSession::Profile{});
    auto page = std::make_unique<TVKVK64Page>(session);
    TVKStrumMBus *s = rig.port.fGetVKStrum(TVKVK64Page::StrumSlot);
    ASSERT_NE(s, nullptr);
    struct Case {
        uint16_t r3, r4, r6;
        bool calibrating, on, hb, sc, serial, enabled;
        int rescaling;
    };
    const Case cases[] = {
        {0x05, 0x06, 255, false, true, false, true, true, true, 100},
        {0x02, 0x00, 128, false, false, true, false, false, false, 50},
        {0x08, 0x02, 3, true, true, true, true, true, false, 1},   // every light on while calibrating
        {0x0C, 0xF9, 0, true, true, true, true, false, false, 0},
        {0x00, 0x04, 0, false, false, false, false, false, true, 0},
        {0x08, 0x00, 0, true, true, true, true, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "r3 " << c.r3 << " r4 " << c.r4 << " r6 " << c.r6);
        s->ParVal[3] = c.r3;
        s->ParVal[4] = c.r4;
        s->ParVal[6] = c.r6;
        const TVKByteStatus st = page->Status();
        EXPECT_EQ(st.calibrating, c.calibrating);
        EXPECT_EQ(st.ledOn, c.on);
        EXPECT_EQ(st.ledHB, c.hb);
        EXPECT_EQ(st.ledSC, c.sc);
        EXPECT_EQ(st.referenceFromSerial, c.serial);
        EXPECT_EQ(st.enabled, c.enabled);
        EXPECT_EQ(st.rescaling, c.rescaling);
        EXPECT_EQ(wait.isVisible(), c.calibrating);
        if (c.calibrating)
            EXPECT_EQ(wait.lblMessage->text(), "Calibration in progress...");
    }
    // Still calibrating when the page goes: nothing else would take the box down.
    page.reset();
    EXPECT_FALSE(wait.isVisible());
    FormWait2 = nullptr;
}
