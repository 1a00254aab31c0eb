/*
 * Exercises the generic wizard logic and its Qt frame through a seven-page subclass that records
 * each entry, cancel, finish and close, and refuses chosen pages per direction of travel. A
 * parameterised suite varies which pages are in the steps, which are refused and whether Next
 * wraps, then walks Next and Back and checks the step bar window at each stop. Two further tests
 * check that Cancel and Finish return to page 0, record the button and emit closeRequested, and
 * that the frame's buttons, bar states and step captions follow the active page. RebuildSteps must
 * be called after changing step membership before navigating.
 */
#include "TVKWizardFrame.h"
#include "TVKWizardLogic.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// A wizard of seven pages whose steps and refused pages a test chooses.
class SevenPages : public TVKWizardLogic
{
public:
    // Seven pages under the name WitzTest; all of them are in the steps until a test takes some
    // out.
    SevenPages() : TVKWizardLogic(7, QStringLiteral("WitzTest")) {}
    std::set<int> refusedForward, refusedBackward;
    std::vector<std::pair<int, int>> entered;   // (page, direction)
    int cancels = 0, finishes = 0, closes = 0;

protected:
    bool Enterable(int page, Direction dir) const override
    {
        // A page counts as enterable unless it is in the refused set for the direction of travel,
        // so a page refused forward can still be reached by Back.
        return !(dir == Forward ? refusedForward : refusedBackward).count(page);
    }
    void PageEntered(int page, Direction dir) override { entered.emplace_back(page, dir); }
    void OnCancel() override { ++cancels; }
    void OnFinish() override { ++finishes; }
    void OnClosed() override { ++closes; }
    // Titles such as "T3" let the bar tests check which page each step caption belongs to.
    QString StepTitle(int page) const override { return QStringLiteral("T%1").arg(page); }
    QString StepSubtitle(int page) const override { return QStringLiteral("S%1").arg(page); }
};

struct NavCase {
    const char *name;
    std::vector<int> outOfSteps;
    std::set<int> refusedForward, refusedBackward;
    bool wraps;
    std::vector<int> nextPath;   // pages reached by Next from page 0, until Next fails
    std::vector<int> backPath;   // pages reached by Back from the last page of nextPath
};

class WizardNavigation : public testing::TestWithParam<NavCase> {};

TEST_P(WizardNavigation, NextAndBackVisitThePagesInTheStepsAndTheBarFollows)
{
    const NavCase &c = GetParam();
    SevenPages w;
    for (int p : c.outOfSteps)
        w.SetInSteps(p, false);
    w.refusedForward = c.refusedForward;
    w.refusedBackward = c.refusedBackward;
    w.NextWraps = c.wraps;
    w.RebuildSteps();

    std::vector<int> steps;
    for (const auto &s : w.Steps())
        steps.push_back(s.page);
    std::vector<int> expectedSteps;
    for (int p = 0; p < 7; ++p) {
        if (std::find(c.outOfSteps.begin(), c.outOfSteps.end(), p) == c.outOfSteps.end())
            expectedSteps.push_back(p);
    }
    EXPECT_EQ(steps, expectedSteps);

    std::vector<int> forward;
    // The guard caps the walk at the expected path's length, because with wrapping Next never
    // fails.
    for (int guard = 0; guard < static_cast<int>(c.nextPath.size()) && w.Next(); ++guard) {
        forward.push_back(w.ActivePage());
        // The bar marks the step of the active page active and all before it done.
        ASSERT_GE(w.ActiveStep(), 0);
        EXPECT_EQ(w.Steps()[static_cast<size_t>(w.ActiveStep())].page, w.ActivePage());
        EXPECT_LE(w.FirstVisibleStep(), w.ActiveStep());
        // The active step must lie inside the window of VisibleSteps steps that starts at
        // FirstVisibleStep.
        EXPECT_LT(w.ActiveStep(), w.FirstVisibleStep() + TVKWizardLogic::VisibleSteps);
    }
    EXPECT_EQ(forward, c.nextPath);
    EXPECT_EQ(w.LastButtonPressed(), TVKWizardLogic::BtnNext);

    std::vector<int> backward;
    while (w.Back())
        backward.push_back(w.ActivePage());
    EXPECT_EQ(backward, c.backPath);
    EXPECT_EQ(w.LastButtonPressed(), TVKWizardLogic::BtnBack);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, WizardNavigation,
    testing::Values(
        NavCase{"AllPages", {}, {}, {}, false, {1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}},
        NavCase{"PagesOutOfTheSteps", {2, 4, 5}, {}, {}, false, {1, 3, 6}, {3, 1, 0}},
        NavCase{"OnlyFirstAndLast", {1, 2, 3, 4, 5}, {}, {}, false, {6}, {0}},
        // A page refused on entry is passed over in the direction of travel only.
        NavCase{"RefusedForwardOnly", {}, {2}, {}, false, {1, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}},
        NavCase{"RefusedBothWays", {5}, {2}, {2}, false, {1, 3, 4, 6}, {4, 3, 1, 0}},
        // Next from the last page wraps to the first, which is reached like any other.
        NavCase{"Wraps", {4, 5}, {}, {}, true, {1, 2, 3, 6, 0, 1}, {0}}),
    [](const testing::TestParamInfo<NavCase> &i) { return std::string(i.param.name); });

