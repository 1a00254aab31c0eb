// The shipped language texts, the default settings and the data tool that builds the tables.
#include "IniFile.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The root of the source tree, two levels above the fixtures folder; the data/ files are read from
// there.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }
// Tables built from the sources are read from doc/ inside this folder.
QString buildDir() { return QStringLiteral(AMPORA_BUILD_DIR); }
// The built data tool, run as a separate process.
QString tool() { return buildDir() + "/ampora-datatool"; }

// Returns an empty array when the file cannot be read, so comparisons fail on content rather than
// here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Result of one tool run; exitCode stays -1 and stdErr stays empty when the tool did not finish in
// time.
struct ToolRun
{
    int exitCode = -1;
    QString stdErr;
};

ToolRun runTool(const QStringList &args)
{
    QProcess p;
    p.start(tool(), args);
    // Waits up to 20 seconds; a hang returns the default run, with exit code -1.
    if (!p.waitForFinished(20000))
        return {};
    // A crash reports -1 in place of an exit code, so only a normal exit can match the expected
    // codes 0, 1 or 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// data/lng/<TABLE>.csv and its fragments <TABLE>.<part>.csv, as the build joins them.
QMap<QString, QStringList> sourceTables()
{
    const QDir dir(sourceDir() + "/data/lng");
    QMap<QString, QStringList> tables;
    // Files come in name order and are grouped by the text before the first dot, so "MAIN.csv" and
    // "MAIN.a.csv" both go under MAIN.
    for (const QString &name : dir.entryList({"*.csv"}, QDir::Files, QDir::Name))
        tables[name.section(u'.', 0, 0)] << dir.filePath(name);
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QString base = dir.filePath(it.key() + ".csv");
        // When the base file exists it is moved to the front, so the fragments are joined after
        // it; name order alone would put a fragment such as "MAIN.a.csv" before "MAIN.csv".
        if (it.value().removeAll(base))
            it.value().prepend(base);
    }
    return tables;
}

TLNGLang2System generated(const QString &table)
{
    TLNGLang2System t(table);
    QString error;
    // A load failure is recorded as a test failure, but the table is still returned, so the
    // caller's own lookups report what is missing.
    EXPECT_TRUE(t.LoadFile(buildDir() + "/doc/LNG_" + table + ".lng", &error)) << error.toStdString();
    return t;
}

// A German text may repeat its English one only when every word of it is a number, a unit,
// a code, a product or protocol name, or a word German spells the same way.
bool germanMayEqualEnglish(const QString &english)
{
    // A leading parameter code, either P with three digits or four digits, directly followed by a
    // letter, is removed first: "P040Information 1" is checked as "Information 1".
    static const QRegularExpression parCode("^(P\\d{3}|\\d{4})(?=[A-Za-z])");
    static const QRegularExpression separators("[\\s/,:;()+!.\\-]+");
    // Accepts numbers with an optional x prefix, an optional xN second number and an optional
    // unit, or a unit alone: "4-20 mA" splits into "4", "20" and "mA", and "110-120Vac" into "110"
    // and "120Vac", all of which pass.
    static const QRegularExpression numberOrUnit("^(x?\\d+(x\\d+)?(A|V|Vac|mA|ms|s|Hz|kW|W|PH)?|A|V|Vac|mA|ms|s|Hz|kW|W|%)$");
    // Codes are one to three capitals, up to four capitals followed by digits, or v followed by
    // digits, such as "DO1", "RS485", "SE143" or "PC"; a four-letter word such as "HOME" matches
    // none of these.
    static const QRegularExpression code("^([A-Z]{1,3}|[A-Z]{1,4}\\d+|v\\d+)$");
    // Short English words that would match the code pattern are taken out of it, so "ON" fails
    // while "DO1" passes.
    static const QSet<QString> englishAbbreviations = {"ON", "OFF", "YES", "NO", "ALL", "NEW", "RUN", "SET", "END", "OUT", "ADD"};
    static const QSet<QString> names = {"TALIX", "TALEX", "SOLVARA", "ORLA", "Gatrel", "Modbus", "MODBUS",
                                        "Profibus", "Profinet", "ProfiNet", "WiFi"};
    // Matching is case-sensitive, so a word passes only in the spellings listed here; in "Name:"
    // the colon is a separator, which leaves "Name".
    static const QSet<QString> sameInGerman = {"Alarm", "Analog", "Filter", "Gateway", "Hex", "Information", "Integral",
                                               "Master", "Max", "Min", "Minute", "Name", "Option", "Par", "Phase",
                                               "Potentiometer", "Proportional", "Reset", "Slave", "Standard", "Start",
                                               "STOP", "System", "SYSTEM", "Test", "TEST"};
    QString text = english;
    text.remove(parCode);
    // Every word must pass one of the exemptions, and a single failing word, such as "voltage" in
    // "Load voltage", rejects the whole text; an empty text has no words and passes.
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        // Words starting with "VK" pass as model names.
        const bool isCode = code.match(word).hasMatch() && !englishAbbreviations.contains(word);
        if (!numberOrUnit.match(word).hasMatch() && !isCode && !word.startsWith(u"VK") && !names.contains(word)
            && !sameInGerman.contains(word))
            return false;
    }
    return true;
}

