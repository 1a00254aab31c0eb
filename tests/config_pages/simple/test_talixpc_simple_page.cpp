// The TALIX PC-type Simple page (TaleX, TALIX C, PC/PN and S): its items and their group windows,
// which items each state, menu level and language text shows, the fast-settings item and the
// title gesture, with a recorded host.
#include "TFormSV3PHList.h"
#include "TFormTalixPCSimpleMain.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKParamList.h"
#include "VKSimplePageHost.h"
#include "VKToolOpeners.h"
#include "FormTalReport.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace T = VKTalixPC;

namespace {

// Every language slot of the row gets the same text, so whichever language index ChangeLang
// selects, lookups of this section and key return that text.
TLNGRecord txt(const char *section, const char *key, const char *text)
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = "txt";
    for (QString &l : r.Ln)
        l = QString::fromUtf8(text);
    return r;
}

// Each test gets a scaled recipe, the configurator, a text table installed as the main table, and
// a host whose callbacks only log a token into calls, so a test can compare the exact sequence of
// actions an item click produced.
class PCPage : public ::testing::Test
{
protected:
    TVKRecipesSV3PH rec;
    TVKConfigurator cfg;
    TLNGLang2System texts{QStringLiteral("MAIN")};
    // Message texts (prefixed "msg:") and host tokens in the order they happened; tests compare
    // whole lists, so an extra or reordered call fails.
    QStringList calls;
    // Last visibility set per tab name, filled by setTabVisible; a name never set reads back false
    // through operator[].
    QMap<QString, bool> tabs;
    // Widget handed back by listForm; tests compare the docked pointer against its address.
    QWidget list;
    // VKActiveRecipe as it was before the test, written back in TearDown.
    QString savedActive;

    // Replaces the whole table, so rows from an earlier call are gone: the four base rows plus
    // extra, then language 2 is selected.
    void setTexts(QVector<TLNGRecord> extra)
    {
        QVector<TLNGRecord> rows = {txt("SIMPLE", "menuTitle1", "Recipe TALIX S"), txt("SIMPLE", "submenu1", "Zones"),
                                    txt("MSG", "REC_Ask_OverWrite", "Overwrite?"), txt("MSG", "REC_Ask_Save", "Save?")};
        rows += extra;
        texts.SetRows(rows);
        texts.ChangeLang(2);
    }

