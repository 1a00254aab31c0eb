// The Expert tables without a unit: rows, value texts per unit and decimals, the SOLVARA mirror,
// the refresh that touches only what changed and never the cell being edited, editor limits and
// steps, writes by family through a recorded poller, the set-value dialog and the TALIX page's
// link to its TEST page.
#include "ITalixTestPage.h"
#include "ITestPage.h"
#include "TPagePreview.h"
#include "TFormExpertSV3PH.h"
#include "TFormExpertTALIX.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKScanner.h"
#include "VKToolOpeners.h"
#include "FormVK47SimpleSetValue.h"
#include <QToolBar>
#include "TVKValue.h"
#include "VK47VK64BuiltIn.h"
#include "VKExpertTable.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKTestSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds one language-table record whose text fills every language slot in Ln, so the text read
// back does not depend on which language ChangeLang selects. The type defaults to "txt"; "item"
// rows use value as the number a list entry stands for.
TLNGRecord row(const char *section, const char *key, const QString &text, const char *type = "txt", uint16_t value = 0)
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = type;
    r.Value = value;
    for (QString &l : r.Ln)
        l = text;
    return r;
}

// A thread as the table sees it: what was posted, in order.
class RecordingPoller : public IVKTestPoller
{
public:
    // Whether the thread exists: Exists() reports it, and every Poll* call returns it through
    // record(), so all posted writes fail while it is false.
    bool exists = true;
    // Only ForceWrite's result depends on this. It is separate from exists, so a test can make a
    // direct write fail while the thread still exists.
    bool forceOk = true;
    // Each request as one line of text, in the order posted. Tests compare the whole list, so it
    // must be cleared before the calls a case checks.
    QStringList calls;
    bool Exists() const override { return exists; }
    QString Model() const override { return QString(); }
    void Create(const QString &) override {}
    void Free() override {}
    bool PollWrite(int par, uint16_t v) override { return record(QStringLiteral("PollWrite %1=%2").arg(par).arg(v)); }
    // The delay is recorded in milliseconds. The SOLVARA3PH and TALIXHP cases expect 100 here.
    bool PollWriteAndDelay(int par, uint16_t v, uint16_t d) override
    {
        return record(QStringLiteral("PollWriteAndDelay %1=%2 %3ms").arg(par).arg(v).arg(d));
    }
    // Only "Tab" is recorded: the entries, delay and flag are not kept.
    bool PollWriteTab(const std::vector<VKTestTabEntry> &, uint16_t, bool) override { return record("Tab"); }
    // Recorded even while exists is false, unlike the Poll* calls whose result follows exists.
    bool ForceWrite(int par, uint16_t v) override
    {
        record(QStringLiteral("ForceWrite %1=%2").arg(par).arg(v));
        return forceOk;
    }
    std::optional<uint16_t> ForcedRead(int) override { return std::nullopt; }
    std::optional<uint64_t> CompletedCycles() const override { return std::nullopt; }

private:
    // Appends first and then returns exists, so a refused post still shows in calls.
    bool record(const QString &c)
    {
        calls << c;
        return exists;
    }
};

// Installs its own texts as both main and model language table, answers every message box through
// a responder, and gives each test a SOLVARA3PH recipe of parameters 000 to 170.
class ExpertTable : public ::testing::Test
{
protected:
    TLNGLang2System texts{QStringLiteral("MAIN")};
    TVKRecipesSV3PH rec;
    RecordingPoller poller;
    // Register n as the table reads it through SetWordSource. A register never set reads 0.
    QMap<int, uint16_t> words;   // the instrument's register image
    // Each message box shown during the test, in order, with its text, kind and colour.
    QList<VKMsgShown> messages;
    // The tables and name width in use before SetUp, put back by TearDown.
    TLNGLang2System *m_main = nullptr, *m_model = nullptr;
    int m_dimension = 0;

    void SetUp() override
    {
        // Rows: headers for columns 1 and 10, parameter 001 whose first four characters are its
        // name and the rest its description, the two info messages, list "S04" with items valued
        // 0, 1 and 5, and a write-error text with a %1 slot.
        texts.SetRows({row("EXPERT_SV3PH", "Col1", "Par"), row("EXPERT_SV3PH", "Col10", "Binary"),
                       row("EXPERT_SV3PH", "001", "MODEFiring mode of the unit"),
                       row("EXPERT_SV3PH", "BeOnLine", "Go on line"), row("EXPERT_SV3PH", "ReadOnly", "Read only"),
                       row("EXPERT_SV3PH", "S04", "Off", "item", 0), row("EXPERT_SV3PH", "S04", "On", "item", 1),
                       row("EXPERT_SV3PH", "S04", "Auto", "item", 5), row("MSG", "ExpertWriteError", "Write of %1 failed")});
        texts.ChangeLang(2);
        m_main = LNG_MainTable();
        m_model = LNG_ModelTable();
        m_dimension = LNG_ParNameDimension();
        LNG_SetMainTable(&texts);
        // A name width of 4 makes the model table cut "MODEFiring mode of the unit" into "MODE"
        // and "Firing mode of the unit".
        LNG_SetModelTable(&texts, 4);
        // Answers Yes to yes/no boxes and Ok to the rest, so no box waits for a user, and keeps
        // each one for the checks.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtYesNo ? VKResYes : VKResOk;
        });
        rec.Model = "SOLVARA3PH";
        rec.TabName = "EXPERT_SV3PH";
        rec.ParNameDimension = 4;
        // MaxNumPar 170 with 171 slots makes parameters 0 to 170 all present. The Rows() count of
        // 170 in the first test rests on this.
        rec.MaxNumPar = 170;
        rec.SizeParams(171);
        // Each parameter gets raw maximum 1000, range 0 to 1000 "V", no decimals, writable. The
        // tests change single parameters through init().
        for (int i = 0; i <= 170; ++i)
            rec.Par(i)->VKInit(QString::asprintf("%03d", i), 0, 0, 1000, 0, 1000, "V", 0, false, true, 1, true);
    }
    // Put back the tables of the registry. The texts member is destroyed with the fixture, so
    // leaving it installed would leave the registry pointing at a dead table.
    void TearDown() override
    {
        // Other tests of the program work on the tables the registry loaded.
        LNG_SetModelTable(m_model, m_dimension);
        LNG_SetMainTable(m_main);
        TVKMsg::setResponder(nullptr);
    }
    TVKValue &P(int n) { return *rec.Par(n); }
    // Re-initialises parameter n with only the maximum, range, unit, decimals and read-only flag
    // varying; the other arguments are as in SetUp.
    void init(int n, uint16_t max, long double umMin, long double umMax, const char *um, uint16_t dec, bool ro = false)
    {
        P(n).VKInit(QString::asprintf("%03d", n), 0, 0, max, umMin, umMax, um, dec, ro, true, 1, true);
    }
    // VKReadLabel builds the rows from the recipe and the language table, so it comes after
    // SetRecipe.
    void bind(TVKExpertTable &t)
    {
        t.SetRecipe(&rec);
        t.SetPoller(&poller);
        t.SetWordSource([this](int n) { return words.value(n, 0); });
        t.VKReadLabel();
    }
    // Sets register n in the image and in the live value, as the thread does.
    void unit(int n, uint16_t w)
    {
        words[n] = w;
        P(n).SetBinVal(w);
    }
};

