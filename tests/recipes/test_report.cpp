// The recipe report: rows of each kind of recipe, their HTML, and the printed pages (recorded and
// as a PDF read back with pdftotext).
#include "FormTalReport.h"
#include "QtPrinters.h"
#include "ReportCanvas.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VK47VK64BuiltIn.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKReport.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QRadioButton>
#include <QTimer>
#include <QPrinter>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// Builds an absolute path to a file in the data/lng folder, found relative to the fixtures folder
// the build defines, so the tests read the same language files the program ships.
QString dataLng(const QString &name)
{
    return QDir(QStringLiteral(AMPORA_FIXTURES "/../../data/lng")).absoluteFilePath(name);
}

// Makes a language table of the given name holding exactly the given rows and switches it to
// language 2; the German tests later switch the main table to 3 themselves.
std::unique_ptr<TLNGLang2System> tableFrom(const QString &name, const QVector<TLNGRecord> &rows)
{
    auto t = std::make_unique<TLNGLang2System>(name);
    t->SetRows(rows);
    t->ChangeLang(2);
    return t;
}

// Rows of all listed files, concatenated in the order given; a file that fails to read fails the
// test with the reader's error text but the remaining files are still read.
QVector<TLNGRecord> readCsv(const QStringList &files)
{
    QVector<TLNGRecord> all;
    for (const QString &f : files) {
        QVector<TLNGRecord> rows;
        QString error;
        EXPECT_TRUE(lngcsv::ReadFile(dataLng(f), &rows, &error)) << error.toStdString();
        all += rows;
    }
    return all;
}

// One language record whose every language column holds the same English text, so hand-made rows
// read the same whichever language the table is on; rows of type "item" carry the list value they
// name, cut to 16 bits.
TLNGRecord txt(const QString &section, const QString &key, const QString &eng, const QString &type = "txt", int value = 0)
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

// One row as "title|par|name|desc|val" (+ "|*" when marked changed).
QStringList describe(const TVKPrintTab &tab)
{
    QStringList out;
    // Fields are joined even when empty, so a blank row reads "||||" and a title row
    // "Operator||||".
    for (const auto &r : tab.Tab)
        out << QStringList{r->fTitle, r->fPar, r->fName, r->fDesc, r->fVal}.join('|') + (r->Changed ? "|*" : "");
    return out;
}

// Recipes are made active with their language table; the main table holds the report's own
// sections. Everything is undone afterwards.
struct ReportTest : testing::Test
{
    // Owned here but handed to the language system as a raw pointer, so it must stay alive until
    // TearDown clears that pointer.
    std::unique_ptr<TLNGLang2System> mainTable;

    void SetUp() override
    {
        // The C locale keeps the decimal point as '.', which the expected values such as "2.5%"
        // depend on.
        QLocale::setDefault(QLocale::c());
        // Every message box answers Ok at once, so no test blocks on a dialog; single tests
        // replace this responder when they need another answer.
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        mainTable = tableFrom("MAIN", readCsv({"MAIN.report.csv"}));
        LNG_SetMainTable(mainTable.get());
        OptShowCode = false;
    }
    void TearDown() override
    {
        // The active recipe and the hooks point at objects local to a test or its lambdas, so each
        // global is set back to null here and the next test starts without them.
        VKSetActiveRecipe(nullptr);
        LNG_SetMainTable(nullptr);
        VKReportSetMenuLevelSource(nullptr);
        VKReportSetOrderCodeBuilder(nullptr);
        OptShowCode = false;
        TVKMsg::setResponder(nullptr);
    }

    // The recipe takes ownership of its language table before it becomes the active one.
    void activate(TVKRecipes &rec, std::unique_ptr<TLNGLang2System> table)
    {
        rec.Lang2 = std::move(table);
        VKSetActiveRecipe(&rec);
    }

