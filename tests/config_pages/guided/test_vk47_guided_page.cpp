// The guided VK58M (VK47) Simple page and its first topic pages: states, file commands through a
// recorded host, docking, summary, note, gesture, the rules of the load, phases and command type
// pages, and a read from the simulated unit.
#include "FormTalReport.h"
#include "IVKSimpleMainPage.h"
#include "SimUnit.h"
#include "TFormSimpleUpLoad.h"
#include "TFormVK47SimpleMain.h"
#include "TFormVK47SimpleTopics.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKGuidedSimplePage.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "UnitVK.h"
#include "VK47SimpleTopics.h"
#include "VK47VK64BuiltIn.h"
#include "VKFuncLang.h"
#include "VKGuidedRules.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKSimplePageHost.h"
#include "VKSimpleTransfer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include "VKRichText.h"
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using G = TVKGuidedSimplePage;
namespace R = VKGuidedRules;

namespace {

// Resolves two levels above the AMPORA_FIXTURES directory to an absolute path; SetUp reads the
// language CSV files from data/lng under it, so every caption and message compared below depends
// on this location.
QString sourceDir() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).absolutePath(); }

// Fixture shared by every test: it owns one VK47 recipe, a language table, a recording message
// responder and a recorded page host, and installs them as the process-wide globals the pages
// read. The host's callbacks capture this fixture, so TearDown removes the host before the fields
// are destroyed.
class VK47Page : public ::testing::Test
{
protected:
    TVKRecipesVK47 rec;
    TLNGLang2System texts{QStringLiteral("MAIN")};
    // Log of what the host and the message box were asked to do, in call order, as "open", "save",
    // "enableClose:1" or "msg:" plus the text; tests compare it whole or in slices.
    QStringList calls;
    // Each message kept whole, so tests can check its colour, button kind and text, not only that
    // one was shown.
    QList<VKMsgShown> messages;
    // Answer given to any message other than a plain OK box, and also the test of acceptance in
    // editNotes (only Yes accepts); a test sets it before the call that asks.
    int answer = VKResYes;
    // Tab visibility last requested by the host, per tab name.
    QMap<QString, bool> tabs;
    // Text the recorded note editor hands back; it has two lines, so tests can see that only the
    // first reaches the recipe.
    QString edited = QStringLiteral("first line\nsecond line");
    // Holds the ini file for this test, so settings written during it do not outlive it.
    QTemporaryDir dir;

