// The on-line button says the page's state on every family's page: green and pressed exactly while
// the page is on line, whatever took it off line (the button, a search that found no unit, the
// navigator's tab and model switches, the program taking every page off line, another unit
// answering after a silence). A silent unit leaves the page on line, and the button green. The
// pages are the navigator's own, made and docked as the user's choices make them; what is checked
// is what the button draws, and the button is watched all along, a search included.
#include "LiveRig.h"

#include "ITestPage.h"
#include "TVKTestPageForm.h"
#include "VKLinkView.h"
#include "VKNavigatorWidget.h"
#include "VKPageDock.h"
#include "test_family_pages.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

enum class OffWay { Button, FailedSearch, SimpleTab, OtherModel, ProgramStops, AnotherUnitAnswers };

const char *wayName(OffWay w)
{
    switch (w) {
    case OffWay::Button: return "Button";
    case OffWay::FailedSearch: return "FailedSearch";
    case OffWay::SimpleTab: return "SimpleTab";
    case OffWay::OtherModel: return "OtherModel";
    case OffWay::ProgramStops: return "ProgramStops";
    case OffWay::AnotherUnitAnswers: return "AnotherUnitAnswers";
    }
    return "";
}

// A unit of another model of the same family, whose identity the page refuses when it answers in
// place of its own; none where the page takes any unit that answers.
const char *anotherUnit(const std::string &model)
{
    if (model == "VK47")
        return "VK64";
    if (model == "VK64")
        return "VK47";
    if (model == "SOLVARA3PH")
        return "SOLVARA1PH";
    if (model == "TALIXM")
        return "TALIXCL";
    if (model == "TALIXHP")
        return "TALIXHP";   // with a model word of no model (below)
    if (model == "TALIXPC" || model == "TALIXPN" || model == "TALIXPN2")
        return "TALIXPCRST";
    if (model == "TALIXPCRST")
        return "TALIXPC";
    if (model == "TALIXC")
        return "TALEX";
    if (model == "TALIXS")
        return "TALIXC";
    return nullptr;
}

struct OffCase {
    FamilyPage page;
    OffWay way;
};

void PrintTo(const OffCase &c, std::ostream *os) { *os << c.page.model << "_" << wayName(c.way); }

std::vector<OffCase> cases()
{
    std::vector<OffCase> out;
    for (const FamilyPage &p : kFamilyPages)
        for (OffWay w : {OffWay::Button, OffWay::FailedSearch, OffWay::SimpleTab, OffWay::OtherModel,
                         OffWay::ProgramStops, OffWay::AnotherUnitAnswers})
            if (w != OffWay::AnotherUnitAnswers || anotherUnit(p.model))
                out.push_back({p, w});
    return out;
}

int modelIndex(const char *key)
{
    for (int i = 0; i < VKModelPagesCount; ++i)
        if (QLatin1String(VKModelPagesAt(i).Key) == QLatin1String(key))
            return i;
    return -1;
}

bool anyPollingThread()
{
    return PollingTalixZelx || PollingVK47 || PollingVK64 || PollingSV || PollingTalixx || PollingTalixHP
        || PollingTalixPC || PollingTalixPC3PH || PollingTalixPN2;
}

const QColor kGreen(0x00, 0x80, 0x00), kGrey(0x80, 0x80, 0x80);

// The main window's navigator and page stack over the rig's registry and port.
struct Navigator {
    QMainWindow window;
    TVKPageFactory factory;
    TVKNavigatorView *view = nullptr;

    Navigator()
    {
        factory.InstallDefaults();
        auto *pages = new QStackedWidget(&window);
        pages->addWidget(new QWidget(pages));   // home
        window.setCentralWidget(pages);
        auto *nav = new QWidget(&window);
        for (const char *a : {"actOpen", "actClose", "actSave", "actSaveAs", "actDownLoad", "actUpLoad", "actGatrel"})
            (new QAction(&window))->setObjectName(a);
        view = new TVKNavigatorView(&window, nav, pages, factory);
        PageDock = &view->Dock();
        VKMainNavigator = view;
        window.resize(1280, 800);
        window.show();
    }
    ~Navigator()
    {
        PageDock->SetAllOffline();
        delete view;
        PageDock = nullptr;
        VKMainNavigator = nullptr;
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        for (TVKRecipes *r : VKConfigurator->PRecipes)
            r->PSimpleList = nullptr;
    }
    void choose(int model, TVKTab tab)
    {
        view->SelectItem(VKModelPagesAt(model).Item);
        view->SelectTab(model, tab);
        QCoreApplication::processEvents();
    }
};