    // A SOLVARA 3PH recipe with a few parameters of every sort:
    //   1 numeric 0.0..10.0 %, group 10      2 list (Off/On), group 10, changed
    //   3 read-only, group 100                4 hidden, group 150
    //   5 read-only, group 150                6 order-code group 900
    void makeSolvara(TVKRecipesSV3PH &rec, int extra = 0)
    {
        rec.Model = "SOLVARA3PH";
        rec.ModelDisplay = "SOLVARA-3PH";
        rec.TabName = "EXPERT_SV3PH";
        rec.TabSimpleName = "SIMPLE_SV3PH";
        // Parameters are addressed 1..MaxNumPar and slot 0 exists too (the loops elsewhere start
        // at 0), hence one more slot than the highest number.
        rec.MaxNumPar = uint16_t(6 + extra);
        rec.SizeParams(rec.MaxNumPar + 1);
        // Three visual groups: group 10 (and the extra parameters' 20) falls in the first, shown
        // as Operator; 100 in the second, Setup; 150 in the third, Config; 900 lies outside all
        // three and only appears in the order-code section.
        rec.VisualGroups.Add(1, 100);
        rec.VisualGroups.Add(100, 150);
        rec.VisualGroups.Add(150, 300);
        rec.Name = "Oven 3";
        rec.Notes = "Line B";
        // The ninth argument marks read-only (P003, P005), the tenth is false only for the hidden
        // P004, the eleventh is the group; a stored 25 with one decimal prints as "2.5%".
        rec.Par(1)->VKInit("001", 25, 0, 100, 0, 100, "%", 1, false, true, 10, true);
        rec.Par(2)->VKInit("002", 0, 0, 1, 0, 1, "Sw", 0, false, true, 10, true);
        // Stored value and live value are both 1, yet SetBinVal flags the parameter Changed, which
        // the report marks with "|*".
        rec.Par(2)->RecBinVal = 1;
        rec.Par(2)->SetBinVal(1);   // live change: Changed
        rec.Par(3)->VKInit("003", 7, 0, 255, 0, 255, "A", 0, true, true, 100, true);
        rec.Par(4)->VKInit("004", 0, 0, 255, 0, 255, "V", 0, false, false, 150, true);
        rec.Par(5)->VKInit("005", 0, 0, 255, 0, 255, "V", 0, true, true, 150, true);
        rec.Par(6)->VKInit("006", 3, 0, 255, 0, 255, "", 0, false, true, 900, true);
        // Extra parameters are plain millisecond values in group 20, inside the first visual
        // group, each holding its own number (P057 holds 57 until a test overwrites it).
        for (int i = 7; i <= rec.MaxNumPar; ++i)
            rec.Par(i)->VKInit(QString::asprintf("%03d", i), uint16_t(i), 0, 1000, 0, 1000, "ms", 0, false, true, 20, true);

        // Each text starts with the four-character display name, then the description: "P001Power
        // limit" becomes name P001 and description "Power limit"; the "item" rows give P002 its
        // Off/On list.
        QVector<TLNGRecord> rows = {
            txt("EXPERT_SV3PH", "001", "P001Power limit"), txt("EXPERT_SV3PH", "002", "P002Enable"),
            txt("EXPERT_SV3PH", "002", "Off", "item", 0),   txt("EXPERT_SV3PH", "002", "On", "item", 1),
            txt("EXPERT_SV3PH", "003", "P003Current"),     txt("EXPERT_SV3PH", "004", "P004Hidden"),
            txt("EXPERT_SV3PH", "005", "P005Voltage"),     txt("EXPERT_SV3PH", "006", "P006Code cell"),
        };
        for (int i = 7; i <= rec.MaxNumPar; ++i)
            rows << txt("EXPERT_SV3PH", QString::asprintf("%03d", i), QString::asprintf("P%03dTime %d", i, i));
        // The recipe table also needs the report's own section words, which come from its CSV
        // file.
        rows += readCsv({"SOLVARA3PH_013D.report.csv"});
        activate(rec, tableFrom("SOLVARA3PH_013D", rows));
    }
};

} // namespace

// Read-only rows left out, and group titles whose every row was left out dropped with them.
TEST_F(ReportTest, TableDrivenRowsByGroupWithAndWithoutReadOnly)
{
    TVKRecipesSV3PH rec;
    makeSolvara(rec);
    TVKPrintTab tab;
    TVKReportOptions o;
    o.PrintReadOnly = false;
    VKReportBuild(rec, o, tab);
    EXPECT_EQ(describe(tab), QStringList({
                                 "||||",
                                 "Operator||||",
                                 "|P001 RW|P001|Power limit|2.5%",
                                 "|P002 RW|P002|Enable|On|*",
                                 // Setup held only a read-only parameter, Config only a hidden
                                 // and a read-only one: both titles are gone.
                             }));
    // Only TALIX C and TaleX models fill the serial number; SOLVARA3PH leaves it empty.
    EXPECT_TRUE(tab.SerialNumber.isEmpty());
    // Rows are numbered 1..Count in order, the leading blank row included.
    for (int i = 0; i < tab.Count; ++i)
        EXPECT_EQ(tab.Tab[size_t(i)]->fNum, i + 1);

    o.PrintReadOnly = true;
    // Building into the same table replaces its rows, as the second expectation lists only the new
    // build; the hidden P004 stays out even when read-only rows are printed.
    VKReportBuild(rec, o, tab);
    EXPECT_EQ(describe(tab), QStringList({"||||", "Operator||||", "|P001 RW|P001|Power limit|2.5%",
                                          "|P002 RW|P002|Enable|On|*", "Setup||||", "|P003 R |P003|Current|7A",
                                          "Config||||", "|P005 R |P005|Voltage|0V"}));
}

