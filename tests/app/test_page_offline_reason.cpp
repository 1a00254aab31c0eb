// A page on line that the program takes off line (the serial port closed under it for a change of
// its settings or a connection test) says why in its link line, on every family's page, until the
// user goes on line again.
#include "LiveRig.h"

#include "ITestPage.h"
#include "TFormSV3PHTest1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormVK64Test1.h"
#include "VKLinkView.h"
#include "VKPageDock.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

struct ReasonCase {
    const char *model;
    std::function<TVKTestPageForm *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

void PrintTo(const ReasonCase &c, std::ostream *os) { *os << c.model; }

template <class P> std::function<TVKTestPageForm *()> maker()
{
    return [] { return new P(); };
}

const ReasonCase kPages[] = {
    {"VK64", maker<TFormVK64Test1>(), true},
    {"SOLVARA3PH", maker<TFormSV3PHTest1>(), false},
    {"TALIXHP", maker<TFormTALIXHPTest1>(), false},
    {"TALIXPC", maker<TFormTalixPCTest1>(), false},
    {"TALIXC", maker<TFormTALIXZelTest1>(), false},
};

class PageOffLineReason : public ::testing::TestWithParam<ReasonCase>
{
};

} // namespace

TEST_P(PageOffLineReason, PortClosedUnderThePageIsSaidInItsLinkLine)
{
    const ReasonCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<TVKTestPageForm> page(c.make());
    page->resize(1280, 800);
    page->show();

    // Off line already: nothing to say.
    ITestPage *asPage = page.get();
    asPage->TakeOffLine(VKLinkView::PortSettingsText());
    EXPECT_FALSE(page->lblLink->isVisible());

    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    EXPECT_FALSE(page->lblLink->isVisible());

    // As the dock does for every page before the options dialog closes the port.
    asPage->TakeOffLine(VKLinkView::PortSettingsText());
    EXPECT_FALSE(page->IsOnLine());
    EXPECT_TRUE(page->lblLink->isVisible());
    EXPECT_EQ(page->lblLink->text(), "Off line: the serial port settings were changed");

    // On line again: the reason is gone.
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    EXPECT_FALSE(page->lblLink->text().contains("serial port")) << page->lblLink->text().toStdString();

    asPage->TakeOffLine(VKLinkView::ConnectionTestText());
    EXPECT_EQ(page->lblLink->text(), "Off line: the serial port was used for a connection test");
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();

    page.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(Families, PageOffLineReason, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<ReasonCase> &i) { return std::string(i.param.model); });
