// Switching between models in the navigator with the main window shown: every page shown after any
// sequence of switches has its own captions, never the "-" that a missing text falls back to.
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKPageDock.h"
#include "test_navigator_env.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own main window with a page stack and a navigator view. They are published
// through the PageDock and VKMainNavigator globals that pages reach, and withdrawn again in
// TearDown.
class ModelSwitch : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NavigatorTestEnv::Up(); }
    static void TearDownTestSuite() { NavigatorTestEnv::Down(); }

    void SetUp() override
    {
        // The factory's defaults are installed before the view is built, because the view is given
        // the factory to make its pages.
        factory.InstallDefaults();
        pages = new QStackedWidget(&window);
        // Widget 0 of the stack is the home page.
        pages->addWidget(new QWidget(pages));   // home
        window.setCentralWidget(pages);
        auto *nav = new QWidget(&window);
        // Plain actions under the main window's action names, made children of the window.
        for (const char *a : {"actOpen", "actClose", "actSave", "actSaveAs", "actDownLoad", "actUpLoad", "actGatrel"})
            (new QAction(&window))->setObjectName(a);
        view = new TVKNavigatorView(&window, nav, pages, factory);
        PageDock = &view->Dock();
        VKMainNavigator = view;
        window.resize(1280, 800);
        window.show();
    }
    void TearDown() override
    {
        // The view is deleted before the globals that point into it are cleared, and before the
        // window's direct child widgets go.
        delete view;
        PageDock = nullptr;
        VKMainNavigator = nullptr;
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        // No recipe keeps a simple-list pointer into this test's deleted widgets for the next
        // test.
        for (TVKRecipes *r : VKConfigurator->PRecipes)
            r->PSimpleList = nullptr;
    }

    // Linear search of the model-page table by key; -1 when absent, which the test asserts
    // against.
    static int index(const char *key)
    {
        for (int i = 0; i < VKModelPagesCount; ++i)
            if (QString::fromLatin1(VKModelPagesAt(i).Key) == QLatin1String(key))
                return i;
        return -1;
    }
    // Chooses the model as the user does, then the tab.
    void show(int model, TVKTab tab)
    {
        view->SelectItem(VKModelPagesAt(model).Item);
        view->SelectTab(model, tab);
        // Pending events run so the page is laid out and captioned before it is inspected.
        QCoreApplication::processEvents();
    }
    // Visible captions of the model's current tab that read "-".
    QStringList dashes(int model) const
    {
        QStringList out;
        // Only the current tab's page is inspected; entries read "tab N" or "objectName
        // (ClassName)" so a failure names the widget.
        QWidget *tab = view->ModelTabs(model)->currentWidget();
        QTabWidget *tabs = view->ModelTabs(model);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->tabText(i) == u"-")
                out << QStringLiteral("tab %1").arg(i);
        for (QWidget *w : tab->findChildren<QWidget *>()) {
            // Visibility is judged relative to the tab page, so widgets the page itself hides are
            // skipped.
            if (!w->isVisibleTo(tab))
                continue;
            QString text;
            if (auto *l = qobject_cast<QLabel *>(w))
                text = l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                text = b->text();
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                text = g->title();
            // Text is trimmed, so a caption of " - " counts too.
            if (text.trimmed() == u"-")
                out << w->objectName() + QStringLiteral(" (") + w->metaObject()->className() + u')';
        }
        return out;
    }

    QMainWindow window;
    QStackedWidget *pages = nullptr;
    TVKPageFactory factory;
    TVKNavigatorView *view = nullptr;
};

TEST_F(ModelSwitch, NoCaptionFallsBackToADashAfterGoingToAnotherModelAndBack)
{
    struct Pair {
        const char *a, *b;
        TVKTab tab;
    };
    // Each pair goes a, then b, then back to a, on the same tab: the Test tab for most, and the
    // Simple tab both ways for VK47 and VK64.
    const Pair pairs[] = {
        {"TALIXPC", "TALIXC", TVKTab::Test},    {"TALEX1x3", "TALIXC", TVKTab::Test},
        {"TALIXC", "TALIXPC", TVKTab::Test},    {"VK64", "TALIXM", TVKTab::Test},
        {"TALIXHP", "TALIXM", TVKTab::Test},    {"SOLVARA3PH", "TALIXM", TVKTab::Test},
        {"TALIXM", "TALIXCL", TVKTab::Test},    {"TALIXPN", "TALIXS", TVKTab::Test},
        {"VK47", "VK64", TVKTab::Simple},       {"VK64", "VK47", TVKTab::Simple},
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " -> " + p.b + " -> " + p.a);
        const int a = index(p.a), b = index(p.b);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        show(a, p.tab);
        EXPECT_EQ(dashes(a), QStringList());
        show(b, p.tab);
        EXPECT_EQ(dashes(b), QStringList());
        show(a, p.tab);
        EXPECT_EQ(dashes(a), QStringList());
        // Chosen again from the list, the tab already current: the page shows again as it is.
        view->SelectItem(VKModelPagesAt(b).Item);
        view->SelectItem(VKModelPagesAt(a).Item);
        QCoreApplication::processEvents();
        EXPECT_EQ(dashes(a), QStringList());
    }
}

} // namespace
