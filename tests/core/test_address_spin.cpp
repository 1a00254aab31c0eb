// The box of a unit's address and its one rule: the address a text gives, the refusal of any
// other text, and the ways the box is read (a reader's own Take, Enter, an arrow, a move on to
// another control of its window) against the ways it is only left (to the button that reads it,
// without having been typed in).
#include "TVKAddressSpin.h"

#include "VKMsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class AddressSpin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m.text;
            return VKResOk;
        });
        window = std::make_unique<QWidget>();
        auto *l = new QHBoxLayout(window.get());
        box = new TVKAddressSpin(window.get());
        other = new QLineEdit(window.get());
        reader = new QPushButton(QStringLiteral("ON LINE"), window.get());
        l->addWidget(box);
        l->addWidget(other);
        l->addWidget(reader);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit = box->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override { TVKMsg::setResponder({}); }

    // A click into the box, everything selected, the keys of text.
    void type(const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The refusal names the text it refuses, in one box.
    void expectRefused(const QString &text)
    {
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("<B>%1</B>").arg(text.toHtmlEscaped()))) << shown[0].toStdString();
    }

    std::unique_ptr<QWidget> window;
    TVKAddressSpin *box = nullptr;
    QLineEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *reader = nullptr;
    QStringList shown;
};

} // namespace

TEST_F(AddressSpin, TheTextGivesAnAddressOneTo247AndNothingElse)
{
    const struct {
        const char *text;
        int address;   // 0: no address
    } cases[] = {{"1", 1},   {"247", 247}, {" 12 ", 12}, {"9", 9},   {"199", 199}, {"0", 0}, {"", 0}, {"abc", 0},
                 {"248", 0}, {"-1", 0},    {"1.5", 0},   {"12a", 0}, {"0x10", 0}, {"٣", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int> v = VKSlaveAddress::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(v.value_or(0), c.address);
    }
}

TEST_F(AddressSpin, WhatIsTypedIsShownWholeAndEnterTakesItOrRefusesIt)
{
    box->setValueQuiet(7);
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);
    for (const char *bad : {"0", "", "abc", "248", "300"}) {
        SCOPED_TRACE(bad);
        shown.clear();
        type(QString::fromLatin1(bad));
        // Nothing typed is cut short or dropped keystroke by keystroke.
        EXPECT_EQ(edit->text(), QString::fromLatin1(bad));
        QTest::keyClick(box, Qt::Key_Return);
        expectRefused(QString::fromLatin1(bad));
        EXPECT_EQ(taken.count(), 0);
        // Without an address in use the text stays for the user to mend.
        EXPECT_EQ(edit->text(), QString::fromLatin1(bad));
    }
    shown.clear();
    type(QStringLiteral("25"));
    EXPECT_EQ(taken.count(), 0) << "typing takes nothing";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken[0][0].toInt(), 25);
    EXPECT_EQ(box->value(), 25);
}

TEST_F(AddressSpin, ARefusalShowsTheAddressInUseWhereTheBoxKnowsIt)
{
    int inUse = 9;
    box->SetAddressInUse([&inUse] { return inUse; });
    box->setValueQuiet(9);
    type(QStringLiteral("0"));
    EXPECT_FALSE(box->Take());
    expectRefused(QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("9"));
    EXPECT_FALSE(box->editPending());
    shown.clear();
    type(QStringLiteral("12"));
    EXPECT_EQ(box->Take(), std::optional<int>(12));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AddressSpin, AnArrowTakesTheStepOnceAndLeavingAfterItTakesNothingMore)
{
    box->CommitOnLeave({reader});
    box->setValueQuiet(5);
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken[0][0].toInt(), 6);
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_FALSE(box->hasFocus());
    EXPECT_EQ(taken.count(), 1) << "the step was taken already";
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AddressSpin, TheArrowsStopAtTheFirstAndTheLastAddress)
{
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);
    for (const auto [from, key] : {std::pair{1, Qt::Key_Down}, std::pair{247, Qt::Key_Up}}) {
        box->setValueQuiet(from);
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClick(box, key);
        EXPECT_EQ(box->value(), from);
    }
    for (const QList<QVariant> &t : taken)
        EXPECT_TRUE(t[0].toInt() >= 1 && t[0].toInt() <= 247) << t[0].toInt();
}

TEST_F(AddressSpin, TypedThenSteppedIsTakenOnceByTheStep)
{
    box->CommitOnLeave({reader});
    box->setValueQuiet(5);
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);
    type(QStringLiteral("30"));
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken[0][0].toInt(), 31);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(taken.count(), 1);
}

// In a dialog Enter sets the address and presses none of its buttons.
TEST(AddressSpinDialog, EnterPressesNoButtonOfTheDialog)
{
    QDialog d;
    auto *l = new QHBoxLayout(&d);
    auto *box = new TVKAddressSpin(&d);
    auto *ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setDefault(true);
    l->addWidget(box);
    l->addWidget(ok);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&pressed] { ++pressed; });
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    box->setFocus();
    auto *edit = box->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(taken.count(), 1);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(AddressSpin, MovingOnReadsWhatWasTypedAndLeavingToTheReaderLeavesItToIt)
{
    box->CommitOnLeave({reader});
    box->setValueQuiet(5);
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);

    // Passed through without typing: nothing taken, nothing said.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(taken.count(), 0);
    EXPECT_TRUE(shown.isEmpty());

    // Typed, then a click on another control: taken, or refused.
    type(QStringLiteral("31"));
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken[0][0].toInt(), 31);
    type(QStringLiteral("0"));
    QTest::mouseClick(other, Qt::LeftButton);
    expectRefused(QStringLiteral("0"));
    EXPECT_EQ(taken.count(), 1);

    // Typed, then a click on the button that reads the box: the text waits there for it.
    shown.clear();
    type(QStringLiteral("0"));
    reader->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(taken.count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("0")) << "a spin box would have put its last address back";
    EXPECT_FALSE(box->Take());
    expectRefused(QStringLiteral("0"));
}

TEST_F(AddressSpin, ABoxNotReadOnLeavingKeepsWhatWasTyped)
{
    box->setValueQuiet(5);
    QSignalSpy taken(box, &TVKAddressSpin::addressCommitted);
    type(QStringLiteral("0"));
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(taken.count(), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}