TEST_F(ReportTest, OrderCodeRowsAndFullList)
{
    TVKRecipesSV3PH rec;
    makeSolvara(rec);
    // VKReportCurrentOptions copies this global into ShowCode, so it is set before the options are
    // taken.
    OptShowCode = true;
    TVKPrintTab own;
    VKReportBuild(rec, VKReportCurrentOptions(false), own);
    ASSERT_GE(own.Count, 2);
    // Without a builder set, the code comes from the recipe itself: 14 cells, so 13 separators,
    // with the model first.
    EXPECT_EQ(own.Tab[1]->fDesc.count('\\'), 13) << "the recipe's own order code, 14 cells joined by \\";
    EXPECT_TRUE(own.Tab[1]->fDesc.startsWith("SOLVARA3PH")) << own.Tab[1]->fDesc.toStdString();

    // A fixed builder makes the code row predictable: model, separator, "E3PH".
    VKReportSetOrderCodeBuilder([](TVKRecipesSV3PH &r, const QString &sep) { return r.Model + sep + "E3PH"; });
    TVKReportOptions o = VKReportCurrentOptions(false);
    ASSERT_TRUE(o.ShowCode);
    TVKPrintTab tab;
    VKReportBuild(rec, o, tab);
    // With the code shown the report opens with a "Code:" title and the code in the description
    // column; group 900's parameter goes under "Order code" followed by a note row.
    EXPECT_EQ(describe(tab), QStringList({"Code:||||", "|||SOLVARA3PH\\E3PH|", "Operator||||",
                                          "|P001 RW|P001|Power limit|2.5%", "|P002 RW|P002|Enable|On|*",
                                          "Order code||||", "|P006 RW|P006|Code cell|3",
                                          "|||The order code depends on the settings of the unit|"}));

    // Menu level 2 of the Simple page: every enabled parameter, shown or not, read-only or not.
    VKReportSetMenuLevelSource([] { return int16_t(2); });
    // With the menu-level source giving 2, the report is one flat list: two blank rows, no group
    // titles, and every enabled parameter, the hidden and read-only ones included.
    OptShowCode = false;
    VKReportBuild(rec, VKReportCurrentOptions(false), tab);
    EXPECT_EQ(describe(tab), QStringList({"||||", "||||", "|P001 RW|P001|Power limit|2.5%",
                                          "|P002 RW|P002|Enable|On|*", "|P003 R |P003|Current|7A",
                                          "|P004 RW|P004|Hidden|0V", "|P005 R |P005|Voltage|0V",
                                          "|P006 RW|P006|Code cell|3"}));
    // Disabling every listed parameter leaves only the leading blank row; the list's own blank
    // head row is dropped when nothing follows it.
    for (int i = 1; i <= 6; ++i)
        rec.Par(i)->Enabled = false;
    VKReportBuild(rec, VKReportCurrentOptions(false), tab);
    EXPECT_EQ(describe(tab), QStringList({"||||"})) << "the empty list row goes when nothing is listed";
}

TEST_F(ReportTest, TalixCSerialNumberAndWideNames)
{
    TVKRecipesSV3PH rec;
    rec.Model = "TALIXC";
    rec.TabName = "TAB";
    rec.TabSimpleName = "SIMPLE";
    // A name width of 15 makes the display name the first 15 characters of the text, trailing
    // spaces kept: "Firing mode    ".
    rec.ParNameDimension = 15;
    rec.ParNameFont = "Arial";
    rec.MaxNumPar = 200;
    rec.SizeParams(201);
    rec.VisualGroups.Add(1, 10);
    // Serial parts in parameters 149..152, each printed as four digits: 0012, 3456, 0007, 0089
    // joined to 0012345600070089, grouped 7-6-3 as 0012345-600070-089.
    const uint16_t serial[] = {12, 3456, 7, 89};
    for (int i = 0; i < 4; ++i) {
        // Group 500 lies outside the only visual group (1..10), so these parameters feed the
        // serial but print no rows.
        rec.Par(149 + i)->VKInit(QString::number(149 + i), 0, 0, 9999, 0, 9999, "", 0, true, true, 500, true);
        rec.Par(149 + i)->RecBinVal = serial[i];
    }
    rec.Par(18)->VKInit("018", 4, 0, 99, 0, 99, "Sw", 0, false, true, 1, true);
    rec.Par(18)->RecBinVal = 2;
    // Range 0..255 against a sixth argument of 2550: the default 50 is shown as "500ms".
    rec.Par(23)->VKInit("023", 50, 0, 255, 0, 2550, "ms", 0, false, true, 1, true);
    QVector<TLNGRecord> rows = readCsv({"TALIXC_0107.report.csv"});
    // P018 stores 2 but only item 1 ("ZC") exists, which is the case the expected "-" checks.
    rows << txt("TAB", "018", "Firing mode    Firing mode") << txt("TAB", "018", "ZC", "item", 1)
         << txt("TAB", "023", "Soft start     Soft start time");
    activate(rec, tableFrom("TALIXC_0107", rows));

    TVKPrintTab tab;
    VKReportBuild(rec, TVKReportOptions{}, tab);
    EXPECT_EQ(tab.SerialNumber, "0012345-600070-089");
    // A list value without an item of that value shows the lookup's "-".
    EXPECT_EQ(describe(tab), QStringList({"||||", "Control||||", "|P018 RW|Firing mode    |Firing mode|-",
                                          "|P023 RW|Soft start     |Soft start time|500ms"}));

    // The same parameters under another model give no serial number.
    rec.Model = "TALIXC2PH";
    VKReportBuild(rec, TVKReportOptions{}, tab);
    EXPECT_TRUE(tab.SerialNumber.isEmpty()) << "only TALIX C and TaleX carry a serial number";
}

