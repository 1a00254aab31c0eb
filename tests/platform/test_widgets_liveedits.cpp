// The live controls' rules of the application's policy, on a live area of its own. A held key,
// arrow or track writes once when it ends: the first step reports at once, the repeats that follow
// report nothing, the release reports the value the control then holds. Typed text in a spin box
// is committed by Enter or by a move to another control of the same area and dropped by every
// other way out, after which the box shows the unit's value.
#include "HeldGesture.h"
#include "VKMarkedPager.h"
#include "VKWheelPolicy.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include "WaitUntil.h"

namespace {

// A window holding a live area with the control under test and another control to move to.
struct LiveWindow {
    QWidget window;
    QWidget *area = nullptr;
    QLineEdit *next = nullptr;   // another control of the same area
    LiveWindow()
    {
        auto *outer = new QVBoxLayout(&window);
        area = new QWidget(&window);
        VKWheelPolicy::MarkLive(area);
        outer->addWidget(area);
        new QVBoxLayout(area);
        next = new QLineEdit(area);
        area->layout()->addWidget(next);
        window.resize(400, 300);
    }
    void add(QWidget *w) { area->layout()->addWidget(w); }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

struct HeldCase {
    const char *name;
    std::function<QWidget *()> make;          // at a value that can move several steps up
    const char *signal;                       // the change signal its writers listen to
    Qt::Key key;                              // a step key
    std::function<int(QWidget *)> value;
};

void PrintTo(const HeldCase &c, std::ostream *os) { *os << c.name; }

template <class W> W *as(QWidget *w) { return static_cast<W *>(w); }

const HeldCase kHeldCases[] = {
    {"QSpinBox",
     [] {
         auto *s = new QSpinBox;
         s->setRange(0, 100);
         s->setValue(20);
         return s;
     },
     SIGNAL(valueChanged(int)), Qt::Key_Up, [](QWidget *w) { return as<QSpinBox>(w)->value(); }},
    {"QDoubleSpinBox",
     [] {
         auto *s = new QDoubleSpinBox;
         s->setRange(0, 100);
         s->setValue(20);
         return s;
     },
     SIGNAL(valueChanged(double)), Qt::Key_Up, [](QWidget *w) { return int(as<QDoubleSpinBox>(w)->value()); }},
    {"QSlider",
     [] {
         auto *s = new QSlider(Qt::Horizontal);
         s->setRange(0, 100);
         s->setValue(20);
         return s;
     },
     SIGNAL(valueChanged(int)), Qt::Key_Right, [](QWidget *w) { return as<QSlider>(w)->value(); }},
    {"QComboBox",
     [] {
         auto *c = new QComboBox;
         for (int i = 0; i < 20; ++i)
             c->addItem(QString::number(i));
         c->setCurrentIndex(2);
         return c;
     },
     SIGNAL(activated(int)), Qt::Key_Down, [](QWidget *w) { return as<QComboBox>(w)->currentIndex(); }},
    {"QTabBar",
     [] {
         auto *t = new QTabBar;
         for (int i = 0; i < 12; ++i)
             t->addTab(QString::number(i));
         t->setCurrentIndex(2);
         return t;
     },
     SIGNAL(currentChanged(int)), Qt::Key_Right, [](QWidget *w) { return as<QTabBar>(w)->currentIndex(); }},
};

class HeldKey : public ::testing::TestWithParam<HeldCase>
{
};

} // namespace

TEST_P(HeldKey, WritesTheFirstStepAtOnceAndTheValueAtTheReleaseOnce)
{
    const HeldCase &c = GetParam();
    LiveWindow win;
    QWidget *w = c.make();
    w->setFocusPolicy(Qt::StrongFocus);
    win.add(w);
    ASSERT_TRUE(win.show());
    w->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(w->hasFocus());
    QSignalSpy spy(w, c.signal);
    const int start = c.value(w);

    // A tap is a deliberate step: it reports at once.
    HoldKey(w, c.key, 0);
    ReleaseKey(w, c.key);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(w); }));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), start + 1);

    // Held: the first step at once, the repeats move the control and report nothing.
    HoldKey(w, c.key, 5);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), start + 2);
    const int held = c.value(w);
    EXPECT_GT(held, start + 2) << "the repeats move the control";
    // The release reports the value the control holds, once (once no repeat came with it).
    ReleaseKey(w, c.key);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(w); }));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.last().at(0).toInt(), held);
    EXPECT_EQ(c.value(w), held);
}

TEST_P(HeldKey, AHoldCutShortReportsNothingAndGoesBackToTheLastValueReported)
{
    const HeldCase &c = GetParam();
    LiveWindow win;
    QWidget *w = c.make();
    w->setFocusPolicy(Qt::StrongFocus);
    win.add(w);
    ASSERT_TRUE(win.show());
    w->setFocus(Qt::MouseFocusReason);
    QSignalSpy spy(w, c.signal);
    const int start = c.value(w);
    HoldKey(w, c.key, 4);
    ASSERT_EQ(spy.count(), 1);
    // The page goes away under the held key.
    win.area->hide();
    ReleaseKey(w, c.key);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(c.value(w), start + 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, HeldKey, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase> &i) { return std::string(i.param.name); });

