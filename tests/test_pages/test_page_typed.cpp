// Typed text on the TALIX PC and TALIX M TEST pages, on line against the simulated unit: one rule
// for every way of leaving the field. Enter, or moving to another control of the page (Tab, a
// click on it), writes the typed value once; going off line (the button, or the program taking the
// page off line as a tab or model switch does) or the page hidden writes nothing, and the field
// shows the unit's value again, never the typed one.
#include "TalixMRig.h"
#include "TypedLeave.h"
#include "ZonePageRig.h"

#include "VKNameBinderWidgets.h"

#include <QAbstractSpinBox>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct TypedCase {
    const char *model;
    LeaveWay way;
};

void PrintTo(const TypedCase &c, std::ostream *os) { *os << c.model << "_" << LeaveWayName(c.way); }

std::vector<TypedCase> cases()
{
    std::vector<TypedCase> out;
    for (const char *m : {"TALIXPC", "TALIXM"})
        for (LeaveWay w : {LeaveWay::Enter, LeaveWay::Tab, LeaveWay::ClickOnAnotherControl, LeaveWay::OffLineButton,
                           LeaveWay::TakenOffLine, LeaveWay::PageHidden})
            out.push_back({m, w});
    return out;
}

class PageTyped : public ::testing::TestWithParam<TypedCase>
{
};

} // namespace

TEST_P(PageTyped, IsWrittenOnEnterOrAMoveWithinThePageAndDroppedOtherwise)
{
    const TypedCase &c = GetParam();
    if (QLatin1String(c.model) == QLatin1String("TALIXPC")) {
        // Power limit, in tenths of a kW: 60.0 is the word 600.
        ZonePageRig<> rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.clickOnLine();
        ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
        ASSERT_TRUE(rig.waitCycles(2));
        CheckTypedLeave(rig, *rig.page, rig.page->SEPowerLimit, 247, QStringLiteral("60.0"), 600, c.way,
                        rig.page->SEIndirizzo);
        return;
    }
    // Load voltage, in volts.
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitShown());
    CheckTypedLeave(rig, *rig.page, rig.page->txtLoadVoltage, 37, QStringLiteral("123"), 123, c.way,
                    rig.page->SEIndirizzo);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PageTyped, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<TypedCase> &i) {
                             return std::string(i.param.model) + "_" + LeaveWayName(i.param.way);
                         });
