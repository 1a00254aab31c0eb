// The shipped parameter tables: every model builds its recipe from its table, the values are
// sound, names and value lists exist, nothing that commands the unit is downloaded, and the
// text sources survive the trip through the binary tables.
#include "ScaleFile.h"
#include "ScaleIni.h"
#include "ScaleRecipe.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "TVKRecipeFile.h"
#include "VKIni.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The build passes in the fixtures path and the build directory as macros. sourceDir() is two
// levels above the fixtures and holds data/NUXAPP.ini and data/scl. buildDir() holds the built scl
// tables and the ampora-datatool executable.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }
QString buildDir() { return QStringLiteral(AMPORA_BUILD_DIR); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array. A missing output file therefore fails
    // the later byte-for-byte comparisons against "old table" or "old output" instead of passing
    // silently.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "2,5,10-12" -> {2, 5, 10, 11, 12}
QList<int> regs(const char *regList)
{
    QList<int> out;
    // Empty parts between commas are skipped. A part without a dash is a single register, because
    // b falls back to a.
    for (const QString &part : QString::fromLatin1(regList).split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'-');
        const int a = ends[0].toInt();
        const int b = ends.size() > 1 ? ends[1].toInt() : a;
        // The bounds are inclusive, so "10-12" adds 10, 11 and 12. A reversed part such as "12-10"
        // adds nothing.
        for (int r = a; r <= b; ++r)
            out << r;
    }
    return out;
}

// What a recipe download writes (menu level 2, the widest).
bool downloadable(const TVKValue &p)
{
    // The group test accepts 1 through 299, 300 and 301, so 1..301 in all. For example, an
    // enabled, writable parameter in group 301 is downloaded. One in group 0, or in group 302 or
    // above, never is, whatever its other flags.
    return p.Enabled && !p.ReadOnly && ((p.Grp >= 1 && p.Grp <= 299) || p.Grp == 300 || p.Grp == 301);
}

enum Family { CFamily, Solvara, TalixM, TalixHP, Zone };

// Solvara takes the SOLVARA and VK58E prefixes. TalixM needs an exact key, and Zone takes any
// other TALIXP prefix. Every key matching none of these, including unknown ones, falls to CFamily.
Family familyOf(const QString &key)
{
    if (key.startsWith(u"SOLVARA") || key.startsWith(u"VK58E"))
        return Solvara;
    if (key == u"TALIXM" || key == u"TALIXM3PH" || key == u"TALIXCL")
        return TalixM;
    if (key == u"TALIXHP")
        return TalixHP;
    if (key.startsWith(u"TALIXP"))
        return Zone;
    return CFamily;
}

// Registers the register maps, rules and wizards name, which the pages reach through the recipe.
QList<int> namedRegisters(const QString &key)
{
    // LimitsDefaultsAndDecimalsAreSound requires each parameter to be enabled exactly when its
    // index is in this list. Adding or hiding a parameter in a table therefore means editing the
    // matching list here.
    switch (familyOf(key)) {
    case CFamily:
        return regs("1,2,5,6,9-20,22-39,41-49,52,54-56,60-64,67-90,94-97,101-103,105-116,119-131,137-140,"
                    "142-146,149-152,156");
    case Solvara:
        // The VK58E units add the current limit (122) and the overload time it reveals above 100 % (113).
        return regs("1-5,8,10,11,23-25,31-35,45,47-49,51,70,83-85,90,91,97,98,104,116,119,121,123-125") +
               regs("106,108,110") + (key.startsWith(u"VK58E") ? regs("113,122") : QList<int>());
    case TalixM:
        return regs("10-20,22-24,26,27,32-34,36-40,42,44,45,121");
    case TalixHP:
        return regs("1-9,15-30,33-43,45-47,52-57,65-90,95-105,111,112,114,115,117-127,131-136,138-141,149");
    case Zone:
        // TALIXPCRST has its own list. The other Zone keys share the one below it.
        if (key == u"TALIXPCRST")
            return regs("100-107,124-131,148,155,158-160,162,172,197-244,247,248,252-254,256,260-267,284-290,"
                        "302-317,350-358,362,365,450,451,453,457,503-505,522-549,550-557,574-577,654,900,901,"
                        "903-905,907-909,911,913,914,926,936,1000,2010,2013");
        return regs("100-148,155,158-160,172,197-244,247,248,252-254,256,260-283,284,285,287-290,301-358,362,365,"
                    "450,451,453,457,503-505,522-577,652-654,900,901,903-905,907-909,911,913,914,926,936,1000,"
                    "2010,2013");
    }
    // Reached only if familyOf returned a value outside the enum. An empty list then makes every
    // enabled parameter a failure.
    return {};
}

