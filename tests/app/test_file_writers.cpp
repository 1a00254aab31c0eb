// No writer of the program replaces a file its user made read-only: each, driven through its own
// command in the started program (a German one, so that the words the user reads are his) onto
// an existing file of mode 0444, leaves the file's bytes and mode as they were, leaves nothing
// beside it, and says, naming the file, that it is read-only, in the one box of that action (a
// save dialog does not ask first whether to replace a file that will not be replaced). The tests run as the administrator,
// whom the system lets write anything: the program has to look at the mode itself.
// The table is checked against the sources: every file of the program that writes through the
// safe save (or into an INI file) has its row, so a writer added later is in the table or fails.
#include "FormMSG.h"
#include "NoPoller.h"
#include "CopyTree.h"
#include "FormOption.h"
#include "FormTalReport.h"
#include "PrintOutput.h"
#include "TFormGatrel.h"
#include "TFormMain.h"
#include "TFormScopeExport.h"
#include "TVKConfigurator.h"
#include "TVKDataLog.h"
#include "TVKRecipes.h"
#include "TVKTalixPCPage.h"
#include "TVKValue.h"
#include "TformTALIXZelScope.h"
#include "VKEditHelp.h"
#include "VKEditLang.h"
#include "VKEditScale.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMainCommands.h"
#include "VKMsgBox.h"
#include "VKStartup.h"
#include "VKTestSession.h"
#include "VKToolOpeners.h"
#include "VKUnitWordsTalixPC.h"
#include "VKUtils.h"
#include "../monitor/WaveSample.h"
#include "test_source_scan.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr mode_t ReadOnlyMode = 0444;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The pump of a data-logger link that goes nowhere: the test hands the replies in itself.
struct QuietLine : IVKDataLogLine {
    bool IsOpen() const override { return true; }
    bool Open(const QString &, QString *) override { return true; }
    void Close() override {}
    void Write(const QByteArray &b) override { writes << b; }
    QList<QByteArray> writes;
};

// One writer: its command, pointed at `file`, and the program's files that hold its write.
struct Writer {
    QString what;
    QStringList sources;
    QString file;
    std::function<void()> command;
    bool tool = false;   // the data tool: told on its error output, with its exit code
    // A whole save the command ends by itself (not an append to a log, nor a download that waits
    // for the unit's reply).
    bool wholeSave = true;
};

// The active model and the editors of its tables, as the scale editor opens them.
struct ModelEditors {
    TVKRecipesSV3PH *talixc = nullptr;
    std::unique_ptr<TVKEditScale> scale;
    std::unique_ptr<TVKEditLang> lang;
    std::unique_ptr<TVKEditHelp> help;
};

class FileWriters : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;
    QList<VKMsgShown> shown;
    TFormMain *main = nullptr;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        for (const char *sub : {"doc", "scl"})
            CopyTree(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir.filePath(sub));
        QDir(dir.path()).mkpath("rec");
        // German: what the user is told is in his language.
        QByteArray ini = bytesOf(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"));
        ini.replace("\nLang=2", "\nLang=3");
        write(dir.filePath("NUXAPP.ini"), ini);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            // Replacing the file is agreed to: the file's own mode must keep it.
            return m.kind == VKbtOk ? VKResOk : m.kind == VKbtYesNo ? VKResYes : VKResCancel;
        });
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        VKSetFileResponder({});
        VKPrint::setPrintDialogResponder(nullptr);
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = QStringLiteral("HOME");
        VKEndApplication();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // The file as its user left it: some bytes of his, then no one may write it.
    static void makeReadOnly(const QString &path)
    {
        if (!QFileInfo::exists(path))
            write(path, "a file of the user's\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), ReadOnlyMode), 0) << path.toStdString();
    }
    // Every file dialog answers with path, the first filter chosen.
    static void answerFiles(const QString &path)
    {
        VKSetFileResponder([path](const VKFileRequest &r) {
            const QString filter = r.selectedFilter.isEmpty() ? r.filter.section(QStringLiteral(";;"), 0, 0) : r.selectedFilter;
            return VKFileAnswer{path, filter};
        });
    }
    static QString tool() { return QStringLiteral(AMPORA_BUILD_DIR "/ampora-datatool"); }
    static QString source(const QString &rel) { return SourceRoot() + QLatin1Char('/') + rel; }
    void openModel(ModelEditors *e);
    QList<Writer> writers(ModelEditors &e, const QString &out);
};

