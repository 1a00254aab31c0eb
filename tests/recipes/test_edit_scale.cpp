// The scale-table editor: what the grid accepts and stores, the check boxes, the row resets, the
// map, the save commands and the exchange files (text, CSV, INI, spreadsheet).
#include "QtPrinters.h"
#include "ScaleRecipe.h"
#include "TFormEditScale.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKEditScale.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "XlsxBook.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QAction>
#include <QTabWidget>
#include "VKFuncLang.h"
#include <QTableView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <functional>

namespace {

using C = TVKScaleTabModel::Column;

// Each test gets a fresh six-parameter recipe, a message responder that records every message box,
// and a temporary folder that takes every file the editor writes and is deleted with the fixture.
class EditScaleTest : public ::testing::Test
{
protected:
    // Also called directly inside table-driven loops. It rewrites every parameter and replaces the
    // language table on the same recipe object, so each case starts from the same values.
    void SetUp() override
    {
        shown.clear();
        // Formatting through a default-constructed QLocale then uses the C locale's dot and no
        // group separators. Texts such as "100.0" and "6553.5" below rely on this.
        QLocale::setDefault(QLocale::c());
        // OK-only boxes get Ok and every other kind gets No. A Yes/No question is therefore
        // declined unless a test installs its own responder, as the cut-INI test does.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.append(m);
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        rec.Model = "TEST";
        rec.ModelDisplay = "Test unit";
        rec.TabName = "TEST_1";
        rec.ActiveRev = "0101";
        // Parameters run from 0 to MaxNumPar inclusive, so six of them, matching SizeParams(6)
        // below.
        rec.MaxNumPar = 5;
        rec.SizeParams(6);
        // The name has no extension; the tests add ".scl" when they look at the binary table on
        // disk.
        rec.ScaleFileName = dir.filePath("TESTScale_0101");
        // 0: 1 decimal, 1: integer, 2: 2 decimals, 3: decimals from parameter 4's value, 4: list, 5: disabled
        rec.Par(0)->VKInit("000", 50, 0, 1000, 0, 1000, "%", 1, false, true, 1, true);
        // Arguments in the order the tests read them back: number, default, min, max, unit min,
        // unit max, unit, decimals, read-only, show, group, enabled. So parameter 1 has limits
        // 0..400 and default 20.
        rec.Par(1)->VKInit("001", 20, 0, 400, 0, 400, "V", 0, false, true, 1, true);
        rec.Par(2)->VKInit("002", 7, 0, 500, 0, 500, "A", 2, true, true, 120, true);
        rec.Par(3)->VKInit("003", 0, 0, 9999, -1000, 9999, "Hz", 4, false, false, 160, true);
        // Parameter 4's default of 1 is the value parameter 3 takes its decimals from until a test
        // calls SetBinVal.
        rec.Par(4)->VKInit("004", 1, 0, 3, 0, 3, "Sw", 0, false, true, 300, true);
        rec.Par(5)->VKInit("005", 0, 0, 1, 0, 1, "-", 0, false, false, 0, false);
        // One language row per parameter, keyed "000".."005" by the %.3d format, with the same
        // text in both languages. It supplies the names in the Par column, e.g. " <B>000 </B>Name
        // 0".
        auto lang = std::make_unique<TLNGLang2System>("TEST_1");
        for (int i = 0; i <= 5; ++i) {
            TLNGRecord r;
            r.Section = "TEST_1";
            r.Key = QString::asprintf("%.3d", i);
            r.Tpy = "txt";
            r.Ln[0] = r.Ln[1] = QStringLiteral("Name %1").arg(i);
            lang->Rows.append(r);
        }
        // Count is kept apart from Rows, so it is set to the number of rows just appended.
        lang->Count = uint16_t(lang->Rows.size());
        // The recipe owns the table from here on; the local pointer is empty after the move.
        rec.Lang2 = std::move(lang);
    }
    void TearDown() override
    {
        // Both responders are removed so no later test calls a lambda that captured this fixture.
        TVKMsg::setResponder(nullptr);
        VKSetFileResponder(nullptr);
    }

    // What the editor keeps of each parameter, for "nothing changed" checks.
    static QString describe(const ScaleRecord &r)
    {
        // Limits in the unit are printed with 17 significant digits, so any change in them shows.
        // Texts are trimmed, so padding alone does not count as a change.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13|%14")
            .arg(r.NumPar.trimmed(), r.Name.trimmed())
            .arg(r.Def).arg(r.Min).arg(r.Max)
            .arg(double(r.UMMin), 0, 'g', 17).arg(double(r.UMMax), 0, 'g', 17)
            .arg(r.UM.trimmed()).arg(r.UMDec).arg(r.ReadOnly).arg(r.Show).arg(r.Grp).arg(r.Enabled).arg(r.Changed);
    }
    // One line per parameter from 0 to MaxNumPar, built from the record the editor derives from
    // each parameter, so two snapshots compare the whole table.
    QStringList snapshot() const
    {
        QStringList out;
        for (int i = 0; i <= rec.MaxNumPar; ++i)
            out.append(describe(VKScaleRecordOf(*rec.Par(i))));
        return out;
    }

    QTemporaryDir dir;
    TVKRecipesSV3PH rec;
    // Every message shown during a test, in order. Tests clear it before the step whose messages
    // they count.
    QVector<VKMsgShown> shown;
};

} // namespace

