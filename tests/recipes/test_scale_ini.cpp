// The scale INI text format: defaults, strict reading with line numbers, and exact round trips.
#include "ScaleIni.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char *kCanonical =
    "[P5]\n"
    "Num=005\n"
    "Def=20\n"
    "Min=0\n"
    "Max=255\n"
    "UMMin=-100\n"
    "UMMax=2550\n"
    "UM=msec\n"
    "UMDec=1\n"
    "ReadOnly=0\n"
    "Show=1\n"
    "Grp=150\n"
    "Enab=1\n"
    "\n"
    "[P18]\n"
    "Num=018\n"
    "Def=3\n"
    "Min=0\n"
    "Max=99\n"
    "UMMin=0\n"
    "UMMax=99\n"
    "UM=Sw\n"
    "UMDec=0\n"
    "ReadOnly=0\n"
    "Show=0\n"
    "Grp=1\n"
    "Enab=1\n"
    "\n"
    "[P40]\n"
    "Num=040\n"
    "Name=Kept name\n"
    "Def=0\n"
    "Min=0\n"
    "Max=1000\n"
    "UMMin=0.1\n"
    "UMMax=6553.5\n"
    "UM=\n"
    "UMDec=18\n"
    "ReadOnly=1\n"
    "Show=1\n"
    "Grp=0\n"
    "Enab=0\n";

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ScaleIni, CanonicalTextSurvivesTableAndBack)
{
    ScaleIniContent c;
    QString error;
    ASSERT_TRUE(ScaleIni::parse(kCanonical, &c, &error)) << error.toStdString();
    ASSERT_TRUE(ScaleIni::check(c, 128, &error)) << error.toStdString();
    const ScaleIniEntry &p5 = c.entries[5];
    EXPECT_EQ(p5.UMMin, -100);
    EXPECT_EQ(p5.UMDec, 1);
    EXPECT_FALSE(p5.ReadOnly);
    EXPECT_EQ(c.entries[40].UMMax, 6553.5L);
    EXPECT_EQ(c.entries[40].UM, QString());

    // Through the bytes of a table file and back to text: identical.
    QVector<ScaleRecord> records = ScaleIni::toRecords(c.entries, 128);
    QVector<ScaleRecord> decoded;
    for (const ScaleRecord &r : records)
        decoded.append(decodeScaleRecord(encodeScaleRecord(r).constData()));
    EXPECT_EQ(QString::fromUtf8(ScaleIni::format(ScaleIni::fromRecords(decoded))),
              QString::fromUtf8(kCanonical));
    // Parameters the text leaves out are the import's defaults: disabled, identifier "000".
    EXPECT_FALSE(decoded[6].Enabled);
    EXPECT_EQ(decoded[6].NumPar, QStringLiteral("000"));
    EXPECT_EQ(decoded[5].BinVal, 20);   // the live value starts at the default
}

TEST(ScaleIni, MissingKeysTakeTheImportDefaults)
{
    ScaleIniContent c;
    QString error;
    ASSERT_TRUE(ScaleIni::parse("; only the switch\n[p3]\nenab = 7\r\n", &c, &error)) << error.toStdString();
    const ScaleIniEntry &e = c.entries[3];
    EXPECT_EQ(e.Num, QStringLiteral("000"));
    EXPECT_EQ(e.Def, 0);
    EXPECT_EQ(e.Min, 0);
    EXPECT_EQ(e.Max, 1);
    EXPECT_EQ(e.UMMin, 0);
    EXPECT_EQ(e.UMMax, 1);
    EXPECT_EQ(e.UM, QStringLiteral("-"));
    EXPECT_EQ(e.UMDec, 0);
    EXPECT_TRUE(e.ReadOnly);
    EXPECT_TRUE(e.Show);
    EXPECT_EQ(e.Grp, 0);
    EXPECT_TRUE(e.Enab);
}

