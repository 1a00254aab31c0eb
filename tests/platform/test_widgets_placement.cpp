// Windows open where the user can reach them: inside the screen's available area, frame and all,
// and a dialog never under a window that stays on top (it would take every click unseen).
#include "VKWindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QRect kAvail(0, 0, 1280, 800);

struct FitCase {
    const char *name;
    QRect frame;
    bool placed;
    QRect expected;
};

class FitFrameCases : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitFrameCases, KeepsTheFrameInsideTheAvailableArea)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(VKWindowPlacement::FitFrame(c.frame, kAvail, c.placed, kAvail.center()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FitFrameCases,
    ::testing::Values(
        // As tall as the screen, placed 20 px down: its bottom row is brought back up.
        FitCase{"TallPlacedLow", QRect(0, 20, 1280, 800), true, QRect(0, 0, 1280, 800)},
        // Taller and wider than the screen: made as large as the screen, at its corner.
        FitCase{"LargerThanScreen", QRect(100, 50, 1400, 900), true, QRect(0, 0, 1280, 800)},
        // Half off the right edge: moved in by as little as it takes.
        FitCase{"OffTheRight", QRect(1000, 100, 400, 300), true, QRect(880, 100, 400, 300)},
        // Above and left of the screen: moved in.
        FitCase{"AboveAndLeft", QRect(-30, -10, 400, 300), true, QRect(0, 0, 400, 300)},
        // A window inside stays where it is.
        FitCase{"Inside", QRect(200, 100, 400, 300), true, QRect(200, 100, 400, 300)},
        // Not placed yet and too tall: made to fit and centred.
        FitCase{"UnplacedTooTall", QRect(0, 0, 600, 900), false, QRect(340, 0, 600, 800)}),
    [](const ::testing::TestParamInfo<FitCase> &i) { return std::string(i.param.name); });

class Placement : public ::testing::Test
{
protected:
    void SetUp() override { VKWindowPlacement::Install(); }
    static QRect avail() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

// The test programs run on a 1280 x 800 screen, the size the program is made for.
TEST_F(Placement, TestScreenIsALaptopScreen)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
}

TEST_F(Placement, AWindowAsLargeAsTheScreenOpensInsideIt)
{
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed 20 px down" : "left to the desktop");
        auto w = std::make_unique<QWidget>();
        w->resize(1280, 800);
        if (placed)
            w->move(0, 20);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(avail().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                              << frame.height();
    }
}

TEST_F(Placement, ADialogOpensAboveAWindowThatStaysOnTopAndGivesTheRankBackWhenClosed)
{
    auto owner = std::make_unique<QWidget>();
    owner->resize(600, 400);
    owner->show();
    auto scope = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    scope->resize(300, 200);
    scope->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scope.get()));

    QDialog save(owner.get());
    save.resize(400, 300);
    save.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&save));
    ASSERT_NE(save.windowHandle(), nullptr);
    EXPECT_TRUE(save.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    save.hide();
    EXPECT_FALSE(save.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // With no window on top, a dialog keeps the rank its maker gave it.
    scope->hide();
    save.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&save));
    EXPECT_FALSE(save.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
