// The spreadsheet module: what it writes it reads back, it reads what another program writes and
// the other program reads what it writes, and it refuses files it cannot trust.
#include "XlsxBook.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A zip of the given parts, for packages no well-behaved writer would make.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts, bool stored = false)
{
    // Each part is written in list order under its given path, with no check that the package
    // makes sense, so tests can build broken or unusual packages.
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &p : parts) {
        QuaZipFile f(&zip);
        // Method 8 is deflate and 0 stores the bytes as they are, as the zip format numbers them;
        // a failed ASSERT here returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.first), nullptr, 0, stored ? 0 : 8));
        f.write(p.second);
        f.close();
    }
    zip.close();
}

// The root relationships point the reader at xl/workbook.xml; every package built by
// packageWithSheet starts from these parts.
const QByteArray Rels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// The one sheet is named Data and reached through rId7, not rId1, so the reader has to follow the
// relationship id rather than assume a numbering.
const QByteArray Workbook = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Data" sheetId="1" r:id="rId7"/></sheets></workbook>)";
// The sheet target is absolute, with a leading slash, and the shared texts sit in strings.xml, so
// both must be found through the relationship types and targets rather than fixed paths.
const QByteArray WorkbookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/other.xml"/><Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)";
// Shared text 0 is first; text 1 is split over two runs plus a phonetic run, and reads as rich
// only if the runs are joined and the phonetic text is skipped.
const QByteArray Strings = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>first</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>skip</t></rPh></si></sst>)";

QList<QPair<QString, QByteArray>> packageWithSheet(const QByteArray &sheetXml)
{
    return {{"_rels/.rels", Rels}, {"xl/workbook.xml", Workbook}, {"xl/_rels/workbook.xml.rels", WorkbookRels},
            {"xl/strings.xml", Strings}, {"xl/worksheets/other.xml", sheetXml}};
}

// The package with one part's bytes replaced.
QList<QPair<QString, QByteArray>> withPart(QList<QPair<QString, QByteArray>> parts, const QString &name, const QByteArray &bytes)
{
    // parts is a copy, so the caller's list stays as it was; every part with that name is
    // replaced, and an unknown name gives the package back unchanged.
    for (auto &p : parts)
        if (p.first == name)
            p.second = bytes;
    return parts;
}

QByteArray sheetXml(const QByteArray &rows)
{
    // An empty rows argument gives a sheet with sheetData but no rows.
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows
           + "</sheetData></worksheet>";
}

// The Debian interpreter first: python3-openpyxl installs for it, whatever else is on the PATH.
QString pythonWithOpenpyxl()
{
    // findExecutable gives an empty string when python3 is not on the PATH, hence the isEmpty
    // check.
    for (const QString &py : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (py.isEmpty() || !QFile::exists(py))
            continue;
        QProcess p;
        p.start(py, {"-c", "import openpyxl"});
        // An interpreter counts only if importing openpyxl exits normally with code 0 within 30
        // seconds; otherwise the next one is tried, and the empty result tells the caller to skip.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return py;
    }
    return {};
}

} // namespace

TEST(Xlsx, CellReferences)
{
    struct Case { int row, col; const char *ref; };
    // Rows and columns are zero-based: column 25 is Z, 26 starts the two-letter names at AA, 701
    // is the last of them, ZZ (26 + 26*26 = 702 columns have at most two letters), and 702 is AAA.
    for (const Case &c : {Case{0, 0, "A1"}, Case{9, 25, "Z10"}, Case{0, 26, "AA1"}, Case{99, 701, "ZZ100"}, Case{0, 702, "AAA1"}}) {
        EXPECT_EQ(Xlsx::cellReference(c.row, c.col), QString::fromLatin1(c.ref));
        int r = -1, col = -1;
        ASSERT_TRUE(Xlsx::parseCellReference(QString::fromLatin1(c.ref), &r, &col)) << c.ref;
        EXPECT_EQ(r, c.row);
        EXPECT_EQ(col, c.col);
    }
    int r, c;
    // Each of these must be refused: empty, letters only, digits only, row 0 (rows are 1-based in
    // the text), digits before letters, a sign, and four letters.
    for (const char *bad : {"", "A", "1", "A0", "1A", "A-1", "ABCD1"})
        EXPECT_FALSE(Xlsx::parseCellReference(QString::fromLatin1(bad), &r, &c)) << bad;
}