// A box that steps finer than the decimals it shows (a live field of tenths before the unit has
// given its decimals: it shows whole numbers) holds values it could not be given. A held key on it
// still reports the value the box holds at the release, and a hold cut short leaves the box at the
// value it reported last, not at that value rounded.
class HeldKeyFinerThanShown : public ::testing::TestWithParam<bool>
{
};

TEST_P(HeldKeyFinerThanShown, TheBoxEndsWhereItsLastReportSaysItIs)
{
    const bool cutShort = GetParam();
    LiveWindow win;
    auto *box = new QDoubleSpinBox;
    box->setRange(0, 100);
    box->setDecimals(0);
    box->setSingleStep(0.1);
    box->setValue(0);
    win.add(box);
    ASSERT_TRUE(win.show());
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(box->hasFocus());
    QSignalSpy spy(box, SIGNAL(valueChanged(double)));
    auto tenths = [](double v) { return std::lround(v * 10); };

    HoldKey(box, Qt::Key_Up, 5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(tenths(spy.last().at(0).toDouble()), 1);
    const long held = tenths(box->value());
    ASSERT_GE(held, 4) << "the repeats move the box";
    if (cutShort)
        win.area->hide();
    ReleaseKey(box, Qt::Key_Up);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(box); }))
        << "the gesture never ended after the key's release";
    if (cutShort) {
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(tenths(box->value()), 1);
        return;
    }
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(tenths(spy.last().at(0).toDouble()), held);
    EXPECT_EQ(tenths(box->value()), held);
}

INSTANTIATE_TEST_SUITE_P(Ends, HeldKeyFinerThanShown, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "CutShort" : "Released");
                         });

// An X server sends a held key's repeats as a release and a press with one time stamp, and Qt
// does not mark the first of them as repeats; with detectable repeats it sends presses only.
TEST(HeldKeyUnmarked, RepeatsTheWindowSystemLeftUnmarkedAreStillOneGesture)
{
    LiveWindow win;
    auto *box = new QSpinBox;
    box->setRange(0, 100);
    box->setValue(20);
    win.add(box);
    ASSERT_TRUE(win.show());
    box->setFocus(Qt::MouseFocusReason);
    QSignalSpy spy(box, SIGNAL(valueChanged(int)));
    auto send = [&](QEvent::Type type, ulong stamp) {
        QKeyEvent e(type, Qt::Key_Up, Qt::NoModifier);
        e.setTimestamp(stamp);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(box, &e);
    };
    send(QEvent::KeyPress, 1000);
    ASSERT_EQ(spy.count(), 1);
    for (ulong t : {1660ul, 1700ul, 1740ul}) {
        send(QEvent::KeyRelease, t);
        send(QEvent::KeyPress, t);
    }
    send(QEvent::KeyPress, 1780);   // no release between: still down
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(box->value(), 25);
    send(QEvent::KeyRelease, 1800);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(box); }));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), 25);
    // A later press with a time of its own is a deliberate step again.
    send(QEvent::KeyPress, 5000);
    EXPECT_EQ(spy.count(), 3);
    send(QEvent::KeyRelease, 5100);
}

// A held key whose control is greyed under it (the page greys what it shows while the unit does
// not answer) loses its focus to the next control; the key's repeats and its release then reach
// that one. They are not a gesture on it: nothing moves there and nothing is reported, however
// the window system marks the repeats (as repeats, or as a release and a press with one stamp).
TEST(HeldKeyFocusMoved, RepeatsThatFollowTheFocusToAnotherControlMoveNothing)
{
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked repeats" : "unmarked repeats");
        LiveWindow win;
        auto *held = new QSpinBox;
        auto *other = new QSpinBox;
        for (QSpinBox *b : {held, other}) {
            b->setRange(0, 100);
            b->setValue(20);
            b->setFocusPolicy(Qt::StrongFocus);
            win.add(b);
        }
        ASSERT_TRUE(win.show());
        held->setFocus(Qt::MouseFocusReason);
        QSignalSpy heldSpy(held, SIGNAL(valueChanged(int)));
        QSignalSpy otherSpy(other, SIGNAL(valueChanged(int)));
        auto send = [&](QEvent::Type type, ulong stamp, bool repeat) {
            QKeyEvent e(type, Qt::Key_Up, Qt::NoModifier, QString(), repeat);
            e.setTimestamp(stamp);
            QSpontaneKeyEvent::setSpontaneous(&e);
            qApp->notify(QApplication::focusWidget(), &e);
        };
        send(QEvent::KeyPress, 1000, false);
        ASSERT_EQ(heldSpy.count(), 1);
        held->setEnabled(false);
        ASSERT_TRUE(other->hasFocus()) << "the focus moves on from a greyed control";
        for (ulong t : {1660ul, 1700ul, 1740ul}) {
            send(QEvent::KeyRelease, t, marked);
            send(QEvent::KeyPress, t, marked);
        }
        send(QEvent::KeyRelease, 1800, false);
        EXPECT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(other); }));
        EXPECT_EQ(otherSpy.count(), 0);
        EXPECT_EQ(other->value(), 20);
        // A press of its own afterwards is a step on it, as ever.
        send(QEvent::KeyPress, 5000, false);
        EXPECT_EQ(otherSpy.count(), 1);
        EXPECT_EQ(other->value(), 21);
        send(QEvent::KeyRelease, 5100, false);
    }
}