TEST_F(ExpertTable, RowsSkipDisabledParametersAndSplitTheNameByPage)
{
    P(2).Enabled = false;
    P(3).ReadOnly = true;
    TVKExpertTable sv(TVKExpertTable::Page::SV3PH), tx(TVKExpertTable::Page::TALIX);
    bind(sv);
    bind(tx);
    // 171 parameters minus disabled parameter 2 leave 170 rows. A disabled parameter has no row,
    // so RowOfPar gives -1.
    EXPECT_EQ(sv.Rows(), 170);   // 0..170 without 2
    EXPECT_EQ(sv.RowOfPar(2), -1);
    const int r1 = sv.RowOfPar(1);
    EXPECT_EQ(sv.Cell(r1, TVKExpertTable::ColNum), "001");
    EXPECT_EQ(sv.Cell(r1, TVKExpertTable::ColName), "MODE");
    EXPECT_EQ(sv.Cell(r1, TVKExpertTable::ColDesc), "Firing mode of the unit");
    // A read-only parameter shows "R", a writable one "R/W".
    EXPECT_EQ(sv.Cell(sv.RowOfPar(3), TVKExpertTable::ColRW), "R");
    EXPECT_EQ(sv.Cell(r1, TVKExpertTable::ColRW), "R/W");
    EXPECT_EQ(sv.headerData(1, Qt::Horizontal).toString(), "Par");
    EXPECT_EQ(sv.headerData(10, Qt::Horizontal).toString(), "Binary");
    // The TALIX page has nine columns, so column 10 has no header text.
    EXPECT_EQ(tx.headerData(10, Qt::Horizontal).toString(), "");   // nine columns on the TALIX page

    // The SOLVARA page cuts the name at the recipe's width: with 6, "MODEFiring..." gives
    // "MODEFi". The TALIX page still cuts at 4.
    rec.ParNameDimension = 6;
    sv.VKReadLabel();
    EXPECT_EQ(sv.Cell(r1, TVKExpertTable::ColName), "MODEFi");
    EXPECT_EQ(tx.Cell(tx.RowOfPar(1), TVKExpertTable::ColName), "MODE");   // the TALIX page splits at 4
    EXPECT_EQ(tx.Cell(tx.RowOfPar(1), TVKExpertTable::ColDesc), "Firing mode of the unit");
}

// A key written twice in the model's table reads as its first row, as every lookup does.
TEST_F(ExpertTable, AKeyWrittenTwiceReadsAsItsFirstRow)
{
    TLNGLang2System own{QStringLiteral("MAIN")};
    // Key "001" appears twice. Only the first row, "MODE..." and not "XXXX...", is expected to be
    // read.
    own.SetRows({row("EXPERT_SV3PH", "001", "MODEFiring mode of the unit"), row("EXPERT_SV3PH", "001", "XXXXanother text"),
                 row("EXPERT_SV3PH", "004", "SETPSet point")});
    own.ChangeLang(2);
    LNG_SetModelTable(&own, 4);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    EXPECT_EQ(t.Cell(t.RowOfPar(1), TVKExpertTable::ColName), "MODE");
    EXPECT_EQ(t.Cell(t.RowOfPar(1), TVKExpertTable::ColDesc), "Firing mode of the unit");
    EXPECT_EQ(t.Cell(t.RowOfPar(4), TVKExpertTable::ColName), "SETP");
    // Put texts back before own goes out of scope at the end of the body. TearDown runs only after
    // that, so the model table would otherwise point at a destroyed object in between.
    LNG_SetModelTable(&texts, 4);
}