// Table-driven: each case enters one text into one cell through the model's EditRole. It checks
// the result, the field it lands in and the Save Binary enabling. Default and limits accept
// 0..65535: "65535" goes in, "65536" and "-1" are refused. A unit limit is scaled by the
// parameter's decimals, e.g. "12.5" with 1 decimal becomes 125, a comma is read as the decimal
// mark, and "0.07" with 2 decimals becomes exactly 7.
TEST_F(EditScaleTest, EachColumnAcceptsOnlyItsValuesAndStoresThemAtOnce)
{
    using Get = std::function<double(const TVKValue &)>;
    const Get def = [](const TVKValue &p) { return p.Def; };
    const Get min = [](const TVKValue &p) { return p.Min; };
    const Get max = [](const TVKValue &p) { return p.Max; };
    const Get ummin = [](const TVKValue &p) { return double(p.UMMin); };
    const Get ummax = [](const TVKValue &p) { return double(p.UMMax); };
    const Get umdec = [](const TVKValue &p) { return p.fUMDec; };
    const Get ro = [](const TVKValue &p) { return p.ReadOnly; };
    const Get show = [](const TVKValue &p) { return p.Show; };
    const Get grp = [](const TVKValue &p) { return p.Grp; };
    struct Case
    {
        int row, col;
        const char *text;
        bool accepted;
        Get get;
        double stored;   // the field after the entry (the old value when refused)
    };
    const QList<Case> cases = {
        {1, C::ColDef, "123", true, def, 123},
        {1, C::ColDef, "65535", true, def, 65535},
        {1, C::ColDef, "65536", false, def, 20},
        {1, C::ColDef, "-1", false, def, 20},
        {1, C::ColDef, "abc", true, def, 0},   // a text that is not a number counts as 0
        {1, C::ColMin, "10", true, min, 10},
        {1, C::ColMin, "70000", false, min, 0},
        {1, C::ColMax, "0", true, max, 0},
        {1, C::ColMax, "1.5", true, max, 0},
        {0, C::ColUMMin, "12.5", true, ummin, 125},   // 1 decimal: stored x 10
        {0, C::ColUMMin, "-2,5", true, ummin, -25},
        {0, C::ColUMMin, "abc", false, ummin, 0},
        {0, C::ColUMMax, "6553.5", true, ummax, 65535},
        {1, C::ColUMMax, "250", true, ummax, 250},
        {2, C::ColUMMax, "0.07", true, ummax, 7},     // 2 decimals, without binary noise
        {2, C::ColUMMax, "", false, ummax, 500},
        {0, C::ColUMDec, "5", true, umdec, 5},
        {0, C::ColUMDec, "6", false, umdec, 1},       // above MaxNumPar
        {0, C::ColUMDec, "x", true, umdec, 0},
        {1, C::ColReadOnly, "2", false, ro, 0},
        {1, C::ColReadOnly, "1", true, ro, 1},
        {2, C::ColReadOnly, "yes", true, ro, 0},      // not a number: cleared
        {1, C::ColShow, "0", true, show, 0},
        {1, C::ColShow, "-1", false, show, 1},
        {0, C::ColGrp, "150", true, grp, 150},
        {0, C::ColGrp, "65536", false, grp, 1},
        {0, C::ColPar, "x", false, def, 50},
        {0, C::ColEnab, "N", false, def, 50},
        {9, C::ColDef, "1", false, def, 50},          // no parameter on that row
    };
    for (const Case &c : cases) {
        // Starts each case from the untouched recipe and an empty message list, so an accepted
        // case cannot change what the next one sees.
        SetUp();
        TVKEditScale ed(&rec);
        ed.VKRefreshScale();
        // Taken before the entry. An accepted entry must turn Save Binary on, and a refused one
        // must leave it as it was.
        const bool saveBefore = ed.SaveBinEnabled();
        EXPECT_EQ(ed.ScaleModel()->setData(ed.ScaleModel()->index(c.row, c.col), QString(c.text), Qt::EditRole), c.accepted)
            << "row " << c.row << " col " << c.col << " '" << c.text << "'";
        // The row-9 case has no parameter, so parameter 0 is read instead, which must keep its
        // default of 50.
        const TVKValue &p = *rec.Par(c.row < 6 ? c.row : 0);
        EXPECT_EQ(c.get(p), c.stored) << "row " << c.row << " col " << c.col << " '" << c.text << "'";
        EXPECT_EQ(ed.SaveBinEnabled(), c.accepted || saveBefore);
        EXPECT_TRUE(shown.isEmpty()) << "refused without a message";
    }
    // CellValidate takes a cell's text directly. A unit with a non-ASCII character is stored
    // exactly as typed.
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    ASSERT_TRUE(ed.CellValidate(3, C::ColUM, "°C"));
    EXPECT_EQ(rec.Par(3)->UM, "°C");
}

