// Scale tables in a recipe: load, save with extension, INI import/export, and the VK47/VK64 sets.
#include "ScaleRecipe.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VK47VK64BuiltIn.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace {

class ScaleRecipeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.append(m);
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        rec.Model = QStringLiteral("TEST");
        rec.MaxNumPar = 127;
        rec.SizeParams(128);
        rec.ScaleFileName = dir.filePath(QStringLiteral("TESTScale_0101"));
    }
    void TearDown() override { TVKMsg::setResponder(nullptr); }

    static ScaleRecord record(int k)
    {
        ScaleRecord r;
        r.Show = true;
        r.Enabled = true;
        r.NumPar = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        r.Name = QStringLiteral("Name %1").arg(k).leftJustified(50, QLatin1Char(' '));
        r.BinVal = 500;
        r.Def = 20;
        r.Max = 100;
        r.UMMax = 1000;
        r.UMDec = 1;
        r.UM = QStringLiteral("%");
        r.Grp = 150;
        return r;
    }
    void writeTable(int count, const QByteArray &tail = QByteArray())
    {
        QFile f(rec.ScaleFileName + QStringLiteral(".scl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int k = 0; k < count; ++k)
            f.write(encodeScaleRecord(record(k)));
        f.write(tail);
    }

    QTemporaryDir dir;
    TVKRecipesSV3PH rec;
    QVector<VKMsgShown> shown;
};

} // namespace

TEST_F(ScaleRecipeTest, LoadAppliesEveryRecordUpToTheLastParameter)
{
    writeTable(128);
    rec.Par(5)->SetBinVal(77);
    ASSERT_TRUE(LoadScaleBin(rec));
    EXPECT_TRUE(shown.isEmpty());
    const TVKValue &p = *rec.Par(127);
    EXPECT_TRUE(p.Enabled);
    EXPECT_EQ(p.NumPar, QStringLiteral("127"));
    EXPECT_EQ(p.Name, QStringLiteral("Name 127").leftJustified(50, QLatin1Char(' ')));
    EXPECT_EQ(p.UM, QStringLiteral("%"));
    // The stored live value is ignored: live, recipe and default all start at the default.
    EXPECT_EQ(p.BinVal(), 20);
    EXPECT_EQ(p.RecBinVal, 20);
    EXPECT_EQ(p.Def, 20);
    EXPECT_EQ(rec.Par(5)->BinVal(), 20);
    EXPECT_EQ(p.UMReadText(), QStringLiteral("20.0"));
}

// Models of one family carry the same table: their parameters hold one copy of each text, and a
// text changed on one model stays its own.
TEST_F(ScaleRecipeTest, ModelsWithTheSameTableShareItsTexts)
{
    writeTable(128);
    TVKRecipesSV3PH other;
    other.Model = QStringLiteral("OTHER");
    other.MaxNumPar = 127;
    other.SizeParams(128);
    other.ScaleFileName = rec.ScaleFileName;
    ASSERT_TRUE(LoadScaleBin(rec));
    ASSERT_TRUE(LoadScaleBin(other));
    for (int k : {0, 64, 127}) {
        const TVKValue &a = *rec.Par(k);
        const TVKValue &b = *other.Par(k);
        EXPECT_EQ(a.Name.constData(), b.Name.constData()) << k;
        EXPECT_EQ(a.NumPar.constData(), b.NumPar.constData()) << k;
        EXPECT_EQ(a.UM.constData(), b.UM.constData()) << k;
    }
    // The unit text is the same for every parameter of a table.
    EXPECT_EQ(rec.Par(0)->UM.constData(), rec.Par(127)->UM.constData());
    rec.Par(64)->Name[0] = QLatin1Char('X');
    EXPECT_EQ(rec.Par(64)->Name, QStringLiteral("Xame 64").leftJustified(50, QLatin1Char(' ')));
    EXPECT_EQ(other.Par(64)->Name, QStringLiteral("Name 64").leftJustified(50, QLatin1Char(' ')));
}

