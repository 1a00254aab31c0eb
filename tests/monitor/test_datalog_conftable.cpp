// Logger configuration records and their table: byte layout, the two derivations of the maximum,
// the row limits, refused entries and the 10-record cap of the local copy.
#include "TVKLogConfTable.h"
#include "TVKRecipes.h"
#include "TVKValue.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Rec : TVKRecipes {
    Rec()
    {
        MaxNumPar = 60;
        SizeParams(61);
        Par(46)->VKInit("Load current", 0, 0, 10000, 0, 1000.0L, "A", 1, false, true, 0, true);
        Par(10)->VKInit("Voltage", 0, 0, 480, 0, 480.0L, "V", 0, false, true, 0, true);
        Par(11)->VKInit("Big", 0, 0, 65535, 0, 50000.0L, "A", 1, false, true, 0, true);
        Par(12)->VKInit("Out", 0, 0, 1000, 0, 100.0L, "%", 2, false, true, 0, true);
    }
    void VKLoadDefault() override {}
};

} // namespace

TEST(LogConfRecord, ThirteenBytesWithTheMaximumHighByteFirst)
{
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
    for (auto [dp, dim] : {std::pair{0, 3}, {1, 6}, {2, 8}, {3, 4}, {4, -1}})
        EXPECT_EQ(VKLogDimFromDP(dp), dim) << dp;
}

TEST(LogConfTable, ListAndTypedEntriesKeepTheirOwnMaximumAndRefuseWhatDoesNotFit)
{
    Rec rec;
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
    // 50000.0 with one decimal is 500000 typed: refused, not cut; from the list it fits.
    ASSERT_TRUE(t.ChooseItem(1, 2));
    EXPECT_EQ(t.SaveLogConfTab[0].MaxVal, 50000);
}

TEST(LogConfTable, RowsStayBetweenOneAndTen)
{
    Rec rec;
    TVKLogConfTable t([&] { return &rec; });
    EXPECT_FALSE(t.DelRow());
    for (int i = 2; i <= 10; ++i)
        ASSERT_TRUE(t.AddRow()) << i;
    EXPECT_FALSE(t.AddRow());
    EXPECT_EQ(t.RowCount(), 10);
    EXPECT_EQ(t.CountLogConfTabItems, 10);
    EXPECT_FALSE(t.AllRowsFilled());
    ASSERT_TRUE(t.DelRow());
    EXPECT_EQ(t.CountLogConfTabItems, 9);
}

TEST(LogConfTable, LocalCopyReadsWholeRecordsUpToTen)
{
    Rec rec;
    QTemporaryDir dir;
    const QString path = dir.filePath("INIT000.ini");
    TVKLogConfTable t([&] { return &rec; });
    EXPECT_EQ(t.ReadFileConfigLog(path), TVKLogConfTable::ReadResult::Missing);
    EXPECT_EQ(t.RowCount(), 1);

    auto write = [&](int records) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < records; ++i) {
            TSaveLogConfRecord r;
            r.Par = static_cast<uint8_t>(i + 1);
            r.MaxVal = 513;
            f.write(r.Encode());
        }
        f.write("#");
    };
    write(3);
    ASSERT_EQ(t.ReadFileConfigLog(path), TVKLogConfTable::ReadResult::Ok);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.SaveLogConfTab[2].Par, 3);
    EXPECT_EQ(t.SaveLogConfTab[2].MaxVal, 513);
    EXPECT_EQ(t.Cell(3, TVKLogConfTable::_COL_MaxVal), "513");
    EXPECT_EQ(t.Records().size(), 3);

    // Ten records are a full table; from eleven on the rest is "too many".
    const struct {
        int records;
        TVKLogConfTable::ReadResult result;
    } counts[] = {{10, TVKLogConfTable::ReadResult::Ok},
                  {11, TVKLogConfTable::ReadResult::TooMany},
                  {12, TVKLogConfTable::ReadResult::TooMany}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.records);
        write(c.records);
        EXPECT_EQ(t.ReadFileConfigLog(path), c.result);
        EXPECT_EQ(t.RowCount(), 10);
        EXPECT_EQ(t.SaveLogConfTab[9].Par, 10);
    }
}