// Parameter 0's unit max of 1000 with 1 decimal shows as "100.0". Parameter 1's 400 with 0
// decimals shows as "400", and parameter 2's 500 with 2 decimals as "5.00".
TEST_F(EditScaleTest, LimitsShowWithTheParametersDecimals)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    EXPECT_EQ(ed.CellText(0, C::ColUMMax), "100.0");
    EXPECT_EQ(ed.CellText(1, C::ColUMMax), "400");
    EXPECT_EQ(ed.CellText(2, C::ColUMMax), "5.00");
    // Parameter 3 takes its decimals from parameter 4's value (1: one decimal).
    EXPECT_EQ(ed.CellText(3, C::ColUMMin), "-100.0");
    // Raising parameter 4's value to 2 changes parameter 3's display at once: -1000 becomes
    // "-10.00" and 9999 becomes "99.99", with no refresh call.
    rec.Par(4)->SetBinVal(2);
    EXPECT_EQ(ed.CellText(3, C::ColUMMin), "-10.00");
    EXPECT_EQ(ed.CellText(3, C::ColUMMax), "99.99");
    // An entry in column 4 or 5 is stored with the decimals in force.
    ASSERT_TRUE(ed.CellValidate(3, C::ColUMMax, "12.34"));
    // "12.34" at two decimals gives 1234, the same scaling the display undoes.
    EXPECT_EQ(double(rec.Par(3)->UMMax), 1234.0);
    EXPECT_EQ(ed.CellText(0, C::ColPar).toStdString(), " <B>000 </B>Name 0");
    // The UMDec column shows the setting itself, so parameter 3 shows 4, not the decimals derived
    // from parameter 4.
    EXPECT_EQ(ed.CellText(4, C::ColUMDec), "0");
    EXPECT_EQ(ed.CellText(3, C::ColUMDec), "4");
    // UMMax -1 is greyed on silver; group colours; a disabled row struck out.
    rec.Par(1)->UMMax = -1;
    auto *m = ed.ScaleModel();
    EXPECT_EQ(m->index(1, C::ColUMMax).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 192));
    // Group cells are coloured per group: 1 green, 120 olive, 160 teal, 300 silver. Parameter 5,
    // in group 0, has no background.
    EXPECT_EQ(m->index(0, C::ColGrp).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    EXPECT_EQ(m->index(2, C::ColGrp).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 128, 0));
    EXPECT_EQ(m->index(3, C::ColGrp).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 128));
    EXPECT_EQ(m->index(4, C::ColGrp).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 192));
    EXPECT_FALSE(m->index(5, C::ColGrp).data(Qt::BackgroundRole).isValid());
    // Parameter 3's decimals setting is red because its decimals come from another parameter's
    // value.
    EXPECT_EQ(m->index(3, C::ColUMDec).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(m->index(5, C::ColDef).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_FALSE(m->index(4, C::ColDef).data(Qt::FontRole).value<QFont>().strikeOut());
}

// Saving with extend first turns both save commands off, so any later enabling comes from the
// check boxes alone.
TEST_F(EditScaleTest, CheckBoxesAreStoredAtOnceAndEnableSavingTheTable)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    ASSERT_TRUE(ed.SaveBinAndExtend());
    EXPECT_FALSE(ed.SaveBinAndExtendEnabled());
    EXPECT_FALSE(ed.SaveBinEnabled());
    auto *m = ed.ScaleModel();
    // A CheckStateRole write goes straight into the parameter. The cell text then follows: "1"/"0"
    // for ReadOnly and Show, "Y"/"N" for Enab.
    ASSERT_TRUE(m->setData(m->index(1, C::ColReadOnly), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(rec.Par(1)->ReadOnly);
    EXPECT_EQ(m->index(1, C::ColReadOnly).data().toString(), "1");
    ASSERT_TRUE(m->setData(m->index(1, C::ColShow), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(rec.Par(1)->Show);
    EXPECT_EQ(m->index(1, C::ColShow).data().toString(), "0");
    ASSERT_TRUE(m->setData(m->index(1, C::ColEnab), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(rec.Par(1)->Enabled);
    EXPECT_EQ(m->index(1, C::ColEnab).data().toString(), "N");
    // Unchecking Enab strikes out the whole row at once, the group cell included.
    EXPECT_TRUE(m->index(1, C::ColGrp).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_TRUE(ed.SaveBinEnabled());
    EXPECT_FALSE(ed.SaveBinAndExtendEnabled()) << "a check box enables only Save Binary File";
    // A column that is not a check box refuses CheckStateRole.
    EXPECT_FALSE(m->setData(m->index(1, C::ColDef), Qt::Checked, Qt::CheckStateRole));
}

TEST_F(EditScaleTest, RowResetsWithZeroAndOneDecimal)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    // The reset unit is cut to its first four characters: "°Cabc" keeps "°Cab".
    ed.SetUMReset("°Cabc");
    EXPECT_EQ(ed.UMReset, "°Cab");
    // Disabled before the reset, to show that the reset does not touch Enabled.
    rec.Par(2)->Enabled = false;
    // The clicked row is the one ResetRow acts on. The argument chooses the decimals: 1 here, 0 in
    // the second reset.
    ed.CellClick(2, C::ColDef);
    ASSERT_TRUE(ed.ResetRow(1));
    const TVKValue &p = *rec.Par(2);
    EXPECT_EQ(p.fUMDec, 1);
    EXPECT_EQ(p.Def, 0);
    EXPECT_EQ(p.Min, 0);
    // A reset gives the widest range: limits 0..65535 and unit limits 0..65535. With one decimal
    // the unit max reads "6553.5", with none "65535".
    EXPECT_EQ(p.Max, 65535);
    EXPECT_EQ(double(p.UMMin), 0.0);
    EXPECT_EQ(double(p.UMMax), 65535.0);
    EXPECT_EQ(ed.CellText(2, C::ColUMMax), "6553.5");
    EXPECT_EQ(p.UM, "°Cab");
    EXPECT_FALSE(p.ReadOnly);
    EXPECT_TRUE(p.Show);
    EXPECT_EQ(p.Grp, 1);
    EXPECT_FALSE(p.Enabled) << "Enabled stays as it was";
    // Unlike a check box, a reset turns on both save commands.
    EXPECT_TRUE(ed.SaveBinEnabled());
    EXPECT_TRUE(ed.SaveBinAndExtendEnabled());

    ed.CellClick(0, C::ColUM);
    ed.SetUMReset("%");
    ASSERT_TRUE(ed.ResetRow(0));
    EXPECT_EQ(rec.Par(0)->fUMDec, 0);
    EXPECT_EQ(double(rec.Par(0)->UMMax), 65535.0);
    EXPECT_EQ(ed.CellText(0, C::ColUMMax), "65535");
    EXPECT_EQ(rec.Par(0)->UM, "%");

    // Clicking outside the grid, at -1/-1, leaves no row chosen, so the following reset does
    // nothing and returns false.
    ed.CellClick(-1, -1);
    EXPECT_FALSE(ed.ResetRow(0)) << "no row clicked yet";
}

// The form builds the editor and its map. The map's top rows are the groups of enabled parameters
// in ascending order: 1 (parameters 0 and 1), 120, 160, 300.
TEST_F(EditScaleTest, MapListsEnabledParametersByGroupAndFollowsAGroupChange)
{
    TFormEditScale form(&rec);
    TVKEditScale &ed = *form.Editor;
    QStandardItemModel *map = ed.MapModel();
    QStringList groups;
    for (int g = 0; g < map->rowCount(); ++g)
        groups << map->item(g)->text();
    EXPECT_EQ(groups, QStringList({"1", "120", "160", "300"})) << "parameter 5 is disabled";
    // MapIndexOf gives the parameter's row under its group node. Column 3 holds the mode, "R" in
    // bold for a read-only parameter and "R/W" otherwise. Column 2 holds the same text as the
    // grid's Par column.
    const QModelIndex p2 = ed.MapIndexOf(2);
    ASSERT_TRUE(p2.isValid());
    EXPECT_EQ(p2.parent().data().toString(), "120");
    EXPECT_EQ(p2.siblingAtColumn(3).data().toString(), "R");
    EXPECT_TRUE(p2.siblingAtColumn(3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(ed.MapIndexOf(1).siblingAtColumn(3).data().toString(), "R/W");
    EXPECT_EQ(ed.MapIndexOf(1).siblingAtColumn(2).data().toString().toStdString(), " <B>001 </B>Name 1");

    // Expanded first so the check below shows that the rebuild after a group change collapses
    // every group.
    form.SGMap->expandAll();
    // Moving parameter 2, the only member of group 120, into group 300 rebuilds the map: group 120
    // disappears and parameter 2 appears under 300.
    ASSERT_TRUE(ed.CellValidate(2, C::ColGrp, "300"));
    const QModelIndex moved = ed.MapIndexOf(2);
    ASSERT_TRUE(moved.isValid());
    EXPECT_EQ(moved.parent().data().toString(), "300");
    EXPECT_EQ(map->rowCount(), 3) << "group 120 is gone";
    for (int g = 0; g < map->rowCount(); ++g)
        EXPECT_FALSE(form.SGMap->isExpanded(map->index(g, 0))) << "collapsed after the rebuild";

    // Choosing a map row moves the grid's current row to that parameter.
    form.SGMap->setCurrentIndex(ed.MapIndexOf(4));
    EXPECT_EQ(form.SVScaleTab->currentIndex().row(), 4);

    // Every caption fits its column, the long ones too.
    const QFontMetrics fm(form.SVScaleTab->horizontalHeader()->font());
    // Each column must be wider than its caption's width in the header font plus 8 pixels.
    for (int c = 0; c < form.SVScaleTab->model()->columnCount(); ++c) {
        const QString head = form.SVScaleTab->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GT(form.SVScaleTab->columnWidth(c), fm.horizontalAdvance(head) + 8) << head.toStdString();
    }
    EXPECT_EQ(form.SVScaleTab->model()->headerData(8, Qt::Horizontal).toString(), "ReadOnly");
    EXPECT_EQ(form.SVScaleTab->model()->headerData(11, Qt::Horizontal).toString(), "Enab");
}

TEST_F(EditScaleTest, SaveCommandsWriteTheTableAndFollowTheirEnabling)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    EXPECT_FALSE(ed.SaveBinEnabled());
    EXPECT_TRUE(ed.SaveBinAndExtendEnabled());
    // Made of the display name, the model and the table's file name with its ".scl" extension.
    EXPECT_EQ(ed.ToolbarCaption(), "Test unit - TEST - File:TESTScale_0101.scl");

    // Said once, when saved; nothing said "extended" before the file held it.
    TLNGLang2System main(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(main.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    main.ChangeLang(2);
    LNG_SetMainTable(&main);
    const QString scl = rec.ScaleFileName;
    // The save fails with one red message, and Save and Extend stays enabled so it can be tried
    // again.
    rec.ScaleFileName = dir.filePath("gone/TESTScale_0101");   // no such folder: the save fails
    EXPECT_FALSE(ed.SaveBinAndExtend());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(ed.SaveBinAndExtendEnabled());
    rec.ScaleFileName = scl;
    shown.clear();
    ASSERT_TRUE(ed.SaveBinAndExtend());
    LNG_SetMainTable(nullptr);
    // The extended table holds 16 records of 111 bytes, parameters 0 to 15, and the message says
    // it was extended to 15.
    EXPECT_EQ(QFile(rec.ScaleFileName + ".scl").size(), 16 * 111);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "extended to 15<br>Scale table saved");
    EXPECT_EQ(shown[0].colour, VKclInfo);
    EXPECT_FALSE(ed.SaveBinAndExtendEnabled());

    // Any accepted edit turns both save commands on again.
    ASSERT_TRUE(ed.CellValidate(1, C::ColDef, "33"));
    EXPECT_TRUE(ed.SaveBinEnabled());
    EXPECT_TRUE(ed.SaveBinAndExtendEnabled());
    ASSERT_TRUE(ed.SaveBin());
    EXPECT_FALSE(ed.SaveBinEnabled());
    EXPECT_TRUE(ed.SaveBinAndExtendEnabled());
    // After the 16-record file, a plain save leaves 6 records, so it rewrites the whole file
    // rather than its first records.
    EXPECT_EQ(QFile(rec.ScaleFileName + ".scl").size(), 6 * 111) << "a plain save writes parameters 0 .. MaxNumPar";

    // Load Binary File brings back what was saved.
    rec.Par(1)->Def = 99;
    ASSERT_TRUE(ed.LoadBin());
    EXPECT_EQ(rec.Par(1)->Def, 33);

    // A table that cannot be written keeps the command enabled and says why in red.
    ASSERT_TRUE(ed.CellValidate(1, C::ColDef, "34"));
    rec.ScaleFileName = dir.filePath("missing/folder/TESTScale_0101");
    shown.clear();
    EXPECT_FALSE(ed.SaveBin());
    EXPECT_TRUE(ed.SaveBinEnabled());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
}

// A default outside its parameter's limits: the binary save refuses it, and so does the INI
// export, which writes nothing (an existing export stays as it was).
TEST_F(EditScaleTest, ADefaultOutsideItsLimitsIsRefusedByTheExportAsByTheSave)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    const QString ini = dir.filePath("export.ini");
    ASSERT_TRUE(ed.ExportIni(ini));
    QFile before(ini);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray exported = before.readAll();
    before.close();
    // One above parameter 1's maximum of 400. Both commands refuse it with a single red message
    // each.
    rec.Par(1)->Def = 401;   // limits 0 .. 400
    shown.clear();
    EXPECT_FALSE(ed.SaveBin());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    shown.clear();
    EXPECT_FALSE(ed.ExportIni(ini));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains("parameter 1")) << shown[0].text.toStdString();
    // The export's message names the parameter and its default and limits.
    EXPECT_TRUE(shown[0].text.contains("default 401 outside 0..400")) << shown[0].text.toStdString();
    QFile after(ini);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), exported);
}

TEST_F(EditScaleTest, IniAndSpreadsheetRoundTripsLeaveTheRecipeUnchanged)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    // A unit with a comma and double quotes, to check that the INI round trip keeps characters
    // that need quoting.
    rec.Par(0)->UM = "°C, \"x\"";
    const QStringList before = snapshot();

    const QString ini = dir.filePath("table.ini");
    ASSERT_TRUE(ed.ExportIni(ini));
    // Every field is overwritten and Enabled is flipped, so the snapshot matches again only if the
    // import restores everything.
    for (int i = 0; i <= 5; ++i)
        rec.Par(i)->VKInit("999", 1, 1, 2, 1, 2, "z", 0, true, false, 7, !rec.Par(i)->Enabled);
    ASSERT_TRUE(ed.ImportIni(ini));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(ed.SaveBinEnabled()) << "an imported table can be saved";

    const QString xlsx = dir.filePath("table.xlsx");
    ASSERT_TRUE(ed.ExportExcel(xlsx));
    Xlsx::Sheet s;
    QString error;
    // The sheet is named after the recipe's TabName. Row 0 holds the column heads and row i+1
    // parameter i, so row 1 is parameter 0 and row 6 parameter 5.
    ASSERT_TRUE(Xlsx::readSheet(xlsx, "TEST_1", &s, &error)) << error.toStdString();
    EXPECT_EQ(s.cell(0, 0).toString(), "Par");
    EXPECT_EQ(s.cell(1, 0).toString(), "000 Name 0");
    // Limits go into the sheet as displayed numbers. Parameter 0's 1000 at 1 decimal is 100.0, and
    // parameter 3's -1000 at parameter 4's 1 decimal is -100.0.
    EXPECT_EQ(s.cell(1, C::ColUMMax).toDouble(), 100.0);
    EXPECT_EQ(s.cell(4, C::ColUMMin).toDouble(), -100.0);
    EXPECT_EQ(s.cell(6, C::ColEnab).toString(), "N");

    // Every field but the number and Enabled is changed, and the spreadsheet import must bring
    // them all back without a message.
    for (int i = 0; i <= 5; ++i) {
        TVKValue &p = *rec.Par(i);
        p.Def = p.Min = p.Max = 1;
        p.UMMin = p.UMMax = 3;
        p.UM = "q";
        p.fUMDec = 2;
        p.ReadOnly = !p.ReadOnly;
        p.Show = !p.Show;
        p.Grp = 999;
    }
    shown.clear();
    ASSERT_TRUE(ed.ImportExcel(xlsx));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(ed.SaveBinEnabled());
}

TEST_F(EditScaleTest, ASpreadsheetWithOneBadValueChangesNothing)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    const QString good = dir.filePath("good.xlsx");
    ASSERT_TRUE(ed.ExportExcel(good));
    QString error;
    Xlsx::Sheet s;
    ASSERT_TRUE(Xlsx::readSheet(good, "TEST_1", &s, &error));
    const QStringList before = snapshot();
    // Sheet row 1 is parameter 0. The bad cases below must not let this valid change through
    // either.
    s.setCell(1, C::ColDef, 777.0);   // a good change in row 2 ...

    struct Case { const char *what; int row, col; QVariant value; const char *reason; };
    // Each message names the 1-based spreadsheet row, so sheet index 3 is "row 4". The bad values
    // are: a default of 65536, text in Max, a fractional group, a flag of 2, decimals of 6 (above
    // MaxNumPar 5), text in a unit limit, an empty cell, a 21-character unit, and a row past the
    // last parameter.
    const QList<Case> cases = {
        {"def", 3, C::ColDef, 65536.0, "row 4"},
        {"text", 2, C::ColMax, QString("lots"), "row 3"},
        {"fraction", 4, C::ColGrp, 1.5, "row 5"},
        {"flag", 5, C::ColShow, 2.0, "row 6"},
        {"umdec", 5, C::ColUMDec, 6.0, "row 6"},
        {"ummax", 2, C::ColUMMax, QString("n/a"), "row 3"},
        {"missing cell", 3, C::ColMin, QVariant(), "row 4"},
        {"long unit", 3, C::ColUM, QString(21, 'u'), "row 4"},
        {"row beyond", 9, C::ColDef, 1.0, "row 10"},
    };
    for (const Case &c : cases) {
        // A copy per case, so each file holds exactly one bad cell besides the valid change.
        Xlsx::Sheet bad = s;
        bad.setCell(c.row, c.col, c.value);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".xlsx");
        ASSERT_TRUE(Xlsx::write(path, {bad}, &error));
        shown.clear();
        EXPECT_FALSE(ed.ImportExcel(path)) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what << ": ... is not applied either";
        ASSERT_EQ(shown.size(), 1) << c.what;
        EXPECT_EQ(shown[0].colour, VKclAlarm);
        EXPECT_TRUE(shown[0].text.contains(QString::fromLatin1(c.what) + ".xlsx")) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QString::fromLatin1(c.reason))) << shown[0].text.toStdString();
        // A refused import leaves nothing to save.
        EXPECT_FALSE(ed.SaveBinEnabled());
    }

    // A sheet named otherwise is refused; a sheet without some rows keeps those parameters.
    Xlsx::Sheet other = s;
    other.name = "OTHER";
    const QString otherPath = dir.filePath("other.xlsx");
    ASSERT_TRUE(Xlsx::write(otherPath, {other}, &error));
    shown.clear();
    // Refused because the sheet name differs from the recipe's TabName. The message names the
    // expected sheet.
    EXPECT_FALSE(ed.ImportExcel(otherPath));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("TEST_1"));
    EXPECT_EQ(snapshot(), before);

    Xlsx::Sheet partial;
    partial.name = "TEST_1";
    // Only the header row and sheet row 2 (parameter 1) are copied, so parameters 0 and 2..5 are
    // absent from the sheet.
    for (int c = 0; c < C::ColCount; ++c) {
        partial.setCell(0, c, s.cell(0, c));
        partial.setCell(2, c, s.cell(2, c));   // parameter 1 only
    }
    partial.setCell(2, C::ColDef, 44.0);
    const QString partialPath = dir.filePath("partial.xlsx");
    ASSERT_TRUE(Xlsx::write(partialPath, {partial}, &error));
    ASSERT_TRUE(ed.ImportExcel(partialPath));
    QStringList expected = before;
    // Parameter 1's snapshot line reads its number, an empty name, then the default. Replacing 20
    // by 44 there gives the only line the import may change.
    expected[1] = expected[1].replace("001||20|", "001||44|");
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(EditScaleTest, CsvAndTextOutputOfASmallRecipe)
{
    // Two parameters only, with names holding a comma, quotes and angle brackets, to check how
    // each output escapes them.
    rec.MaxNumPar = 1;
    rec.SizeParams(2);
    rec.Par(0)->VKInit("000", 5, 0, 100, 0, 1000, "%", 1, false, true, 1, true);
    rec.Par(1)->VKInit("001", 2, 0, 3, 0, 3, "Sw", 0, true, false, 150, false);
    rec.Lang2->Rows[0].Ln[0] = rec.Lang2->Rows[0].Ln[1] = "Setpoint, main";
    rec.Lang2->Rows[1].Ln[0] = rec.Lang2->Rows[1].Ln[1] = "Mode \"A\" <x>";
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    // The CSV uses CRLF line ends and quotes any field with a comma or a quote, doubling inner
    // quotes. The tab text uses LF and no quoting. Unit limits carry their decimals: 1000 at 1
    // decimal gives "100.0". Angle brackets are written unchanged in both.
    EXPECT_EQ(ed.CsvText().toStdString(), "Par,Def,Min,Max,UMMin,UMMax,UM,UMDec,ReadOnly,Show,Grp,Enab\r\n"
                            "\"000 Setpoint, main\",5,0,100,0.0,100.0,%,1,0,1,1,Y\r\n"
                            "\"001 Mode \"\"A\"\" <x>\",2,0,3,0,3,Sw,0,1,0,150,N\r\n");
    EXPECT_EQ(ed.TabText().toStdString(), "Par\tDef\tMin\tMax\tUMMin\tUMMax\tUM\tUMDec\tReadOnly\tShow\tGrp\tEnab\n"
                            "000 Setpoint, main\t5\t0\t100\t0.0\t100.0\t%\t1\t0\t1\t1\tY\n"
                            "001 Mode \"A\" <x>\t2\t0\t3\t0\t3\tSw\t0\t1\t0\t150\tN\n");

    // Through the dialogs: the file holds the text as UTF-8; a cancelled dialog writes nothing.
    const QString csv = dir.filePath("out.csv");
    // The dialog is answered with the CSV path and the offered filter, after checking that a save
    // dialog was asked for.
    VKSetFileResponder([&](const VKFileRequest &r) {
        EXPECT_EQ(r.mode, VKFileRequest::Save);
        return VKFileAnswer{csv, r.filter};
    });
    ASSERT_TRUE(ed.actExpCsv());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), ed.CsvText());
    // An empty answer stands for a cancelled dialog. Each export then returns false and the folder
    // holds only the CSV written before.
    VKSetFileResponder([](const VKFileRequest &) { return VKFileAnswer{}; });
    for (auto cmd : {&TVKEditScale::actExpTxt, &TVKEditScale::actExpIni, &TVKEditScale::actExpExcel})
        EXPECT_FALSE((ed.*cmd)(nullptr));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.csv"}));

    // A file that cannot be written: red message with its name.
    shown.clear();
    // A folder that does not exist gives one red message naming the file.
    EXPECT_FALSE(ed.ExportText(dir.filePath("no/such/out.txt")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].colour, VKclAlarm);
    EXPECT_TRUE(shown[0].text.contains("out.txt"));
}