// Expects a real text in Italian and English (German and 4..6 may repeat English).
void expectText(TLNGLang2System &t, const QString &section, const QString &key)
{
    // Only Italian (1) and English (2) are required; "-", which lookups return for a missing
    // entry, counts as no text.
    for (int lang : {1, 2}) {
        t.ChangeLang(lang);
        const QString text = t.GetString(section, key);
        EXPECT_FALSE(text.isEmpty() || text == u"-")
            << t.TabName.toStdString() << " " << section.toStdString() << "/" << key.toStdString() << " language " << lang;
    }
}

struct Model
{
    const char *key, *table, *simple, *test;
};
// Model keys with the language-table name (revision appended unless it ends the name already)
// and the Simple and TEST page sections.
const Model models[] = {
    {"VK47", "VK47_", "SIMPLE_VK47", "TEST_VK47"},
    {"VK64", "VK64_", "SIMPLE_VK64", "TEST_VK64"},
    {"SOLVARA1PH", "SOLVARA1PH_%1", "SIMPLE_SV1PH", "TEST_SV1PH"},
    {"SOLVARA2PH", "SOLVARA2PH_%1", "SIMPLE_SV2PH", "TEST_SV2PH"},
    {"SOLVARA3PH", "SOLVARA3PH_%1", "SIMPLE_SV3PH", "TEST_SV3PH"},
    {"VK58E2PH", "VK58E2PH_%1", "SIMPLE_VK58E2PH", "TEST_VK58E2PH"},
    {"VK58E3PH", "VK58E3PH_%1", "SIMPLE_VK58E3PH", "TEST_VK58E3PH"},
    {"TALIXM", "TALIXM_%1", "SIMPLE_TALIXM", "TEST_TALIXM"},
    {"TALIXM3PH", "TALIXM3PH_%1", "SIMPLE_TALIXM3PH", "TEST_TALIXM3PH"},
    {"TALIXCL", "TALIXCL_%1", "SIMPLE_TALIXCL", "TEST_TALIXCL"},
    {"TALIXHP", "TALIXHP_%1", "SIMPLE_TALIXHP", "TEST_TALIXHP"},
    {"TALEX", "TALEX_%1", "SIMPLE", "TEST"},
    {"TALEX3PH", "TALEX3PH_%1", "SIMPLE", "TEST"},
    {"TALEX1x3", "TALEX1x3_%1", "SIMPLE", "TEST"},
    {"TALIXC", "TALIXC_%1", "SIMPLE", "TEST"},
    {"TALIXC2PH", "TALIXC2PH_%1", "SIMPLE", "TEST"},
    {"TALIXC3PH", "TALIXC3PH_%1", "SIMPLE", "TEST"},
    {"TALIXPC", "TalixPC_%1", "SIMPLE_TalixPC", "TEST_TalixPC"},
    {"TALIXPCRST", "TalixPCRst_%1", "SIMPLE_TalixPC", "TEST_TalixPC"},
    {"TALIXPN", "TalixPN_%1", "SIMPLE_TalixPC", "TEST_TalixPC"},
    {"TALIXPN2", "TalixPN2_%1", "SIMPLE_TalixPC", "TEST_TalixPC"},
    {"TALIXS", "TALIXS_%1", "SIMPLE", "TEST"},
};

} // namespace