TEST_F(ScaleRecipeTest, MissingTableShowsTheFixedTextAndChangesNothing)
{
    rec.Par(3)->VKInit(QStringLiteral("003"), 9, 0, 10, 0, 10, QStringLiteral("-"), 0, false, true, 1, true);
    EXPECT_FALSE(LoadScaleBin(rec));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("FIle ") + rec.ScaleFileName + QStringLiteral(".scl Not Found"));
    EXPECT_EQ(rec.Par(3)->Def, 9);
}

// A table refused at its first use leaves the model without one until a table is read into its
// parameters after all; a later refusal does not take away a table they hold.
TEST_F(ScaleRecipeTest, ARefusedTableIsMissingUntilOneIsLoaded)
{
    VKSetScaleLoader([](TVKRecipesSV3PH &r) { return LoadScaleBin(r); });
    rec.VKDeferDefault();
    rec.ScaleFileName = dir.filePath(QStringLiteral("TESTScale_0101"));
    rec.VKEnsureTables();
    EXPECT_FALSE(rec.HasScaleTable());
    EXPECT_FALSE(LoadScaleBin(rec));
    EXPECT_FALSE(rec.HasScaleTable());
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    EXPECT_TRUE(rec.HasScaleTable());
    rec.VKLoadDefault();   // its own file name again: no such table in the program folder
    VKSetScaleLoader(nullptr);
    EXPECT_TRUE(rec.HasScaleTable());
    EXPECT_EQ(rec.Par(127)->Def, 20);
}

// Bad tables as fixtures: each is refused whole with a red message naming the file and the
// fault; no parameter changes and the file stays as it was.
TEST_F(ScaleRecipeTest, BadTablesAreRefusedWhole)
{
    ScaleRecord minAboveMax = record(1);
    minAboveMax.Min = 200;
    struct Case {
        const char *name;
        int wholeRecords;
        int tailBytes;
        const char *message;  // after "<file>: "
        int badRecord = -1;   // a record written as minAboveMax
    } cases[] = {
        {"empty", 0, 0, "the file is empty"},
        {"shorter than a record", 0, 110, "110 bytes, shorter than one record of 111 bytes"},
        {"truncated", 100, 0, "100 records for 128 parameters"},
        {"partial last record", 127, 55, "the file is cut: 127 whole records and 55 bytes of one more"},
        {"whole table with a partial tail", 128, 1, "the file is cut: 128 whole records and 1 bytes of one more"},
        {"extended table cut in an extra record", 130, 20, "the file is cut: 130 whole records and 20 bytes of one more"},
        {"impossible record", 128, 0, "record 1: minimum 200 above maximum 100", 1},
        {"impossible last record", 128, 0, "record 127: minimum 200 above maximum 100", 127},
    };
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Memory before the load: every parameter at a recognisable value.
        for (int k = 0; k < 128; ++k)
            rec.Par(k)->VKInit(QStringLiteral("old"), 7, 0, 9, 0, 9, QStringLiteral("-"), 0, false, true, 3, false);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            for (int k = 0; k < c.wholeRecords; ++k)
                f.write(encodeScaleRecord(k == c.badRecord ? minAboveMax : record(k)));
            f.write(QByteArray(c.tailBytes, '\x01'));
        }
        const qint64 sizeBefore = QFileInfo(path).size();
        shown.clear();
        EXPECT_FALSE(LoadScaleBin(rec));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].colour, VKclAlarm);
        EXPECT_TRUE(shown[0].text.startsWith(path.toHtmlEscaped() + QStringLiteral(": ") + QLatin1String(c.message)))
            << shown[0].text.toStdString();
        for (int k = 0; k < 128; ++k) {
            EXPECT_EQ(rec.Par(k)->Def, 7) << "parameter " << k;
            EXPECT_FALSE(rec.Par(k)->Enabled) << "parameter " << k;
            EXPECT_EQ(rec.Par(k)->NumPar.trimmed(), QStringLiteral("old")) << "parameter " << k;
        }
        EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
    }
}

