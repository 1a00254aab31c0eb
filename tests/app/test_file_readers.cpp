// Every reader of the program looks at a file's size before it reads it: each, driven through its
// own command in the started program onto a file of 3 GiB (sparse: it takes no room), refuses it
// at once, naming the file and its limit, without reading it (the process reads no more than a
// few megabytes meanwhile, as the system counts). A file of gigabytes read whole would end the
// program, and every unsaved edit in its other windows with it. The limit each names fits its
// kind of file. The same readers with a folder, a pipe or two links leading to each other in
// place of their file say what stands there. The program runs in German and in Italian: what
// the user is told is in his words.
// The table is checked against the sources: every file of the program that reads through the
// whole-file reader has its row, so a reader added later is in the table or fails.
#include "FormOption.h"
#include "NoPoller.h"
#include "CopyTree.h"
#include "TFormGatrel.h"
#include "TFormMain.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPCTest1.h"
#include "TVKConfigurator.h"
#include "TVKDataLog.h"
#include "TVKLogViewer.h"
#include "TVKRecipes.h"
#include "VKEditHelp.h"
#include "VKEditLang.h"
#include "VKEditScale.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMainCommands.h"
#include "VKMsgBox.h"
#include "VKSharedIcon.h"
#include "VKStartup.h"
#include "VKToolkitTranslation.h"
#include "VKUtils.h"
#include "VKRichText.h"
#include "VKWitzFastSet.h"
#include "test_source_scan.h"
#include "english_of_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 Huge = 3ll << 30;                // 3 GiB
constexpr qint64 ReadBudget = 8ll << 20;          // what a command may read besides: its tables
constexpr qint64 StartReadBudget = 64ll << 20;    // a whole start of the program: every table's check

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes this process has read through the system so far (mapped files not counted).
qint64 bytesRead()
{
    const QByteArray io = bytesOf(QStringLiteral("/proc/self/io"));
    for (const QByteArray &line : io.split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

struct QuietLine : IVKDataLogLine {
    bool IsOpen() const override { return true; }
    bool Open(const QString &, QString *) override { return true; }
    void Close() override {}
    void Write(const QByteArray &) override {}
};

// One reader: its command on `file`, the limit it names, the program's files that hold its read.
// A command returns what it shows in place of a box (a page, a panel), or nothing.
struct Reader {
    QString what;
    QStringList sources;
    QString file;
    const char *limit;                       // as the message names it
    std::function<QString()> command;        // null: the system's own file, which no test can stand for
    enum Told { Box, Shown, Tool, Silent } told = Box;
    qint64 budget = ReadBudget;
    // The user's language is the one his settings file names: not when that file is what was
    // refused (the program then speaks the language of its defaults).
    bool ownLanguage = true;
};

// The language the program speaks: 3 German, 1 Italian.
class FileReaders : public ::testing::TestWithParam<int>
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    QList<VKMsgShown> shown;
    TFormMain *main = nullptr;
    QByteArray settings;
    // The active model and the editors of its tables, as the scale editor opens them.
    TVKRecipesSV3PH *talixc = nullptr;
    std::unique_ptr<TVKEditScale> scaleEditor;
    std::unique_ptr<TVKEditLang> langEditor;
    std::unique_ptr<TVKEditHelp> helpEditor;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        for (const char *sub : {"doc", "scl"})
            CopyTree(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir.filePath(sub));
        QDir(dir.path()).mkpath("rec");
        settings = bytesOf(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"));
        // In the user's language: what the user is told is in his words.
        settings.replace("\nLang=2", "\nLang=" + QByteArray::number(GetParam()));
        QFile f(dir.filePath("NUXAPP.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settings);
        f.close();
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return m.kind == VKbtOk ? VKResOk : m.kind == VKbtYesNo ? VKResYes : VKResCancel;
        });
        start();
    }
    void TearDown() override
    {
        scaleEditor.reset();
        langEditor.reset();
        helpEditor.reset();
        VKSetFileResponder({});
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        VKEndApplication();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
        qunsetenv("XDG_DATA_HOME");
    }
    void start()
    {
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
    }
    // Ended and started again, shown as the user sees it: the messages of the start come.
    void restart()
    {
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        VKEndApplication();
        OPT_Free();
        start();
        if (main)
            main->show();
        QCoreApplication::processEvents();
    }
    // A file of `size` bytes that takes no room on the disk.
    static void makeHuge(const QString &path, qint64 size = Huge)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_TRUE(f.resize(size)) << path.toStdString();
    }
    static void answerFiles(const QString &path)
    {
        VKSetFileResponder([path](const VKFileRequest &r) {
            const QString filter = r.selectedFilter.isEmpty() ? r.filter.section(QStringLiteral(";;"), 0, 0) : r.selectedFilter;
            return VKFileAnswer{path, filter};
        });
    }
    static QString source(const QString &rel) { return SourceRoot() + QLatin1Char('/') + rel; }
    static QString tool() { return QStringLiteral(AMPORA_BUILD_DIR "/ampora-datatool"); }
    void setSetting(const QByteArray &section, const QByteArray &key, const QString &value)
    {
        OPT_WriteString(QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    void openModel();
    QList<Reader> readers();
};

// What the user reads of messages in the program's markup, as its boxes and panels draw them.
QStringList plainTexts(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << QTextDocumentFragment::fromHtml(VKRichText::toQtHtml(t)).toPlainText();
    return out;
}

// What can stand where a file is expected.
enum class StandIn { Folder, Pipe, Loop };

void makeStandIn(const QString &path, StandIn kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case StandIn::Folder: ASSERT_TRUE(QDir().mkdir(path)) << path.toStdString(); break;
    case StandIn::Pipe: ASSERT_EQ(::mkfifo(name.constData(), 0644), 0) << path.toStdString(); break;
    case StandIn::Loop:
        // Two links that lead to each other.
        ASSERT_EQ(::symlink((name + ".other").constData(), name.constData()), 0) << path.toStdString();
        ASSERT_EQ(::symlink(name.constData(), (name + ".other").constData()), 0) << path.toStdString();
        break;
    }
}

void removeStandIn(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + ".other");
    QDir().rmdir(path);
}

