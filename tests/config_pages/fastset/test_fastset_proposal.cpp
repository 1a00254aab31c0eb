// The fast-settings wizard's proposal: the values per kind of load, the current limit with its
// rounding and limits, and the grid that shows the proposal beside the unit's values.
#include "TFormWitzFastSet.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFastTune.h"
#include "VKMsgBox.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QFont>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace VKFastTune;

namespace {

std::vector<std::pair<int, int>> entries(const TFastTuneTab &t)
{
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < t.Vals.size(); ++i)
        out.emplace_back(t.Vals[i].ParNum, t.Vals[i].Val);
    return out;
}

TEST(FastTuneLimit, TenTimesTheRoundedPercentOfTheUnitSizeHalvesToEven)
{
    struct Case {
        long double current, size;
        long expected;
    } cases[] = {
        {10.0L, 40, 280},    // 27.5 -> 28
        {10.6L, 44, 260},    // 26.5 -> 26
        {10.2L, 44, 260},    // 25.5 -> 26
        {12.0L, 40, 330},    // 33.0
        {10.0L, 41, 270},    // 26.83 -> 27
        {0.0L, 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(double(c.current));
        const auto v = CurrentLimitRaw(c.current, c.size);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    }
    EXPECT_FALSE(CurrentLimitRaw(10, 0).has_value());
}

struct TypeCase {
    int type;
    std::vector<int> fixed;   // values of 18, 19, 20, 22, 23, 25, 28, 29, 52, 65
    int limit;                // value of 17 and 136; -1 none
};

class FastTuneTable : public testing::TestWithParam<TypeCase> {};

// Load current typed in the wizard 10.0 A on a unit of 40 A; the unit itself reports 20.0 A.
TEST_P(FastTuneTable, EntriesOfTheApplicationTypeInOrderWithTheLimitLast)
{
    const TypeCase &c = GetParam();
    FillInputs in;
    in.recipeCurrent = 10;
    in.recipeSize = 40;
    in.unitCurrent = 20;
    in.unitSize = 40;
    in.limitMin = 0;
    in.limitMax = 1023;
    const TFastTuneTab t = FasttuneFillTable(c.type, in);
    std::vector<std::pair<int, int>> expected;
    const int pars[] = {18, 19, 20, 22, 23, 25, 28, 29, 52, 65};
    for (size_t i = 0; i < c.fixed.size(); ++i)
        expected.emplace_back(pars[i], c.fixed[i]);
    if (c.limit >= 0)
        expected.emplace_back(17, c.limit);
    EXPECT_EQ(entries(t), expected);
    ASSERT_EQ(t.CountVals, expected.size());
    for (size_t i = 0; i < t.Vals2.size(); ++i) {
        // Only the current limit has a companion, written with the same value.
        EXPECT_EQ(t.Vals2[i].ParNum, t.Vals[i].ParNum == 17 ? 136 : 0);
        EXPECT_EQ(t.Vals2[i].Val, t.Vals[i].Val);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FastTuneTable,
    testing::Values(TypeCase{1, {3, 0, 8, 45, 1, 0, 50, 20, 0, 0}, 1023}, TypeCase{12, {3, 0, 8, 45, 1, 0, 50, 20, 0, 0}, 1023},
                    TypeCase{7, {3, 0, 8, 45, 1, 0, 50, 50, 0, 0}, 1023}, TypeCase{8, {3, 0, 8, 45, 1, 0, 50, 50, 0, 0}, 1023},
                    // recipe rows: 10.0 A of 40 A
                    TypeCase{2, {10, 0, 8, 45, 5, 0, 50, 100, 1, 1}, 280},
                    TypeCase{3, {20, 2, 8, 45, 10, 0, 255, 100, 0, 0}, 280},
                    TypeCase{6, {20, 2, 8, 45, 10, 0, 50, 0, 0, 0}, 280},
                    // unit rows: 20.0 A of 40 A -> 55.0
                    TypeCase{4, {20, 2, 8, 45, 5, 0, 50, 0, 0, 0}, 550}, TypeCase{9, {20, 2, 8, 45, 5, 0, 50, 0, 0, 0}, 550},
                    TypeCase{5, {35, 32, 8, 45, 5, 0, 50, 50, 0, 1}, 550},
                    TypeCase{10, {20, 2, 8, 45, 10, 0, 255, 100, 0, 0}, 550},
                    TypeCase{11, {20, 2, 8, 45, 10, 0, 255, 100, 0, 0}, 550},
                    TypeCase{13, {20, 2, 8, 45, 10, 0, 50, 0, 0, 0}, 550}, TypeCase{0, {}, -1}, TypeCase{14, {}, -1}),
    [](const testing::TestParamInfo<TypeCase> &i) { return "Type" + std::to_string(i.param.type); });

TEST(FastTuneTable, LimitLeftOutWhenTheSizeItDividesByIsZero)
{
    FillInputs in;
    in.recipeCurrent = 10;
    in.unitCurrent = 10;
    // Recipe-side size 0, unit size 40: the recipe rows lose the limit, the unit rows keep it.
    in.recipeSize = 0;
    in.unitSize = 40;
    EXPECT_EQ(FasttuneFillTable(2, in).CountVals, 10);
    EXPECT_EQ(FasttuneFillTable(4, in).CountVals, 11);
    // And the other way round.
    in.recipeSize = 40;
    in.unitSize = 0;
    EXPECT_EQ(FasttuneFillTable(2, in).CountVals, 11);
    EXPECT_EQ(FasttuneFillTable(4, in).CountVals, 10);
    // The plain loads take their fixed limit whatever the size.
    EXPECT_EQ(FasttuneFillTable(1, in).CountVals, 11);
}

TEST(FastTuneTable, LimitOutsideTheRawRangeOfParameter17IsClamped)
{
    FillInputs in;
    in.recipeSize = 40;
    in.limitMin = 100;
    in.limitMax = 1023;
    in.recipeCurrent = 100;   // 275 % -> 2750
    EXPECT_EQ(entries(FasttuneFillTable(2, in)).back(), std::make_pair(17, 1023));
    in.recipeCurrent = 1;     // 2.75 -> 3 -> 30
    EXPECT_EQ(entries(FasttuneFillTable(2, in)).back(), std::make_pair(17, 100));
    // The fixed 1023 of the plain loads too, on a unit whose limit stops lower.
    in.limitMax = 1000;
    EXPECT_EQ(entries(FasttuneFillTable(1, in)).back(), std::make_pair(17, 1000));
}

// ---- grid ----

struct FastTuneGrid : testing::Test {
    TVKRecipesSV3PH rec;
    std::map<int, uint16_t> unit;
    TFastTuneTab tab;
    TVKFastTuneGridModel grid;

    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        rec.SizeParams(140);
        rec.MaxNumPar = 139;
        rec.Model = QStringLiteral("TALIXC");
        rec.Par(17)->VKInit("017", 1023, 0, 1023, 0, 1000, "%", 1, false, true, 400, true);
        rec.Par(18)->VKInit("018", 3, 0, 99, 0, 99, "Sw", 0, false, true, 1, true);
        rec.Par(20)->VKInit("020", 8, 1, 255, 1, 255, "-", 0, false, true, 1, true);
        rec.Par(22)->VKInit("022", 45, 0, 180, 0, 180, "deg", 0, false, false, 1, true);
        rec.Par(23)->VKInit("023", 10, 0, 255, 0, 255, "s", 1, false, true, 1, true);
        // A scale with no raw maximum: the spin steps by one.
        rec.Par(30)->VKInit("030", 0, 0, 0, 0, 500, "V", 0, false, true, 1, true);
        tab.Add(20, 0, 8);
        tab.Add(22, 0, 45);
        tab.Add(23, 0, 5);
        tab.Add(17, 136, 280);
        tab.Add(30, 0, 0);
        unit = {{20, 8}, {22, 45}, {23, 10}, {17, 1023}, {30, 0}};
        grid.SetTable(&tab, &rec, [this](int n) { return unit[n]; });
    }
};

TEST_F(FastTuneGrid, ProposedCellIsRedWhereItDiffersAndTurnsBlackWhenEditedToTheUnitsValue)
{
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.CellText(2, TVKFastTuneGridModel::ColNum), QStringLiteral("023"));
    EXPECT_EQ(grid.CellText(2, TVKFastTuneGridModel::ColProposed), QStringLiteral("0.5"));
    EXPECT_EQ(grid.CellText(2, TVKFastTuneGridModel::ColUnit), QStringLiteral("1.0"));
    EXPECT_EQ(grid.CellText(2, TVKFastTuneGridModel::ColUM), QStringLiteral("s"));
    auto colour = [&](int row) {
        return grid.data(grid.index(row, TVKFastTuneGridModel::ColProposed), Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(0), QColor(Qt::black));
    EXPECT_EQ(colour(2), QColor(Qt::red));
    EXPECT_TRUE(grid.data(grid.index(2, TVKFastTuneGridModel::ColProposed), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(grid.data(grid.index(2, TVKFastTuneGridModel::ColProposed), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xDA, 0xFF, 0xD9));

    ASSERT_TRUE(grid.setData(grid.index(2, TVKFastTuneGridModel::ColProposed), 1.0));
    EXPECT_EQ(tab.Vals[2].Val, 10);
    EXPECT_EQ(colour(2), QColor(Qt::black));
    // The recipe is not touched by an edit.
    EXPECT_EQ(rec.Par(23)->RecBinVal, 10);
    EXPECT_EQ(rec.Par(23)->BinVal(), 10);
}

// A number with more decimals than the parameter takes (2.57 on a one-decimal value) is neither
// cut to 2.5 while typed nor taken into the proposal: it is refused in words that name the step.
TEST_F(FastTuneGrid, TypedValueWithMoreDecimalsThanTheParameterIsRefusedNamingTheStep)
{
    QList<VKMsgShown> shown;
    TVKMsg::setResponder([&shown](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    QTableView view;
    view.setModel(&grid);
    view.setItemDelegate(new TVKFastTuneDelegate(&view));
    view.show();
    const QModelIndex idx = grid.index(2, TVKFastTuneGridModel::ColProposed);   // 023, 0.5 s
    view.setCurrentIndex(idx);
    view.edit(idx);
    QCoreApplication::processEvents();
    auto *box = view.findChild<QDoubleSpinBox *>();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, "2.57");
    EXPECT_EQ(box->findChild<QLineEdit *>()->text(), "2.57") << "nothing cut while typing";
    QTest::keyClick(box, Qt::Key_Return);
    QDeadlineTimer deadline(2000);
    while (shown.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    TVKMsg::setResponder(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Too many decimals: the step is 0.1");
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_EQ(tab.Vals[2].Val, 5);
    EXPECT_EQ(grid.CellText(2, TVKFastTuneGridModel::ColProposed), QStringLiteral("0.5"));
}

TEST_F(FastTuneGrid, HiddenParameterIsGreyAndOnlyTheProposedColumnIsEditable)
{
    // 22 is not shown by the recipe's rules.
    for (int c = 0; c < TVKFastTuneGridModel::ColCount; ++c)
        EXPECT_EQ(grid.data(grid.index(1, c), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray)) << c;
    EXPECT_FALSE(grid.data(grid.index(1, TVKFastTuneGridModel::ColProposed), Qt::FontRole).value<QFont>().bold());
    for (int c = 0; c < TVKFastTuneGridModel::ColCount; ++c)
        EXPECT_EQ(bool(grid.flags(grid.index(0, c)) & Qt::ItemIsEditable), c == TVKFastTuneGridModel::ColProposed) << c;
}

TEST_F(FastTuneGrid, EditorsAndTheirRangesAndTypedValuesOutsideAreRefused)
{
    using K = TVKFastTuneGridModel::EditorKind;
    const auto limit = grid.EditorFor(3);   // 17: 0.0 .. 100.0 %, one decimal
    EXPECT_EQ(limit.kind, K::DecSpin);
    EXPECT_DOUBLE_EQ(limit.max, 100.0);
    EXPECT_EQ(limit.decimals, 1);
    EXPECT_EQ(limit.hint.left(6), QStringLiteral("Range="));
    const auto plain = grid.EditorFor(4);   // Max 0: step 1, no division
    EXPECT_EQ(plain.kind, K::IntSpin);
    EXPECT_DOUBLE_EQ(plain.step, 1);
    EXPECT_EQ(plain.hint, QStringLiteral("Range=0-500-Inc=1-Dec=0"));
    // A decimal scale with no raw counts coarser than its units steps by a tenth, whatever its
    // decimals: 23 as 0.00 .. 2.55 s.
    rec.Par(23)->SetUMDecReal(2);
    const auto hundredths = grid.EditorFor(2);
    EXPECT_EQ(hundredths.kind, K::DecSpin);
    EXPECT_EQ(hundredths.decimals, 2);
    EXPECT_DOUBLE_EQ(hundredths.step, 0.1);
    EXPECT_EQ(hundredths.hint, QStringLiteral("Range=0-2.55-Inc=0.1-Dec=2"));
    rec.Par(23)->SetUMDecReal(1);

    EXPECT_FALSE(grid.SetProposedValue(3, 100.1));
    EXPECT_FALSE(grid.SetProposedValue(0, 0));   // 20 starts at 1
    EXPECT_EQ(tab.Vals[0].Val, 8);
    // Editing the limit writes the same value to its companion.
    ASSERT_TRUE(grid.SetProposedValue(3, 50.0));
    EXPECT_EQ(tab.Vals[3].Val, tab.Vals2[3].Val);
    EXPECT_NEAR(tab.Vals[3].Val, 512, 1);
}

} // namespace
