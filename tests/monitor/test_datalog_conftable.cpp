// Logger configuration records and their table: byte layout, the two derivations of the maximum,
// the row limits, refused entries and the checks of the local copy.
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKDataLog.h"
#include "TVKLogConfTable.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Rec : TVKRecipes {
    Rec()
    {
        MaxNumPar = 60;
        // SizeParams(61) with MaxNumPar 60 gives parameters numbered up to 60, so the file checks
        // below refuse parameter 0 and parameter 61 as outside the model.
        SizeParams(61);
        // Parameter 46 has a maximum of 1000.0 with one decimal. Chosen from the list it keeps
        // 1000; typed, the decimals are multiplied in: 1000 × 10 = 10000.
        Par(46)->VKInit("Load current", 0, 0, 10000, 0, 1000.0L, "A", 1, false, true, 0, true);
        Par(10)->VKInit("Voltage", 0, 0, 480, 0, 480.0L, "V", 0, false, true, 0, true);
        // Parameter 11 has 50000.0 with one decimal. Typed, that is 500000, more than the two
        // bytes of a record's maximum hold, so only the list can choose it.
        Par(11)->VKInit("Big", 0, 0, 65535, 0, 50000.0L, "A", 1, false, true, 0, true);
        // Parameter 12 has 100.0 with two decimals, so typed it is 100 × 100 = 10000. Two decimals
        // map to Dim 8.
        Par(12)->VKInit("Out", 0, 0, 1000, 0, 100.0L, "%", 2, false, true, 0, true);
    }
    void VKLoadDefault() override {}
};

} // namespace

TEST(LogConfRecord, ThirteenBytesWithTheMaximumHighByteFirst)
{
    // Worked layout: 46 is 0x2e, and 513 = 2 × 256 + 1 is stored high byte first as 0x02 0x01. DP
    // and Dim follow, then eight name bytes: 1 + 2 + 1 + 1 + 8 = 13.
    TSaveLogConfRecord r;
    r.Par = 46;
    r.MaxVal = 513;
    r.DP = 1;
    r.Dim = 6;
    const char name[8] = {'L', 'o', 'a', 'd', ' ', ' ', ' ', ' '};
    std::copy(name, name + 8, r.Name.begin());
    const QByteArray b = r.Encode();
    ASSERT_EQ(b.size(), 13);
    EXPECT_EQ(b, QByteArray("\x2e\x02\x01\x01\x06Load    ", 13));
    const TSaveLogConfRecord back = TSaveLogConfRecord::Decode(b.constData());
    EXPECT_EQ(back.Par, 46);
    EXPECT_EQ(back.MaxVal, 513);
    EXPECT_EQ(back.DP, 1);
    EXPECT_EQ(back.Dim, 6);
    EXPECT_EQ(back.NameText(), QStringLiteral("Load    "));
    // Dim follows the decimals: 0 gives 3, 1 gives 6, 2 gives 8 and 3 gives 4. Four decimals have
    // no Dim and give -1.
    for (auto [dp, dim] : {std::pair{0, 3}, {1, 6}, {2, 8}, {3, 4}, {4, -1}})
        EXPECT_EQ(VKLogDimFromDP(dp), dim) << dp;
}

TEST(LogConfTable, ListAndTypedEntriesKeepTheirOwnMaximumAndRefuseWhatDoesNotFit)
{
    Rec rec;
    // The table reaches the recipe only through this callback and starts with a single empty row.
    TVKLogConfTable t([&] { return &rec; });
    ASSERT_EQ(t.RowCount(), 1);
    // From the list: item 8 is parameter 46.
    ASSERT_TRUE(t.ChooseItem(1, 8));
    EXPECT_EQ(t.Cell(1, TVKLogConfTable::_COL_Par), "46");
    EXPECT_EQ(t.SaveLogConfTab[0].MaxVal, 1000);
    EXPECT_EQ(t.SaveLogConfTab[0].DP, 1);
    EXPECT_EQ(t.SaveLogConfTab[0].Dim, 6);
    // Typed: the decimals are multiplied in.
    ASSERT_TRUE(t.TypePar(1, "46"));
    EXPECT_EQ(t.SaveLogConfTab[0].MaxVal, 10000);
    EXPECT_EQ(t.Cell(1, TVKLogConfTable::_COL_MaxVal), "10000");
    ASSERT_TRUE(t.TypePar(1, "12"));
    EXPECT_EQ(t.SaveLogConfTab[0].MaxVal, 10000);
    EXPECT_EQ(t.SaveLogConfTab[0].Dim, 8);
    // Refused entries leave the row as it was.
    for (const char *bad : {"0", "256", "300", "abc", "", "200", "11"}) {
        EXPECT_FALSE(t.TypePar(1, bad)) << bad;
        EXPECT_EQ(t.Cell(1, TVKLogConfTable::_COL_Par), "12") << bad;
        EXPECT_EQ(t.SaveLogConfTab[0].Par, 12) << bad;
    }
    // A list position before the first or past the last of the ten chooses nothing.
    for (int item : {-1, 10}) {
        EXPECT_FALSE(t.ChooseItem(1, item)) << item;
        EXPECT_EQ(t.SaveLogConfTab[0].Par, 12) << item;
    }
    // 50000.0 with one decimal is 500000 typed: refused, not cut; from the list it fits.
    ASSERT_TRUE(t.ChooseItem(1, 2));
    EXPECT_EQ(t.SaveLogConfTab[0].MaxVal, 50000);
}