class OnLineState : public ::testing::TestWithParam<OffCase>
{
};

} // namespace

TEST_P(OnLineState, TheButtonIsGreenExactlyWhileThePageIsOnLine)
{
    const OffCase &c = GetParam();
    LiveRig rig(c.page.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.page.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    const int model = modelIndex(c.page.model);
    ASSERT_GE(model, 0);
    {
        Navigator nav;
        nav.choose(model, TVKTab::Test);
        ITestPage *itf = nav.view->Dock().TestPage(model);
        ASSERT_NE(itf, nullptr);
        auto *page = dynamic_cast<TVKTestPageForm *>(itf->PageWidget());
        ASSERT_NE(page, nullptr);
        QPushButton *button = page->GBOnLine;
        ASSERT_TRUE(button->isVisible());

        // Watched all along: the button drawn green while the page is not on line, or grey while
        // it is, is counted whenever it happens.
        int greenOffLine = 0, greyOnLine = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const bool green = button->styleSheet().contains(QLatin1String("#008000"));
            if (green && !page->OnLine)
                ++greenOffLine;
            if (!green && page->OnLine)
                ++greyOnLine;
        });
        watch.start(5);
        const auto shows = [&](bool on) {
            QCoreApplication::processEvents();
            EXPECT_EQ(ButtonFace(button), on ? kGreen : kGrey);
            EXPECT_EQ(button->isChecked(), on);
            EXPECT_EQ(itf->IsOnLine(), on);
        };

        if (c.way == OffWay::FailedSearch) {
            rig.sim.model.silent = true;
            // The search and the check run inside the click.
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_FALSE(rig.messages.empty()) << "a search that found no unit says so";
            EXPECT_FALSE(anyPollingThread());
            shows(false);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(itf->IsOnLine()) << rig.messageTexts().join('|').toStdString();
            auto *link = page->findChild<VKLinkView *>();
            ASSERT_NE(link, nullptr);
            ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }));
            ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
            shows(true);

            switch (c.way) {
            case OffWay::Button:
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            case OffWay::SimpleTab:
                nav.choose(model, TVKTab::Simple);
                break;
            case OffWay::OtherModel:
                nav.choose(model == 0 ? 1 : 0, TVKTab::Simple);
                break;
            case OffWay::ProgramStops:
                nav.view->Dock().SetAllOffline(QStringLiteral("port settings changed"));
                break;
            case OffWay::AnotherUnitAnswers: {
                // A silence keeps the page on line, the button green, while the values are stale.
                rig.sim.model.silent = true;
                ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }, 10000));
                shows(true);
                ASSERT_TRUE(rig.sim.model.applyPreset(anotherUnit(c.page.model)));
                // Only the TALIX HP reads its model from register 41: another unit there is one
                // whose word names no model.
                if (c.page.model == std::string("TALIXHP"))
                    rig.sim.model.setReg(41, 0x0012);
                rig.sim.model.silent = false;
                ASSERT_TRUE(rig.waitFor([&] { return !page->OnLine; }, 20000))
                    << rig.messageTexts().join('|').toStdString();
                break;
            }
            case OffWay::FailedSearch:
                break;
            }
            ASSERT_TRUE(rig.waitFor([&] { return !page->OnLine; }, 5000));
            EXPECT_FALSE(anyPollingThread());
            shows(false);
        }
        watch.stop();
        EXPECT_EQ(greenOffLine, 0) << "green while not on line";
        EXPECT_EQ(greyOnLine, 0) << "grey while on line";
    }
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(Pages, OnLineState, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<OffCase> &i) {
                             return std::string(i.param.page.model) + "_" + wayName(i.param.way);
                         });
