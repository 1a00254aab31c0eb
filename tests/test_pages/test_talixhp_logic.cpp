// The TALIX HP page's behaviour without its form: a session on the HP thread against the
// simulated unit, driven through TVKTalixHPPage alone.
#include "LiveRig.h"

#include "TVKTalixHPPage.h"
#include "UnitTalixHP.h"
#include "VKTestPollers.h"
#include "VKTestSession.h"

#include <gtest/gtest.h>

using namespace VKTalixHP;

namespace {

// The session as the page makes it: 10 ms tick, a unit not found always stops, the port closes
// off line, the model check before the thread.
struct HPLogicRig : LiveRig {
    HPLogicRig() : LiveRig("TALIXHP"), session(VKTalixHPPollerInstance(), profile()), logic(session) {}
    ~HPLogicRig() { session.GoOffLine(); }

    TVKTestSession::Profile profile()
    {
        TVKTestSession::Profile p;
        p.tickMs = 10;
        p.notFoundStops = [] { return true; };
        p.disconnectOnOffline = true;
        p.checkModel = [this] { return logic.CheckModel(); };
        return p;
    }
    // Builds views until one satisfies pred (each view reads register 81 through the thread).
    template <class F> bool viewUntil(F pred, TVKTalixHPView *last = nullptr)
    {
        TVKTalixHPView v;
        const bool ok = waitFor([&] {
            v = logic.BuildView();
            return pred(v);
        });
        if (last)
            *last = v;
        return ok;
    }

    TVKTestSession session;
    TVKTalixHPPage logic;
};

} // namespace

TEST(TalixHPLogic, TickShowsReferenceLoadVoltagesBumplessAndScrPictures)
{
    HPLogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(84, 1);
    ASSERT_TRUE(rig.session.GoOnLine()) << rig.messageTexts().join('|').toStdString();

    // Serial line at 100 %: read-out, gauge (1000 x 1000 / 1000 / 10) and slider (100 x 10).
    rig.logic.GBEnableClick();
    rig.logic.GBPWClick(1000);
    TVKTalixHPView v;
    ASSERT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return v.powerText == QStringLiteral("100.0 %"); }, &v))
        << v.powerText.value_or(QStringLiteral("(none)")).toStdString();
    EXPECT_TRUE(v.referenceSerial);
    EXPECT_EQ(v.inpSelKey, QStringLiteral("InputRS485"));
    EXPECT_EQ(v.powerGauge, 100);
    EXPECT_EQ(v.slider, 1000);
    EXPECT_EQ(v.refDigText, QStringLiteral("100.0%"));

    // Neutral 1: both load gauges follow the unit.
    rig.sim.model.setReg(81, 1);
    ASSERT_TRUE(rig.viewUntil(
        [](const TVKTalixHPView &v) { return v.ffText == QStringLiteral("400 V") && v.fnText == QStringLiteral("230 V"); },
        &v));
    EXPECT_TRUE(v.fnVisible);
    EXPECT_FALSE(v.ended);
    // Another value: the phase-to-neutral gauge stays shown, neither gauge is updated.
    rig.sim.model.setReg(81, 2);
    ASSERT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return !v.ffText && !v.fnText; }, &v));
    EXPECT_TRUE(v.fnVisible);
    EXPECT_FALSE(v.ffGauge.has_value());
    // Neutral 0: only phase to phase, the other gauge hidden.
    rig.sim.model.setReg(81, 0);
    ASSERT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return !v.fnVisible; }, &v));
    EXPECT_EQ(v.ffText, QStringLiteral("400 V"));
    EXPECT_FALSE(v.fnText.has_value());

    // Analogue reference: the read-out and the gauge from 119, the slider left alone.
    EXPECT_FALSE(rig.logic.GBInpSelClick());
    ASSERT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return !v.referenceSerial; }, &v));
    EXPECT_EQ(v.powerText, QStringLiteral("25.0 %"));
    EXPECT_EQ(v.powerGauge, 25);
    EXPECT_FALSE(v.slider.has_value());
    EXPECT_EQ(v.inpSelKey, QStringLiteral("InputExt"));
    // A source the page does not know: no read-out at all.
    rig.sim.model.setReg(84, 7);
    ASSERT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return !v.powerText; }, &v));
    EXPECT_FALSE(v.powerGauge.has_value());

    // Coil 57 as the unit holds it.
    rig.sim.model.setCoil(57, true);
    EXPECT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return v.bumpless == true; }));
    rig.sim.model.setCoil(57, false);
    EXPECT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return v.bumpless == false; }));

    // SCR arrangement 2: the S phase is a straight line.
    rig.sim.model.setReg(42, 2);
    ASSERT_TRUE(rig.viewUntil([](const TVKTalixHPView &v) { return v.scrLines.has_value(); }, &v));
    EXPECT_EQ(*v.scrLines, (std::array<bool, 3>{false, true, false}));
}