    void SetUp() override
    {
        // Must run before VKPutIniBool so the setting is written to the temporary file.
        OPT_InitFile(dir.filePath("NUXAPP.ini"));
        // The VK searches probe at 9600 baud only when the automatic baud rate is on.
        VKPutIniBool("Dev1", "AutoBaud", true);
        QVector<TLNGRecord> all;
        // All five files are read into one list and set on the table at once; a failed read is
        // reported by the EXPECT and adds no rows.
        for (const char *f : {"MAIN.csv", "MAIN.vksend.csv", "VK47_.csv", "VK47_.report.csv", "VK47_.simple.csv"}) {
            QVector<TLNGRecord> rows;
            QString error;
            EXPECT_TRUE(lngcsv::ReadFile(sourceDir() + "/data/lng/" + f, &rows, &error)) << error.toStdString();
            all += rows;
        }
        texts.SetRows(all);
        // The captions the tests expect, such as "Read from unit" and "Heater break", are the
        // texts of this language.
        texts.ChangeLang(2);
        LNG_SetMainTable(&texts);
        // Each message is recorded; plain OK boxes get OK, any other kind gets the current value
        // of answer.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            calls << "msg:" + m.text;
            return m.kind == VKbtOk ? VKResOk : answer;
        });
        // Only a TVKRecipesVK47 is filled with the built-in values; any other recipe passed in is
        // left untouched.
        VKSetBuiltInLoader([](TVKRecipes &r) {
            if (auto *vk = dynamic_cast<TVKRecipesVK47 *>(&r))
                VKLoadBuiltInVK47(*vk);
        });
        // The recipe starts from its default, renamed "Old" and marked unchanged, and is installed
        // both as the VK47 recipe and as the active one.
        rec.TabSimpleName = "SIMPLE_VK47";
        rec.ModelDisplay = "VK58M";
        rec.VKLoadDefault();
        rec.Name = "Old";
        rec.Change = false;
        VKRecipeVK47 = &rec;
        VKSetActiveRecipe(&rec);

        // Every callback records into calls or tabs instead of touching files, dialogs or the
        // port; VKSetSimplePageHost installs it as the global host.
        TVKSimplePageHost h;
        h.actOpen = [this](TVKRecipes &) {
            calls << "open";
            return true;
        };
        h.actClose = [this](TVKRecipes &r) {
            calls << "close";
            r.MenuType = 1;   // as the real Close: the recipe leaves its page
        };
        h.actSave = [this](TVKRecipes &) { calls << "save"; };
        // A path name, so tests can see that the page shows only its last part, "Saved.r47".
        h.actSaveAs = [this](TVKRecipes &r) {
            calls << "saveas";
            r.Name = "/tmp/dir/Saved.r47";
        };
        h.enableClose = [this](bool e) { calls << QStringLiteral("enableClose:%1").arg(e); };
        h.setAllOffline = [this] { calls << "offline"; };
        h.setTabVisible = [this](const QString &name, bool v) { tabs[name] = v; };
        h.runSimpleUploadDialog = [this] {
            calls << "upload";
            return true;
        };
        h.runSimpleDownloadDialog = [this] { calls << "download"; };
        h.printReport = [this](bool ro) { calls << QStringLiteral("print:%1").arg(ro); };
        // Records the text it was given, replaces it with edited, and reports acceptance only
        // while answer is Yes.
        h.editNotes = [this](QString &t) {
            calls << "notes:" + t;
            t = edited;
            return answer == VKResYes;
        };
        VKSetSimplePageHost(h);
    }
    void TearDown() override
    {
        // The host goes first, as its callbacks capture this fixture; the other globals are reset
        // so the next test starts from none of this test's objects.
        VKSetSimplePageHost({});
        VKSetBuiltInLoader(nullptr);
        TVKMsg::setResponder(nullptr);
        VKSetActiveRecipe(nullptr);
        VKRecipeVK47 = nullptr;
        PortaSeriale = nullptr;
        LNG_SetMainTable(nullptr);
        delete FormTalReport;
        FormTalReport = nullptr;
        OPT_Free();
    }
    // Items whose visibility flag is set, in Item order, so the result compares directly with
    // kEmpty and kLoaded.
    static std::vector<G::Item> visible(const G &p)
    {
        std::vector<G::Item> v;
        for (int i = 0; i < G::ItemCount; ++i)
            if (p.ItemVisible(G::Item(i)))
                v.push_back(G::Item(i));
        return v;
    }
    // Every raw recipe word the topic pages edit, and the changed flag.
    std::vector<int> snapshot() const
    {
        std::vector<int> v;
        for (TVKValue *p : {rec.LoadType.get(), rec.Phases.get(), rec.ControllType.get(), rec.FiringType.get(),
                            rec.FiringOpt.get(), rec.NumBurst.get(), rec.SoftStart.get(), rec.DelayTrig.get(),
                            rec.PowerScal.get(), rec.SsrOn.get(), rec.CycleTime.get(), rec.HBSet.get(),
                            rec.HBSens.get(), rec.HBDelay.get()})
            v.push_back(p->RecBinVal);
        // HBCT and the changed flag follow the fourteen raw words, so a stray Change alone also
        // makes two snapshots differ.
        v.push_back(rec.HBCT);
        v.push_back(rec.Change);
        return v;
    }
};