    void SetUp() override
    {
        savedActive = VKActiveRecipe;
        setTexts({});
        LNG_SetMainTable(&texts);
        // Ok boxes are answered Ok and every question Yes, and each text lands in calls, so a test
        // expecting empty calls also proves no message appeared.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            calls << "msg:" + m.text;
            return m.kind == VKbtOk ? VKResOk : VKResYes;
        });
        // Parameters on the group boundaries of the windows: 5 and 6 (window 1 ends, 2 starts),
        // 9, 10 (no window but 2), 19, 20, 79 (window 8), 80 (only ALL), 299, 300 and 998 (VK).
        static const uint16_t groups[] = {0, 5, 6, 9, 10, 19, 20, 79, 80, 299, 300, 998};
        // Parameter i is named with three zero-padded digits ("004"), defaults to raw 20 + i in
        // 0..1000, and takes its group from groups[i]; the table has twelve entries, one for each
        // parameter 0..11 with MaxNumPar 11 below.
        VKSetScaleLoader([](TVKRecipesSV3PH &r) {
            for (int i = 0; i <= r.MaxNumPar; ++i)
                r.Par(i)->VKInit(QStringLiteral("%1").arg(i, 3, 10, QChar('0')), uint16_t(20 + i), 0, 1000, 0, 1000, "-",
                                 0, false, i > 0, groups[i], true);
            return true;
        });
        rec.Model = "TALIXS";
        rec.ModelDisplay = "TALIX S";
        rec.TabSimpleName = "SIMPLE";
        rec.TabName = "TAB";
        // The PC page type; with model TALIXS the fast-settings item stays hidden.
        rec.SimpleType = vkRecTypePC;
        rec.MaxNumPar = 11;
        rec.VKLoadDefault();
        rec.Name = "MyRecipe";
        // The recipe starts unchanged.
        rec.Change = false;
        // Globals the page reads: the configurator, the active model key (read when a page is
        // built) and the active recipe.
        VKConfigurator = &cfg;
        VKActiveRecipe = rec.Model;
        VKSetActiveRecipe(&rec);

        TVKSimplePageHost h;
        // Open and upload report success by returning true.
        h.actOpen = [this](TVKRecipes &) {
            calls << "open";
            return true;
        };
        h.actClose = [this](TVKRecipes &) { calls << "close"; };
        h.actSave = [this](TVKRecipes &) { calls << "save"; };
        h.actSaveAs = [this](TVKRecipes &) { calls << "saveas"; };
        h.enableClose = [](bool) {};
        h.setAllOffline = [this] { calls << "offline"; };
        // Always answers nullptr, logging the name asked for, e.g. "find:FormWitz_TALIXS" on New.
        h.findComponent = [this](const QString &name) -> QObject * {
            calls << "find:" + name;
            return nullptr;
        };
        h.setTabVisible = [this](const QString &name, bool v) { tabs[name] = v; };
        h.runUploadDialog = [this] {
            calls << "upload";
            return true;
        };
        h.runDownloadDialog = [this] { calls << "download"; };
        // The bool argument is formatted as an integer, so read-only false logs "print:0".
        h.printReport = [this](bool ro) { calls << QStringLiteral("print:%1").arg(ro); };
        h.listForm = [this](TVKRecipesSV3PH &) { return &list; };
        h.listReadLabel = [this](QWidget *, int ref) { calls << QStringLiteral("readLabel:%1").arg(ref); };
        // Logs the start and end a group window asks the list to keep, e.g. "hideNotUse:6-20".
        h.listHideNotUse = [this](QWidget *, int s, int e) { calls << QStringLiteral("hideNotUse:%1-%2").arg(s).arg(e); };
        h.listClose = [this](QWidget *) { calls << "listClose"; };
        VKSetSimplePageHost(h);
    }
    // Undoes every global set in SetUp and clears the report form, so the next test starts from
    // nothing.
    void TearDown() override
    {
        VKSetSimplePageHost({});
        VKSetScaleLoader(nullptr);
        VKSetToolOpener(TVKTool::FastSet, {});
        TVKMsg::setResponder(nullptr);
        VKSetActiveRecipe(nullptr);
        VKActiveRecipe = savedActive;
        LNG_SetMainTable(nullptr);
        VKConfigurator = nullptr;
        delete FormTalReport;
        FormTalReport = nullptr;
    }
    // Names of the visible items in page order; order matters because results are compared as
    // whole lists.
    static QStringList visibleNames(const TVKListSimplePage &p)
    {
        QStringList v;
        for (int i = 0; i < p.Count(); ++i)
            if (p.ItemVisible(i))
                v << p.DefAt(i).name;
        return v;
    }
};

} // namespace

TEST_F(PCPage, ItemsInOrderWithTheirKeysAndTags)
{
    TVKListSimplePage page(rec, T::Layout());
    struct Row { const char *name, *key; int tag; };
    const Row expected[] = {
        {"PLMain1", "menuTitle2", 0}, {"PLNew", "menu18", 0}, {"PLOpen", "menu14", 0}, {"PLClose", "menu20", 0},
        {"PLSave", "menu15", 0}, {"PLSaveAs", "menu16", 0}, {"PLUpload", "menu12", 0}, {"PLDownload", "menu11", 0},
        {"PLPRint", "menu13", 0}, {"PLPrintReport", "menu22", 0}, {"PLFastSettings", "menu23", 0},
        {"PLMain2", "menuTitle1", 0}, {"PLMenu1", "submenu1", 1}, {"PLMenu2", "submenu2", 2},
        {"PLMenu3", "submenu3", 3}, {"PLMenu4", "submenu4", 4}, {"PLMenu5", "submenu5", 5},
        {"PLMenu6", "submenu6", 6}, {"PLMenu7", "submenu7", 7}, {"PLMenu8", "submenu8", 8},
        {"PLVK", "submenuVK", 0}, {"PLAll", "submenuAll", 0}};
    // Twenty-two items; tag is the group number 1..8 on PLMenu1..PLMenu8 and 0 on all others.
    ASSERT_EQ(page.Count(), int(std::size(expected)));
    for (int i = 0; i < page.Count(); ++i) {
        EXPECT_STREQ(page.DefAt(i).name, expected[i].name);
        EXPECT_STREQ(page.DefAt(i).key, expected[i].key);
        EXPECT_EQ(page.DefAt(i).tag, expected[i].tag);
    }
    // Design captions while the table has no text; the table's text otherwise.
    EXPECT_EQ(page.ItemCaption(T::PLMenu3), "Menu 3");
    // menu23 has no row, so the design caption shows; submenu1 has one ("Zones"), and the title
    // comes from menuTitle1, the key of PLMain2.
    EXPECT_EQ(page.ItemCaption(T::PLFastSettings), "Fast Settings");
    EXPECT_EQ(page.ItemCaption(T::PLMenu1), "Zones");
    EXPECT_EQ(page.Title(), "Recipe TALIX S");
}