TEST_F(ReportTest, VK47RowsFollowTheChosenModes)
{
    TVKRecipesVK47 rec;
    rec.TabSimpleName = "SIMPLE_VK47";
    VKLoadBuiltInVK47(rec);
    activate(rec, tableFrom("VK47_", readCsv({"VK47_.csv", "VK47_.report.csv"})));
    struct Case
    {
        int load, control, firing, opt;
        bool hb;
        uint16_t hbct;
        QStringList rows;
    };
    const Case cases[] = {
        {9, 3, 3, 2, false, 0,
         {"||||", "Load wiring||||", "|||Load wiring|??", "Controlled phases||||", "|||Controlled phases|: 1",
          "Command type||||", "|||Command type|: SSR", "Firing type||||", "|125H||Firing type|: BF-Burst",
          "|126L||N° Burst|: 8", "Firing options||||", "|125H||Firing options|: S  -Soft Start",
          "|125H||S  -Soft Start|: 20msec", "Output parameters||||", "|127L||SSR on|: 100%",
          "|127L||Cycle time|: 12000msec", "Heater break||||", "|124H||Sensitivity|: 20%", "|126H||Delay|: 150msec"}},
        {2, 1, 4, 3, true, 99,
         {"||||", "Load wiring||||", "|||Load wiring|: Delta 3 Wires", "Controlled phases||||",
          "|||Controlled phases|: 1", "Command type||||", "|||Command type|: RS485", "Firing type||||",
          "|125H||Firing type|: PA-Phase Angle", "Firing options||||", "|125H||Firing options|: DT-Delay Trig.",
          "|124L||DT-Delay Trig.|: 3.0msec", "Output parameters||||", "|006||Power scale|: 100%", "Heater break||||",
          "|124H||Sensitivity|: 20%", "|126H||Delay|: 150msec", "|002||Send|: 0.0Amp", "| ||Size|: 25Amp"}},
    };
    // The same recipe is reused, so each case sets every field it varies before building.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.load);
        rec.LoadType->RecBinVal = uint16_t(c.load);
        rec.ControllType->RecBinVal = uint16_t(c.control);
        rec.FiringType->RecBinVal = uint16_t(c.firing);
        rec.FiringOpt->RecBinVal = uint16_t(c.opt);
        rec.HBSet->Enabled = c.hb;
        rec.HBCT = c.hbct;
        TVKPrintTab tab;
        VKReportBuild(rec, TVKReportOptions{}, tab);
        EXPECT_EQ(describe(tab), c.rows);
    }
    // Rating lookup by index: 0 gives 15, 21 gives 700, 22 gives 25, the same 25 the second case
    // prints for index 99.
    EXPECT_EQ(VKReportHBCTRating(0), "15");
    EXPECT_EQ(VKReportHBCTRating(21), "700");
    EXPECT_EQ(VKReportHBCTRating(22), "25");
}

TEST_F(ReportTest, VK64RowsWithAndWithoutSetPoints)
{
    TVKRecipesVK64 rec;
    rec.TabSimpleName = "SIMPLE_VK64";
    rec.SetVoltageIdx = 1;
    // An index past the label table leaves the "Current size" value empty, as the Tuning rows
    // expect.
    rec.SetCurrentIdx = 30;   // outside the label table
    VKLoadBuiltInVK64(rec);
    activate(rec, tableFrom("VK64_", readCsv({"VK64_.csv", "VK64_.report.csv"})));
    // Phases also gets SetBinVal but its row carries no "*": only the load-wiring row shows the
    // Changed mark.
    rec.LoadType->SetBinVal(7);   // marks it changed; only this row shows it
    rec.Phases->SetBinVal(7);
    rec.FeedBack->RecBinVal = 64;
    rec.SetVoltage->RecBinVal = 221;   // 476.6... V -> 477
    rec.SetCurrent->RecBinVal = 255;

    TVKPrintTab tab;
    // With SetSend off the Tuning block is left out and head runs straight into tail.
    rec.SetSend = false;
    VKReportBuild(rec, TVKReportOptions{}, tab);
    // The list parameters carry " - " as their number; the fixed firing row too.
    const QStringList head = {"||||", "Load wiring||||", "|-||Load wiring|: One Phase|*", "Controlled phases||||",
                              "|-||Controlled phases|: 1", "Command type||||", "|-||Command type|: Analog",
                              "Firing||||", "| - ||Firing|: Phase Angle", "|125H||Soft Start|: 1000msec"};
    const QStringList tail = {"Feedback||||", "|125L||Feedback|: I", "Heater break||||", "|126H||Sensitivity|: 20%",
                              "|126L||Delay|: 3000msec", "PI gains||||", "|128H||Proportional|: 18",
                              "|128L||Integral|: 50"};
    QStringList expected = head + tail;
    EXPECT_EQ(describe(tab), expected);

    rec.SetSend = true;
    // With SetSend on the Tuning block sits between the firing rows and the feedback rows; the set
    // voltage is rounded to whole volts.
    VKReportBuild(rec, TVKReportOptions{}, tab);
    expected = head;
    expected << "Tuning||||" << "| ||Tuning|: Set values sent with the recipe" << "| ||Voltage size|: 480V"
             << "|001H||Set voltage|: 477V" << "| ||Current size|: " << "|002H||Set current|: 25A";
    expected += tail;
    EXPECT_EQ(describe(tab), expected);
}

