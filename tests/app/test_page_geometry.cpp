// Where the pages land on a laptop screen: the main window fits the screen it starts on, and
// every model's TEST page, docked as the navigator docks it into a 1280 x 800 main window, keeps
// its on-line button in sight without scrolling and without widening the window.
#include "TFormMain.h"
#include "TFormSecurity.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKMarkedPager.h"
#include "VKStartup.h"
#include "test_startup_folder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PageGeometry : public StartupFolderTest
{
protected:
    void SetUp() override
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
    }
    // The shipped settings with the language set to `lang`.
    void useLanguage(int lang)
    {
        QFile f(dir.filePath("NUXAPP.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        const qsizetype at = text.indexOf("\nLang=");
        ASSERT_GE(at, 0);
        text.replace(at + 6, text.indexOf('\n', at + 1) - at - 6, QByteArray::number(lang));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    TFormMain *start()
    {
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        return VKStartApplication(o);
    }

    // Opens the model's TEST page through the navigator, as a user does.
    static ITestPage *openTestPage(TFormMain *m, const char *key)
    {
        const TVKModelPages *pages = VKModelPagesByKey(QString::fromLatin1(key));
        if (!pages)
            return nullptr;
        m->Navigator->SelectItem(QString::fromLatin1(pages->Item));
        m->Navigator->SelectTab(pages->Index, TVKTab::Test);
        QApplication::processEvents();
        return m->Navigator->Dock().TestPage(pages->Index);
    }
};

// The part of `w` that is not clipped by any of its parents, in the coordinates of its window.
QRect visibleInWindow(const QWidget *w)
{
    const QWidget *top = w->window();
    QRect seen(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        seen &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return seen & top->rect();
}

TEST_F(PageGeometry, MainWindowStartsInsideTheScreen)
{
    TFormMain *m = start();
    m->show();
    QApplication::processEvents();
    const QRect avail = m->screen()->availableGeometry();
    EXPECT_LE(m->frameGeometry().width(), avail.width());
    EXPECT_LE(m->frameGeometry().height(), avail.height());
    EXPECT_TRUE(avail.contains(m->frameGeometry())) << m->frameGeometry().x() << "," << m->frameGeometry().y();
}

TEST_F(PageGeometry, OnLineButtonOfEveryTestPageFitsA1280x800Window)
{
    const QSize screen(1280, 800);
    TFormMain *m = start();
    m->show();
    m->resize(screen);
    QApplication::processEvents();
    ASSERT_EQ(m->size(), screen);
    const char *keys[] = {"VK47", "VK64", "SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH", "VK58E2PH", "VK58E3PH",
                          "TALIXM", "TALIXM3PH", "TALIXCL", "TALIXHP", "TALEX", "TALEX3PH", "TALEX1x3",
                          "TALIXC", "TALIXC2PH", "TALIXC3PH", "TALIXPC", "TALIXPCRST", "TALIXPN", "TALIXPN2",
                          "TALIXS"};
    for (const char *key : keys) {
        SCOPED_TRACE(key);
        ITestPage *page = openTestPage(m, key);
        ASSERT_NE(page, nullptr);
        auto *onLine = page->PageWidget()->findChild<QPushButton *>(QStringLiteral("GBOnLine"));
        ASSERT_NE(onLine, nullptr);
        EXPECT_TRUE(onLine->isVisible());
        // The page did not push the window wider or taller than the screen.
        EXPECT_EQ(m->size(), screen) << m->width() << "x" << m->height();
        const QRect button(onLine->mapTo(m, QPoint(0, 0)), onLine->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(button))
            << button.x() << "," << button.y() << " " << button.width() << "x" << button.height();
        EXPECT_EQ(visibleInWindow(onLine), button);
        m->resize(screen);
        QApplication::processEvents();
    }
}

// The C-family TEST page fits the room the navigator leaves it in a 1280 x 800 window without a
// sideways scroll bar, in each language of the program: its head row of tool buttons, its three
// columns and their read-outs all stand inside the page's scroll box.
class PageWidth : public PageGeometry, public ::testing::WithParamInterface<int>
{
protected:
    const QSize screen{1280, 800};
    // The program in the language of the case, its window at the screen's size.
    TFormMain *startAtScreenSize()
    {
        useLanguage(GetParam());
        TFormMain *m = start();
        m->show();
        m->resize(screen);
        QApplication::processEvents();
        return m;
    }
};

TEST_P(PageWidth, CFamilyPagesNeedNoSidewaysScrollingInA1280x800Window)
{
    TFormMain *m = startAtScreenSize();
    for (const char *key : {"TALEX", "TALEX3PH", "TALEX1x3", "TALIXC", "TALIXC2PH", "TALIXC3PH", "TALIXS"}) {
        SCOPED_TRACE(key);
        ITestPage *page = openTestPage(m, key);
        ASSERT_NE(page, nullptr);
        auto *box = page->PageWidget()->findChild<QScrollArea *>(QStringLiteral("SBTalixZEL"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(m->size(), screen) << m->width() << "x" << m->height();
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0)
            << "the page wants " << box->widget()->minimumSizeHint().width() << " px, the window gives it "
            << box->viewport()->width();
        EXPECT_LE(box->widget()->minimumSizeHint().width(), box->viewport()->width());
        m->resize(screen);
        QApplication::processEvents();
    }
}

// Every model's TEST page, its link line holding room for its longest texts, fits the room a
// 1280 x 800 window gives it: nothing of its face needs a sideways scroll bar.
TEST_P(PageWidth, EveryModelsPageNeedsNoSidewaysScrollingInA1280x800Window)
{
    TFormMain *m = startAtScreenSize();
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const TVKModelPages &row = VKModelPagesAt(i);
        SCOPED_TRACE(row.Key);
        ITestPage *page = openTestPage(m, row.Key);
        ASSERT_NE(page, nullptr);
        QWidget *face = page->PageWidget();
        EXPECT_EQ(m->size(), screen) << m->width() << "x" << m->height();
        auto *link = face->findChild<QLabel *>(QStringLiteral("lblLink"));
        ASSERT_NE(link, nullptr);
        if (const auto *box = face->parentWidget() ? qobject_cast<QScrollArea *>(face->parentWidget()->parentWidget()) : nullptr)
            EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "the page wants " << face->minimumSizeHint().width() << " px";
        else
            EXPECT_LE(face->minimumSizeHint().width(), face->width());
        for (const QScrollArea *box : face->findChildren<QScrollArea *>())
            if (box->isVisible() && box->widget())
                EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0)
                    << box->objectName().toStdString() << " wants " << box->widget()->minimumSizeHint().width()
                    << " px, the window gives it " << box->viewport()->width();
        m->resize(screen);
        QApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PageWidth, ::testing::Values(1, 2, 3));

// A log-in shows more of the TALIX C page (the gains of the current limit from level 2 on, whose
// German names are the longest of the page): at every level, in German, it still fits the room a
// 1280 x 800 window gives it.
TEST_F(PageGeometry, TalixCPageFitsA1280x800WindowAtEveryAccessLevelInGerman)
{
    useLanguage(3);
    const QSize screen(1280, 800);
    TFormMain *m = start();
    m->show();
    m->resize(screen);
    QApplication::processEvents();
    ITestPage *page = openTestPage(m, "TALIXC");
    ASSERT_NE(page, nullptr);
    auto *box = page->PageWidget()->findChild<QScrollArea *>(QStringLiteral("SBTalixZEL"));
    ASSERT_NE(box, nullptr);
    QWidget *gains = page->PageWidget()->findChild<QWidget *>(QStringLiteral("SBCurrentLinitPnl"));
    ASSERT_NE(gains, nullptr);
    // A unit with the current-limit option has been read: its panel is part of the page.
    ASSERT_NE(PActiveRec, nullptr);
    ASSERT_NE(PActiveRec->Par(101), nullptr);
    PActiveRec->Par(101)->SetBinVal(1);
    page->CheckModel(-1);
    TFormSecurity &sec = VKFormSecurity();
    // The levels of the C family (5 is the TALIX S's own).
    for (int level : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(level);
        sec.Recipe().SetSecurityActualLevel(level);
        emit sec.LevelChanged(level);
        QApplication::processEvents();
        // The panel that grows the page is there from level 2 on.
        ASSERT_EQ(gains->isVisibleTo(page->PageWidget()), level >= 2);
        EXPECT_EQ(m->size(), screen) << m->width() << "x" << m->height();
        EXPECT_LE(box->widget()->minimumSizeHint().width(), box->viewport()->width());
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0)
            << "the page wants " << box->widget()->minimumSizeHint().width() << " px, the window gives it "
            << box->viewport()->width();
        m->resize(screen);
        QApplication::processEvents();
    }
    sec.Recipe().SetSecurityActualLevel(0);
}

// The VK64 TEST page's feedback pager shows every tab's caption whole, with no scroll arrows over
// its tabs, in each language and at the window sizes users run: a laptop screen and a larger one.
struct PagerCase {
    int lang;
    QSize window;
};

class VK64FeedbackPager : public PageGeometry, public ::testing::WithParamInterface<PagerCase>
{
};

TEST_P(VK64FeedbackPager, EveryTabCaptionIsReadable)
{
    useLanguage(GetParam().lang);
    const QSize window = GetParam().window;
    TFormMain *m = start();
    m->show();
    m->resize(window);
    QApplication::processEvents();
    ASSERT_EQ(m->size(), window);
    ITestPage *page = openTestPage(m, "VK64");
    ASSERT_NE(page, nullptr);
    auto *pager = page->PageWidget()->findChild<VKMarkedPager *>(QStringLiteral("OPFeedback"));
    ASSERT_NE(pager, nullptr);
    ASSERT_TRUE(pager->isVisible());
    QTabBar *bar = pager->tabBar();
    ASSERT_EQ(bar->count(), 4);
    // The whole bar stands inside the pager, and nothing covers a part of it.
    EXPECT_TRUE(pager->rect().contains(bar->geometry()))
        << "bar " << bar->geometry().width() << " px in a pager of " << pager->width();
    for (QToolButton *arrow : bar->findChildren<QToolButton *>())
        EXPECT_FALSE(arrow->isVisible()) << "scroll arrows over the tabs";
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        EXPECT_TRUE(bar->rect().contains(tab)) << tab.x() << "+" << tab.width() << " of " << bar->width();
        // As wide as its caption needs: not cut, not elided.
        EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + bar->iconSize().width());
    }
    EXPECT_EQ(bar->tabText(3), "P (VxI)");
}