TEST(HeldMouse, ASpinArrowHeldWritesItsFirstStepAndTheValueAtTheRelease)
{
    LiveWindow win;
    auto *box = new QSpinBox;
    box->setRange(0, 1000);
    box->setValue(100);
    win.add(box);
    ASSERT_TRUE(win.show());
    QSignalSpy spy(box, SIGNAL(valueChanged(int)));
    const QPoint up = SpinArrowAt(box, true);
    PressAt(box, up);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 101);
    // The arrow repeats on its own while held.
    ASSERT_TRUE(ampora_test::waitUntil([&] { return box->value() >= 105; }, 10000));
    EXPECT_EQ(spy.count(), 1);
    ReleaseAt(box, up);
    const int held = box->value();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), held);
}

TEST(HeldMouse, ASliderTrackHeldWritesItsFirstPageAndTheValueAtTheRelease)
{
    LiveWindow win;
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 1000);
    slider->setPageStep(10);
    slider->setValue(100);
    slider->setMinimumWidth(300);
    win.add(slider);
    ASSERT_TRUE(win.show());
    QSignalSpy spy(slider, SIGNAL(valueChanged(int)));
    const QPoint track = SliderTrackAt(slider, true);
    PressAt(slider, track);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 110);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return slider->value() >= 140; }, 10000));
    EXPECT_EQ(spy.count(), 1);
    ReleaseAt(slider, track);
    const int held = slider->value();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), held);
}

// A click on a slider's groove or a spin box's arrow whose change handler waits with the event
// loop running (as a write waits for the unit): delivered at once or queued with its release (met
// inside the wait), the control steps once, reports once and has nothing left stepping it.
struct WaitingClick {
    const char *name;
    bool slider;
    Delivery how;
};

void PrintTo(const WaitingClick &c, std::ostream *os) { *os << c.name; }

class ClickOnAWaitingControl : public ::testing::TestWithParam<WaitingClick>
{
};

TEST_P(ClickOnAWaitingControl, StepsOnceReportsOnceAndLeavesNothingStepping)
{
    const WaitingClick &c = GetParam();
    LiveWindow win;
    QAbstractSlider *slider = nullptr;
    QSpinBox *box = nullptr;
    QWidget *control = nullptr;
    if (c.slider) {
        auto *s = new QSlider(Qt::Horizontal);
        s->setRange(0, 1000);
        s->setPageStep(10);
        s->setValue(100);
        s->setMinimumWidth(300);
        control = slider = s;
    } else {
        box = new QSpinBox;
        box->setRange(0, 1000);
        box->setValue(100);
        control = box;
    }
    win.add(control);
    ASSERT_TRUE(win.show());
    int reports = 0;
    auto wait = [&reports] {
        ++reports;
        // Longer than the time the release takes to come, shorter than the repeat's first delay.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    };
    if (slider)
        QObject::connect(slider, &QAbstractSlider::valueChanged, control, wait);
    else
        QObject::connect(box, &QSpinBox::valueChanged, control, wait);
    const QPoint at = slider ? SliderTrackAt(static_cast<QSlider *>(slider), true) : SpinArrowAt(box, true);
    ASSERT_TRUE(ClickAt(control, at, c.how));
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(control); }));
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(control).isEmpty()) << "still stepping";
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(slider ? slider->value() : box->value(), slider ? 110 : 101);
}

INSTANTIATE_TEST_SUITE_P(Delivered, ClickOnAWaitingControl,
                         ::testing::Values(WaitingClick{"SliderGrooveAtOnce", true, Delivery::AtOnce},
                                           WaitingClick{"SliderGrooveQueued", true, Delivery::Queued},
                                           WaitingClick{"SpinArrowAtOnce", false, Delivery::AtOnce},
                                           WaitingClick{"SpinArrowQueued", false, Delivery::Queued}),
                         [](const ::testing::TestParamInfo<WaitingClick> &i) { return std::string(i.param.name); });