// Numbers with 0 to 3 decimals are shown with them; any other rule shows the rounded whole number.
TEST_F(ExpertTable, NumbersOutsideTheDecimalRulesShowWhole)
{
    // Expected texts are built with the default locale so the decimal and group separators match
    // what FormatNumber produces.
    const QLocale l;
    // Decimals 0 to 3 round to that many places: 1.23456 with 3 gives 1.235. Decimals 4 and -1
    // fall back to the rounded whole number: 1234.6 gives 1235 and 1234.4 gives 1234, with locale
    // grouping.
    const struct { long double v; int d; QString text; } cases[] = {
        {1234.5678L, 0, "1235"}, {2.5L, 1, l.toString(2.5, 'f', 1)}, {1.23456L, 3, l.toString(1.235, 'f', 3)},
        {1234.6L, 4, l.toString(qlonglong(1235))}, {1234.4L, -1, l.toString(qlonglong(1234))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TVKExpertTable::FormatNumber(c.v, c.d), c.text) << c.d;
}

TEST_F(ExpertTable, ValueTextsFollowUnitAndDecimals)
{
    // 0x1234 splits into high byte 0x12 = 18 and low byte 0x34 = 52, laid out by each time unit.
    // "txt" shows the two bytes as characters, high byte first. "V" with 1 decimal turns 230 into
    // 23.0. "%" scales raw 255 of maximum 255 to 100.
    struct Case { const char *um; uint16_t dec; uint16_t max; long double umMax; uint16_t word; QString text; } cases[] = {
        {"D_M", 0, 65535, 65535, 0x1234, "18 / 52"},
        {"M_S", 0, 65535, 65535, 0x1234, "18 : 52"},
        {"Y_H", 0, 65535, 65535, 0x1234, "18 /  52 : "},
        {"txt", 0, 65535, 65535, 0x4142, "AB"},
        {"V", 0, 1000, 1000, 230, "230"},
        {"V", 1, 1000, 1000, 230, QLocale().toString(23.0, 'f', 1)},
        {"A", 2, 1000, 1000, 1234 % 1000, QLocale().toString(2.34, 'f', 2)},
        {"A", 50, 1000, 1000, 5, QLocale().toString(0.005, 'f', 3)},   // decimals from parameter 50
        {"%", 0, 255, 100, 255, "100"},
    };
    // Must be set before the loop: the case with decimals 50 takes its decimal count (3) from
    // parameter 50, so raw 5 shows as 0.005.
    P(50).SetBinVal(3);
    for (const Case &c : cases) {
        // A fresh table per case, because the rows and formats are read when the table is bound.
        init(10, c.max, 0, c.umMax, c.um, c.dec);
        TVKExpertTable t(TVKExpertTable::Page::SV3PH);
        bind(t);
        unit(10, c.word);
        // Cells show nothing until a refresh reads the registers.
        t.RefreshTick();
        const int r = t.RowOfPar(10);
        EXPECT_EQ(t.Cell(r, TVKExpertTable::ColValue), c.text) << c.um << " " << c.dec;
        EXPECT_EQ(t.Cell(r, TVKExpertTable::ColUM), c.um);
    }
    // A "Sw" parameter shows the item of its value.
    init(4, 5, 0, 5, "Sw", 0);
    P(4).NumPar = "S04";
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    // The "Sw" value picks the list item by its number, not by its position: 5 is "Auto", the
    // third item.
    unit(4, 5);
    t.RefreshTick();
    EXPECT_EQ(t.Cell(t.RowOfPar(4), TVKExpertTable::ColValue), "Auto");
}

TEST_F(ExpertTable, SolvaraRowsFrom160ShowTheParameterNamedInTheirRegister)
{
    init(20, 1000, 0, 1000, "A", 1);
    init(165, 1000, 0, 1000, "V", 0);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    // Rows from 160 mirror through register 128 + (row − 160): row 165 reads register 133, which
    // names parameter 20.
    unit(133, 20);    // register 128 + 5 names parameter 20
    unit(20, 0x1FF);
    unit(165, 77);
    t.RefreshTick();
    const int r = t.RowOfPar(165);
    // The value cell shows parameter 165's own register (77). The unit and the hexadecimal,
    // decimal and binary columns come from parameter 20: 0x1FF is 511.
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColValue), "77");
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColUM), "A");
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColHex), "1FF");
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColDec), "511");
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColBin), "0000000111111111");

    // A number beyond the table leaves the row as it was.
    unit(133, 999);
    unit(165, 78);
    t.RefreshTick();
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColValue), "77");

    // Another model does not mirror.
    rec.Model = "VK58E3PH";
    TVKExpertTable other(TVKExpertTable::Page::SV3PH);
    bind(other);
    other.RefreshTick();
    EXPECT_EQ(other.Cell(other.RowOfPar(165), TVKExpertTable::ColHex), "04E");
}

// The mirror starts at row 160 itself: row 160 shows the parameter named in register 128, row 159
// its own register, whatever register 127 holds.
TEST_F(ExpertTable, SolvaraMirrorBeginsAtRow160AndNotBefore)
{
    init(20, 1000, 0, 1000, "A", 1);
    init(30, 1000, 0, 1000, "W", 0);
    init(159, 1000, 0, 1000, "V", 0);
    init(160, 1000, 0, 1000, "V", 0);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    // Register 127 would name parameter 30 if the mirror began one row earlier. The checks on row
    // 159 prove it does not.
    unit(127, 30);    // would name parameter 30 for row 159
    unit(128, 20);    // names parameter 20 for row 160
    unit(129, 0);
    unit(20, 0x1FF);
    unit(30, 0x0AB);
    unit(159, 0x04D);
    unit(160, 0x066);
    t.RefreshTick();
    const int r159 = t.RowOfPar(159), r160 = t.RowOfPar(160);
    EXPECT_EQ(t.Cell(r159, TVKExpertTable::ColUM), "V");
    EXPECT_EQ(t.Cell(r159, TVKExpertTable::ColHex), "04D");
    EXPECT_EQ(t.Cell(r160, TVKExpertTable::ColUM), "A");
    EXPECT_EQ(t.Cell(r160, TVKExpertTable::ColHex), "1FF");
    EXPECT_EQ(t.Cell(r160, TVKExpertTable::ColDec), "511");
}

