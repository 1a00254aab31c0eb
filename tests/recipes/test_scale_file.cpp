// Binary scale tables: the 80-bit limits, the record layout and reading damaged files.
#include "ScaleFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

QByteArray encode80(long double v)
{
    unsigned char b[10];
    encodeExtended80(v, b);
    return QByteArray(reinterpret_cast<const char *>(b), 10);
}

ScaleRecord sampleRecord(int k)
{
    ScaleRecord r;
    r.Show = true;
    r.Enabled = true;
    r.ReadOnly = (k % 2) == 1;
    r.NumPar = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
    r.Name = QString(50, QLatin1Char(' '));
    r.Def = 20;
    r.BinVal = 500;
    r.Min = 0;
    r.Max = 255;
    r.UMMax = 2550;
    r.UMMin = -100;
    r.UMDec = 1;
    r.UM = QStringLiteral("msec");
    r.Grp = 150;
    return r;
}

void writeRaw(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(ScaleFile, ExtendedEncodingMatchesTheX87Layout)
{
    struct Case { long double v; QByteArray b; };
    const Case cases[] = {
        {1.0L, bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {100.0L, bytes({0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0x40})},
        {2550.0L, bytes({0, 0, 0, 0, 0, 0, 0x60, 0x9F, 0x0A, 0x40})},
        {-100.0L, bytes({0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0xC0})},
        {65535.0L, bytes({0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x0E, 0x40})},
        {0.0L, QByteArray(10, '\0')},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(encode80(c.v).toHex(' '), c.b.toHex(' ')) << double(c.v);
        long double back = -1;
        ASSERT_TRUE(decodeExtended80(reinterpret_cast<const unsigned char *>(c.b.constData()), &back));
        EXPECT_EQ(back, c.v);
    }
    // Values with long fractions survive exactly (no trip through double).
    for (long double v : {0.1L, 6553.5L, -1e-300L, 1e300L, 12750.0L / 255.0L, 1e-4940L}) {
        QByteArray b = encode80(v);
        long double back = 0;
        ASSERT_TRUE(decodeExtended80(reinterpret_cast<const unsigned char *>(b.constData()), &back));
        EXPECT_EQ(back, v);
    }
}

TEST(ScaleFile, NonNumbersInTheExtendedFieldAreRefused)
{
    const QByteArray infinity = bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F});
    const QByteArray nan = bytes({1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F});
    const QByteArray unnormal = bytes({0, 0, 0, 0, 0, 0, 0, 0x40, 0x05, 0x40});   // integer bit clear
    for (const QByteArray &b : {infinity, nan, unnormal}) {
        long double v = 7;
        EXPECT_FALSE(decodeExtended80(reinterpret_cast<const unsigned char *>(b.constData()), &v));
        EXPECT_EQ(v, 0);
    }
}

TEST(ScaleFile, RecordLayoutAndTexts)
{
    ScaleRecord r = sampleRecord(7);
    r.NumPar = QStringLiteral("125H");
    r.Name = QString(60, QLatin1Char('N'));
    r.UM = QString::fromUtf8("°C €");
    QByteArray rec = encodeScaleRecord(r);
    ASSERT_EQ(rec.size(), 111);
    EXPECT_EQ(rec.left(4), bytes({1, 1, 1, 0}));
    EXPECT_EQ(rec.mid(4, 5), QByteArray("125H "));
    EXPECT_EQ(rec.mid(9, 50), QByteArray(50, 'N'));   // a 60-character name is cut
    EXPECT_EQ(rec.mid(59, 2), bytes({0xF4, 0x01}));    // live value 500
    EXPECT_EQ(rec.mid(61, 2), bytes({20, 0}));
    EXPECT_EQ(rec.mid(63, 2), bytes({255, 0}));
    EXPECT_EQ(rec.mid(65, 2), bytes({0, 0}));
    EXPECT_EQ(rec.mid(67, 10), encode80(2550));
    EXPECT_EQ(rec.mid(77, 10), encode80(-100));
    EXPECT_EQ(rec.mid(87, 2), bytes({1, 0}));
    EXPECT_EQ(rec.mid(89, 20), QByteArray("\xB0" "C \x80").append(QByteArray(16, ' ')));
    EXPECT_EQ(rec.mid(109, 2), bytes({150, 0}));

    r.UM.clear();
    EXPECT_EQ(encodeScaleRecord(r).mid(89, 20), QByteArray(20, ' '));
}

