// Typed text on the C-family TEST pages, on line against the simulated unit: one rule for every way
// of leaving the field. Enter, or moving to another control of the page (Tab, a click on it, also
// from a pop-up panel to the page), writes the typed value once; going off line (the button, or
// the program taking the page off line as a tab or model switch does), the page hidden or the
// panel closed writes nothing, and the field shows the unit's value again, never the typed one.
#include "FamilyPageRig.h"
#include "TypedLeave.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTALIXZelTest1.h"
#include "UnitTalixC.h"
#include "VKNameBinderWidgets.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Field {
    const char *name;
    const char *model;
    const char *widget;
    int reg;
    const char *typed;
    uint16_t word;    // the register word of the typed value
    bool inPanel;     // in the Firing pop-up
};

const Field kSoftStart{"SoftStart", "TALIXC", "SE23", 23, "2.5", 25, false};
const Field kBurst{"BurstCyclesInTheFiringPanel", "TALIXC", "txtNumBurst_BF", 20, "7", 7, true};
// Channel 3's set point, 0.0 .. 100.0 % over the words 0 .. 1023.
const Field kChannel3{"Channel3SetPoint", "TALEX1x3", "SE69", 69, "100.0", 1023, false};

struct TypedCase {
    Field field;
    LeaveWay way;
};

void PrintTo(const TypedCase &c, std::ostream *os) { *os << c.field.name << "_" << LeaveWayName(c.way); }

std::vector<TypedCase> cases()
{
    std::vector<TypedCase> out;
    for (const Field &f : {kSoftStart, kBurst, kChannel3}) {
        for (LeaveWay w : {LeaveWay::Enter, LeaveWay::Tab, LeaveWay::ClickOnAnotherControl, LeaveWay::OffLineButton,
                           LeaveWay::TakenOffLine})
            out.push_back({f, w});
        // A panel is a window of its own: the page hidden leaves it; closing it is its way out.
        out.push_back({f, f.inPanel ? LeaveWay::PanelClosed : LeaveWay::PageHidden});
    }
    return out;
}

template <class Page> void run(const TypedCase &c)
{
    FamilyPageRig<Page, TalixCUnit> rig(c.field.model, "", PageShow{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1) << rig.messageTexts().join('|').toStdString();
    Page &page = *rig.page;
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    if (c.field.inPanel)
        page.TBFiring->click();
    auto *box = page.template findChild<QAbstractSpinBox *>(QString::fromLatin1(c.field.widget));
    ASSERT_TRUE(box) << c.field.widget;
    // The page shows the unit's modes once it has refreshed: the burst field's tab among them.
    ASSERT_TRUE(rig.waitFor([&] { return box->isVisible(); })) << c.field.widget;
    CheckTypedLeave(rig, page, box, c.field.reg, QString::fromLatin1(c.field.typed), c.field.word, c.way,
                    page.SEIndirizzo, c.field.inPanel ? page.SPFiring->CloseButton() : nullptr);
}

class TalixZelTyped : public ::testing::TestWithParam<TypedCase>
{
};

} // namespace

TEST_P(TalixZelTyped, IsWrittenOnEnterOrAMoveWithinThePageAndDroppedOtherwise)
{
    const TypedCase &c = GetParam();
    if (QLatin1String(c.field.model) == QLatin1String("TALEX1x3"))
        run<TFormTALEX1x3Test1>(c);
    else
        run<TFormTALIXZelTest1>(c);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TalixZelTyped, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<TypedCase> &i) {
                             return std::string(i.param.field.name) + "_" + LeaveWayName(i.param.way);
                         });