TEST_F(EditScaleTest, RevisionsComeFromTheSettingsFile)
{
    // A settings file with a revisions section for model TEST. The numbered keys 1, 2 and 4 show
    // that the list stops at the first missing number, 3.
    const QString ini = dir.filePath("NUXAPP.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[REVISIONS_TEST]\r\nActive=0101\r\n1=First <b>\r\n2=Second\r\n4=Not reached\r\n");
    f.close();
    OPT_InitFile(ini);
    TVKEditScale ed(&rec);
    // Values are HTML-escaped, so "<b>" in a revision's text is shown, not applied.
    EXPECT_EQ(ed.ReadRevisions(), QStringList({"<P bgcolor=\"#D9FFFF\"><B>Revisions</B></P>", "Acive Rev: 0101", "<BR>",
                                               "<P bgcolor=\"#D9FFFF\"><B>Available Revisions</B></P>",
                                               "<UL><LI>1: First &lt;b&gt;<LI>2: Second</UL>"}));
    // Closes the settings file opened above.
    OPT_Free();
}

TEST(EditScaleVK, VK47OpensOnHelpWithoutAScaleTab)
{
    // A recipe without a scale table: the form opens on its Help page with the scale tab hidden.
    // The revisions tab stays visible, the save and import actions are off, and the map is empty.
    TVKRecipesVK47 vk47;
    TFormEditScale form(&vk47);
    const int scale = form.OPagerScale->indexOf(form.OPScale);
    EXPECT_EQ(form.OPagerScale->currentWidget(), form.OPText);
    EXPECT_FALSE(form.OPagerScale->isTabVisible(scale));
    EXPECT_TRUE(form.OPagerScale->isTabVisible(form.OPagerScale->indexOf(form.OPRev)));
    EXPECT_EQ(form.OPagerScale->tabText(form.OPagerScale->indexOf(form.OPText)), "Help");
    EXPECT_FALSE(form.Editor->HasScaleTable());
    EXPECT_FALSE(form.actSaveBin->isEnabled());
    EXPECT_FALSE(form.actImpExcel->isEnabled());
    EXPECT_EQ(form.Editor->MapModel()->rowCount(), 0);
}

