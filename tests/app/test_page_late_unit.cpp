// A unit that answers late now and then (a busy line, a slow unit) keeps every family's TEST page
// on line: a reply that did not come in time makes the link "no answer" for a moment, never a
// wrong unit. The unit-type question is asked again when it answers, and a read of it that gets
// no reply is a silence, not the wrong model.
#include "LiveRig.h"

#include "ITestPage.h"
#include "test_family_pages.h"
#include "VKLinkView.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PageLateUnit : public ::testing::TestWithParam<FamilyPage>
{
};

int lateReplies(LiveRig &rig, size_t from)
{
    const std::vector<SimRequest> t = rig.trace();
    int n = 0;
    for (size_t i = from; i < t.size(); ++i)
        n += t[i].note == "late";
    return n;
}

} // namespace

TEST_P(PageLateUnit, StaysOnLineWithoutAWrongUnitMessageAndShowsTheUnitAgain)
{
    const FamilyPage &c = GetParam();
    LiveRig rig(c.model);
    FamilyPageOnLine on;
    ASSERT_TRUE(TakeFamilyPageOnLine(rig, c, on));
    ITestPage *page = on.page;
    VKLinkView *link = on.link;
    const size_t shown = rig.messages.size();

    // Every third reply comes after the port has stopped waiting for it.
    const size_t mark = rig.traceMark();
    rig.sim.model.lateDelayMs = 400;
    rig.sim.model.lateEvery = 3;
    const bool many = rig.waitFor([&] { return lateReplies(rig, mark) >= 12 || !page->IsOnLine(); }, 30000);
    rig.sim.model.lateEvery = 0;
    EXPECT_TRUE(many) << "late replies: " << lateReplies(rig, mark);
    EXPECT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.messages.size(), shown) << rig.messageTexts().join('|').toStdString();
    // On time again: the page shows the unit as live.
    EXPECT_TRUE(rig.waitFor([&] { return !link->Stale(); }, 10000));

    page->GoOffLine();
    on.form.reset();
    LiveRigFreeThreads();
}

// Going on line the same: a unit the search found that then misses a reply of its check is "not
// found", as from the search, never a unit of the wrong type with a word that was not read.
TEST_P(PageLateUnit, GoingOnLineAMissedReplyOfTheCheckIsNotFoundNeverTheWrongType)
{
    const FamilyPage &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    std::unique_ptr<QWidget> form(c.make());
    form->show();
    auto *page = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(page, nullptr);
    for (int every : {2, 3}) {
        SCOPED_TRACE(every);
        rig.messages.clear();
        rig.sim.model.lateDelayMs = 400;
        rig.sim.model.lateEvery = every;
        page->GoOnLine();
        rig.sim.model.lateEvery = 0;
        if (page->IsOnLine())
            EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
        else
            EXPECT_EQ(rig.messageTexts(), QStringList{"Unit not found.<br>Check the serial port, the address and the cable."});
        page->GoOffLine();
    }
    // On time again it goes on line.
    rig.messages.clear();
    page->GoOnLine();
    EXPECT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    page->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(Families, PageLateUnit, ::testing::ValuesIn(kFamilyPages),
                         [](const ::testing::TestParamInfo<FamilyPage> &i) { return std::string(i.param.model); });
