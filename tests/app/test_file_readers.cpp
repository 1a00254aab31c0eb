// Every reader of the program looks at a file's size before it reads it: each, driven through its
// own command in the started program onto a file of 3 GiB (sparse: it takes no room), refuses it
// at once, naming the file and its limit, without reading it (the process reads no more than a
// few megabytes meanwhile, as the system counts). A file of gigabytes read whole would end the
// program, and every unsaved edit in its other windows with it.
// The table is checked against the sources: every file of the program that reads through the
// whole-file reader has its row, so a reader added later is in the table or fails.
#include "FormOption.h"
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
#include "VKWitzFastSet.h"
#include "test_source_scan.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr qint64 Huge = 3ll << 30;                // 3 GiB
constexpr qint64 ReadBudget = 8ll << 20;          // what a command may read besides: its tables
constexpr qint64 StartReadBudget = 64ll << 20;    // a whole start of the program: every table's check

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (QFileInfo(src).isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}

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

struct NoThread : IVKTestPoller {
    bool Exists() const override { return false; }
    QString Model() const override { return {}; }
    void Create(const QString &) override {}
    void Free() override {}
    bool PollWrite(int, uint16_t) override { return false; }
    bool PollWriteAndDelay(int, uint16_t, uint16_t) override { return false; }
    bool PollWriteTab(const std::vector<VKTestTabEntry> &, uint16_t, bool) override { return false; }
    bool ForceWrite(int, uint16_t) override { return false; }
    std::optional<uint16_t> ForcedRead(int) override { return std::nullopt; }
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
};

class FileReaders : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    QList<VKMsgShown> shown;
    TFormMain *main = nullptr;
    QByteArray settings;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        for (const char *sub : {"doc", "scl"})
            copyTree(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir.filePath(sub));
        QDir(dir.path()).mkpath("rec");
        settings = bytesOf(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"));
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
};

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