TEST(HeldMouse, OutsideALiveAreaEveryRepeatStillReports)
{
    QWidget window;
    auto *box = new QSpinBox(&window);
    box->setRange(0, 1000);
    box->setValue(100);
    window.resize(200, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(box, SIGNAL(valueChanged(int)));
    const QPoint up = SpinArrowAt(box, true);
    PressAt(box, up);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return box->value() >= 104; }, 10000));
    ReleaseAt(box, up);
    EXPECT_EQ(spy.count(), box->value() - 100);
}

// ---- typed text ----

namespace {

// The ways the user leaves a spin box after typing, and whether the typed value is committed.
struct LeaveCase {
    const char *name;
    std::function<void(LiveWindow &, QSpinBox *, QPushButton *closer)> leave;
    bool commits;
};

void PrintTo(const LeaveCase &c, std::ostream *os) { *os << c.name; }

const LeaveCase kLeaveCases[] = {
    {"Enter", [](LiveWindow &, QSpinBox *box, QPushButton *) { QTest::keyClick(box, Qt::Key_Return); }, true},
    {"Tab", [](LiveWindow &, QSpinBox *box, QPushButton *) { QTest::keyClick(box, Qt::Key_Tab); }, true},
    {"ClickOnAnotherControl",
     [](LiveWindow &w, QSpinBox *, QPushButton *) { QTest::mouseClick(w.next, Qt::LeftButton); }, true},
    {"ClickOnAControlThatEndsTheEdits",
     [](LiveWindow &, QSpinBox *, QPushButton *closer) { QTest::mouseClick(closer, Qt::LeftButton); }, false},
    {"AreaHidden", [](LiveWindow &w, QSpinBox *, QPushButton *) { w.area->hide(); }, false},
    {"WindowClosed", [](LiveWindow &w, QSpinBox *, QPushButton *) { w.window.close(); }, false},
    {"EditsEnded", [](LiveWindow &w, QSpinBox *, QPushButton *) { VKWheelPolicy::EndEdits(w.area); }, false},
    {"FocusOutsideTheArea",
     [](LiveWindow &w, QSpinBox *, QPushButton *) {
         auto *outside = new QLineEdit(&w.window);
         w.window.layout()->addWidget(outside);
         outside->show();
         QTest::mouseClick(outside, Qt::LeftButton);
     },
     false},
};

class TypedText : public ::testing::TestWithParam<LeaveCase>
{
};

} // namespace

TEST_P(TypedText, IsCommittedOnlyByEnterOrAMoveWithinTheAreaElseTheBoxShowsTheUnitsValue)
{
    const LeaveCase &c = GetParam();
    LiveWindow win;
    auto *box = new QSpinBox;
    box->setRange(0, 100);
    auto *closer = new QPushButton(QStringLiteral("Close"));
    VKWheelPolicy::MarkEndsEdits(closer);
    win.add(box);
    win.add(closer);
    ASSERT_TRUE(win.show());
    VKWheelPolicy::ShowUnitValue(box, 7);
    ASSERT_EQ(box->value(), 7);
    QSignalSpy spy(box, SIGNAL(valueChanged(int)));

    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("42"));
    EXPECT_TRUE(VKWheelPolicy::Editing(box));
    // A refresh while the user types leaves the text alone.
    VKWheelPolicy::ShowUnitValue(box, 8);
    EXPECT_EQ(box->text(), QStringLiteral("42"));
    EXPECT_TRUE(spy.isEmpty()) << "no keystroke is written";

    c.leave(win, box, closer);
    if (c.commits) {
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.last().at(0).toInt(), 42);
    } else {
        EXPECT_TRUE(spy.isEmpty());
        EXPECT_EQ(box->value(), 8);
        EXPECT_EQ(box->text(), QStringLiteral("8"));
        EXPECT_FALSE(VKWheelPolicy::TypedPending(box));
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TypedText, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase> &i) { return std::string(i.param.name); });

// The same rule for the other fields a user types into on a live area: a text field of its own and
// a grid's cell editor. A committed text stays (the field's own commit: a cell takes it, a field
// keeps it); a dropped one leaves the field showing the unit's value, a cell as it was and its
// editor closed.
namespace {

struct TypedField {
    const char *name;
    // Builds the field in the area and gives it the unit's value "7".
    std::function<void(LiveWindow &)> make;
    // Starts typing "42" as the user does; the widget that takes the keys.
    std::function<QWidget *(LiveWindow &)> type;
    // What the field shows, and whether its value was committed.
    std::function<QString(LiveWindow &)> shown;
    std::function<bool(LiveWindow &)> committed;
    // Leaves by a click on another cell of the same grid (fields that are none: by a click on
    // another control).
    std::function<void(LiveWindow &)> moveWithin;
};

struct TypedFieldCase {
    TypedField field;
    const char *way;
    std::function<void(LiveWindow &, QWidget *typed, QPushButton *closer)> leave;
    bool commits;
};

void PrintTo(const TypedFieldCase &c, std::ostream *os) { *os << c.field.name << "_" << c.way; }

QTableView *gridOf(LiveWindow &w) { return w.area->findChild<QTableView *>(); }
QLineEdit *textOf(LiveWindow &w) { return w.area->findChild<QLineEdit *>(QStringLiteral("field")); }

const TypedField kTextField = {
    "TextField",
    [](LiveWindow &w) {
        auto *e = new QLineEdit;
        e->setObjectName(QStringLiteral("field"));
        w.add(e);
        VKWheelPolicy::ShowUnitValue(e, QStringLiteral("7"));
    },
    [](LiveWindow &w) -> QWidget * {
        QLineEdit *e = textOf(w);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("42"));
        return e;
    },
    [](LiveWindow &w) { return textOf(w)->text(); },
    [](LiveWindow &w) { return textOf(w)->text() == QLatin1String("42"); },
    [](LiveWindow &w) { QTest::mouseClick(w.next, Qt::LeftButton); },
};