// A scale INI the editor exported, cut after every byte (a crash during the export, a copy pulled
// out early): each cut is refused in red naming the file, or, cut between two sections, says
// before anything changes how many of the table's six parameters it leaves to the defaults.
// Answered No, the table stays as it was; whole, the file imports without a word.
TEST_F(EditScaleTest, AnIniCutAfterAnyByteIsRefusedOrSaysWhatItLeavesOut)
{
    // A parameter holding only the import's defaults gets its section too.
    rec.Par(5)->VKInit("000", 0, 0, 1, 0, 1, "-", 0, true, true, 0, false);
    // The export ends every section with an Enab line, which the loop below uses to tell whole
    // sections from cut ones.
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    const QString exported = dir.filePath("whole.ini");
    ASSERT_TRUE(ed.ExportIni(exported));
    QFile in(exported);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    in.close();
    ASSERT_EQ(whole.count("\nEnab="), 6) << "a section for every parameter, each ending with Enab";
    const QStringList before = snapshot();
    const QString cut = dir.filePath("cut.ini");
    // Every length from 0 to the whole file. Only the full length is the untouched export. The
    // snapshot must stay unchanged each time, because the fixture's responder answers No to the
    // question.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        const QByteArray piece = whole.left(n);
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(piece);
        f.close();
        shown.clear();
        const bool imported = ed.ImportIni(cut);
        EXPECT_EQ(snapshot(), before);
        if (n == whole.size()) {
            EXPECT_TRUE(imported);
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_FALSE(ed.SaveBinEnabled()) << "nothing imported, nothing to save";
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(cut)) << shown[0].text.toStdString();
        // Whole sections only, each ended by its Enab line: a shorter file, as far as the format
        // can tell.
        const int headers = int(piece.count("[P"));
        const int ended = int(piece.count("\nEnab=0\n") + piece.count("\nEnab=1\n"));
        if (headers > 0 && headers == ended && piece.endsWith('\n')) {
            EXPECT_EQ(shown[0].kind, VKbtYesNo);
            EXPECT_TRUE(shown[0].text.contains(
                QStringLiteral("names %1 of the table's 6 parameters: the other %2 take").arg(ended).arg(6 - ended)))
                << shown[0].text.toStdString();
        } else {
            EXPECT_EQ(shown[0].kind, VKbtOk);
            EXPECT_EQ(shown[0].colour, VKclAlarm);
        }
    }

    // Answered Yes, the parameters the file names are imported and the others take the defaults.
    TVKMsg::setResponder([](const VKMsgShown &m) { return m.kind == VKbtOk ? VKResOk : VKResYes; });
    // Group 77 everywhere, so a parameter left out of the file shows whether it took the import's
    // default group 0.
    for (int i = 0; i <= 5; ++i)
        rec.Par(i)->Grp = 77;
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Everything before the fourth section, so the file names parameters 0..2 and leaves 3..5 to
    // the defaults.
    f.write(whole.left(whole.indexOf("[P3]")));
    f.close();
    ASSERT_TRUE(ed.ImportIni(cut));
    EXPECT_EQ(snapshot().mid(0, 3), before.mid(0, 3));
    for (int i = 3; i <= 5; ++i) {
        EXPECT_FALSE(rec.Par(i)->Enabled) << i;
        EXPECT_EQ(rec.Par(i)->Grp, 0) << i;
    }
}