TEST(Xlsx, RoundTripOfTextsNumbersGapsAndManyRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    Xlsx::Sheet s;
    s.name = "SOLVARA3PH_1";
    // The texts cover quotes, markup characters, non-Latin and astral characters, edge spaces,
    // tabs, newlines, control characters, a literal in the _xHHHH_ escape form that must come back
    // as written, and an empty string.
    const QStringList texts = {"say \"hi\", 'you'", "<B>001 </B>a & b > c", "Grüße àè", "Ωμέγα 中文 😀",
                               "  padded  ", "tab\there\nline", "ctl\x01\x1f end\r", "_x0041_ literal", ""};
    for (int i = 0; i < texts.size(); ++i)
        s.setCell(0, i, texts[i]);
    s.setCell(1, 0, 0.0);
    s.setCell(1, 1, -5.0);
    s.setCell(1, 2, 0.1);
    s.setCell(1, 3, 6553.5);
    s.setCell(1, 4, 1e300);
    s.setCell(1, 5, 65535.0);
    s.setCell(3, 4, QString("after a gap"));   // row 3 empty, B4..D4 empty
    // Rows 10 to 2009 take the last row index to 2009, so rows.size() must be 2010; row 2009 holds
    // 2009 / 4 = 502.25.
    for (int r = 10; r < 2010; ++r) {
        s.setCell(r, 0, QString("row %1").arg(r));
        s.setCell(r, 1, double(r) / 4);
    }
    QString error;
    ASSERT_TRUE(Xlsx::write(path, {s}, &error)) << error.toStdString();

    Xlsx::Sheet back;
    // The name is matched without regard to case: the sheet was written as SOLVARA3PH_1.
    ASSERT_TRUE(Xlsx::readSheet(path, "solvara3ph_1", &back, &error)) << error.toStdString();
    for (int i = 0; i < texts.size() - 1; ++i)
        EXPECT_EQ(back.cell(0, i), QVariant(texts[i])) << i;
    EXPECT_FALSE(back.cell(0, texts.size() - 1).isValid()) << "an empty text is written as an empty cell";
    const double nums[] = {0.0, -5.0, 0.1, 6553.5, 1e300, 65535.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.cell(1, i).typeId(), QMetaType::Double);
        // The comparison is exact, so 0.1 and 1e300 pass only if they are written with enough
        // digits to give back the same double.
        EXPECT_EQ(back.cell(1, i).toDouble(), nums[i]) << i;
    }
    EXPECT_FALSE(back.cell(2, 0).isValid());
    EXPECT_FALSE(back.cell(3, 0).isValid());
    EXPECT_EQ(back.cell(3, 4), QVariant(QString("after a gap")));
    EXPECT_EQ(back.rows.size(), 2010);
    EXPECT_EQ(back.cell(2009, 0), QVariant(QString("row 2009")));
    EXPECT_EQ(back.cell(2009, 1).toDouble(), 2009 / 4.0);
}

TEST(Xlsx, FindsASheetByNameAmongSeveral)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("multi.xlsx");
    QVector<Xlsx::Sheet> sheets(3);
    sheets[0].name = "First";
    sheets[1].name = "TALIXC_1";
    sheets[2].name = "Last one";
    for (int i = 0; i < 3; ++i)
        sheets[i].setCell(0, 0, QString("sheet %1").arg(i));
    QString error;
    ASSERT_TRUE(Xlsx::write(path, sheets, &error)) << error.toStdString();
    QStringList names;
    ASSERT_TRUE(Xlsx::sheetNames(path, &names, &error));
    // The names must come back in the order the sheets were written.
    EXPECT_EQ(names, QStringList({"First", "TALIXC_1", "Last one"}));
    Xlsx::Sheet s;
    ASSERT_TRUE(Xlsx::readSheet(path, "TALIXC_1", &s, &error));
    EXPECT_EQ(s.cell(0, 0), QVariant(QString("sheet 1")));
    // Case is ignored again: last ONE finds Last one.
    ASSERT_TRUE(Xlsx::readSheet(path, "last ONE", &s, &error));
    EXPECT_EQ(s.cell(0, 0), QVariant(QString("sheet 2")));
}