const TypedField kGridCell = {
    "GridCell",
    [](LiveWindow &w) {
        auto *model = new QStandardItemModel(3, 2, w.area);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("7")));
        auto *grid = new QTableView;
        grid->setModel(model);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        w.add(grid);
    },
    [](LiveWindow &w) -> QWidget * {
        QTableView *grid = gridOf(w);
        const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QWidget *editor = grid->indexWidget(grid->model()->index(0, 1));
        if (!editor)
            return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("42"));
        return editor;
    },
    [](LiveWindow &w) { return gridOf(w)->model()->index(0, 1).data().toString(); },
    [](LiveWindow &w) { return gridOf(w)->model()->index(0, 1).data().toString() == QLatin1String("42"); },
    [](LiveWindow &w) {
        QTableView *grid = gridOf(w);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    },
};

std::vector<TypedFieldCase> typedFieldCases()
{
    std::vector<TypedFieldCase> out;
    for (const TypedField &f : {kTextField, kGridCell}) {
        out.push_back({f, "Enter", [](LiveWindow &, QWidget *t, QPushButton *) { QTest::keyClick(t, Qt::Key_Return); }, true});
        out.push_back({f, "Tab", [](LiveWindow &, QWidget *t, QPushButton *) { QTest::keyClick(t, Qt::Key_Tab); }, true});
        out.push_back({f, "MoveWithinTheArea", [f](LiveWindow &w, QWidget *, QPushButton *) { f.moveWithin(w); }, true});
        out.push_back({f, "ClickOnAControlThatEndsTheEdits",
                       [](LiveWindow &, QWidget *, QPushButton *closer) { QTest::mouseClick(closer, Qt::LeftButton); }, false});
        out.push_back({f, "AreaHidden", [](LiveWindow &w, QWidget *, QPushButton *) { w.area->hide(); }, false});
        out.push_back({f, "WindowClosed", [](LiveWindow &w, QWidget *, QPushButton *) { w.window.close(); }, false});
        out.push_back({f, "EditsEnded", [](LiveWindow &w, QWidget *, QPushButton *) { VKWheelPolicy::EndEdits(w.area); }, false});
        out.push_back({f, "FocusOutsideTheArea",
                       [](LiveWindow &w, QWidget *, QPushButton *) {
                           auto *outside = new QLineEdit(&w.window);
                           w.window.layout()->addWidget(outside);
                           outside->show();
                           QTest::mouseClick(outside, Qt::LeftButton);
                       },
                       false});
    }
    out.push_back({kGridCell, "Escape", [](LiveWindow &, QWidget *t, QPushButton *) { QTest::keyClick(t, Qt::Key_Escape); }, false});
    return out;
}

class TypedTextInAField : public ::testing::TestWithParam<TypedFieldCase>
{
};

} // namespace

TEST_P(TypedTextInAField, IsCommittedOnlyByEnterOrAMoveWithinTheAreaElseTheFieldShowsTheUnitsValue)
{
    const TypedFieldCase &c = GetParam();
    LiveWindow win;
    c.field.make(win);
    auto *closer = new QPushButton(QStringLiteral("Close"));
    VKWheelPolicy::MarkEndsEdits(closer);
    win.add(closer);
    ASSERT_TRUE(win.show());
    ASSERT_EQ(c.field.shown(win), QStringLiteral("7"));
    QPointer<QWidget> typed = c.field.type(win);
    ASSERT_TRUE(typed && typed->hasFocus());
    if (gridOf(win))
        EXPECT_FALSE(c.field.committed(win)) << "no keystroke is committed";

    c.leave(win, typed, closer);
    if (c.commits) {
        // The grid commits Enter once the editor has handled it.
        EXPECT_TRUE(ampora_test::waitUntil([&] { return c.field.committed(win); }));
        // Committed, it is no typed text waiting any more.
        if (QLineEdit *e = textOf(win))
            EXPECT_FALSE(VKWheelPolicy::TypedPending(e));
        return;
    }
    EXPECT_FALSE(c.field.committed(win));
    EXPECT_EQ(c.field.shown(win), QStringLiteral("7"));
    if (QTableView *grid = gridOf(win))
        EXPECT_EQ(grid->indexWidget(grid->model()->index(0, 1)), nullptr) << "the cell's editor stays open";
    else
        EXPECT_EQ(textOf(win)->text(), QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TypedTextInAField, ::testing::ValuesIn(typedFieldCases()),
                         [](const ::testing::TestParamInfo<TypedFieldCase> &i) {
                             return std::string(i.param.field.name) + "_" + i.param.way;
                         });

// A grid's cell editor left behind when its window is deactivated waits, as a spin box's text does:
// back in the window, a click on another control of the area commits it.
TEST(TypedTextInAField, ACellLeftByItsWindowWaitsThenAMoveWithinTheAreaCommitsIt)
{
    LiveWindow win;
    kGridCell.make(win);
    ASSERT_TRUE(win.show());
    QPointer<QWidget> editor = kGridCell.type(win);
    ASSERT_TRUE(editor && editor->hasFocus());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(editor) << "the window left: the editor stays open";
    EXPECT_FALSE(kGridCell.committed(win));
    win.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win.window));
    QTest::mouseClick(win.next, Qt::LeftButton);
    EXPECT_TRUE(kGridCell.committed(win));
}