// Commands, unlock words, calibration, resets and live set points: never part of a download.
QList<int> commandRegisters(const QString &key)
{
    switch (familyOf(key)) {
    case CFamily:
        // TALEX1x3 is the only CFamily key that also counts 68 and 69 as commands.
        return regs("1,2,14,15,17,35,67,106-115,123,129,130") + (key == u"TALEX1x3" ? regs("68,69") : QList<int>());
    case Solvara:
        return regs("4,5,45,47,91");
    case TalixM:
        return regs("14,15,17");
    case TalixHP:
        return regs("15-30,33-39,46,85-90");
    case Zone:
        return regs("100-123,287,288,357,358,503,900,901,903-905,907-909,911,913,914,926,2013");
    }
    return {};
}

class SclData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The application path is saved so TearDownTestSuite can restore it for other suites. It
        // is pointed at the build directory before the tables and configurator are set up.
        savedPath = VKApplicationPath;
        VKApplicationPath = buildDir() + "/";
        settings = std::make_unique<QTemporaryDir>();
        // The settings file is copied into a temporary directory, and the options are opened from
        // that copy. Anything written during the tests lands in the copy, not in the source tree.
        QFile::copy(sourceDir() + "/data/NUXAPP.ini", settings->filePath("NUXAPP.ini"));
        OPT_InitFile(settings->filePath("NUXAPP.ini"));
        shown.clear();
        // Every message raised from here on is recorded in shown. Boxes with only an OK button are
        // answered OK, and all others No, so no dialog waits for a user.
        // EveryModelLoadsItsWholeTable later requires that none was shown.
        TVKMsg::setResponder([](const VKMsgShown &m) {
            shown << m.text;
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        // The scale tables are installed before the configurator is created and initialised. Its
        // recipes are what every test inspects.
        VKInstallScaleTables();
        VKConfigurator = new TVKConfigurator;
        VKConfigurator->Init();
    }
    static void TearDownTestSuite()
    {
        // Teardown undoes setup: configurator, loaders, responder and options are released first.
        // Then the temporary settings directory is removed and the application path restored.
        delete VKConfigurator;
        VKConfigurator = nullptr;
        VKSetScaleLoader(nullptr);
        VKSetBuiltInLoader(nullptr);
        TVKMsg::setResponder(nullptr);
        OPT_Free();
        settings.reset();
        VKApplicationPath = savedPath;
    }

    static QList<TVKRecipesSV3PH *> tableModels()
    {
        QList<TVKRecipesSV3PH *> out;
        // Only recipes that are TVKRecipesSV3PH are kept, in the configurator's order. The table
        // tests look at these and nothing else.
        for (TVKRecipes *r : VKConfigurator->PRecipes)
            if (auto *t = dynamic_cast<TVKRecipesSV3PH *>(r))
                out << t;
        return out;
    }

    // Static, so all tests in the suite share one configurator and one message log, filled once by
    // SetUpTestSuite.
    static inline QString savedPath;
    static inline std::unique_ptr<QTemporaryDir> settings;
    static inline QStringList shown;
};

} // namespace

TEST_F(SclData, EveryModelLoadsItsWholeTable)
{
    // Setup raised no message box. If any appeared, their texts are printed.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    const QList<TVKRecipesSV3PH *> models = tableModels();
    ASSERT_EQ(models.size(), 20);
    for (TVKRecipesSV3PH *rec : models) {
        SCOPED_TRACE(rec->Model.toStdString());
        EXPECT_FALSE(rec->ActiveRev.isEmpty());
        const QString path = rec->ScaleFileName + ".scl";
        // The table holds records 0 through MaxNumPar. With MaxNumPar 200, for example, the file
        // must be 201 × RecordSize bytes, so a truncated or padded file fails here.
        EXPECT_EQ(QFileInfo(path).size(), qint64(rec->MaxNumPar + 1) * scl::RecordSize) << path.toStdString();
        ScaleFileContent c;
        QString error;
        ASSERT_TRUE(ScaleFile::read(path, -1, &c, &error, rec->MaxNumPar)) << error.toStdString();
        // Each record's Enabled flag must match the recipe's parameter of the same index. This
        // shows the recipe was built from this file.
        for (int k = 0; k <= rec->MaxNumPar; ++k)
            EXPECT_EQ(rec->Par(k)->Enabled, c.records[k].Enabled) << k;
    }
}