// The program's files that write: through the safe save, or into an INI file.
QSet<QString> writingSources()
{
    const QRegularExpression writes(QStringLiteral(
        R"(\bSafeSaveFile\s+\w+\s*\(|make_unique<\s*SafeSaveFile\s*>|\bSafeSaveFile::(writeWhole|append)\s*\()"
        R"(|\bIniFile::writeWholeFile\s*\(|(->|\.)(writeString|writeInteger|writeBool|deleteKey)\s*\()"));
    QSet<QString> files = FilesOf(ScanSources(writes));
    files.remove(QStringLiteral("platform/ini/SafeSaveFile.cpp"));   // the owner
    // Where the writes are made, not where the helpers are declared.
    for (auto it = files.begin(); it != files.end();)
        it = it->endsWith(QLatin1String(".h")) ? files.erase(it) : std::next(it);
    return files;
}

} // namespace

// The model the writers save from, with the editors of its tables.
void FileWriters::openModel(ModelEditors *e)
{
    e->talixc = dynamic_cast<TVKRecipesSV3PH *>(VKConfigurator->RecipeByKey("TALIXC"));
    ASSERT_NE(e->talixc, nullptr);
    e->talixc->VKEnsureTables();
    e->talixc->VKLoadDefault();
    VKSetActiveRecipe(e->talixc);
    VKActiveRecipe = QStringLiteral("TALIXC");
    e->scale = std::make_unique<TVKEditScale>(e->talixc);
    ASSERT_TRUE(e->scale->VKRefreshScale());
    e->lang = std::make_unique<TVKEditLang>(e->talixc);
    ASSERT_GT(e->lang->LoadLanguage(), 0);
    e->help = std::make_unique<TVKEditHelp>(e->talixc);
    ASSERT_NE(e->lang->InstrumentTable(), nullptr);
}