// A cell editor starts from the value its row shows, not from a word the thread has read since the
// last refresh; while no checked unit is shown (the values stale) no editor opens.
TEST_F(ExpertTable, TheEditorStartsFromTheValueTheRowShows)
{
    init(7, 1000, 0, 1000, "V", 0);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    const int r = t.RowOfPar(7);
    // Before the first refresh no value is shown, so no editor may open.
    EXPECT_FALSE(t.CanOpenEditor(r)) << "nothing shown yet";
    unit(7, 100);
    t.RefreshTick();
    ASSERT_EQ(t.Cell(r, TVKExpertTable::ColValue), "100");
    EXPECT_TRUE(t.CanOpenEditor(r));
    // The word source now gives 99, but no refresh has run, so the editor starts from the 100 on
    // screen.
    unit(7, 99);   // read by the thread, not shown yet
    EXPECT_EQ(t.EditorFor(r).value, 100);
}

TEST_F(ExpertTable, RefreshTouchesOnlyWhatChangedAndNeverTheCellBeingEdited)
{
    init(7, 1000, 0, 1000, "V", 0);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    unit(7, 0x10);
    t.RefreshTick();
    const int r = t.RowOfPar(7);
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColHex), "010");
    // A second refresh with nothing changed rewrites no cell. CellsWritten counts only cells whose
    // text changed in the last refresh.
    t.RefreshTick();
    EXPECT_EQ(t.CellsWritten(), 0);

    // The register moves: value, hexadecimal, decimal and binary follow; the unit is unchanged.
    unit(7, 0x11);
    t.RefreshTick();
    EXPECT_EQ(t.CellsWritten(), 4);
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColDec), "17");

    // The parameter's live value moves but not the register: every column keeps telling the
    // register's word, the value too; nothing is rewritten.
    P(7).SetBinVal(0x12);
    t.RefreshTick();
    EXPECT_EQ(t.CellsWritten(), 0);
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColValue), "17");
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColHex), "011");

    // While the user edits the value the register columns follow, the value does not.
    for (auto page : {TVKExpertTable::Page::SV3PH, TVKExpertTable::Page::TALIX}) {
        TVKExpertTable e(page);
        bind(e);
        e.RefreshTick();
        const int row = e.RowOfPar(7);
        const QString before = e.Cell(row, TVKExpertTable::ColValue);
        // Marks the row as being edited: refreshes then skip its value cell and keep updating the
        // register columns.
        e.SetEditingRow(row);
        unit(7, 0x20);
        e.RefreshTick();
        EXPECT_EQ(e.Cell(row, TVKExpertTable::ColValue), before);
        // -1 clears the editing row, and the next refresh brings the value cell to the register's
        // 0x20 = 32.
        e.SetEditingRow(-1);
        e.RefreshTick();
        EXPECT_EQ(e.Cell(row, TVKExpertTable::ColValue), "32");
        // Moves the register off 0x20 so the next page's table starts from a different word.
        // Otherwise its "before" would already be "32" and the editing check would prove nothing.
        unit(7, 0x12);
    }
}

TEST_F(ExpertTable, EditorsTakeLimitsStepAndHintFromTheParameter)
{
    struct Case {
        TVKExpertTable::Page page; uint16_t max; long double umMin, umMax; const char *um; uint16_t dec;
        TVKExpertTable::EditorKind kind; double min, mx, step; const char *hint;
    } cases[] = {
        {TVKExpertTable::Page::SV3PH, 255, 0, 1000, "V", 0, TVKExpertTable::EditorKind::IntSpin, 0, 1000, 3, "Range=0-1000-Inc=3-Dec=0"},
        {TVKExpertTable::Page::SV3PH, 1000, -50, 500, "C", 0, TVKExpertTable::EditorKind::IntSpin, -50, 500, 1, "Range=-50-500-Inc=1-Dec=0"},
        {TVKExpertTable::Page::SV3PH, 0, 0, 500, "C", 0, TVKExpertTable::EditorKind::IntSpin, 0, 500, 1, "Range=0-500-Inc=1-Dec=0"},
        {TVKExpertTable::Page::SV3PH, 1000, 0, 1000, "A", 2, TVKExpertTable::EditorKind::DecSpin, 0, 10, 0.01, "Range=0-10-Inc=0.01-Dec=2"},
        {TVKExpertTable::Page::TALIX, 1000, 0, 1000, "A", 2, TVKExpertTable::EditorKind::DecSpin, 0, 10, 0.1, "Range=0-10-Inc=0.1-Dec=2"},
        {TVKExpertTable::Page::SV3PH, 100, 0, 2000, "A", 1, TVKExpertTable::EditorKind::DecSpin, 0, 200, 2, "Range=0-200-Inc=2-Dec=1"},
        {TVKExpertTable::Page::TALIX, 0, 0, 2000, "A", 1, TVKExpertTable::EditorKind::DecSpin, 0, 200, 0.1, "Range=0-200-Inc=0.1-Dec=1"},
        {TVKExpertTable::Page::SV3PH, 65535, 0, 65535, "txt", 0, TVKExpertTable::EditorKind::Text, 0, 0, 1, ""},
        {TVKExpertTable::Page::TALIX, 65535, 0, 65535, "txt", 0, TVKExpertTable::EditorKind::None, 0, 0, 1, ""},
    };
    for (const Case &c : cases) {
        init(9, c.max, c.umMin, c.umMax, c.um, c.dec);
        TVKExpertTable t(c.page);
        bind(t);
        const TVKExpertTable::EditorRule e = t.EditorFor(t.RowOfPar(9));
        EXPECT_EQ(e.kind, c.kind) << c.hint;
        // Limits, step and hint are checked only for the two spin kinds. Text and None carry none.
        if (c.kind == TVKExpertTable::EditorKind::IntSpin || c.kind == TVKExpertTable::EditorKind::DecSpin) {
            EXPECT_DOUBLE_EQ(e.min, c.min) << c.hint;
            EXPECT_DOUBLE_EQ(e.max, c.mx) << c.hint;
            EXPECT_NEAR(e.step, c.step, 1e-12) << c.hint;
            EXPECT_EQ(e.hint, c.hint);
        }
    }
    // A list parameter offers its items, read-only ones and other columns no editor.
    init(4, 5, 0, 5, "Sw", 0);
    P(4).NumPar = "S04";
    init(5, 5, 0, 5, "V", 0, true);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    unit(4, 1);
    // The list editor lists the items of "S04" in table order, and current is the position of the
    // item for raw 1 ("On").
    const TVKExpertTable::EditorRule list = t.EditorFor(t.RowOfPar(4));
    EXPECT_EQ(list.kind, TVKExpertTable::EditorKind::List);
    EXPECT_EQ(list.items, QStringList({"Off", "On", "Auto"}));
    EXPECT_EQ(list.current, 1);
    // A read-only parameter gets no value editor, and the hexadecimal column is never editable.
    EXPECT_FALSE(t.CanEdit(t.RowOfPar(5), TVKExpertTable::ColValue));
    EXPECT_FALSE(t.CanEdit(t.RowOfPar(4), TVKExpertTable::ColHex));
}

