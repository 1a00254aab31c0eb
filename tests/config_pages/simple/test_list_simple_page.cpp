// The list Simple page's behaviour with a recorded host: which commands run, in which order, and
// what the page shows afterwards.
#include "FormTalReport.h"
#include "IVKSimpleMainPage.h"
#include "TFormSV3PHSimpleMain.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKListSimplePage.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKSimplePageHost.h"
#include "VKTransferEngine.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using P = TVKListSimplePage;

namespace {

TLNGRecord txt(const char *section, const char *key, const char *en)
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = "txt";
    for (QString &l : r.Ln)
        l = QString::fromUtf8(en);
    return r;
}

class ListPage : public ::testing::Test
{
protected:
    TVKRecipesSV3PH rec;
    TVKConfigurator cfg;
    TLNGLang2System texts{QStringLiteral("MAIN")};
    QStringList calls;                  // host calls in order
    QList<VKMsgShown> messages;
    int answer = VKResYes;              // answer to every Yes/No question
    bool uploadOk = true;
    bool saveFails = false;   // the host's save leaves the recipe changed (no file, write failed)
    QObject *wizard = nullptr;
    QWidget list;                       // stands for the recipe's parameter list form
    QMap<QString, bool> tabs;

    void SetUp() override
    {
        texts.SetRows({txt("SIMPLE_SV3PH", "menuTitle1", "Recipe SOLVARA 3PH"), txt("SIMPLE_SV3PH", "menu18", "New"),
                       txt("MSG", "REC_Ask_OverWrite", "Overwrite?"), txt("MSG", "REC_Ask_Save", "Save?"),
                       txt("MSG", "EDIT_Name_NewRecipe", "(new)"),
                       txt("MSG", "REC_No_ScaleTable", "No parameter table")});
        texts.ChangeLang(2);
        LNG_SetMainTable(&texts);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            messages << m;
            calls << "msg:" + m.text;
            return m.kind == VKbtOk ? VKResOk : answer;
        });
        // Defaults of the scale table: 10 parameters, P5 of group 99, P6 read-only.
        VKSetScaleLoader([](TVKRecipesSV3PH &r) {
            for (int i = 0; i <= r.MaxNumPar; ++i)
                r.Par(i)->VKInit(QStringLiteral("%1").arg(i, 3, 10, QChar('0')), uint16_t(i == 18 ? 1 : 10 + i), 0, 1000, 0, 1000,
                                 "%", 0, i == 6, true, i == 5 ? 99 : uint16_t(10 * i + 1), true);
            return true;
        });
        rec.Model = "SOLVARA3PH";
        rec.ModelDisplay = "SOLVARA 3PH";
        rec.TabSimpleName = "SIMPLE_SV3PH";
        rec.TabName = "EXPERT_SV3PH";
        rec.SimpleType = vkRecTypeSV;
        rec.MaxNumPar = 10;
        rec.VisualGroups.Add(1, 99);
        rec.VisualGroups.Add(100, 149);
        rec.VKLoadDefault();
        rec.Name = "MyRecipe";
        rec.Change = false;
        VKConfigurator = &cfg;
        VKSetActiveRecipe(&rec);

        TVKSimplePageHost h;
        h.actOpen = [this](TVKRecipes &) {
            calls << "open";
            return true;
        };
        h.actClose = [this](TVKRecipes &r) {
            calls << "close";
            // As the real Close: the recipe leaves its page unless the save it asked for failed.
            if (!(r.Change && saveFails))
                r.MenuType = 1;
        };
        h.actSave = [this](TVKRecipes &r) {
            calls << "save:" + r.Name;
            if (!saveFails)
                r.VKChange(false);
        };
        h.actSaveAs = [this](TVKRecipes &) { calls << "saveas"; };
        h.enableClose = [this](bool e) { calls << QStringLiteral("enableClose:%1").arg(e); };
        h.setAllOffline = [this] { calls << "offline"; };
        h.findComponent = [this](const QString &name) -> QObject * {
            calls << "find:" + name;
            return wizard && wizard->objectName().compare(name, Qt::CaseInsensitive) == 0 ? wizard : nullptr;
        };
        h.showWizard = [this](QObject *w) {
            calls << "wizard:" + w->objectName();
            rec.Par(3)->RecBinVal = 777;   // the wizard writes into the recipe
        };
        h.setTabVisible = [this](const QString &name, bool v) { tabs[name] = v; };
        h.runUploadDialog = [this] {
            calls << "upload";
            return uploadOk;
        };
        h.runDownloadDialog = [this] { calls << "download"; };
        h.printReport = [this](bool ro) { calls << QStringLiteral("print:%1").arg(ro); };
        h.editNotes = [this](QString &t) {
            calls << "notes:" + t;
            t = "edited notes";
            return answer == VKResYes;
        };
        h.listForm = [this](TVKRecipesSV3PH &) { return &list; };
        h.listReadLabel = [this](QWidget *, int ref) { calls << QStringLiteral("readLabel:%1").arg(ref); };
        h.listHideNotUse = [this](QWidget *, int s, int e) { calls << QStringLiteral("hideNotUse:%1-%2").arg(s).arg(e); };
        h.listClose = [this](QWidget *) { calls << "listClose"; };
        VKSetSimplePageHost(h);
    }
    void TearDown() override
    {
        VKSetSimplePageHost({});
        VKSetScaleLoader(nullptr);
        TVKMsg::setResponder(nullptr);
        VKSetActiveRecipe(nullptr);
        LNG_SetMainTable(nullptr);
        VKConfigurator = nullptr;
        delete FormTalReport;
        FormTalReport = nullptr;
    }
    static std::vector<P::Item> visibleItems(const P &p)
    {
        std::vector<P::Item> v;
        for (int i = 0; i < P::ItemCount; ++i)
            if (p.ItemVisible(P::Item(i)))
                v.push_back(P::Item(i));
        return v;
    }
};