TEST_F(SclData, LimitsDefaultsAndDecimalsAreSound)
{
    for (TVKRecipesSV3PH *rec : tableModels()) {
        SCOPED_TRACE(rec->Model.toStdString());
        const QList<int> named = namedRegisters(rec->Model);
        for (int k = 0; k <= rec->MaxNumPar; ++k) {
            const TVKValue &p = *rec->Par(k);
            EXPECT_EQ(p.Enabled, named.contains(k)) << "parameter " << k;
            if (!p.Enabled)
                continue;
            // NumPar is the index as three zero-padded digits; for example, parameter 7 must read
            // "007".
            EXPECT_EQ(p.NumPar, QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')));
            EXPECT_LE(p.Min, p.Def) << k;
            EXPECT_LE(p.Def, p.Max) << k;
            EXPECT_LE(p.UMMin, p.UMMax) << k;
            // A parameter with a non-zero maximum needs a non-zero display maximum.
            if (p.Max != 0)
                EXPECT_NE(p.UMMax, 0) << k;
            // A decimals value above 2 is treated as the index of another parameter. For example,
            // fUMDec 45 needs parameter 45 to exist in the table and be enabled.
            if (p.fUMDec > 2) {
                ASSERT_LE(p.fUMDec, rec->MaxNumPar) << k;
                EXPECT_TRUE(rec->Par(p.fUMDec)->Enabled) << k << " takes its decimals from a hidden parameter";
            }
        }
    }
}

TEST_F(SclData, EveryParameterHasNamesAndEveryListItsItems)
{
    for (TVKRecipesSV3PH *rec : tableModels()) {
        SCOPED_TRACE(rec->Model.toStdString());
        TLNGLang2System &lng = *rec->Lang2;
        // Names and lists are checked in both languages 1 and 2.
        for (int lang : {1, 2}) {
            lng.ChangeLang(lang);
            for (int k = 0; k <= rec->MaxNumPar; ++k) {
                const TVKValue &p = *rec->Par(k);
                if (!p.Enabled)
                    continue;
                const QString key = p.NumPar.trimmed();
                const QString name = lng.GetString(rec->TabName, QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')));
                // The name is looked up under the table's section by the padded index. It must be
                // longer than ParNameDimension.
                EXPECT_GT(name.size(), rec->ParNameDimension) << "name of " << k << " in language " << lang;
                // Only parameters whose unit is "Sw" carry a list of items. All others stop after
                // the name check.
                if (p.UM.trimmed() != u"Sw")
                    continue;
                const QStringList items = lng.GetStringItems(rec->TabName, key);
                ASSERT_FALSE(items.isEmpty()) << "items of " << k;
                // The default must map to an item index of zero or more.
                EXPECT_GE(lng.GetIndexItem(rec->TabName, key, p.Def), 0) << "default of " << k << " is no item";
                for (int i = 0; i < items.size(); ++i) {
                    const int v = lng.GetValueItemIndex(rec->TabName, key, i);
                    // Every item's value must lie within the parameter's limits. An item shown as
                    // "-" counts as missing.
                    EXPECT_TRUE(v >= p.Min && v <= p.Max) << "item " << v << " of " << k << " outside the limits";
                    EXPECT_NE(items[i], QStringLiteral("-"));
                }
            }
        }
        // Language 1 is restored so later tests in the shared suite see the same language.
        lng.ChangeLang(1);
    }
    // The Expert page of the VK47 and VK64 names their built-in registers by index.
    for (TVKRecipes *rec : {static_cast<TVKRecipes *>(VKRecipeVK47), static_cast<TVKRecipes *>(VKRecipeVK64)}) {
        const QString section = "EXPERT_" + rec->Model;
        // Only enabled registers 1 through 16 need a name in the model's EXPERT_ section.
        for (int n = 1; n <= 16; ++n)
            if (rec->Par(n)->Enabled)
                EXPECT_NE(rec->Lang2->GetString(section, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))),
                          QStringLiteral("-"))
                    << rec->Model.toStdString() << " " << n;
    }
}

