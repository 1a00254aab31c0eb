// The German program speaks German in every window it draws: the main window, the tool windows,
// the toolkit's file dialogs, the wait box and every model's Simple and TEST pages (with their
// pop-up panels), each opened as a user opens it, headless, with the language set to German.
// What a user reads there holds none of the English words and phrases users met before.
#include "FormCallFunction.h"
#include "FormMSG.h"
#include "FormOption.h"
#include "ITestPage.h"
#include "TFormDataLog.h"
#include "TFormGatrel.h"
#include "TFormWitzFastSet.h"
#include "TFormMain.h"
#include "TformTALIXZelScope.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TPagePreview.h"
#include "TVKSerPortMBus.h"
#include "TVKTestPageForm.h"
#include "PrintOutput.h"
#include "VKSimplePageHost.h"
#include "VKFileDialog.h"
#include "VKMainCommands.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "VKSignalLed.h"
#include "VKWait.h"
#include "frmMBTestCom.h"
#include "test_startup_folder.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidget>
#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// English a user met in the German program, as whole words.
const char *const kEnglish[] = {"Cancel", "Close", "Save As", "Found", "Connection timed out", "Illegal data address",
                                "Write failed", "Amps", "Look in", "File name", "Message Log", "Serial Port",
                                "Actual Model", "Model required", "not saved", "extended in memory", "Searching",
                                "Buffer TX", "Only Error", "Coils", "Open", "Print preview", "Fieldbus", "Copy All",
                                "Copy in Loop", "Set All", "SP Source", "OFF", "ON", "Output Options", "Printer",
                                "Preview", "PDF file", "Report Preview", "Recipe Report", "Page", "Com", "Anem",
                                "Host name", "Profinet name", "Refresh", "RefreshDritto", "Refresh2", "Refresh3",
                                "MaxVal", "Dim", "Disclaimer", "is Open", "Data Bits", "Stop Bit", "Parity",
                                "Delay Polling", "Retry", "Num msg send", "Memory used", "Physical memory",
                                "Paging file", "Total", "Free", "Used", "Directory", "Options FIle", "Set Value"};

// Qt::mightBeRichText is a guess from the text's look; text it takes for HTML is reduced to what
// the label shows, so "<b>Nur Fehler</b>" is compared as "Nur Fehler" and tags never match a word.
QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Appends the horizontal header text of each column in order; a header view with no model adds
// nothing.
void headersOf(const QAbstractItemModel *m, QStringList &out)
{
    if (!m)
        return;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
}

// Labels that show their own control's name instead of a caption ("lblFeedI2"), met by collect.
QStringList namesShown;

// The texts of w and its children a user reads: titles, labels, buttons, groups, tabs, list and
// tree items, table headers, list-box entries, menus and their actions. With visibleOnly, only what
// is on screen now.
void collect(QWidget *w, bool visibleOnly, QStringList &out)
{
    // findChildren walks all descendants, not w itself, so w is put first to have its own type
    // checked like any child.
    QList<QWidget *> all = w->findChildren<QWidget *>();
    all.prepend(w);
    // The title is read even when visibleOnly is set, since the window itself is what was opened.
    out << w->windowTitle();
    for (QWidget *c : all) {
        // isVisible is false for a child of a hidden page or tab as well as for a hidden control,
        // so with visibleOnly the pages behind other tabs are skipped.
        if (visibleOnly && !c->isVisible())
            continue;
        // The chain is else-if: each widget gives the texts of the first type it matches, and the
        // dialog and pop-up checks below run for every widget besides.
        if (auto *l = qobject_cast<QLabel *>(c)) {
            out << plain(l->text());
            // A label with an empty name is left out, so an empty label with no name never counts
            // as showing its name.
            if (!l->objectName().isEmpty() && l->text() == l->objectName())
                namesShown << l->objectName();
        }
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            out << b->text() << b->toolTip();
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            out << g->title();
        else if (auto *t = qobject_cast<QTabBar *>(c))
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i);
        else if (auto *x = qobject_cast<QComboBox *>(c))
            for (int i = 0; i < x->count(); ++i)
                out << x->itemText(i);
        else if (auto *lw = qobject_cast<QListWidget *>(c))
            for (int i = 0; i < lw->count(); ++i)
                out << lw->item(i)->text();
        else if (auto *tw = qobject_cast<QTreeWidget *>(c))
            for (QTreeWidgetItemIterator it(tw); *it; ++it)
                out << (*it)->text(0);
        else if (auto *h = qobject_cast<QHeaderView *>(c); h && h->orientation() == Qt::Horizontal)
            headersOf(h->model(), out);
        else if (auto *led = qobject_cast<VKSignalLed *>(c))
            out << led->caption();
        else if (auto *pe = qobject_cast<QPlainTextEdit *>(c))
            out << pe->toPlainText().split(QLatin1Char('\n'));
        else if (auto *te = qobject_cast<QTextEdit *>(c))
            out << te->toPlainText().split(QLatin1Char('\n'));
        // Dialogs owned by w are read with the rest of w; their titles are added here, and w's own
        // title was already added above.
        if (qobject_cast<QDialog *>(c) && c != w)
            out << c->windowTitle();
        // A pop-up made of the control's own actions (right click).
        if (c->contextMenuPolicy() == Qt::ActionsContextMenu && (!visibleOnly || c->isVisible()))
            for (QAction *a : c->actions())
                out << a->text();
    }
    // Menus are read whether shown or not, because a pop-up menu is hidden until it is opened.
    for (QMenu *m : w->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            out << a->text();
    // The menu bar's actions are the top menu titles, which are not inside any QMenu found above.
    if (auto *mw = qobject_cast<QMainWindow *>(w))
        for (QAction *a : mw->menuBar()->actions())
            out << a->text();
}

