// CSV exchange files of the language tables.
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include <gtest/gtest.h>

namespace {
// The only header Parse accepts: exactly these ten column names in this order.
const QByteArray header = "Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n";

// Returns an empty string when Parse accepts the input, so the refusal cases can compare the
// message directly. Every message begins with the file name given here, "t.csv".
QString parseError(const QByteArray &csv)
{
    QVector<TLNGRecord> rows;
    QString error;
    if (lngcsv::Parse(csv, "t.csv", &rows, &error))
        return QString();
    return error;
}
} // namespace

TEST(LngCsv, QuotedFieldsLineEndsAndTheCanonicalForm)
{
    // Begins with a UTF-8 byte order mark. It mixes CRLF and LF line ends and adds a blank line
    // that yields no row. It has quoted fields holding a comma, doubled quotes and a line break,
    // leading blanks that must stay, and two-byte UTF-8 text.
    const QByteArray input = "\xEF\xBB\xBF" + header +
                             "MSG,A,txt,,\"uno, due\",\"say \"\"hi\"\"\",,,,\r\n"
                             "\r\n"
                             "P,010,item,3,\"two\nlines\",\"  lead\",\xC3\xBC,,,\n"
                             "P,011,txt_036,0,x,y,z,,,\n";
    QVector<TLNGRecord> rows;
    QString error;
    ASSERT_TRUE(lngcsv::Parse(input, "t.csv", &rows, &error)) << error.toStdString();
    // Three rows: the blank line is skipped, and the quoted line break does not split a row.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Ln[0], "uno, due");
    EXPECT_EQ(rows[0].Ln[1], "say \"hi\"");
    EXPECT_EQ(rows[1].Value, 3);
    EXPECT_EQ(rows[1].Ln[0], "two\nlines");
    EXPECT_EQ(rows[1].Ln[1], "  lead");
    EXPECT_EQ(rows[1].Ln[2], QString::fromUtf8("\xC3\xBC"));

    // The written form reads back to the same rows and is its own fixed point.
    const QByteArray canonical = lngcsv::Format(rows);
    EXPECT_TRUE(canonical.contains("P,011,txt_036,0,"));   // variant rows keep a 0 value
    EXPECT_TRUE(canonical.contains("MSG,A,txt,,"));         // plain texts leave it empty
    QVector<TLNGRecord> again;
    ASSERT_TRUE(lngcsv::Parse(canonical, "c.csv", &again, &error));
    // Parsing the written form gives equal rows, and writing those rows again gives the same
    // bytes.
    EXPECT_EQ(again, rows);
    EXPECT_EQ(lngcsv::Format(again), canonical);
}

TEST(LngCsv, BadLinesAreRefusedWithLineAndReason)
{
    // 128 is the width of a text field; one more character, as in the second case, is refused.
    const QString text128(128, 'a');
    const struct { QByteArray csv; const char *expected; } cases[] = {
        {header + "S,K,txt,,ok,,,,,\nS,K,txt,,ok,,,,\n", "t.csv:3: 9 columns, 10 expected"},
        {header + "S,K,txt,,ok,,,,,\nS,K,txt,," + text128.toUtf8() + "b,,,,,\n",
         "t.csv:3: Txt_ita is 129 characters long, the field holds 128"},
        {header + "S," + QByteArray(51, 'k') + ",txt,,x,,,,,\n", "t.csv:2: Key is 51 characters long, the field holds 50"},
        {header + "S,K,item,65536,x,,,,,\n", "t.csv:2: value \"65536\" is not a number from 0 to 65535"},
        {header + "S,K,item,-1,x,,,,,\n", "t.csv:2: value \"-1\" is not a number from 0 to 65535"},
        {header + "S,K,item,abc,x,,,,,\n", "t.csv:2: value \"abc\" is not a number from 0 to 65535"},
        {header + "S,K,text,,x,,,,,\n", "t.csv:2: unknown type \"text\" (txt, txt_NNN or item)"},
        {header + "S,K,txt_1234,,x,,,,,\n", "t.csv:2: unknown type \"txt_1234\" (txt, txt_NNN or item)"},
        {header + "S,K,,,x,,,,,\n", "t.csv:2: unknown type \"\" (txt, txt_NNN or item)"},
        {header + "S,K,txt_4a,,x,,,,,\n", "t.csv:2: unknown type \"txt_4a\" (txt, txt_NNN or item)"},
        {header + "S,K,txt_,,x,,,,,\n", "t.csv:2: unknown type \"txt_\" (txt, txt_NNN or item)"},
        {header + ",K,txt,,x,,,,,\n", "t.csv:2: empty section"},
        {header + "S,K,txt,,\"open\nstill open,,,,,\n", "t.csv:2: quoted field is never closed"},
        {header + "S,K,txt,,a\"b,,,,,\n", "t.csv:2: quote inside an unquoted field"},
        {header + "S,K,txt,,\"a\"b,,,,,\n", "t.csv:2: text after a closing quote"},
        {header + "S,K,txt,,ok,,,,,\nS,K,txt,,\xC3\x28,,,,,\n", "t.csv:3: not UTF-8 text"},
        {"Section,Key,Type,Value,Txt_ita\n", "t.csv:1: the header must be "
                                             "Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6"},
        {"", "t.csv:1: no header line"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseError(c.csv), QString::fromUtf8(c.expected)) << c.csv.toStdString();

    // A text of exactly the field's width, counted in UTF-16 units, is fine.
    EXPECT_EQ(parseError(header + "S,K,txt,," + text128.toUtf8() + ",,,,,\n"), QString());
    // The type name matches regardless of case, and a txt_NNN row may carry a value.
    EXPECT_EQ(parseError(header + "S,K,TXT_42,7,x,,,,,\n"), QString());
}

// A CSV cut inside a row is refused with the file and the line: its last text may be cut short
// ("Tim" of "Time") or a row may lack its last columns.
TEST(LngCsv, ACutInsideARowIsRefused)
{
    // The second row's first text is quoted across a line break, so some cuts fall inside an open
    // quote.
    const QByteArray whole = header + "MSG,A,txt,,uno,one,eins,,,\nMSG,B,txt,,\"due\nrighe\",two,zwei,,,\n";
    for (qsizetype n = header.size() + 1; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const QString error = parseError(whole.left(n));
        // Only the cut just before "MSG,B" leaves whole rows. A cut right after the quoted line
        // break also ends in '\n', but it is still refused because the quote is open.
        if (n == whole.indexOf("MSG,B"))
            EXPECT_TRUE(error.isEmpty()) << "a cut between rows gives whole rows";
        else
            EXPECT_FALSE(error.isEmpty());
        // For a cut not ending in '\n', the message names the line being cut, which is the count
        // of newlines kept plus one.
        if (whole[n - 1] != '\n') {
            EXPECT_TRUE(error.startsWith("t.csv:" + QString::number(whole.left(n).count('\n') + 1) + ": "))
                << error.toStdString();
            EXPECT_TRUE(error.endsWith("the file is cut: its last line has no line end")) << error.toStdString();
        }
    }
}