TEST(Xlsx, ReadsSharedStringsRelationshipsAndCellsWithoutReferences)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("other.xlsx");
    // The second row has no r and its cells no references, so it is read as the row after row 2,
    // index 2, with its cells in columns 0 to 3 in order.
    writeZip(path, packageWithSheet(sheetXml(
        R"(<row r="2"><c r="B2" t="s" s="3"><v>1</v></c><c r="D2" t="s"><v>0</v></c></row>)"
        R"(<row><c><v>7.25</v></c><c t="b"><v>1</v></c><c t="str"><f>A1</f><v>calc</v></c><c t="inlineStr"><is><t>in</t></is></c></row>)")));
    Xlsx::Sheet s;
    QString error;
    ASSERT_TRUE(Xlsx::readSheet(path, "Data", &s, &error)) << error.toStdString();
    EXPECT_FALSE(s.cell(0, 0).isValid());
    EXPECT_FALSE(s.cell(1, 0).isValid());
    // B2 holds shared index 1, the rich text; its style s=3 does not change the value.
    EXPECT_EQ(s.cell(1, 1), QVariant(QString("rich")));
    EXPECT_FALSE(s.cell(1, 2).isValid());
    EXPECT_EQ(s.cell(1, 3), QVariant(QString("first")));
    EXPECT_EQ(s.cell(2, 0).toDouble(), 7.25);
    // A boolean cell reads as the number 1.
    EXPECT_EQ(s.cell(2, 1).toDouble(), 1.0);
    // A formula cell with t=str reads as its cached value, not as its formula.
    EXPECT_EQ(s.cell(2, 2), QVariant(QString("calc")));
    EXPECT_EQ(s.cell(2, 3), QVariant(QString("in")));
}

TEST(Xlsx, RefusesFilesItCannotTrust)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QList<QPair<QString, QByteArray>> parts;   // empty: a file that is no zip at all
        Xlsx::Limits limits;
        const char *reason;
    };
    Xlsx::Limits small;
    small.maxEntryBytes = 1000;
    Xlsx::Limits narrow;
    narrow.maxRows = 3;
    narrow.maxColumns = 4;
    // One inline text of 5000 bytes makes the sheet part larger than the 1000 bytes small allows.
    const QByteArray big = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(5000, 'x') + "</t></is></c></row>");
    // Cases that pass {} read with default limits; with narrow, row 4 exceeds 3 rows and column E,
    // the fifth, exceeds 4 columns; each reason is a fragment the error must contain.
    const QList<Case> cases = {
        {"not a zip", {}, {}, "not a spreadsheet"},
        {"missing sheet", packageWithSheet(sheetXml("")), {}, "sheet \"Nope\" not found"},
        {"oversized entry", packageWithSheet(big), small, "larger than 1000 bytes"},
        {"malformed xml", packageWithSheet("<worksheet><sheetData><row><c><v>1</v></row>"), {}, "not well-formed XML"},
        {"too many rows", packageWithSheet(sheetXml(R"(<row r="4"><c r="A4"><v>1</v></c></row>)")), narrow, "more than 3 rows"},
        {"too many columns", packageWithSheet(sheetXml(R"(<row r="1"><c r="E1"><v>1</v></c></row>)")), narrow, "more than 4 columns"},
        {"bad number", packageWithSheet(sheetXml(R"(<row r="1"><c r="A1"><v>1x</v></c></row>)")), {}, "not a number"},
        {"bad shared index", packageWithSheet(sheetXml(R"(<row r="1"><c r="A1" t="s"><v>9</v></c></row>)")), {}, "no shared text"},
        {"no workbook", {{"_rels/.rels", Rels}}, {}, "xl/workbook.xml missing"},
        {"broken workbook relationships",
         withPart(packageWithSheet(sheetXml("")), "xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id="),
         {}, "part xl/_rels/workbook.xml.rels is not well-formed XML"},
        {"broken shared strings", withPart(packageWithSheet(sheetXml("")), "xl/strings.xml", "<sst><si><t>a</si></sst>"),
         {}, "part xl/strings.xml is not well-formed XML"},
    };
    for (const Case &c : cases) {
        // The file is named after the case, so finding c.what in the error shows that the message
        // names the file.
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".xlsx");
        if (c.parts.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The bytes open with the zip local header signature but nothing valid follows.
            f.write("PK\x03\x04 this is not really a zip archive");
        } else {
            writeZip(path, c.parts);
        }
        Xlsx::Sheet s;
        // This cell must survive every refusal: a failed read leaves the output sheet as it was.
        s.setCell(0, 0, QString("untouched"));
        QString error;
        EXPECT_FALSE(Xlsx::readSheet(path, c.what == QByteArray("missing sheet") ? "Nope" : "Data", &s, &error, c.limits)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.what))) << "the message names the file: " << error.toStdString();
        EXPECT_EQ(s.cell(0, 0), QVariant(QString("untouched"))) << c.what;
    }
    Xlsx::Sheet s;
    QString error;
    // A file that does not exist is refused too, and its name appears in the error.
    EXPECT_FALSE(Xlsx::readSheet(dir.filePath("absent.xlsx"), "Data", &s, &error));
    EXPECT_TRUE(error.contains("absent.xlsx"));
}

