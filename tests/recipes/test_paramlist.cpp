// The parameter list grid: group filter, cell texts, editors, committing edits (logic and through
// the table view), dependency rules and the help panel.
#include "QtPrinters.h"
#include "TFormSV3PHList.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKParamList.h"
#include "VKParamListGroup.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QDeadlineTimer>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Builds a language row that holds the same text in every language slot. Parameter labels use type
// txt and start with the name: 'P004Power limit' shows P004 in the name column and Power limit in
// the description. List items use type item, with value as the raw value the item stands for.
TLNGRecord txt(const QString &key, const QString &eng, const QString &type = "txt", int value = 0,
               const QString &section = "EXPERT_SV3PH")
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = type;
    r.Value = uint16_t(value);
    for (auto &l : r.Ln)
        l = eng;
    return r;
}

// A SOLVARA 3PH recipe (its dependency rules apply) with parameters of every sort:
//   3 list 0/1 grp 10 (shows P4)   4 0..100 % grp 10       23 list grp 10
//   83 cycles grp 10 (P84 follows)  84 cycles grp 10        85 0.0..10.0 ms grp 10
//   98 0..2550 in steps of 10       100 grp 100             119 read-only grp 100
//   120 grp 150                     121 disabled grp 100    1000 grp 20
struct ParamListTest : testing::Test
{
    // The recipe under test, built by hand in SetUp. savedPath keeps the global application path
    // so TearDown can restore it after the help test changes it.
    TVKRecipesSV3PH rec;
    QString savedPath;

    void SetUp() override
    {
        // The C locale fixes how numbers are written, so cell texts such as 3.0 compare exactly.
        QLocale::setDefault(QLocale::c());
        // Every message box answers Ok at once, so no test waits on a dialog.
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        savedPath = VKApplicationPath;
        rec.Model = "SOLVARA3PH";
        rec.TabName = "EXPERT_SV3PH";
        rec.TabSimpleName = "SIMPLE_SV3PH";
        rec.HelpFileName = "HLP_SV3PH_013D.ini";
        rec.SimpleType = vkRecTypeSV;
        // MaxNumPar 1000 with 1001 slots makes P1000 the last parameter and gives the model a row
        // count of 1001.
        rec.MaxNumPar = 1000;
        rec.SizeParams(1001);
        // These raw scales drive the cell texts checked later. P4 at raw 50 on 0..255, scaled to
        // 0..100, shows 20 (50 × 100 / 255 ≈ 19.6). P98 at raw 20, scaled to 0..2550, shows 200.
        // P85 at raw 30 on 0..100 with one decimal shows 3.0.
        rec.Par(3)->VKInit("003", 1, 0, 1, 0, 1, "Sw", 0, false, true, 10, true);
        rec.Par(4)->VKInit("004", 50, 0, 255, 0, 100, "%", 0, false, true, 10, true);
        rec.Par(23)->VKInit("023", 0, 0, 2, 0, 2, "Sw", 0, false, true, 10, true);
        rec.Par(83)->VKInit("083", 4, 1, 255, 1, 255, "cyc", 0, false, true, 10, true);
        rec.Par(84)->VKInit("084", 2, 0, 255, 0, 255, "cyc", 0, false, true, 10, true);
        rec.Par(85)->VKInit("085", 30, 0, 100, 0, 100, "ms", 1, false, true, 10, true);
        rec.Par(98)->VKInit("098", 20, 0, 255, 0, 2550, "V", 0, false, true, 10, true);
        rec.Par(100)->VKInit("100", 1, 0, 9, 0, 9, "", 0, false, true, 100, true);
        rec.Par(119)->VKInit("119", 1, 0, 9, 0, 9, "", 0, true, true, 100, true);
        rec.Par(120)->VKInit("120", 1, 0, 9, 0, 9, "", 0, false, true, 150, true);
        rec.Par(121)->VKInit("121", 1, 0, 9, 0, 9, "", 0, false, true, 100, false);
        rec.Par(1000)->VKInit("1000", 1, 0, 9, 0, 9, "", 0, false, true, 20, true);
        QVector<TLNGRecord> rows = {
            txt("003", "P003Reference source"), txt("003", "Internal", "item", 0), txt("003", "External", "item", 1),
            txt("004", "P004Power limit"),      txt("023", "P023Firing mode"),    txt("023", "ZC", "item", 0),
            txt("023", "PA", "item", 1),        txt("023", "BF", "item", 2),      txt("083", "P083Burst cycles"),
            txt("085", "P085Delay"),           txt("098", "P098Voltage"),
        };
        // Column headers come from the simple table's Col1 to Col6 keys, as Head1 to Head6.
        for (int c = 1; c <= 6; ++c)
            rows << txt(QStringLiteral("Col%1").arg(c), QStringLiteral("Head%1").arg(c), "txt", 0, "SIMPLE_SV3PH");
        // The language table belongs to the recipe. ChangeLang(2) picks the slot the texts are
        // read from, and txt filled every slot anyway.
        rec.Lang2 = std::make_unique<TLNGLang2System>("SOLVARA3PH_013D");
        rec.Lang2->SetRows(rows);
        rec.Lang2->ChangeLang(2);
        // Makes rec the active recipe for code that looks it up globally; TearDown clears it
        // again.
        VKSetActiveRecipe(&rec);
    }
    void TearDown() override
    {
        // Resets the globals these tests touch, so later tests start from the same state.
        VKSetActiveRecipe(nullptr);
        VKApplicationPath = savedPath;
        OptSVVisulData = false;
        TVKMsg::setResponder(nullptr);
    }
};