TEST_F(SclData, NoCommandOrSetPointIsDownloaded)
{
    for (TVKRecipesSV3PH *rec : tableModels()) {
        SCOPED_TRACE(rec->Model.toStdString());
        // Every command register must exist in the table, so the downloadable check below cannot
        // be skipped by a missing entry.
        for (int k : commandRegisters(rec->Model)) {
            const TVKValue *p = rec->Par(k);
            ASSERT_NE(p, nullptr) << k;
            EXPECT_FALSE(downloadable(*p)) << "register " << k << " would be written by a download";
        }
        // The model code and the measurements are the unit's own: never written either.
        for (int k = 0; k <= rec->MaxNumPar; ++k) {
            const TVKValue &p = *rec->Par(k);
            // Enabled parameters in group 400 and above must stay out of a download.
            if (p.Enabled && p.Grp >= 400)
                EXPECT_FALSE(downloadable(p)) << k;
            // A writable, enabled parameter must belong to some group. Group 0 is never
            // downloaded, so such a parameter could not be written at all.
            if (p.Enabled && !p.ReadOnly && p.Grp == 0)
                ADD_FAILURE() << k << " is writable but in no group";
        }
    }
}

TEST_F(SclData, TextSourcesSurviveTheBinaryTables)
{
    const QDir src(sourceDir() + "/data/scl");
    // The 20 ini sources, sorted by name, must match the 20 table models.
    const QStringList inis = src.entryList({"*.ini"}, QDir::Files, QDir::Name);
    ASSERT_EQ(inis.size(), 20);
    for (const QString &name : inis) {
        SCOPED_TRACE(name.toStdString());
        // Each source pairs with the built table of the same base name; for example, X.ini is
        // checked against buildDir/scl/X.scl.
        const QString scl = buildDir() + "/scl/" + QFileInfo(name).completeBaseName() + ".scl";
        ScaleFileContent c;
        QString error;
        // No record limit is passed, so the whole file is read.
        ASSERT_TRUE(ScaleFile::read(scl, -1, &c, &error)) << error.toStdString();
        // The records are turned back into ini text, which must equal the source byte for byte.
        // Any field the binary table loses or reformats shows up here.
        EXPECT_EQ(ScaleIni::format(ScaleIni::fromRecords(c.records)), readAll(src.filePath(name)));
    }
}

TEST(SclTool, BadSourcesAreRefusedWithTheirLine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("T.scl");
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The output is filled beforehand, so each refused conversion must leave "old table" in
        // place. The check comes after every case.
        f.write("old table");
    }
    struct Case { QByteArray text; QStringList extra; int code; const char *inError; };
    // Exit code 1 marks a faulty source. Code 2 is the case without --records, whose message must
    // name that option.
    const Case cases[] = {
        {"[P1]\nEnab=1\nDef 5\n", {"--records", "10"}, 1, "line 3"},
        {"[P1]\nEnab=1\n\n[P12]\nEnab=1\n", {"--records", "10"}, 1, "line 4: [P12]"},
        {"[P1]\nMin=4\nMax=3\nEnab=1\n", {"--records", "10"}, 1, "line 1: [P1] minimum 4 above maximum 3"},
        {"[P1]\nDef=7\nMin=0\nMax=5\nEnab=1\n", {"--records", "10"}, 1, "line 1: [P1] default 7 outside 0..5"},
        {"[P1]\nEnab=1\n", {}, 2, "--records"},
    };
    for (const Case &c : cases) {
        // The same T.ini is overwritten for each case.
        const QString in = dir.filePath("T.ini");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        QProcess p;
        p.start(buildDir() + "/ampora-datatool", QStringList{"ini2scl", in} + c.extra + QStringList{"-o", out});
        // The tool must finish within 20 seconds; a hang fails the test here.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), c.code);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String(c.inError)))
            << c.text.toStdString();
        EXPECT_EQ(readAll(out), QByteArray("old table"));
    }
}