// The English words of kEnglish found in texts, each with the text it was in.
QStringList englishIn(const QStringList &texts)
{
    // Each result names the phrase and the whole text, so a failure shows where the English was.
    QStringList found;
    for (const char *e : kEnglish) {
        // Matching is case-sensitive and whole-word: "ON" is found in "Pumpe ON" but not in
        // "ONLINE", and "Refresh" not in "RefreshDritto", which is listed on its own; escape keeps
        // any regex sign in a phrase literal.
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(QString::fromLatin1(e))));
        // '&' is removed first, so "Save &As" is found as "Save As".
        for (const QString &t : texts)
            if (QString(t).remove(QLatin1Char('&')).contains(word))
                found << QStringLiteral("%1 in \"%2\"").arg(QString::fromLatin1(e), t);
    }
    // A text that occurs more than once in texts would give the same line more than once; it is
    // reported once.
    found.removeDuplicates();
    return found;
}

// The program started in a language: "3" German, "1" Italian.
class ProgramIn : public StartupFolderTest
{
protected:
    // Called from the subclasses' SetUp, so the base setup runs here rather than by the framework;
    // a failed ASSERT returns early and the framework then skips the test body.
    void startIn(const char *lang)
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
        // The language is set in the copied settings file before the program starts, so the
        // program reads it as a user's saved choice.
        QFile f(dir.filePath("NUXAPP.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // The key is sought after a newline, so a Lang= on the file's first line is not found and
        // the assertion fails.
        const qsizetype at = text.indexOf("\nLang=");
        ASSERT_GE(at, 0);
        // Replaces only the value: "\nLang=" is 6 characters, so for "\nLang=1\n" at index 10 the
        // value starts at 16, the next newline is at 17, and 17 - 10 - 6 = 1 character becomes
        // "3".
        text.replace(at + 6, text.indexOf('\n', at + 1) - at - 6, lang);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        VKStartOptions o;
        o.applicationPath = dir.path();
        // The lock file is put in the test's own folder, so the run does not share a lock with
        // another instance.
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
        // Shown before collecting, since collect with visibleOnly reads only what is on screen;
        // processEvents lets the show and resize take effect.
        main->show();
        main->resize(1280, 800);
        QApplication::processEvents();
    }
    // Stays null until startIn gets past its assertions.
    TFormMain *main = nullptr;
};

class GermanProgram : public ProgramIn
{
protected:
    // "3" is the value that starts the program in German.
    void SetUp() override { startIn("3"); }
};

// A modal dialog the action opens: its texts, read once it is up, then it is closed unanswered.
QStringList textsOfModalDialogOpenedBy(const std::function<void()> &action)
{
    // The action runs a modal dialog and does not return until it closes, so the dialog is read
    // from a timer that fires inside the dialog's own event loop.
    QStringList texts;
    bool seen = false;
    // Polls every 20 ms until a modal widget is up; it reads only visible texts, then rejects a
    // QDialog so the action returns as if the user cancelled.
    std::function<void()> look = [&] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            seen = true;
            collect(d, true, texts);
            if (auto *dlg = qobject_cast<QDialog *>(d))
                dlg->reject();
            return;
        }
        QTimer::singleShot(20, look);
    };
    // The first check must be queued before action() is called, because nothing after that call
    // runs while the dialog is open.
    QTimer::singleShot(0, look);
    action();
    // seen stays false if the action returned without any modal widget having come up.
    EXPECT_TRUE(seen) << "no dialog came up";
    return texts;
}

