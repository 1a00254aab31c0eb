// The sliding tool panels over a page: closed only their handles show at the page's right edge,
// a handle slides its panel in and out, a locked panel stays out and in front of the page, the
// panels follow the page's size and start below the head row, and a panel closed on a live page
// drops what was typed in it.
#include "VKSlidePanels.h"
#include "VKWheelPolicy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

// A page 800x600 with a head row 40 pixels high at its top and a face below it made after the
// panels (so it lies over them in the stacking order unless they raise themselves).
struct Page {
    QWidget host;
    QWidget *head = nullptr;
    QWidget *face = nullptr;
    VKSlidePanels *panels = nullptr;
    QLabel *first = nullptr, *second = nullptr;

    Page()
    {
        host.resize(800, 600);
        head = new QWidget(&host);
        head->setGeometry(0, 0, 800, 40);
        panels = new VKSlidePanels(&host);
        panels->setTopAnchor(head);
        panels->setOpenWidth(300);
        first = new QLabel(QStringLiteral("first"));
        first->setObjectName(QStringLiteral("first"));
        second = new QLabel(QStringLiteral("second"));
        second->setObjectName(QStringLiteral("second"));
        panels->addItem(first, QStringLiteral("One"));
        panels->addItem(second, QStringLiteral("Two"));
        panels->setItemOpenWidth(second, 200);
        face = new QWidget(&host);
        face->setGeometry(0, 44, 800, 556);
        host.show();
    }
    bool waitFor(const QRect &r) { return ampora_test::waitUntil([&] { return panels->geometry() == r; }, 3000); }
    // Whether what the user sees at `p` (page coordinates) belongs to the panels.
    bool panelsOnTopAt(QPoint p) const
    {
        const QWidget *w = host.childAt(p);
        return w && (w == panels || panels->isAncestorOf(w));
    }
};

} // namespace

TEST(SlidePanels, AHandleSlidesItsPanelInAndOutBelowTheHeadRow)
{
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.host));
    // Closed: a column of 26 pixels at the right edge, from 4 pixels below the head row down.
    const QRect closed(774, 44, 326, 556);
    EXPECT_EQ(page.panels->geometry(), closed);
    EXPECT_FALSE(page.panels->isOpen());

    page.panels->handle(0)->click();
    EXPECT_TRUE(page.panels->isOpen());
    ASSERT_TRUE(page.waitFor(QRect(474, 44, 326, 556))) << "out: 300 of panel and the handles, at the right edge";
    EXPECT_TRUE(page.first->isVisible());
    EXPECT_FALSE(page.second->isVisible());
    EXPECT_TRUE(page.panelsOnTopAt(QPoint(500, 300))) << "over the page's face";
    EXPECT_FALSE(page.panels->geometry().intersects(page.head->geometry()));

    // Another handle shows its own panel at its own width, still out.
    page.panels->handle(1)->click();
    EXPECT_EQ(page.panels->currentIndex(), 1);
    ASSERT_TRUE(page.waitFor(QRect(574, 44, 226, 556)));
    EXPECT_TRUE(page.second->isVisible());

    // The handle of the panel that is out slides it back.
    page.panels->handle(1)->click();
    EXPECT_FALSE(page.panels->isOpen());
    ASSERT_TRUE(page.waitFor(QRect(774, 44, 226, 556)));
}

TEST(SlidePanels, ALockedPanelStaysOutAndInFrontUntilUnlocked)
{
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.host));
    std::vector<std::pair<int, bool>> seen;
    // The page's own lock handler raises its face: the locked panel must still end in front.
    QObject::connect(page.panels, &VKSlidePanels::lockChanged, [&](int index, bool locked) {
        seen.emplace_back(index, locked);
        page.face->raise();
    });

    page.panels->lockButton(1)->click();
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(page.panels->isOpen()) << "locking brings the panel out";
    EXPECT_EQ(page.panels->currentIndex(), 1);
    ASSERT_TRUE(page.waitFor(QRect(574, 44, 226, 556)));
    EXPECT_TRUE(page.panelsOnTopAt(QPoint(700, 300)));

    // Its handle leaves it out.
    page.panels->handle(1)->click();
    EXPECT_TRUE(page.panels->isOpen());
    EXPECT_EQ(page.panels->geometry(), QRect(574, 44, 226, 556));

    // Unlocked, the handle slides it back.
    page.panels->lockButton(1)->click();
    EXPECT_EQ(seen.back(), std::make_pair(1, false));
    page.panels->handle(1)->click();
    EXPECT_FALSE(page.panels->isOpen());
    ASSERT_TRUE(page.waitFor(QRect(774, 44, 226, 556)));
}

