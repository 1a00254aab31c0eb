// The model navigator and the page docking: visibility from [PAGES], what choosing a model or a
// tab does, which TEST pages go off line, the unit-type preset, and the language change.
#include "DipSwitch8.h"
#include "TFormSecurity.h"
#include "TFormTalixPCSimpleMain.h"
#include "TFormTalixPNTest1.h"
#include "TFormVK47Test1.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKPageDock.h"
#include "VKSimplePageHost.h"
#include "test_navigator_env.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cctype>

#include <map>

namespace {

// ---- pure navigator -----------------------------------------------------------------------------

struct Pages
{
    std::map<QString, int> ints;
    std::map<QString, bool> bools;
    void apply(TVKNavigator &nav) const
    {
        nav.SetPagesSource(
            [this](const QString &k, int def) {
                auto it = ints.find(k);
                return it == ints.end() ? def : it->second;
            },
            [this](const QString &k, bool def) {
                auto it = bools.find(k);
                return it == bools.end() ? def : it->second;
            });
    }
};

TEST(Navigator, EmptySettingsShowOnlyHome)
{
    TVKNavigator nav;
    Pages p;
    p.apply(nav);
    nav.VKShowTabs(VKModelKeys());
    nav.AllMenuCollaps();
    EXPECT_EQ(nav.ShownItems(), QStringList{"ITHome"});
    // Even an expanded section offers nothing: every model has level 2.
    nav.DoItemExpand2("ESTalixCSerie", true);
    EXPECT_EQ(nav.ShownItems(), QStringList{"ITHome"});
}

TEST(Navigator, ExpandShowsOnlyEnabledItemsInListOrder)
{
    TVKNavigator nav;
    Pages p;
    p.bools = {{"GrpTalixC", true}, {"GrptalixPC", true}, {"Grpsystem", true}};
    p.ints = {{"PagTALIXC", 1}, {"PagTALIXC2PH", 0}, {"PagTALIXC3PH", 2}, {"PagTALIXS", 1},
              {"PagTALIXPC", 1}, {"PagTALIXPCRST", 1}, {"PagTALIXPN", 0}, {"PagTALIXPN2", 1}};
    p.apply(nav);
    nav.VKShowTabs(VKModelKeys());
    nav.AllMenuCollaps();
    EXPECT_EQ(nav.ShownItems(), (QStringList{"ITHome", "ESTalixCSerie", "ESTalixPCSerie", "ESSystem", "ITSystemMessage"}));

    nav.DoItemExpand2("ESTalixCSerie", true);
    EXPECT_EQ(nav.ShownItems(), (QStringList{"ITHome", "ESTalixCSerie", "ITTalixC", "ITTalixC3PH", "ITTalixS",
                                             "ESTalixPCSerie", "ESSystem", "ITSystemMessage"}));
    // The TALIX PC 2/3PH item stays hidden whatever its key says, also when its section opens.
    nav.DoItemExpand2("ESTalixPCSerie", true);
    EXPECT_FALSE(nav.IsShown("ITTalixPCRST"));
    EXPECT_TRUE(nav.IsShown("ITTalixPC"));
    EXPECT_FALSE(nav.IsShown("ITTalixPN"));
    EXPECT_TRUE(nav.IsShown("ITTalixPN2"));
    EXPECT_EQ(nav.Find("ITTalixPN")->Level, 2);

    nav.DoItemExpand2("ESTalixCSerie", false);
    EXPECT_FALSE(nav.IsShown("ITTalixC"));
    // Collapsing every series section leaves the System section open.
    nav.AllMenuCollaps();
    EXPECT_TRUE(nav.IsShown("ITSystemMessage"));
    EXPECT_FALSE(nav.IsShown("ITTalixPC"));
}

TEST(Navigator, VK58ItemsUseTheFirstTwoRegistryKeysAndSectionsTheirOwnKeys)
{
    TVKNavigator nav;
    Pages p;
    p.bools = {{"Grp58", true}};
    p.ints = {{"PagVK47", 0}, {"PagVK64", 1}};
    p.apply(nav);
    nav.VKShowTabs(VKModelKeys());
    nav.DoItemExpand2("ESVK58Serie", true);
    EXPECT_FALSE(nav.IsShown("ITVK58M"));
    EXPECT_TRUE(nav.IsShown("itvk64"));   // names compare without case
    EXPECT_FALSE(nav.IsShown("ESSOLVARASerie"));
    EXPECT_EQ(nav.ItemOfModel(0), "ITVK58M");
}

// ---- docking ------------------------------------------------------------------------------------

// Records what the main window calls on a TEST page.
class FakeTestPage : public QWidget, public ITestPage
{
public:
    FakeTestPage(const QString &key, QStringList *log, QWidget *parent) : QWidget(parent), m_key(key), m_log(log) {}
    void GoOnLine() override { *m_log << m_key + ":on"; }
    void GoOffLine() override { *m_log << m_key + ":off"; }
    void VKLanguage() override { *m_log << m_key + ":lang"; }
    void CheckModel(int f) override
    {
        const TVKValue *v = PActiveRec ? PActiveRec->Par(36) : nullptr;
        *m_log << QStringLiteral("%1:check%2:p36=%3").arg(m_key).arg(f).arg(v ? v->BinVal() : -1);
    }
    void FocusOnLine() override { *m_log << m_key + ":focus"; }
    QWidget *PageWidget() override { return this; }
    bool IsOnLine() const override { return false; }

private:
    QString m_key;
    QStringList *m_log;
};

// Records VKLanguage and GoOnLine of the other pages.
class FakePage : public QWidget
{
public:
    FakePage(const QString &name, QStringList *log, QWidget *parent) : QWidget(parent), m_name(name), m_log(log) {}
    void VKLanguage() { *m_log << m_name + ":lang"; }
    void GoOnLine() { *m_log << m_name + ":on"; }

private:
    QString m_name;
    QStringList *m_log;
};

// The 22 recipes and the port once for the suite; a fresh main window, navigator and page table
// per test.
class Docking : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NavigatorTestEnv::Up(); }
    static void TearDownTestSuite() { NavigatorTestEnv::Down(); }

    void SetUp() override
    {
        ASSERT_EQ(VKConfigurator->PRecipes.size(), size_t(VKModelPagesCount));
        factory.InstallDefaults();
        pages = new QStackedWidget(&window);
        pages->addWidget(new QWidget(pages));   // home
        nav = new QWidget(&window);
        for (const char *a : {"actOpen", "actClose", "actSave", "actSaveAs", "actDownLoad", "actUpLoad", "actGatrel"}) {
            auto *act = new QAction(&window);
            act->setObjectName(a);
            act->setEnabled(false);
        }
        view = new TVKNavigatorView(&window, nav, pages, factory);
        PageDock = &view->Dock();
        VKMainNavigator = view;
    }
    void TearDown() override
    {
        delete view;
        PageDock = nullptr;
        // The list forms are the window's too; the recipes keep no pointer to what is gone.
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        for (TVKRecipes *r : VKConfigurator->PRecipes) {
            EXPECT_EQ(r->PTest, nullptr) << r->Model.toStdString();
            EXPECT_EQ(r->PExpert, nullptr) << r->Model.toStdString();
            EXPECT_TRUE(!r->PSimpleMAin || !*r->PSimpleMAin) << r->Model.toStdString();
            r->PSimpleList = nullptr;
        }
    }

    // Fake TEST pages for every model, recording into log.
    void fakeTestPages()
    {
        for (int i = 0; i < VKModelPagesCount; ++i) {
            const QString key = VKModelPagesAt(i).Key;
            factory.Register(key, TVKPageKind::Test, [this, key](const TVKPageContext &c) {
                ++made[key + "/test"];
                return VKPage(new FakeTestPage(key, &log, c.Parent));
            });
        }
    }
    // Counts creations of every page the defaults make.
    void countCreations()
    {
        for (int i = 0; i < VKModelPagesCount; ++i) {
            const QString key = VKModelPagesAt(i).Key;
            for (int k = 0; k < TVKPageKindCount; ++k) {
                TVKPageMaker inner = factory.Maker(key, TVKPageKind(k));
                if (!inner)
                    continue;
                const QString tag = key + "/" + QString::number(k);
                factory.Register(key, TVKPageKind(k), [this, inner, tag](const TVKPageContext &c) {
                    ++made[tag];
                    return inner(c);
                });
            }
        }
    }
    void select(int model) { view->SelectItem(VKModelPagesAt(model).Item); }
    bool actionEnabled(const char *name) const { return window.findChild<QAction *>(name)->isEnabled(); }
    QStringList take()
    {
        QStringList l = log;
        log.clear();
        return l;
    }
    // "<key>:off" for every model whose TEST page exists, in model order.
    QStringList allOff(const QList<int> &models) const
    {
        QStringList l;
        for (int i = 0; i < VKModelPagesCount; ++i)
            if (models.contains(i))
                l << QString(VKModelPagesAt(i).Key) + ":off";
        return l;
    }

    QMainWindow window;
    QStackedWidget *pages = nullptr;
    QWidget *nav = nullptr;
    TVKPageFactory factory;
    TVKNavigatorView *view = nullptr;
    QStringList log;
    std::map<QString, int> made;
};

