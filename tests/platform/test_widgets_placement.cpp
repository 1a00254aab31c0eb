// Windows open where the user can reach them: inside the screen's available area, frame and all,
// and a dialog never under a window that stays on top (it would take every click unseen).
#include "VKWindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QRect kAvail(0, 0, 1280, 800);

// Fills the dialog's text when it is shown, as the program's dialogs do: a long caption it grows
// to.
class ShowFills : public QObject
{
public:
    ShowFills(QLabel *label, QObject *parent) : QObject(parent), m_label(label) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            m_label->setText(QString(90, QLatin1Char('W')));
        return false;
    }

private:
    QLabel *m_label;
};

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

namespace {

struct PlaceCase {
    const char *name;
    VKWindowPlacement::Place place;
    QSize frame;
    QRect owner;
    QPoint expected;
};

class PlaceFrameCases : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(PlaceFrameCases, PutsTheFrameWhereItsPlaceSays)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(VKWindowPlacement::PlaceFrame(c.frame, c.place, c.owner), c.expected);
}

using P = VKWindowPlacement::Place;
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PlaceFrameCases,
    ::testing::Values(
        // A 400 x 300 frame on a 1000 x 600 owner at (100, 50): its centre on the owner's (600, 350).
        PlaceCase{"OnOwner", P::OnOwner, QSize(400, 300), QRect(100, 50, 1000, 600), QPoint(400, 200)},
        // On the screen's 1280 x 800 area.
        PlaceCase{"OnScreen", P::OnScreen, QSize(400, 300), QRect(0, 0, 1280, 800), QPoint(440, 250)}),
    [](const ::testing::TestParamInfo<PlaceCase> &i) { return std::string(i.param.name); });

// The frame of a dialog at its opening, once it is on the screen.
QRect openedFrame(QDialog &d)
{
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    QApplication::processEvents();
    const QRect frame = d.frameGeometry();
    d.hide();
    return frame;
}

} // namespace

// A dialog opens centred on the window it is opened from, at the size it opens with, and at the
// same place the second time: one with a parent on its parent's window, one made without a parent
// on the window the user works in; a dialog that asks for the screen on the screen.
TEST_F(Placement, ADialogOpensCentredOnItsOwnerAtEveryOpening)
{
    auto owner = std::make_unique<QWidget>();
    owner->setGeometry(200, 150, 700, 500);
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    const QPoint ownerCentre = owner->frameGeometry().center();

    struct Case {
        const char *name;
        bool parented;
        bool onScreen;
    } cases[] = {{"with a parent", true, false}, {"without a parent", false, false}, {"asking for the screen", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog d(c.parented ? owner.get() : nullptr);
        if (c.onScreen)
            VKWindowPlacement::SetPlace(&d, VKWindowPlacement::Place::OnScreen);
        // Its texts come with its first showing: it grows then.
        auto *label = new QLabel(&d);
        auto *layout = new QVBoxLayout(&d);
        layout->addWidget(label);
        d.installEventFilter(new ShowFills(label, &d));
        const QRect first = openedFrame(d);
        owner->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
        const QRect second = openedFrame(d);
        EXPECT_EQ(second, first);
        const QPoint centre = c.onScreen ? avail().center() : ownerCentre;
        EXPECT_LE((first.center() - centre).manhattanLength(), 2)
            << first.center().x() << "," << first.center().y() << " not on " << centre.x() << "," << centre.y();
        EXPECT_GT(first.width(), 500) << "placed before its texts were in";
        owner->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    }
}

// A dialog that puts itself somewhere (a pop-up under its button) and asks for no place is left
// there, opening after opening.
TEST_F(Placement, ADialogThatPlacesItselfIsLeftWhereItIs)
{
    QDialog popup;
    popup.resize(200, 100);
    popup.move(30, 40);
    EXPECT_EQ(openedFrame(popup).topLeft(), QPoint(30, 40));
    EXPECT_EQ(openedFrame(popup).topLeft(), QPoint(30, 40));
}

// A dialog that tells no size of its own (no layout, nothing in it) keeps the size the toolkit
// gives it: sized down to nothing it would open unseen and leave the focus where it was.
TEST_F(Placement, ADialogThatTellsNoSizeOpensAtTheToolkitsSize)
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog empty(&owner);
    const QRect frame = openedFrame(empty);
    EXPECT_GE(frame.width(), 100);
    EXPECT_GE(frame.height(), 30);
}

// A tool window (not a dialog: the fieldbus settings, the data logger opened from the scope, the
// message log) opens centred on the window the user opened it from, not where the desktop puts a
// new window (its corner, over the navigator); one its own code placed is left there.
TEST_F(Placement, AToolWindowOpensCentredOnTheWindowItIsOpenedFrom)
{
    QWidget owner;
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    const QPoint ownerCentre = owner.frameGeometry().center();

    for (bool parented : {false, true}) {
        SCOPED_TRACE(parented ? "with a parent" : "without a parent");
        QWidget tool(parented ? &owner : nullptr, Qt::Window);
        tool.resize(300, 200);
        tool.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
        QApplication::processEvents();
        const QPoint centre = tool.frameGeometry().center();
        EXPECT_LE((centre - ownerCentre).manhattanLength(), 2)
            << centre.x() << "," << centre.y() << " not on " << ownerCentre.x() << "," << ownerCentre.y();
        tool.hide();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    QWidget placed(nullptr, Qt::Window);
    placed.resize(200, 100);
    placed.move(30, 40);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    QApplication::processEvents();
    EXPECT_EQ(placed.frameGeometry().topLeft(), QPoint(30, 40));
}