// A table read on first use is checked at start-up by its size alone: the check refuses what the
// load would refuse for a missing, empty, short or cut table, with the same message, and touches
// no parameter. A record that cannot describe its parameter needs the records read: the check
// lets it through and the load at first use refuses the table.
TEST_F(ScaleRecipeTest, TheStartUpCheckRefusesWhatTheLoadWouldRefuseBySize)
{
    ScaleRecord minAboveMax = record(5);
    minAboveMax.Min = 200;
    struct Case {
        const char *name;
        bool present;
        int wholeRecords;
        int tailBytes;
        bool checked;         // the check lets it through
        bool loads;           // the load at first use applies it
        const char *message;  // part of what is said (check, or load when the check is silent); empty: nothing
        int badRecord = -1;   // a record written as minAboveMax
    } cases[] = {
        {"whole table", true, 128, 0, true, true, ""},
        {"missing", false, 0, 0, false, false, " Not Found"},
        {"empty", true, 0, 0, false, false, ": the file is empty"},
        {"shorter than a record", true, 0, 110, false, false, ": 110 bytes, shorter than one record of 111 bytes"},
        {"truncated", true, 100, 0, false, false, ": 100 records for 128 parameters"},
        {"whole table with a partial tail", true, 128, 1, false, false,
         ": the file is cut: 128 whole records and 1 bytes of one more"},
        {"impossible record", true, 128, 0, true, false, "record 5: minimum 200 above maximum 100", 5},
    };
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.present) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            for (int k = 0; k < c.wholeRecords; ++k)
                f.write(encodeScaleRecord(k == c.badRecord ? minAboveMax : record(k)));
            f.write(QByteArray(c.tailBytes, '\x01'));
        }
        for (int k = 0; k < 128; ++k)
            rec.Par(k)->VKInit(QStringLiteral("old"), 7, 0, 9, 0, 9, QStringLiteral("-"), 0, false, true, 3, false);
        // What a plain load says about this table.
        shown.clear();
        EXPECT_EQ(LoadScaleBin(rec), c.loads);
        const bool says = !QLatin1String(c.message).isEmpty();
        ASSERT_EQ(shown.size(), says ? 1 : 0);
        const QString loadSaid = says ? shown[0].text : QString();
        if (says)
            EXPECT_TRUE(loadSaid.contains(QLatin1String(c.message))) << loadSaid.toStdString();

        for (int k = 0; k < 128; ++k)
            rec.Par(k)->VKInit(QStringLiteral("old"), 7, 0, 9, 0, 9, QStringLiteral("-"), 0, false, true, 3, false);
        shown.clear();
        EXPECT_EQ(CheckScaleBin(rec), c.checked);
        if (c.checked) {
            EXPECT_TRUE(shown.isEmpty()) << (shown.isEmpty() ? "" : shown[0].text.toStdString());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, loadSaid);
            EXPECT_EQ(shown[0].colour, VKclAlarm);
            if (c.present)
                EXPECT_TRUE(shown[0].text.startsWith(path.toHtmlEscaped() + QStringLiteral(": ")))
                    << shown[0].text.toStdString();
        }
        for (int k = 0; k < 128; ++k)
            ASSERT_EQ(rec.Par(k)->Def, 7) << "parameter " << k;   // the check reads no record

        if (!c.checked)
            continue;
        // First use: the load applies the table whole or refuses it whole.
        shown.clear();
        EXPECT_EQ(LoadScaleBin(rec), c.loads);
        EXPECT_EQ(shown.size(), c.loads ? 0 : 1);
        for (int k = 0; k < 128; ++k)
            EXPECT_EQ(rec.Par(k)->Def, c.loads ? 20 : 7) << "parameter " << k;
    }
}

