// The TALIX HP TEST page on a 1280x800 screen, hosted as the main window hosts it: the on-line
// button and the scanner stay in sight, no read-out cuts its value, and the options tab slides
// in over the page from its handle; off line, on line, and in each language of the program.
#include "LiveRig.h"

#include "TFormTALIXHPTest1.h"
#include "TVKConfigurator.h"
#include "TVKValue.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include "WaitUntil.h"

namespace {

// The main window's frame around a model's TEST page: menu bar, the navigator column of 220
// pixels on the left, the model's tab pager, the status bar of 35 pixels below.
struct ScreenHost {
    QWidget window;
    QTabWidget *tabs = nullptr;
    QWidget *testTab = nullptr;

    ScreenHost()
    {
        auto *v = new QVBoxLayout(&window);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto *menu = new QMenuBar(&window);
        menu->addMenu(QStringLiteral("File"));
        v->setMenuBar(menu);
        auto *h = new QHBoxLayout;
        auto *navigator = new QWidget(&window);
        navigator->setFixedWidth(220);
        h->addWidget(navigator);
        tabs = new QTabWidget(&window);
        for (const char *t : {"Simple", "TEST", "EXPERT", "Scale"}) {
            auto *page = new QWidget(tabs);
            tabs->addTab(page, QString::fromLatin1(t));
            if (QLatin1String(t) == QLatin1String("TEST"))
                testTab = page;
        }
        tabs->setCurrentWidget(testTab);
        h->addWidget(tabs, 1);
        v->addLayout(h, 1);
        auto *status = new QWidget(&window);
        status->setFixedHeight(35);
        v->addWidget(status);
    }

    // Docks the page as the main window does: a column layout with a margin of 1 at top and left.
    void dock(QWidget *page)
    {
        auto *lay = new QVBoxLayout(testTab);
        lay->setContentsMargins(1, 1, 0, 0);
        lay->setSpacing(0);
        page->setParent(testTab);
        lay->addWidget(page);
        window.resize(1280, 800);
        window.show();
        page->show();
    }
};

QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Room for text inside a line edit: its contents rectangle less its text margins and the two
// pixels the edit keeps free on each side.
int textRoom(const QLineEdit *ed)
{
    QStyleOptionFrame opt;
    opt.initFrom(ed);
    opt.rect = ed->rect();
    opt.lineWidth = ed->hasFrame() ? ed->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, ed) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    const QRect r = ed->style()->subElementRect(QStyle::SE_LineEditContents, &opt, ed).marginsRemoved(ed->textMargins());
    return r.width() - 2 * 2;
}

// The widest text a read-out of parameter p can show: the ends of its range with its decimals.
QString widestValue(const TVKValue &p, bool withUnit)
{
    const uint16_t d = p.UMDecRead();
    const long double s = std::pow(10.0L, d);
    QString widest;
    for (long double v : {p.UMMax / s, p.UMMin / s}) {
        const QString t = QString::number(static_cast<double>(v), 'f', d) + (withUnit ? QStringLiteral(" ") + p.UM : QString());
        if (t.size() > widest.size())
            widest = t;
    }
    return widest;
}

// Every line edit of the page that is on screen now holds its present text and the widest value
// of its parameter; `where` names the moment in the failure message.
void expectValueBoxesFit(TFormTALIXHPTest1 &page, const std::string &where, int *checked)
{
    for (QLineEdit *ed : page.findChildren<QLineEdit *>()) {
        if (!ed->isVisible())
            continue;
        const QFontMetrics fm(ed->font());
        QStringList texts{ed->text()};
        const QString name = ed->objectName();
        if (name.startsWith(QLatin1String("ATxtPar"))) {
            if (TVKValue *p = page.Session().Par(TFormTALIXHPTest1::ParNumberInName(name)))
                texts << widestValue(*p, !name.startsWith(QLatin1String("ATxtParVal")));
        }
        for (const QString &t : texts) {
            EXPECT_GE(textRoom(ed), fm.horizontalAdvance(t))
                << where << ": " << name.toStdString() << " (" << (ed->parentWidget() ? ed->parentWidget()->objectName().toStdString() : "")
                << ") cuts \"" << t.toStdString() << "\"";
        }
        ++*checked;
    }
    // A bound combo shows the unit's value as its text: its edit field holds that text.
    for (VKBoundCombo *cb : page.findChildren<VKBoundCombo *>()) {
        if (!cb->isVisible())
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.editable = false;
        const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
        const QFontMetrics fm(cb->font());
        for (const QString &t : {cb->shownText(), cb->currentText()})
            EXPECT_GE(field.width(), fm.horizontalAdvance(t))
                << where << ": " << cb->objectName().toStdString() << " cuts \"" << t.toStdString() << "\"";
        ++*checked;
    }
}