TEST_F(ExpertTable, WritesGoThroughTheFamilysRequestOnlyOnLine)
{
    init(12, 1000, 0, 1000, "V", 1);
    init(13, 65535, 0, 65535, "txt", 0);
    init(4, 5, 0, 5, "Sw", 0);
    P(4).NumPar = "S04";
    struct Case { const char *model; QStringList expected; } cases[] = {
        {"SOLVARA3PH", {"PollWriteAndDelay 12=505 100ms", "PollWriteAndDelay 13=22617 100ms", "PollWriteAndDelay 4=5 100ms"}},
        {"TALIXHP", {"PollWriteAndDelay 12=505 100ms", "PollWriteAndDelay 13=22617 100ms", "PollWriteAndDelay 4=5 100ms"}},
        {"TALIXPC", {"PollWrite 12=505", "PollWrite 13=22617", "PollWrite 4=5"}},
        {"TALIXC", {"PollWrite 12=505", "PollWrite 13=22617", "PollWrite 4=5"}},
    };
    for (const Case &c : cases) {
        rec.Model = c.model;
        TVKExpertTable t(TVKExpertTable::Page::SV3PH);
        bind(t);
        // The poller is shared by all cases, so it is cleared after binding to leave only this
        // case's writes.
        poller.calls.clear();
        EXPECT_TRUE(t.CellValidate(t.RowOfPar(12), "50.5"));
        // The range 0 to 1000 raw with one decimal ends at 100.0, so 100.1 is refused without a
        // post.
        EXPECT_FALSE(t.CellValidate(t.RowOfPar(12), "100.1"));   // just above the range
        EXPECT_FALSE(t.CellValidate(t.RowOfPar(12), ""));
        EXPECT_TRUE(t.CellValidate(t.RowOfPar(13), "xy"));        // two characters, upper case
        EXPECT_TRUE(t.ComboChange(t.RowOfPar(4), 2));
        // The combo change already posted raw 5; validating the same item adds no second post.
        EXPECT_TRUE(t.CellValidate(t.RowOfPar(4), "Auto"));       // the choice already wrote
        EXPECT_EQ(poller.calls, c.expected) << c.model;
    }

    // No thread: "BeOnLine", nothing stored or sent.
    poller.exists = false;
    poller.calls.clear();
    TVKExpertTable t(TVKExpertTable::Page::TALIX);
    bind(t);
    // Raw 7 is the check that a refused write leaves the parameter untouched.
    P(12).SetBinVal(7);
    EXPECT_FALSE(t.CellValidate(t.RowOfPar(12), "50"));
    EXPECT_FALSE(t.ComboChange(t.RowOfPar(4), 1));
    EXPECT_TRUE(poller.calls.isEmpty());
    EXPECT_EQ(P(12).BinVal(), 7);
    // One "Go on line" info message per refused attempt: one for the cell and one for the combo.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text, "Go on line");
    EXPECT_EQ(messages[0].colour, VKclInfo);
}

// A choice equal to the unit's writes nothing; the parameter keeps the unit's value until the unit
// has taken a new one.
TEST_F(ExpertTable, AListChoiceEqualToTheUnitsWritesNothing)
{
    init(4, 5, 0, 5, "Sw", 0);
    P(4).NumPar = "S04";
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    unit(4, 1);   // "On"
    poller.calls.clear();
    // Item 1 ("On") equals the unit's raw 1, so nothing is posted and false is returned.
    EXPECT_FALSE(t.ComboChange(t.RowOfPar(4), 1));
    EXPECT_TRUE(poller.calls.isEmpty()) << poller.calls.join('|').toStdString();
    EXPECT_TRUE(t.ComboChange(t.RowOfPar(4), 2));
    EXPECT_EQ(poller.calls, QStringList({"PollWriteAndDelay 4=5 100ms"}));
    // After posting 5 the parameter still holds 1 until a read brings the unit's new value.
    EXPECT_EQ(P(4).BinVal(), 1);
}