TEST(LogConfTable, RowsStayBetweenOneAndTen)
{
    Rec rec;
    TVKLogConfTable t([&] { return &rec; });
    // One row is the least, so deleting the only row is refused. Nine additions then reach the
    // limit of ten.
    EXPECT_FALSE(t.DelRow());
    for (int i = 2; i <= 10; ++i)
        ASSERT_TRUE(t.AddRow()) << i;
    EXPECT_FALSE(t.AddRow());
    EXPECT_EQ(t.RowCount(), 10);
    EXPECT_EQ(t.CountLogConfTabItems, 10);
    // The nine added rows name no parameter yet, so the table does not count as filled.
    EXPECT_FALSE(t.AllRowsFilled());
    ASSERT_TRUE(t.DelRow());
    EXPECT_EQ(t.CountLogConfTabItems, 9);
}

namespace {
// Builds a record byte by byte in the layout Encode produced above, so the file tests need no
// table. char() keeps only the low byte of each value.
QByteArray record(int par, int maxVal, int dp, int dim, const char *name = "Name    ")
{
    QByteArray b;
    b += char(par);
    b += char(maxVal >> 8);
    b += char(maxVal & 0xFF);
    b += char(dp);
    b += char(dim);
    b += QByteArray(name, 8);
    return b;
}
} // namespace

TEST(LogConfTable, LocalCopyReadsWholeRecordsWithTheirClosing)
{
    Rec rec;
    QTemporaryDir dir;
    const QString path = dir.filePath("INIT000.ini");
    TVKLogConfTable t([&] { return &rec; });
    // A file that does not exist is reported as Missing rather than Failed, and the table keeps
    // its one row.
    EXPECT_EQ(t.ReadFileConfigLog(path), TVKLogConfTable::ReadResult::Missing);
    EXPECT_EQ(t.RowCount(), 1);

    // 513 is stored 0x02 0x01; parameter 12 (100.0, two decimals) reaches 10000 typed.
    const QByteArray three = record(10, 480, 0, 3) + record(46, 1000, 1, 6) + record(12, 513, 2, 8);
    // The same 3 × 13 = 39 record bytes are written with each closing in turn: "#", "##\r\n" or
    // nothing. Every variant must give the same three rows.
    for (const char *closing : {"#", "##\r\n", ""}) {
        SCOPED_TRACE(closing);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(three + closing);
        f.close();
        QString error;
        ASSERT_EQ(t.ReadFileConfigLog(path, &error), TVKLogConfTable::ReadResult::Ok) << error.toStdString();
        EXPECT_EQ(t.RowCount(), 3);
        EXPECT_EQ(t.SaveLogConfTab[2].Par, 12);
        // 513 is kept as read because it does not exceed parameter 12's typed maximum of 10000.
        EXPECT_EQ(t.SaveLogConfTab[2].MaxVal, 513);
        EXPECT_EQ(t.Cell(3, TVKLogConfTable::_COL_MaxVal), "513");
        EXPECT_EQ(t.Records().size(), 3);
        EXPECT_EQ(t.Records()[0], record(10, 480, 0, 3));
    }
}