// The on-line button and the scanner lie inside the 1280x800 screen and inside the part of the
// page's scroll box that is in view, and the options tab does not cover them.
void expectHeadInSight(TFormTALIXHPTest1 &page, const std::string &where)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect view = inWindow(page.SBMain->viewport());
    const QRect options = inWindow(page.SPOptions);
    for (QWidget *w : {static_cast<QWidget *>(page.GBOnLine), static_cast<QWidget *>(page.scanner)}) {
        ASSERT_TRUE(w->isVisible()) << where << ": " << w->objectName().toStdString();
        const QRect r = inWindow(w);
        EXPECT_TRUE(screen.contains(r)) << where << ": " << w->objectName().toStdString() << " at " << r.x() << ","
                                        << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_TRUE(view.contains(r)) << where << ": " << w->objectName().toStdString() << " scrolled out of view";
        EXPECT_FALSE(options.intersects(r)) << where << ": the options tab covers " << w->objectName().toStdString();
    }
    // Nothing to scroll sideways for.
    EXPECT_EQ(page.SBMain->horizontalScrollBar()->maximum(), 0) << where << ": the page is wider than the screen";
}

// Opens the options tab from its handle, waits for it to stand out, checks each panel's
// read-outs, then closes it again.
void checkOptionsTab(TFormTALIXHPTest1 &page, const std::string &where, int *checked)
{
    const QRect closed = page.SPOptions->geometry();
    page.PTOptionsHandle->click();
    // Out: its right edge on the page's right edge, its panels over the page.
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page.SPOptions->geometry().right() == page.width() - 1; }, 3000))
        << where << ": the options tab did not slide in";
    EXPECT_GE(page.SPOptions->width(), 300) << where;
    const QRect open = page.SPOptions->geometry();
    EXPECT_LT(open.left(), closed.left());
    EXPECT_TRUE(page.rect().contains(open)) << where << ": the open tab leaves the page";
    expectHeadInSight(page, where + ", options out");
    for (int i = 0; i < page.PTOptions->count(); ++i) {
        page.PTOptions->setCurrentIndex(i);
        EXPECT_TRUE(ampora_test::waitUntil([&] { return page.PTOptions->widget(i)->isVisible(); }, 1000))
            << where << ": panel " << i << " did not show";
        QCoreApplication::processEvents();
        expectValueBoxesFit(page, where + ", panel " + page.PTOptions->widget(i)->objectName().toStdString(), checked);
    }
    page.PTOptionsHandle->click();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page.SPOptions->geometry() == closed; }, 3000))
        << where << ": the options tab did not slide back";
}

} // namespace

TEST(TalixHPLayout, FitsA1280x800ScreenOffAndOnLineInEveryLanguage)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TLNGLang2System &lang = *TestPageConfigurator().Lang2;
    const int before = lang.ActiveLang;
    // A log-in at the factory level: every panel of the options tab is there.
    TFormSecurity::setRunner([](TFormSecurity &s) { s.Recipe().SetSecurityActualLevel(6); });

    for (int language : {1, 2, 3}) {
        lang.ChangeLang(language);
        const std::string where = "language " + std::to_string(language);
        ScreenHost host;
        auto *page = new TFormTALIXHPTest1;
        host.dock(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        page->lblSecurityClick();
        ASSERT_EQ(page->PTOptions->count(), 7) << where;
        int checked = 0;

        expectHeadInSight(*page, where + ", off line");
        expectValueBoxesFit(*page, where + ", off line", &checked);
        checkOptionsTab(*page, where + ", off line", &checked);

        page->GoOnLine();
        ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
        // Full output: the phase read-outs show their largest values of the simulated unit.
        page->GBEnableClick();
        page->GBPWClick(1000);
        auto *i97 = page->findChild<QLineEdit *>(QStringLiteral("ATxtParVal97"));
        ASSERT_TRUE(rig.waitFor([&] { return i97->text() == QStringLiteral("45.0"); })) << i97->text().toStdString();
        QCoreApplication::processEvents();
        expectHeadInSight(*page, where + ", on line");
        expectValueBoxesFit(*page, where + ", on line", &checked);
        checkOptionsTab(*page, where + ", on line", &checked);
        // The check above looked at the phase read-outs and the panels' edits.
        EXPECT_GT(checked, 9) << where;
        page->GoOffLine();
    }
    lang.ChangeLang(before);
}

TEST(TalixHPLayout, ALockedOptionsTabStaysOutUntilUnlocked)
{
    LiveRig rig("TALIXHP");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    ScreenHost host;
    auto *page = new TFormTALIXHPTest1;
    host.dock(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    const QRect closed = page->SPOptions->geometry();
    auto out = [&] { return page->SPOptions->geometry().right() == page->width() - 1; };
    EXPECT_FALSE(out());
    EXPECT_EQ(closed.left(), page->width() - page->PTOptionsHandle->width()) << "only the handle shows";

    // Locking brings the tab out; the handle then leaves it out.
    page->PTOptionsLock->click();
    ASSERT_TRUE(ampora_test::waitUntil(out, 3000));
    page->PTOptionsHandle->click();
    EXPECT_TRUE(page->OptionsOpen());
    // Unlocked, the handle slides it back.
    page->PTOptionsLock->click();
    page->PTOptionsHandle->click();
    EXPECT_FALSE(page->OptionsOpen());
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page->SPOptions->geometry() == closed; }, 3000));
    // A page made smaller keeps the closed tab at its edge.
    const int wide = page->width();
    host.window.resize(1100, 700);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return page->width() < wide; }, 3000));
    EXPECT_EQ(page->SPOptions->geometry().left(), page->width() - page->PTOptionsHandle->width());
}