// In the German program the editor's own words are German: the column heads of the grid and of
// the map, the revisions page, the INI dialogs, the refusals of an export and of an import.
TEST_F(EditScaleTest, TheEditorsWordsAreInTheLanguageOfTheTables)
{
    // The main language table in language 3 gives the editor its German words.
    TLNGLang2System main(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(main.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    main.ChangeLang(3);
    LNG_SetMainTable(&main);
    // Unsets the main table when the test leaves its scope, even through a failed ASSERT.
    struct Reset {
        ~Reset() { LNG_SetMainTable(nullptr); }
    } reset;

    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    QStringList heads;
    for (int c = 0; c < C::ColCount; ++c)
        heads << ed.ScaleModel()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, QStringList({"Par.", "Vorg.", "Min", "Max", "ME-Min", "ME-Max", "ME", "ME-Dez.", "Nur lesen",
                                  "Zeigen", "Gruppe", "Aktiv"}));
    ed.LoadMap();
    QStringList mapHeads;
    for (int c = 0; c < 4; ++c)
        mapHeads << ed.MapModel()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(mapHeads, QStringList({"Karte", "Gruppe", "Nr.", "Modus"}));
    // MapTable is the model the map print uses; its heads must match the map's.
    QStringList printedHeads;   // the map as "Map Print" prints it
    for (int c = 0; c < 4; ++c)
        printedHeads << ed.MapTable()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(printedHeads, mapHeads);
    const QStringList revisions = ed.ReadRevisions();
    ASSERT_EQ(revisions.size(), 5);
    EXPECT_EQ(revisions[0], "<P bgcolor=\"#D9FFFF\"><B>Revisionen</B></P>");
    // The active revision is read from the settings file, and none is open here, so it is empty
    // even though the recipe has one.
    EXPECT_EQ(revisions[1], "Aktive Rev.: ");
    EXPECT_EQ(revisions[3], QString::fromUtf8("<P bgcolor=\"#D9FFFF\"><B>Verfügbare Revisionen</B></P>"));

    // The files keep the format's own heads, whatever the language.
    EXPECT_TRUE(ed.CsvText().startsWith("Par,Def,Min,Max,UMMin,UMMax,UM,UMDec,ReadOnly,Show,Grp,Enab\r\n"));

    QStringList captions, filters;
    // Records each dialog's caption and filter, then cancels it.
    VKSetFileResponder([&](const VKFileRequest &r) {
        captions << r.caption;
        filters << r.filter;
        return VKFileAnswer{};
    });
    EXPECT_FALSE(ed.actExpIni());
    EXPECT_FALSE(ed.actImpIni());
    EXPECT_EQ(captions, QStringList({"INI-Datei exportieren", "INI-Datei importieren"}));
    captions.clear();
    filters.clear();
    EXPECT_FALSE(ed.actExpTxt());
    EXPECT_FALSE(ed.actExpExcel());
    EXPECT_FALSE(ed.actImpExcel());
    EXPECT_EQ(captions.join(" | ").toStdString(),
              "Exportieren - Speichern unter | Excel-Datei mit mehreren Blättern | Excel-Datei mit mehreren Blättern");
    EXPECT_EQ(filters.join(" | ").toStdString(),
              "Textdatei (*.txt) | Tabellenkalkulation (*.xlsx) | Tabellenkalkulation (*.xlsx)");

    const QString ini = dir.filePath("export.ini");
    rec.Par(1)->Def = 401;   // limits 0 .. 400
    shown.clear();
    EXPECT_FALSE(ed.ExportIni(ini));
    ASSERT_EQ(shown.size(), 1);
    // The full message: file path, then the refusal with parameter, default and limits in German.
    EXPECT_EQ(shown[0].text, ini + QString::fromUtf8(": nicht exportiert, Parameter 1: Vorgabe 401 außerhalb von 0..400"));

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A section, its Enab line, then a third line that is neither a section, a key=value pair nor
    // a comment.
    f.write("[P1]\nEnab=1\nthis is no line of the format\n");
    f.close();
    shown.clear();
    EXPECT_FALSE(ed.ImportIni(ini));
    ASSERT_EQ(shown.size(), 1);
    // The expected text is HTML-escaped, as the message box receives it.
    EXPECT_EQ(shown[0].text,
              ini + QString::fromUtf8(": Zeile 3: weder ein Abschnitt noch ein Paar Schlüssel=Wert noch ein Kommentar")
                        .toHtmlEscaped());
}

// A binary table that fails to load leaves the grid's edits as they were, still to be saved: exit
// goes on asking about them.
TEST_F(EditScaleTest, AFailedLoadKeepsEarlierEditsMarkedUnsaved)
{
    TVKEditScale ed(&rec);
    ed.VKRefreshScale();
    // Saved first so a valid table is on disk. The edit after it is the unsaved change that must
    // survive the failed loads.
    ASSERT_TRUE(ed.SaveBin());
    ASSERT_TRUE(ed.CellValidate(1, C::ColDef, "33"));
    ASSERT_TRUE(ed.HasUnsavedEdits());
    struct Case { const char *what; QByteArray bytes; bool remove; };
    QFile saved(rec.ScaleFileName + ".scl");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray table = saved.readAll();
    saved.close();
    // Three ways a load fails: no file, a file 40 bytes short of its records, and an empty file.
    const Case cases[] = {
        {"missing", QByteArray(), true},
        {"cut", table.left(table.size() - 40), false},
        {"empty", QByteArray(""), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before every case, so "missing" finds no file and the others find exactly their
        // bytes.
        QFile::remove(rec.ScaleFileName + ".scl");
        if (!c.remove) {
            // The file is closed when this block ends, so its bytes are on disk before LoadBin
            // reads them.
            QFile f(rec.ScaleFileName + ".scl");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        shown.clear();
        EXPECT_FALSE(ed.LoadBin());
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(ed.HasUnsavedEdits());
        EXPECT_TRUE(ed.SaveBinEnabled());
        // The edited default of 33 stays in memory, still marked unsaved and still enabling Save
        // Binary.
        EXPECT_EQ(rec.Par(1)->Def, 33);
    }
}