// A grid's cell editor in a panel window of the area, its window left for another: a click on a
// control of the area (in the page's window) commits it, one elsewhere drops it.
TEST(TypedTextInAField, ACellInAPanelFollowsWhereTheUserGoesWhenItsWindowIsLeft)
{
    for (const bool withinArea : {true, false}) {
        LiveWindow win;
        ASSERT_TRUE(win.show());
        QDialog panel(win.area, Qt::Tool);
        auto *model = new QStandardItemModel(2, 2, &panel);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("7")));
        auto *grid = new QTableView(&panel);
        grid->setModel(model);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked);
        (new QVBoxLayout(&panel))->addWidget(grid);
        panel.resize(300, 200);
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
        const QModelIndex cell = model->index(0, 1);
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QWidget *editor = grid->indexWidget(cell);
        ASSERT_TRUE(editor && editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("42"));

        QWidget other;
        auto *field = new QLineEdit(&other);
        QWidget *target = withinArea ? static_cast<QWidget *>(win.next) : field;
        QWidget *targetWindow = withinArea ? &win.window : &other;
        targetWindow->show();
        targetWindow->activateWindow();
        ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == targetWindow; }));
        // Only the window changed: nothing committed, nothing dropped.
        EXPECT_EQ(cell.data().toString(), QStringLiteral("7")) << withinArea;
        EXPECT_NE(grid->indexWidget(cell), nullptr) << withinArea;

        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(cell.data().toString(), withinArea ? QStringLiteral("42") : QStringLiteral("7")) << withinArea;
        EXPECT_EQ(grid->indexWidget(cell), nullptr) << withinArea;
    }
}

// A step key on a tab bar is a click on the tab it moves to: tabBarClicked for that tab, then the
// move; held, once at the press and once, for the tab it holds, at the release. A tab widget's
// pages follow.
TEST(LiveTabBar, AStepKeyIsAClickOnTheTabItMovesTo)
{
    LiveWindow win;
    auto *pager = new QTabWidget;
    for (int i = 0; i < 8; ++i)
        pager->addTab(new QWidget, QString::number(i));
    pager->setTabVisible(2, false);   // skipped as the tab bar skips it
    win.add(pager);
    ASSERT_TRUE(win.show());
    QTabBar *bar = pager->tabBar();
    bar->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(bar->hasFocus());
    QStringList events;
    QObject::connect(bar, &QTabBar::tabBarClicked, bar,
                     [&](int i) { events << QStringLiteral("clicked %1 at %2").arg(i).arg(bar->currentIndex()); });
    QObject::connect(bar, &QTabBar::currentChanged, bar, [&](int i) { events << QStringLiteral("moved %1").arg(i); });

    HoldKey(bar, Qt::Key_Right, 0);
    ReleaseKey(bar, Qt::Key_Right);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("clicked 1 at 0"), QStringLiteral("moved 1")}));
    EXPECT_EQ(pager->currentIndex(), 1);
    // And back to the first tab.
    events.clear();
    HoldKey(bar, Qt::Key_Left, 0);
    ReleaseKey(bar, Qt::Key_Left);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("clicked 0 at 1"), QStringLiteral("moved 0")}));
    HoldKey(bar, Qt::Key_Right, 0);
    ReleaseKey(bar, Qt::Key_Right);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    ASSERT_EQ(bar->currentIndex(), 1);

    events.clear();
    HoldKey(bar, Qt::Key_Right, 3);
    const int held = bar->currentIndex();
    EXPECT_EQ(held, 6);
    ReleaseKey(bar, Qt::Key_Right);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    EXPECT_EQ(events.first(), QStringLiteral("clicked 3 at 1"));
    EXPECT_EQ(events.filter(QStringLiteral("clicked")),
              (QStringList{QStringLiteral("clicked 3 at 1"), QStringLiteral("clicked 6 at 3")}));
    EXPECT_EQ(bar->currentIndex(), 6);
    EXPECT_EQ(pager->currentIndex(), 6) << "the page follows the tab";
}

