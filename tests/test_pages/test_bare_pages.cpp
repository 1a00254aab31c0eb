// The TEST pages that are still bare go on and off line through the shared session.
#include "LiveRig.h"

#include "TFormSV3PHTest1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

namespace {
struct BarePageCase {
    const char *model;
    std::function<TVKTestPageForm *()> make;
    std::function<bool()> threadRuns;
    bool closesPort;
};

template <class P> std::function<TVKTestPageForm *()> maker()
{
    return [] { return new P(); };
}
} // namespace

TEST(BarePages, OnLineWithTheFamilysThreadOffLineWithoutAndOnlyHpClosesThePort)
{
    const BarePageCase cases[] = {
        {"SOLVARA3PH", maker<TFormSV3PHTest1>(), [] { return PollingSV != nullptr; }, false},
        {"TALIXHP", maker<TFormTALIXHPTest1>(), [] { return PollingTalixHP != nullptr; }, true},
    };
    for (const BarePageCase &c : cases) {
        SCOPED_TRACE(c.model);
        LiveRig rig(c.model);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        std::unique_ptr<TVKTestPageForm> page(c.make());

        // Never on line: going off line says nothing to any unit.
        page->GoOffLine();
        EXPECT_EQ(rig.sim.requests(), 0u);

        page->GoOnLine();
        EXPECT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(page->GBOnLine->isChecked());
        EXPECT_TRUE(c.threadRuns());
        EXPECT_TRUE(rig.port.Connected);

        page->GoOffLine();
        EXPECT_FALSE(page->IsOnLine());
        EXPECT_FALSE(page->GBOnLine->isChecked());
        EXPECT_FALSE(c.threadRuns());
        EXPECT_EQ(rig.port.Connected, !c.closesPort);

        // Taken off line again (every page is, when one goes): still nothing on the line.
        const size_t mark = rig.sim.requests();
        page->GoOffLine();
        EXPECT_EQ(rig.sim.requests(), mark);
    }
}

TEST(BarePages, AUnitOfAnotherModelKeepsThePageOffLineWithoutAThread)
{
    LiveRig rig("TALIXM", "SOLVARA1PH");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALIXTest1 page;
    page.GoOnLine();
    EXPECT_FALSE(page.IsOnLine());
    EXPECT_EQ(PollingTalixx, nullptr);
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(QStringLiteral("Unit type not valid for"))) << rig.messages[0].text.toStdString();
}