// One parameter of the German suite; name becomes the test's name, so it holds only letters and
// digits.
struct WindowCase {
    const char *name;
    // Opens the window(s) as a user does and gives the texts a user reads there.
    std::function<QStringList(TFormMain *)> open;
    // German texts that are there (shortcut marks left out).
    QStringList german = {};
};

// Only what is visible is read, so the main window's hidden pages do not count.
QStringList mainWindowTexts(TFormMain *m)
{
    QStringList t;
    collect(m, true, t);
    return t;
}

// A null window adds a failure and gives an empty list, which also fails the test's non-empty
// check.
QStringList toolWindow(QWidget *w)
{
    QStringList t;
    if (!w) {
        ADD_FAILURE() << "window not made";
        return t;
    }
    // Lets pending show and layout events run before reading; all texts are read, hidden tabs
    // included, since a user can open any of them.
    QApplication::processEvents();
    collect(w, false, t);
    return t;
}

// The model's Simple page, then its TEST page with the search over ("found") and its pop-up
// panels, as the navigator shows them.
QStringList modelPages(TFormMain *m, const char *key)
{
    QStringList t;
    // A key with no pages adds a failure naming the key and gives no texts.
    const TVKModelPages *pages = VKModelPagesByKey(QString::fromLatin1(key));
    if (!pages) {
        ADD_FAILURE() << key;
        return t;
    }
    m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
    m->Navigator->SelectTab(pages->Index, TVKTab::Simple);
    QApplication::processEvents();
    // The Simple page is read as it is shown, before the TEST page replaces it.
    collect(m, true, t);
    m->Navigator->SelectTab(pages->Index, TVKTab::Test);
    QApplication::processEvents();
    ITestPage *page = m->Navigator->Dock().TestPage(pages->Index);
    if (!page) {
        ADD_FAILURE() << key << ": no TEST page";
        return t;
    }
    // The search label as a search that found the unit leaves it (said once the unit passed the
    // page's check, as it goes on line).
    auto *form = qobject_cast<TVKTestPageForm *>(page->PageWidget());
    if (form) {
        // The signals are emitted by hand with no unit attached, so the search label shows its
        // "found" wording.
        emit form->Session().searchFinished(true);
        emit form->Session().onlineChanged(true);
    }
    QApplication::processEvents();
    collect(m, true, t);
    // Goes back off line so the page is not left in the on line state for the next case.
    if (form)
        emit form->Session().onlineChanged(false);
    // The page's pop-up panels are dialogs owned by its widget; they are not shown, so they are
    // read with visibleOnly off.
    for (QDialog *d : page->PageWidget()->findChildren<QDialog *>())
        collect(d, false, t);
    return t;
}

// Each case gets a fresh program started in German by the GermanProgram setup.
class GermanWindows : public GermanProgram, public ::testing::WithParamInterface<WindowCase>
{
};

} // namespace

TEST_P(GermanWindows, ShowNoEnglish)
{
    // namesShown is global and collect only appends to it, so it is emptied before each case.
    namesShown.clear();
    const QStringList texts = GetParam().open(main);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(namesShown.isEmpty()) << "captions that are control names: " << namesShown.join(", ").toStdString();
    // Shortcut marks are taken out before comparing with the expected German texts, which are
    // written without them.
    QStringList plainTexts;
    for (const QString &t : texts)
        plainTexts << QString(t).remove(QLatin1Char('&'));
    for (const QString &g : GetParam().german)
        EXPECT_TRUE(plainTexts.contains(g) || plainTexts.contains(g + QLatin1Char(' '))) << g.toStdString();
    // The raw texts are searched, since englishIn removes '&' itself.
    const QStringList english = englishIn(texts);
    EXPECT_TRUE(english.isEmpty()) << english.join(QLatin1Char('\n')).toStdString();
}