TEST(ScaleIni, NumbersTakeEitherDecimalMark)
{
    ScaleIniContent c;
    QString error;
    ASSERT_TRUE(ScaleIni::parse("[P1]\nUMMax=6553,5\nUMMin=-0.25\n", &c, &error));
    EXPECT_EQ(c.entries[1].UMMax, 6553.5L);
    EXPECT_EQ(c.entries[1].UMMin, -0.25L);
    for (long double v : {100.0L, -100.0L, 6553.5L, 0.1L, 1.0L / 3.0L, 1e25L, 12750.0L}) {
        long double back = 0;
        const QString text = ScaleIni::formatNumber(v);
        EXPECT_FALSE(text.contains(QLatin1Char(',')));
        ASSERT_TRUE(ScaleIni::parseNumber(text, &back)) << text.toStdString();
        EXPECT_EQ(back, v) << text.toStdString();
    }
    EXPECT_EQ(ScaleIni::formatNumber(2550), QStringLiteral("2550"));
}

TEST(ScaleIni, BadLinesAreRefusedWithTheirNumber)
{
    struct Case { const char *text; int line; const char *why; };
    const Case cases[] = {
        {"[P1]\nDef=1\nthis is not a key\n", 3, "not a section"},
        {"Def=1\n", 1, "outside a section"},
        {"[P1]\n\nDef=70000\n", 3, "0 to 65535"},
        {"[P1]\nDef=-1\n", 2, "0 to 65535"},
        {"[P1]\nMax=12.5\n", 2, "0 to 65535"},
        {"[P1]\nUMMax=abc\n", 2, "not a number"},
        {"[P1]\nUMMax=nan\n", 2, "not a number"},
        {"[P1]\nUMMax=1e99999\n", 2, "not a number"},
        {"[P1]\nReadOnly=yes\n", 2, "not an integer"},
        {"[P007]\n", 1, "not P followed"},
        {"[Q1]\n", 1, "not P followed"},
        {"[P1\n", 1, "without ']'"},
        {"[P1]\n[P2]\n[P1]\n", 3, "twice"},
        {"[P1]\nDef=1\nDEF=2\n", 3, "twice"},
        {"[P1]\nColour=red\n", 2, "unknown key"},
        {"[P1]\nNum=123456\n", 2, "longer than 5"},
        {"[P1]\nUM=123456789012345678901\n", 2, "longer than 20"},
        {"[P1]\nUM=\xE2\x86\x92\n", 2, "code page"},
    };
    for (const Case &c : cases) {
        ScaleIniContent content;
        QString error;
        EXPECT_FALSE(ScaleIni::parse(c.text, &content, &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(c.line))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    }
}

TEST(ScaleIni, ValuesATableCannotHoldAreRefused)
{
    struct Case { const char *text; int records; const char *why; };
    const Case cases[] = {
        {"[P0]\nEnab=1\n\n[P128]\nEnab=1\n", 128, "line 4: [P128] parameter 128 beyond"},
        {"[P2]\nMin=10\nMax=5\n", 128, "line 1: [P2] minimum 10 above maximum 5"},
        {"[P2]\nUMDec=200\n", 128, "line 1: [P2] decimals rule 200 names no parameter"},
        {"[P2]\nDef=12\nMin=0\nMax=10\n", 128, "line 1: [P2] default 12 outside 0..10"},
        {"\n[P3]\nMin=4\nMax=10\n", 128, "line 2: [P3] default 0 outside 4..10"},
    };
    for (const Case &c : cases) {
        ScaleIniContent content;
        QString error;
        ASSERT_TRUE(ScaleIni::parse(c.text, &content, &error));
        EXPECT_FALSE(ScaleIni::check(content, c.records, &error));
        EXPECT_TRUE(error.startsWith(QLatin1String(c.why))) << error.toStdString();
    }
}

TEST(ScaleIni, FilesAreWrittenWholeAndMissingOnesReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("S.ini"));
    ScaleIniContent c;
    QString error;
    EXPECT_FALSE(ScaleIni::readFile(path, &c, &error));
    EXPECT_EQ(error, QStringLiteral("FIle ") + path + QStringLiteral(" Not Found"));

    ASSERT_TRUE(ScaleIni::parse(kCanonical, &c, &error));
    ASSERT_TRUE(ScaleIni::writeFile(path, c.entries, &error));
    ScaleIniContent back;
    ASSERT_TRUE(ScaleIni::readFile(path, &back, &error));
    EXPECT_EQ(back.entries, c.entries);

    // Read whole, so bounded: a file of comments past the limit (2 MiB, some ten times the
    // largest model's table) is refused before it is parsed.
    const QByteArray written = readBytes(path);
    ASSERT_TRUE(written.endsWith('\n'));
    constexpr qint64 limit = 2 * 1024 * 1024;
    for (const qint64 size : {written.size() + 2 + limit + 1, limit + 1, limit}) {
        SCOPED_TRACE(size);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(written + "; " + QByteArray(size - written.size() - 3, 'x') + "\n");
        }
        ASSERT_EQ(QFileInfo(path).size(), size);
        back = ScaleIniContent();
        if (size > limit) {
            EXPECT_FALSE(ScaleIni::readFile(path, &back, &error));
            EXPECT_EQ(error, path + QStringLiteral(": %1 bytes, larger than the 2097152 bytes a file of this kind may have; it was not read").arg(size));
        } else {
            EXPECT_TRUE(ScaleIni::readFile(path, &back, &error)) << error.toStdString();
            EXPECT_EQ(back.entries, c.entries);
        }
    }
}