// The program's files that read through the whole-file reader, or through the helpers built on
// it that take a file name of their callers (pictures, help pages).
QSet<QString> readingSources()
{
    const QRegularExpression reads(
        QStringLiteral(R"(\bWholeFileReader::(read|readBlocks|check)\s*\(|\bVKLoadPicture\s*\(|\bVKFindAddress\s*\()"));
    QSet<QString> files = FilesOf(ScanSources(reads));
    files.remove(QStringLiteral("platform/ini/WholeFileReader.cpp"));   // the owner
    // Where the reads are made, not where the helpers are declared.
    for (auto it = files.begin(); it != files.end();)
        it = it->endsWith(QLatin1String(".h")) ? files.erase(it) : std::next(it);
    return files;
}

} // namespace

void FileReaders::openModel()
{
    talixc = dynamic_cast<TVKRecipesSV3PH *>(VKConfigurator->RecipeByKey("TALIXC"));
    ASSERT_NE(talixc, nullptr);
    talixc->VKEnsureTables();
    talixc->VKLoadDefault();
    VKSetActiveRecipe(talixc);
    VKActiveRecipe = QStringLiteral("TALIXC");
    scaleEditor = std::make_unique<TVKEditScale>(talixc);
    langEditor = std::make_unique<TVKEditLang>(talixc);
    helpEditor = std::make_unique<TVKEditHelp>(talixc);
    ASSERT_TRUE(scaleEditor->VKRefreshScale());
    ASSERT_GT(langEditor->LoadLanguage(), 0);
    ASSERT_NE(langEditor->InstrumentTable(), nullptr);
}