// A configuration file is checked whole as typed entries are: any fault refuses it, the table
// keeps its rows and records, and the file is left as it was.
TEST(LogConfTable, BadLocalCopiesAreRefusedWholeAndTheTableStays)
{
    Rec rec;
    QTemporaryDir dir;
    const QString path = dir.filePath("INIT000.ini");
    const QByteArray good = record(10, 480, 0, 3, "Voltage ");
    QByteArray ten;
    for (int i = 0; i < 10; ++i)
        ten += good;
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", QByteArray(""), "the file holds no record"},
        {"closing only", QByteArray("#"), "the file holds no record"},
        {"cut in the second record", good + good.left(5), "the file is cut: 1 whole records and 5 bytes of one more"},
        {"cut before the closing", good + good.left(12), "the file is cut: 1 whole records and 12 bytes of one more"},
        {"all 0xFF", QByteArray(13, '\xFF') + "#", "record 1: parameter 255 is not a parameter of the model"},
        {"parameter 0", record(0, 480, 0, 3) + "#", "record 1: parameter 0 is not a parameter of the model"},
        {"parameter beyond the model", good + record(61, 1, 0, 3) + "#", "record 2: parameter 61 is not"},
        {"decimals 4", record(10, 480, 4, 3) + "#", "record 1: parameter 10: 4 decimals (0 to 3)"},
        {"Dim of other decimals", record(46, 1000, 1, 3) + "#", "record 1: parameter 46: Dim 3 does not belong to 1 decimals (6)"},
        {"maximum above the parameter's", record(10, 481, 0, 3) + "#", "record 1: parameter 10: maximum 481 above the parameter's 480"},
        {"maximum above the typed one", record(46, 10001, 1, 6) + "#", "maximum 10001 above the parameter's 10000"},
        {"control byte in the name", record(10, 480, 0, 3, "Volt\x01ge ") + "#", "the name holds the control byte 0x01"},
        {"eleven records", ten + good + "#", "144 bytes, a configuration of 10 records has at most 134"},
        {"larger than ten records can be", ten + QByteArray(40, '#'), "170 bytes, a configuration of 10 records has at most 134"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVKLogConfTable t([&] { return &rec; });
        // Each case starts from two rows, 46 from the list and 12 typed. That way a refused file
        // can be seen to leave both rows and their records unchanged.
        ASSERT_TRUE(t.AddRow());
        ASSERT_TRUE(t.ChooseItem(1, 8));
        ASSERT_TRUE(t.TypePar(2, "12"));
        const QList<QByteArray> before = t.Records();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QString error;
        EXPECT_EQ(t.ReadFileConfigLog(path, &error), TVKLogConfTable::ReadResult::Failed);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(t.RowCount(), 2);
        EXPECT_EQ(t.Records(), before);
        EXPECT_EQ(t.Cell(1, TVKLogConfTable::_COL_Par), "46");
        EXPECT_EQ(t.Cell(2, TVKLogConfTable::_COL_Par), "12");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Reading never rewrites the file: its bytes are still exactly those the case wrote.
        EXPECT_EQ(f.readAll(), c.bytes);
    }
    // Ten good records are the most a file may hold; the bytes' check says so too.
    TVKLogConfTable t([&] { return &rec; });
    // CheckConfig judges the bytes by their count of records. Eleven whole records and "#" are
    // refused, while ten pass with an empty message.
    EXPECT_EQ(t.CheckConfig(ten + good + "#"), QStringLiteral("11 records, the logger takes at most 10"));
    EXPECT_EQ(t.CheckConfig(ten + "#"), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ten records and "##\r\n" make 130 + 4 = 134 bytes, the most a file may be. Eleven records
    // and "#" make 144, and ten records with 40 "#" make 170; both go over.
    f.write(ten + "##\r\n");
    f.close();
    EXPECT_EQ(t.ReadFileConfigLog(path), TVKLogConfTable::ReadResult::Ok);
    EXPECT_EQ(t.RowCount(), 10);
}

// A write with a row that names no parameter stops with the message, in the user's language.
TEST(LogConfTable, AWriteWithAnEmptyRowIsRefusedInTheUsersLanguage)
{
    QVector<TLNGRecord> rows;
    QString error;
    ASSERT_TRUE(lngcsv::ReadFile(QStringLiteral(AMPORA_FIXTURES "/../../data/lng/MAIN.german.csv"), &rows, &error))
        << error.toStdString();
    TLNGLang2System table(QStringLiteral("MAIN"));
    ASSERT_TRUE(table.SetRows(rows));
    table.ChangeLang(3);
    // The main table is installed before the logger is built, so the refusal text comes from the
    // rows read above.
    LNG_SetMainTable(&table);
    QStringList shown;
    // The responder collects each message's text and answers Ok, so no dialog waits for a user.
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown << m.text;
        return VKResOk;
    });
    {
        TVKDataLog dl;
        // A fresh logger's table holds one row with no parameter, which is what makes the write
        // refuse.
        ASSERT_FALSE(dl.Table().AllRowsFilled());
        dl.WriteConfiguration();
    }
    // The block has already destroyed the logger, so the responder and the main table are cleared
    // only after nothing of it remains.
    TVKMsg::setResponder(nullptr);
    LNG_SetMainTable(nullptr);
    // Exactly one message is expected, the German text of the refusal.
    EXPECT_EQ(shown, QStringList{"Bitte alle Daten ausfüllen."});
}