// Section/key pairs are collected first and then checked with expectText, so each failure names
// its exact pair.
TEST(LngData, MainTableHoldsEveryKeyTheShellAndTheCommunicationUse)
{
    TLNGLang2System main = generated("MAIN");
    QVector<QPair<QString, QString>> keys;
    auto need = [&](const QString &section, const QString &key) { keys.append(qMakePair(section, key)); };
    for (const char *k : {"SYS_Exit", "SYS_Already_running", "REC_Saved", "REC_Ask_Save", "REC_Ask_OverWrite", "FILE_Ask_OverWrite",
                          "LNG_Restart", "SelectAModel", "REC_ID_Not_Found", "TST_No_Valid_UnitType", "REC_Send_Nothing",
                          "REC_No_ScaleTable"})
        need("MSG", k);
    for (const char *k : {"File", "FileNew", "FileOpen", "FileSave", "FileSaveAs", "FileExit", "Recipe", "RecipeDw",
                          "RecipeUp", "Setting", "SettingLang", "SettingPort", "SettingSpecial", "SettingOpt",
                          "actVKOrla", "Help"})
        need("MENU", k);
    for (int n = 1; n <= 19; ++n)
        if (n != 6)
            need("MAIN", QStringLiteral("Tab%1").arg(n));
    // Each model key also names a caption in section MAIN.
    for (const Model &m : models)
        need("MAIN", m.key);
    for (int n = 1; n <= 7; ++n)
        need("MAIN", QStringLiteral("Group%1").arg(n));
    need("MAIN", "GroupSys");
    need("MAIN", "TabMsg");
    for (const char *k : {"LanguagesList", "ConnTest", "ListOpt", "ListHexVal", "DirRec", "DirImg"})
        need("options", k);
    // Several models share the SIMPLE and TEST sections, so those pairs are added more than once,
    // which only repeats their checks.
    for (const Model &m : models) {
        for (const char *k : {"Simple", "Test", "Expert", "Scale"})
            need(m.simple, k);
        need(m.test, "SecurityActualLevel");
        need(m.test, "SecurityWrongPassword");
    }
    for (const char *k : {"Caption", "OpenConf", "Save", "Filter", "Information", "Description", "NoInfo", "Instruction",
                          "InstructionText1", "InstructionText2", "InstructionText3", "FIELDBUS", "ProfinetIO",
                          "ProfinetText", "Profibus", "ProfibusAddress", "ModbusTCP", "IPAddress", "SNMask", "Gateway",
                          "ModbusRTU", "Master", "Slave", "Gatrel", "SaveChanges", "ErrOpen", "ErrNotInteger",
                          "ErrAddress", "ErrSave"})
        need("GATREL", k);
    need("SIMPLE_VK47", "MenuTitle1");
    need("SIMPLE_VK64", "MenuTitle1");

    for (const auto &k : keys)
        expectText(main, k.first, k.second);
    // Texts quoted by the program's own design stay as they are.
    main.ChangeLang(2);
    // These English texts are pinned character for character, spelling included.
    EXPECT_EQ(main.GetString("MSG", "SYS_Already_running"), "Already running");
    EXPECT_EQ(main.GetString("options", "DirRec"), "recipes:");
    EXPECT_EQ(main.GetString("TEST", "SecurityActualLevel"), "Security Level:");
    EXPECT_EQ(main.GetString("GATREL", "ProfibusAddress"), "Ptofibus Address");
    EXPECT_EQ(main.GetString("GATREL", "SaveChanges"), "Save changes");
}

