// The wheel over a value control the user has not focused scrolls the page that holds it and
// leaves the control (its value and its focus) alone; once the user has focused it, the wheel
// steps it. Scroll bars keep the wheel: scrolling is what they do.
#include "VKWheelPolicy.h"
#include "WheelTurn.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

struct ControlCase {
    const char *name;
    std::function<QWidget *()> make;   // set to a value that can move either way
    std::function<double(QWidget *)> value;
    bool governed;
};

void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.name; }

template <class W> W *as(QWidget *w) { return static_cast<W *>(w); }

const ControlCase kCases[] = {
    {"QSpinBox",
     [] {
         auto *s = new QSpinBox;
         s->setRange(0, 100);
         s->setValue(50);
         return s;
     },
     [](QWidget *w) { return double(as<QSpinBox>(w)->value()); }, true},
    {"QDoubleSpinBox",
     [] {
         auto *s = new QDoubleSpinBox;
         s->setRange(0, 100);
         s->setValue(50);
         return s;
     },
     [](QWidget *w) { return as<QDoubleSpinBox>(w)->value(); }, true},
    {"QSlider",
     [] {
         auto *s = new QSlider(Qt::Horizontal);
         s->setRange(0, 100);
         s->setValue(50);
         return s;
     },
     [](QWidget *w) { return double(as<QSlider>(w)->value()); }, true},
    {"QComboBox",
     [] {
         auto *c = new QComboBox;
         c->addItems({"a", "b", "c", "d", "e"});
         c->setCurrentIndex(2);
         return c;
     },
     [](QWidget *w) { return double(as<QComboBox>(w)->currentIndex()); }, true},
    {"QTabBar",
     [] {
         auto *t = new QTabBar;
         for (const char *n : {"one", "two", "three", "four", "five"})
             t->addTab(QString::fromLatin1(n));
         t->setCurrentIndex(2);
         return t;
     },
     [](QWidget *w) { return double(as<QTabBar>(w)->currentIndex()); }, true},
    {"QScrollBar",
     [] {
         auto *s = new QScrollBar(Qt::Horizontal);
         s->setRange(0, 100);
         s->setValue(50);
         return s;
     },
     [](QWidget *w) { return double(as<QScrollBar>(w)->value()); }, false},
};

// A small window scrolling a tall page: a text field that holds the focus, then the control.
struct Page {
    explicit Page(const ControlCase &c)
    {
        window.resize(300, 200);
        auto *content = new QWidget;
        content->setMinimumSize(260, 2000);
        auto *l = new QVBoxLayout(content);
        field = new QLineEdit;
        control = c.make();
        l->addWidget(field);
        l->addWidget(control);
        l->addStretch(1);
        window.setWidget(content);
        window.show();
        window.activateWindow();
        ok = QTest::qWaitForWindowActive(&window);
        field->setFocus(Qt::OtherFocusReason);
    }
    int scrolled() const { return window.verticalScrollBar()->value(); }

    QScrollArea window;
    QLineEdit *field = nullptr;
    QWidget *control = nullptr;
    bool ok = false;
};

class WheelPolicy : public ::testing::TestWithParam<ControlCase>
{
protected:
    void SetUp() override { VKWheelPolicy::Install(); }
};

} // namespace

TEST_P(WheelPolicy, UnfocusedControlLetsTheWheelScrollThePageFocusedOneSteps)
{
    const ControlCase &c = GetParam();
    Page page(c);
    ASSERT_TRUE(page.ok);
    ASSERT_TRUE(page.field->hasFocus());
    const double before = c.value(page.control);

    TurnWheel(page.control, -2);
    if (c.governed) {
        EXPECT_EQ(c.value(page.control), before);
        EXPECT_GT(page.scrolled(), 0);
        // The wheel took no focus: keys still go where the user put them.
        EXPECT_TRUE(page.field->hasFocus());
        QTest::keyClick(&page.window, Qt::Key_Up);
        EXPECT_EQ(c.value(page.control), before);
    } else {
        EXPECT_NE(c.value(page.control), before);
        EXPECT_EQ(page.scrolled(), 0);
    }

    // Focused by the user: the wheel is the control's.
    page.window.verticalScrollBar()->setValue(0);
    page.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page.control->hasFocus());
    const double focused = c.value(page.control);
    TurnWheel(page.control, -2);
    EXPECT_NE(c.value(page.control), focused);
    EXPECT_EQ(page.scrolled(), 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, WheelPolicy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ControlCase> &i) { return std::string(i.param.name); });