// Every writer of the program, each driven through its own command; the files the user names in
// a dialog lie in the folder `out`.
QList<Writer> FileWriters::writers(ModelEditors &e, const QString &out)
{
    TVKRecipesSV3PH *talixc = e.talixc;
    const QString langFile = e.lang->InstrumentTable()->filePath();
    QDir().mkpath(out);
    const auto at = [out](const char *name) { return QDir(out).filePath(QString::fromLatin1(name)); };
    const auto datatool = [this](const QStringList &args) {
        return [this, args] {
            QProcess p;
            p.start(tool(), args);
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_NE(p.exitCode(), 0);
            shown << VKMsgShown{QString::fromLocal8Bit(p.readAllStandardError()), VKclAlarm, VKbtOk, true};
        };
    };

    return {
        {"recipe, Save As", {"recipes/TVKRecipeFile.cpp"}, at("recipe.rec"), [=, this, &e] {
             answerFiles(at("recipe.rec"));
             VKMainCmds->actSaveAsExecute();
         }},
        {"scale table, Save", {"recipes/ScaleFile.cpp"}, talixc->ScaleFileName + ".scl", [=, this, &e] { e.scale->SaveBin(); }},
        {"scale table as text", {"recipes/VKEditScale.cpp"}, at("scale.txt"), [=, this, &e] {
             answerFiles(at("scale.txt"));
             e.scale->actExpTxt();
         }},
        {"scale table as CSV", {"recipes/VKEditScale.cpp"}, at("scale.csv"), [=, this, &e] {
             answerFiles(at("scale.csv"));
             e.scale->actExpCsv();
         }},
        {"scale table as INI", {"recipes/ScaleIni.cpp"}, at("scale.ini"), [=, this, &e] {
             answerFiles(at("scale.ini"));
             e.scale->actExpIni();
         }},
        {"scale table as spreadsheet", {"platform/xlsx/XlsxBook.cpp"}, at("scale.xlsx"), [=, this, &e] {
             answerFiles(at("scale.xlsx"));
             e.scale->actExpExcel();
         }},
        {"language table, Save Language", {"core/TLNGLang2System.cpp"}, langFile, [=, this, &e] {
             ASSERT_TRUE(e.lang->Model()->SetCell(0, TVKLangTabModel::ColLn1 + 1, "Bearbeitet"));
             e.lang->SaveLanguage();
         }},
        {"language table as CSV", {"core/TLNGCsv.cpp"}, at("lang.csv"), [=, this, &e] {
             answerFiles(at("lang.csv"));
             e.lang->actCsvExport();
         }},
        {"language table as spreadsheet", {"platform/xlsx/XlsxBook.cpp"}, at("lang.xlsx"), [=, this, &e] {
             answerFiles(at("lang.xlsx"));
             e.lang->actXlsExport();
         }},
        {"help text, Save", {"recipes/VKEditHelp.cpp"}, e.help->HelpPath(), [=, this, &e] {
             e.help->OpenHelp();
             e.help->Save(QStringLiteral("[Help_001]\nT1=Bearbeitet\n"));
         }},
        {"fieldbus settings, Save", {"app/VKGatrel.cpp", "platform/ini/IniFile.cpp"}, dir.filePath("CONFIG.INI"), [=, this, &e] {
             TFormGatrel form(main);
             ASSERT_TRUE(form.OpenFile(dir.filePath("CONFIG.INI")));
             form.EditAddress->setText("192.168.1.20");
             form.SaveConf();
         }},
        {"settings, a language chosen", {"core/VKIni.cpp", "platform/ini/IniFile.cpp"}, dir.filePath("NUXAPP.ini"), [=, this, &e] {
             TFormOption form;
             form.show();
             form.Pager->setCurrentWidget(form.OPLanguage);
             QTest::mouseClick(form.RBLang[0], Qt::LeftButton, {}, QPoint(6, form.RBLang[0]->height() / 2));
         }},
        {"report as PDF", {"platform/print/PrintOutput.cpp"}, at("report.pdf"), [=, this, &e] {
             answerFiles(at("report.pdf"));
             TFormTalReport report;
             report.ExecuteToPdfAsk();
         }},
        {"report printed to a file", {"platform/print/PrintOutput.cpp"}, at("printed.pdf"), [=, this, &e] {
             VKPrint::setPrintDialogResponder([&](QPrinter &printer) {
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(at("printed.pdf"));
                 return true;
             });
             TFormTalReport report;
             report.ExecuteToPrinter();
         }},
        {"trend export, Save Csv", {"monitor/VKScopeCsv.cpp"}, at("trend.csv"), [=, this, &e] {
             answerFiles(at("trend.csv"));
             TFormScopeExport scope;
             scope.AdvToolBarButton1->click();
         }},
        {"communication log, Save Log", {"core/VKUtils.cpp"}, at("log.txt"), [=, this, &e] {
             answerFiles(at("log.txt"));
             TFormMSG log;
             log.BtnSaveLogRead->click();
         }},
        {"picture of a window", {"core/VKUtils.cpp"}, at("picture.jpg"), [=, this, &e] {
             answerFiles(at("picture.jpg"));
             VKSaveFormImg(main);
         }},
        {"data logger, Download", {"monitor/TVKDataLogProtocol.cpp"}, at("LOG1.CSV"), [=, this, &e] {
             answerFiles(at("LOG1.CSV"));
             QuietLine line;
             NoPoller thread;
             TVKDataLog logger(&line, &thread);
             logger.Download(QStringLiteral("LOG1.CSV"));
             EXPECT_TRUE(line.writes.isEmpty()) << "nothing is asked of the logger for a file that is kept";
         }, false, false},
        {"data logger, configuration read", {"monitor/TVKDataLogProtocol.cpp"}, dir.filePath("rec/INIT000.ini"), [=, this, &e] {
             QuietLine line;
             NoPoller thread;
             TVKDataLog logger(&line, &thread);
             logger.LoadConfiguration();
             const QByteArray conf = "0001;0002;0003;0004;0005;0006;0007;0008;0009;0010;0011;0012;\r\n";
             logger.Proto().VaComm1RxChar("RF0" + QByteArray::number(conf.size()).rightJustified(9, '0') + "&" + conf + "#");
         }},
        {"waveform viewer, raw log", {"core/VKUtils.cpp", "monitor/VKWaveRawLog.cpp"}, dir.filePath("logs/LogsDataScopeTC.txt"), [=, this, &e] {
             VKOpenTool(TVKTool::WaveViewer);
             TformTALIXZelScope *w = formTALIXZelScope;
             ASSERT_NE(w, nullptr);
             w->SetCaptureSource([](TVKWaveCapture &c) {
                 c = sampleCapture();
                 return true;
             });
             w->CBLogRowData->setChecked(true);
             w->VKRefreshSelection();
             delete w;
         }},
        {"zone page, master error log", {"core/VKUtils.cpp"}, at("master.log"), [=, this, &e] {
             TVKRecipes *pc = VKConfigurator->RecipeByKey("TALIXPC");
             ASSERT_NE(pc, nullptr);
             pc->VKEnsureTables();
             VKSetActiveRecipe(pc);
             NoPoller thread;
             TVKTestSession session(thread, TVKTestSession::Profile{});
             TVKTalixPCPage page(session, TVKZonePageConfig::For("TALIXPC"));
             page.LogsMasterEanb = true;
             page.sLogsMaster_FileNane = at("master.log");
             // The page's own line about the log it could not write, kept here rather than in the
             // program's message log, which outlives this test.
             QStringList logLines;
             page.LogError = [&](const QString &line) { logLines << line; };
             const auto set = [&](int n, uint16_t v) {
                 pc->Par(n)->SetBinVal(v);
                 pc->Par(n)->SetChanged(true);
             };
             set(VKTalixPC_RegZoneCount, uint16_t(page.Config().zones));
             set(VKTalixPC_RegDeviceMode, 0);
             set(652, 0x0001);   // the master's first zone in error
             page.Tick(true, true, 0);
             EXPECT_EQ(logLines.size(), 1);
             VKSetActiveRecipe(talixc);
         }, false, false},
        {"data tool, csv2lng", {"core/TLNGLang2System.cpp"}, at("tool.lng"),
         datatool({"csv2lng", source("data/lng/MAIN.csv"), "-o", at("tool.lng")}), true},
        {"data tool, lng2csv", {"core/TLNGCsv.cpp"}, at("tool.csv"),
         datatool({"lng2csv", QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), "-o", at("tool.csv")}), true},
        {"data tool, ini2scl", {"recipes/ScaleFile.cpp"}, at("tool.scl"),
         datatool({"ini2scl", source("data/scl/TALIXCScale_0107.ini"), "--records", "201", "-o", at("tool.scl")}), true},
        {"data tool, scl2ini", {"recipes/ScaleIni.cpp"}, at("tool.ini"),
         datatool({"scl2ini", QStringLiteral(AMPORA_BUILD_DIR "/scl/TALIXCScale_0107.scl"), "-o", at("tool.ini")}), true},
    };
}