TEST(LngData, DefaultSettingsShowEveryModelWithAShippedTable)
{
    IniFile ini(sourceDir() + "/data/NUXAPP.ini");
    // The shipped settings name the application and enable languages 1 to 3.
    EXPECT_EQ(ini.readString("CUSTOMER", "ApplicationName"), "Ampora");
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(ini.readString("DOC", QStringLiteral("Lang%1_Enab").arg(n)), "1");
    // A revision may hold only letters, digits, '.', '_' and '-', with no "..", because it is put
    // into a file name below.
    const QRegularExpression safeRevision("^(?!.*\\.\\.)[A-Za-z0-9._-]*$");
    for (const Model &m : models) {
        SCOPED_TRACE(m.key);
        // The default 0 applies when the key is absent, so a missing entry fails just as a zero
        // one does.
        EXPECT_NE(ini.readInteger("PAGES", QStringLiteral("Pag") + m.key, 0), 0);
        const QString section = QStringLiteral("REVISIONS_") + m.key;
        const QString rev = ini.readString(section, "Active");
        EXPECT_TRUE(safeRevision.match(rev).hasMatch()) << rev.toStdString();
        // The first entry of the revision list must equal the active revision.
        EXPECT_EQ(ini.readString(section, "1"), rev);   // the list offers the active one
        QString table = QString::fromLatin1(m.table);
        // Names without %1, such as "VK47_", are used as they stand.
        if (table.contains("%1"))
            table = table.arg(rev);
        // ASSERT ends the whole test at the first model whose table was not built.
        ASSERT_TRUE(QFileInfo::exists(buildDir() + "/doc/LNG_" + table + ".lng")) << table.toStdString();
        TLNGLang2System t = generated(table);
        for (const char *k : {"Simple", "Test", "Expert", "Scale"})
            expectText(t, m.simple, k);
        expectText(t, m.test, "SecurityActualLevel");
    }
}

TEST(LngData, SourcesComeBackUnchangedFromTheirTables)
{
    QTemporaryDir tmp;
    const auto tables = sourceTables();
    ASSERT_TRUE(tables.contains("MAIN"));
    QByteArray mainText;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QVector<TLNGRecord> rows;
        QByteArray expected;
        for (const QString &part : it.value()) {
            QVector<TLNGRecord> partRows;
            QString error;
            ASSERT_TRUE(lngcsv::ReadFile(part, &partRows, &error)) << error.toStdString();
            rows += partRows;
            const QByteArray text = readAll(part);
            // The parts are joined as one file: the first part is taken whole, header included,
            // and each later part adds only the text after its first newline.
            expected += expected.isEmpty() ? text : text.mid(text.indexOf('\n') + 1);
        }
        if (it.key() == u"MAIN")
            mainText = expected;
        TLNGLang2System t(it.key());
        // SetRows followed by SaveFile builds the binary table; comparing it with the file in doc/
        // detects a built table that no longer matches its sources.
        ASSERT_TRUE(t.SetRows(rows));
        const QString lng = tmp.filePath(it.key() + ".lng");
        ASSERT_TRUE(t.SaveFile(lng, nullptr));
        EXPECT_EQ(readAll(lng), readAll(buildDir() + "/doc/LNG_" + it.key() + ".lng"));   // build output is current
        TLNGLang2System back(it.key());
        ASSERT_TRUE(back.LoadFile(lng, nullptr));
        // Loading the saved table and formatting its rows back as CSV must give exactly the joined
        // source text.
        EXPECT_EQ(QString::fromUtf8(lngcsv::Format(back.Rows)), QString::fromUtf8(expected));

        // A repeated plain text would never be found: the first row answers every lookup.
        QSet<QString> seen;
        for (const TLNGRecord &row : back.Rows) {
            // Only rows of type txt are checked, with the type compared trimmed and without regard
            // to case.
            if (row.Tpy.trimmed().compare("txt", Qt::CaseInsensitive) != 0)
                continue;
            // Section and key are trimmed and lower-cased, so "MSG/A" and " msg/a" count as the
            // same entry.
            const QString id = row.Section.trimmed().toLower() + "/" + row.Key.trimmed().toLower();
            EXPECT_FALSE(seen.contains(id)) << "repeated " << id.toStdString();
            seen.insert(id);
        }
    }

    // The tool's way back gives the source text too.
    const QString csv = tmp.filePath("MAIN.csv");
    // lng2csv turns the built MAIN table back into a single CSV, which must equal the joined MAIN
    // sources.
    const ToolRun r = runTool({"lng2csv", buildDir() + "/doc/LNG_MAIN.lng", "-o", csv});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    EXPECT_EQ(readAll(csv), mainText);
}