// With no recipe only the File heading, New, Open and Read from unit are shown.
const std::vector<G::Item> kEmpty = {G::PLMain1, G::PLNew, G::PLOpen, G::PLUpload};
// With a recipe loaded: every file command, the recipe heading and the seven topic items, in Item
// order.
const std::vector<G::Item> kLoaded = {G::PLMain1,  G::PLNew,    G::PLOpen,     G::PLClose,  G::PLSave,  G::PLSaveAs,
                                      G::PLUpload, G::PLDownload, G::PLPRint,  G::PLMain2,  G::PLItem1, G::PLItem2,
                                      G::PLItem3,  G::PLItem4,  G::PLItem5,    G::PLItem6,  G::PLItem7};

} // namespace

TEST_F(VK47Page, StatesItemsImagesAndCaptions)
{
    G page(rec, G::VK47);
    // The empty state sets MenuType 1 and the loaded state 2; the title is built from
    // ModelDisplay.
    page.VKInitEmpityTree();
    EXPECT_EQ(rec.MenuType, 1);
    EXPECT_EQ(visible(page), kEmpty);
    EXPECT_EQ(page.Title(), "VK58M recipe");

    page.VKInitTree();
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_EQ(visible(page), kLoaded);
    // A sample of items; PLItem2 to PLItem6 are not checked here.
    const struct { G::Item item; int image; const char *caption; } cases[] = {
        {G::PLMain1, -1, "File"},    {G::PLNew, 14, "New"},       {G::PLOpen, 9, "Open"},
        {G::PLClose, 2, "Close"},    {G::PLSave, 10, "Save"},     {G::PLSaveAs, 15, "Save As"},
        {G::PLUpload, 12, "Read from unit"}, {G::PLDownload, 13, "Send to unit"}, {G::PLPRint, 7, "Print"},
        {G::PLMain2, 16, "VK58M recipe"},    {G::PLItem1, 8, "Load wiring"},     {G::PLItem7, 8, "Heater break"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(page.ItemImage(c.item), c.image);
        EXPECT_EQ(page.ItemCaption(c.item), c.caption);
    }
    EXPECT_TRUE(page.VersionText().isEmpty());
    // The fixture's calls log stays empty because neither state change reaches the host.
    EXPECT_TRUE(calls.isEmpty());   // entering a state runs no command
}

TEST_F(VK47Page, NewAsksOnlyOnALoadedRecipeAndFreesTheDockedPageFirst)
{
    G page(rec, G::VK47);
    QStringList order;
    // Both callbacks append to one list, so its contents show the order the page docks and frees.
    page.OnDockTopic = [&](int t) { order << QStringLiteral("dock%1").arg(t); };
    page.OnFreeTopic = [&] { order << "free"; };

    // No recipe: no question, the default recipe and its name.
    page.VKInitEmpityTree();
    // MenuType is 1 here, so New loads the default recipe without a question and moves to the
    // loaded state.
    page.New();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_EQ(page.NameText(), "Name: DefaultRecipe");
    EXPECT_EQ(visible(page), kLoaded);
    EXPECT_EQ(page.ItemImage(G::PLItem3), G::ImageToDo);
    EXPECT_TRUE(calls.contains("enableClose:1"));
    EXPECT_TRUE(page.Summary().contains("Name: DefaultRecipe"));

    // Loaded, docked topic, answer No: the page is freed, the recipe untouched.
    page.SelectTopic(3);
    rec.Name = "Kept";
    rec.LoadType->RecBinVal = 4;
    rec.Change = false;
    answer = VKResNo;
    calls.clear();
    page.New();
    // The docked page is freed before the question, so it goes even though No keeps the recipe.
    EXPECT_EQ(order, QStringList({"dock3", "free"}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].colour, VKclAlarm);
    EXPECT_EQ(messages[0].kind, VKbtYesNo);
    // The question names the recipe it would replace, as the exit question does.
    EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_Ask_OverWrite") + "<BR><B>VK58M - Kept</B>");
    EXPECT_EQ(page.DockedTopic(), 0);
    EXPECT_EQ(rec.Name, "Kept");
    EXPECT_EQ(rec.LoadType->RecBinVal, 4);
    EXPECT_FALSE(rec.Change);
    EXPECT_FALSE(calls.contains("enableClose:1"));

    // Yes: the default recipe.
    answer = VKResYes;
    page.New();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(rec.Name, "DefaultRecipe");
    EXPECT_EQ(rec.LoadType->RecBinVal, 1);

    // Loaded and changed: one question, whether to save the edits; Cancel keeps everything, No
    // drops the edits and New goes on.
    rec.Name = "Kept";
    rec.LoadType->RecBinVal = 4;
    rec.Change = true;
    // Name and Change are not reset between the two runs: after Cancel the recipe is still "Kept"
    // and changed, so the No run gets the same save question and then loads the default.
    for (int a : {VKResCancel, VKResNo}) {
        SCOPED_TRACE(a);
        answer = a;
        messages.clear();
        calls.clear();
        page.New();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].kind, VKbtYesNoCancel);
        EXPECT_EQ(messages[0].text, LNG_GetString("MSG", "REC_Ask_Save") + "<BR><B>VK58M - Kept</B>");
        // Neither answer calls the host's save.
        EXPECT_FALSE(calls.contains("save"));
        EXPECT_EQ(rec.Name, a == VKResNo ? "DefaultRecipe" : "Kept");
    }
}