TEST_F(Docking, EachModelBecomesActiveWithItsSlotRecipeAndPages)
{
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const TVKModelPages &m = VKModelPagesAt(i);
        SCOPED_TRACE(m.Key);
        select(i);
        TVKRecipes *rec = VKConfigurator->Recipe(i);
        EXPECT_EQ(PActiveRec, rec);
        EXPECT_EQ(VKActiveRecipe, QString(m.Key));
        EXPECT_EQ(PortaSeriale->ActiveStrumIndex, i);
        EXPECT_EQ(pages->currentWidget(), view->ModelPage(i));
        EXPECT_EQ(VKFormSecurity().BuiltInLevels().ActiveModelKey(), QString(m.Key));
        EXPECT_EQ(VKFormSecurity().BuiltInLevels().TabTestName(), rec->TabTestName);

        // The Simple page exists, docked into the Simple tab and recorded in the recipe.
        QWidget *simple = view->Dock().Page(i, TVKPageKind::Simple);
        ASSERT_NE(simple, nullptr);
        EXPECT_EQ(simple->objectName(), QString(m.SimpleInstance));
        EXPECT_EQ(simple->parentWidget(), view->TabPage(i, TVKTab::Simple));
        ASSERT_NE(rec->PSimpleMAin, nullptr);
        EXPECT_EQ(*rec->PSimpleMAin, simple);
        // Table-driven models have their parameter list form; the VK47/VK64 none.
        EXPECT_EQ(rec->PSimpleList != nullptr, m.ListForm != nullptr);
        // The new-recipe wizard is not made by the selection but by the Simple page's look-up of
        // its name (New), in any case of the name, and then it is the window's.
        EXPECT_EQ(window.findChild<QObject *>(QStringLiteral("FormWitz_") + m.Key), nullptr);
        QObject *wizard = VKSimplePageHost().findComponent(QStringLiteral("formwitz_") + m.Key);
        // Only a wizard that exists is made: an empty one would block New (models 2..10 have one
        // once its pages are registered).
        const bool hasWizard = i >= 2 && i <= 10 && factory.Maker(m.Key, TVKPageKind::Wizard);
        EXPECT_EQ(wizard != nullptr, hasWizard);
        if (wizard) {
            EXPECT_EQ(wizard->objectName(), QStringLiteral("FormWitz_") + m.Key);
            EXPECT_EQ(window.findChild<QObject *>(QStringLiteral("FormWitz_") + m.Key), wizard);
        }
        // The VK58E models show their own Expert page at once.
        EXPECT_EQ(view->Dock().Page(i, TVKPageKind::Expert) != nullptr, i == 5 || i == 6);

        EXPECT_TRUE(actionEnabled("actOpen"));
        EXPECT_TRUE(actionEnabled("actSave"));
        EXPECT_EQ(actionEnabled("actDownLoad"), i <= 1);
        EXPECT_EQ(actionEnabled("actUpLoad"), i <= 1);
        EXPECT_EQ(actionEnabled("actGatrel"), i == 19 || i == 20);
    }
}