// Every mode of the data tool on input it cannot convert: a non-zero exit, a message naming the
// input and the fault, and an existing output file left byte for byte as it was.
TEST(DataTool, EveryModeRefusesInputItCannotConvertAndKeepsItsOutput)
{
    // The good record has maximum 100 and display maximum 10. minAboveMax raises the minimum to
    // 200, above that maximum. defaultOutside sets the default to 150, outside 0..100.
    ScaleRecord good;
    good.NumPar = "000";
    good.Max = 100;
    good.UMMax = 10;
    ScaleRecord minAboveMax = good;
    minAboveMax.Min = 200;
    ScaleRecord defaultOutside = good;
    defaultOutside.Def = 150;
    // Appending the first 50 bytes of a second record gives one whole record and 50 bytes, the
    // exact count the message must give. lngRecord is cut the same way at 1837 bytes.
    const QByteArray sclRecord = encodeScaleRecord(good);
    const QByteArray lngRecord = TLNGLang2System::EncodeRecord(TLNGRecord{});
    // The length is passed explicitly because the bytes contain NULs, which would end a C-string
    // constructor early.
    const QByteArray binary("\x00\xff\xfe\x01[\x80\x00=\x9f\n\x00", 11);
    struct Case {
        const char *name;
        const char *mode;
        QByteArray input;     // written to the input file; null: no input file at all
        QStringList extra;
        const char *inError;
    } cases[] = {
        {"scl2ini, empty table", "scl2ini", QByteArray(""), {}, "the file is empty"},
        {"scl2ini, cut table", "scl2ini", sclRecord + sclRecord.left(50), {}, "the file is cut: 1 whole records and 50 bytes"},
        {"scl2ini, impossible record", "scl2ini", sclRecord + encodeScaleRecord(minAboveMax), {}, "record 1: minimum 200 above maximum 100"},
        {"scl2ini, default outside the range", "scl2ini", sclRecord + encodeScaleRecord(defaultOutside), {}, "record 1: default 150 outside 0..100"},
        {"scl2ini, missing input", "scl2ini", QByteArray(), {}, "Not Found"},
        {"ini2scl, empty source", "ini2scl", QByteArray(""), {"--records", "10"}, "no parameter section"},
        {"ini2scl, comments only", "ini2scl", QByteArray("; nothing\n\n"), {"--records", "10"}, "no parameter section"},
        {"ini2scl, binary", "ini2scl", binary, {"--records", "10"}, "line 1"},
        {"ini2scl, missing input", "ini2scl", QByteArray(), {"--records", "10"}, "Not Found"},
        {"ini2scl, cut at a line end", "ini2scl", QByteArray("[P1]\nNum=001\nEnab=1\n\n[P2]\nNum=002\nDef=0\n"),
         {"--records", "10"}, "line 5: the file is cut or incomplete: section [P2] has no Enab"},
        {"lng2csv, empty table", "lng2csv", QByteArray(""), {}, "the file is empty"},
        {"lng2csv, cut table", "lng2csv", lngRecord + lngRecord.left(1837), {}, "the file is cut: 1 whole records and 1837 bytes"},
        {"lng2csv, missing input", "lng2csv", QByteArray(), {}, "Not Found"},
        {"csv2lng, empty source", "csv2lng", QByteArray(""), {}, "no header line"},
        {"csv2lng, header only", "csv2lng", LNG_CsvHeader.join(u',').toUtf8() + "\n", {}, "no rows"},
        {"csv2lng, binary", "csv2lng", binary, {}, "not UTF-8"},
        {"csv2lng, missing input", "csv2lng", QByteArray(), {}, "T.in"},
    };
    // Each case gets a fresh directory, so one case's files cannot affect another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString in = dir.filePath("T.in"), out = dir.filePath("T.out");
        {
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old output");
        }
        // A null QByteArray() means no input file is written, so the missing-input cases run
        // against a path that does not exist. QByteArray("") is empty but not null, and is written
        // as an empty file.
        if (!c.input.isNull()) {
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.input);
        }
        QProcess p;
        p.start(buildDir() + "/ampora-datatool", QStringList{QString::fromLatin1(c.mode), in} + c.extra + QStringList{"-o", out});
        ASSERT_TRUE(p.waitForFinished(20000));
        // The tool must exit on its own with code 1 in every mode, not crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QLatin1String(c.inError))) << err.toStdString();
        // The message must name the input path as well as the fault.
        EXPECT_TRUE(err.contains(in)) << err.toStdString();
        EXPECT_EQ(readAll(out), QByteArray("old output"));
        // Only the old output, plus the input when one was written, may remain. The tool must
        // leave no other file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.input.isNull() ? 1 : 2);
    }
}

