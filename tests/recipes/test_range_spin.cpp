// The spin boxes of every parameter editor (list grid, Expert grid, wizards, fast settings): a
// typed number outside the range, or with more decimals than the box takes, is refused in words
// on commit and the old value stays; nothing is cut while typing, rounded or clamped on commit.
#include "TVKValue.h"
#include "VKMsgBox.h"
#include "VKParamListDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class RangeSpin : public ::testing::Test
{
protected:
    QList<VKMsgShown> shown;
    void SetUp() override
    {
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return VKResOk;
        });
    }
    void TearDown() override { TVKMsg::setResponder({}); }
    // The refusal is shown once the commit is over: wait for it (or for the deadline).
    void waitForMessage()
    {
        QDeadlineTimer deadline(2000);
        while (shown.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

struct TypedCase {
    const char *typed;
    double min, max;
    int decimals;
    double before;
    double after;       // value once committed
    const char *refusal;   // message expected ("" none)
    bool enter;         // committed by Enter, else by leaving the box
};

template <class Box>
void run(const TypedCase &c, Box &box, QList<VKMsgShown> &shown, const std::function<void()> &waitForMessage)
{
    SCOPED_TRACE(c.typed);
    shown.clear();
    box.setKeyboardTracking(false);   // as every parameter editor: the value is taken on commit
    box.setRange(c.min, c.max);
    box.setValue(c.before);
    QLineEdit *edit = box.template findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    box.show();
    box.activateWindow();
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    // Every digit typed is kept: nothing is cut while typing.
    EXPECT_EQ(edit->text(), box.prefix() + QString::fromLatin1(c.typed) + box.suffix());
    if (c.enter) {
        QTest::keyClick(&box, Qt::Key_Return);
    } else {
        box.clearFocus();
        box.interpretText();
    }
    EXPECT_DOUBLE_EQ(double(box.value()), c.after);
    if (*c.refusal) {
        waitForMessage();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(shown[0].colour, VKclAlarm);
        // The box shows the old value again.
        EXPECT_DOUBLE_EQ(box.locale().toDouble(box.cleanText()), c.before);
    } else {
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown.isEmpty());
    }
}

TEST_F(RangeSpin, DecimalSpinRefusesATypedNumberOutOfRangeOrTooFineAndKeepsTheOldValue)
{
    const TypedCase cases[] = {
        {"9999", 0, 999.9, 1, 10, 10, "Must be between 0 and 999.9", true},   // load current
        {"500", 0, 50, 0, 50, 50, "Must be between 0 and 50", true},          // wizard load current
        {"1000", 0, 999.9, 1, 10, 10, "Must be between 0 and 999.9", false},
        {"-5", 0, 100, 0, 20, 20, "Must be between 0 and 100", true},
        {"12.5", 0, 100, 1, 20, 12.5, "", true},                                    // in range: taken
        {"2.57", 0, 100, 1, 20, 20, "Too many decimals: the step is 0.1", true},    // not cut to 2.5
        {"2.575", 0, 100, 2, 20, 20, "Too many decimals: the step is 0.01", false},
        {"2.", 0, 100, 1, 20, 2, "", true},                                         // the point adds nothing
    };
    for (const TypedCase &c : cases) {
        TVKStepDoubleSpinBox box;
        box.setDecimals(c.decimals);
        box.setSuffix(QStringLiteral(" A"));
        run(c, box, shown, [this] { waitForMessage(); });
    }
}

TEST_F(RangeSpin, IntegerSpinRefusesATypedNumberOutOfRangeOrTooFineAndKeepsTheOldValue)
{
    const TypedCase cases[] = {
        {"300", 1, 255, 0, 7, 7, "Must be between 1 and 255", true},
        {"0", 1, 255, 0, 7, 7, "Must be between 1 and 255", false},
        {"200", 1, 255, 0, 7, 200, "", true},
        {"2.5", 1, 255, 0, 7, 7, "Too many decimals: the step is 1", true},         // not taken as 25
        {"2.", 1, 255, 0, 7, 2, "", false},                                         // the point adds nothing
    };
    for (const TypedCase &c : cases) {
        TVKStepSpinBox box;
        run(c, box, shown, [this] { waitForMessage(); });
    }
}

// The refusal comes with the old value: the box is up by the time the Enter or the move to another
// control has been handled, not a while later when the user may already be elsewhere. Nothing
// else is let run between the commit and the check.
TEST_F(RangeSpin, RefusalComesTogetherWithTheOldValue)
{
    struct Case {
        const char *name;
        bool decimal;
        bool enter;   // else committed by moving to another control
    } cases[] = {{"whole, Enter", false, true}, {"whole, leaving", false, false},
                 {"decimal, Enter", true, true}, {"decimal, leaving", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *lay = new QVBoxLayout(&window);
        QAbstractSpinBox *box = nullptr;
        if (c.decimal) {
            auto *d = new TVKStepDoubleSpinBox(&window);
            d->setDecimals(0);
            d->setRange(1, 255);
            d->setValue(20);
            box = d;
        } else {
            auto *i = new TVKStepSpinBox(&window);
            i->setRange(1, 255);
            i->setValue(20);
            box = i;
        }
        box->setKeyboardTracking(false);
        auto *other = new QLineEdit(&window);
        lay->addWidget(box);
        lay->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("9999"));
        QString shownWith;   // what the box showed when the refusal came up
        TVKMsg::setResponder([&](const VKMsgShown &m) {
            shown << m;
            shownWith = box->text();
            return VKResOk;
        });
        shown.clear();
        if (c.enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            other->setFocus();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, "Must be between 1 and 255");
        EXPECT_EQ(shownWith, "20");
        // The queue holds no second box for the same refusal.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.size(), 1);
    }
}

// What is no number at all is still dropped while typing, also where the range leaves out 0.
TEST_F(RangeSpin, TextThatIsNoNumberIsDroppedWhileTyping)
{
    TVKStepSpinBox whole;
    whole.setRange(1, 255);
    TVKStepDoubleSpinBox decimal;
    decimal.setRange(5, 100);
    decimal.setDecimals(1);
    for (const char *typed : {"x", "7x", "2.5x"}) {
        SCOPED_TRACE(typed);
        QString text = QString::fromLatin1(typed);
        int pos = int(text.size());
        EXPECT_EQ(whole.validate(text, pos), QValidator::Invalid);
        text = QString::fromLatin1(typed);
        EXPECT_EQ(decimal.validate(text, pos), QValidator::Invalid);
    }
}

// Several refusals before the event loop turns (the grid commits, then the box loses the focus)
// show one box.
TEST_F(RangeSpin, OneRefusalOneBox)
{
    TVKStepSpinBox box;
    box.setRange(0, 10);
    QString text = QStringLiteral("99");
    box.fixup(text);
    text = QStringLiteral("99");
    box.fixup(text);
    EXPECT_EQ(text, QStringLiteral("0"));
    waitForMessage();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1);
}

} // namespace

