// The wheel over a value control scrolls the page that holds it and leaves the control (its value
// and its focus) alone, whether the control has the focus or not; keys still step a focused one.
// A cell editor of a table is such a control too. A slider dragged with the mouse reports one
// value, on release. Scroll bars keep the wheel: scrolling is what they do.
#include "VKWheelPolicy.h"
#include "SliderDrag.h"
#include "WheelTurn.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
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
    Qt::Key stepKey = Qt::Key_Down;   // a key that moves it from its value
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
     [](QWidget *w) { return double(as<QSlider>(w)->value()); }, true, Qt::Key_Right},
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
     [](QWidget *w) { return double(as<QTabBar>(w)->currentIndex()); }, true, Qt::Key_Right},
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

TEST_P(WheelPolicy, WheelScrollsThePageAndNeverStepsTheControlFocusedOrNot)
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

    // Focused (a click, a tab switch or a selected row gives the focus unasked): the wheel still
    // scrolls the page and leaves the value alone; a key is a deliberate step.
    page.window.verticalScrollBar()->setValue(0);
    page.control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(page.control->hasFocus());
    const double focused = c.value(page.control);
    TurnWheel(page.control, -2);
    if (c.governed) {
        EXPECT_EQ(c.value(page.control), focused);
        EXPECT_GT(page.scrolled(), 0);
        EXPECT_TRUE(page.control->hasFocus());
        QTest::keyClick(page.control, c.stepKey);
        EXPECT_NE(c.value(page.control), focused) << "the key steps it";
    } else {
        EXPECT_NE(c.value(page.control), focused);
        EXPECT_EQ(page.scrolled(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, WheelPolicy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ControlCase> &i) { return std::string(i.param.name); });

namespace {
// A table whose value cells open a spin box, as a parameter grid's do.
class SpinDelegate : public QStyledItemDelegate
{
public:
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *sb = new QSpinBox(parent);
        sb->setRange(0, 100);
        return sb;
    }
};
} // namespace

TEST(WheelPolicyCells, OpenCellEditorKeepsItsValueUnderTheWheel)
{
    VKWheelPolicy::Install();
    QStandardItemModel model(60, 1);
    for (int r = 0; r < 60; ++r)
        model.setData(model.index(r, 0), 50);
    QTableView view;
    SpinDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const QModelIndex cell = model.index(1, 0);
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto *editor = view.findChild<QSpinBox *>();
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(editor->hasFocus());
    ASSERT_EQ(editor->value(), 50);

    TurnWheel(editor, 2);
    TurnWheel(editor, -2);
    EXPECT_EQ(editor->value(), 50);
    EXPECT_GT(view.verticalScrollBar()->value(), 0) << "the table scrolled instead";
}

TEST(WheelPolicySlider, DraggedSliderReportsOneValueOnRelease)
{
    VKWheelPolicy::Install();
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 100);
    slider->setValue(0);
    slider->setGeometry(10, 10, 300, 30);
    window.resize(320, 50);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QList<int> reported;
    QObject::connect(slider, &QSlider::valueChanged, slider, [&](int v) { reported << v; });

    SliderDrag drag(slider);
    drag.press();
    ASSERT_TRUE(slider->isSliderDown());
    for (int step = 0; step < 5; ++step)
        drag.moveBy(40);
    EXPECT_GT(slider->sliderPosition(), 0) << "the handle follows the mouse";
    EXPECT_TRUE(reported.isEmpty()) << "no value while dragging";
    drag.release();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], slider->value());
    EXPECT_GT(reported[0], 0);

    // Keys are deliberate steps: each reports at once.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(reported.size(), 2);
}