TEST_F(FileReaders, EveryReaderRefusesAFileOverItsLimitBeforeReadingIt)
{
    ASSERT_GE(bytesRead(), 0) << "the system does not count this process's reads";
    auto *talixc = dynamic_cast<TVKRecipesSV3PH *>(VKConfigurator->RecipeByKey("TALIXC"));
    ASSERT_NE(talixc, nullptr);
    talixc->VKEnsureTables();
    talixc->VKLoadDefault();
    VKSetActiveRecipe(talixc);
    VKActiveRecipe = QStringLiteral("TALIXC");
    // The scale editor's pages; gone before the program starts again.
    auto scaleEditor = std::make_unique<TVKEditScale>(talixc);
    auto langEditor = std::make_unique<TVKEditLang>(talixc);
    auto helpEditor = std::make_unique<TVKEditHelp>(talixc);
    TVKEditScale &scale = *scaleEditor;
    TVKEditLang &lang = *langEditor;
    TVKEditHelp &help = *helpEditor;
    ASSERT_TRUE(scale.VKRefreshScale());
    ASSERT_GT(lang.LoadLanguage(), 0);
    ASSERT_NE(lang.InstrumentTable(), nullptr);
    const QString langFile = lang.InstrumentTable()->filePath();
    const auto restartProgram = [&] {
        scaleEditor.reset();
        langEditor.reset();
        helpEditor.reset();
        restart();
    };

    const QString in = dir.filePath("in");
    const auto at = [&](const char *name) { return QDir(in).filePath(QString::fromLatin1(name)); };
    const auto datatool = [this](const QStringList &args) {
        return [args]() {
            QProcess p;
            p.start(tool(), args);
            if (!p.waitForFinished(120000))
                return QStringLiteral("the tool did not end");
            return QStringLiteral("exit %1: ").arg(p.exitCode()) + QString::fromLocal8Bit(p.readAllStandardError());
        };
    };
    const auto pageWith = [&](const char *key, const char *logo, auto make) {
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

    QList<Reader> readers = {
        {"language table, CSV import", {"core/TLNGCsv.cpp"}, at("big.csv"), "182712604", [&] {
             answerFiles(at("big.csv"));
             lang.actImportCsv();
             return QString();
         }},
        {"language table, spreadsheet import", {"platform/xlsx/XlsxBook.cpp"}, at("big.xlsx"), "67108864", [&] {
             answerFiles(at("big.xlsx"));
             lang.actImportInstrXls();
             return QString();
         }},
        {"language table, Load", {"core/TLNGLang2System.cpp"}, langFile, "65535", [&] {
             lang.LoadLanguage();
             return QString();
         }},
        {"scale table, INI import", {"recipes/ScaleIni.cpp"}, at("big.ini"), "16777216", [&] {
             answerFiles(at("big.ini"));
             scale.actImpIni();
             return QString();
         }},
        {"scale table, spreadsheet import", {"platform/xlsx/XlsxBook.cpp"}, at("scale.xlsx"), "67108864", [&] {
             answerFiles(at("scale.xlsx"));
             scale.actImpExcel();
             return QString();
         }},
        {"scale table, Load", {"recipes/ScaleFile.cpp"}, talixc->ScaleFileName + ".scl", "65536", [&] {
             scale.LoadBin();
             return QString();
         }},
        {"recipe, Open", {"recipes/TVKRecipeFile.cpp", "platform/ini/IniFile.cpp"}, at("big.rec"), "16777216", [&] {
             answerFiles(at("big.rec"));
             VKMainCmds->actOpenExecute();
             return QString();
         }},
        {"help text, Open Help", {"recipes/VKEditHelp.cpp"}, help.HelpPath(), "16777216", [&] {
             help.OpenHelp();
             return QString();
         }},
        {"parameter help", {"platform/ini/IniFile.cpp"}, help.HelpPath(), "16777216",
         [&] { return help.HelpTest(17); }, Reader::Shown},
        {"fieldbus settings, Open", {"app/VKGatrel.cpp"}, at("CONFIG.INI"), "65536", [&] {
             TFormGatrel form(main);
             form.OpenFile(at("CONFIG.INI"));
             return QString();
         }},
        {"data logger, file viewer", {"monitor/TVKLogViewer.cpp"}, at("LOG1.CSV"), "999999999", [&] {
             TVKLogViewer viewer;
             viewer.ReadFile(at("LOG1.CSV"));
             return QString();
         }},
        {"data logger, configuration table", {"monitor/TVKLogConfTable.cpp"}, dir.filePath("rec/INIT000.ini"), "134", [&] {
             QuietLine line;
             NoThread thread;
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
         [&] {
             QTextBrowser browser;
             UrlAttuale.clear();
             VKFindAddress(QStringLiteral("in/page.htm"), &browser);
             return browser.toPlainText();
         }, Reader::Shown},
        {"fast-settings wizard, disclaimer", {"config_pages/fastset/VKWitzFastSet.cpp"}, at("Disclaimer.txt"), "1048576", [&] {
             TVKWitzFastSet wizard;
             wizard.DisclaimerFileName = at("Disclaimer.txt");
             EXPECT_TRUE(wizard.DisclaimerLines().isEmpty());
             return QString();
         }},
        {"file dialog, the system's name of a type", {"core/VKToolkitTranslation.cpp"},
         dir.filePath("share/mime/application/x-big.xml"), "", [&] {
             qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
             EXPECT_EQ(VKFileColumnTexts::TypeDescription(QStringLiteral("application/x-big"), QStringLiteral("de")), QString());
             return QString();
         }, Reader::Silent},
        {"a list item's picture", {"platform/widgets/VKSharedIcon.cpp"}, at("item.png"), "", [&] {
             EXPECT_TRUE(VKSharedFileIcon(at("item.png")).isNull());
             return QString();
         }, Reader::Silent},
        {"the port's holder, from the system's list of locks", {"platform/mbus/SerialPortLock.cpp"}, "/proc/locks", "", nullptr},
        {"the message log's memory figures, from the system", {"comm/VKCommLogModel.cpp"}, "/proc/self/status", "", nullptr},
        {"data tool, csv2lng", {"core/TLNGCsv.cpp"}, at("tool.csv"), "182712604",
         datatool({"csv2lng", at("tool.csv"), "-o", at("out.lng")}), Reader::Tool},
        {"data tool, lng2csv", {"core/TLNGLang2System.cpp"}, at("tool.lng"), "65535",
         datatool({"lng2csv", at("tool.lng"), "-o", at("out.csv")}), Reader::Tool},
        {"data tool, ini2scl", {"recipes/ScaleIni.cpp"}, at("tool.ini"), "16777216",
         datatool({"ini2scl", at("tool.ini"), "--records", "201", "-o", at("out.scl")}), Reader::Tool},
        {"data tool, scl2ini", {"recipes/ScaleFile.cpp"}, at("tool.scl"), "65536",
         datatool({"scl2ini", at("tool.scl"), "-o", at("out.ini")}), Reader::Tool},
        {"home picture, at start", {"app/VKStartup.cpp", "core/VKUtils.cpp"}, at("home.png"), "33554432", [&] {
             setSetting("CUSTOMER", "Splash", QStringLiteral("in/home.png"));
             restartProgram();
             return QString();
         }, Reader::Box, StartReadBudget},
        {"settings, at start", {"core/VKIni.cpp", "platform/ini/IniFile.cpp"}, dir.filePath("NUXAPP.ini"), "16777216", [&] {
             restartProgram();
             return QString();
         }, Reader::Box, StartReadBudget},
    };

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