TEST(LngData, GermanTextsAreGermanWhereTheyDifferFromEnglish)
{
    const auto tables = sourceTables();
    QStringList english;
    for (const QStringList &parts : tables) {
        for (const QString &part : parts) {
            QVector<TLNGRecord> rows;
            QString error;
            ASSERT_TRUE(lngcsv::ReadFile(part, &rows, &error)) << error.toStdString();
            for (const TLNGRecord &row : rows)
                if (row.Ln[2] == row.Ln[1] && !germanMayEqualEnglish(row.Ln[1]))
                    english << QFileInfo(part).fileName() + ": " + row.Section + "/" + row.Key + " \"" + row.Ln[1] + "\"";
        }
    }
    // The report gives the count and at most the first 20 entries.
    EXPECT_TRUE(english.isEmpty()) << english.size() << " German texts left in English, first:\n"
                                   << english.mid(0, 20).join(u'\n').toStdString();

    // The exemptions stay narrow: names, codes and numbers pass, a real English word does not.
    for (const char *same : {"TALIX PC 2/3PH", "VK58E/TALIX E 2PH", "P003", "SE143", "DO1", "RS485", "4-20 mA",
                             "110-120Vac", "L1-L3-L2", "BF+DT", "x50 ms", "Profinet IO", "TALIX M - Test", "",
                             "P040Information 1", "Name:"})
        EXPECT_TRUE(germanMayEqualEnglish(QString::fromUtf8(same))) << same;
    // Each of these holds a word no exemption covers: "ON" is an English abbreviation, "Off",
    // "Set", "Minimum", "Send" and "Live" are plain English, and "HOME" is four capitals with no
    // digit.
    for (const char *word : {"Load voltage", "ON", "Off", "Set point zone 1", "P001Minimum voltage", "HOME", "Live!",
                             "TALIX CL - Send"})
        EXPECT_FALSE(germanMayEqualEnglish(QString::fromUtf8(word))) << word;
}

