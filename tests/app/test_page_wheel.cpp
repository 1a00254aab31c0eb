// Scrolling a TEST page on line with the wheel writes nothing to the unit: the wheel turned over
// each of the page's value controls (spin boxes, sliders, lists, tab bars) neither steps it nor
// takes the focus, whatever family the page belongs to, and a control that has the focus does
// not step either.
#include "LiveRig.h"
#include "WheelTurn.h"

#include "ITestPage.h"
#include "test_family_pages.h"
#include "VKLinkView.h"
#include "VKWheelPolicy.h"

#include <QScrollArea>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Brings w into view in every scrolling area that holds it; true when the pointer over its middle
// would then be over w itself (not over something that covers it).
bool bringIntoView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(w, 0, 0);
    QWidget *top = w->window();
    const QWidget *under = top->childAt(w->mapTo(top, w->rect().center()));
    return under && (under == w || w->isAncestorOf(under));
}

bool isWrite(const SimRequest &r)
{
    return r.function == 5 || r.function == 6 || r.function == 15 || r.function == 16;
}

class PageWheel : public ::testing::TestWithParam<FamilyPage>
{
};

} // namespace

TEST_P(PageWheel, TurningTheWheelOverValueControlsOnLineWritesNothing)
{
    const FamilyPage &c = GetParam();
    LiveRig rig(c.model);
    FamilyPageOnLine on;
    ASSERT_TRUE(TakeFamilyPageOnLine(rig, c, on, true));
    std::unique_ptr<QWidget> &form = on.form;
    ITestPage *page = on.page;
    // Where the page puts the focus when it is shown, as the user finds it.
    page->FocusOnLine();
    const size_t online = rig.traceMark();
    ASSERT_TRUE(rig.waitPolled(online));
    const size_t mark = rig.traceMark();
    const size_t shown = rig.messages.size();

    QStringList turned;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!VKWheelPolicy::Governs(w) || !w->isVisible() || !w->isEnabled() || !bringIntoView(w))
            continue;
        ASSERT_FALSE(w->hasFocus()) << w->objectName().toStdString();
        // Each way once (a control at one end of its range steps only the other way); the page
        // scrolls under the first turn, so the control is brought back under the pointer.
        TurnWheel(w, -1);
        if (bringIntoView(w))
            TurnWheel(w, 1);
        EXPECT_FALSE(w->hasFocus()) << w->objectName().toStdString();
        turned << w->objectName();
    }
    ASSERT_FALSE(turned.isEmpty());
    // Focus is no sign of intent (a click, a tab switch gives it): focused, each control still
    // leaves the wheel to the page.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!VKWheelPolicy::Governs(w) || !w->isVisible() || !w->isEnabled() || !bringIntoView(w))
            continue;
        w->setFocus(Qt::MouseFocusReason);
        TurnWheel(w, -1);
        if (bringIntoView(w))
            TurnWheel(w, 1);
    }

    // Anything the turns had handed to the polling thread has reached the line two reads later
    // (answered or not: a step of the address field would leave the unit silent).
    const size_t after = rig.traceMark();
    ASSERT_TRUE(rig.sim.trace().waitFor(
        [after](const std::vector<SimRequest> &t) {
            int reads = 0;
            for (size_t i = after; i < t.size(); ++i)
                reads += t[i].function == 1 || t[i].function == 3;
            return reads >= 2;
        },
        5000));
    const std::vector<SimRequest> trace = rig.trace();
    for (size_t i = mark; i < trace.size(); ++i)
        EXPECT_FALSE(isWrite(trace[i])) << "fc " << trace[i].function << " to register " << trace[i].address
                                        << " after turns over " << turned.join(' ').toStdString();
    EXPECT_EQ(rig.messages.size(), shown) << rig.messageTexts().join('|').toStdString();

    page->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(Families, PageWheel, ::testing::ValuesIn(kFamilyPages),
                         [](const ::testing::TestParamInfo<FamilyPage> &i) { return std::string(i.param.model); });