// Every grid fills an open editor from its rule once (a refresh must not overwrite what the user
// is typing) and tells a changed value from the one it opened with, the typed text taken first.
namespace {
struct LoadCase {
    const char *name;
    std::function<QWidget *()> make;
    TVKEditorRule rule;
    std::function<void(QWidget *)> edit;   // the user's change
};

TVKEditorRule listRule()
{
    TVKEditorRule r;
    r.kind = TVKEditorKind::List;
    r.items = {"Off", "On", "Auto"};
    r.current = 1;
    return r;
}

TVKEditorRule spinRule(TVKEditorKind kind, int decimals)
{
    TVKEditorRule r;
    r.kind = kind;
    r.min = 0;
    r.max = 100;
    r.step = kind == TVKEditorKind::IntSpin ? 1 : 0.1;
    r.decimals = decimals;
    r.value = decimals ? 12.5 : 40;
    return r;
}
} // namespace

TEST(GridEditors, FilledOnceAndChangedOnlyByTheUser)
{
    const LoadCase cases[] = {
        {"list", [] { auto *c = new QComboBox; c->addItems({"Off", "On", "Auto"}); return c; }, listRule(),
         [](QWidget *w) { static_cast<QComboBox *>(w)->setCurrentIndex(2); }},
        {"integer", [] { return VKCreateIntSpin(nullptr, spinRule(TVKEditorKind::IntSpin, 0)); },
         spinRule(TVKEditorKind::IntSpin, 0),
         [](QWidget *w) {
             auto *sb = static_cast<QSpinBox *>(w);
             sb->findChild<QLineEdit *>()->setText("41");   // typed, not yet taken
         }},
        {"decimal", [] { return VKCreateDecSpin(nullptr, spinRule(TVKEditorKind::DecSpin, 1)); },
         spinRule(TVKEditorKind::DecSpin, 1),
         [](QWidget *w) { static_cast<QDoubleSpinBox *>(w)->stepBy(1); }},
    };
    for (const LoadCase &c : cases) {
        std::unique_ptr<QWidget> editor(c.make());
        ASSERT_TRUE(VKLoadEditor(editor.get(), c.rule)) << c.name;
        EXPECT_FALSE(VKEditorChanged(editor.get())) << c.name << ": opened, nothing changed";
        // A refresh of the grid loads again with the unit's new value: the editor keeps its own.
        TVKEditorRule moved = c.rule;
        moved.current = 0;
        moved.value = 7;
        EXPECT_FALSE(VKLoadEditor(editor.get(), moved)) << c.name;
        EXPECT_FALSE(VKEditorChanged(editor.get())) << c.name;
        c.edit(editor.get());
        EXPECT_TRUE(VKEditorChanged(editor.get())) << c.name;
    }
    // What the editors opened with.
    auto *list = new QComboBox;
    list->addItems({"Off", "On", "Auto"});
    std::unique_ptr<QWidget> owner(list);
    VKLoadEditor(list, listRule());
    EXPECT_EQ(list->currentIndex(), 1);
    std::unique_ptr<QDoubleSpinBox> dec(VKCreateDecSpin(nullptr, spinRule(TVKEditorKind::DecSpin, 1)));
    VKLoadEditor(dec.get(), spinRule(TVKEditorKind::DecSpin, 1));
    EXPECT_DOUBLE_EQ(dec->value(), 12.5);
}