// key is a string literal pasted into the lambda, so the lambda needs no capture and converts to
// the std::function; any further arguments become the expected German texts, and MODEL("VK47")
// expects none.
#define MODEL(key, ...) WindowCase{key, [](TFormMain *m) { return modelPages(m, key); }, {__VA_ARGS__}}

INSTANTIATE_TEST_SUITE_P(
    Windows, GermanWindows,
    ::testing::Values(
        WindowCase{"MainWindow", mainWindowTexts},
        WindowCase{"MessageLog",
                   [](TFormMain *m) {
                       // A log line keeps the language it was written in: lines an earlier test of
                       // this process logged in English are history, not texts of the window.
                       if (PortaSeriale && PortaSeriale->VKMemoPort)
                           PortaSeriale->VKMemoPort->Clear();
                       // Selecting the system message item in the navigator is how a user opens
                       // the message log.
                       m->Navigator->SelectItem("ITSystemMessage");
                       QStringList t = toolWindow(FormMSG);
                       // The status and memory pages, filled as their entries fill them.
                       if (FormMSG) {
                           // Each page is selected before the second read, so the texts its
                           // entries fill in on selection are there.
                           FormMSG->SelectPage(FormMSG->pnlStatus);
                           FormMSG->SelectPage(FormMSG->APMem);
                           t << toolWindow(FormMSG);
                       }
                       return t;
                   },
                   {"Meldungsprotokoll", "   LESE-Bereich", "Nur Fehler", "Protokoll speichern", "SPEICHER",
                    "Arbeitsspeicher", "Verzeichnisse"}},
        WindowCase{"ModbusTest",
                   [](TFormMain *) {
                       // Opens the Modbus test window from the same command the menu uses.
                       VKMainCmds->actMBTestExecute();
                       if (frmMBTestComm)
                           frmMBTestComm->BtnWrite->click();   // no port open: the write fails
                       return toolWindow(frmMBTestComm);
                   },
                   {"Modbus-Kommunikationstest", "Spulen", "Schließen",
                    "Schreiben fehlgeschlagen: nicht gesendet (Port nicht offen oder Adresse außerhalb des Bereichs)"}},
        WindowCase{"RawFunctionSender",
                   [](TFormMain *) {
                       VKMainCmds->actCallFunctionExecute();
                       return toolWindow(FormCallFunction);
                   },
                   {"Sendepuffer", "Empfangspuffer", "MAKRO-Funktionen", "SENDEN"}},
        WindowCase{"Options",
                   [](TFormMain *) {
                       // Opens the options window on the page this command selects.
                       VKMainCmds->actOptionsExecute();
                       return toolWindow(FormOption);
                   }},
        WindowCase{"OptionsLanguageAndPort",
                   [](TFormMain *) {
                       // The same window is opened twice, at the language page and at the port
                       // page, and both reads are kept.
                       VKMainCmds->actLangExecute();
                       QStringList t = toolWindow(FormOption);
                       VKMainCmds->actComSetExecute();
                       t << toolWindow(FormOption);
                       return t;
                   }},
        WindowCase{"FieldbusConfiguration",
                   [](TFormMain *) {
                       // Opened through the tool opener, as the main window opens it.
                       VKOpenTool(TVKTool::Gatrel);
                       return toolWindow(FormGatrel);
                   },
                   {"Feldbus-Konfiguration"}},
        WindowCase{"FastSettingsWizard",
                   [](TFormMain *m) {
                       // A model page is selected first, so the wizard opens for the TALIXC model.
                       const TVKModelPages *pages = VKModelPagesByKey(QStringLiteral("TALIXC"));
                       m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
                       m->Navigator->SelectTab(pages->Index, TVKTab::Simple);
                       QApplication::processEvents();
                       VKOpenTool(TVKTool::FastSet);
                       QStringList t = toolWindow(FormWitzFastSet);
                       // Hidden after reading so the wizard is not left open over the main window
                       // for what follows.
                       if (FormWitzFastSet)
                           FormWitzFastSet->hide();
                       return t;
                   },
                   {"Haftungsausschluss neu laden"}},
        WindowCase{"DataLogger",
                   [](TFormMain *) {
                       VKOpenTool(TVKTool::DataLog);
                       return toolWindow(FormDataLog);
                   }},
        WindowCase{"WaveformViewer",
                   [](TFormMain *) {
                       VKOpenTool(TVKTool::WaveViewer);
                       return toolWindow(formTALIXZelScope);
                   }},
        WindowCase{"TrendScope",
                   [](TFormMain *) {
                       // The export window is opened from the scope's own command; with no scope,
                       // FormScopeExport is read as it stands and a null one adds a failure.
                       VKOpenTool(TVKTool::Scope);
                       QStringList t = toolWindow(FormVKScope);
                       if (FormVKScope)
                           FormVKScope->actExportExecute();
                       t << toolWindow(FormScopeExport);
                       return t;
                   }},
        WindowCase{"WaitBox",
                   [](TFormMain *) {
                       // Any message will do; the German expected here is the box's Cancel button.
                       VKWaitShow(QStringLiteral("..."));
                       QStringList t = toolWindow(FormWait2);
                       VKWaitHide();
                       return t;
                   },
                   {"Abbrechen"}},
        WindowCase{"OpenFileDialog",
                   [](TFormMain *m) {
                       // The request goes to the program's file dialog helper; its modal dialog is
                       // read and cancelled, so no file is chosen.
                       VKFileRequest r;
                       r.parent = m;
                       r.filter = QStringLiteral("*.rec");
                       return textsOfModalDialogOpenedBy([&] { VKAskFile(r); });
                   },
                   {"Suchen in:", "Dateiname:", "Abbrechen"}},
        WindowCase{"SaveAsDialogOfVK47",
                   [](TFormMain *m) {
                       // The VK47 pages are selected first because Save As acts on the model of
                       // the page shown.
                       const TVKModelPages *pages = VKModelPagesByKey(QStringLiteral("VK47"));
                       m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
                       m->Navigator->SelectTab(pages->Index, TVKTab::Simple);
                       QApplication::processEvents();
                       QStringList t = textsOfModalDialogOpenedBy([] { VKMainCmds->actSaveAsExecute(); });
                       // The title names the model by its name, then the words, a space between them.
                       EXPECT_TRUE(t.contains(QStringLiteral("VK58M Speichern unter"))) << t.join(" | ").toStdString();
                       return t;
                   }},
        WindowCase{"PrintOutputBox",
                   [](TFormMain *m) {
                       // The print command acts on the Simple page shown, so that of SOLVARA3PH is
                       // selected first.
                       const TVKModelPages *pages = VKModelPagesByKey(QStringLiteral("SOLVARA3PH"));
                       m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
                       m->Navigator->SelectTab(pages->Index, TVKTab::Simple);
                       QApplication::processEvents();
                       // The first modal dialog of the print command is the output options box.
                       return textsOfModalDialogOpenedBy([] { VKSimplePageHost().printReport(false); });
                   },
                   {"Ausgabeoptionen", "Drucker", "Vorschau", "PDF-Datei"}},
        WindowCase{"ReportPreviewAndPrintTitles",
                   [](TFormMain *m) {
                       const TVKModelPages *pages = VKModelPagesByKey(QStringLiteral("SOLVARA3PH"));
                       m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
                       m->Navigator->SelectTab(pages->Index, TVKTab::Simple);
                       QApplication::processEvents();
                       QStringList t;
                       // The responders replace the preview and the print dialog and record the
                       // printer's document name, which is the title a user sees there.
                       VKPrint::setPreviewResponder([&](QPrinter &p, const std::function<void()> &) { t << p.docName(); });
                       VKPrint::setPrintDialogResponder([&](QPrinter &p) {
                           t << p.docName();
                           return false;
                       });
                       for (VKPrint::Output o : {VKPrint::Output::Preview, VKPrint::Output::Printer}) {
                           // Chooses the output without the options box: the first run goes to
                           // preview, the second to the printer.
                           VKPrint::setOutputResponder([o](const QString &) { return o; });
                           VKSimplePageHost().printReport(false);
                       }
                       // The responders are reset before returning, so later cases get the real
                       // dialogs and none keeps a reference to t.
                       VKPrint::setOutputResponder(nullptr);
                       VKPrint::setPreviewResponder(nullptr);
                       VKPrint::setPrintDialogResponder(nullptr);
                       return t;
                   },
                   {"Berichtsvorschau", "Rezeptbericht"}},
        WindowCase{"GridPreview",
                   [](TFormMain *m) {
                       // An empty table suffices: the preview still shows its title and the first
                       // page's caption.
                       QTableView grid;
                       return textsOfModalDialogOpenedBy([&] { VKShowGridPreview(m, &grid); });
                   },
                   {"Seite : 1", "Druckvorschau"}},
        MODEL("VK47"), MODEL("VK64"), MODEL("SOLVARA1PH"), MODEL("SOLVARA2PH"), MODEL("SOLVARA3PH", "...Gefunden..."),
        MODEL("VK58E2PH"), MODEL("VK58E3PH"), MODEL("TALIXM"), MODEL("TALIXM3PH"), MODEL("TALIXCL", "AUS", "EIN"),
        MODEL("TALIXHP", "...Gefunden..."), MODEL("TALEX"), MODEL("TALEX3PH"), MODEL("TALEX1x3"), MODEL("TALIXC", "Schließen"),
        MODEL("TALIXC2PH"), MODEL("TALIXC3PH"), MODEL("TALIXPC", "...Gefunden..."), MODEL("TALIXPCRST"), MODEL("TALIXPN"),
        MODEL("TALIXPN2"), MODEL("TALIXS")),
    [](const ::testing::TestParamInfo<WindowCase> &i) { return std::string(i.param.name); });