TEST_F(ExpertTable, SetValueDialogWritesOnceOnlyAfterOkWithAChangedValue)
{
    init(12, 1000, 0, 1000, "V", 0);
    init(14, 1000, 0, 1000, "V", 0, true);
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    bind(t);
    unit(12, 300);
    // The live value differs from register 300 so the asker's check shows where the dialog's copy
    // starts.
    P(12).SetBinVal(290);   // the recipe's live value lags the register
    std::optional<uint16_t> answer;
    int asked = 0;
    QString title;
    // The asker stands in for the dialog: an empty optional means Cancel, a value means OK with
    // that raw number.
    t.SetValueAsker([&](const QString &ti, const TVKValue &copy, TVKRecipes *) {
        ++asked;
        title = ti;
        EXPECT_EQ(copy.BinVal(), 300);   // the copy starts from the register
        return answer;
    });
    const int r = t.RowOfPar(12);

    answer = 450;   // OK, changed
    EXPECT_TRUE(t.SetValueClick(r));
    EXPECT_EQ(poller.calls, QStringList({"ForceWrite 12=450"}));
    // After a successful write, the cell shows the written 450 at once.
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColValue), "450");
    EXPECT_EQ(title, "012 - " + t.Cell(r, TVKExpertTable::ColName));

    poller.calls.clear();
    // OK with the register's own 300 is no change, so nothing is written and false is returned.
    answer = 300;   // OK, unchanged
    EXPECT_FALSE(t.SetValueClick(r));
    answer.reset();   // Cancel
    EXPECT_FALSE(t.SetValueClick(r));
    EXPECT_TRUE(poller.calls.isEmpty());

    // Read-only: its message, no dialog.
    asked = 0;
    EXPECT_FALSE(t.SetValueClick(t.RowOfPar(14)));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(messages.back().text, "Read only");
    // A row that is not a parameter's is ignored.
    EXPECT_FALSE(t.SetValueClick(-1));
    EXPECT_FALSE(t.SetValueClick(t.Rows()));
    EXPECT_EQ(asked, 0);

    // A failed write is reported in red.
    poller.forceOk = false;
    answer = 500;
    EXPECT_FALSE(t.SetValueClick(r));
    EXPECT_EQ(messages.back().colour, VKclAlarm);
    EXPECT_EQ(messages.back().text, "Write of 12 failed");

    // Off line: "BeOnLine" before any dialog.
    poller.exists = false;
    messages.clear();
    EXPECT_FALSE(t.SetValueClick(r));
    // Offline, the message comes before the dialog, so asked stays at the 1 from the failed write
    // above.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "Go on line");
}

TEST_F(ExpertTable, VkPagesShowTheBuiltInSetReadOnly)
{
    TVKRecipesVK47 vk;
    vk.Model = "VK47";
    vk.TabName = "EXPERT_VK47";
    // 21 slots are sized, and the built-in set fills 16 rows.
    vk.SizeParams(21);
    VKLoadBuiltInVK47(vk);
    // Replaces the rows of texts, which is also the installed model table, so the VK47 texts are
    // read from here on.
    texts.SetRows({row("EXPERT_VK47", "010", "Firing type"), row("EXPERT_VK47", "125L_3", "Burst firing (BF)")});
    TVKExpertTable t(TVKExpertTable::Page::SV3PH);
    t.SetRecipe(&vk);
    t.SetPoller(&poller);
    t.VKReadLabel();
    ASSERT_EQ(t.Rows(), 16);
    EXPECT_EQ(t.Cell(0, TVKExpertTable::ColNum), "001");
    const int r = t.RowOfPar(10);
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColDesc), "Firing type");
    vk.Par(10)->SetBinVal(3);
    t.RefreshTick();
    // Raw 3 of parameter 10 shows the text of row "125L_3".
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColValue), "Burst firing (BF)");
    EXPECT_EQ(t.Cell(r, TVKExpertTable::ColHex), "003");
    for (int i = 0; i < t.Rows(); ++i)
        EXPECT_FALSE(t.CanEdit(i, TVKExpertTable::ColValue)) << i;
    EXPECT_FALSE(t.SetValueClick(r));
    EXPECT_TRUE(poller.calls.isEmpty());

    // A parameter the set leaves out (no maximum) takes no row; those after it keep theirs.
    vk.Par(1)->UMMax = -1;
    vk.Par(9)->UMMax = -1;
    t.VKReadLabel();
    EXPECT_EQ(t.RowOfPar(1), -1);
    EXPECT_EQ(t.RowOfPar(9), -1);
    EXPECT_EQ(t.Cell(0, TVKExpertTable::ColNum), "002");
    EXPECT_EQ(t.Cell(t.RowOfPar(10), TVKExpertTable::ColDesc), "Firing type");
    EXPECT_EQ(t.Cell(t.Rows() - 1, TVKExpertTable::ColNum), "016");
}

// ---- the pages ----

class FakeTalixTest : public QWidget, public ITestPage, public ITalixTestPage
{
public:
    // Counts the page's on and off requests and keeps the online state, so the TALIX page's button
    // can toggle between them.
    bool online = false;
    int onCalls = 0, offCalls = 0;
    void GoOnLine() override { ++onCalls; online = true; }
    void GoOffLine() override { ++offCalls; online = false; }
    void VKLanguage() override {}
    void CheckModel(int) override {}
    QWidget *PageWidget() override { return this; }
    bool IsOnLine() const override { return online; }
    uint16_t PolNumber() const override { return 42; }
    bool RunDirect(const std::function<bool()> &) override { return false; }
};

// Print in the page's menu shows the table's print preview.
// The page's own controls take their captions from section "EXPERTSV3PH" of the language table.
TEST_F(ExpertTable, ControlsTakeTheirCaptionsFromTheLanguageTable)
{
    TLNGLang2System own{QStringLiteral("MAIN")};
    // The page's own controls read section "EXPERTSV3PH" (no underscore), apart from the table
    // rows' section "EXPERT_SV3PH".
    own.SetRows({row("EXPERTSV3PH", "actPrint", "Print table"), row("EXPERTSV3PH", "actSearch", "Find"),
                 row("EXPERTSV3PH", "lblModel", "Unit model"), row("EXPERTSV3PH", "lblOption", "Options"),
                 row("EXPERTSV3PH", "lblLastError", "Last error seen"), row("EXPERTSV3PH", "actFastTune", "Quick settings")});
    own.ChangeLang(2);
    LNG_SetMainTable(&own);
    TFormExpertSV3PH page(&rec);
    page.VKLanguage();
    EXPECT_EQ(page.actPrint->text(), "Print table");
    EXPECT_EQ(page.actSearch->text(), "Find");
    EXPECT_EQ(page.lblModel->text(), "Unit model");
    EXPECT_EQ(page.lblOption->text(), "Options");
    EXPECT_EQ(page.lblLastError->text(), "Last error seen");
    // The fast-tune button's caption comes from key "actFastTune".
    EXPECT_EQ(page.TBFastTune->text(), "Quick settings");
    // Restored before own is destroyed at the end of the body.
    LNG_SetMainTable(&texts);
}