// The captions the windows draw themselves (message box, log-in, options, the live pages' own
// words, trend scope, fast settings, zone page, waveform viewer) are looked up by key; each has its
// Italian and English text and a German one that is German. The zone page and the waveform viewer
// key their captions by the English words themselves.
TEST(LngData, CaptionsTheWindowsDrawThemselvesHaveGermanTexts)
{
    TLNGLang2System main = generated("MAIN");
    const struct
    {
        const char *section;
        bool keyedByEnglish;
        std::vector<const char *> keys;
    } windows[] = {
        {"MSGBOX", false, {"Yes", "No", "Cancel"}},
        {"LOGIN", false, {"Caption", "Title", "Password", "LogOut", "Close"}},
        {"options", false, {"Caption", "Serial", "Port", "ParityNone", "StopBit1", "BaudRate", "Add", "NotFound",
                            "DemoOptions", "Directory", "DisableCheckType", "View", "HideToolBar", "HideStatusBar",
                            "ShowInstr", "ColModel", "ColEnabled", "SelectDirectory"}},
        {"LIVE", false, {"Searching", "Found", "NotFound", "OnLine", "DipOn", "FeedBack"}},
        {"COMM", false, {"TimeoutError", "ComOpenError", "NotFound"}},
        {"SIMPLE", false, {"Note"}},
        {"MAIN", false, {"SelectTheModel"}},
        {"TEST_ZEL", false, {"Power", "CosPhi", "EnergyTot", "ResetTot", "Energy", "SwitchOn", "SwitchOff", "ValueVeryLow",
                              "NeutralConnected", "FastTune", "CommandBits1x3"}},
        {"TEST_SV", false, {"Special", "tntSpecFeedback", "tntSpecOnOffFeedback", "tntSpecAutoMano", "tntSpecManPower"}},
        {"SCOPE", false, {"ChOn", "ChOff", "DivCaption"}},
        {"WitzNew", false, {"Unit_Model", "Unit_1PH", "Unit_2PH", "Unit_3PH", "Unit_Voltage", "Unit_Current",
                            "Unit_LoadVoltage", "Unit_LoadCurrent", "Unit_ActualModel", "Unit_ModelRequired",
                            "Unit_ActualType", "Unit_TypeRequired"}},
        {"TEST_ZONE", true, {"Connect to:", "Prog. Port.", "Address:", "Model :", "Ver:", "Security Level:",
                             "Outputs modules", "Short Circuit", "Digital input", "Source SP", "Prog Port",
                             "Set PW Load", "Power Limit", "Total Power", "Line V", "Load V", "Lock", "SETUP",
                             "Source Set Point (SP %)", "Number of Zone", "Digital Output 1", "Parity:",
                             "Modbus Table:", "Bus Configuration", "Expert", "RS485 Options", "Enable Slave",
                             "Enable Master", "Control  Options", "Comp. Type", "K Compens:", "K Limit:",
                             "Control Type:", "t cycle", "Load Conn.:", "Sync Mode:", "Comp. Distr.:", "Mode",
                             "Operative Mode", "Config Mode", "Calib Mode", "Dec Point Grp1:", "Dec Point Grp2:",
                             "Dec Point Grp3:", "Default", "Default RT", "Default Config", "Default Calib",
                             "Calibration", "VOLTAGE", "Live", "Stored", "Real Value (V)", "Calibrate",
                             "CALIBRATION CHANNEL SELECTION", "Channel", "Row Low", "Row High",
                             "Actual Real Value (A)", "Enable Comp", "SP Manage", "Remote", "Close",
                             "Edit configuration mode Active", "Go to normal mode?", "Yes", "% Out", "Live kW",
                             "Live A", "Low A", "High A", "Pw Load kW", "L1 Live A", "L2 Live A", "L3 Live A",
                             "Par Num", "Err sts", "L1 Low", "L1 High", "L2 Low", "L2 High", "L3 Low", "L3 High",
                             "Fw Version", "Edit", "Done"}},
        {"WAVEVIEW", true, {"Scope", "Save", "Show Data", "Y Axis", "Auto Scale", "Marks", "X Axis", "Reset X",
                            "Disab Inv", "Show Row Data", "Show 0 V Cross", "Show Inv", "left side", "Log Row data",
                            "Current (A)", "Data", "Refresh Data", "Num", "Sample", "Zero cross", "ON", "OFF"}},
    };
    // For every caption, Italian and English must exist; English must equal the key for sections
    // keyed by English; German must exist and may equal English only when every word of it is
    // exempt.
    for (const auto &w : windows) {
        for (const char *k : w.keys) {
            const QString section = QLatin1String(w.section), key = QString::fromUtf8(k);
            SCOPED_TRACE(w.section + std::string("/") + k);
            expectText(main, section, key);
            // The language is set again here so the English read does not rely on the language
            // expectText left behind.
            main.ChangeLang(2);
            const QString english = main.GetString(section, key);
            // The key with its outer spaces removed must be the English text itself.
            if (w.keyedByEnglish)
                EXPECT_EQ(english, key.trimmed());
            main.ChangeLang(3);
            const QString german = main.GetString(section, key);
            EXPECT_FALSE(german.isEmpty() || german == u"-");
            if (german == english)
                EXPECT_TRUE(germanMayEqualEnglish(english)) << english.toStdString();
        }
    }
    // The design's own words stay in English.
    main.ChangeLang(2);
    // Pinned exactly as written.
    EXPECT_EQ(main.GetString("MAIN", "SelectTheModel"), "Select the model");
    EXPECT_EQ(main.GetString("COMM", "TimeoutError"), "Timeout Error");
    EXPECT_EQ(main.GetString("options", "ParityNone"), "Parity = None");
}