// Every reader of the program, each driven through its own command; the files the user names in
// a dialog lie in the folder "in".
QList<Reader> FileReaders::readers()
{
    const QString langFile = langEditor->InstrumentTable()->filePath();
    const auto restartProgram = [this] {
        scaleEditor.reset();
        langEditor.reset();
        helpEditor.reset();
        restart();
    };

    const QString in = dir.filePath("in");
    QDir().mkpath(in);
    const auto at = [in](const char *name) { return QDir(in).filePath(QString::fromLatin1(name)); };
    const auto datatool = [](const QStringList &args) {
        return [args]() {
            QProcess p;
            p.start(tool(), args);
            if (!p.waitForFinished(120000))
                return QStringLiteral("the tool did not end");
            return QStringLiteral("exit %1: ").arg(p.exitCode()) + QString::fromLocal8Bit(p.readAllStandardError());
        };
    };
    const auto pageWith = [this, at](const char *key, const char *logo, auto make) {
        return [this, key, logo, make, at]() {
            setSetting("CUSTOMER", logo, QStringLiteral("in/logo.png"));
            TVKRecipes *rec = VKConfigurator->RecipeByKey(QString::fromLatin1(key));
            rec->VKEnsureTables();
            VKSetActiveRecipe(rec);
            VKActiveRecipe = QString::fromLatin1(key);
            make();
            setSetting("CUSTOMER", logo, QString());
            return QString();
        };
    };

    return {
        {"language table, CSV import", {"core/TLNGCsv.cpp"}, at("big.csv"), "4194304", [=, this] {
             answerFiles(at("big.csv"));
             langEditor->actImportCsv();
             return QString();
         }},
        {"language table, spreadsheet import", {"platform/xlsx/XlsxBook.cpp"}, at("big.xlsx"), "4194304", [=, this] {
             answerFiles(at("big.xlsx"));
             langEditor->actImportInstrXls();
             return QString();
         }},
        {"language table, Load", {"core/TLNGLang2System.cpp"}, langFile, "65535", [=, this] {
             langEditor->LoadLanguage();
             return QString();
         }},
        {"scale table, INI import", {"recipes/ScaleIni.cpp"}, at("big.ini"), "2097152", [=, this] {
             answerFiles(at("big.ini"));
             scaleEditor->actImpIni();
             return QString();
         }},
        {"scale table, spreadsheet import", {"platform/xlsx/XlsxBook.cpp"}, at("scale.xlsx"), "2097152", [=, this] {
             answerFiles(at("scale.xlsx"));
             scaleEditor->actImpExcel();
             return QString();
         }},
        {"scale table, Load", {"recipes/ScaleFile.cpp"}, talixc->ScaleFileName + ".scl", "65536", [=, this] {
             scaleEditor->LoadBin();
             return QString();
         }},
        {"recipe, Open", {"recipes/TVKRecipeFile.cpp", "platform/ini/IniFile.cpp"}, at("big.rec"), "1048576", [=, this] {
             answerFiles(at("big.rec"));
             VKMainCmds->actOpenExecute();
             return QString();
         }},
        {"help text, Open Help", {"recipes/VKEditHelp.cpp"}, helpEditor->HelpPath(), "1048576", [=, this] {
             helpEditor->OpenHelp();
             return QString();
         }},
        {"parameter help", {"platform/ini/IniFile.cpp"}, helpEditor->HelpPath(), "1048576",
         [=, this] { return helpEditor->HelpTest(17); }, Reader::Shown},
        {"fieldbus settings, Open", {"app/VKGatrel.cpp"}, at("CONFIG.INI"), "65536", [=, this] {
             TFormGatrel form(main);
             form.OpenFile(at("CONFIG.INI"));
             return QString();
         }},
        {"data logger, file viewer", {"monitor/TVKLogViewer.cpp"}, at("LOG1.CSV"), "999999999", [=, this] {
             TVKLogViewer viewer;
             viewer.ReadFile(at("LOG1.CSV"));
             return QString();
         }},
        {"data logger, configuration table", {"monitor/TVKLogConfTable.cpp"}, dir.filePath("rec/INIT000.ini"), "134", [=, this] {
             QuietLine line;
             NoPoller thread;
             TVKDataLog logger(&line, &thread);
             logger.Refresh();
             return QString();
         }},
        {"TALIX page, logo", {"test_pages/TFormTALIXTest1.cpp", "core/VKUtils.cpp"}, at("logo.png"), "33554432",
         pageWith("TALIXM", "TalixTest1Logo", [] { TFormTALIXTest1 page; })},
        {"TALIX C page, logo", {"test_pages_cs/TFormTALIXZelTest1.cpp", "core/VKUtils.cpp"}, at("logo.png"), "33554432",
         pageWith("TALIXC", "TalixCTest1Logo", [] { TFormTALIXZelTest1 page; })},
        {"TALIX PC page, picture", {"test_pages/TFormTalixPCTest1.cpp", "core/VKUtils.cpp"}, at("logo.png"), "33554432",
         pageWith("TALIXPC", "TalixPCTestImage", [] { TFormTalixPCTest1 page; })},
        {"help page beside a transfer", {"core/VKUtils.cpp", "recipes/TFormSV3PHUpDownLoad.cpp"}, at("page.htm"), "4194304",
         [=, this] {
             QTextBrowser browser;
             UrlAttuale.clear();
             VKFindAddress(QStringLiteral("in/page.htm"), &browser);
             return browser.toPlainText();
         }, Reader::Shown},
        {"fast-settings wizard, disclaimer", {"config_pages/fastset/VKWitzFastSet.cpp"}, at("Disclaimer.txt"), "1048576", [=, this] {
             TVKWitzFastSet wizard;
             wizard.DisclaimerFileName = at("Disclaimer.txt");
             EXPECT_TRUE(wizard.DisclaimerLines().isEmpty());
             return QString();
         }},
        {"file dialog, the system's name of a type", {"core/VKToolkitTranslation.cpp"},
         dir.filePath("share/mime/application/x-big.xml"), "", [=, this] {
             qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
             EXPECT_EQ(VKFileColumnTexts::TypeDescription(QStringLiteral("application/x-big"), QStringLiteral("de")), QString());
             return QString();
         }, Reader::Silent},
        {"a list item's picture", {"platform/widgets/VKSharedIcon.cpp"}, at("item.png"), "", [=, this] {
             EXPECT_TRUE(VKSharedFileIcon(at("item.png")).isNull());
             return QString();
         }, Reader::Silent},
        {"the port's holder, from the system's list of locks", {"platform/mbus/SerialPortLock.cpp"}, "/proc/locks", "", nullptr},
        {"the message log's memory figures, from the system", {"comm/VKCommLogModel.cpp"}, "/proc/self/status", "", nullptr},
        {"data tool, csv2lng", {"core/TLNGCsv.cpp"}, at("tool.csv"), "4194304",
         datatool({"csv2lng", at("tool.csv"), "-o", at("out.lng")}), Reader::Tool},
        {"data tool, lng2csv", {"core/TLNGLang2System.cpp"}, at("tool.lng"), "65535",
         datatool({"lng2csv", at("tool.lng"), "-o", at("out.csv")}), Reader::Tool},
        {"data tool, ini2scl", {"recipes/ScaleIni.cpp"}, at("tool.ini"), "2097152",
         datatool({"ini2scl", at("tool.ini"), "--records", "201", "-o", at("out.scl")}), Reader::Tool},
        {"data tool, scl2ini", {"recipes/ScaleFile.cpp"}, at("tool.scl"), "65536",
         datatool({"scl2ini", at("tool.scl"), "-o", at("out.ini")}), Reader::Tool},
        {"home picture, at start", {"app/VKStartup.cpp", "core/VKUtils.cpp"}, at("home.png"), "33554432", [=, this] {
             setSetting("CUSTOMER", "Splash", QStringLiteral("in/home.png"));
             restartProgram();
             return QString();
         }, Reader::Box, StartReadBudget},
        {"settings, at start", {"core/VKIni.cpp", "platform/ini/IniFile.cpp"}, dir.filePath("NUXAPP.ini"), "1048576", [=, this] {
             restartProgram();
             return QString();
         }, Reader::Box, StartReadBudget, false},
    };
}