TEST_F(ExpertTable, PrintInTheMenuShowsTheTablesPreview)
{
    TFormExpertSV3PH page(&rec);
    bool previewed = false;
    // Checks every 10 ms for the shown preview and rejects it. Previewed is tested right after
    // trigger() returns, so the preview opens and closes within that call.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (PagePreview && PagePreview->isVisible()) {
            previewed = true;
            PagePreview->reject();
        }
    });
    watch.start();
    page.actPrint->trigger();
    EXPECT_TRUE(previewed);
}

TEST_F(ExpertTable, TalixPageDrivesItsTestPageAndShowsTheLinkState)
{
    rec.Model = "TALIXM";
    FakeTalixTest test;
    rec.PTest = &test;
    TFormExpertTALIX page(&rec);
    // The first click goes on line, the second off line, following the test page's IsOnLine.
    page.btnOnlineClick();
    EXPECT_EQ(test.onCalls, 1);
    page.btnOnlineClick();
    EXPECT_EQ(test.offCalls, 1);

    page.SetComStatus(true);
    EXPECT_EQ(page.lblStsCom->text(), "OK");
    EXPECT_TRUE(page.lblStsCom->styleSheet().contains("green"));
    page.SetComStatus(false);
    EXPECT_EQ(page.lblStsCom->text(), "ERROR");
    EXPECT_TRUE(page.lblStsCom->styleSheet().contains("red"));
    rec.PTest = nullptr;
    // With PTest null the click reaches no page: the count stays 1.
    page.btnOnlineClick();   // no TEST page: nothing happens
    EXPECT_EQ(test.onCalls, 1);

    // Factory commands need the TEST page: without one, the question and then "BeOnLine".
    messages.clear();
    EXPECT_FALSE(page.actFactoryLoadExecute());
    // Two messages: the question, answered Yes by the responder, then "Go on line", since no test
    // page exists.
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(ExpertTable, ScannerFollowsTheThreadAndTheLinkError)
{
    TVKSerPortMBus port;
    port.VKAddInstruments();
    // The page reads the port through PortaSeriale, so it must be reset before port is destroyed.
    PortaSeriale = &port;
    TFormExpertSV3PH page(&rec);
    page.Table().SetPoller(&poller);
    page.show();
    // The timer's slot is called directly, so each check sees one refresh without waiting for the
    // timer.
    page.tmrFrefreshTabTimer();
    EXPECT_TRUE(page.Scanner->isEnabled());
    EXPECT_TRUE(page.Scanner->isRunning());
    EXPECT_EQ(page.Scanner->activeColour(), QColor(0xA3, 0xDC, 0xA6));
    // An error on the active instrument turns the running scanner red.
    port.VKStrum(port.ActiveStrumIndex)->InError = true;
    page.tmrFrefreshTabTimer();
    EXPECT_EQ(page.Scanner->activeColour(), QColor(Qt::red));
    // Without the thread the scanner is disabled and stopped.
    poller.exists = false;
    page.tmrFrefreshTabTimer();
    EXPECT_FALSE(page.Scanner->isEnabled());
    EXPECT_FALSE(page.Scanner->isRunning());
    page.hide();
    // Hiding the page stops its refresh timer.
    EXPECT_FALSE(page.tmrFrefreshTab.isActive());   // the tick runs only while the page is shown
    PortaSeriale = nullptr;
}

TEST_F(ExpertTable, OpenEditorKeepsTheUsersTextWhileTheRegisterMoves)
{
    init(7, 1000, 0, 1000, "V", 0);
    TFormExpertSV3PH page(&rec);
    page.Table().SetPoller(&poller);
    page.Table().SetWordSource([this](int n) { return words.value(n, 0); });
    page.resize(900, 500);
    page.show();
    unit(7, 100);
    page.tmrFrefreshTabTimer();
    const int r = page.Table().RowOfPar(7);
    // The view shows the table through a sort/filter proxy, so source indexes must be mapped
    // before use.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page.TabellaStrum->model());
    const QModelIndex idx = proxy->mapFromSource(page.Table().index(r, TVKExpertTable::ColValue));
    page.TabellaStrum->setCurrentIndex(idx);
    page.TabellaStrum->edit(idx);
    // Events are processed so the delegate opens its editor and the table records the editing row.
    QApplication::processEvents();
    ASSERT_EQ(page.Table().EditingRow(), r);
    unit(7, 200);
    page.tmrFrefreshTabTimer();
    // The open editor's value cell keeps 100 while the decimal column follows the register's 200.
    EXPECT_EQ(page.Table().Cell(r, TVKExpertTable::ColValue), "100");
    EXPECT_EQ(page.Table().Cell(r, TVKExpertTable::ColDec), "200");
    // The search footer filters the rows.
    page.edSearch->setText("nothing matches this");
    EXPECT_EQ(proxy->rowCount(), 0);
    page.edSearch->clear();
    // Clearing the search shows every row again.
    EXPECT_EQ(proxy->rowCount(), page.Table().Rows());
}

// A text cell's editor opens with the text the cell shows, and a refresh while it is open leaves
// what the user typed alone.
TEST_F(ExpertTable, TextCellEditorOpensWithTheCellsTextAndKeepsWhatIsTyped)
{
    init(7, 0xFFFF, 0, 65535, "txt", 0);
    TFormExpertSV3PH page(&rec);
    page.Table().SetPoller(&poller);
    page.Table().SetWordSource([this](int n) { return words.value(n, 0); });
    page.resize(900, 500);
    page.show();
    unit(7, 0x4142);
    page.tmrFrefreshTabTimer();
    const int r = page.Table().RowOfPar(7);
    const QString shown = page.Table().Cell(r, TVKExpertTable::ColValue);
    ASSERT_FALSE(shown.isEmpty());
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page.TabellaStrum->model());
    const QModelIndex idx = proxy->mapFromSource(page.Table().index(r, TVKExpertTable::ColValue));
    page.TabellaStrum->setCurrentIndex(idx);
    page.TabellaStrum->edit(idx);
    QApplication::processEvents();
    auto *le = page.TabellaStrum->findChild<QLineEdit *>();
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->text(), shown);
    le->selectAll();
    // The typed text replaces the selection, so the editor holds only "ZZ".
    QTest::keyClicks(le, "ZZ");
    unit(7, 0x4344);
    page.tmrFrefreshTabTimer();
    QApplication::processEvents();
    // The refresh while open did not overwrite what was typed.
    EXPECT_EQ(le->text(), "ZZ");
}