// A pager of a unit's modes: a step key is reported as a click on the tab it moves to; a change
// the page refuses keeps the pager where it was; while the user holds a key on it the unit's mode
// shown by the refresh waits for the release, and only then.
TEST(LiveTabBar, AModePagerTakesAStepAsAClickAndTheRefreshWaitsForTheRelease)
{
    LiveWindow win;
    auto *pager = new VKMarkedPager;
    for (int i = 0; i < 6; ++i)
        pager->addModePage(new QWidget, QString::number(i), 10 + i);
    win.add(pager);
    ASSERT_TRUE(win.show());
    pager->showMode(1);
    QTabBar *bar = pager->tabBar();
    QSignalSpy clicked(pager, &VKMarkedPager::tabClicked);
    bar->setFocus(Qt::MouseFocusReason);

    HoldKey(bar, Qt::Key_Right, 0);
    ReleaseKey(bar, Qt::Key_Right);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.last(), (QList<QVariant>{2, 12}));
    EXPECT_EQ(pager->currentIndex(), 2);

    // Held: the refresh shows the unit's mode only once the key is let go.
    HoldKey(bar, Qt::Key_Right, 2);
    EXPECT_EQ(pager->currentIndex(), 5);
    pager->showMode(2);
    EXPECT_EQ(pager->currentIndex(), 5) << "the refresh moved the pager under the held key";
    ReleaseKey(bar, Qt::Key_Right);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    ASSERT_EQ(clicked.count(), 3);
    EXPECT_EQ(clicked.last(), (QList<QVariant>{5, 15}));

    // Refused: reported, and the pager stays on its page.
    pager->allowChange = [](int, int) { return false; };
    HoldKey(bar, Qt::Key_Left, 0);
    ReleaseKey(bar, Qt::Key_Left);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !VKWheelPolicy::Held(bar); }));
    ASSERT_EQ(clicked.count(), 4);
    EXPECT_EQ(clicked.last(), (QList<QVariant>{4, 14}));
    EXPECT_EQ(pager->currentIndex(), 5);
    EXPECT_EQ(bar->currentIndex(), 5);

    // A click on a tab whose mode the unit does not take: the next refresh shows the unit's mode
    // again, the tabs keeping the focus.
    pager->allowChange = nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_EQ(pager->currentIndex(), 0);
    ASSERT_TRUE(bar->hasFocus());
    pager->showMode(5);
    EXPECT_EQ(pager->currentIndex(), 5);
}

// Focus the user did not give is no edit: a control that has it from its window's activation or
// from code shows the unit's value; once the user acts on it, it is left alone.
TEST(LiveEditing, FocusTheUserDidNotGiveLeavesTheControlToTheRefresh)
{
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        LiveWindow win;
        auto *box = new QSpinBox;
        box->setRange(0, 100);
        win.add(box);
        ASSERT_TRUE(win.show());
        VKWheelPolicy::ShowUnitValue(box, 7);
        box->setFocus(reason);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_FALSE(VKWheelPolicy::Editing(box)) << reason;
        VKWheelPolicy::ShowUnitValue(box, 9);
        EXPECT_EQ(box->value(), 9) << reason;
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_TRUE(VKWheelPolicy::Editing(box)) << reason;
        VKWheelPolicy::ShowUnitValue(box, 20);
        EXPECT_EQ(box->value(), 10) << reason;
    }
    // Given by a click, it is the user's from the start.
    LiveWindow win;
    auto *box = new QSpinBox;
    win.add(box);
    ASSERT_TRUE(win.show());
    VKWheelPolicy::ShowUnitValue(box, 7);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    VKWheelPolicy::ShowUnitValue(box, 9);
    EXPECT_EQ(box->value(), 7);
}

// Text left behind in a panel window when the user goes to another window waits: a click on a
// control of the same area (in its other window) commits it, one elsewhere drops it.
TEST(TypedTextInAPanel, WaitsWhileItsWindowIsLeftThenFollowsWhereTheUserGoes)
{
    for (const bool withinArea : {true, false}) {
        LiveWindow win;
        ASSERT_TRUE(win.show());
        QDialog panel(win.area, Qt::Tool);
        auto *box = new QSpinBox(&panel);
        box->setRange(0, 100);
        panel.resize(200, 60);
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
        VKWheelPolicy::ShowUnitValue(box, 3);
        QSignalSpy spy(box, SIGNAL(valueChanged(int)));
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("30"));

        QWidget other;
        auto *field = new QLineEdit(&other);
        QWidget *target = withinArea ? static_cast<QWidget *>(win.next) : field;
        QWidget *targetWindow = withinArea ? &win.window : &other;
        targetWindow->show();
        targetWindow->activateWindow();
        ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == targetWindow; }));
        // Only the window changed: nothing committed, nothing dropped.
        EXPECT_TRUE(spy.isEmpty()) << withinArea;
        EXPECT_EQ(box->text(), QStringLiteral("30")) << withinArea;

        QTest::mouseClick(target, Qt::LeftButton);
        if (withinArea) {
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.last().at(0).toInt(), 30);
        } else {
            EXPECT_TRUE(spy.isEmpty());
            EXPECT_EQ(box->text(), QStringLiteral("3"));
        }
    }
}