const std::vector<P::Item> kEmpty = {P::PLMain1, P::PLNew, P::PLOpen, P::PLUpload};
const std::vector<P::Item> kLoaded = {P::PLMain1, P::PLNew, P::PLOpen, P::PLClose, P::PLSave, P::PLSaveAs,
                                      P::PLUpload, P::PLDownload, P::PLPRint, P::PLPrintReport, P::PLMain2,
                                      P::PLOperator, P::PLSetup, P::PLConf};

} // namespace

TEST_F(ListPage, EmptyAndLoadedStates)
{
    P page(rec);
    EXPECT_EQ(visibleItems(page), kEmpty);
    EXPECT_EQ(page.Title(), "Recipe SOLVARA 3PH");
    EXPECT_EQ(page.ItemCaption(P::PLNew), "New");
    EXPECT_EQ(page.ItemCaption(P::PLSaveAs), "Salva Con Nome");   // no text: the design caption
    page.VKMenus.VKAddOperatorItem("line", 1);
    page.VKInitTree();
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_EQ(visibleItems(page), kLoaded);
    page.VKInitEmpityTree();
    EXPECT_EQ(rec.MenuType, 1);
    EXPECT_EQ(visibleItems(page), kEmpty);
    EXPECT_EQ(page.VKMenus.VKCountOperator, 0);
    EXPECT_TRUE(page.VKMenus.VKOperator.isEmpty());
    EXPECT_TRUE(calls.isEmpty());   // entering a state runs no command
}