TEST_P(FileReaders, EveryReaderRefusesAFileOverItsLimitBeforeReadingIt)
{
    ASSERT_GE(bytesRead(), 0) << "the system does not count this process's reads";
    openModel();
    if (HasFatalFailure())
        return;
    const EnglishOfTables english(GetParam());
    const QList<Reader> readers = this->readers();

    for (const Reader &r : readers) {
        SCOPED_TRACE(r.what.toStdString());
        if (!r.command)
            continue;   // the system's own file: in the table for the sources' sake
        makeHuge(r.file);
        shown.clear();
        const qint64 before = bytesRead();
        const QString onPage = r.command();
        const qint64 read = bytesRead() - before;
        EXPECT_LT(read, r.budget) << "bytes read";
        const QString name = QFileInfo(r.file).fileName();
        QStringList texts;
        bool told = false;
        if (r.told == Reader::Shown || r.told == Reader::Tool) {
            texts << onPage;
            told = onPage.contains(name) && onPage.contains(QLatin1String(r.limit));
            if (r.told == Reader::Tool)
                EXPECT_FALSE(onPage.startsWith("exit 0")) << onPage.toStdString();
        }
        for (const VKMsgShown &m : shown) {
            texts << m.text;
            told = told || (m.colour == VKclAlarm && m.text.contains(name) && m.text.contains(QLatin1String(r.limit)));
        }
        if (r.told == Reader::Silent)
            EXPECT_TRUE(shown.isEmpty()) << texts.join(" | ").toStdString();
        else
            EXPECT_TRUE(told) << "told: " << texts.join(" | ").toStdString();
        // In the user's words (the data tool speaks English to whoever builds the tables).
        if (r.told != Reader::Tool && r.ownLanguage) {
            const QStringList found = english.englishIn(plainTexts(texts), {});
            EXPECT_TRUE(found.isEmpty()) << "English: " << found.join(" | ").toStdString();
        }
        QFile::remove(r.file);
    }

    // Every file of the program that reads files has its row.
    QSet<QString> covered;
    for (const Reader &r : readers)
        for (const QString &s : r.sources)
            covered.insert(s);
    const QSet<QString> reading = readingSources();
    QStringList missing;
    for (const QString &file : reading)
        if (!covered.contains(file))
            missing << file;
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "readers without a row: " << missing.join(", ").toStdString();
    for (const QString &file : covered)
        EXPECT_TRUE(reading.contains(file)) << file.toStdString() << " reads no file";
}