INSTANTIATE_TEST_SUITE_P(Windows, VK64FeedbackPager,
                         ::testing::Values(PagerCase{2, QSize(1280, 800)}, PagerCase{2, QSize(1600, 1000)},
                                           PagerCase{3, QSize(1280, 800)}, PagerCase{3, QSize(1600, 1000)}),
                         [](const ::testing::TestParamInfo<PagerCase> &i) {
                             return std::string(i.param.lang == 3 ? "German" : "English") + "_"
                                    + std::to_string(i.param.window.width()) + "x"
                                    + std::to_string(i.param.window.height());
                         });

// Every model's tabs read in the chosen language, not only those of the first families.
TEST_F(PageGeometry, ModelTabsSpeakTheChosenLanguage)
{
    useLanguage(3);
    TFormMain *m = start();
    struct Case {
        const char *key;
    } cases[] = {{"VK47"}, {"TALIXCL"}, {"TALIXHP"}, {"TALEX"}, {"TALEX1x3"}, {"TALIXC"}, {"TALIXC3PH"},
                 {"TALIXPCRST"}, {"TALIXPN"}, {"TALIXPN2"}, {"TALIXS"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const TVKModelPages *pages = VKModelPagesByKey(QString::fromLatin1(c.key));
        ASSERT_NE(pages, nullptr);
        QTabWidget *tabs = m->Navigator->ModelTabs(pages->Index);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), "Einfach");
        EXPECT_EQ(tabs->tabText(1), "TEST");
    }
}

} // namespace