TEST_F(ListPage, TitleGestureSwitchesTheMenuLevel)
{
    P page(rec);
    const auto CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

    // Anything but the two exact combinations with the left button does nothing.
    EXPECT_FALSE(page.TitleMouseDown(Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(page.TitleMouseDown(Qt::LeftButton, CtrlAlt | Qt::ShiftModifier));
    EXPECT_FALSE(page.TitleMouseDown(Qt::RightButton, CtrlAlt));
    EXPECT_EQ(visibleItems(page), kEmpty);
    EXPECT_TRUE(tabs.isEmpty());

    // Ctrl+Alt on an empty page: the loaded items with the VK groups, both tabs.
    ASSERT_TRUE(page.TitleMouseDown(Qt::LeftButton, CtrlAlt));
    EXPECT_EQ(page.VKMenus.VKMenuLevel, _ML_VK);
    std::vector<P::Item> all = kLoaded;
    all.push_back(P::PLVk);
    all.push_back(P::PLAll);
    EXPECT_EQ(visibleItems(page), all);
    EXPECT_TRUE(cfg.InExpertMode);
    EXPECT_TRUE(tabs["OPExpertSOLVARA3PH"]);
    EXPECT_TRUE(tabs["OPScaleSOLVARA3PH"]);

    // Ctrl+Shift: expert level (VK group, no ALL, no Scale tab); again: back to normal.
    ASSERT_TRUE(page.TitleMouseDown(Qt::LeftButton, CtrlShift));
    EXPECT_EQ(page.VKMenus.VKMenuLevel, _ML_EXPERT);
    EXPECT_TRUE(page.ItemVisible(P::PLVk));
    EXPECT_FALSE(page.ItemVisible(P::PLAll));
    EXPECT_TRUE(tabs["OPExpertSOLVARA3PH"]);
    EXPECT_FALSE(tabs["OPScaleSOLVARA3PH"]);
    ASSERT_TRUE(page.TitleMouseDown(Qt::LeftButton, CtrlShift));
    EXPECT_EQ(page.VKMenus.VKMenuLevel, _ML_NORMAL);
    EXPECT_EQ(visibleItems(page), kLoaded);
    EXPECT_FALSE(cfg.InExpertMode);
    EXPECT_FALSE(tabs["OPExpertSOLVARA3PH"]);
    EXPECT_FALSE(tabs["OPScaleSOLVARA3PH"]);
}

TEST_F(ListPage, GroupItemsShowTheirRangeOfTheList)
{
    P page(rec);
    page.VKInitTree();
    page.VKMenus.VKMenuLevel = _ML_VK;
    QWidget *docked = nullptr;
    page.OnDockList = [&](QWidget *l) { docked = l; };
    struct Case { P::Item item; const char *call; };
    for (const Case &c : {Case{P::PLOperator, "hideNotUse:1-99"}, Case{P::PLSetup, "hideNotUse:100-149"},
                          Case{P::PLConf, "hideNotUse:150-299"}, Case{P::PLVk, "hideNotUse:300-999"},
                          Case{P::PLAll, "hideNotUse:1-999"}}) {
        calls.clear();
        docked = nullptr;
        EXPECT_EQ(page.ItemImage(c.item), P::ImageToDo);
        page.ItemClick(c.item);
        EXPECT_EQ(docked, &list);
        EXPECT_EQ(calls, QStringList{c.call});
        EXPECT_EQ(page.ItemImage(c.item), P::ImageSeen);
        EXPECT_EQ(page.ShownGroup(), c.item);
        EXPECT_TRUE(page.Summary().isEmpty());
    }
}

TEST_F(ListPage, NewOnAnEmptyPageResetsShowsTheWizardAndLoads)
{
    P page(rec);
    QObject wiz;
    wiz.setObjectName("formwitz_solvara3ph");   // found whatever the case
    wizard = &wiz;
    rec.MenuType = 1;
    rec.Par(4)->RecBinVal = 500;
    rec.Change = true;
    rec.Name = "DefaultRecipe";   // the default, not on its page yet: nothing to ask about
    rec.Notes = "old";

    page.New();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(calls, QStringList({"listClose", "find:FormWitz_SOLVARA3PH", "wizard:formwitz_solvara3ph",
                                  "readLabel:0", "enableClose:1"}));
    EXPECT_EQ(rec.Par(4)->RecBinVal, 14);    // back to its default
    EXPECT_EQ(rec.Par(3)->RecBinVal, 777);   // the wizard's answer stays
    EXPECT_EQ(rec.Name, "DefaultRecipe");
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_EQ(visibleItems(page), kLoaded);
    EXPECT_EQ(page.NameText(), "Name: DefaultRecipe");
    EXPECT_EQ(page.NoteText(), "");   // the blank notes of a new recipe leave room to type
    EXPECT_TRUE(page.Summary().startsWith(
        "<P bgcolor=\"#7FC8C7\"><FONT size=\"12\"><B>Name: DefaultRecipe</B></FONT></P><BR>"));
    for (P::Item g : {P::PLOperator, P::PLSetup, P::PLConf, P::PLVk, P::PLAll})
        EXPECT_EQ(page.ItemImage(g), P::ImageToDo);

    // Without a wizard New goes on with the scale defaults; the new recipe it replaces was never
    // saved, and is offered for saving: the one question New asks.
    wizard = nullptr;
    calls.clear();
    answer = VKResYes;
    page.New();
    EXPECT_EQ(calls, QStringList({"msg:Save?<BR><B>SOLVARA 3PH (new)</B>", "save:DefaultRecipe", "listClose", "find:FormWitz_SOLVARA3PH",
                                  "readLabel:0", "enableClose:1"}));
    EXPECT_EQ(rec.Par(3)->RecBinVal, 13);
}

// New over a recipe on its page asks one question: whether to replace it (red) when it is as saved,
// whether to save its edits first (navy, with Cancel) when it is changed. What stops New leaves
// recipe and page as they were.
TEST_F(ListPage, NewOnALoadedPageAsksOneQuestion)
{
    const struct {
        const char *what;
        bool changed;
        int answer;
        QStringList calls;   // up to the reset
        bool replaced;
    } cases[] = {
        // Either question names the recipe, model and name, as the exit question does.
        {"as saved, No", false, VKResNo, {"msg:Overwrite?<BR><B>SOLVARA 3PH - MyRecipe</B>"}, false},
        {"as saved, Yes", false, VKResYes, {"msg:Overwrite?<BR><B>SOLVARA 3PH - MyRecipe</B>", "listClose"}, true},
        {"changed, Cancel", true, VKResCancel, {"msg:Save?<BR><B>SOLVARA 3PH - MyRecipe</B>"}, false},
        {"changed, No", true, VKResNo, {"msg:Save?<BR><B>SOLVARA 3PH - MyRecipe</B>", "listClose"}, true},
        {"changed, Yes", true, VKResYes, {"msg:Save?<BR><B>SOLVARA 3PH - MyRecipe</B>", "save:MyRecipe", "listClose"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rec.VKLoadDefault();
        rec.Name = "MyRecipe";
        P page(rec);
        page.VKInitTree();
        page.VKPrintSummary();
        rec.Par(4)->RecBinVal = 500;
        rec.Change = c.changed;
        const QString summary = page.Summary();
        answer = c.answer;
        calls.clear();
        messages.clear();
        page.New();
        EXPECT_EQ(calls.mid(0, c.calls.size()), c.calls);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].colour, c.changed ? VKclInfo : VKclAlarm);
        EXPECT_EQ(messages[0].kind, c.changed ? VKbtYesNoCancel : VKbtYesNo);
        if (c.replaced) {
            EXPECT_EQ(rec.Par(4)->RecBinVal, 14);
        } else {
            EXPECT_EQ(calls, c.calls);
            EXPECT_EQ(rec.Par(4)->RecBinVal, 500);
            EXPECT_EQ(rec.MenuType, 2);
            EXPECT_EQ(rec.Name, "MyRecipe");
            EXPECT_EQ(page.Summary(), summary);
        }
    }
}

// A changed recipe on the page is offered for saving before New replaces it, whether it has a file
// of its own or was never saved.
TEST_F(ListPage, NewAsksToSaveAChangedRecipeSavedBeforeOrNot)
{
    const struct {
        const char *name;
        const char *named;   // as the question names it
    } recipes[] = {{"MyRecipe", "SOLVARA 3PH - MyRecipe"}, {"DefaultRecipe", "SOLVARA 3PH (new)"}};
    for (const auto &[name, named] : recipes) {
        SCOPED_TRACE(name);
        P page(rec);
        page.VKInitTree();
        rec.Name = name;
        rec.Par(4)->RecBinVal = 500;
        rec.Change = true;
        calls.clear();
        page.New();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls.mid(0, 2), QStringList({QStringLiteral("msg:Save?<BR><B>%1</B>").arg(QLatin1String(named)),
                                                QStringLiteral("save:") + name}));
        EXPECT_EQ(rec.Par(4)->RecBinVal, 14);
    }
}

// Before New (Open, Upload, Close) replaces a recipe: its unsaved edits are offered for saving;
// No drops them and the command goes on; Cancel stops it; Yes saves, and the command goes on only
// when the save took place.
TEST(SaveBeforeReplace, AsksOnlyAboutUnsavedEditsAndGoesOnUnlessTheyAreKept)
{
    struct Case {
        const char *what;
        bool change;
        int answer;
        bool saveWorks;
        bool asked, saved, goesOn;
    } cases[] = {
        {"nothing changed", false, VKResYes, true, false, false, true},
        {"edits dropped", true, VKResNo, true, true, false, true},
        {"edits saved", true, VKResYes, true, true, true, true},
        {"edits to keep, save failed", true, VKResYes, false, true, true, false},
        {"cancelled", true, VKResCancel, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int questions = 0;
        TVKMsg::setResponder([&](const VKMsgShown &m) {
            ++questions;
            EXPECT_EQ(m.kind, VKbtYesNoCancel);
            return c.answer;
        });
        TVKRecipesSV3PH r;
        r.Name = QStringLiteral("MyRecipe");
        r.Change = c.change;
        bool saved = false;
        EXPECT_EQ(VKSaveBeforeReplace(r, [&] {
                      saved = true;
                      if (c.saveWorks)
                          r.VKChange(false);
                  }),
                  c.goesOn);
        EXPECT_EQ(questions, c.asked ? 1 : 0);
        EXPECT_EQ(saved, c.saved);
        TVKMsg::setResponder({});
    }
}

// The user asked to keep the edits: when that save does not happen, New (and Close) stop there
// and the recipe, its name and the page stay as they were.
// After Save As the summary's heading names the file, as the name line does; a summary not shown
// (a group's list is up) stays hidden.
TEST_F(ListPage, SaveAsRenamesTheSummaryHeadingWithTheNameLine)
{
    TVKSimplePageHost h = VKSimplePageHost();
    h.actSaveAs = [](TVKRecipes &r) {
        r.Name = "Saved.rec";
        r.VKChange(false);
    };
    VKSetSimplePageHost(h);
    P page(rec);
    rec.Name = "DefaultRecipe";
    page.VKInitTree();
    page.VKPrintSummary();
    ASSERT_TRUE(page.Summary().contains("<B>Name: DefaultRecipe</B>"));
    page.SaveAs();
    EXPECT_EQ(page.NameText(), "Name: Saved.rec");
    EXPECT_TRUE(page.Summary().startsWith("<P bgcolor=\"#7FC8C7\"><FONT size=\"12\"><B>Name: Saved.rec</B></FONT></P><BR>"))
        << page.Summary().toStdString();

    page.ItemClick(P::PLOperator);
    ASSERT_TRUE(page.Summary().isEmpty());
    rec.Name = "Other.rec";
    page.VKSetName(rec.Name);
    EXPECT_EQ(page.NameText(), "Name: Other.rec");
    EXPECT_TRUE(page.Summary().isEmpty());
}

// The name line shows the file without its folder, whichever slash the path uses, a file at the
// root included.
TEST_F(ListPage, TheNameLineDropsTheFolderWithEitherSlash)
{
    P page(rec);
    const struct {
        const char *name, *shown;
    } cases[] = {
        {"r1.rec", "Name: r1.rec"},
        {"/r1.rec", "Name: r1.rec"},
        {"\\r1.rec", "Name: r1.rec"},
        {"/tmp/dir/Saved.r47", "Name: Saved.r47"},
        {"C:\\rec\\a.r47", "Name: a.r47"},
        {"dir\\sub/b.r47", "Name: b.r47"},
    };
    for (const auto &c : cases) {
        rec.Name = QString::fromLatin1(c.name);
        page.FormShow();
        EXPECT_EQ(page.NameText(), c.shown) << c.name;
    }
}

TEST_F(ListPage, ACommandWhoseAskedForSaveFailedStopsThere)
{
    P page(rec);
    page.VKInitTree();
    page.VKSetName("MyRecipe");
    answer = VKResYes;
    saveFails = true;
    for (P::Item item : {P::PLNew, P::PLClose}) {
        SCOPED_TRACE(int(item));
        rec.Par(4)->RecBinVal = 500;
        rec.Change = true;
        calls.clear();
        page.ItemClick(item);
        if (item == P::PLNew)
            EXPECT_EQ(calls, QStringList({"msg:Save?<BR><B>SOLVARA 3PH - MyRecipe</B>", "save:MyRecipe"}));
        EXPECT_EQ(rec.Par(4)->RecBinVal, 500);
        EXPECT_EQ(rec.Name, "MyRecipe");
        EXPECT_EQ(rec.MenuType, 2);
        EXPECT_TRUE(rec.Change);
        EXPECT_EQ(page.NameText(), "Name: MyRecipe");
        EXPECT_FALSE(calls.contains("listClose"));
    }
}

TEST_F(ListPage, NewAppliesTheFiringDefaultsOfTalixM)
{
    // Firing type 1 (the default of P18) hides P17 and P20 and shows P24 on the TALIX M; the
    // TALIX HP gets no firing defaults.
    struct Case { const char *model; bool show17, show20; };
    for (const Case &c : {Case{"TALIXM", false, false}, Case{"TALIXHP", true, true}}) {
        SCOPED_TRACE(c.model);
        rec.Model = c.model;
        rec.MaxNumPar = 30;
        rec.MenuType = 1;
        VKSetActiveRecipe(&rec);
        P page(rec);
        page.New();
        ASSERT_NE(rec.Par(24), nullptr);
        EXPECT_EQ(rec.Par(17)->Show, c.show17);
        EXPECT_EQ(rec.Par(20)->Show, c.show20);
        EXPECT_TRUE(rec.Par(24)->Show);
        EXPECT_TRUE(calls.contains(QStringLiteral("find:FormWitz_") + c.model));
        calls.clear();
    }
}

TEST_F(ListPage, UploadAndDownloadTakeTheUnitOffLineFirst)
{
    P page(rec);
    rec.MenuType = 1;
    page.ItemClick(P::PLDownload);
    EXPECT_EQ(calls, QStringList({"offline", "download"}));

    // A cancelled upload or a unit not found: the page keeps its state.
    calls.clear();
    uploadOk = false;
    page.ItemClick(P::PLUpload);
    EXPECT_EQ(calls, QStringList({"offline", "upload"}));
    EXPECT_EQ(rec.MenuType, 1);
    EXPECT_TRUE(page.Summary().isEmpty());

    calls.clear();
    uploadOk = true;
    page.ItemClick(P::PLOperator);   // seen
    calls.clear();
    page.ItemClick(P::PLUpload);
    EXPECT_EQ(calls, QStringList({"offline", "upload", "readLabel:0", "listClose"}));
    EXPECT_EQ(rec.MenuType, 2);
    EXPECT_FALSE(page.Summary().isEmpty());
    EXPECT_EQ(page.ItemImage(P::PLOperator), P::ImageToDo);
}

// A model whose scale table was refused when it was first read: the page offers nothing that would
// make, keep or move a recipe of blanks and says why where the summary goes; each of those commands,
// reached all the same, says why in one box and does nothing else.
TEST_F(ListPage, AModelWithoutItsTableOffersNoRecipeCommandAndSaysWhy)
{
    VKSetScaleLoader([](TVKRecipesSV3PH &) { return false; });
    TVKRecipesSV3PH bare;
    bare.Model = "SOLVARA3PH";
    bare.ModelDisplay = "SOLVARA 3PH";
    bare.TabSimpleName = "SIMPLE_SV3PH";
    bare.MaxNumPar = 10;
    bare.VKDeferDefault();
    VKSetActiveRecipe(&bare);   // its first use
    P page(bare);
    const std::vector<P::Item> needTable = {P::PLNew, P::PLSave, P::PLSaveAs, P::PLUpload, P::PLDownload};
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "empty");
        if (loaded)
            page.VKInitTree();
        else
            page.VKInitEmpityTree();
        for (P::Item i : needTable)
            EXPECT_FALSE(page.ItemVisible(i)) << i;
        EXPECT_TRUE(page.ItemVisible(P::PLOpen));
        EXPECT_TRUE(page.Summary().contains("No parameter table")) << page.Summary().toStdString();
        EXPECT_TRUE(page.Summary().contains("SOLVARA 3PH"));
    }

    bare.Par(3)->RecBinVal = 5;
    bare.Change = false;
    for (P::Item i : needTable) {
        SCOPED_TRACE(i);
        calls.clear();
        messages.clear();
        page.ItemClick(i);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].text.startsWith("No parameter table"));
        EXPECT_EQ(messages[0].colour, VKclAlarm);
        EXPECT_EQ(calls.size(), 1);   // the box, and no command of the host
        EXPECT_EQ(bare.Par(3)->RecBinVal, 5);
        EXPECT_FALSE(bare.Change);
    }

    // The main window's Save reaches the same refusal through the host's own command.
    calls.clear();
    messages.clear();
    VKSimplePageDefaults::actSave(bare);
    EXPECT_EQ(calls.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith("No parameter table"));
    VKSetActiveRecipe(&rec);
}