// A folder, a pipe or a pair of links that lead to each other where a reader expects its file: it
// says what stands there, naming the file, in the user's words; it never calls it missing, and a
// pipe does not keep it waiting.
TEST_P(FileReaders, EveryReaderSaysWhatStandsInPlaceOfItsFile)
{
    openModel();
    if (HasFatalFailure())
        return;
    const EnglishOfTables english(GetParam());
    const bool german = GetParam() == 3;
    // The words for each (the settings file's own message words them its way), and what a
    // missing file is called.
    const QStringList notAFileDe{"keine Datei", "keine normale Datei"};
    const QStringList notAFileIt{QString::fromUtf8("non è un file"), "non un file"};
    const QStringList loopDe{QString::fromUtf8("Zu viele Ebenen symbolischer Verknüpfungen"), "im Kreis"};
    const QStringList loopIt{"Troppi livelli di collegamenti simbolici", "in cerchio"};
    const QStringList missing{"nicht gefunden", "existiert nicht", "non trovato", "non esiste"};
    for (const Reader &r : readers()) {
        if (!r.command || r.told == Reader::Silent || r.told == Reader::Tool)
            continue;
        for (const StandIn kind : {StandIn::Folder, StandIn::Pipe, StandIn::Loop}) {
            const char *what = kind == StandIn::Folder ? "a folder" : kind == StandIn::Pipe ? "a pipe" : "a loop of links";
            SCOPED_TRACE(r.what.toStdString() + ", " + what);
            makeStandIn(r.file, kind);
            shown.clear();
            QStringList texts;
            if (const QString onPage = r.command(); r.told == Reader::Shown)
                texts << onPage;
            for (const VKMsgShown &m : shown)
                texts << m.text;
            const QString name = QFileInfo(r.file).fileName();
            // Where the settings file is what stands there, the program speaks its defaults' language.
            QStringList says = kind == StandIn::Loop ? (german ? loopDe : loopIt) : (german ? notAFileDe : notAFileIt);
            if (!r.ownLanguage)
                says = kind == StandIn::Loop ? loopDe + loopIt : notAFileDe + notAFileIt;
            bool told = false;
            for (const QString &t : plainTexts(texts))
                for (const QString &w : says)
                    told = told || (t.contains(name) && t.contains(w));
            EXPECT_TRUE(told) << "told: " << texts.join(" | ").toStdString();
            // What is said of this file (a start of the program also names the tables earlier
            // readers of this test left missing).
            for (const QString &t : plainTexts(texts))
                for (const QString &m : missing)
                    EXPECT_FALSE(t.contains(name) && t.contains(m)) << t.toStdString();
            if (r.ownLanguage) {
                const QStringList found = english.englishIn(plainTexts(texts), {});
                EXPECT_TRUE(found.isEmpty()) << "English: " << found.join(" | ").toStdString();
            }
            removeStandIn(r.file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FileReaders, ::testing::Values(3, 1),
                         [](const ::testing::TestParamInfo<int> &i) { return i.param == 3 ? "German" : "Italian"; });

namespace {

// The files of the file layer and of every reader and writer above it: the phrases they give as
// the reason a file was refused, or could not be read or written, reach the user's box.
QSet<QString> fileLayerSources()
{
    const QRegularExpression touches(QStringLiteral(
        R"(\bWholeFileReader::(read|readBlocks|check)\s*\()"
        R"(|\bSafeSaveFile\s+\w+\s*\(|make_unique<\s*SafeSaveFile\s*>|\bSafeSaveFile::(writeWhole|append)\s*\()"
        R"(|\bIniFile::writeWholeFile\s*\(|\bVKReportFileError\s*\()"));
    QSet<QString> files = FilesOf(ScanSources(touches));
    for (auto it = files.begin(); it != files.end();)
        it = it->endsWith(QLatin1String(".h")) ? files.erase(it) : std::next(it);
    return files;
}

// A source file's code with its comments blanked out (line ends kept, so lines keep their
// numbers); string and character literals are left as they are.
QString codeOf(const QString &text)
{
    QString out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = Block;
                out[i] = u' ';
            } else if (c == u'"') {
                state = String;
            } else if (c == u'\'') {
                state = Char;
            }
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case String:
        case Char:
            if (c == u'\\')
                ++i;
            else if (c == (state == String ? u'"' : u'\''))
                state = Code;
            break;
        }
    }
    return out;
}

struct Literal {
    int line = 0;
    QString call;   // the call it is an argument of ("" at the top level)
    QString text;
};

// The QStringLiteral texts of a source file's code, each with the call it is an argument of.
QList<Literal> literalsOf(const QString &code)
{
    QList<Literal> out;
    QStringList calls;   // the calls open at this point, innermost last
    QString word;
    int line = 1;
    int lastEnd = -1;    // just past the last literal taken
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\n')
            ++line;
        if (c == u'"' || c == u'\'') {
            const QChar quote = c;
            int j = i + 1;
            QString text;
            for (; j < code.size() && code[j] != quote; ++j) {
                if (code[j] == u'\\' && j + 1 < code.size()) {
                    const QChar e = code[++j];
                    text += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
                    continue;
                }
                text += code[j];
            }
            if (quote == u'"' && !calls.isEmpty() && calls.last() == QLatin1String("QStringLiteral")) {
                // Pieces of one literal on several lines are one text.
                if (!out.isEmpty() && lastEnd >= 0 && code.mid(lastEnd, i - lastEnd).trimmed().isEmpty())
                    out.last().text += text;
                else
                    out << Literal{line, calls.size() >= 2 ? calls[calls.size() - 2] : QString(), text};
                lastEnd = j + 1;
            }
            i = j;
            word.clear();
        } else if (c.isLetterOrNumber() || c == u'_' || c == u':') {
            word += c;
        } else if (c == u'(') {
            calls << word.section(QLatin1Char(':'), -1);
            word.clear();
        } else if (c == u')') {
            if (!calls.isEmpty())
                calls.removeLast();
            word.clear();
        } else if (!c.isSpace()) {
            word.clear();
        }
    }
    return out;
}

} // namespace