// Makes idx current and makes sure its editor is open (a new current cell opens one by itself).
struct ViewState : QTableView
{
    // Reaches the protected state through a member pointer: v is no ViewState, so no cast.
    static bool editing(QTableView *v) { return (v->*(&ViewState::state))() == EditingState; }
};
// The list of groups 1..99 on screen.
bool showGroups1To99(TFormSV3PHList &form)
{
    // VKHideNotUse is half-open, so 1..100 lists groups 1 to 99. That leaves out P100, P119 and
    // P121 of group 100 and P120 of group 150.
    form.resize(900, 600);
    form.VKReadLabel(0);
    form.VKHideNotUse(1, 100);
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

void openEditor(QTableView *view, const QModelIndex &idx)
{
    // Setting the current index can open an editor on its own, so edit() runs only when the view
    // is not already editing.
    view->setCurrentIndex(idx);
    if (!ViewState::editing(view))
        view->edit(idx);
}

} // namespace

// Rows are chosen by group, not by parameter number: P1000 sits in group 20 and is listed within
// the 1..100 range.
TEST_F(ParamListTest, GroupFilterIsHalfOpenAndListsOnlyEditableShownParameters)
{
    TVKParamListModel m(&rec);
    m.VKReadLabel(0);
    EXPECT_EQ(m.rowCount(), 1001);
    // Before any range has been set, -1 and -1 list nothing.
    m.VKHideNotUse(-1, -1);
    EXPECT_TRUE(m.VisibleRows().isEmpty()) << "no range set yet";

    // The half-open end excludes group 150, P119 is read-only and P121 is disabled, so only P100
    // remains.
    m.VKHideNotUse(100, 150);
    EXPECT_EQ(m.VisibleRows(), QList<int>({100})) << "119 read-only, 120 in the next group, 121 disabled";
    m.VKHideNotUse(1, 100);
    EXPECT_EQ(m.VisibleRows(), QList<int>({3, 4, 23, 83, 84, 85, 98, 1000}));
    // Once a range has been set, -1 and -1 reapply it. The bounds stay 1 and 100, and the
    // now-hidden P4 drops out.
    rec.Par(4)->Show = false;
    m.VKHideNotUse(-1, -1);
    EXPECT_EQ(m.ValToShowStart, 1);
    EXPECT_EQ(m.ValToShowEnd, 100);
    EXPECT_FALSE(m.RowVisible(4)) << "the last range is applied again";
    EXPECT_TRUE(m.RowVisible(3));
}