TEST_F(Docking, HomeDisablesTheRecipeCommandsButKeepsTheRecipe)
{
    select(14);
    ASSERT_TRUE(actionEnabled("actOpen"));
    view->SelectItem("ITHome");
    EXPECT_EQ(VKActiveRecipe, "HOME");
    EXPECT_EQ(PActiveRec, VKConfigurator->Recipe(14));
    EXPECT_EQ(PortaSeriale->ActiveStrumIndex, 14);
    for (const char *a : {"actOpen", "actClose", "actSave", "actSaveAs", "actDownLoad", "actUpLoad"})
        EXPECT_FALSE(actionEnabled(a)) << a;
    select(0);
    EXPECT_TRUE(actionEnabled("actOpen"));
    EXPECT_TRUE(actionEnabled("actDownLoad"));
}

// A model whose scale table was refused keeps no recipe: the main window's Save and Save As are off
// while it is chosen (its page says why), and on again for a model with its table.
TEST_F(Docking, AModelWithoutItsTableHasNoSaveCommand)
{
    const int model = 4;
    const QString key = VKModelPagesAt(model).Key;
    // Plain pages: none of them keeps the stand-in recipe beyond this test.
    for (int k = 0; k < TVKPageKindCount; ++k)
        factory.Register(key, TVKPageKind(k), [](const TVKPageContext &c) { return VKPage(new QWidget(c.Parent)); });
    TVKRecipes *shipped = VKConfigurator->PRecipes[model];
    TVKRecipesSV3PH bare;
    bare.Model = shipped->Model;
    bare.ModelDisplay = shipped->ModelDisplay;
    bare.MaxNumPar = shipped->MaxNumPar;
    VKSetScaleChecker([](TVKRecipesSV3PH &) { return false; });
    bare.VKDeferDefault();
    VKSetScaleChecker(nullptr);
    VKConfigurator->PRecipes[model] = &bare;
    select(model);
    EXPECT_TRUE(actionEnabled("actOpen"));
    EXPECT_FALSE(actionEnabled("actSave"));
    EXPECT_FALSE(actionEnabled("actSaveAs"));
    select(model + 1);
    EXPECT_TRUE(actionEnabled("actSave"));
    EXPECT_TRUE(actionEnabled("actSaveAs"));
    VKConfigurator->PRecipes[model] = shipped;
    bare.PSimpleMAin = nullptr;
    bare.PSimpleList = nullptr;
}