// Text left in a panel when its window was left is committed by a move made with the keyboard in
// the area's other window as well (Tab), once that window is the active one.
TEST(TypedTextInAPanel, AMoveByTabInTheAreasOtherWindowCommitsIt)
{
    LiveWindow win;
    auto *second = new QLineEdit;
    win.add(second);
    ASSERT_TRUE(win.show());
    win.next->setFocus(Qt::MouseFocusReason);
    QDialog panel(win.area, Qt::Tool);
    auto *box = new QSpinBox(&panel);
    box->setRange(0, 100);
    panel.resize(200, 60);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
    VKWheelPolicy::ShowUnitValue(box, 3);
    QSignalSpy spy(box, SIGNAL(valueChanged(int)));
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("30"));
    win.window.activateWindow();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == &win.window; }));
    EXPECT_TRUE(spy.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 30);
}

// Where the window system hands the other window no focus on a click (no window manager), a click
// on a control of the same area in it still commits what was typed in the panel; one on a control
// that ends the area's edits does not.
TEST(TypedTextInAPanel, AClickInTheAreasOtherWindowCommitsItWhenThatWindowTakesNoFocus)
{
    for (const bool endsEdits : {false, true}) {
        LiveWindow win;
        auto *closer = new QPushButton(QStringLiteral("Off line"));
        VKWheelPolicy::MarkEndsEdits(closer);
        win.add(closer);
        ASSERT_TRUE(win.show());
        QDialog panel(win.area, Qt::Tool);
        auto *box = new QSpinBox(&panel);
        box->setRange(0, 100);
        panel.resize(200, 60);
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
        VKWheelPolicy::ShowUnitValue(box, 3);
        QSignalSpy spy(box, SIGNAL(valueChanged(int)));
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("30"));
        QTest::mouseClick(endsEdits ? static_cast<QWidget *>(closer) : win.next, Qt::LeftButton);
        ASSERT_EQ(QApplication::activeWindow(), &panel) << "the panel kept the focus";
        if (endsEdits) {
            EXPECT_TRUE(spy.isEmpty());
        } else {
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.last().at(0).toInt(), 30);
        }
    }
}

// The refresh shows the unit's value in a focused control once its edit has ended, and leaves it
// alone again as soon as the user acts on it.
TEST(LiveEditing, AnEndedEditGivesTheFocusedControlBackToTheRefresh)
{
    LiveWindow win;
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    win.add(slider);
    ASSERT_TRUE(win.show());
    VKWheelPolicy::ShowUnitValue(slider, 50);
    slider->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 51);
    VKWheelPolicy::ShowUnitValue(slider, 50);
    EXPECT_EQ(slider->value(), 51) << "the user is on it";
    VKWheelPolicy::EndEdits(win.area);
    EXPECT_EQ(slider->value(), 50) << "the write went nowhere: the unit's value";
    VKWheelPolicy::ShowUnitValue(slider, 60);
    EXPECT_EQ(slider->value(), 60);
    QTest::keyClick(slider, Qt::Key_Right);
    VKWheelPolicy::ShowUnitValue(slider, 60);
    EXPECT_EQ(slider->value(), 61);
    // A press of the mouse on it is the user's act as well.
    VKWheelPolicy::EndEdits(win.area);
    ASSERT_EQ(slider->value(), 60);
    const QPoint track = SliderTrackAt(slider, true);
    PressAt(slider, track);
    ReleaseAt(slider, track);
    const int stepped = slider->value();
    ASSERT_NE(stepped, 60);
    VKWheelPolicy::ShowUnitValue(slider, 60);
    EXPECT_EQ(slider->value(), stepped);
}

// Leaving a box in which nothing was typed is the toolkit's business: the box still hears that it
// lost the focus (it ends its edit and stops showing a text cursor), as any box does.
TEST(LiveEditing, ABoxLeftWithNothingTypedStillEndsItsOwnEdit)
{
    LiveWindow win;
    auto *box = new QSpinBox;
    box->setRange(0, 100);
    win.add(box);
    ASSERT_TRUE(win.show());
    VKWheelPolicy::ShowUnitValue(box, 7);
    QSignalSpy finished(box, &QAbstractSpinBox::editingFinished);
    QSignalSpy changed(box, SIGNAL(valueChanged(int)));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(box->value(), 7);
}