TEST(TalixHPLogic, OffLineCommandsSayNotOnLineExceptTheSilentOnes)
{
    HPLogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    const size_t requests = rig.sim.requests();

    // Each command of the page face tells the user once; nothing reaches the unit.
    const std::pair<const char *, std::function<void()>> told[] = {
        {"enable", [&] { rig.logic.GBEnableClick(); }},
        {"input selection", [&] { rig.logic.GBInpSelClick(); }},
        {"preset", [&] { rig.logic.GBPWClick(500); }},
        {"slider", [&] { rig.logic.SBPwChange(300); }},
        {"bumpless", [&] { rig.logic.CBBumplessClick(true); }},
        {"bound editor", [&] { EXPECT_FALSE(rig.logic.CheckOnline(1)); }},
    };
    for (const auto &[name, act] : told) {
        const size_t before = rig.messages.size();
        act();
        ASSERT_EQ(rig.messages.size(), before + 1) << name;
        EXPECT_EQ(rig.messages.back().text, rig.messages.front().text) << name;
        EXPECT_EQ(rig.messages.back().colour, VKclInfo) << name;
    }
    EXPECT_FALSE(rig.messages.front().text.isEmpty());

    // The calibration buttons, the calibration-mode button and the editors' silent test say nothing.
    const size_t before = rig.messages.size();
    EXPECT_FALSE(rig.logic.CalibrationClick(7));
    rig.logic.GBCalModeClick();
    EXPECT_FALSE(rig.logic.CheckOnline(0));
    EXPECT_EQ(rig.messages.size(), before);
    // Off line there are no scales to read.
    EXPECT_FALSE(rig.logic.ReadScales().has_value());
    EXPECT_EQ(rig.sim.requests(), requests);
}

TEST(TalixHPLogic, SlaveAddressOutsideOneTo247IsRefused)
{
    HPLogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKStrumMBus *strum = rig.strum();
    ASSERT_NE(strum, nullptr);
    const uint16_t was = strum->ID;
    for (int address : {0, 248, 255}) {
        const size_t before = rig.messages.size();
        EXPECT_FALSE(rig.logic.SEIndirizzoChange(address)) << address;
        EXPECT_EQ(rig.messages.size(), before + 1) << address;
        EXPECT_EQ(strum->ID, was) << address;
    }
    for (int address : {1, 247, 5}) {
        EXPECT_TRUE(rig.logic.SEIndirizzoChange(address)) << address;
        EXPECT_EQ(strum->ID, address);
    }
    rig.logic.SEIndirizzoChange(was);
}

TEST(TalixHPLogic, AccessRulesRunOnAShowingOrAChangedLevelOnly)
{
    HPLogicRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormSecurity &sec = VKFormSecurity();
    sec.Recipe().SetSecurityActualLevel(0);

    // Showing: applied even at the level seen last.
    auto a = rig.logic.AccessLevel(true, PanelsAll);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->panels, 0u);
    EXPECT_FALSE(a->alarmEnable);
    EXPECT_TRUE(a->levelText.endsWith(QStringLiteral(" 0"))) << a->levelText.toStdString();
    // A log-in that left the level as it was changes nothing.
    EXPECT_FALSE(rig.logic.AccessLevel(false, 0).has_value());
    // The factory level: all four panels and the alarm enables.
    sec.Recipe().SetSecurityActualLevel(6);
    a = rig.logic.AccessLevel(false, 0);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->panels, PanelUnitCalibration | PanelInputCalibration | PanelMBSlave | PanelOther);
    EXPECT_TRUE(a->alarmEnable);
    EXPECT_TRUE(a->levelText.endsWith(QStringLiteral(" Fact"))) << a->levelText.toStdString();
    EXPECT_EQ(rig.logic.OldSecurityLevel, 6);
}