TEST_F(VK47Page, DockingATopicFreesThePreviousOneFirstAndMarksBothSeen)
{
    TFormVK47SimpleMain form(&rec);
    form.Page.New();
    // Docks the command type page inside PanSimpleDxBack and sets its global pointer.
    form.ClickItem(G::PLItem3);
    ASSERT_NE(FormVK47SimpleCommandType, nullptr);
    EXPECT_EQ(form.DockedTopic(), FormVK47SimpleCommandType);
    EXPECT_EQ(FormVK47SimpleCommandType->parentWidget(), form.PanSimpleDxBack);
    bool loadExistedWhileCommandLived = false;
    // Wraps the form's own dock callback, copied before it is replaced, so the check runs just
    // before the new page docks and sees whether the command page still existed then.
    form.Page.OnDockTopic = [&, dock = form.Page.OnDockTopic](int t) {
        loadExistedWhileCommandLived = FormVK47SimpleCommandType != nullptr;
        dock(t);
    };
    form.ClickItem(G::PLItem1);
    // False shows the previous page was freed before the next one was docked.
    EXPECT_FALSE(loadExistedWhileCommandLived);
    EXPECT_EQ(FormVK47SimpleCommandType, nullptr);
    ASSERT_NE(FormVK47SimpleLoad, nullptr);
    // Both the left and the entered topic show as seen; a topic never entered still shows as to
    // do.
    EXPECT_EQ(form.Page.ItemImage(G::PLItem3), G::ImageSeen);
    EXPECT_EQ(form.Page.ItemImage(G::PLItem1), G::ImageSeen);
    EXPECT_EQ(form.Page.ItemImage(G::PLItem2), G::ImageToDo);
    // Every topic item docks its page.
    for (G::Item item : {G::PLItem2, G::PLItem4, G::PLItem5, G::PLItem6, G::PLItem7}) {
        form.ClickItem(item);
        EXPECT_NE(form.DockedTopic(), nullptr) << G::TopicOf(item);
    }
    // After the loop only the last page docked, the heater break page, still exists.
    EXPECT_EQ(FormVK47SimpleLoad, nullptr);
    EXPECT_NE(FormVK47SimpleHB, nullptr);
}