TEST(WizardFrame, CancelAndFinishRecordTheButtonReturnToTheFirstPageAndAskToClose)
{
    SevenPages w;
    w.RebuildSteps();
    int closeAsked = 0;
    QObject::connect(&w, &TVKWizardLogic::closeRequested, [&] { ++closeAsked; });
    w.Next();
    w.Next();
    w.Cancel();
    EXPECT_EQ(w.ActivePage(), 0);
    EXPECT_EQ(w.LastButtonPressed(), TVKWizardLogic::BtnCancel);
    EXPECT_EQ(w.cancels, 1);
    EXPECT_EQ(closeAsked, 1);
    ASSERT_FALSE(w.entered.empty());
    // Cancel enters page 0 as a direct jump, not as a forward or backward move.
    EXPECT_EQ(w.entered.back(), std::make_pair(0, int(TVKWizardLogic::Direct)));

    w.GoTo(6);
    // Finish works from any page, here the last, and like Cancel returns to page 0 and requests a
    // close once more.
    w.Finish();
    EXPECT_EQ(w.ActivePage(), 0);
    EXPECT_EQ(w.LastButtonPressed(), TVKWizardLogic::BtnFinish);
    EXPECT_EQ(w.finishes, 1);
    EXPECT_EQ(closeAsked, 2);
    // The close request and OnClosed are separate: OnClosed runs only when Closed is called.
    w.Closed();
    EXPECT_EQ(w.closes, 1);
}

TEST(WizardFrame, BarShowsFiveStepsAroundTheActiveOneAndButtonsFollowThePage)
{
    SevenPages w;
    TVKWizardFrame frame(w);
    for (int i = 0; i < 7; ++i)
        frame.AddPage(new QLabel(QStringLiteral("page %1").arg(i)), i > 0 && i < 6);
    w.RebuildSteps();
    frame.show();

    TVKStepBar *bar = frame.StepControl;
    ASSERT_EQ(bar->StepCount(), 7);
    EXPECT_EQ(bar->StepCaption(3), QStringLiteral("T3"));
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < bar->StepCount(); ++i)
            n += bar->StepShown(i);
        return n;
    };
    // The bar shows five of the seven steps at a time; on page 0 the window starts at step 0.
    EXPECT_EQ(shown(), 5);
    EXPECT_TRUE(bar->StepShown(0));
    EXPECT_EQ(bar->StepState(0), TVKStepBar::State::Active);
    // First page: Next and Cancel only.
    EXPECT_FALSE(frame.BtnNext->isHidden());
    EXPECT_TRUE(frame.BtnBack->isHidden());
    EXPECT_TRUE(frame.BtnFinish->isHidden());
    EXPECT_FALSE(frame.BtnCancel->isHidden());

    // A button that comes and goes leaves its place empty: the others never move under the cursor.
    const int nextX = frame.BtnNext->x();
    QTest::mouseClick(frame.BtnNext, Qt::LeftButton);
    ASSERT_FALSE(frame.BtnBack->isHidden());
    EXPECT_EQ(frame.BtnNext->x(), nextX);
    const int backX = frame.BtnBack->x();
    for (int i = 1; i < 6; ++i)
        QTest::mouseClick(frame.BtnNext, Qt::LeftButton);
    EXPECT_EQ(frame.OPMain->currentIndex(), 6);
    EXPECT_EQ(frame.BtnBack->x(), backX);
    EXPECT_EQ(shown(), 5);
    EXPECT_TRUE(bar->StepShown(6));
    // On the last page the window has slid so that step 6 is shown and step 0 is not.
    EXPECT_FALSE(bar->StepShown(0));
    EXPECT_EQ(bar->StepState(6), TVKStepBar::State::Active);
    EXPECT_EQ(bar->StepState(5), TVKStepBar::State::Done);
    // Last page: Back and Finish.
    EXPECT_TRUE(frame.BtnNext->isHidden());
    EXPECT_FALSE(frame.BtnBack->isHidden());
    EXPECT_FALSE(frame.BtnFinish->isHidden());

    QTest::mouseClick(frame.BtnBack, Qt::LeftButton);
    EXPECT_EQ(frame.OPMain->currentIndex(), 5);
    // Going back turns the step that was left from Active to Pending, not Done.
    EXPECT_EQ(bar->StepState(6), TVKStepBar::State::Pending);
    EXPECT_NE(frame.HelpGroup(5), nullptr);
    EXPECT_EQ(frame.HelpGroup(6), nullptr);
    EXPECT_NE(qobject_cast<QLabel *>(frame.Page(5)), nullptr);

    // Taking a page out of the steps shortens the bar once it is rebuilt.
    w.SetInSteps(3, false);
    w.RebuildSteps();
    EXPECT_EQ(bar->StepCount(), 6);
    // With page 3 out of the steps, the bar has six steps and index 3 now shows page 4's title.
    EXPECT_EQ(bar->StepCaption(3), QStringLiteral("T4"));
}

} // namespace