// Every phrase the file layer and the readers and writers above it give as a reason, found in the
// sources, is told in the user's words in German and Italian: each is worded in the language
// tables, or the table gives the reason it is part of. Texts that only say that the program
// itself went wrong (a caller's mistake, never a file's) are listed below, with why.
TEST(FileReasons, EveryReasonTheFileLayerGivesIsToldInTheUsersLanguage)
{
    TLNGLang2System table{QStringLiteral("MAIN")};
    QString error;
    ASSERT_TRUE(table.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    // The table goes with this test, on every way out.
    const auto restore = qScopeGuard([before = LNG_MainTable()] { LNG_SetMainTable(before); });
    LNG_SetMainTable(&table);
    // The calls that take a text from the tables: their English argument is the table's fallback.
    static const QSet<QString> lookups = {"LNG_Text", "LNG_GetString", "tr", "T", "text", "tx", "Text", "LogText",
                                          "logText", "caption", "textOr", "msg", "L", "LogLabel", "code", "line1"};
    static const QList<SourceExemption> programFaults = {
        {"platform/ini/SafeSaveFile.cpp", "opened once", "a caller that opens a save twice or to read"},
        {"platform/ini/SafeSaveFile.cpp", "was not open", "a caller that commits a save it never opened"},
        {"platform/ini/IniFile.cpp", "invalid section or key name", "the program's own keys"},
        {"platform/xlsx/XlsxBook.cpp", "no sheet to write", "the program's own sheets"},
        {"platform/xlsx/XlsxBook.cpp", "not allowed in a spreadsheet", "the program's own sheet names"},
        {"platform/xlsx/XlsxBook.cpp", "used twice", "the program's own sheet names"},
        // Not a reason: the saved log's own heading, part of the file.
        {"comm/VKCommLogModel.cpp", "Log File test", "the saved log's heading"},
    };
    static const QRegularExpression phrase(QStringLiteral(R"(\p{L}{2,}[,:;]? +\p{L}{2,})"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression place(QStringLiteral("%\\d"));
    // The literals of the file layer's sources, each with its file and line.
    QList<QPair<QString, Literal>> literals;
    for (const QString &file : fileLayerSources()) {
        QFile f(SourceRoot() + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const Literal &l : literalsOf(codeOf(QString::fromUtf8(f.readAll()))))
            literals << qMakePair(file, l);
    }
    ASSERT_FALSE(literals.isEmpty());
    QStringList left;
    for (int lang : {3, 1}) {
        table.ChangeLang(lang);
        const EnglishOfTables english(lang);
        for (const auto &[file, l] : literals) {
            const QString shown = QString(l.text).remove(tag);
            if (lookups.contains(l.call) || !phrase.match(shown).hasMatch())
                continue;
            bool exempt = false;
            for (const SourceExemption &e : programFaults)
                exempt = exempt || (file == QLatin1String(e.file) && l.text.contains(QLatin1String(e.fragment)));
            if (exempt)
                continue;
            const QString told = VKFileReasonText(QString(shown).replace(place, QStringLiteral("7")));
            const QStringList found = english.englishIn({told}, {});
            if (!found.isEmpty())
                left << QStringLiteral("%1 %2:%3: \"%4\" -> %5").arg(lang).arg(file).arg(l.line).arg(l.text, found.join(", "));
        }
    }
    left.removeDuplicates();
    EXPECT_TRUE(left.isEmpty()) << left.size() << " in English:\n" << left.join('\n').toStdString();
}