TEST_F(VK47Page, RuleTablesOfLoadPhasesAndCommandType)
{
    // Phases after a load wiring choice: {load, phases before, phases after}.
    const int load[][3] = {{1, 3, 1}, {1, 1, 1}, {2, 1, 2}, {3, 1, 2}, {3, 3, 3}, {4, 2, 2}, {5, 1, 2}, {5, 3, 3}};
    for (const auto &c : load)
        EXPECT_EQ(R::VK47PhasesAfterLoad(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
    // Phase counts 1, 2, 3 allowed by the load wiring.
    const struct { int load; std::array<bool, 3> on; } phases[] = {
        {1, {true, false, false}}, {2, {false, true, true}}, {3, {false, false, true}},
        {4, {false, true, true}},  {5, {false, false, true}},
    };
    for (const auto &c : phases)
        EXPECT_EQ(R::VK47PhasesEnabled(c.load), c.on) << c.load;
    // Firing type after a command choice: {command, firing before, firing after}.
    const int cmd[][3] = {{1, 1, 3}, {2, 1, 3}, {1, 2, 2}, {2, 4, 4}, {3, 3, 1}, {3, 4, 1}, {3, 1, 1}};
    for (const auto &c : cmd)
        EXPECT_EQ(R::VK47FiringAfterCommand(c[0], c[1]), c[2]) << c[0] << "/" << c[1];

    // Through the pages: one phase with 3 stored, then delta 6 wires gives 2 and the Phases page
    // then offers 3 only.
    rec.Phases->RecBinVal = 3;
    // Choose stores the code, applies the rule above and marks the recipe changed: load 1 with
    // phases 3 gives phases 1.
    VK47Topics::Choose(VK47Topics::Load, rec, 1);
    EXPECT_EQ(rec.LoadType->RecBinVal, 1);
    EXPECT_EQ(rec.Phases->RecBinVal, 1);
    EXPECT_TRUE(rec.Change);
    // Load 3 with phases 1 gives 2, by the row {3, 1, 2}.
    VK47Topics::Choose(VK47Topics::Load, rec, 3);
    EXPECT_EQ(rec.Phases->RecBinVal, 2);
    // The view keeps the stored 2 checked although only code 3 is enabled for load 3.
    const TVKTopicView v = VK47Topics::View(VK47Topics::Phases, rec);
    EXPECT_EQ(v.checked, 2);
    EXPECT_FALSE(v.enabled[1]);
    EXPECT_FALSE(v.enabled[2]);
    EXPECT_TRUE(v.enabled[3]);
    // Phases marks the recipe changed too.
    rec.Change = false;
    VK47Topics::Choose(VK47Topics::Phases, rec, 3);
    EXPECT_EQ(rec.Phases->RecBinVal, 3);
    EXPECT_TRUE(rec.Change);
    // SSR: zero crossing; back to RS485: burst.
    VK47Topics::Choose(VK47Topics::CommandType, rec, 3);
    EXPECT_EQ(rec.FiringType->RecBinVal, 1);
    VK47Topics::Choose(VK47Topics::CommandType, rec, 1);
    EXPECT_EQ(rec.ControllType->RecBinVal, 1);
    EXPECT_EQ(rec.FiringType->RecBinVal, 3);
    // A code the page does not offer changes nothing.
    const auto before = snapshot();
    // Phase code 4 and load code 0 lie outside what the two pages offer.
    VK47Topics::Choose(VK47Topics::Phases, rec, 4);
    VK47Topics::Choose(VK47Topics::Load, rec, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(VK47Page, ShowingAndLeavingEachTopicPageChangesNothing)
{
    TFormVK47SimpleMain form(&rec);
    form.Page.New();
    rec.LoadType->RecBinVal = 1;
    rec.Phases->RecBinVal = 3;   // would become 1 if the load handler ran
    rec.ControllType->RecBinVal = 3;
    rec.FiringType->RecBinVal = 4;   // would become 1 if the command handler ran
    rec.Change = false;
    const auto before = snapshot();
    // Each of the first three topic pages is docked, shown, and the snapshot compared after every
    // one.
    for (G::Item item : {G::PLItem1, G::PLItem2, G::PLItem3}) {
        form.ClickItem(item);
        QWidget *page = form.DockedTopic();
        ASSERT_NE(page, nullptr);
        page->show();
        EXPECT_EQ(snapshot(), before) << G::TopicOf(item);
    }
    form.ClickItem(G::PLItem5);
    EXPECT_EQ(snapshot(), before);
    // The stored option is shown checked, a disabled one included.
    form.ClickItem(G::PLItem2);
    ASSERT_NE(FormVK47SimplePhases, nullptr);
    EXPECT_TRUE(FormVK47SimplePhases->Option(3)->isChecked());
    EXPECT_FALSE(FormVK47SimplePhases->Option(3)->isEnabled());
    EXPECT_TRUE(FormVK47SimplePhases->Option(1)->isEnabled());
}

TEST_F(VK47Page, UserChoiceOnAPageStoresAndTheSummaryShowsItAfterLeaving)
{
    TFormVK47SimpleMain form(&rec);
    form.Page.New();
    // Right after New: a coloured paragraph with the recipe name, then the report rows.
    const QString first = form.Page.Summary();
    EXPECT_TRUE(first.startsWith("<P bgcolor=\""));
    EXPECT_TRUE(first.contains("><FONT size=\"12\"><B>Name: DefaultRecipe</B></FONT></P><BR>"));
    // The rows are rebuilt from the report form and joined as HTML; the summary must end with
    // exactly this text.
    FormTalReport->VKRefresh();
    QString rows;
    for (const auto &row : FormTalReport->VKPrintTab.Tab)
        rows += row->GetHTMLRow();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(first.endsWith(rows));
    // Load is still the default 1 here, so the delta wiring text is absent.
    EXPECT_FALSE(first.contains("Delta 6 Wires"));

    form.ClickItem(G::PLItem1);
    ASSERT_NE(FormVK47SimpleLoad, nullptr);
    // The option's handler stores load 3 and, by the rule {3, 1, 2}, moves phases from 1 to 2.
    FormVK47SimpleLoad->Option(3)->click();
    EXPECT_EQ(rec.LoadType->RecBinVal, 3);
    EXPECT_TRUE(rec.Change);
    form.ClickItem(G::PLItem2);
    // Clicking the next item is what makes the summary show the new load.
    EXPECT_TRUE(form.Page.Summary().contains("Delta 6 Wires"));
    EXPECT_TRUE(FormVK47SimplePhases->Option(2)->isChecked());   // the interlock moved 1 to 2
}

TEST_F(VK47Page, FileCommandsReachTheHost)
{
    G page(rec, G::VK47);
    page.New();
    // Drops the entries New recorded, so the list below holds only the clicked commands.
    calls.clear();
    page.ItemClick(G::PLOpen);
    page.ItemClick(G::PLSave);
    page.ItemClick(G::PLSaveAs);
    EXPECT_EQ(page.NameText(), "Name: Saved.r47");
    page.ItemClick(G::PLPRint);
    page.ItemClick(G::PLDownload);
    page.ItemClick(G::PLClose);
    // The host is called in click order; Download first sets everything offline, and Print passes
    // false.
    EXPECT_EQ(calls, QStringList({"open", "save", "saveas", "print:0", "offline", "download", "close"}));
    // The recorded Close set MenuType 1, so the page shows no summary and no name.
    EXPECT_TRUE(page.Summary().isEmpty());
    EXPECT_TRUE(page.NameText().isEmpty());

    // A topic page docked when the recipe closes goes with it.
    int freed = 0;
    page.OnFreeTopic = [&] { ++freed; };
    // Saving clears the changed flag, so the following New asks nothing.
    rec.VKChange(false);   // saved: New asks nothing
    page.New();
    page.SelectTopic(3);
    ASSERT_EQ(page.DockedTopic(), 3);
    page.ItemClick(G::PLClose);
    EXPECT_EQ(page.DockedTopic(), 0);
    EXPECT_EQ(freed, 1);
}

// The host's file commands read the active recipe: whichever page was active before (or none), the
// one whose command is clicked is active when the host runs it.
TEST_F(VK47Page, FileCommandsMakeThePageRecipeActiveFirst)
{
    G page(rec, G::VK47);
    QStringList seen;
    // Starts from the fixture's host, so the callbacks not replaced here still record.
    TVKSimplePageHost h = VKSimplePageHost();
    // Records 1 when this page's recipe is the active one at the moment the host runs.
    auto note = [&](const char *what) { seen << QStringLiteral("%1:%2").arg(what).arg(PActiveRec == &rec); };
    h.actOpen = [&](TVKRecipes &) {
        note("open");
        return true;
    };
    h.actClose = [&](TVKRecipes &) { note("close"); };
    h.actSave = [&](TVKRecipes &) { note("save"); };
    h.actSaveAs = [&](TVKRecipes &) { note("saveas"); };
    VKSetSimplePageHost(h);
    for (G::Item item : {G::PLOpen, G::PLSave, G::PLSaveAs, G::PLClose}) {
        // The active recipe is cleared before each click, so each 1 shows the page set it itself.
        VKSetActiveRecipe(nullptr);
        page.ItemClick(item);
    }
    EXPECT_EQ(seen, QStringList({"open:1", "save:1", "saveas:1", "close:1"}));
}

TEST_F(VK47Page, NoteKeepsItsFirstLineAndTheGestureTogglesTheScaleTab)
{
    G page(rec, G::VK47);
    page.New();
    // Accepted: the page shows all the returned text, the recipe keeps only its first line.
    page.NoteClick();
    EXPECT_EQ(page.NoteText(), edited);
    EXPECT_EQ(rec.Notes, "first line");
    answer = VKResNo;   // editor cancelled
    edited = "other";
    rec.Change = false;
    page.NoteClick();
    EXPECT_EQ(rec.Notes, "first line");
    EXPECT_FALSE(rec.Change);
    // Typed notes are an edit of the recipe, worth the save question.
    page.NoteChanged("typed\r\nmore");
    EXPECT_EQ(rec.Notes, "typed");
    EXPECT_TRUE(rec.Change);

    const auto CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto CtrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Only the left button with exactly Ctrl+Shift or Ctrl+Alt toggles; Alt added to Ctrl+Shift,
    // Ctrl alone or the right button do not.
    const struct { Qt::MouseButton b; Qt::KeyboardModifiers m; bool toggles; } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, false},         {Qt::LeftButton, Qt::ControlModifier, false},
        {Qt::LeftButton, CtrlShift | Qt::AltModifier, false}, {Qt::RightButton, CtrlShift, false},
        {Qt::LeftButton, CtrlShift, true},               {Qt::LeftButton, CtrlAlt, true},
    };
    for (const auto &c : cases) {
        const int16_t before = page.VKMenuLevel;
        EXPECT_EQ(page.TitleMouseDown(c.b, c.m), c.toggles);
        // A toggle flips the level between 0 and 1: from 0 it becomes 1, from 1 it becomes 0.
        EXPECT_EQ(page.VKMenuLevel, c.toggles ? 1 - before : before);
        if (c.toggles)
            EXPECT_EQ(tabs.value("OPScaleVK47"), page.VKMenuLevel == 1);
    }
    // Only the scale tab was ever asked for, whatever the gesture.
    EXPECT_EQ(tabs.size(), 1);
}

// The guided form shares the Simple page frame with the list pages: the title gesture, the note
// box and the page's record in its recipe work through the form's own controls.
TEST_F(VK47Page, TheFormForwardsTitleGestureAndNoteBox)
{
    {
        // The form lives in this block only, so the checks after it see the recipe once the form
        // is gone.
        TFormVK47SimpleMain form(&rec);
        EXPECT_EQ(VKSimpleMainOf(&rec), &form);
        form.show();
        form.Page.New();

        QTest::mouseClick(form.lblTitle, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(form.MenuLevel(), 1);
        EXPECT_TRUE(tabs.value("OPScaleVK47"));
        // Ctrl alone is not the gesture: the level stays 1.
        QTest::mouseClick(form.lblTitle, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(form.MenuLevel(), 1);

        // The VK47 keeps the note's first line: Enter makes no second one. 200 typed at most.
        form.VKNote->setFocus();
        QTest::keyClicks(form.VKNote, "hello");
        // Return adds no line, so "!" lands on the same line: "hello!".
        QTest::keyClick(form.VKNote, Qt::Key_Return);
        QTest::keyClicks(form.VKNote, "!");
        EXPECT_EQ(rec.Notes, "hello!");
        EXPECT_TRUE(rec.Change);
        // 250 more characters are typed, but the note stops at 200: "hello!" and 194 x.
        QTest::keyClicks(form.VKNote, QString(250, 'x'));
        EXPECT_EQ(rec.Notes.size(), 200);
        EXPECT_EQ(form.VKNote->toPlainText(), rec.Notes);
    }
    // The form's destruction leaves the recipe pointing at no Simple page.
    EXPECT_EQ(rec.PSimpleMAin, nullptr);
    EXPECT_EQ(VKSimpleMainOf(&rec), nullptr);
}

TEST_F(VK47Page, UploadFreesTheTopicAndReadsThroughTheDialogFromTheSimulator)
{
    // Installs the hooks start-up installs; without them the upload path used below is not wired.
    VKInstallSimplePageHooks();   // as start-up does
    TFormVK47SimpleMain form(&rec);
    EXPECT_EQ(VKSimpleMainOf(&rec), &form);
    form.Page.New();
    form.ClickItem(G::PLItem1);
    ASSERT_NE(FormVK47SimpleLoad, nullptr);

    // The simulated unit answers through the port's loopback master; both instrument slots use
    // address 1.
    SimUnit unit("VK47");
    ASSERT_TRUE(VKUnit(unit.model).apply("VK47"));
    TVKSerPortMBus port;
    port.SetMasterFactory(unit.loopbackFactory());
    port.VKAddInstruments();
    for (int slot : {0, 1})
        port.VKStrum(slot)->SetAddress(1);
    // The global port the transfer reads; TearDown clears it.
    PortaSeriale = &port;
    // The unit's power scaling differs from the default recipe's.
    unit.model.setReg(6, 77);
    const QString before = form.Page.Summary();

    TVKSimplePageHost h = VKSimplePageHost();
    // Replaces the recorded dialog with the real one: one phase chosen, transfer delays made
    // no-ops for the send and then restored, and the dialog's result returned.
    h.runSimpleUploadDialog = [this] {
        calls << "upload";
        TFormSimpleUpLoad *d = VKFormSimpleUpLoad();
        d->show();
        d->CBConnectionChange(0);   // one phase
        VKSimpleTransfer().SetDelay([](int, bool) {});
        d->btnSendRec->click();
        VKSimpleTransfer().SetDelay(nullptr);
        return d->result() == QDialog::Accepted;
    };
    VKSetSimplePageHost(h);
    rec.Name = "Before";
    rec.VKChange(false);   // saved: the upload asks nothing
    // The upload frees the docked topic, sets everything offline, then runs the dialog.
    form.ClickItem(G::PLUpload);
    EXPECT_EQ(VKSimpleTransfer().LastResult(), TVKSimpleTransfer::Result::Done);
    EXPECT_EQ(FormVK47SimpleLoad, nullptr);   // freed before the read
    EXPECT_EQ(FormSimpleUpLoad, nullptr);      // freed after it
    // Offline is recorded just before the dialog runs.
    EXPECT_EQ(calls.mid(calls.indexOf("offline"), 2), QStringList({"offline", "upload"}));
    EXPECT_EQ(rec.PowerScal->RecBinVal, 77);
    // After the read the recipe stays loaded, and the topic items return to to do.
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_EQ(form.Page.ItemImage(G::PLItem1), G::ImageToDo);
    FormTalReport->VKRefresh();
    QString rows;
    for (const auto &row : FormTalReport->VKPrintTab.Tab)
        rows += row->GetHTMLRow();
    EXPECT_NE(form.Page.Summary(), before);
    EXPECT_TRUE(form.Page.Summary().endsWith(rows));
    // The page shows the summary it now holds.
    QTextDocument shown;
    // The summary is converted to Qt HTML and its plain text compared with what the panel shows.
    shown.setHtml(VKRichText::toQtHtml(form.Page.Summary()));
    EXPECT_EQ(form.PanSimpleDx->toPlainText(), shown.toPlainText());
}