TEST_F(ScaleRecipeTest, SaveWithExtensionWritesTheExtraRecordsButLoadsOnlyTheTable)
{
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    rec.Par(7)->NumPar.clear();
    rec.Par(7)->Name = QString(60, QLatin1Char('x'));
    ASSERT_TRUE(SaveScaleBin(rec, 3));
    // The caller tells of the extension once saved: the save itself says nothing.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(rec.MaxNumPar, 127);
    EXPECT_EQ(rec.ParamsSize(), 131);
    EXPECT_EQ(QFileInfo(rec.ScaleFileName + QStringLiteral(".scl")).size(), 131 * 111);
    EXPECT_EQ(rec.Par(7)->NumPar, QStringLiteral("007"));

    ScaleFileContent c;
    QString error;
    ASSERT_TRUE(ScaleFile::read(rec.ScaleFileName + QStringLiteral(".scl"), -1, &c, &error));
    EXPECT_EQ(c.records[7].NumPar, QStringLiteral("007"));
    EXPECT_EQ(c.records[7].Name, QString(50, QLatin1Char('x')));
    EXPECT_EQ(c.records[130].NumPar, QStringLiteral("130"));

    rec.Par(128)->Def = 999;
    ASSERT_TRUE(LoadScaleBin(rec));
    EXPECT_EQ(rec.Par(128)->Def, 999);   // beyond the table: not read back
}

// The editor never writes a table its load would refuse: it could not be opened again to mend it.
TEST_F(ScaleRecipeTest, SaveRefusesATableItsLoadWouldRefuse)
{
    const struct {
        const char *name;
        uint16_t def, min, max;
        const char *fault;
    } cases[] = {
        {"default above the maximum", 150, 0, 100, "parameter 5: default 150 outside 0..100"},
        {"default below the minimum", 20, 30, 100, "parameter 5: default 20 outside 30..100"},
        {"minimum above the maximum", 20, 120, 100, "parameter 5: minimum 120 above maximum 100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeTable(128);
        const QByteArray before = [&] {
            QFile f(rec.ScaleFileName + QStringLiteral(".scl"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_TRUE(LoadScaleBin(rec));
        rec.Par(5)->Def = c.def;
        rec.Par(5)->Min = c.min;
        rec.Par(5)->Max = c.max;
        shown.clear();
        EXPECT_FALSE(SaveScaleBin(rec));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].colour, VKclAlarm);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("TESTScale_0101.scl"))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.fault))) << shown[0].text.toStdString();
        QFile f(rec.ScaleFileName + QStringLiteral(".scl"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// In the German program the editor's own words around a table are German.
TEST_F(ScaleRecipeTest, TheEditorsWordsAreThoseOfTheLanguageTables)
{
    TLNGLang2System main(QStringLiteral("MAIN"));
    ASSERT_TRUE(main.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), nullptr));
    main.ChangeLang(3);
    LNG_SetMainTable(&main);
    const auto reset = qScopeGuard([] { LNG_SetMainTable(nullptr); });
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    shown.clear();
    ExtendRecipe(rec, 10);   // a growth in memory alone says so
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("im Speicher erweitert auf 137"));

    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    rec.Par(5)->Def = 150;
    rec.Par(5)->Min = 0;
    rec.Par(5)->Max = 100;
    shown.clear();
    EXPECT_FALSE(SaveScaleBin(rec));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("TESTScale_0101.scl: nicht gespeichert<BR>Parameter 5: ")))
        << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains(QStringLiteral("not saved")));
}