// One model a case, so that ctest builds the models' pages side by side: every real page of all
// the models in one process is many seconds of CPU.
class DockingPages : public Docking, public ::testing::WithParamInterface<int>
{
};

TEST_P(DockingPages, EveryPageIsCreatedOnceAndRecordedWhereTheTableSays)
{
    const int i = GetParam();
    const TVKModelPages &m = VKModelPagesAt(i);
    countCreations();
    // Twice, leaving the model in between: a page is made when it is first shown, never again.
    for (int round = 0; round < 2; ++round) {
        select(i);
        for (TVKTab t : {TVKTab::Test, TVKTab::Expert, TVKTab::Scale, TVKTab::Simple, TVKTab::Test})
            view->SelectTab(i, t);
        view->SelectItem("ITHome");
    }
    select(i);
    for (TVKPageKind k : {TVKPageKind::Simple, TVKPageKind::Test, TVKPageKind::Expert, TVKPageKind::Scale})
        EXPECT_EQ((made[QString(m.Key) + "/" + QString::number(int(k))]), 1) << int(k);
    // Showing one model makes no page of another.
    for (const auto &[tag, count] : made)
        if (!tag.startsWith(QString(m.Key) + "/"))
            EXPECT_EQ(count, 0) << tag.toStdString();
    // Selections and tabs alone make no wizard; New's look-ups make it once.
    const QString wizardTag = QString(m.Key) + "/" + QString::number(int(TVKPageKind::Wizard));
    EXPECT_EQ(made[wizardTag], 0);
    const bool wizard = m.Wizard && factory.Maker(m.Key, TVKPageKind::Wizard);
    for (int ask = 0; ask < 2; ++ask)
        EXPECT_EQ(VKSimplePageHost().findComponent(QStringLiteral("FormWitz_") + m.Key) != nullptr, wizard);
    EXPECT_EQ(made[wizardTag], wizard ? 1 : 0);

    TVKRecipes *rec = VKConfigurator->Recipe(i);
    QWidget *test = view->Dock().Page(i, TVKPageKind::Test);
    QWidget *expert = view->Dock().Page(i, TVKPageKind::Expert);
    QWidget *scale = view->Dock().Page(i, TVKPageKind::Scale);
    ASSERT_TRUE(test && expert && scale);
    EXPECT_EQ(test->objectName(), QString(m.TestInstance));
    EXPECT_EQ(test->metaObject()->className(), QString(m.TestClass));
    EXPECT_EQ(test->parentWidget(), view->TabPage(i, TVKTab::Test));
    EXPECT_EQ(expert->parentWidget(), view->TabPage(i, TVKTab::Expert));
    EXPECT_EQ(scale->parentWidget(), view->TabPage(i, TVKTab::Scale));
    EXPECT_EQ(scale->objectName(), QString(m.ScaleInstance));
    EXPECT_EQ(expert->metaObject()->className(),
              QString(m.ExpertKind == TVKExpertKind::T ? "TFormExpertTALIX" : "TFormExpertSV3PH"));
    // Only the models from index 7 on record their TEST page; the Expert page where the table says.
    EXPECT_EQ(rec->PTest, i >= 7 ? test : nullptr);
    EXPECT_EQ(rec->PExpert, m.ExpertRecorded ? expert : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Models, DockingPages, ::testing::Range(0, VKModelPagesCount),
                         [](const ::testing::TestParamInfo<int> &info) {
                             std::string name = std::to_string(info.param) + "_" + VKModelPagesAt(info.param).Key;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(Docking, LeavingAModelTakesEveryExistingTestPageOffLine)
{
    fakeTestPages();
    const QList<int> opened = {0, 7, 14, 17, 21};
    for (int i : opened) {
        select(i);
        view->SelectTab(i, TVKTab::Test);
    }
    view->SelectTab(21, TVKTab::Expert);   // the TALIX S tab stays on EXPERT
    take();

    select(4);   // another model: every existing TEST page once, in model order
    EXPECT_EQ(take(), allOff(opened));
    view->SelectItem("ITSystemMessage");   // the Message page leaves them alone
    EXPECT_EQ(take(), QStringList());
    select(4);   // coming back from it is a page change again
    EXPECT_EQ(take(), allOff(opened));
    view->SelectItem("ITHome");
    EXPECT_EQ(take(), allOff(opened));
    // A transfer started from a list Simple page does the same.
    VKSimplePageHost().setAllOffline();
    EXPECT_EQ(take(), allOff(opened));
    select(21);   // the model page shows its last tab; no tab handler runs
    EXPECT_EQ(take(), allOff(opened));
    EXPECT_EQ(view->CurrentTab(21), TVKTab::Expert);
}

TEST_F(Docking, SimpleTabTakesPagesOffLineByTheModelsRule)
{
    fakeTestPages();
    const QList<int> opened = {7, 10, 14, 17, 18};
    for (int i : opened) {
        select(i);
        view->SelectTab(i, TVKTab::Test);
    }
    const QString pc = "TALIXPC:off";
    const QString rst = "TALIXPCRST:off";
    struct Case {
        int model;
        QStringList expected;
    } cases[] = {
        {7, allOff(opened)},                                // TALIX M: every page
        {10, allOff(opened) << "TALIXHP:off"},              // TALIX HP: every page, then its own again
        {14, allOff(opened) << "TALIXC:off"},               // TALIX C: the same
        {17, {pc}},                                         // TALIX PC: only its own
        {18, allOff(opened) << rst},                        // PC 2/3PH: every page at the change, its own on Simple
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(VKModelPagesAt(c.model).Key);
        select(c.model);
        view->SelectTab(c.model, TVKTab::Test);
        take();
        view->SelectTab(c.model, TVKTab::Simple);
        EXPECT_EQ(take(), c.expected);
    }
    // Every tab change of the PC 2/3PH takes them off line, also towards EXPERT.
    view->SelectTab(18, TVKTab::Expert);
    EXPECT_EQ(take(), allOff(opened));
}

TEST_F(Docking, TestTabPresetsTheUnitTypeEveryTimeAndChecksTheLayout)
{
    fakeTestPages();
    struct Case {
        int model;
        int preset;   // -1: none
        bool focus;
    } cases[] = {
        {7, 3, false},  {8, -1, false}, {9, 6, false},  {10, -1, false}, {11, 7, true}, {12, 7, true},
        {13, 7, true},  {14, 7, true},  {15, 8, true},  {16, 10, true},  {21, 7, true}, {17, -1, false},
        {4, -1, false}, {0, -1, false},
    };
    for (const Case &c : cases) {
        const TVKModelPages &m = VKModelPagesAt(c.model);
        SCOPED_TRACE(m.Key);
        select(c.model);
        TVKValue *p36 = VKConfigurator->Recipe(c.model)->Par(36);
        for (int round = 0; round < 2; ++round) {
            // A loaded recipe may hold another unit type; the tab overrides it each time.
            if (p36)
                p36->SetBinVal(99);
            take();
            view->SelectTab(c.model, TVKTab::Test);
            QStringList expected;
            if (m.TestLanguage)
                expected << QString(m.Key) + ":lang";
            if (c.preset >= 0)
                expected << QStringLiteral("%1:check-1:p36=%2").arg(m.Key).arg(c.preset);
            if (c.focus)
                expected << QString(m.Key) + ":focus";
            EXPECT_EQ(take(), expected);
            if (p36)
                EXPECT_EQ(p36->BinVal(), c.preset >= 0 ? c.preset : 99);
            view->SelectTab(c.model, TVKTab::Scale);
        }
    }
}

TEST_F(Docking, VK47TestTabAppliesTheConfiguredAddress)
{
    VKPutIniBool("INSTRUM", "47_Enab", true);
    VKPutIniValue("INSTRUM", "47_Add", "7");
    VKPutIniBool("INSTRUM", "64_Enab", false);
    VKPutIniValue("INSTRUM", "64_Add", "9");
    PortaSeriale->fGetVKStrum(0)->SetAddress(1);
    PortaSeriale->fGetVKStrum(1)->SetAddress(1);
    select(0);
    view->SelectTab(0, TVKTab::Test);
    EXPECT_EQ(PortaSeriale->fGetVKStrum(0)->ID, 7);
    auto *page = qobject_cast<TFormVK47Test1 *>(view->Dock().Page(0, TVKPageKind::Test));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SEIndirizzo->value(), 7);
    EXPECT_EQ(page->ImgDip->value(), 7);
    // Each time the tab is opened, also after the address was changed.
    PortaSeriale->fGetVKStrum(0)->SetAddress(3);
    view->SelectTab(0, TVKTab::Simple);
    view->SelectTab(0, TVKTab::Test);
    EXPECT_EQ(PortaSeriale->fGetVKStrum(0)->ID, 7);

    select(1);
    view->SelectTab(1, TVKTab::Test);
    EXPECT_EQ(PortaSeriale->fGetVKStrum(1)->ID, 1);
    VKPutIniBool("INSTRUM", "47_Enab", false);
}

TEST_F(Docking, PNToolPanelsFollowTheSimplePagesMenuLevel)
{
    select(19);
    auto *simple = qobject_cast<TFormTalixPCSimpleMain *>(view->Dock().Page(19, TVKPageKind::Simple));
    ASSERT_NE(simple, nullptr);
    simple->Page.VKMenus.VKMenuLevel = 1;
    view->SelectTab(19, TVKTab::Test);
    auto *test = qobject_cast<TFormTalixPNTest1 *>(view->Dock().Page(19, TVKPageKind::Test));
    ASSERT_NE(test, nullptr);
    EXPECT_GE(test->PTOptions->indexOf(test->TPExpert), 0);
    EXPECT_GE(test->PTOptions->indexOf(test->TPDemo), 0);
    const int withPanels = test->PTOptions->count();
    // Opening the tab again does not add them twice.
    view->SelectTab(19, TVKTab::Simple);
    view->SelectTab(19, TVKTab::Test);
    EXPECT_EQ(test->PTOptions->count(), withPanels);

    simple->Page.VKMenus.VKMenuLevel = 0;
    view->SelectTab(19, TVKTab::Simple);
    view->SelectTab(19, TVKTab::Test);
    EXPECT_EQ(test->PTOptions->indexOf(test->TPExpert), -1);
    EXPECT_EQ(test->PTOptions->indexOf(test->TPDemo), -1);
    EXPECT_EQ(test->PTOptions->count(), withPanels - 2);
}

TEST_F(Docking, ExpertPagesGoOnLineWhereTheTableSays)
{
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const QString key = VKModelPagesAt(i).Key;
        factory.Register(key, TVKPageKind::Expert,
                         [this, key](const TVKPageContext &c) { return VKPage(new FakePage(key, &log, c.Parent)); });
    }
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const TVKModelPages &m = VKModelPagesAt(i);
        SCOPED_TRACE(m.Key);
        select(i);
        take();
        view->SelectTab(i, TVKTab::Expert);
        EXPECT_EQ(take(), m.ExpertOnLine ? QStringList{QString(m.Key) + ":on"} : QStringList());
    }
}