// A number with more decimals than the parameter takes (2.57 on a one-decimal value) is neither
// cut to 2.5 while typed nor written: it is refused in words that name the step.
TEST_F(ExpertTable, TypedValueWithMoreDecimalsThanTheParameterIsRefusedNamingTheStep)
{
    init(7, 1000, 0, 1000, "A", 1);
    TFormExpertSV3PH page(&rec);
    page.Table().SetPoller(&poller);
    page.Table().SetWordSource([this](int n) { return words.value(n, 0); });
    page.resize(900, 500);
    page.show();
    // Raw 200 with one decimal is shown as 20.0.
    unit(7, 200);
    page.tmrFrefreshTabTimer();
    poller.calls.clear();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page.TabellaStrum->model());
    const QModelIndex idx = proxy->mapFromSource(page.Table().index(page.Table().RowOfPar(7), TVKExpertTable::ColValue));
    page.TabellaStrum->setCurrentIndex(idx);
    page.TabellaStrum->edit(idx);
    QApplication::processEvents();
    auto *box = page.TabellaStrum->findChild<QDoubleSpinBox *>();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, "2.57");
    // The box keeps the typed 2.57 instead of cutting it to one decimal while typing.
    EXPECT_EQ(box->findChild<QLineEdit *>()->text(), "2.57") << "nothing cut while typing";
    QTest::keyClick(box, Qt::Key_Return);
    // The refusal may arrive after further events, so events are pumped for up to 2 seconds until
    // a message appears.
    QDeadlineTimer deadline(2000);
    while (messages.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, "Too many decimals: the step is 0.1");
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_TRUE(poller.calls.isEmpty()) << poller.calls.join(", ").toStdString();
    // Nothing was posted, and the parameter still holds 200.
    EXPECT_EQ(P(7).BinVal(), 200);
}

} // namespace

namespace {

// Finds the fast-tune action in the page's toolbar and reports whether it is visible. A toolbar
// without it counts as not offered.
bool fastTuneOffered(TVKExpertPage &page)
{
    for (QAction *a : page.ToolBar->actions())
        if (a->objectName() == u"actFastTune")
            return a->isVisible();
    return false;
}

TEST_F(ExpertTable, FastTuneOpensTheServicePageOfTheTalixCFamilyOnly)
{
    int opened = 0;
    // The opener counts how often the Tune service page is asked to open.
    VKSetToolOpener(TVKTool::Tune, [&] { ++opened; });
    rec.Model = "TALIXC3PH";
    TFormExpertSV3PH c(&rec);
    EXPECT_TRUE(fastTuneOffered(c));
    c.TBFastTuneClick();
    EXPECT_EQ(opened, 1);
    rec.Model = "SOLVARA3PH";
    TFormExpertSV3PH sv(&rec);
    EXPECT_FALSE(fastTuneOffered(sv));
    // On SOLVARA3PH the action is hidden and a click opens nothing.
    sv.TBFastTuneClick();
    EXPECT_EQ(opened, 1);
    rec.Model = "TALIXM";
    TFormExpertTALIX tx(&rec);
    EXPECT_FALSE(fastTuneOffered(tx));
    // A build without the service page offers nothing to open.
    VKSetToolOpener(TVKTool::Tune, nullptr);
    rec.Model = "TALIXC";
    TFormExpertSV3PH none(&rec);
    EXPECT_FALSE(fastTuneOffered(none));
}

} // namespace

namespace {

// Column 0 with the real dialog: its answer is written once, a cancel writes nothing.
TEST_F(ExpertTable, ColumnZeroOpensTheSetValueDialog)
{
    init(12, 1000, 0, 1000, "V", 0);
    TFormExpertSV3PH page(&rec);
    page.Table().SetPoller(&poller);
    page.Table().SetWordSource([this](int n) { return words.value(n, 0); });
    page.VKReadLabel();
    unit(12, 300);
    const int r = page.Table().RowOfPar(12);
    // The responder drives the real dialog: one step up from 300, then OK (BitBtn1), so 301 is
    // written.
    TFormVK47SimpleSetValue::setResponder([](TFormVK47SimpleSetValue &d) {
        d.VrSpinner1UpClick();
        d.BitBtn1Click();
    });
    page.TabellaStrumClickCell(r, TVKExpertTable::Col0);
    EXPECT_EQ(poller.calls, QStringList({"ForceWrite 12=301"}));
    // One step up, then Cancel (BitBtn2): the call list keeps only the earlier write.
    TFormVK47SimpleSetValue::setResponder([](TFormVK47SimpleSetValue &d) {
        d.VrSpinner1UpClick();
        d.BitBtn2Click();
    });
    page.TabellaStrumClickCell(r, TVKExpertTable::Col0);
    EXPECT_EQ(poller.calls.size(), 1);
    // The write went to the unit through ForceWrite and did not mark the recipe changed.
    EXPECT_FALSE(rec.Change);   // the unit was written, not the recipe
    // Cleared so later tests get the dialog without this responder.
    TFormVK47SimpleSetValue::setResponder(nullptr);
}

} // namespace
