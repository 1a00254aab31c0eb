// The data-logger window over the C-family TEST page on line: the logger borrows the page's
// polling thread for its connection, and the thread comes back only to a page still on line.
#include "../test_pages_cs/TestPageRig.h"

#include "DataLoggerPeer.h"
#include "TFormDataLog.h"
#include "TVKDataLog.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct CloseWhileLoading {
    const char *name;
    bool pageTakenOffLine;   // the user takes the page off line while the logger loads
};

void PrintTo(const CloseWhileLoading &c, std::ostream *os) { *os << c.name; }

class DataLogOverPage : public ::testing::TestWithParam<CloseWhileLoading> {};

TEST_P(DataLogOverPage, ClosedWhileLoadingLeavesPollingExactlyWhenThePageIsOnLine)
{
    const CloseWhileLoading c = GetParam();
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    DataLoggerPeer peer;
    peer.loadDemo();
    rig.sim.pty()->setDataLogger(&peer);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);

    auto *form = new TFormDataLog();
    QPointer<TFormDataLog> alive(form);
    form->show();
    // As soon as the logger has taken the thread (it is loading), the user acts.
    bool acted = false, onLineWhileLoading = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (PollingTalixZelx)
            return;
        watch.stop();
        acted = true;
        onLineWhileLoading = rig.page->OnLine;
        if (c.pageTakenOffLine)
            rig.clickOnLine();
        form->close();
    });
    watch.start();
    form->Logic().Connect();
    ASSERT_TRUE(rig.waitFor([&] { return alive.isNull(); }, 5000));
    ASSERT_TRUE(acted);
    // Lending the thread does not take the page off line.
    EXPECT_TRUE(onLineWhileLoading);

    const size_t mark = rig.traceMark();
    if (c.pageTakenOffLine) {
        EXPECT_FALSE(rig.page->OnLine);
        EXPECT_EQ(PollingTalixZelx, nullptr);
        // Nothing polls: a read of the test's own after the close is the only request the unit sees.
        rig.port.Connect();
        ASSERT_TRUE(rig.port.Connected);
        TVKStrumMBus *s = rig.port.VKStrum(rig.port.ActiveStrumIndex);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->Par[121].ReadVal());
        const auto t = rig.trace();
        ASSERT_EQ(t.size(), mark + 1);
        EXPECT_EQ(t.back().address, 121);
    } else {
        EXPECT_TRUE(rig.page->OnLine);
        ASSERT_NE(PollingTalixZelx, nullptr);
        // The page's thread polls again.
        EXPECT_TRUE(rig.sim.waitRequests(mark + 3));
        EXPECT_EQ(rig.page->OnLine, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Page, DataLogOverPage,
                         ::testing::Values(CloseWhileLoading{"TakenOffLine", true},
                                           CloseWhileLoading{"LeftOnLine", false}),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