TEST_F(Docking, LanguageChangeReachesEveryExistingPage)
{
    fakeTestPages();
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const QString key = VKModelPagesAt(i).Key;
        for (TVKPageKind k : {TVKPageKind::Simple, TVKPageKind::Expert, TVKPageKind::Scale})
            factory.Register(key, k, [this, key, k](const TVKPageContext &c) {
                return VKPage(new FakePage(key + "/" + QString::number(int(k)), &log, c.Parent));
            });
    }
    select(0);
    view->SelectTab(0, TVKTab::Scale);
    select(14);
    view->SelectTab(14, TVKTab::Test);
    view->SelectTab(14, TVKTab::Expert);
    select(19);
    take();

    VKLanguageTot();
    QStringList got = take();
    got.sort();
    QStringList expected = {"VK47/0:lang", "VK47/3:lang", "TALIXC/0:lang", "TALIXC:lang",
                            "TALIXC/2:lang", "TALIXPN/0:lang"};
    expected.sort();
    EXPECT_EQ(got, expected);
}

TEST_F(Docking, ExpertAndScaleTabsFollowTheExpertOption)
{
    view->VKHideExpertTabs(false);
    for (const char *hidden : {"OPExpertVK47", "OPExpertVK64", "OPScaleVK47", "OPScaleVK64", "OPTalixHPLab",
                               "OPExpertSOLVARA3PH", "OPScaleSOLVARA3PH", "OPExpertTalixM", "OPScaleTALIXPCRST",
                               "OPExpertTALIXPc", "OPScaleTALIXS"})
        EXPECT_FALSE(view->TabVisible(hidden)) << hidden;
    EXPECT_TRUE(view->TabVisible("TS47Simple"));
    EXPECT_TRUE(view->TabVisible("TSTalixPCTest"));

    // The Simple page of the PC-type models shows them again by name, without regard to case.
    view->ShowHideOfficePage("opexperttalixpc", true);
    EXPECT_TRUE(view->TabVisible("OPExpertTALIXPc"));
    view->ShowHideOfficePage("NoSuchTab", true);   // skipped
    VKSimplePageHost().setTabVisible("OPScaleTalixPC", true);   // as the Simple page asks
    EXPECT_TRUE(view->TabVisible("OPScaleTalixPC"));

    auto *otherPages = new QStackedWidget(&window);
    otherPages->addWidget(new QWidget(otherPages));
    TVKNavigatorView other(&window, new QWidget(&window), otherPages, factory);
    other.VKHideExpertTabs(true);
    EXPECT_FALSE(other.TabVisible("OPExpertVK47"));
    EXPECT_FALSE(other.TabVisible("OPExpertVK64"));
    EXPECT_TRUE(other.TabVisible("OPScaleVK47"));
    EXPECT_TRUE(other.TabVisible("OPExpertTALIXC"));
    EXPECT_FALSE(other.TabVisible("OPTalixHPLab"));   // never made: nothing would be on it
}