TEST(ScaleFile, DecodingTrimsIdentifierAndUnitButKeepsTheName)
{
    QByteArray rec = encodeScaleRecord(sampleRecord(1));
    rec.replace(4, 5, " 5   ");
    rec.replace(89, 20, QByteArray("%").append(QByteArray(19, ' ')));
    rec.replace(9, 50, QByteArray("Name").append(QByteArray(46, ' ')));
    rec[0] = char(7);   // any non-zero flag byte is true
    ScaleRecord r = decodeScaleRecord(rec.constData());
    EXPECT_EQ(r.NumPar, QStringLiteral("5"));
    EXPECT_EQ(r.UM, QStringLiteral("%"));
    EXPECT_EQ(r.Name, QStringLiteral("Name").leftJustified(50, QLatin1Char(' ')));
    EXPECT_TRUE(r.Show);
    EXPECT_EQ(r.UMMax, 2550);
    EXPECT_EQ(r.UMMin, -100);
    // Every character of the code page comes back as written.
    QString all;
    for (int c = 0x20; c < 0x100; ++c) {
        const char ch = char(c);
        all.append(fromCp1252(&ch, 1));
    }
    EXPECT_EQ(fromCp1252(toCp1252(all).constData(), int(all.size())), all);
}

TEST(ScaleFile, WriteThenReadGivesTheSameRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TESTScale_0101.scl"));
    QVector<ScaleRecord> records;
    for (int k = 0; k < 131; ++k)
        records.append(sampleRecord(k));
    QString error;
    ASSERT_TRUE(ScaleFile::write(path, records, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 131 * 111);

    ScaleFileContent c;
    ASSERT_TRUE(ScaleFile::read(path, -1, &c, &error));
    EXPECT_EQ(c.records, records);
    // A bounded read (a table saved with extra records) stops at the bound.
    ASSERT_TRUE(ScaleFile::read(path, 128, &c, &error));
    EXPECT_EQ(c.records.size(), 128);
}

TEST(ScaleFile, DamagedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.scl"));
    QString error;
    ScaleFileContent c;

    EXPECT_FALSE(ScaleFile::read(path, -1, &c, &error));
    EXPECT_EQ(error, QStringLiteral("FIle ") + path + QStringLiteral(" Not Found"));

    // A partial last record means the file was cut: refused whole, the check says the same.
    QByteArray data = encodeScaleRecord(sampleRecord(0)) + encodeScaleRecord(sampleRecord(1));
    writeRaw(path, data + QByteArray(50, 'x'));
    EXPECT_FALSE(ScaleFile::read(path, -1, &c, &error));
    EXPECT_EQ(error, path + QStringLiteral(": the file is cut: 2 whole records and 50 bytes of one more"));
    EXPECT_TRUE(c.records.isEmpty());
    EXPECT_FALSE(ScaleFile::check(path, -1, &error));
    EXPECT_EQ(error, path + QStringLiteral(": the file is cut: 2 whole records and 50 bytes of one more"));
    // More records than parameter numbers can reach: refused before it is read (a sparse file).
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(big.resize(qint64(65537) * 111));
    }
    EXPECT_FALSE(ScaleFile::read(path, -1, &c, &error));
    EXPECT_EQ(error, path + QStringLiteral(": 7274607 bytes, more than the 65536 records of 111 bytes a table can hold"));
    EXPECT_FALSE(ScaleFile::check(path, -1, &error));
    // Fewer records than the table needs.
    writeRaw(path, data);
    EXPECT_FALSE(ScaleFile::read(path, 3, &c, &error));
    EXPECT_EQ(error, path + QStringLiteral(": 2 records for 3 parameters"));
    EXPECT_TRUE(ScaleFile::check(path, 2, &error)) << error.toStdString();

    // Impossible records refuse the table; each is named with its record number.
    ScaleRecord minAboveMax = sampleRecord(1);
    minAboveMax.Min = 300;
    ScaleRecord decimalsNowhere = sampleRecord(2);
    decimalsNowhere.UMDec = 40;   // a table of 3 records has no parameter 40
    QByteArray nanLimit = encodeScaleRecord(sampleRecord(3));
    nanLimit.replace(67, 10, bytes({1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}));
    writeRaw(path, encodeScaleRecord(sampleRecord(0)) + encodeScaleRecord(minAboveMax)
                       + encodeScaleRecord(decimalsNowhere) + nanLimit);
    EXPECT_FALSE(ScaleFile::read(path, -1, &c, &error));
    EXPECT_TRUE(c.records.isEmpty());
    EXPECT_TRUE(error.startsWith(path + QStringLiteral(": record 1: minimum 300 above maximum 255"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("record 2: decimals rule 40"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("record 3: UMMax is not a number"))) << error.toStdString();
    // The size alone is fine: the cheap check does not decode records.
    EXPECT_TRUE(ScaleFile::check(path, 4, &error)) << error.toStdString();
    // The same decimals rule read against a larger recipe names a parameter; the other two stay.
    EXPECT_FALSE(ScaleFile::read(path, -1, &c, &error, 127));
    EXPECT_FALSE(error.contains(QStringLiteral("decimals rule"))) << error.toStdString();
    writeRaw(path, encodeScaleRecord(sampleRecord(0)) + encodeScaleRecord(decimalsNowhere));
    ASSERT_TRUE(ScaleFile::read(path, -1, &c, &error, 127)) << error.toStdString();
    EXPECT_EQ(c.records.size(), 2);

    // A single allowed value (minimum = maximum) is a whole record; a minimum above the maximum
    // is not, nor is a default outside the range.
    const struct {
        uint16_t min, max, def;
        const char *fault;   // nullptr: accepted
    } limits[] = {
        {5, 5, 5, nullptr},
        {6, 5, 5, "record 1: minimum 6 above maximum 5"},
        {6, 9, 5, "record 1: default 5 outside 6..9"},
        {0, 4, 5, "record 1: default 5 outside 0..4"},
        {0, 65535, 65535, nullptr},
    };
    for (const auto &l : limits) {
        SCOPED_TRACE(testing::Message() << l.min << ".." << l.max << " default " << l.def);
        ScaleRecord r = sampleRecord(1);
        r.Min = l.min;
        r.Max = l.max;
        r.Def = l.def;
        writeRaw(path, encodeScaleRecord(sampleRecord(0)) + encodeScaleRecord(r));
        EXPECT_EQ(ScaleFile::read(path, -1, &c, &error), l.fault == nullptr) << error.toStdString();
        if (!l.fault) {
            ASSERT_EQ(c.records.size(), 2);
            EXPECT_TRUE(c.records[1].Enabled);
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(l.fault))) << error.toStdString();
        }
    }
}

TEST(ScaleFile, FailedWriteLeavesTheOldTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.scl"));
    QString error;
    ASSERT_TRUE(ScaleFile::write(path, {sampleRecord(0)}, &error));
    // The target is now a folder's name: nothing can be written there, and nothing is half-written.
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(ScaleFile::write(folder, {sampleRecord(0)}, &error));
    EXPECT_TRUE(error.contains(folder));
    EXPECT_FALSE(ScaleFile::write(dir.filePath(QStringLiteral("missing/T.scl")), {sampleRecord(0)}, &error));
    EXPECT_EQ(QFileInfo(path).size(), 111);
}