TEST_F(ParamListTest, CellTextsAndHeaders)
{
    // OptSVVisulData switches the hex column on; TearDown sets it back to false.
    OptSVVisulData = true;
    TVKParamListModel m(&rec);
    m.VKReadLabel(0);
    struct Cell
    {
        int row, col;
        const char *text;
    };
    // P4's hex cell shows the raw 50 as four hex digits, 0032, while its value cell shows the
    // scaled 20. List parameter P3 shows the text of its raw value 1. P100 has no label row, so
    // its name shows a dash.
    const Cell cells[] = {
        {4, TVKParamListModel::ColNum, "004"},   {4, TVKParamListModel::ColName, "P004"},
        {4, TVKParamListModel::ColDesc, "Power limit"}, {4, TVKParamListModel::ColValue, "20"},
        {4, TVKParamListModel::ColUM, "%"},       {4, TVKParamListModel::ColHex, "0032"},
        {3, TVKParamListModel::ColValue, "External"}, {85, TVKParamListModel::ColValue, "3.0"},
        {98, TVKParamListModel::ColValue, "200"}, {119, TVKParamListModel::ColReadOnly, "1"},
        {120, TVKParamListModel::ColGrp, "150"},  {121, TVKParamListModel::ColShow, "1"},
        {1000, TVKParamListModel::ColNum, "1000"}, {100, TVKParamListModel::ColName, "-"},
    };
    for (const Cell &c : cells)
        EXPECT_EQ(m.CellText(c.row, c.col), QString::fromLatin1(c.text)) << c.row << "/" << c.col;
    EXPECT_TRUE(m.ShowHex());
    QStringList heads;
    for (int c = 0; c < TVKParamListModel::ColCount; ++c)
        heads << m.headerData(c, Qt::Horizontal).toString();
    // Column 0 has no header, columns 1 to 6 take the language texts and the last three are fixed
    // words, ten columns in all.
    EXPECT_EQ(heads, QStringList({"", "Head1", "Head2", "Head3", "Head4", "Head5", "Head6", "Grp", "Show", "Read Only"}));
    EXPECT_EQ(m.data(m.index(4, TVKParamListModel::ColValue), Qt::BackgroundRole).value<QColor>(), QColor(217, 255, 218));
    // Only editable value cells get a background. Read-only P119 gets none, and its value cell is
    // not editable either.
    EXPECT_FALSE(m.data(m.index(119, TVKParamListModel::ColValue), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.flags(m.index(119, TVKParamListModel::ColValue)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(4, TVKParamListModel::ColValue)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(4, TVKParamListModel::ColDesc)) & Qt::ItemIsEditable);
}

TEST_F(ParamListTest, EditorsForListsIntegersAndDecimals)
{
    TVKParamListModel m(&rec);
    m.VKReadLabel(0);
    using K = TVKParamListModel::EditorKind;
    // P3 has item rows, so it gets a list whose current entry is its raw value 1, External.
    auto list = m.EditorFor(3);
    EXPECT_EQ(list.kind, K::List);
    EXPECT_EQ(list.items, QStringList({"Internal", "External"}));
    EXPECT_EQ(list.current, 1);
    // P98 spreads 0..2550 over 255 raw counts, so one count is 10 V. The spin therefore steps by
    // 10 and starts at 200.
    auto scaled = m.EditorFor(98);
    EXPECT_EQ(scaled.kind, K::IntSpin);
    EXPECT_EQ(scaled.min, 0);
    EXPECT_EQ(scaled.max, 2550);
    EXPECT_EQ(scaled.step, 10);
    EXPECT_EQ(scaled.value, 200);
    EXPECT_EQ(scaled.hint, "Range=0-2550-Inc=10-Dec=0");
    // P85 maps 100 counts onto 0..10.0 with one decimal, so one count is 0.1 ms.
    auto dec = m.EditorFor(85);
    EXPECT_EQ(dec.kind, K::DecSpin);
    EXPECT_EQ(dec.decimals, 1);
    EXPECT_DOUBLE_EQ(dec.max, 10.0);
    EXPECT_DOUBLE_EQ(dec.step, 0.1);
    EXPECT_EQ(dec.hint, "Range=0-10-Inc=0.1-Dec=1");
    EXPECT_EQ(m.EditorFor(119).kind, K::None) << "read-only";
    rec.Par(84)->Max = 0;   // a scale without raw counts must not divide by zero
    rec.Par(84)->UMMax = 5;
    EXPECT_EQ(m.EditorFor(84).step, 1);
}

TEST_F(ParamListTest, CommittedValuesAreRangeCheckedAndRunTheRules)
{
    TVKParamListModel m(&rec);
    m.VKReadLabel(0);
    m.VKHideNotUse(1, 100);
    struct Case
    {
        const char *text;
        bool accepted;
        uint16_t raw;
    };
    // Each case commits a text to P85 and then checks the raw value. 10 stores 100 and 10.01 is
    // refused. Empty text and letters are refused. 2,5 is taken with the comma as a decimal point
    // and stores 25. -0.1 falls below the range. A refused text leaves the previous case's raw
    // value in place.
    const Case cases[] = {{"10", true, 100},  {"10.01", false, 100}, {"", false, 100}, {"abc", false, 100},
                          {"2,5", true, 25},  {"-0.1", false, 25},   {"0", true, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(m.CellValidate(85, c.text), c.accepted) << c.text;
        EXPECT_EQ(rec.Par(85)->RecBinVal, c.raw) << c.text;
    }
    // Accepted edits mark the recipe as changed and no longer in sync.
    EXPECT_FALSE(rec.Syncronized);
    EXPECT_TRUE(rec.Change);
    EXPECT_FALSE(m.CellValidate(119, "1")) << "read-only parameters are not edited";

    // A numeric rule changes Show but leaves the rows as they are until the next filter.
    const QList<int> before = m.VisibleRows();
    ASSERT_TRUE(m.VisibleRows().contains(84));
    EXPECT_TRUE(m.CellValidate(83, "1"));
    EXPECT_FALSE(rec.Par(84)->Show);
    EXPECT_EQ(m.VisibleRows(), before);

    // A list choice stores the item's value and re-filters at once.
    m.ComboChange(3, 0);
    EXPECT_EQ(rec.Par(3)->RecBinVal, 0);
    EXPECT_TRUE(m.CellValidate(3, "Internal"));
    EXPECT_FALSE(rec.Par(4)->Show);
    EXPECT_FALSE(m.RowVisible(4));
    EXPECT_FALSE(m.RowVisible(84));
    // Choosing External again shows P4 and brings its row back.
    m.ComboChange(3, 1);
    EXPECT_TRUE(m.CellValidate(3, "External"));
    EXPECT_TRUE(m.RowVisible(4));
}

TEST_F(ParamListTest, GridCommitsOnEnterNotOnKeystrokesAndKeepsTheEditorThroughRefresh)
{
    TFormSV3PHList form(&rec);
    ASSERT_TRUE(showGroups1To99(form));
    QTableView *view = form.TabellaStrum;
    // P119 is read-only and out of the grid. With OptSVVisulData false, the hex and group columns
    // are hidden.
    EXPECT_TRUE(view->isRowHidden(119));
    EXPECT_FALSE(view->isRowHidden(85));
    EXPECT_TRUE(view->isColumnHidden(TVKParamListModel::ColHex));
    EXPECT_TRUE(view->isColumnHidden(TVKParamListModel::ColGrp));

    const QModelIndex cell = form.GridIndex(85, TVKParamListModel::ColValue);
    openEditor(view, cell);
    // A decimal parameter gets a QDoubleSpinBox as its editor.
    auto *spin = view->findChild<QDoubleSpinBox *>();
    ASSERT_NE(spin, nullptr);
    spin->selectAll();
    QTest::keyClicks(spin, "7.5");
    EXPECT_EQ(rec.Par(85)->RecBinVal, 30) << "typing alone stores nothing";
    form.Model()->Refresh();
    form.Model()->VKReadLabel(0);   // a rebuild with the same rows keeps the editor too
    form.VKHideNotUse(-1, -1);
    // The same pointer proves the editor survived the refresh and the rebuild rather than being
    // closed and reopened.
    ASSERT_EQ(view->findChild<QDoubleSpinBox *>(), spin);
    EXPECT_EQ(spin->text(), "7.5") << "a refresh never overwrites the cell being edited";
    QTest::keyClick(spin, Qt::Key_Return);
    QApplication::processEvents();
    // Enter commits the typed 7.5 ms as raw 75, at one decimal place.
    EXPECT_EQ(rec.Par(85)->RecBinVal, 75);
    EXPECT_EQ(form.Model()->CellText(85, TVKParamListModel::ColValue), "7.5");
    EXPECT_GT(view->currentIndex().row(), 85) << "Enter moves down";

    // An arrow step of the integer spin goes to the live value; Escape stores nothing.
    rec.Change = false;
    const QModelIndex volts = form.GridIndex(98, TVKParamListModel::ColValue);
    openEditor(view, volts);
    auto *ispin = view->findChild<QSpinBox *>();
    ASSERT_NE(ispin, nullptr);
    QTest::keyClick(ispin, Qt::Key_Up);
    // 210 V on a 0..2550 V byte: 21.0 counts, moved half a count up and rounded to even.
    EXPECT_EQ(rec.Par(98)->BinVal(), 22);
    EXPECT_TRUE(rec.Par(98)->IsChanged());
    // Escape discards the edit: RecBinVal stays at the shipped 20 and Change stays false.
    QTest::keyClick(ispin, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(rec.Par(98)->RecBinVal, 20);
    EXPECT_FALSE(rec.Change);

    // Passing through a cell without changing it stores nothing and runs no rule.
    rec.Par(84)->Show = true;
    const QModelIndex burst = form.GridIndex(83, TVKParamListModel::ColValue);
    openEditor(view, burst);
    auto *bspin = view->findChild<QSpinBox *>();
    ASSERT_NE(bspin, nullptr);
    QTest::keyClick(bspin, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(rec.Change);
    EXPECT_TRUE(rec.Par(84)->Show);
}

// A number typed over the range in the grid (9999 into 0.0..10.0 ms, 999 into 0..255 cycles) is
// kept as typed, refused in words on Enter, and the recipe keeps its value.
TEST_F(ParamListTest, GridRefusesATypedNumberOverTheRangeInWords)
{
    QList<VKMsgShown> shown;
    // Collects every message instead of answering blind, so the refusal text can be checked.
    TVKMsg::setResponder([&shown](const VKMsgShown &m) {
        shown << m;
        return VKResOk;
    });
    TFormSV3PHList form(&rec);
    ASSERT_TRUE(showGroups1To99(form));
    QTableView *view = form.TabellaStrum;
    struct Case { int par; const char *typed; uint16_t stays; const char *range; };
    for (const Case &c : {Case{85, "9999", 30, "Must be between 0 and 10"},
                          Case{83, "999", 4, "Must be between 1 and 255"}}) {
        SCOPED_TRACE(c.par);
        shown.clear();
        rec.Change = false;
        openEditor(view, form.GridIndex(c.par, TVKParamListModel::ColValue));
        // The open editor may hold the focus; otherwise the first spin box below the view is
        // taken.
        auto *edit = view->focusWidget() ? qobject_cast<QAbstractSpinBox *>(view->focusWidget()) : nullptr;
        if (!edit)
            edit = view->findChild<QAbstractSpinBox *>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "nothing cut while typing";
        QTest::keyClick(edit, Qt::Key_Return);
        // The refusal arrives through the event loop, so events are pumped for up to two seconds
        // until a message is recorded.
        QDeadlineTimer deadline(2000);
        while (shown.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(shown.size(), 1);
        // The range in the message is in display units: 0 to 10 for P85's 0..10.0 ms, and 1 to 255
        // for P83.
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.range));
        EXPECT_EQ(rec.Par(c.par)->RecBinVal, c.stays);
        EXPECT_FALSE(rec.Change);
    }
    // The collecting responder captures shown by reference. It is replaced before shown goes out
    // of scope, so no later message reaches a dead list.
    TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
}

TEST_F(ParamListTest, ListChoiceInTheGridRefiltersAtOnce)
{
    TFormSV3PHList form(&rec);
    form.VKReadLabel(0);
    form.VKHideNotUse(1, 100);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableView *view = form.TabellaStrum;
    const QModelIndex cell = form.GridIndex(3, TVKParamListModel::ColValue);
    openEditor(view, cell);
    auto *combo = view->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "External");
    // In Qt, setCurrentIndex alone does not emit activated, which only user choices raise. The
    // signal is therefore emitted by hand, to act like a pick from the list.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QApplication::processEvents();
    // The choice is stored and row 4 is hidden at once, without Enter.
    EXPECT_EQ(rec.Par(3)->RecBinVal, 0);
    EXPECT_TRUE(view->isRowHidden(4));
    EXPECT_FALSE(rec.Syncronized);
}

TEST_F(ParamListTest, HeaderRightClickChoosesTheGroupColumn)
{
    TVKParamListModel m(&rec);
    m.VKReadLabel(0);
    // Each step: the header index clicked in the grid as shown, the group column after it.
    struct Step {
        int clicked, group;
        bool changed;
    } steps[] = {
        {5, 5, true},    // not grouped yet: the index is the column
        {3, 3, true},    // before the group column: as it is
        {3, 4, true},    // at the group column: one further
        {6, 7, true},    // beyond it: one further
        {2, 2, true},
        {9, 2, false},   // 9 counts as 10: no such column, nothing changes
        {-1, 2, false},
    };
    // Steps run in order on one model, so each result depends on the group column the previous
    // step left. There are ten columns, as the header list in CellTextsAndHeaders shows, so an
    // index that counts to 10 names none.
    for (const Step &st : steps) {
        EXPECT_EQ(m.HeaderRightClick(st.clicked), st.changed) << st.clicked;
        EXPECT_EQ(m.GroupColumn, st.group) << st.clicked;
    }
}

TEST_F(ParamListTest, GridGroupsByTheRightClickedColumn)
{
    TFormSV3PHList form(&rec);
    ASSERT_TRUE(showGroups1To99(form));
    QTableView *view = form.TabellaStrum;
    QHeaderView *header = view->horizontalHeader();
    // Emits the header's context-menu signal at a point 3 pixels past the section's visible start,
    // as a right-click there would.
    auto rightClick = [&](int logical) {
        emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(logical) + 3, 4));
    };
    // Walks up from the parameter's grid row to the nearest group header above it, giving -1 if
    // there is none. Once headers are inserted, grid rows differ from parameter numbers, so
    // GridIndex maps the number first.
    auto groupRowOf = [&](int param) {
        int r = form.GridIndex(param, 0).row();
        while (r >= 0 && !form.GridModel()->IsGroupRow(r))
            --r;
        return r;
    };

    // Group by the unit column: it leaves the grid, and every unit heads its rows.
    rightClick(TVKParamListModel::ColUM);
    EXPECT_EQ(form.Model()->GroupColumn, TVKParamListModel::ColUM);
    EXPECT_TRUE(view->isColumnHidden(TVKParamListModel::ColUM));
    const int cyc = groupRowOf(83);
    ASSERT_GE(cyc, 0);
    // The header row names the column's header text and the shared value. ColUM is column 5, whose
    // header is Head5, and P83 and P84 both use cyc.
    EXPECT_EQ(view->model()->index(cyc, 0).data().toString(), "Head5: cyc");
    EXPECT_EQ(groupRowOf(84), cyc);
    EXPECT_EQ(form.GridModel()->GroupMembers(cyc), QList<int>({83, 84}));
    // The header row spans all columns, and its cells are not editable.
    EXPECT_EQ(view->columnSpan(cyc, 0), int(TVKParamListModel::ColCount));
    EXPECT_FALSE(view->isRowHidden(cyc));
    EXPECT_FALSE(view->model()->flags(view->model()->index(cyc, TVKParamListModel::ColValue)) & Qt::ItemIsEditable);
    EXPECT_EQ(view->model()->index(groupRowOf(85), 0).data().toString(), "Head5: ms");
    // Rows keep the filter; a header whose rows are all hidden is hidden too.
    EXPECT_TRUE(view->isRowHidden(form.GridIndex(119, 0).row()));
    // Groups 100 to 199 exclude group 10, so the cyc header hides along with its rows. P120 of
    // group 150 and its header stay visible.
    form.VKHideNotUse(100, 200);
    EXPECT_TRUE(view->isRowHidden(cyc));
    EXPECT_TRUE(view->isRowHidden(form.GridIndex(83, 0).row()));
    EXPECT_FALSE(view->isRowHidden(form.GridIndex(120, 0).row()));
    EXPECT_FALSE(view->isRowHidden(groupRowOf(120)));
    form.VKHideNotUse(1, 100);

    // Editing in the grouped grid still reaches the parameter behind the row.
    openEditor(view, form.GridIndex(85, TVKParamListModel::ColValue));
    auto *spin = view->findChild<QDoubleSpinBox *>();
    ASSERT_NE(spin, nullptr);
    spin->selectAll();
    QTest::keyClicks(spin, "4.5");
    QTest::keyClick(spin, Qt::Key_Return);
    QApplication::processEvents();
    // Enter commits 4.5 as raw 45 through the grouped grid's mapping from row to parameter.
    EXPECT_EQ(rec.Par(85)->RecBinVal, 45);
    EXPECT_FALSE(form.GridModel()->IsGroupRow(view->currentIndex().row())) << "Enter skips group headers";

    // Grouped by the value column (left of the unit column), then a click on the header shown
    // right of it counts one further: the unit column again.
    rightClick(TVKParamListModel::ColValue);
    EXPECT_EQ(form.Model()->GroupColumn, TVKParamListModel::ColValue);
    EXPECT_FALSE(view->isColumnHidden(TVKParamListModel::ColUM));
    EXPECT_TRUE(view->isColumnHidden(TVKParamListModel::ColValue));
    // Grouped by value, P4's header shows its scaled value 20 under Head4, the value column's
    // header.
    EXPECT_EQ(view->model()->index(groupRowOf(4), 0).data().toString(), "Head4: 20");
    rightClick(TVKParamListModel::ColUM);
    EXPECT_EQ(form.Model()->GroupColumn, TVKParamListModel::ColUM);
}