TEST_F(Docking, TabChoicesMadeBeforeAModelIsFirstShownHoldWhenItShows)
{
    // Start-up hides tabs and captions them long before most models are chosen.
    view->VKHideExpertTabs(false);
    view->ShowHideOfficePage("OPScaleTalixPC", true);
    window.findChild<QWidget *>("TSTalixPCTest")->setWindowTitle("Prova");
    EXPECT_EQ(view->CurrentTab(17), TVKTab::Simple);
    select(17);
    QTabWidget *tabs = view->ModelTabs(17);
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisibleTo(view->ModelPage(17)));
    struct Case
    {
        TVKTab tab;
        bool shown;
    };
    for (const Case &c : {Case{TVKTab::Simple, true}, Case{TVKTab::Test, true}, Case{TVKTab::Expert, false},
                          Case{TVKTab::Scale, true}})
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(view->TabPage(17, c.tab))), c.shown) << int(c.tab);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(view->TabPage(17, TVKTab::Test))), "Prova");
    EXPECT_EQ(tabs->currentWidget(), view->TabPage(17, TVKTab::Simple));
    EXPECT_EQ(view->CurrentTab(17), TVKTab::Simple);

    // Hiding the tab a model would open on moves its choice to the next one, shown or not yet.
    view->ShowHideOfficePage("TS47Simple", false);
    EXPECT_EQ(view->CurrentTab(0), TVKTab::Test);
    select(0);
    EXPECT_EQ(view->ModelTabs(0)->currentWidget(), view->TabPage(0, TVKTab::Test));
}