// The zip container as other writers leave it, and as it arrives when damaged or forged.
TEST(Xlsx, ReadsStoredOrDeflatedPartsAndRefusesDamagedOrForgedOnes)
{
    QTemporaryDir dir;
    const QByteArray sheet = sheetXml(R"(<row r="2"><c r="B2"><v>42</v></c></row>)" + QByteArray(3000, ' '));
    const QByteArray name = "xl/worksheets/other.xml";
    struct Case
    {
        const char *what;
        bool stored;
        int change;   // 0 as written, 1 a byte of the sheet's data flipped, 2 the directory's size of it made 10
        const char *reason;   // empty: read
    };
    Xlsx::Limits limits;
    limits.maxEntryBytes = 2000;   // below the sheet's 3000-odd bytes: only the forged size lets it pass the check
    for (const Case &c : {Case{"deflated", false, 0, ""}, Case{"stored", true, 0, ""},
                          Case{"deflated flipped", false, 1, "damaged"}, Case{"stored flipped", true, 1, "damaged"},
                          Case{"deflated forged size", false, 2, "larger than 2000 bytes"},
                          Case{"stored forged size", true, 2, "larger than 2000 bytes"}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".xlsx");
        writeZip(path, packageWithSheet(sheet), c.stored);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The name occurs in the part's local header, in its central directory record and, when
        // stored, inside the workbook relationships text; the directory follows all the data, so
        // the last occurrence is in the record, after its 46 fixed bytes.
        const qsizetype central = bytes.lastIndexOf(name) - 46;   // its directory record
        ASSERT_EQ(bytes.mid(central, 4), QByteArray("PK\x01\x02"));
        // Offset 42 of a central directory record holds the offset of the part's local header,
        // little-endian.
        const qsizetype local = qFromLittleEndian<quint32>(bytes.constData() + central + 42);   // its local header
        ASSERT_EQ(bytes.mid(local, 4), QByteArray("PK\x03\x04"));
        if (c.change == 1) {
            // The part's data starts after the local header's 30 fixed bytes, the name and the
            // extra field, whose little-endian length sits at offsets 28 and 29.
            const qsizetype data = local + 30 + name.size() + quint8(bytes[local + 28]) + 256 * quint8(bytes[local + 29]);
            // XOR with 0x55 changes the byte whatever its value, so the part's data no longer
            // matches what was written.
            bytes[data + 20] = char(bytes[data + 20] ^ 0x55);
        } else if (c.change == 2) {
            // Offsets 24 to 27 of the central record hold the uncompressed size, little-endian,
            // here made 10; the data itself is untouched.
            bytes[central + 24] = 10;
            bytes[central + 25] = bytes[central + 26] = bytes[central + 27] = 0;
        }
        // The same number of bytes is written back over the file, so its length does not change.
        f.seek(0);
        f.write(bytes);
        f.close();
        Xlsx::Sheet s;
        QString error;
        // Only the forged cases use the 2000-byte limit; the others read with the default limits.
        const bool read = Xlsx::readSheet(path, "Data", &s, &error, c.change == 2 ? limits : Xlsx::Limits{});
        // An empty reason means the file must be read and B2 must hold 42.
        if (!*c.reason) {
            EXPECT_TRUE(read) << c.what << ": " << error.toStdString();
            EXPECT_EQ(s.cell(1, 1), QVariant(42.0)) << c.what;
        } else {
            EXPECT_FALSE(read) << c.what;
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << c.what << ": " << error.toStdString();
        }
    }
}