TEST_F(ReportTest, HtmlRowsInTheListMarkup)
{
    // A value row with number 3, whose stripe is the tinted colour.
    TVKPrintTabValue p;
    p.fNum = 3;
    p.fName = "P001";
    p.fDesc = "Power limit";
    p.fVal = "2.5%";
    p.ValColorChanged = "clRed";
    EXPECT_EQ(p.GetHTMLRow("7 Segment", false),
              "<FONT face=\"7 Segment\" size=\"9\" color=\"clBlack\"><P bgcolor=\"#f1f6f6\" ><P ><B><IND x=\"10\">P001</B>"
              "</FONT><FONT  color=\"clBlack\"><IND x=\"100\">Power limit</FONT>  <FONT  color=\"clBlack\"><IND x=\"350\">"
              "<B>2.5%</B></FONT></P>");
    // Second call changes face, number and Changed together; its output differs in stripe (white),
    // description indent (150 instead of 100) and value colour, which takes ValColorChanged.
    p.Changed = true;
    p.fNum = 4;
    EXPECT_EQ(p.GetHTMLRow("Arial", false),
              "<FONT face=\"Arial\" size=\"9\" color=\"clBlack\"><P bgcolor=\"clWhite\" ><P ><B><IND x=\"10\">P001</B>"
              "</FONT><FONT  color=\"clBlack\"><IND x=\"150\">Power limit</FONT>  <FONT  color=\"clRed\"><IND x=\"350\">"
              "<B>2.5%</B></FONT></P>");
    // The second argument true drops the stripe colour altogether.
    EXPECT_FALSE(p.GetHTMLRow("", true).contains("bgcolor")) << "VK47/VK64 rows are not striped";

    TVKPrintTabValue t;
    t.fTitle = "Operator";
    // A title row opens with a line break and a colour gradient paragraph in a larger bold font.
    EXPECT_EQ(t.GetHTMLRow("Arial", false), "<BR><P bgcolor=\"#7Fc8c7\"  bgcolorto=\"clWhite\"><FONT size=\"12\"><B>"
                                            "<IND x=\"10\">Operator</B></FONT></P>");

    TVKPrintTab tab;
    tab.AddEmptyRow();
    tab.AddEmptyRow();
    EXPECT_EQ(tab.Count, 2);
    // Dropping the last row keeps the numbering of the rest: the remaining row is still number 1.
    tab.DeletteLast();
    EXPECT_EQ(tab.Count, 1);
    EXPECT_EQ(tab.LastRow()->fNum, 1);
    tab.Clear();
    EXPECT_EQ(tab.LastRow(), nullptr);
    // Dropping from an empty table leaves Count at 0 and nothing to crash on.
    tab.DeletteLast();   // nothing to drop: no harm
    EXPECT_EQ(tab.Count, 0);
}