// A scale INI cut inside a line (a crash during an export, a copy pulled out early) is refused
// whole, naming the file and the line: its last value may be cut short ("Max=2" of "Max=255").
// A cut at a line end is the next test's.
TEST(ScaleIni, ACutInsideALineIsRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.ini");
    const QByteArray whole(kCanonical);
    for (qsizetype n = 1; n < whole.size(); ++n) {
        if (whole[n - 1] == '\n')
            continue;
        SCOPED_TRACE(n);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(n));
        f.close();
        ScaleIniContent c;
        QString error;
        EXPECT_FALSE(ScaleIni::readFile(path, &c, &error));
        EXPECT_TRUE(error.startsWith(path + ": line " + QString::number(whole.left(n).count('\n') + 1) + ": "))
            << error.toStdString();
        // A piece that still reads as a good line is known by its missing line end.
        const QByteArray piece = whole.left(n).mid(whole.left(n).lastIndexOf('\n') + 1);
        const bool readsAsGood = (piece.contains('=') && piece.indexOf('=') + 1 < piece.size()
                                  && QChar::fromLatin1(piece.back()).isLetterOrNumber())
                                 || piece.endsWith(']');
        if (readsAsGood)
            EXPECT_TRUE(error.endsWith("the file is cut: its last line has no line end")) << error.toStdString();
    }
}

// Every export ends each section with Enab: a file cut at a line end inside a section lacks it
// and is refused, naming the file, the section and its line; so is a hand-made section without
// it. A cut between two sections leaves whole sections, and the file then names fewer parameters.
TEST(ScaleIni, ASectionWithoutEnabIsRefusedNamingTheFileAndTheSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.ini");
    struct Case { QByteArray text; const char *error; };
    const Case cases[] = {
        {"[P5]\nNum=005\nDef=20\n", "line 1: the file is cut or incomplete: section [P5] has no Enab, which every export writes"},
        {"[P5]\nNum=005\nEnab=1\n\n[P18]\nNum=018\nDef=3\nMin=0\nMax=99\nUMMin=0\nUMMax=99\nUM=Sw\nUMDec=0\nReadOnly=0\nShow=0\nGrp=1\n",
         "line 5: the file is cut or incomplete: section [P18] has no Enab, which every export writes"},
        {"[P5]\nEnab=1\n[P7]\n", "line 3: the file is cut or incomplete: section [P7] has no Enab"},
        {"[P9]\nDef=1\n[P2]\nEnab=0\n", "line 1: the file is cut or incomplete: section [P9] has no Enab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        ScaleIniContent content;
        QString error;
        EXPECT_FALSE(ScaleIni::readFile(path, &content, &error));
        EXPECT_TRUE(error.startsWith(path + ": " + c.error)) << error.toStdString();
    }

    // Cut after the blank line that follows a whole section: read, and the parameters the file
    // does not name are counted (128 records, two sections).
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray whole(kCanonical);
    f.write(whole.left(whole.indexOf("[P40]")));
    f.close();
    ScaleIniContent content;
    QString error;
    ASSERT_TRUE(ScaleIni::readFile(path, &content, &error)) << error.toStdString();
    EXPECT_EQ(ScaleIni::unnamedCount(content, 128), 126);
    ASSERT_TRUE(ScaleIni::parse(kCanonical, &content, &error));
    EXPECT_EQ(ScaleIni::unnamedCount(content, 128), 125);
    EXPECT_EQ(ScaleIni::unnamedCount(content, 41), 38);
}