TEST_F(ParamListTest, HelpPanelFromTheHelpFolderOnly)
{
    QTemporaryDir dir;
    // The application path points at a temporary folder. It holds doc/hlp2 with the help file and
    // one picture, plus a second picture two levels up, outside doc/hlp2.
    VKApplicationPath = dir.path() + "/";
    QDir().mkpath(dir.filePath("doc/hlp2"));
    QFile(dir.filePath("doc/hlp2/wave.png")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("secret.png")).open(QIODevice::WriteOnly);
    QFile ini(dir.filePath("doc/hlp2/HLP_SV3PH_013D.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Help_085 holds one titled block of rows: a plain text, a picture inside the help folder with
    // a width, and a picture reached through ../.. from it. The scale texts end up in the raw
    // range lines.
    ini.write("[Help_085]\nT1=Use\nT1R1=Delay of the first firing\nT1R2=<vk_img \"wave.png\" width=100>\n"
              "T1R3=<vk_img \"../../secret.png\">\nT1R4=-\nT2=-\nscale=Scale\nscaleNote=raw\n");
    ini.close();

    TVKParamListModel m(&rec);
    m.VKReadLabel(0);
    const QString h = m.LoadHelp(85);
    EXPECT_TRUE(h.startsWith("<IND x=\"5\"><P bgcolor=\"clWhite\"><B><font color=\"#008080\" face=\"7 Segment\" size=\"4\">P085</font>"));
    EXPECT_TRUE(h.contains("  Delay (ms)</B></font><BR>"));
    // H55 is 85 in hex, shown beside the parameter's decimal number.
    EXPECT_TRUE(h.contains("<IND x=\"10\">P085  (H55) - Read/Write</font><BR><HR>"));
    EXPECT_TRUE(h.contains("<IND x=\"5\"><B>Use</B><UL><IND x=\"5\">Delay of the first firing<BR>"));
    EXPECT_TRUE(h.contains("<img src=\"file://" + dir.filePath("doc/hlp2/wave.png") + "\" width=100>"));
    EXPECT_TRUE(h.contains("-**-NOT Found:../../secret.png-**-")) << "a picture outside the help folder is refused";
    // The range is given three ways: in units with one decimal, as raw decimal 0 to 100, and as
    // raw hex 0000 to 0064.
    EXPECT_TRUE(h.contains("<IND x=\"10\">0.0 ÷ 10.0ms<BR>"));
    EXPECT_TRUE(h.contains("<IND x=\"10\">0 ÷ 100 Dec raw<BR>"));
    EXPECT_TRUE(h.contains("<IND x=\"10\">0000 ÷ 0064 Hex raw<BR>"));
    EXPECT_TRUE(h.endsWith("<IND x=\"10\">Def: 30 Hex"));

    const QString none = m.LoadHelp(4);   // no section: header lines only
    EXPECT_TRUE(none.endsWith("<HR><BR>"));
}

TEST_F(ParamListTest, ListFormOfTheActiveListModel)
{
    TFormSV3PHList form(&rec);
    // The form is registered on the recipe so GetSimpleList can hand it back. It returns the form
    // for the SV and PC recipe types, and null for the other type and for a null recipe.
    rec.PSimpleList = &form;
    PActiveRec = &rec;
    EXPECT_EQ(GetSimpleList(&rec), &form);
    rec.SimpleType = vkRecTypeOther;
    EXPECT_EQ(GetSimpleList(&rec), nullptr);
    rec.SimpleType = vkRecTypePC;
    EXPECT_EQ(GetSimpleList(&rec), &form);
    EXPECT_EQ(GetSimpleList(nullptr), nullptr);
    int refreshes = 0;
    // Closing the shown form asks once for the summary to be refreshed.
    QObject::connect(&form, &TFormSV3PHList::summaryRefreshRequested, [&] { ++refreshes; });
    form.show();
    form.close();
    EXPECT_EQ(refreshes, 1);
}

// The number column shows four-digit parameters whole (2010, not "2...").
TEST_F(ParamListTest, NumberColumnHoldsFourDigits)
{
    TFormSV3PHList form(&rec);
    form.VKReadLabel(0);
    const QFontMetrics fm = form.TabellaStrum->fontMetrics();
    // The number column must fit 2010 plus 8 pixels of margin in the view's own font.
    EXPECT_GE(form.TabellaStrum->columnWidth(TVKParamListModel::ColNum), fm.horizontalAdvance(QStringLiteral("2010")) + 8);
}
