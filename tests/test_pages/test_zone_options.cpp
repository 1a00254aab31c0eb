// The option panels of the zone TEST pages slide in over the page from its right edge: every
// panel is reachable from its handle, none covers the top panel with the on-line button, and a
// locked panel stays out and in front of the zone grid.
#include "TFormSecurity.h"
#include "ZonePageRig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

QRect inPage(const QWidget *page, const QWidget *w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

template <class Page> void checkPanels(const char *key, const std::vector<const char *> &captions)
{
    SCOPED_TRACE(key);
    ZonePageRig<Page> rig(key);
    ASSERT_TRUE(rig.unitOk);
    Page &page = *rig.page;
    // The room a 1280x800 main window leaves its TEST page.
    page.resize(1040, 690);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page.width() == 1040 && page.height() == 690; }, 3000));
    VKFormSecurity().Recipe().SetSecurityActualLevel(1);
    page.RefreshComponentAccessLevel(false);
    VKSlidePanels *panels = page.PTOptions;
    ASSERT_EQ(panels->count(), static_cast<int>(captions.size()));

    const QRect top = inPage(&page, page.pnlTop);
    const QRect onLine = inPage(&page, page.GBOnLine);
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(onLine));
    // Closed: only the handles, at the right edge, below the top panel.
    EXPECT_EQ(panels->geometry().left(), page.width() - VKSlidePanels::HandleWidth);
    EXPECT_FALSE(panels->geometry().intersects(top));

    const int last = panels->count() - 1;
    for (int i = 0; i <= last; ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(panels->itemText(i), QString::fromLatin1(captions[i]));
        panels->handle(i)->click();
        QWidget *content = panels->widget(i);
        ASSERT_TRUE(ampora_test::waitUntil(
            [&] {
                // Out and done sliding: mid-slide its width is the animation's, not its own.
                return content->isVisible() && panels->geometry() == panels->place(true)
                       && panels->geometry().right() == page.width() - 1
                       && panels->geometry().left() < page.width() - 100;
            },
            3000));
        // The panel is as wide as its contents, inside the page, and leaves the top panel free.
        EXPECT_GE(panels->geometry().width() - VKSlidePanels::HandleWidth, content->sizeHint().width());
        EXPECT_TRUE(page.rect().contains(panels->geometry()));
        EXPECT_FALSE(panels->geometry().intersects(top));
        EXPECT_FALSE(panels->geometry().intersects(onLine));
    }
    // Its own handle slides the shown panel back.
    panels->handle(last)->click();
    ASSERT_TRUE(ampora_test::waitUntil(
        [&] { return panels->geometry().left() == page.width() - VKSlidePanels::HandleWidth; }, 3000));

    // Locked, a panel comes out and stays in front of the grid, the power panel, the check box and
    // the picture, even when they were brought forward. The widest panel reaches furthest over
    // them, on the narrowest page.
    const int narrow = page.minimumSizeHint().width();
    page.resize(narrow, 690);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page.width() == narrow; }, 3000));
    int widest = 0;
    for (int i = 0; i <= last; ++i)
        if (panels->widget(i)->sizeHint().width() > panels->widget(widest)->sizeHint().width())
            widest = i;
    const std::vector<QWidget *> face = {static_cast<QWidget *>(page.SGTabel), page.SPPowerLimit, static_cast<QWidget *>(page.CBSetup),
                                         static_cast<QWidget *>(page.HotSpotImage)};
    for (QWidget *w : face)
        w->raise();
    panels->lockButton(widest)->click();
    ASSERT_TRUE(ampora_test::waitUntil(
        [&] {
            return panels->geometry() == panels->place(true) && panels->geometry().left() < page.width() - 100
                   && panels->geometry().right() == page.width() - 1;
        },
        3000));
    EXPECT_EQ(panels->currentIndex(), widest);
    int covered = 0;
    for (QWidget *w : face) {
        const QRect both = panels->geometry().intersected(inPage(&page, w));
        if (both.isEmpty())
            continue;
        ++covered;
        const QWidget *seen = page.childAt(both.center());
        EXPECT_TRUE(seen && (seen == panels || panels->isAncestorOf(seen))) << w->objectName().toStdString();
    }
    EXPECT_GT(covered, 0) << "the open panel lies over the page face";
    panels->handle(widest)->click();
    EXPECT_TRUE(panels->isOpen()) << "a locked panel stays out";
    panels->lockButton(widest)->click();
    VKFormSecurity().Recipe().SetSecurityActualLevel(0);
}

} // namespace

TEST(ZoneOptionPanels, SlideInFromTheRightEdgeAndALockedPanelStaysInFrontOfTheGrid)
{
    // From access level 1 the TALIX PC page offers all six panels; the PN2 page keeps no access
    // levels and never offers Expert and DEMO.
    checkPanels<TFormTalixPCTest1>("TALIXPC",
                                   {"SETUP", "MODBUS Slave", "MODBUS Master", "Expert", "Calibration", "DEMO"});
    checkPanels<TFormTalixPN2Test1>("TALIXPN2", {"SETUP", "MODBUS Slave", "MODBUS Master", "Calibration"});
}