TEST(SlidePanels, FollowsThePageSizeAndTheHeadRow)
{
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.host));
    // Closed: the handles stay at the edge of a smaller or larger page.
    for (const QSize size : {QSize(640, 480), QSize(1000, 700)}) {
        page.host.resize(size);
        ASSERT_TRUE(ampora_test::waitUntil([&] { return page.host.size() == size; }, 3000));
        EXPECT_EQ(page.panels->geometry(), QRect(size.width() - 26, 44, 326, size.height() - 44))
            << size.width() << "x" << size.height();
    }
    // A taller head row pushes the panels down.
    page.head->resize(1000, 70);
    EXPECT_EQ(page.panels->geometry().top(), 74);
    // Out on a page narrower than the panel: it stays inside the page.
    page.panels->slideIn(0);
    page.host.resize(200, 400);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page.panels->geometry() == QRect(0, 74, 200, 326); }, 3000))
        << page.panels->geometry().x() << "," << page.panels->geometry().y() << " "
        << page.panels->geometry().width() << "x" << page.panels->geometry().height();
}

TEST(SlidePanels, APanelTakenOutComesBackWithItsHandleWhereAsked)
{
    Page page;
    auto *third = new QLabel(QStringLiteral("third"));
    page.panels->addItem(third, QStringLiteral("Three"));
    QToolButton *handle = page.panels->handle(1);
    page.panels->setCurrentIndex(2);

    page.panels->removeItem(1);
    EXPECT_EQ(page.panels->count(), 2);
    EXPECT_EQ(page.panels->indexOf(page.second), -1);
    EXPECT_FALSE(handle->isVisible());
    EXPECT_EQ(page.panels->widget(page.panels->currentIndex()), third) << "the shown panel stays shown";
    EXPECT_EQ(page.panels->itemText(1), QStringLiteral("Three"));
    // A caller that parks the contents elsewhere meanwhile still gets them back into the panel.
    page.second->setParent(&page.host);

    EXPECT_EQ(page.panels->insertItem(1, page.second, QStringLiteral("Two")), 1);
    EXPECT_TRUE(page.panels->isAncestorOf(page.second));
    EXPECT_EQ(page.panels->handle(1), handle);
    EXPECT_TRUE(handle->isVisible());
    EXPECT_EQ(page.panels->widget(page.panels->currentIndex()), third);
    // Inserting a present panel again changes nothing.
    EXPECT_EQ(page.panels->insertItem(0, page.second, QStringLiteral("Two")), 1);
    EXPECT_EQ(page.panels->count(), 3);
}

// A panel that fits its contents opens as wide as they ask, and an open one widens with them when
// they grow after (a longer text, a value from the unit): nothing of them is cut.
TEST(SlidePanels, APanelThatFitsItsContentsFollowsThemWhenTheyGrow)
{
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.host));
    auto *contents = new QWidget;
    auto *row = new QHBoxLayout(contents);
    row->setContentsMargins(0, 0, 0, 0);
    auto *field = new QWidget;
    field->setFixedSize(150, 20);
    row->addWidget(field);
    page.panels->addItem(contents, QStringLiteral("Three"));
    page.panels->setItemFitsContents(contents, 20);
    page.panels->handle(2)->click();
    // 150 of contents and 20 of margin, with the 26 of the handles, at the right edge.
    ASSERT_TRUE(page.waitFor(QRect(604, 44, 196, 556)))
        << page.panels->geometry().x() << " " << page.panels->geometry().width();

    field->setFixedSize(250, 20);
    EXPECT_TRUE(page.waitFor(QRect(504, 44, 296, 556)))
        << page.panels->geometry().x() << " " << page.panels->geometry().width();
}

// A panel of a live page closed by its handle drops what was typed in it and not committed: the
// field shows the unit's value again, and its value never changes.
TEST(SlidePanels, ClosingAPanelOfALivePageDropsTheTextTypedInIt)
{
    QWidget host;
    host.resize(800, 600);
    VKWheelPolicy::MarkLive(&host);
    auto *panels = new VKSlidePanels(&host);
    auto *content = new QWidget;
    auto *box = new QSpinBox(content);
    box->setRange(0, 100);
    panels->addItem(content, QStringLiteral("One"));
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    VKWheelPolicy::ShowUnitValue(box, 7);
    QTest::mouseClick(panels->handle(0), Qt::LeftButton);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return panels->isOpen() && panels->geometry() == panels->place(true); }));
    QSignalSpy changed(box, SIGNAL(valueChanged(int)));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("42"));
    ASSERT_TRUE(VKWheelPolicy::TypedPending(box));

    QTest::mouseClick(panels->handle(0), Qt::LeftButton);
    EXPECT_FALSE(panels->isOpen());
    EXPECT_FALSE(VKWheelPolicy::TypedPending(box));
    EXPECT_EQ(box->text(), QStringLiteral("7"));
    // Enter later, in the panel opened again, has nothing left to commit.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(box->value(), 7);
}