TEST_F(ListPage, FileCommandsNotesAndPrinting)
{
    P page(rec);
    page.VKInitTree();
    page.VKSetNotes("a note");
    page.VKSetName("r1.rec");
    page.VKPrintSummary();
    EXPECT_EQ(page.NameText(), "Name: r1.rec");

    page.ItemClick(P::PLSave);
    page.ItemClick(P::PLSaveAs);
    page.ItemClick(P::PLPRint);
    page.ItemClick(P::PLPrintReport);
    page.ItemClick(P::PLOpen);
    page.ItemClick(P::PLClose);
    EXPECT_EQ(calls, QStringList({"save:MyRecipe", "saveas", "print:0", "print:1", "open", "close"}));
    EXPECT_EQ(page.NameText(), "");
    EXPECT_EQ(page.NoteText(), "");
    EXPECT_TRUE(page.Summary().isEmpty());

    // Typing stores the notes and marks the recipe changed; the editor's OK replaces them,
    // Cancel keeps them.
    rec.Change = false;
    page.NoteChanged("typed");
    EXPECT_EQ(rec.Notes, "typed");
    EXPECT_TRUE(rec.Change);
    rec.Change = false;
    calls.clear();
    answer = VKResNo;
    page.NoteClick();
    EXPECT_EQ(calls, QStringList{"notes:typed"});
    EXPECT_EQ(rec.Notes, "typed");
    EXPECT_FALSE(rec.Change);
    answer = VKResYes;
    page.NoteClick();
    EXPECT_EQ(rec.Notes, "edited notes");
    EXPECT_EQ(page.NoteText(), "edited notes");
    EXPECT_TRUE(rec.Change);
}