TEST_F(ReportTest, PrintedLayoutHeaderTitleBlocksAndPageBreaks)
{
    TVKRecipesSV3PH rec;
    // 106 first-group rows overflow one page, so the layout must break once.
    makeSolvara(rec, 100);   // 100 more parameters in the first group
    TFormTalReport form;
    form.PrintReadOnly = false;
    // A fixed clock makes the header's date and time predictable, printed as day/month/year.
    form.Now = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); };
    RecordingReportCanvas canvas;
    form.PrintOn(canvas);

    // Two pages with read-only rows left out; the PDF test below, printing them, gets three.
    ASSERT_EQ(canvas.pages.size(), 2u);
    const QStringList first = canvas.pageTexts(0);
    ASSERT_GE(first.size(), 8);
    EXPECT_EQ(first[0], "SOLVARA-3PH | Oven 3 | 06/05/2024 07:08:09");
    EXPECT_EQ(first[1], "Notes :  Line B");
    EXPECT_EQ(first[2], "Operator") << "row 0 is not printed; the first title opens a block";
    EXPECT_EQ(first[3], "Par | Display Name | Desc | Val") << "the block's own column titles, once";
    EXPECT_EQ(first[4], "P001 RW | P001 | Power limit | 2.5%");
    EXPECT_EQ(first.filter("Par | Display Name").size(), 1);
    ASSERT_FALSE(canvas.pageTexts(1).isEmpty());
    EXPECT_EQ(canvas.pageTexts(1)[0], "SOLVARA-3PH | Oven 3 | 06/05/2024 07:08:09") << "every page has the header";
    // Counts every parameter row across both pages: P001 and P002 plus the 100 extras, with
    // read-only P003 and P005 left out.
    EXPECT_EQ(canvas.allTexts().filter(QRegularExpression("^P\\d{3} ")).size(), 2 + 100);

    // The body breaks when it reaches line 65 of a page.
    int lastLine = 0;
    // The highest line number used on the first page shows where the body broke.
    for (const auto &l : canvas.pages[0].lines)
        lastLine = l.lineNum;
    EXPECT_EQ(lastLine, VKReportLinesPerPage - 1);
    // The title block's rule runs from 0.5 in to 7.5 in; the name is printed in the recipe's font.
    bool rule = false;
    // Searches every line of the first page for a horizontal rule spanning exactly 0.5 to 7.5
    // inches.
    for (const auto &l : canvas.pages[0].lines)
        for (const auto &r : l.rules)
            rule = rule || (r.first == 0.5 && r.second == 7.5);
    EXPECT_TRUE(rule);
    const RecordingReportCanvas::Cell *name = nullptr;
    // The row whose first cell is "P001 RW" holds the display name in its second cell.
    for (const auto &l : canvas.pages[0].lines)
        if (l.cells.size() == 4 && l.cells[0].text == "P001 RW")
            name = &l.cells[1];
    ASSERT_NE(name, nullptr);
    // The recipe's face where it is installed; otherwise the body face at a readable size.
    if (QFontDatabase::families().contains("7 Segment", Qt::CaseInsensitive)) {
        EXPECT_EQ(name->font.family, "7 Segment");
        EXPECT_EQ(name->font.pointSize, 8);
    } else {
        EXPECT_EQ(name->font.family, "Arial");
        EXPECT_EQ(name->font.pointSize, 10);
    }

    // A TALIX C recipe shows its serial number under the header.
    rec.Model = "TALIXC";
    RecordingReportCanvas withSerial;
    form.PrintOn(withSerial);
    ASSERT_GE(withSerial.pageTexts(0).size(), 2);
    EXPECT_EQ(withSerial.pageTexts(0)[1], "Serial Number : 0000000-000000-000");
}