TEST_F(PCPage, GroupWindowsAskTheListForTheirRanges)
{
    TVKListSimplePage page(rec, T::Layout());
    page.VKMenus.VKMenuLevel = _ML_VK;
    page.VKInitTree();
    QWidget *docked = nullptr;
    page.OnDockList = [&](QWidget *l) { docked = l; };
    struct Case { int item; const char *call; };
    // After the first window each range is 15 wide and overlaps its neighbour by five: window n
    // asks 10n-4..10n, so window 3 gives 16-30 and window 8 66-80; window 1 starts at 1.
    const Case cases[] = {{T::PLMenu1, "hideNotUse:1-10"},  {T::PLMenu2, "hideNotUse:6-20"},
                          {T::PLMenu3, "hideNotUse:16-30"}, {T::PLMenu4, "hideNotUse:26-40"},
                          {T::PLMenu5, "hideNotUse:36-50"}, {T::PLMenu6, "hideNotUse:46-60"},
                          {T::PLMenu7, "hideNotUse:56-70"}, {T::PLMenu8, "hideNotUse:66-80"},
                          {T::PLVK, "hideNotUse:300-999"},  {T::PLAll, "hideNotUse:1-999"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(page.DefAt(c.item).name);
        calls.clear();
        docked = nullptr;
        EXPECT_EQ(page.ItemImage(c.item), TVKListSimplePage::ImageToDo);
        page.ItemClick(c.item);
        EXPECT_EQ(calls, QStringList{c.call});
        EXPECT_EQ(docked, &list);
        EXPECT_EQ(page.ItemImage(c.item), TVKListSimplePage::ImageSeen);
        EXPECT_TRUE(page.Summary().isEmpty());
    }
    // No picture on the file items.
    EXPECT_EQ(page.ItemImage(T::PLNew), -1);
    EXPECT_EQ(page.ItemImage(T::PLFastSettings), -1);
}

TEST_F(PCPage, GroupWindowsListTheirGroupsOnTheRealList)
{
    // The real parameter list behind the page: which parameters each window lists.
    TFormSV3PHList form(&rec);
    // Copies the recorded host and clears its list callbacks, so the ranges are applied by the
    // real form.
    TVKSimplePageHost h = VKSimplePageHost();
    h.listForm = [&form](TVKRecipesSV3PH &) { return &form; };
    h.listHideNotUse = nullptr;
    h.listReadLabel = nullptr;
    h.listClose = nullptr;
    VKSetSimplePageHost(h);
    TVKListSimplePage page(rec, T::Layout());
    page.VKMenus.VKMenuLevel = _ML_VK;
    page.VKInitTree();
    TFormSV3PHList *grid = &form;
    grid->VKReadLabel(0);
    auto groupsShown = [&] {
        QList<int> g;
        // Groups of the rows the list shows, in row order.
        for (int r : grid->Model()->VisibleRows())
            g << grid->Model()->ParamOf(r)->Grp;
        return g;
    };
    struct Case { int item; QList<int> groups; };
    // The range is compared with the group number, start included and end excluded: window 1
    // (1-10) lists 5, 6 and 9 but not 10, window 8 (66-80) lists 79 but not 80, and ALL omits
    // parameter 0 of group 0.
    const Case cases[] = {{T::PLMenu1, {5, 6, 9}},        {T::PLMenu2, {6, 9, 10, 19}}, {T::PLMenu3, {19, 20}},
                          {T::PLMenu8, {79}},             {T::PLVK, {300, 998}},
                          {T::PLAll, {5, 6, 9, 10, 19, 20, 79, 80, 299, 300, 998}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(page.DefAt(c.item).name);
        page.ItemClick(c.item);
        EXPECT_EQ(groupsShown(), c.groups);
    }
}

TEST_F(PCPage, VisibilityByStateLevelAndCaption)
{
    // submenu2 has an empty text (hidden), submenu3 none (design caption, shown), menu15 (Save)
    // an empty text.
    setTexts({txt("SIMPLE", "submenu2", ""), txt("SIMPLE", "menu15", ""), txt("SIMPLE", "submenu6", ""),
              txt("SIMPLE", "submenu7", ""), txt("SIMPLE", "submenu8", "")});
    // Before a recipe is loaded only the first title, New, Open and Upload show.
    const QStringList empty = {"PLMain1", "PLNew", "PLOpen", "PLUpload"};
    // Save (menu15) and windows 2, 6, 7 and 8 have empty texts and stay hidden; window 3 has no
    // row and shows its design caption.
    const QStringList loaded = {"PLMain1", "PLNew",  "PLOpen",  "PLClose", "PLSaveAs", "PLUpload", "PLDownload",
                                "PLPRint", "PLPrintReport", "PLMain2", "PLMenu1", "PLMenu3", "PLMenu4", "PLMenu5"};
    struct Case { bool isLoaded; int16_t level; QStringList extra; };
    const Case cases[] = {{false, _ML_NORMAL, {}}, {false, _ML_EXPERT, {}}, {false, _ML_VK, {}},
                          {true, _ML_NORMAL, {}},  {true, _ML_EXPERT, {"PLVK"}}, {true, _ML_VK, {"PLVK", "PLAll"}}};
    TVKListSimplePage page(rec, T::Layout());   // TALIX S: no fast settings
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("loaded %1 level %2").arg(c.isLoaded).arg(c.level).toStdString());
        page.VKMenus.VKMenuLevel = c.level;
        if (c.isLoaded)
            page.VKInitTree();
        else
            page.VKInitEmpityTree();
        EXPECT_EQ(visibleNames(page), (c.isLoaded ? loaded : empty) + c.extra);
    }

    // An empty text for New hides it in the empty state too.
    setTexts({txt("SIMPLE", "menu18", "")});
    page.VKInitEmpityTree();
    // Re-initialising the tree neither runs a host action nor shows a message, since calls stays
    // empty.
    EXPECT_EQ(visibleNames(page), QStringList({"PLMain1", "PLOpen", "PLUpload"}));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PCPage, FastSettingsOnlyForTheCAndTaleXModels)
{
    struct Case { const char *model; bool shown; };
    const Case cases[] = {{"TALEX", true},      {"TALEX3PH", true},   {"TALEX1x3", false}, {"TALIXC", true},
                          {"TALIXC2PH", true},  {"TALIXC3PH", true},  {"TALIXPC", false},  {"TALIXPCRST", false},
                          {"TALIXPN", false},   {"TALIXPN2", false},  {"TALIXS", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        VKActiveRecipe = c.model;
        TVKListSimplePage page(rec, T::Layout());
        // Each model is checked right after the page is built and again after both tree states.
        EXPECT_EQ(page.ItemVisible(T::PLFastSettings), c.shown);
        page.VKInitTree();
        EXPECT_EQ(page.ItemVisible(T::PLFastSettings), c.shown);
        // The model active when the page was made decides, not the one active now.
        VKActiveRecipe = c.shown ? "TALIXS" : "TALIXC";
        page.VKInitEmpityTree();
        EXPECT_EQ(page.ItemVisible(T::PLFastSettings), c.shown);
    }
}

TEST_F(PCPage, FastSettingsOpensTheRegisteredWizardOnce)
{
    VKActiveRecipe = "TALIXC";
    TVKListSimplePage page(rec, T::Layout());
    // Without a registered opener the click does nothing at all.
    page.ItemClick(T::PLFastSettings);   // no wizard installed: nothing happens
    EXPECT_TRUE(calls.isEmpty());
    int opened = 0;
    VKSetToolOpener(TVKTool::FastSet, [&] { ++opened; });
    page.ItemClick(T::PLFastSettings);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PCPage, NewLeavesTheScaleDefaults)
{
    TVKListSimplePage page(rec, T::Layout());
    rec.MenuType = 1;
    rec.Par(4)->RecBinVal = 500;
    rec.Name = "DefaultRecipe";
    page.ItemClick(T::PLNew);
    // New closes the list, looks up the wizard form named after the model, then reloads labels
    // with reference 0.
    EXPECT_EQ(calls, QStringList({"listClose", "find:FormWitz_TALIXS", "readLabel:0"}));
    for (int i = 1; i <= rec.MaxNumPar; ++i)
        EXPECT_EQ(rec.Par(i)->RecBinVal, 20 + i) << "P" << i;
    EXPECT_EQ(rec.MenuType, 2);
    // The name shown is rec.Name as set before New.
    EXPECT_EQ(page.NameText(), "Name: DefaultRecipe");
    for (int g = T::PLMenu1; g <= T::PLAll; ++g)
        EXPECT_EQ(page.ItemImage(g), TVKListSimplePage::ImageToDo);
}

TEST_F(PCPage, OpenGivesEveryGroupItemItsToDoPicture)
{
    TVKListSimplePage page(rec, T::Layout());
    page.VKInitTree();
    page.ItemClick(T::PLMenu2);
    page.ItemClick(T::PLVK);
    calls.clear();
    page.ItemClick(T::PLOpen);
    EXPECT_EQ(calls, QStringList{"open"});
    for (int g = T::PLMenu1; g <= T::PLAll; ++g)
        EXPECT_EQ(page.ItemImage(g), TVKListSimplePage::ImageToDo);
}

TEST_F(PCPage, TitleGestureTogglesLevelsAndTabs)
{
    TVKListSimplePage page(rec, T::Layout());
    const auto CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto CtrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Plain Ctrl is not handled, and no tab changes.
    EXPECT_FALSE(page.TitleMouseDown(Qt::LeftButton, Qt::ControlModifier));
    EXPECT_TRUE(tabs.isEmpty());

    struct Step { Qt::KeyboardModifiers mods; int16_t level; bool vk, all, expertTab, scaleTab; };
    // Ctrl+Shift goes to Expert from Normal or VK and from Expert back to Normal; Ctrl+Alt goes to
    // VK from Normal or Expert and from VK back to Normal.
    const Step steps[] = {{CtrlShift, _ML_EXPERT, true, false, true, false},
                          {CtrlAlt, _ML_VK, true, true, true, true},
                          {CtrlAlt, _ML_NORMAL, false, false, false, false},
                          {CtrlAlt, _ML_VK, true, true, true, true},
                          {CtrlShift, _ML_EXPERT, true, false, true, false},
                          {CtrlShift, _ML_NORMAL, false, false, false, false}};
    for (const Step &s : steps) {
        ASSERT_TRUE(page.TitleMouseDown(Qt::LeftButton, s.mods));
        EXPECT_EQ(page.VKMenus.VKMenuLevel, s.level);
        EXPECT_EQ(rec.MenuType, 2);
        EXPECT_EQ(page.ItemVisible(T::PLVK), s.vk);
        EXPECT_EQ(page.ItemVisible(T::PLAll), s.all);
        // Tab names are built from the model: the expert tab shows at Expert and VK, the scale tab
        // only at VK, and InExpertMode follows any level above Normal.
        EXPECT_EQ(tabs["OPExpertTALIXS"], s.expertTab);
        EXPECT_EQ(tabs["OPScaleTALIXS"], s.scaleTab);
        EXPECT_EQ(cfg.InExpertMode, s.level != _ML_NORMAL);
    }
}

TEST_F(PCPage, FormIsFoundThroughItsRecipeAndRunsItemsOnSelection)
{
    {
        TFormTalixPCSimpleMain form(rec);
        EXPECT_EQ(TPC_GetSimpleMain(&rec), &form);
        EXPECT_EQ(VKSimpleMainOf(&rec), &form);
        form.Page.VKMenus.VKMenuLevel = _ML_EXPERT;
        // The expert level reads back as 1.
        EXPECT_EQ(VKSimpleMenuLevel(&rec), 1);
        form.resize(800, 700);
        form.show();
        form.Page.VKInitTree();
        EXPECT_FALSE(form.MenuItem(T::PLMenu1)->isHidden());
        EXPECT_EQ(form.MenuItem(T::PLMenu1)->text(), "Zones");
        EXPECT_TRUE(form.MenuItem(T::PLFastSettings)->isHidden());

        // A command runs on its selection, once the click is over, and can be chosen again.
        auto click = [&](int item) {
            // The click goes to the item's centre in the viewport, then pending events run so the
            // deferred command executes before the checks.
            QTest::mouseClick(form.PLMenu->viewport(), Qt::LeftButton, {},
                              form.PLMenu->visualItemRect(form.MenuItem(item)).center());
            QCoreApplication::processEvents();
        };
        click(T::PLPRint);
        click(T::PLPRint);
        EXPECT_EQ(calls, QStringList({"print:0", "print:0"}));
        // A command item clears the selection, which is why the second Print click runs again; a
        // group item stays selected.
        EXPECT_EQ(form.PLMenu->currentItem(), nullptr);
        calls.clear();
        click(T::PLMenu4);
        EXPECT_EQ(calls, QStringList{"hideNotUse:26-40"});
        EXPECT_EQ(form.PLMenu->currentItem(), form.MenuItem(T::PLMenu4));
        // The docked list became a child of the form; detaching it keeps the form's child cleanup
        // from deleting the member widget, which would then be deleted a second time with the test
        // object.
        list.setParent(nullptr);
    }
    EXPECT_EQ(rec.PSimpleMAin, nullptr);
}