TEST_F(FileWriters, NoWriterReplacesAReadOnlyFile)
{
    ModelEditors e;
    openModel(&e);
    if (HasFatalFailure())
        return;
    const QList<Writer> writers = this->writers(e, dir.filePath("out"));
    // The files the commands read before they write: a module's settings, the waveform log's folder.
    write(dir.filePath("CONFIG.INI"), "[INFO]\r\nDESC=Module\r\nVER=1.0\r\n[ETH]\r\nIP_ADDR=192.168.1.10\r\n"
                                      "NETMASK=255.255.255.0\r\nGATEWAY=192.168.1.1\r\n[PROFIBUS]\r\nFBADDR=3\r\n"
                                      "[FIELDB]\r\nTYPE=21\r\n");
    QDir(dir.path()).mkpath("logs");

    const QString readOnly = LNG_Text(QStringLiteral("MSG"), QStringLiteral("FILE_Err_ReadOnly"), QStringLiteral("?"));
    ASSERT_EQ(readOnly, QString::fromUtf8("die Datei ist schreibgeschützt"));
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what.toStdString());
        ASSERT_FALSE(w.file.isEmpty());
        makeReadOnly(w.file);
        const QByteArray before = bytesOf(w.file);
        const QStringList beside = namesIn(QFileInfo(w.file).absolutePath());
        shown.clear();
        w.command();
        EXPECT_EQ(bytesOf(w.file), before);
        EXPECT_EQ(modeOf(w.file), ReadOnlyMode);
        EXPECT_EQ(namesIn(QFileInfo(w.file).absolutePath()), beside) << "nothing is left beside the file";
        // Told, naming the file: in German by the program, on its error output by the tool.
        const QString name = QFileInfo(w.file).fileName();
        const QString phrase = w.tool ? QStringLiteral("read-only") : QString::fromUtf8("schreibgeschützt");
        QStringList texts;
        bool told = false;
        for (const VKMsgShown &m : shown) {
            texts << m.text;
            told = told || (m.colour == VKclAlarm && m.text.contains(name) && m.text.contains(phrase));
        }
        EXPECT_TRUE(told) << "messages: " << texts.join(" | ").toStdString();
        // One action, one box: a file that cannot be replaced is not asked about first.
        if (!w.tool)
            EXPECT_EQ(shown.size(), 1) << "messages: " << texts.join(" | ").toStdString();
        ::chmod(QFile::encodeName(w.file).constData(), 0644);
    }

    // Every file of the program that writes has its row.
    QSet<QString> covered;
    for (const Writer &w : writers)
        for (const QString &s : w.sources)
            covered.insert(s);
    QStringList missing;
    for (const QString &file : writingSources())
        if (!covered.contains(file))
            missing << file;
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "writers without a row: " << missing.join(", ").toStdString();
    // And no row names a file that writes nothing (a row left behind by a writer that moved).
    for (const QString &file : covered)
        EXPECT_TRUE(writingSources().contains(file)) << file.toStdString() << " writes no file";
}