TEST_F(Docking, RecipesForgetPagesThatAreGone)
{
    select(14);
    view->SelectTab(14, TVKTab::Test);
    view->SelectTab(14, TVKTab::Expert);
    TVKRecipes *rec = VKConfigurator->Recipe(14);
    ASSERT_TRUE(rec->PTest && rec->PExpert && rec->PSimpleMAin && rec->PSimpleList);
    // The main window frees its pages before the navigator.
    delete pages;
    EXPECT_EQ(rec->PTest, nullptr);
    EXPECT_EQ(rec->PExpert, nullptr);
    EXPECT_TRUE(!rec->PSimpleMAin || !*rec->PSimpleMAin);
    EXPECT_EQ(view->Dock().TestPage(14), nullptr);
}

TEST_F(Docking, CaptionsReachNavigatorItemsAndTabsByName)
{
    // The main window's caption sink sets a named action's text or a named widget's title.
    auto *item = window.findChild<QAction *>("ITTalixC");
    ASSERT_NE(item, nullptr);
    item->setText("TALIX C 1PH (1)");
    QTreeWidgetItem *shown = nullptr;
    for (QTreeWidgetItem *it : view->Tree()->findItems("TALIX C 1PH (1)", Qt::MatchRecursive | Qt::MatchExactly))
        shown = it;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->data(0, Qt::UserRole).toString(), "ITTalixC");

    auto *tab = window.findChild<QWidget *>("TSTalixPCTest");
    ASSERT_NE(tab, nullptr);
    tab->setWindowTitle("Prova");
    QTabWidget *tabs = view->ModelTabs(17);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(tab)), "Prova");
    EXPECT_EQ(view->ModelTabs(0)->tabText(view->ModelTabs(0)->indexOf(view->TabPage(0, TVKTab::Expert))), "Expert");
    EXPECT_EQ(tabs->tabText(tabs->indexOf(view->TabPage(17, TVKTab::Expert))), "EXPERT");
}

