// A key held on any value control of a TEST page on line writes at most twice, whatever family the
// page belongs to: the first step at the press (a deliberate step) and the value the control holds
// at the release, never each auto-repeated step. Counted on the unit's trace after the release and
// two more polls.
#include "HeldGesture.h"
#include "LiveRig.h"

#include "ITestPage.h"
#include "test_family_pages.h"
#include "VKLinkView.h"
#include "VKWheelPolicy.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// The unit's own address: a step there moves the page to another unit, not a write to this one.
bool isAddress(const QWidget *w)
{
    const QString n = w->objectName();
    return n.contains(QLatin1String("Indirizzo")) || n == QLatin1String("SEMbSlaveAdd");
}

bool isWrite(const SimRequest &r) { return r.function == 5 || r.function == 6 || r.function == 15 || r.function == 16; }

// A key that steps the control.
Qt::Key stepKey(const QWidget *w)
{
    if (qobject_cast<const QTabBar *>(w))
        return Qt::Key_Right;
    if (qobject_cast<const QComboBox *>(w))
        return Qt::Key_Down;
    return Qt::Key_Up;
}

bool bringIntoView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(w, 0, 0);
    return w->isVisible();
}

class PageHeld : public ::testing::TestWithParam<FamilyPage>
{
};

} // namespace

TEST_P(PageHeld, AHeldKeyOnAnyValueControlWritesAtMostTheFirstStepAndTheRelease)
{
    const FamilyPage &c = GetParam();
    LiveRig rig(c.model);
    FamilyPageOnLine on;
    ASSERT_TRUE(TakeFamilyPageOnLine(rig, c, on, true));
    std::unique_ptr<QWidget> &form = on.form;
    ITestPage *page = on.page;
    VKLinkView *link = on.link;
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));

    QStringList held;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!VKWheelPolicy::Governs(w) || isAddress(w) || !w->isEnabled() || !bringIntoView(w) || !page->IsOnLine())
            continue;
        if (w->window() != form.get() || link->Stale())
            continue;
        w->setFocus(Qt::MouseFocusReason);
        if (!w->hasFocus())
            continue;
        const size_t mark = rig.traceMark();
        auto writesSince = [&](size_t from) {
            const std::vector<SimRequest> trace = rig.trace();
            int n = 0;
            for (size_t i = from; i < trace.size(); ++i)
                n += isWrite(trace[i]);
            return n;
        };
        // Anything a press handed to the polling thread has reached the line a few reads later (a
        // write table reads each word back).
        const Qt::Key key = stepKey(w);
        HoldKey(w, key, 0);
        ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4)) << w->objectName().toStdString();
        const int step = writesSince(mark);   // what one step writes (a guarded word takes two)
        // The repeats come as a held key sends them, slower than the thread polls: each would
        // have reached the line before the next.
        for (int i = 0; i < 6; ++i) {
            RepeatKey(w, key, 1);
            ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 2)) << w->objectName().toStdString();
        }
        ReleaseKey(w, key);
        ASSERT_TRUE(rig.waitFor([&] { return !VKWheelPolicy::Held(w); })) << w->objectName().toStdString();
        ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4)) << w->objectName().toStdString();
        EXPECT_LE(writesSince(mark), 2 * std::max(step, 1))
            << w->objectName().toStdString() << " (" << w->metaObject()->className() << "): one step writes " << step;
        held << w->objectName();
    }
    EXPECT_FALSE(held.isEmpty());

    page->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(Families, PageHeld, ::testing::ValuesIn(kFamilyPages),
                         [](const ::testing::TestParamInfo<FamilyPage> &i) { return std::string(i.param.model); });