TEST(LngData, ToolRefusesABadLineAndKeepsTheOldTable)
{
    QTemporaryDir tmp;
    const QString good = tmp.filePath("good.csv"), bad = tmp.filePath("bad.csv"), out = tmp.filePath("out.lng");
    // The header names ten columns: section, key, type, value and six language texts.
    const QByteArray header = "Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n";
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header + "MSG,A,txt,,a,a,a,a,a,a\n");
        QFile b(bad);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        // The third line of bad.csv carries 70000, outside the range 0 to 65535 that a value may
        // take; its second line is valid.
        b.write(header + "P,001,item,1,x,x,x,x,x,x\nP,001,item,70000,y,y,y,y,y,y\n");
    }
    ToolRun r = runTool({"csv2lng", good, "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    const QByteArray before = readAll(out);
    // A single txt row gives a table of exactly one record.
    ASSERT_EQ(before.size(), LNG_RECORD_SIZE);

    // With the good file and the bad one together, the tool exits with 1, names the file, the line
    // and the value on stderr, and leaves the earlier out.lng as it was.
    r = runTool({"csv2lng", good, bad, "-o", out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stdErr.contains(bad + ":3: value \"70000\" is not a number from 0 to 65535")) << r.stdErr.toStdString();
    EXPECT_EQ(readAll(out), before);

    // An unknown command exits with 2, and the usage text it prints names csv2lng.
    r = runTool({"nosuchcommand"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.stdErr.contains("csv2lng"));
}

TEST(LngData, ExpertPagesFindTheirHeadersMessagesAndCaptions)
{
    TLNGLang2System main = generated("MAIN");
    // The recipes' TabName sections; the C family, TaleX and TALIX S share "TAB".
    for (const char *section : {"EXPERT_VK47", "EXPERT_VK64", "EXPERT_SV1PH", "EXPERT_SV2PH", "EXPERT_SV3PH",
                                "EXPERT_VK58E2PH", "EXPERT_VK58E3PH", "TALIXM", "TALIXM3PH", "TALIXCL", "TALIXHP",
                                "TAB", "TalixPC"}) {
        // Column headers Col1 to Col10 and the two status captions must exist in each of these
        // sections.
        for (int c = 1; c <= 10; ++c)
            expectText(main, section, QStringLiteral("Col%1").arg(c));
        expectText(main, section, "BeOnLine");
        expectText(main, section, "ReadOnly");
    }
    for (const char *k : {"actPrint", "actRefresh", "actRefreshLabel", "actSearch", "actSendMessage", "actSendFunction",
                          "actFastTune", "PMFactory", "actFactoryLoad", "actFactorySave", "btnOnline", "lblModel",
                          "lblOption", "lblLastError", "edSearch", "Unknown"})
        expectText(main, "EXPERTSV3PH", k);
    for (const char *k : {"FactoryLoad", "FactorySave", "FactoryWriteError", "ExpertWriteError"})
        expectText(main, "msg", k);
    // The design's status text.
    main.ChangeLang(2);
    // Pinned exactly as written.
    EXPECT_EQ(main.GetString("EXPERTSV3PH", "lblLastError"), "Last Error: No error");
}

TEST(LngData, DataLoggerTextsExistInItalianAndEnglish)
{
    TLNGLang2System main = generated("MAIN");
    for (const char *k : {"LOG_DownloadEnd", "LOG_FileNotFound", "LOG_NotEnabled", "LOG_FileOverwite", "LOG_DeleteFile",
                          "LOG_ModbusNotActive", "LOG_DownloadFailed", "LOG_ReplyCut", "LOG_ReplySilent",
                          "LOG_ReplyBadSize", "LOG_ReplyNotClosed", "LOG_PortOpenFailed", "LOG_ConfigReadFailed",
                          "LOG_ConfigRefused"})
        expectText(main, "MSG", k);
    for (const char *k : {"Caption", "UnitTime", "SetTime", "LogEnabled", "LogDisabled", "LogTimeField", "Config", "R",
                          "FileList", "Connect", "Disconnect", "Download", "DeleteFile", "Close", "DataExplorer",
                          "Commands", "CmdSendM", "CmdSendG", "CmdSendR", "CmdSet141", "CmdCloseModbus",
                          "CmdOpenModbus", "CmdStopPolling", "CmdClosePort", "CmdOpenPort", "CmdTest",
                          "LoadConfiguration", "Refresh", "WriteConfiguration", "ColPar", "ColName", "ColTabName",
                          "SelectAValue", "Num", "Day", "Month", "Year", "Hour", "Minute", "Second", "SendCustomTime",
                          "SendPCTime"})
        expectText(main, "DATALOG", k);
    main.ChangeLang(2);
    // Pinned exactly as written, spelling included.
    EXPECT_EQ(main.GetString("DATALOG", "Connect"), "Connect");
    EXPECT_EQ(main.GetString("DATALOG", "LogDisabled"), "Log Diabled");
    EXPECT_EQ(main.GetString("DATALOG", "SendPCTime"), "Send - PC System time");
}

// The set-value dialog offers a switch parameter's positions from section "EXPERTSV3PH" (keys
// "<num>_<i>", position i being raw value i, up to the first missing one) and names it with key
// "<num>". Every list the Expert page shows from raw value 0 on gives the dialog the same
// positions, up to the first value the list skips, in Italian, English and German (the German
// texts are the dialog's own).
TEST(LngData, SetValueDialogOffersThePositionsOfEverySwitchParameter)
{
    // Each model comes with its table name pattern and the section its Expert page reads switch
    // lists from.
    const struct { const char *key, *table, *section; } cases[] = {
        {"TALIXC", "TALIXC_%1", "TAB"},          {"TALIXC2PH", "TALIXC2PH_%1", "TAB"},
        {"TALIXC3PH", "TALIXC3PH_%1", "TAB"},    {"TALIXS", "TALIXS_%1", "TAB"},
        {"TALEX", "TALEX_%1", "TAB"},            {"TALEX3PH", "TALEX3PH_%1", "TAB"},
        {"TALEX1x3", "TALEX1x3_%1", "TAB"},      {"TALIXPC", "TalixPC_%1", "TalixPC"},
        {"TALIXPCRST", "TalixPCRst_%1", "TalixPC"}, {"TALIXPN", "TalixPN_%1", "TalixPC"},
        {"TALIXPN2", "TalixPN2_%1", "TalixPC"},  {"TALIXM", "TALIXM_%1", "TALIXM"},
        {"TALIXM3PH", "TALIXM3PH_%1", "TALIXM3PH"}, {"TALIXCL", "TALIXCL_%1", "TALIXCL"},
    };
    IniFile settings(sourceDir() + "/data/NUXAPP.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString rev = settings.readString(QStringLiteral("REVISIONS_") + c.key, "Active");
        TLNGLang2System t = generated(QString::fromLatin1(c.table).arg(rev));
        // The scale file of the active revision has one section per parameter, giving its unit in
        // UM and its number in Num; the unit "Sw" marks a switch.
        IniFile scale(sourceDir() + "/data/scl/" + c.key + "Scale_" + rev + ".ini");
        int switches = 0;
        for (const QString &par : scale.sections()) {
            if (scale.readString(par, "UM") != u"Sw")
                continue;
            const QString num = scale.readString(par, "Num").trimmed();
            // Position 0 is looked up in English.
            t.ChangeLang(2);
            if (t.GetStringItem(c.section, num, 0) == u"-")
                continue;   // no position 0: the dialog cannot offer this list
            ++switches;
            SCOPED_TRACE(num.toStdString());
            for (int lang : {1, 2, 3}) {
                t.ChangeLang(lang);
                EXPECT_NE(t.GetString("EXPERTSV3PH", num), u"-") << lang;
                int i = 0;
                // Positions are read from 0 until the Expert list returns "-", so i ends at the
                // first missing position.
                for (; t.GetStringItem(c.section, num, i) != u"-"; ++i) {
                    const QString shown = t.GetString("EXPERTSV3PH", num + "_" + QString::number(i));
                    // German is written on its own; Italian and English are the Expert page's.
                    if (lang == 3)
                        EXPECT_FALSE(shown.isEmpty() || shown == u"-") << " position " << i;
                    else
                        EXPECT_EQ(shown, t.GetStringItem(c.section, num, i)) << lang << " position " << i;
                }
                // The dialog's list must stop at the same place: the position one past the last is
                // missing there too.
                EXPECT_EQ(t.GetString("EXPERTSV3PH", num + "_" + QString::number(i)), u"-") << lang;
            }
        }
        // Each model must have at least one switch list the dialog can offer, so an empty scale
        // file or a wrong section cannot pass unnoticed.
        EXPECT_GT(switches, 0);
    }
    // The firing modes of the TALIX C: 0 none, 1 ZC, 2 SC, 3 BF, 4 PA; 5 is no mode.
    TLNGLang2System c = generated(QStringLiteral("TALIXC_") + settings.readString("REVISIONS_TALIXC", "Active"));
    c.ChangeLang(2);
    const char *codes[] = {"", "ZC", "SC", "BF", "PA"};
    // Positions 1 to 4 of parameter 018 must contain their mode codes in English; index 0 is never
    // checked, so its empty entry only keeps the indices aligned.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(c.GetString("EXPERTSV3PH", QStringLiteral("018_%1").arg(i)).contains(codes[i])) << i;
    EXPECT_EQ(c.GetString("EXPERTSV3PH", "018_5"), u"-");
}