TEST_F(Docking, ClickingAnItemOfTheListSelectsTheModel)
{
    view->Navigator().SetPagesSource([](const QString &, int) { return 1; }, [](const QString &, bool) { return true; });
    view->VKShowTabs();
    view->AllMenuCollaps();
    QTreeWidget *tree = view->Tree();
    QTreeWidgetItem *section = tree->findItems("Talix C Series", Qt::MatchExactly).value(0);
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(section->isExpanded());
    emit tree->itemClicked(section, 0);   // a section opens on its click
    EXPECT_TRUE(section->isExpanded());
    EXPECT_TRUE(view->Navigator().IsShown("ITTalixC3PH"));
    QTreeWidgetItem *c3 = section->child(2);
    EXPECT_EQ(c3->data(0, Qt::UserRole).toString(), "ITTalixC3PH");
    EXPECT_FALSE(c3->isHidden());
    emit tree->itemClicked(c3, 0);
    EXPECT_EQ(VKActiveRecipe, "TALIXC3PH");
    // The tree's own collapse folds the items away again.
    tree->collapseItem(section);
    EXPECT_FALSE(view->Navigator().IsShown("ITTalixC3PH"));
    EXPECT_FALSE(section->isExpanded());
    EXPECT_FALSE(tree->visualItemRect(c3).isValid());
}

} // namespace