TEST_F(ListPage, SummaryIsTheNameBannerAndTheReportRows)
{
    P page(rec);
    rec.Name = "<b>x</b>";
    page.VKPrintSummary();
    const QString summary = page.Summary();
    EXPECT_TRUE(summary.startsWith("<P bgcolor=\"#7FC8C7\"><FONT size=\"12\"><B>Name: &lt;b&gt;x&lt;/b&gt;</B>"));
    QString rows;
    for (const auto &r : FormTalReport->VKPrintTab.Tab)
        rows += r->GetHTMLRow();
    EXPECT_GT(FormTalReport->VKPrintTab.Tab.size(), 1u);
    EXPECT_TRUE(summary.endsWith(rows));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ListPage, PageIsFoundThroughItsRecipeAndGivesItsMenuLevel)
{
    VKInstallSimplePageHooks();   // as start-up does
    {
        TFormSV3PHSimpleMain form(rec);
        EXPECT_EQ(GetSimpleMain(&rec), &form);
        EXPECT_EQ(VKSimpleMainOf(&rec), &form);
        form.Page.VKMenus.VKMenuLevel = _ML_EXPERT;
        // The transfers and the report ask the page.
        EXPECT_EQ(VKTransferMenuLevel(rec), 1);
        EXPECT_EQ(VKSimpleMenuLevel(PActiveRec), 1);

        // The form shows the page's state and forwards the user's clicks.
        form.show();
        EXPECT_EQ(form.lblTitle->text(), "Recipe SOLVARA 3PH");
        EXPECT_TRUE(form.MenuItem(P::PLClose)->isHidden());
        form.Page.VKInitTree();
        EXPECT_FALSE(form.MenuItem(P::PLClose)->isHidden());
        EXPECT_FALSE(form.MenuItem(P::PLVk)->isHidden());
        calls.clear();
        QTest::mouseClick(form.PLMenu->viewport(), Qt::LeftButton, {},
                          form.PLMenu->visualItemRect(form.MenuItem(P::PLSetup)).center());
        EXPECT_EQ(calls, QStringList{"hideNotUse:100-149"});
        EXPECT_EQ(list.parentWidget(), form.PanSimpleDxBack);
        EXPECT_FALSE(form.PanSimpleDx->isVisible());   // the list covers the summary
        list.close();
        EXPECT_TRUE(form.PanSimpleDx->isVisible());

        calls.clear();
        QTest::mouseClick(form.PLMenu->viewport(), Qt::LeftButton, {},
                          form.PLMenu->visualItemRect(form.MenuItem(P::PLPRint)).center());
        EXPECT_EQ(calls, QStringList{"print:0"});

        QTest::mouseClick(form.lblTitle, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(form.MenuLevel(), _ML_NORMAL);
        EXPECT_TRUE(form.MenuItem(P::PLVk)->isHidden());

        // Typing in the notes box reaches the recipe, 200 characters at most.
        form.VKNote->setFocus();
        QTest::keyClicks(form.VKNote, "hello");
        EXPECT_EQ(rec.Notes, "hello");
        QTest::keyClicks(form.VKNote, QString(250, 'x'));
        EXPECT_EQ(rec.Notes.size(), P::NoteMaxTyped);
        list.setParent(nullptr);
    }
    EXPECT_EQ(rec.PSimpleMAin, nullptr);
    EXPECT_EQ(VKSimpleMainOf(&rec), nullptr);
}