// In the German program a scale table the load refuses is told in German, the counts in their
// places: what the file layer says in English is never shown to a German user.
TEST_F(ScaleRecipeTest, ARefusedTableIsToldInTheLanguageOfTheTables)
{
    TLNGLang2System main(QStringLiteral("MAIN"));
    ASSERT_TRUE(main.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), nullptr));
    main.ChangeLang(3);
    LNG_SetMainTable(&main);
    const auto reset = qScopeGuard([] { LNG_SetMainTable(nullptr); });
    struct Case {
        const char *name;
        int wholeRecords;
        int tailBytes;
        const char *message;  // after "<file>: "
    } cases[] = {
        {"empty", 0, 0, "die Datei ist leer"},
        {"shorter than a record", 0, 110, "110 Bytes, kürzer als ein Datensatz von 111 Bytes"},
        {"truncated", 100, 0, "100 Datensätze für 128 Parameter"},
        {"partial last record", 127, 55, "die Datei ist abgeschnitten: 127 ganze Datensätze und 55 Bytes eines weiteren"},
    };
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeTable(c.wholeRecords, QByteArray(c.tailBytes, '\x01'));
        shown.clear();
        EXPECT_FALSE(LoadScaleBin(rec));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text.toStdString(),
                  (path.toHtmlEscaped() + QStringLiteral(": ") + QString::fromUtf8(c.message)
                   + QStringLiteral("<BR>Die Tabelle wurde nicht geladen."))
                      .toStdString());
    }
    // A table that is not there at all.
    QFile::remove(path);
    shown.clear();
    EXPECT_FALSE(LoadScaleBin(rec));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text.toStdString(), (QStringLiteral("Datei ") + path + QStringLiteral(" nicht gefunden")).toStdString());
}

// A record put into a parameter and taken out again is the same in every field, so a table
// loaded and saved again (or edited) loses nothing; each field is checked both ways round.
TEST_F(ScaleRecipeTest, ARecordComesBackFromItsParameterInEveryField)
{
    ScaleRecord a;
    a.Show = a.Enabled = a.ReadOnly = a.Changed = true;
    a.NumPar = QStringLiteral("042");
    a.Name = QStringLiteral("Load current");
    a.BinVal = a.Def = 7;
    a.Max = 900;
    a.Min = 3;
    a.UMMax = 999.9L;
    a.UMMin = -12.5L;
    a.UMDec = 1;
    a.UM = QStringLiteral("A");
    a.Grp = 120;
    ScaleRecord b;
    b.NumPar = QStringLiteral("043");
    b.Name = QStringLiteral("Voltage");
    b.BinVal = b.Def = 250;
    b.Max = 255;
    b.Min = 10;
    b.UMMax = 500;
    b.UMMin = 1;
    b.UMDec = 2;
    b.UM = QStringLiteral("V");
    b.Grp = 7;
    TVKValue &p = *rec.Par(3);
    for (const ScaleRecord &r : {a, b, a}) {
        SCOPED_TRACE(r.Name.toStdString());
        VKApplyScaleRecord(p, r);
        EXPECT_EQ(VKScaleRecordOf(p), r);
    }
}

TEST_F(ScaleRecipeTest, ExportThenImportChangesNothing)
{
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    rec.Par(4)->Enabled = false;
    rec.Par(9)->UMMin = -100;
    const QString ini = rec.ScaleFileName + QStringLiteral(".ini");
    ASSERT_TRUE(VKExportScale(rec, ini));

    QVector<ScaleRecord> before;
    for (int k = 0; k <= rec.MaxNumPar; ++k)
        before.append(VKScaleRecordOf(*rec.Par(k)));
    for (int k = 0; k <= rec.MaxNumPar; ++k)
        rec.Par(k)->VKInit(QStringLiteral("x"), 1, 1, 1, 1, 1, QStringLiteral("y"), 0, true, false, 0, false);
    ASSERT_TRUE(VKInportScale(rec));
    for (int k = 0; k <= rec.MaxNumPar; ++k) {
        ScaleRecord after = VKScaleRecordOf(*rec.Par(k));
        after.NumPar = after.NumPar.trimmed();
        after.UM = after.UM.trimmed();
        EXPECT_EQ(after, before[k]) << "parameter " << k;
    }
}