// A save killed before its rename leaves its copy beside the file. In a folder the user chose (for
// a recipe, an export, a picture) nobody else clears it: the next save of that kind there takes
// the copies killed saves of its own file and of other files of its kind left, and nothing else.
TEST_F(FileWriters, ASaveInAFolderTheUserChoseTakesTheCopiesKilledSavesLeftThere)
{
    ModelEditors e;
    openModel(&e);
    if (HasFatalFailure())
        return;
    const QString out = dir.filePath("chosen");
    const QList<Writer> writers = this->writers(e, out);
    QStringList saves;
    for (const Writer &w : writers) {
        if (w.tool || !w.wholeSave || QFileInfo(w.file).absolutePath() != out)
            continue;
        SCOPED_TRACE(w.what.toStdString());
        saves << w.what;
        const QFileInfo file(w.file);
        const QString kind = file.suffix();
        // What killed saves left: of this file, of another file of its kind (in capitals too),
        // and what is not such a copy or not of this kind.
        const QStringList left = {file.fileName() + ".saving-Ab12Cd", "other." + kind + ".saving-000000",
                                  "OLD." + kind.toUpper() + ".saving-zZ9yY8"};
        const QStringList kept = {"notes.txt2.saving-Ab12Cd", "plan." + kind + ".saving-abc",
                                  "budget.saving-2026Q1", file.fileName() + ".bak"};
        for (const QString &n : left + kept)
            write(QDir(out).filePath(n), "a killed save's bytes");
        QFile::remove(w.file);
        shown.clear();
        w.command();
        EXPECT_TRUE(QFileInfo::exists(w.file)) << "not saved; told: " << (shown.isEmpty() ? QString() : shown[0].text).toStdString();
        for (const QString &n : left)
            EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(n))) << n.toStdString() << " left";
        for (const QString &n : kept) {
            EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(n))) << n.toStdString() << " taken";
            QFile::remove(QDir(out).filePath(n));
        }
    }
    // The user's own files are among them.
    for (const char *one : {"recipe, Save As", "scale table as INI", "language table as CSV", "picture of a window"})
        EXPECT_TRUE(saves.contains(QString::fromLatin1(one))) << one;
}
