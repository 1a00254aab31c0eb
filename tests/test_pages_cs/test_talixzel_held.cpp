// A gesture held on a control of the C-family TEST page, on line against the simulated unit: the
// first step reaches the unit at once (a single key press, arrow or click on the track is a
// deliberate step), the repeats while the key, arrow or track is held reach it not at all, and
// the value the control holds at the release reaches it once. Checked on the unit's trace after
// the release and two more polls.
#include "HeldGesture.h"
#include "TestPageRig.h"

#include "VKNameBinderWidgets.h"
#include "VKTalixCRegs.h"

#include <QApplication>
#include <QSlider>
#include <QSpinBox>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include "WaitUntil.h"

using namespace VKTalixC;

namespace {

struct Held {
    const char *name;
    int reg;
    // The control, ready for the gesture (a pop-up opened where it lives).
    std::function<QWidget *(TFormTALIXZelTest1 &)> control;
    // The register word for the control's value.
    std::function<uint16_t(QWidget *)> word;
    enum Kind { Key, Arrow, Track } kind;
    // The pause between the thread's polls, when not the rig's: at 1 ms the page may still show
    // the field as it was built (whole numbers, stepping in tenths) when the key is pressed.
    int pollDelayMs = 0;
};

void PrintTo(const Held &h, std::ostream *os) { *os << h.name; }

uint16_t sliderWord(QWidget *w) { return uint16_t(static_cast<QSlider *>(w)->value()); }
uint16_t tenths(QWidget *w) { return uint16_t(std::lround(static_cast<QDoubleSpinBox *>(w)->value() * 10)); }
uint16_t spinWord(QWidget *w) { return uint16_t(static_cast<QSpinBox *>(w)->value()); }

QWidget *firingBurst(TFormTALIXZelTest1 &page)
{
    page.TBFiring->click();
    return page.txtNumBurst_BF;
}

const Held kHeld[] = {
    {"KeyOnTheSetPointSlider", RegSetPoint, [](TFormTALIXZelTest1 &p) -> QWidget * { return p.SBPw; }, sliderWord,
     Held::Key},
    {"TrackOfTheSetPointSlider", RegSetPoint, [](TFormTALIXZelTest1 &p) -> QWidget * { return p.SBPw; }, sliderWord,
     Held::Track},
    {"ArrowOfTheSoftStart", 23,
     [](TFormTALIXZelTest1 &p) -> QWidget * { return p.findChild<VKBoundSpinEdit *>(QStringLiteral("SE23")); }, tenths,
     Held::Arrow},
    {"KeyOnTheSoftStart", 23,
     [](TFormTALIXZelTest1 &p) -> QWidget * { return p.findChild<VKBoundSpinEdit *>(QStringLiteral("SE23")); }, tenths,
     Held::Key},
    {"KeyOnTheSoftStartPolledBriskly", 23,
     [](TFormTALIXZelTest1 &p) -> QWidget * { return p.findChild<VKBoundSpinEdit *>(QStringLiteral("SE23")); }, tenths,
     Held::Key, 1},
    {"KeyOnTheBurstCycles", RegBurst, firingBurst, spinWord, Held::Key},
    {"ArrowOfTheBurstCycles", RegBurst, firingBurst, spinWord, Held::Arrow},
};

class TalixZelHeld : public ::testing::TestWithParam<Held>
{
};

} // namespace

TEST_P(TalixZelHeld, WritesTheFirstStepAtOnceAndTheValueAtTheReleaseOnce)
{
    const Held &h = GetParam();
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (h.pollDelayMs > 0)
        rig.setPollDelay(h.pollDelayMs);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    QWidget *w = h.control(*rig.page);
    ASSERT_NE(w, nullptr) << h.name;
    // The page shows the unit's modes once it has refreshed: the burst field's tab among them.
    ASSERT_TRUE(rig.waitFor([&] { return w->isVisible(); })) << h.name;
    QWidget *window = w->window();
    window->activateWindow();
    ASSERT_TRUE(ampora_test::waitUntil([window] { return QApplication::activeWindow() == window; }));
    w->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(w->hasFocus());
    const size_t before = rig.writesTo(h.reg).size();
    const uint16_t start = h.word(w);

    // The press: its own step goes at once.
    QPoint at;
    switch (h.kind) {
    case Held::Key:
        HoldKey(w, Qt::Key_Up, 6);
        break;
    case Held::Arrow:
        at = SpinArrowAt(static_cast<QAbstractSpinBox *>(w), true);
        PressAt(w, at);
        break;
    case Held::Track:
        at = SliderTrackAt(static_cast<QSlider *>(w), true);
        PressAt(w, at);
        break;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(h.reg).size() > before; }));
    const uint16_t first = rig.writesTo(h.reg).back();
    EXPECT_GT(first, start);
    // Held on: the control goes on moving; nothing more reaches the unit, also after two polls.
    ASSERT_TRUE(rig.waitFor([&] { return h.word(w) >= first + 3 * (first - start); }, 10000))
        << h.name << ": the control did not repeat";
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(h.reg).size(), before + 1) << h.name;

    if (h.kind == Held::Key)
        ReleaseKey(w, Qt::Key_Up);
    else
        ReleaseAt(w, at);
    const uint16_t released = h.word(w);
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(h.reg).size() > before + 1; }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    std::vector<uint16_t> writes = rig.writesTo(h.reg);
    writes.erase(writes.begin(), writes.begin() + long(before));
    EXPECT_EQ(writes, (std::vector<uint16_t>{first, released})) << h.name;
    EXPECT_EQ(rig.sim.model.reg(h.reg), released);
}

INSTANTIATE_TEST_SUITE_P(Gestures, TalixZelHeld, ::testing::ValuesIn(kHeld),
                         [](const ::testing::TestParamInfo<Held> &i) { return std::string(i.param.name); });

// A single key press, arrow click or click on the track is a deliberate step: written at once.
TEST(TalixZelHeldSingle, ASingleStepIsWrittenAtOnce)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    QSlider *slider = rig.page->SBPw;
    slider->setFocus(Qt::MouseFocusReason);
    const int start = slider->value();
    HoldKey(slider, Qt::Key_Up, 0);
    ReleaseKey(slider, Qt::Key_Up);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(RegSetPoint) == start + 1; }));
    const QPoint track = SliderTrackAt(slider, true);
    PressAt(slider, track);
    ReleaseAt(slider, track);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(RegSetPoint) == start + 11; }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const std::vector<uint16_t> writes = rig.writesTo(RegSetPoint);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(std::vector<uint16_t>(writes.end() - 2, writes.end()),
              (std::vector<uint16_t>{uint16_t(start + 1), uint16_t(start + 11)}));
}