// Texts that would break the INI layout and the limits at the ends of the 80-bit range come
// back from an export and an import exactly as they were.
TEST_F(ScaleRecipeTest, ExportThenImportKeepsLineBreaksAndExtremeLimits)
{
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    const long double largest = std::numeric_limits<long double>::max();        // 1.18973e+4932
    const long double tiniest = std::numeric_limits<long double>::denorm_min();  // 3.6452e-4951
    const long double smallestNormal = std::numeric_limits<long double>::min();  // 3.3621e-4932
    ASSERT_EQ(std::numeric_limits<long double>::digits, 64);   // the table's own format
    struct Case {
        QString name, um, num;
        long double umMin, umMax;
    } cases[] = {
        {"two\nlines", "m\r\ns", "5", -largest, largest},
        {"x\n[P7]\nEnab=0\nDef=9", "%", "7", tiniest, smallestNormal},
        {" lead and tail \t", QString::fromLatin1("\x01\x7f\x81\xa0"), " 9\\", -tiniest, 1.0L / 3.0L},
        {"back\\slash \\x41 \\\\", "\\n", "\\", 0.1L, 6553.5L},
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), QString(QChar(0)), "1\t2", -smallestNormal, 1e4000L},
    };
    const int first = 3;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        TVKValue &p = *rec.Par(first + i);
        p.Name = cases[i].name.leftJustified(50, QLatin1Char(' '));
        p.UM = cases[i].um;
        p.NumPar = cases[i].num;
        p.UMMin = cases[i].umMin;
        p.UMMax = cases[i].umMax;
    }
    const QString ini = rec.ScaleFileName + QStringLiteral(".ini");
    ASSERT_TRUE(VKExportScale(rec, ini)) << (shown.isEmpty() ? std::string() : shown[0].text.toStdString());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(text.count("\n["), 127) << "one section per enabled parameter, none made by a text";

    QVector<ScaleRecord> before;
    for (int k = 0; k <= rec.MaxNumPar; ++k)
        before.append(VKScaleRecordOf(*rec.Par(k)));
    for (int k = 0; k <= rec.MaxNumPar; ++k)
        rec.Par(k)->VKInit(QStringLiteral("x"), 1, 1, 1, 1, 1, QStringLiteral("y"), 0, true, false, 0, false);
    ASSERT_TRUE(VKInportScale(rec)) << (shown.isEmpty() ? std::string() : shown.back().text.toStdString());
    for (int k = 0; k <= rec.MaxNumPar; ++k) {
        const ScaleRecord after = VKScaleRecordOf(*rec.Par(k));
        ScaleRecord want = before[k];
        // The import pads as VKInit does and starts live values at the default.
        want.NumPar = want.NumPar.leftJustified(5, QLatin1Char(' '), true);
        want.UM = want.UM.leftJustified(20, QLatin1Char(' '), true);
        EXPECT_EQ(after, want) << "parameter " << k;
    }
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TVKValue &p = *rec.Par(first + i);
        EXPECT_EQ(p.Name, cases[i].name.leftJustified(50, QLatin1Char(' '))) << i;
        EXPECT_EQ(p.UMMin, cases[i].umMin) << i;
        EXPECT_EQ(p.UMMax, cases[i].umMax) << i;
    }
    EXPECT_FALSE(rec.Par(7)->Def == 9);
    EXPECT_TRUE(rec.Par(7)->Enabled);
}

TEST_F(ScaleRecipeTest, ExportRefusesTextsTheImportWouldNotReadBack)
{
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    const QString ini = rec.ScaleFileName + QStringLiteral(".ini");
    struct Case {
        const char *field;
        QString text;
        const char *why;
    } cases[] = {
        {"Name", QString(51, QLatin1Char('n')), "parameter 4: Name longer than 50 characters"},
        {"UM", QString::fromUtf8("\xE2\x84\x83"), "parameter 4: UM holds a character outside the table's code page"},
    };
    for (const Case &c : cases) {
        writeTable(128);
        ASSERT_TRUE(LoadScaleBin(rec));
        (QLatin1String(c.field) == QLatin1String("Name") ? rec.Par(4)->Name : rec.Par(4)->UM) = c.text;
        QFile::remove(ini);
        shown.clear();
        EXPECT_FALSE(VKExportScale(rec, ini)) << c.field;
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].colour, VKclAlarm);
        EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.why))) << shown[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(ini));
    }
}