// Every code and bit the register maps give for a register the tables enable lies inside that
// parameter's range, so an upload takes what a unit legitimately reports. The values are written
// here from the maps, not read from the tables.
TEST_F(SclData, RangesCoverTheCodesAndBitsOfTheRegisterMaps)
{
    struct Reg {
        int number;
        // Each register lists the values a unit may report for it.
        std::vector<uint32_t> values;   // codes, and for bit fields every bit and their union
    };
    // For example, bits({1, 2, 3}) yields 2, 4, 8, then 0 and their union 14. An empty field and a
    // fully set field are checked along with each single bit.
    auto bits = [](std::initializer_list<int> list) {
        std::vector<uint32_t> v;
        uint32_t all = 0;
        for (int b : list) {
            v.push_back(1u << b);
            all |= 1u << b;
        }
        v.push_back(0);
        v.push_back(all);
        return v;
    };
    const QStringList cFamily = {"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALIXS", "TALEX1x3"};
    const QStringList solvara = {"SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH", "VK58E2PH", "VK58E3PH"};
    const QStringList talixM = {"TALIXM", "TALIXM3PH", "TALIXCL"};
    const QStringList zone = {"TALIXPC", "TALIXPCRST", "TALIXPN", "TALIXPN2"};
    // A model may appear in more than one map and is checked against each. The second CFamily map
    // adds register 36 for every CFamily model except TALEX1x3.
    const struct {
        QStringList models;
        std::vector<Reg> regs;
    } maps[] = {
        {cFamily,
         {{2, {0, 1}},
          {5, bits({1, 2, 3})},
          {6, bits({0, 1, 2, 3, 4, 5, 6, 7})},
          {13, bits({0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 14, 15})},
          {14, bits({1, 2, 4})},
          {18, {0, 1, 2, 3, 4, 10, 19, 20, 35, 10 | 64, 35 | 64}},
          {19, {0, 1, 2, 32, 64, 128, 256}},
          {34, bits({0, 1, 2, 4, 6, 7, 9})},
          {52, bits({0})},
          {61, bits({0})},
          {101, bits({0})},
          {116, {0, 1, 2}},
          // COM2 function: (value and $FFC) or (register 6 and 3).
          {119, {0, 1, 2, 3, 0x0FFC, 0x0FFF}},
          {156, {0, 1}}}},
        {{"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALIXS"}, {{36, {7, 8, 9, 10}}}},
        {solvara,
         {{1, bits({0, 1, 4, 5})},
          {2, bits({0, 1, 2})},
          {48, bits({0, 1, 2, 3, 4, 5})},
          {49, bits({0, 1, 2, 3})},
          {125, {0, 1}}}},
        {talixM,
         {{13, bits({0, 1, 2, 3, 4, 5, 8, 9})},
          {14, bits({1, 2, 4})},
          {18, {0, 1, 2, 3, 4, 19, 20, 35}},
          {19, {0, 1, 32, 64, 128}}}},
        {{"TALIXHP"},
         {{2, bits({0})}, {6, bits({0})}, {131, bits({0})}, {132, bits({0})}, {133, bits({0})}, {134, bits({0})},
          {135, bits({0})}, {136, bits({0})}, {138, bits({0})}, {139, bits({0})}, {140, bits({0})}}},
        {zone,
         {{252, bits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
          {256, bits({0, 1, 2, 3})},
          {522, bits({0, 1, 2})},
          {652, bits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
          {653, bits({0, 1, 2, 3, 4, 5, 6, 7})},
          {936, bits({0, 1, 2})}}},
    };
    int checked = 0;
    // For each model key, the table model with that key is looked up, and it must exist.
    for (const auto &map : maps)
        for (const QString &key : map.models) {
            TVKRecipesSV3PH *rec = nullptr;
            for (TVKRecipesSV3PH *r : tableModels())
                if (r->Model == key)
                    rec = r;
            ASSERT_NE(rec, nullptr) << key.toStdString();
            for (const Reg &reg : map.regs) {
                const TVKValue *p = rec->Par(reg.number);
                // Registers the table disables are skipped, and so are any it does not have.
                if (!p || !p->Enabled)
                    continue;   // not part of the recipe: an upload does not read it
                // The count is of registers checked, not values. Requiring more than 100 keeps the
                // test from passing when tables disable most of the listed registers.
                ++checked;
                for (uint32_t v : reg.values) {
                    QString range;
                    // The range text is filled in for the failure message only.
                    EXPECT_TRUE(VKRecipeWordInRange(p, v, &range))
                        << key.toStdString() << " P" << reg.number << " = " << v << " outside " << range.toStdString();
                }
            }
        }
    EXPECT_GT(checked, 100);
}

// The revision of each model is its type code as four hexadecimal digits, version then model code;
// the model code is the one the instrument table accepts.
TEST_F(SclData, RevisionsAreTheTypeCodesOfTheInstrumentTable)
{
    const struct {
        const char *key;
        const char *rev;
        int index;
        uint16_t numPar, numBit, tp, tp2, par121, parCheck, mask;
    } rows[] = {
        {"SOLVARA1PH", "011D", 2, 200, 1, 0x001D, 0xFFFF, 121, 121, 0x00FF},
        {"SOLVARA2PH", "012D", 3, 200, 1, 0x002D, 0xFFFF, 121, 121, 0x00FF},
        {"SOLVARA3PH", "013D", 4, 200, 1, 0x003D, 0xFFFF, 121, 121, 0x00FF},
        {"VK58E2PH", "012E", 5, 200, 1, 0x002E, 0xFFFF, 121, 121, 0x00FF},
        {"VK58E3PH", "013E", 6, 200, 1, 0x003E, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXM", "0103", 7, 200, 1, 0x0003, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXM3PH", "0103", 8, 200, 1, 0x0003, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXCL", "0106", 9, 200, 1, 0x0006, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXHP", "0100", 10, 200, 100, 0x0000, 0xFFFF, 41, 41, 0x00FF},
        {"TALEX", "0108", 11, 210, 1, 0x0008, 0xFFFF, 121, 121, 0x00FF},
        {"TALEX3PH", "0108", 12, 210, 1, 0x0008, 0xFFFF, 121, 121, 0x00FF},
        {"TALEX1x3", "0108", 13, 210, 1, 0x0008, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXC", "0107", 14, 210, 1, 0x0007, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXC2PH", "0107", 15, 210, 1, 0x0007, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXC3PH", "0107", 16, 210, 1, 0x0007, 0xFFFF, 121, 121, 0x00FF},
        {"TALIXPC", "5043", 17, 2110, 1, 0x5043, 0x5250, 1000, 100, 0xFFFF},
        {"TALIXPCRST", "7063", 18, 2110, 1, 0x7063, 0xFFFF, 1000, 900, 0xFFFF},
        {"TALIXPN", "5043", 19, 2110, 1, 0x5043, 0x5250, 1000, 100, 0xFFFF},
        {"TALIXPN2", "5043", 20, 2110, 1, 0x5043, 0x5250, 1000, 100, 0xFFFF},
        {"TALIXS", "0109", 21, 210, 1, 0x0009, 0xFFFF, 121, 121, 0x00FF},
    };
    // The instrument table has 22 rows. Rows 0 and 1 are VK47 and VK64, and each expected row
    // below gives its own index, 2 through 21.
    ASSERT_EQ(std::size(VKInstrumentTable), 22u);
    EXPECT_STREQ(VKInstrumentTable[0].Key, "VK47");
    EXPECT_EQ(VKInstrumentTable[0].Tp, 0x0001);
    EXPECT_STREQ(VKInstrumentTable[1].Key, "VK64");
    EXPECT_EQ(VKInstrumentTable[1].Tp, 0xB764);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.key);
        const VKInstrumentRow &row = VKInstrumentTable[r.index];
        EXPECT_STREQ(row.Key, r.key);
        EXPECT_EQ(row.Adr, 1);
        EXPECT_EQ(row.NumPar, r.numPar);
        EXPECT_EQ(row.NumBit, r.numBit);
        EXPECT_EQ(row.Tp, r.tp);
        EXPECT_EQ(row.Tp2, r.tp2);
        EXPECT_EQ(row.Par121, r.par121);
        EXPECT_EQ(row.ParCheck, r.parCheck);
        EXPECT_EQ(row.Mask, r.mask);
        TVKRecipesSV3PH *rec = nullptr;
        for (TVKRecipesSV3PH *t : tableModels())
            if (t->Model == QLatin1String(r.key))
                rec = t;
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->ActiveRev, QLatin1String(r.rev));
        // For example, TALIXM with revision 0103 must use a file name ending in
        // scl/TALIXMScale_0103.
        EXPECT_TRUE(rec->ScaleFileName.endsWith(QStringLiteral("scl/%1Scale_%2").arg(r.key, r.rev)));
        // Characters 3 and 4 are the model code the unit reports (one byte, or the low byte of the
        // zone family's 16-bit code).
        EXPECT_EQ(QString(r.rev).mid(2, 2).toUInt(nullptr, 16), r.tp & 0xFF);
    }
}