TEST_F(ReportTest, PrintedToPdfHasItsPagesAndValues)
{
    TVKRecipesSV3PH rec;
    makeSolvara(rec, 100);
    // Changes one extra parameter to a value the PDF must show as "987ms".
    rec.Par(57)->RecBinVal = 987;
    TFormTalReport form;
    form.PrintReadOnly = true;
    RecordingReportCanvas plan;
    form.PrintOn(plan);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("recipe.pdf");
    // The recorded plan from PrintOn gives the page count the real PDF is compared with.
    ASSERT_EQ(form.ExecuteToPdf(pdf), VKPrint::Result::Done);
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);

    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed: PDF content not checked";
    QProcess p;
    // pdftotext writes the text to standard output ("-") and ends each page with a form feed, so
    // counting form feeds counts pages.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(int(text.count('\f')), int(plan.pages.size())) << "as many pages as laid out";
    EXPECT_EQ(plan.pages.size(), 3u);
    for (const char *expected : {"SOLVARA-3PH", "Notes : Line B", "Power limit", "2.5%", "P002 RW", "On",
                                 "P003 R", "7A", "Time 57", "987ms", "P106 RW"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // A file that cannot be written is reported in red and nothing is claimed.
    std::vector<VKMsgShown> shown;
    // Collects every message shown from here on, so the failed write can be checked for exactly
    // one red message.
    TVKMsg::setResponder([&](const VKMsgShown &m) { shown.push_back(m); return VKResOk; });
    // The folder does not exist, so the PDF cannot be opened for writing and the result is Failed.
    EXPECT_EQ(form.ExecuteToPdf(dir.filePath("no/such/folder/x.pdf")), VKPrint::Result::Failed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains("x.pdf"));
}

TEST_F(ReportTest, SummaryOfTheActiveRecipeAndNoRecipe)
{
    TFormTalReport form;
    VKSetActiveRecipe(nullptr);
    // With no active recipe the summary is empty rather than built from nothing.
    EXPECT_TRUE(form.VKHTMLSummary().isEmpty());
    TVKRecipesSV3PH rec;
    makeSolvara(rec);
    form.PrintReadOnly = false;
    const QString html = form.VKHTMLSummary();
    // Blank row, Operator title, P001 and P002: the read-only rows are left out.
    EXPECT_EQ(form.VKPrintTab.Count, 4);
    EXPECT_TRUE(html.contains("<IND x=\"10\">Operator</B>"));
    EXPECT_TRUE(html.contains("<B>2.5%</B>"));
}

TEST_F(ReportTest, OutputChoiceLeadsToPdfPreviewOrNothing)
{
    TVKRecipesSV3PH rec;
    makeSolvara(rec);
    TFormTalReport form;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chosen.pdf");
    // Every file request must be a save request; it answers with the chosen path and the offered
    // filter.
    VKSetFileResponder([&](const VKFileRequest &r) {
        EXPECT_EQ(r.mode, VKFileRequest::Save);
        return VKFileAnswer{pdf, r.filter};
    });
    VKPrint::Output choice = VKPrint::Output::None;
    // Answers the output box with whatever the test last put in choice.
    VKPrint::setOutputResponder([&](const QString &title) {
        EXPECT_EQ(title, "Output Options");
        return choice;
    });
    int previews = 0;
    const QString previewPdf = dir.filePath("preview.pdf");
    // Sends the preview's pages to a PDF so the painting can be checked without a window.
    VKPrint::setPreviewResponder([&](QPrinter &printer, const std::function<void()> &paint) {
        ++previews;
        printer.setOutputFormat(QPrinter::PdfFormat);   // stands in for the preview's own pages
        printer.setOutputFileName(previewPdf);
        paint();
    });

    // Choosing nothing cancels and writes no file.
    EXPECT_EQ(form.Execute(), VKPrint::Result::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    choice = VKPrint::Output::PdfFile;
    EXPECT_EQ(form.Execute(), VKPrint::Result::Done);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    // An existing file is replaced only after a Yes.
    const QDateTime written = QFileInfo(pdf).lastModified();
    // From here the overwrite question is answered No, so the existing file must keep its time
    // stamp.
    TVKMsg::setResponder([](const VKMsgShown &) { return VKResNo; });
    EXPECT_EQ(form.Execute(), VKPrint::Result::Cancelled);
    EXPECT_EQ(QFileInfo(pdf).lastModified(), written);
    choice = VKPrint::Output::Preview;
    // The preview is painted once and leaves a non-empty PDF.
    EXPECT_EQ(form.Execute(), VKPrint::Result::Done);
    EXPECT_EQ(previews, 1);
    EXPECT_GT(QFileInfo(previewPdf).size(), 0);

    // TearDown does not reset these three hooks, so the test clears them itself.
    VKSetFileResponder(nullptr);
    VKPrint::setOutputResponder(nullptr);
    VKPrint::setPreviewResponder(nullptr);
}

// Every section of a printed report shows its column heads once, right under its title: a row
// with no parameter number (a VK list choice, the order code, a note) is a value line, not a
// section of its own with an empty title and the heads again.
TEST_F(ReportTest, EachSectionPrintsItsColumnHeadsOnceUnderItsTitle)
{
    const QString heads = "Par | Display Name | Desc | Val";
    TFormTalReport form;

    TVKRecipesVK47 vk47;
    vk47.TabSimpleName = "SIMPLE_VK47";
    VKLoadBuiltInVK47(vk47);
    activate(vk47, tableFrom("VK47_", readCsv({"VK47_.csv", "VK47_.report.csv"})));
    vk47.LoadType->RecBinVal = 2;
    vk47.ControllType->RecBinVal = 1;
    vk47.FiringType->RecBinVal = 4;
    vk47.FiringOpt->RecBinVal = 3;
    RecordingReportCanvas canvas;
    form.PrintOn(canvas);
    const QStringList lines = canvas.allTexts();
    const QStringList titles = {"Load wiring", "Controlled phases", "Command type", "Firing type", "Firing options",
                                "Output parameters", "Heater break"};
    // Heads appear exactly once per title, no more: a value row without a number must not add a
    // section.
    EXPECT_EQ(lines.count(heads), titles.size()) << lines.join('\n').toStdString();
    for (const QString &t : titles) {
        const qsizetype at = lines.indexOf(t);
        ASSERT_GE(at, 0) << t.toStdString();
        ASSERT_LT(at + 1, lines.size());
        EXPECT_EQ(lines[at + 1], heads) << t.toStdString();
    }
    // The list choice stands right under its section's heads.
    const qsizetype load = lines.indexOf("Load wiring");
    ASSERT_GE(load, 0);
    ASSERT_LT(load + 2, lines.size());
    EXPECT_EQ(lines[load + 2], "Load wiring | : Delta 3 Wires");

    // The order code under the first heads of a table-driven report, then its groups.
    VKSetActiveRecipe(nullptr);
    TVKRecipesSV3PH sv;
    makeSolvara(sv);
    OptShowCode = true;
    VKReportSetOrderCodeBuilder([](TVKRecipesSV3PH &r, const QString &sep) { return r.Model + sep + "E3PH"; });
    form.PrintReadOnly = false;
    RecordingReportCanvas coded;
    form.PrintOn(coded);
    // The first two printed lines are the page header and the notes line.
    const QStringList body = coded.allTexts().mid(2);   // after the page header
    ASSERT_GE(body.size(), 6);
    EXPECT_EQ(body.mid(0, 6), QStringList({heads, "SOLVARA3PH\\E3PH", "Operator", heads,
                                           "P001 RW | P001 | Power limit | 2.5%", "P002 RW | P002 | Enable | On"}));
    // Three sets of heads in the body: one is the block that opens with the order code, one is
    // under Operator.
    EXPECT_EQ(body.count(heads), 3) << body.join('\n').toStdString();
}

// The report in German: the words it prints itself, the output box's title and the print, preview
// and PDF titles come from the language tables.
TEST_F(ReportTest, PrintedInTheLanguageOfTheTables)
{
    // Language 3 is German in these tables; the recipe's own table is built separately and keeps
    // its own language.
    mainTable = tableFrom("MAIN", readCsv({"MAIN.report.csv", "MAIN.windows.csv", "MAIN.german.csv"}));
    mainTable->ChangeLang(3);
    LNG_SetMainTable(mainTable.get());
    TVKRecipesSV3PH rec;
    makeSolvara(rec);
    // A TALIXC model adds the serial-number line, so its German caption can be checked.
    rec.Model = "TALIXC";
    TFormTalReport form;
    form.PrintReadOnly = false;
    RecordingReportCanvas canvas;
    form.PrintOn(canvas);
    const QStringList lines = canvas.pageTexts(0);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[1], "Seriennummer : 0000000-000000-000");
    EXPECT_EQ(lines[2], "Notizen :  Line B");
    EXPECT_EQ(lines[4], "Par | Anzeigename | Beschreibung | Wert");

    QStringList titles;
    VKPrint::Output choice = VKPrint::Output::Preview;
    VKPrint::setOutputResponder([&](const QString &title) {
        titles << title;
        return choice;
    });
    // Records the title given to the preview without painting anything.
    VKPrint::setPreviewResponder([&](QPrinter &printer, const std::function<void()> &) { titles << printer.docName(); });
    // The print dialog is refused, so printing stops after its title is recorded.
    VKPrint::setPrintDialogResponder([&](QPrinter &printer) {
        titles << printer.docName();
        return false;
    });
    // An empty answer to the file box cancels the PDF after its caption is recorded.
    VKSetFileResponder([&](const VKFileRequest &r) {
        titles << r.caption;
        return VKFileAnswer{};
    });
    // Three runs, each asking the output box first, then one of preview, print dialog and file
    // box: six titles in that order.
    form.Execute();
    choice = VKPrint::Output::Printer;
    form.Execute();
    choice = VKPrint::Output::PdfFile;
    form.Execute();
    VKPrint::setOutputResponder(nullptr);
    VKPrint::setPreviewResponder(nullptr);
    VKPrint::setPrintDialogResponder(nullptr);
    VKSetFileResponder(nullptr);
    EXPECT_EQ(titles, QStringList({"Ausgabeoptionen", "Berichtsvorschau", "Ausgabeoptionen", "Rezeptbericht",
                                   "Ausgabeoptionen", "PDF-Datei"}));
}

// The output box as the user meets it: its choices in German, and wide enough for its whole
// title beside the window system's icon and buttons.
TEST_F(ReportTest, OutputBoxSpeaksTheLanguageAndShowsItsWholeTitle)
{
    mainTable = tableFrom("MAIN", readCsv({"MAIN.report.csv", "MAIN.german.csv"}));
    mainTable->ChangeLang(3);
    LNG_SetMainTable(mainTable.get());
    TVKRecipesSV3PH rec;
    makeSolvara(rec);
    TFormTalReport form;
    QString title;
    QStringList choices;
    int width = 0;
    // Execute blocks in the output box's own event loop, so a timer every 10 ms looks for the
    // visible modal dialog, records it and rejects it.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        title = box->windowTitle();
        for (QRadioButton *b : box->findChildren<QRadioButton *>())
            choices << b->text();
        width = box->frameGeometry().width();
        box->reject();
    });
    look.start();
    // Rejecting the box is the same as choosing nothing: Cancelled.
    EXPECT_EQ(form.Execute(), VKPrint::Result::Cancelled);
    EXPECT_EQ(title, "Ausgabeoptionen");
    EXPECT_EQ(choices, QStringList({"Drucker", "Vorschau", "PDF-Datei"}));
    // The title in the title bar's face, and the icon and three buttons beside it (a square of
    // about 25 px each).
    const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The frame must hold the title in the title-bar font plus four squares of 25 px for the icon
    // and three buttons.
    EXPECT_GE(width, fm.horizontalAdvance(title) + 4 * 25);
}