TEST(Xlsx, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.xlsx");
    Xlsx::Sheet good;
    good.name = "Good";
    good.setCell(0, 0, 1.0);
    QString error;
    ASSERT_TRUE(Xlsx::write(path, {good}, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Each name must be refused: empty, with a slash, with brackets, or longer than the writer
    // accepts; each failure must name the target file.
    for (const char *name : {"", "a/b", "[x]", "this name is far too long for a sheet"}) {
        Xlsx::Sheet bad = good;
        bad.name = QString::fromLatin1(name);
        EXPECT_FALSE(Xlsx::write(path, {bad}, &error)) << name;
        EXPECT_TRUE(error.contains("keep.xlsx")) << error.toStdString();
    }
    // Two sheets of the same name are refused as well.
    EXPECT_FALSE(Xlsx::write(path, {good, good}, &error)) << "two sheets of one name";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After all these failed writes the file must hold exactly the bytes of the first good write.
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(Xlsx::write(dir.filePath("no/such/folder/x.xlsx"), {good}, &error));
    EXPECT_TRUE(error.contains("x.xlsx"));
}

TEST(Xlsx, ExchangesFilesWithOpenpyxl)
{
    const QString py = pythonWithOpenpyxl();
    if (py.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    QTemporaryDir dir;
    // Written by openpyxl (shared strings, styles, a second sheet), read by us.
    const QString theirs = dir.filePath("theirs.xlsx");
    // Row 3 is left empty and E4 holds gap, so the reader has to place cells by their references
    // across the gap.
    const QString script = QStringLiteral(
        "import openpyxl,sys\n"
        "wb=openpyxl.Workbook(); ws=wb.active; ws.title='Other'; ws['A1']='x'\n"
        "ws2=wb.create_sheet('TALIXC_1')\n"
        "ws2['A1']='Par'; ws2['B1']='Def'; ws2['A2']='<B>001 </B>Größe \"q\"'; ws2['B2']=42; ws2['C2']=6553.5\n"
        "ws2['A2'].font=openpyxl.styles.Font(bold=True); ws2['E4']='gap'\n"
        "wb.save(sys.argv[1])\n");
    // QProcess::execute returns the script's exit code; the output path reaches the script as
    // sys.argv[1].
    ASSERT_EQ(QProcess::execute(py, {"-c", script, theirs}), 0);
    Xlsx::Sheet s;
    QString error;
    ASSERT_TRUE(Xlsx::readSheet(theirs, "TALIXC_1", &s, &error)) << error.toStdString();
    EXPECT_EQ(s.cell(0, 0), QVariant(QString("Par")));
    EXPECT_EQ(s.cell(1, 0), QVariant(QString("<B>001 </B>Größe \"q\"")));
    EXPECT_EQ(s.cell(1, 1).toDouble(), 42.0);
    EXPECT_EQ(s.cell(1, 2).toDouble(), 6553.5);
    EXPECT_FALSE(s.cell(2, 0).isValid());
    EXPECT_EQ(s.cell(3, 4), QVariant(QString("gap")));

    // Written by us, read by openpyxl.
    const QString ours = dir.filePath("ours.xlsx");
    Xlsx::Sheet o;
    o.name = "SOLVARA3PH_1";
    o.setCell(0, 0, QString("Par"));
    o.setCell(1, 0, QString("001 Tensione & <ü> 中"));
    o.setCell(1, 1, 65535.0);
    o.setCell(1, 2, 0.1);
    o.setCell(3, 2, QString("after gap"));
    ASSERT_TRUE(Xlsx::write(ours, {o}, &error)) << error.toStdString();
    QProcess p;
    // The values are printed as a Python repr and written to the binary stdout as UTF-8, so the
    // non-ASCII text does not depend on the console's encoding.
    p.start(py, {"-c",
                        "import openpyxl,sys\n"
                        "ws=openpyxl.load_workbook(sys.argv[1])['SOLVARA3PH_1']\n"
                        "sys.stdout.buffer.write(repr([ws['A1'].value,ws['A2'].value,ws['B2'].value,ws['C2'].value,ws['A3'].value,ws['C4'].value]).encode('utf-8'))\n",
                        ours});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // 65535 must show without a decimal point, 0.1 as written, and the empty row 3 as None.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QString("['Par', '001 Tensione & <ü> 中', 65535, 0.1, None, 'after gap']"));
}
