// Typed text on the TALIX PC and TALIX M TEST pages, on line against the simulated unit: one rule
// for every way of leaving the field, in a spin box as in a grid's cell. Enter, or moving to another control of the page (Tab, a
// click on it), writes the typed value once; going off line (the button, or the program taking the
// page off line as a tab or model switch does) or the page hidden writes nothing, and the field
// shows the unit's value again, never the typed one.
#include "TalixMRig.h"
#include "TypedLeave.h"
#include "ZonePageRig.h"

#include "VKNameBinderWidgets.h"

#include <QAbstractSpinBox>
#include <QTableView>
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

// Typed text in a cell of the TALIX PC zone grid, on line against the simulated unit: Enter, Tab
// or a click on another cell writes it once; going off line (the button, or the program taking the
// page off line as a tab or model switch does), the page hidden or Escape writes nothing, and the
// cell shows the unit's value again.
namespace {

enum class CellWay { Enter, Tab, ClickOnAnotherCell, OffLineButton, TakenOffLine, PageHidden, Escape };

const char *cellWayName(CellWay w)
{
    switch (w) {
    case CellWay::Enter: return "Enter";
    case CellWay::Tab: return "Tab";
    case CellWay::ClickOnAnotherCell: return "ClickOnAnotherCell";
    case CellWay::OffLineButton: return "OffLineButton";
    case CellWay::TakenOffLine: return "TakenOffLine";
    case CellWay::PageHidden: return "PageHidden";
    case CellWay::Escape: return "Escape";
    }
    return "";
}

class ZoneCellTyped : public ::testing::TestWithParam<CellWay>
{
};

} // namespace

TEST_P(ZoneCellTyped, IsWrittenOnEnterOrAMoveWithinThePageAndDroppedOtherwise)
{
    const CellWay way = GetParam();
    ZonePageRig<> rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitCycles(2));
    QTableView *grid = rig.page->SGTabel;
    // Zone 1, "Low A": register 221, in tenths of an ampere (1.5 is the word 15).
    const QModelIndex cell = grid->model()->index(0, 5);
    auto text = [&] { return cell.data(Qt::DisplayRole).toString(); };
    ASSERT_TRUE(rig.waitFor([&] { return !text().isEmpty(); }));
    const QString shown = text();
    ASSERT_NE(rig.sim.model.reg(221), 15);
    ASSERT_TRUE(ActivateWindowOf(grid));
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QWidget *editor = nullptr;
    ASSERT_TRUE(rig.waitFor([&] { return (editor = grid->indexWidget(cell)) && editor->hasFocus(); }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1.5"));
    // Typing alone writes nothing, however many polls go by.
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    ASSERT_TRUE(rig.writesTo(221).empty());

    switch (way) {
    case CellWay::Enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case CellWay::Tab:
        QTest::keyClick(editor, Qt::Key_Tab);
        break;
    case CellWay::ClickOnAnotherCell:
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 5)).center());
        break;
    case CellWay::OffLineButton:
        ASSERT_TRUE(ActivateWindowOf(rig.page->GBOnLine));
        QTest::mouseClick(rig.page->GBOnLine, Qt::LeftButton);
        ASSERT_FALSE(rig.page->IsOnLine());
        break;
    case CellWay::TakenOffLine:
        rig.page->GoOffLine();
        break;
    case CellWay::PageHidden:
        rig.page->hide();
        break;
    case CellWay::Escape:
        QTest::keyClick(editor, Qt::Key_Escape);
        break;
    }

    if (way == CellWay::Enter || way == CellWay::Tab || way == CellWay::ClickOnAnotherCell) {
        ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(221).empty(); }));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(rig.writesTo(221), std::vector<uint16_t>{15});
        EXPECT_EQ(rig.sim.model.reg(221), 15);
        return;
    }
    // Dropped: nothing went (on line, looked at after two more polls), the editor is closed and
    // the cell shows the unit's value.
    if (rig.page->IsOnLine())
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_TRUE(rig.writesTo(221).empty());
    EXPECT_NE(rig.sim.model.reg(221), 15);
    EXPECT_EQ(grid->indexWidget(cell), nullptr);
    EXPECT_EQ(text(), shown);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ZoneCellTyped,
                         ::testing::Values(CellWay::Enter, CellWay::Tab, CellWay::ClickOnAnotherCell,
                                           CellWay::OffLineButton, CellWay::TakenOffLine, CellWay::PageHidden,
                                           CellWay::Escape),
                         [](const ::testing::TestParamInfo<CellWay> &i) { return std::string(cellWayName(i.param)); });