namespace {

class ItalianProgram : public ProgramIn
{
protected:
    // "1" is the value that starts the program in Italian.
    void SetUp() override { startIn("1"); }
};

// One parameter of the Italian suite: the texts that must be there and the English entries that
// must not.
struct ItalianCase {
    const char *name;
    std::function<QStringList(TFormMain *)> open;
    QStringList italian;   // Italian texts that are there
    QStringList english;   // the English words they replace
};

// Lets the framework print a case by its name in its messages.
void PrintTo(const ItalianCase &c, std::ostream *os) { *os << c.name; }

class ItalianWindows : public ItalianProgram, public ::testing::WithParamInterface<ItalianCase>
{
};

} // namespace

// The Italian program speaks Italian where the English words were met: the message log's list
// and the trend scope's buttons of the TALIX C 1PH.
TEST_P(ItalianWindows, ShowItalianWhereEnglishWasMet)
{
    // No control-name check is made here; only the listed texts are compared.
    const QStringList texts = GetParam().open(main);
    ASSERT_FALSE(texts.isEmpty());
    QStringList plainTexts;
    for (const QString &t : texts)
        plainTexts << QString(t).remove(QLatin1Char('&')).trimmed();
    for (const QString &i : GetParam().italian)
        EXPECT_TRUE(plainTexts.contains(i)) << i.toStdString() << " in " << plainTexts.join(" | ").toStdString();
    // Unlike the German suite's whole-word search, this check fails only on an entry that equals
    // the English word exactly.
    for (const QString &e : GetParam().english)
        EXPECT_FALSE(plainTexts.contains(e)) << e.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ItalianWindows,
    ::testing::Values(
        ItalianCase{"MessageLog",
                    [](TFormMain *m) {
                        // The message log is read as the navigator shows it, with its hidden pages
                        // included.
                        m->Navigator->SelectItem("ITSystemMessage");
                        return toolWindow(FormMSG);
                    },
                    {"PORTA", "SISTEMA", "Memoria"},
                    {"PORT", "SYSTEM", "Memory"}},
        ItalianCase{"TrendScopeOfTheTalixC",
                    [](TFormMain *m) {
                        const TVKModelPages *pages = VKModelPagesByKey(QStringLiteral("TALIXC"));
                        m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
                        // The TEST page of the TALIX C is shown before the scope is opened, so the
                        // scope opens as it does from that page.
                        m->Navigator->SelectTab(pages->Index, TVKTab::Test);
                        QApplication::processEvents();
                        VKOpenTool(TVKTool::Scope);
                        QStringList t;
                        // Only the visible controls of the scope are read; a scope that was not
                        // made leaves the list empty and the test fails.
                        if (FormVKScope)
                            collect(FormVKScope, true, t);
                        return t;
                    },
                    {"Tempo reale", "Registro dati"},
                    {"Live!", "Data Log"}}),
    [](const ::testing::TestParamInfo<ItalianCase> &i) { return std::string(i.param.name); });