TEST_F(ScaleRecipeTest, ImportThatFailsChangesNothing)
{
    writeTable(128);
    ASSERT_TRUE(LoadScaleBin(rec));
    const QString ini = rec.ScaleFileName + QStringLiteral(".ini");
    struct Case { QByteArray text; const char *inMessage; };
    const Case cases[] = {
        {QByteArray(), "Not Found"},
        {"[P1]\nEnab=1\nnonsense\n", "line 3"},
        {"[P1]\nEnab=1\n[P128]\nEnab=1\n", "[P128]"},
        {"[P1]\nMin=9\nMax=2\nEnab=1\n", "minimum 9 above maximum 2"},
        {"[P1]\nMin=0\nMax=2\n", "section [P1] has no Enab"},
    };
    for (const Case &c : cases) {
        QFile::remove(ini);
        if (!c.text.isNull()) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        shown.clear();
        EXPECT_FALSE(VKInportScale(rec));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.inMessage))) << shown[0].text.toStdString();
        EXPECT_EQ(rec.Par(1)->Def, 20);
        EXPECT_TRUE(rec.Par(1)->Enabled);
        EXPECT_EQ(rec.Par(2)->NumPar, QStringLiteral("002"));
    }
}

TEST(BuiltInSets, VK47DefaultsAndObjectReuse)
{
    QLocale::setDefault(QLocale::c());
    TVKRecipesVK47 rec;
    rec.SizeParams(21);
    VKLoadBuiltInVK47(rec);
    EXPECT_EQ(rec.DelayTrig->UMReadValue(), 3.0L);
    EXPECT_EQ(rec.DelayTrig->UMReadText(), QStringLiteral("3.0"));
    EXPECT_EQ(rec.SoftStart->UMReadValue(), 20.0L);
    EXPECT_EQ(rec.CycleTime->UMReadValue(), 12000.0L);
    EXPECT_EQ(rec.FiringType->NumPar.trimmed(), QStringLiteral("125H"));
    EXPECT_FALSE(rec.HBSet->Enabled);
    EXPECT_TRUE(rec.HBSens->Enabled);
    EXPECT_EQ(rec.Par(10)->UM.trimmed(), QStringLiteral("Sw"));
    EXPECT_EQ(rec.Par(12)->Min, 1);
    EXPECT_TRUE(rec.Par(0)->ReadOnly);
    EXPECT_EQ(rec.Par(2)->Grp, 70);
    for (int k : {18, 19, 20})
        EXPECT_FALSE(rec.Par(k)->Enabled) << k;

    TVKValue *before = rec.Par(6);
    TVKValue *hbSet = rec.HBSet.get();
    rec.HBSet->Enabled = true;
    rec.Par(6)->SetBinVal(3);
    VKLoadBuiltInVK47(rec);
    EXPECT_EQ(rec.Par(6), before);
    EXPECT_EQ(rec.HBSet.get(), hbSet);
    EXPECT_EQ(rec.Par(6)->BinVal(), 255);
    EXPECT_FALSE(rec.HBSet->Enabled);
}

TEST(BuiltInSets, VK64Defaults)
{
    QLocale::setDefault(QLocale::c());
    TVKRecipesVK64 rec;
    rec.SizeParams(21);
    VKLoadBuiltInVK64(rec);
    EXPECT_NEAR(double(rec.SetVoltage->UMReadValue()), 476.67, 0.01);
    EXPECT_EQ(rec.SetVoltage->UMReadText(), QStringLiteral("477"));
    EXPECT_EQ(rec.SetCurrent->UMReadText(), QStringLiteral("25.0"));
    EXPECT_EQ(rec.SetPower->Max, 56355);
    EXPECT_EQ(rec.FeedBack->UM.trimmed(), QStringLiteral("Sw"));
    EXPECT_TRUE(rec.Par(7)->ReadOnly);
    EXPECT_EQ(rec.Par(13)->UM.trimmed(), QStringLiteral("---"));
    EXPECT_FALSE(rec.Par(8)->Enabled);
    EXPECT_FALSE(rec.Par(20)->Enabled);
    EXPECT_TRUE(rec.Par(19)->Enabled);
}
