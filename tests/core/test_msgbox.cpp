#include "BusyIndicator.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKBallon.h"
#include "VKMsgBox.h"
#include "VKMessageHold.h"
#include "VKWait.h"

#include <cmath>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include "QtPrinters.h"
#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

// Acts on the box once it is up, as a user would; the test never blocks without an answer.
void whenShown(TVKMsg &box, std::function<void()> act)
{
    auto *t = new QTimer(&box);
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, &box, [t, &box, act] {
        if (box.isVisible()) {
            t->stop();
            t->deleteLater();
            act();
        }
    });
    t->start();
}

// Acts, as a user would, on the first box on screen that shows `text` (the program's box or one
// of its own), once it is up.
void whenBoxShows(QObject *owner, const QString &text, std::function<void(TVKMsg *)> act)
{
    auto *t = new QTimer(owner);
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, owner, [t, text, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *b = qobject_cast<TVKMsg *>(w);
            if (b && b->isVisible() && b->shownText() == text) {
                t->stop();
                t->deleteLater();
                act(b);
                return;
            }
        }
    });
    t->start();
}

} // namespace

// A message raised while a question waits for its answer (a logger notice, a range refusal of a
// spin box that commits when the question takes the focus, a held message) never answers the
// question: the question stays open and returns the button the user then presses.
TEST(MessageBox, AMessageRaisedWhileAQuestionIsOpenLeavesItToTheUser)
{
    const QString question = QStringLiteral("Save the changes?");
    struct Case {
        const char *name;
        bool modal;
        int kind;       // of the second message
        int answer;     // the user's answer to the question
    } cases[] = {
        {"modal notice", true, VKbtOk, VKResYes},
        {"modal question", true, VKbtYesNo, VKResNo},
        {"notice shown without waiting", false, VKbtOk, VKResYes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVKMsg box;
        VKMsg = &box;
        const QString second = QStringLiteral("Value out of range");
        bool raised = false, openWhenRaised = false, secondShownApart = false, questionOpenMeanwhile = false;
        int secondResult = -1;
        whenShown(box, [&] {
            QTimer::singleShot(200, &box, [&] {
                if (c.modal) {
                    // The second box is answered first; the question must still be waiting then.
                    whenBoxShows(&box, second, [&](TVKMsg *b) {
                        secondShownApart = b != &box;
                        questionOpenMeanwhile = box.isVisible() && box.shownText() == question && box.BtnYes->isVisible();
                        (c.kind == VKbtOk ? b->btnOk : b->BtnYes)->click();
                    });
                    secondResult = VKShowMsg(second, VKclAlarm, c.kind);
                } else {
                    secondResult = box.VKShow(second, VKclAlarm, false, VKbtOk);
                }
                raised = true;
                openWhenRaised = box.isVisible() && box.shownText() == question && box.BtnYes->isVisible();
                if (openWhenRaised)
                    (c.answer == VKResYes ? box.BtnYes : box.BtnNo)->click();
            });
        });
        // A fault that leaves a box without its answer ends the case in a failure, not a hang.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<TVKMsg *>(w); b && b->isVisible())
                    b->reject();
        });
        guard.start(10000);
        EXPECT_EQ(box.VKShow(question, VKclInfo, VKbtYesNo), c.answer);
        EXPECT_EQ(box.VKGetRes(), c.answer);
        EXPECT_TRUE(raised);
        EXPECT_TRUE(openWhenRaised);
        if (c.modal) {
            EXPECT_TRUE(secondShownApart);
            EXPECT_TRUE(questionOpenMeanwhile);
            EXPECT_EQ(secondResult, c.kind == VKbtOk ? VKResOk : VKResYes);
        } else {
            // The notice comes once the question is answered.
            EXPECT_TRUE(box.isVisible());
            EXPECT_EQ(box.shownText(), second);
            EXPECT_TRUE(box.btnOk->isVisible());
            box.btnOk->click();
        }
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(VKMsg, &box);   // a box of its own, gone, leaves the program's box in place
        VKMsg = nullptr;
    }
}

// Two notices raised while a question waits (a red failure first, then a navy notice): after the
// answer each is shown, in the order raised, the second once the first is closed.
TEST(MessageBox, NoticesRaisedWhileAQuestionIsOpenAreEachShownInOrder)
{
    TVKMsg box;
    whenShown(box, [&] {
        box.VKShow(QStringLiteral("Save failed"), VKclAlarm, false, VKbtOk);
        box.VKShow(QStringLiteral("Logger stopped"), VKclInfo, false, VKbtOk);
        box.BtnNo->click();
    });
    EXPECT_EQ(box.VKShow(QStringLiteral("Save the changes?"), VKclInfo, VKbtYesNo), VKResNo);
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.shownText(), QStringLiteral("Save failed"));
    EXPECT_EQ(box.shownColour(), VKclAlarm);
    box.btnOk->click();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return box.isVisible(); }, 5000));
    EXPECT_EQ(box.shownText(), QStringLiteral("Logger stopped"));
    EXPECT_EQ(box.shownColour(), VKclInfo);
    box.btnOk->click();
    // Nothing else was waiting: the box stays closed once the posted follow-up has run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(box.isVisible());
}

// A window that goes away takes its notice with it, never a question the user has still to answer.
TEST(MessageBox, ClosingANoticeLeavesAQuestionOpen)
{
    TVKMsg box;
    box.VKShow(QStringLiteral("Logger stopped"), VKclInfo, false, VKbtOk);
    ASSERT_TRUE(box.isVisible());
    box.VKCloseNotice();
    ASSERT_FALSE(box.isVisible());   // else the question below would be asked in a box of its own

    bool openAfterClose = false;
    whenShown(box, [&] {
        box.VKCloseNotice();
        openAfterClose = box.isVisible();
        box.BtnYes->click();
    });
    EXPECT_EQ(box.VKShow(QStringLiteral("Save the changes?"), VKclInfo, VKbtYesNo), VKResYes);
    EXPECT_TRUE(openAfterClose);
}

// The program's box, once gone, is no longer the one messages go to.
TEST(MessageBox, TheProgramsBoxGoneIsForgotten)
{
    {
        TVKMsg box;
        VKMsg = &box;
    }
    EXPECT_EQ(VKMsg, nullptr);
}

TEST(MessageBox, ResponderAnswersGiveTheResultCodes)
{
    TVKMsg box;
    QList<VKMsgShown> seen;
    int answer = VKResYes;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        seen << m;
        return answer;
    });
    EXPECT_EQ(box.VKShow("q", VKclInfo, VKbtYesNo), VKResYes);
    EXPECT_EQ(box.VKGetRes(), 1);
    answer = VKResNo;
    EXPECT_EQ(box.VKShow("q", VKclInfo, VKbtYesNo), VKResNo);
    EXPECT_EQ(box.VKGetRes(), 0);
    answer = VKResOk;
    EXPECT_EQ(box.VKShow("<B>done</B>", VKclAlarm, false, VKbtOk), 0);   // non-modal returns at once
    EXPECT_EQ(box.VKGetRes(), 2);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_FALSE(seen[2].modal);
    EXPECT_EQ(seen[2].colour, QColor(255, 0, 0));
    EXPECT_EQ(VKclInfo, QColor(0, 0, 128));
    TVKMsg::setResponder({});
}

TEST(MessageBox, ButtonsOfTheRealBox)
{
    TVKMsg box;
    struct Case {
        int kind;
        const char *action;   // "yes", "no", "ok", "esc"
        int result;
    } cases[] = {
        {VKbtYesNo, "yes", VKResYes}, {VKbtYesNo, "no", VKResNo},  {VKbtOk, "ok", VKResOk},
        {VKbtYesNo, "yes", VKResYes}, {VKbtYesNo, "esc", VKResNo},   // no stale Yes after a close
        {VKbtOk, "esc", VKResOk},
    };
    for (const Case &c : cases) {
        bool yesHadFocus = false;
        bool okOnly = false;
        whenShown(box, [&] {
            yesHadFocus = box.focusWidget() == box.BtnYes;
            okOnly = box.btnOk->isVisible() && !box.BtnYes->isVisible() && !box.BtnNo->isVisible();
            const QString a = c.action;
            if (a == "yes")
                box.BtnYes->click();
            else if (a == "no")
                box.BtnNo->click();
            else if (a == "ok")
                box.btnOk->click();
            else
                box.reject();
        });
        EXPECT_EQ(box.VKShow("<B>Exit?</B>", VKclInfo, c.kind), c.result) << c.action;
        EXPECT_EQ(box.VKGetRes(), c.result);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(okOnly, c.kind == VKbtOk);
        if (c.kind == VKbtYesNo)
            EXPECT_TRUE(yesHadFocus);
    }
    EXPECT_EQ(box.txt->text(), "<b>Exit?</b>");
}

// The buttons speak the language of the table read at start, English without one.
TEST(MessageBox, ButtonsSpeakTheLanguageOfTheTable)
{
    TVKMsg box;
    QStringList shown;
    auto ask = [&] {
        whenShown(box, [&] {
            shown = {box.BtnYes->text(), box.BtnNo->text(), box.BtnCancel->text()};
            box.BtnCancel->click();
        });
        box.VKShow(QStringLiteral("Save?"), VKclInfo, VKbtYesNoCancel);
    };
    ask();
    EXPECT_EQ(shown, QStringList({"&Yes", "&No", "Cancel"}));

    TLNGLang2System table(QStringLiteral("MAIN"));
    QVector<TLNGRecord> rows;
    for (auto [key, text] : {std::pair{"Yes", "&Ja"}, std::pair{"No", "&Nein"}, std::pair{"Cancel", "Abbrechen"}}) {
        TLNGRecord r;
        r.Section = QStringLiteral("MSGBOX");
        r.Key = QLatin1String(key);
        r.Tpy = QStringLiteral("txt");
        r.Ln[0] = QString::fromUtf8(text);
        rows << r;
    }
    ASSERT_TRUE(table.SetRows(rows));
    LNG_SetMainTable(&table);
    ask();
    LNG_SetMainTable(nullptr);
    EXPECT_EQ(shown, QStringList({"&Ja", "&Nein", "Abbrechen"}));
}

TEST(MessageBox, NonModalBoxStaysUpUntilOk)
{
    TVKMsg box;
    EXPECT_EQ(box.VKShow("notice", VKclInfo, false, VKbtOk), 0);
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    // The chosen colour frames a silver panel; the text is on white.
    EXPECT_EQ(box.palette().color(QPalette::Window), VKclInfo);
    EXPECT_EQ(box.panel->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(box.txt->palette().color(QPalette::Window), QColor(Qt::white));
    box.btnOk->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.VKGetRes(), VKResOk);
}

TEST(WaitBox, CancelIsClearedWhenShownKeptWhenHiddenClearedWhenClosed)
{
    TFormWait2 w;
    FormWait2 = &w;
    VKWaitShow("Searching...");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lblMessage->text(), "Searching...");
    EXPECT_TRUE(w.scanner->isRunning());
    w.TBFiring->click();
    EXPECT_TRUE(VKWaitCancel);
    VKWaitHide();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.bCancel);   // hiding keeps the cancel
    VKWaitShow("Again");
    EXPECT_FALSE(w.bCancel);  // the next operation starts clean
    w.TBFiring->click();
    w.close();
    EXPECT_FALSE(VKWaitCancel);
    FormWait2 = nullptr;
}

TEST(Balloon, SecondShowOfTheSameHintMovesTheBalloonButKeepsItsTime)
{
    TFormBallon b;
    b.VKShow(100, 200, "<B>Select the model</B>");
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.pos(), QPoint(100, 200 + BubbleWidget::PointerIndent));
    EXPECT_EQ(b.html(), "<B>Select the model</B>");
    EXPECT_EQ(b.size(), QSize(290, 96));
    // Counting down and fading in.
    ASSERT_TRUE(ampora_test::waitUntil([&] { const int left = b.TimerHide.remainingTime(); return left >= 0 && left < 5000 && b.opacity() > 0; }, 5000));
    const int firstLeft = b.TimerHide.remainingTime();
    b.VKShow(10, 20, BubbleWidget::TopLeft, "<B>Select the model</B>");
    EXPECT_LE(b.TimerHide.remainingTime(), firstLeft);   // not restarted
    EXPECT_EQ(b.pos(), QPoint(10, 20));
    b.hide();
    EXPECT_FALSE(b.TimerHide.isActive());
}

// A wizard shows its next hint while the last one is still up (Connect pressed four seconds into
// "Press Connect"): the new hint is given its whole time, not what was left of the other's.
TEST(Balloon, ANewHintShownWhileTheBalloonIsUpGetsItsWholeTime)
{
    TFormBallon b;
    b.VKShow(100, 200, "Press Connect");
    b.TimerHide.start(200);   // the first hint's time nearly up
    b.VKShow(10, 20, BubbleWidget::TopLeft, "Choose the group");
    EXPECT_GT(b.TimerHide.remainingTime(), 4000);
    EXPECT_TRUE(b.isVisible());
}

// The user aims at the balloon's "x" while its time runs out: the balloon must still be there to
// take the press and the release, or the click lands on the control under it.
TEST(Balloon, AClickOnItsCloseButtonNeverReachesTheControlBelow)
{
    QWidget page;
    page.setGeometry(100, 100, 600, 400);
    QPushButton below(&page);
    below.setGeometry(page.rect());
    int clicks = 0;
    QObject::connect(&below, &QPushButton::clicked, [&] { ++clicks; });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    TFormBallon b;
    b.VKShow(200, 200, BubbleWidget::TopLeft, "Select the model");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QToolButton *x = b.closeButton();
    const QPoint at = x->mapToGlobal(x->rect().center());
    ASSERT_EQ(page.childAt(page.mapFromGlobal(at)), &below);
    // The window on top at a screen point takes the click there.
    auto clickAt = [&](const QPoint &global) {
        QWidget *top = b.isVisible() && b.geometry().contains(global) ? static_cast<QWidget *>(&b) : &page;
        QWidget *target = top->childAt(top->mapFromGlobal(global));
        if (!target)
            target = top;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
    };

    // The pointer rests on the "x" when the balloon's time is up.
    QTest::mouseMove(x, x->rect().center());
    QSignalSpy timeUp(&b.TimerHide, &QTimer::timeout);
    b.TimerHide.start(1);
    ASSERT_TRUE(timeUp.wait(5000));
    EXPECT_TRUE(b.isVisible()) << "the balloon went from under the pointer";
    clickAt(at);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(clicks, 0);

    // Its time up under the pointer, it closes once the pointer has left it.
    b.VKShow(200, 200, BubbleWidget::TopLeft, "Select the model");
    b.TimerHide.start(1);
    ASSERT_TRUE(timeUp.wait(5000));
    ASSERT_TRUE(b.isVisible());
    QTest::mouseMove(&below, QPoint(20, 20));
    EXPECT_TRUE(ampora_test::waitUntil([&] { return !b.isVisible(); }, 5000));
    EXPECT_EQ(clicks, 0);
}

// The balloon closes itself (its time up, the pointer not yet on it) just as the user clicks at
// its "x": the press, sent to whatever window now lies at that point, is not taken by the button
// under the balloon. A later press there is the user's own and reaches the button.
TEST(Balloon, AClickAtItsXJustAfterItClosedItselfNeverReachesTheControlBelow)
{
    QWidget page;
    page.setGeometry(100, 100, 600, 400);
    QPushButton below(&page);
    below.setGeometry(page.rect());
    int clicks = 0;
    QObject::connect(&below, &QPushButton::clicked, [&] { ++clicks; });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    TFormBallon b;
    b.VKShow(200, 200, BubbleWidget::TopLeft, "Choose the group");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QToolButton *x = b.closeButton();
    const QPoint at = x->mapToGlobal(x->rect().center());
    ASSERT_EQ(page.childAt(page.mapFromGlobal(at)), &below);
    // The click goes to the window on top at that screen point, as the window system sends it.
    auto clickAt = [&](const QPoint &global) {
        QWidget *top = b.isVisible() && b.geometry().contains(global) ? static_cast<QWidget *>(&b) : &page;
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, top->mapFromGlobal(global));
    };

    QTest::mouseMove(&below, QPoint(20, 20));
    b.TimerHide.start(1);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !b.isVisible(); }, 5000));
    clickAt(at);
    EXPECT_EQ(clicks, 0) << "the click aimed at the x reached the button under it";
    clickAt(at);
    EXPECT_EQ(clicks, 1) << "the button under the balloon's place takes the user's next click";

    // Closed by itself and shown again elsewhere at once: its old place is the button's again.
    b.VKShow(200, 200, BubbleWidget::TopLeft, "Choose the group");
    b.TimerHide.start(1);
    ASSERT_TRUE(ampora_test::waitUntil([&] { return !b.isVisible(); }, 5000));
    b.VKShow(500, 400, BubbleWidget::TopLeft, "Pick the kind of load");
    ASSERT_FALSE(b.geometry().contains(at));
    clickAt(at);
    EXPECT_EQ(clicks, 2) << "a click where the balloon no longer is reaches the button";
}

// A modal window blocks every window outside it: a balloon of the main window left over it would
// take no click on its "x", and the click would land on the modal window's control below. It
// closes when the modal window comes; a balloon the modal window owns takes its clicks.
TEST(Balloon, OverAModalWindowOnlyItsOwnBalloonShowsAndItsCloseButtonWorks)
{
    TFormBallon program;
    program.VKShow(200, 200, BubbleWidget::TopLeft, "Select the model");
    program.TimerHide.start(60000);   // its own time is not what closes it here
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program));

    QDialog wizard;
    wizard.setGeometry(100, 100, 600, 400);
    wizard.setWindowModality(Qt::ApplicationModal);
    QPushButton below(&wizard);
    below.setGeometry(wizard.rect());
    int clicks = 0;
    QObject::connect(&below, &QPushButton::clicked, [&] { ++clicks; });
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    EXPECT_TRUE(ampora_test::waitUntil([&] { return !program.isVisible(); }, 20000)) << "a blocked balloon stayed up";

    auto *own = new TFormBallon(&wizard);
    own->VKShow(300, 300, BubbleWidget::TopLeft, "Choose the group");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(own));
    QToolButton *x = own->closeButton();
    // Through the window system's path, where the toolkit applies modality.
    QTest::mouseClick(own->windowHandle(), Qt::LeftButton, {}, x->mapTo(own, x->rect().center()));
    EXPECT_TRUE(ampora_test::waitUntil([&] { return !own->isVisible(); }, 5000));
    EXPECT_EQ(clicks, 0);
    wizard.close();
}

TEST(MessageBox, OkBoxesWaitWhileBusyAndUntilStartUpLetsThemGo)
{
    QStringList seen;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        seen << m.text;
        return VKResYes;
    });
    {
        VKMessageHoldWhileBusy outer;
        {
            VKMessageHoldWhileBusy inner;
            EXPECT_EQ(VKShowMsg("a", VKclInfo, VKbtOk), VKResOk);
        }
        EXPECT_TRUE(seen.isEmpty());   // the outer work still pumps
        EXPECT_EQ(VKShowMsg("q", VKclInfo, VKbtYesNo), VKResYes);
        EXPECT_EQ(VKShowMsg("b", VKclAlarm, VKbtOk), VKResOk);
        EXPECT_EQ(seen, QStringList{"q"});
    }
    EXPECT_EQ(seen, (QStringList{"q", "a", "b"}));

    // Held at start-up as well: the end of the busy work leaves them to the start-up.
    seen.clear();
    VKHoldMessages(true);
    {
        VKMessageHoldWhileBusy busy;
        VKShowMsg("c", VKclInfo, VKbtOk);
    }
    EXPECT_TRUE(seen.isEmpty());
    VKHoldMessages(false);
    VKShowHeldMessages();
    EXPECT_EQ(seen, QStringList{"c"});
    TVKMsg::setResponder(nullptr);
}

TEST(MessageBox, ACaptureShowsWhatItKeptAtItsEndUnlessDroppedAndAsksQuestionsAtOnce)
{
    QStringList seen;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        seen << m.text;
        return VKResYes;
    });
    {
        VKMessageCapture kept;
        EXPECT_EQ(VKShowMsg("a", VKclInfo, VKbtOk), VKResOk);
        EXPECT_EQ(VKShowMsg("q", VKclInfo, VKbtYesNo), VKResYes);
        {
            VKMessageCapture dropped;
            VKShowMsg("x", VKclAlarm, VKbtOk);
            dropped.Drop();
            VKShowMsg("y", VKclAlarm, VKbtOk);   // after the drop: forgotten too
        }
        VKShowMsg("b", VKclAlarm, VKbtOk);
        EXPECT_EQ(seen, QStringList{"q"});
    }
    EXPECT_EQ(seen, (QStringList{"q", "a", "b"}));

    // Kept while busy work pumps: what the capture lets go waits for the busy work as well.
    seen.clear();
    {
        VKMessageHoldWhileBusy busy;
        {
            VKMessageCapture kept;
            VKShowMsg("c", VKclInfo, VKbtOk);
        }
        EXPECT_TRUE(seen.isEmpty());
    }
    EXPECT_EQ(seen, QStringList{"c"});

    // None left: messages are shown at once again.
    seen.clear();
    VKShowMsg("d", VKclInfo, VKbtOk);
    EXPECT_EQ(seen, QStringList{"d"});
    TVKMsg::setResponder(nullptr);
}

namespace {

struct LongText {
    const char *name;
    QString text;
    bool fitsWithoutScrolling;   // small enough for the screen: every line is in view at once
};

// The refusal, the partly-sent list and texts no screen holds: a thousand lines, one line of a
// single word wider than the screen.
std::vector<LongText> longTexts()
{
    QString list;
    for (int i = 1; i <= 40; ++i)
        list += QStringLiteral("%1P%2 Maximum output power limit").arg(i > 1 ? ", " : "").arg(i, 3, 10, QLatin1Char('0'));
    QString lines;
    for (int i = 1; i <= 1000; ++i)
        lines += QStringLiteral("Line %1 of the list<BR>").arg(i);
    return {
        {"TypeRefusal",
         QStringLiteral("Ungültiger Gerätetyp für&nbsp; TALIX C 1PH<BR>(Par036) Aktueller Typ = 0008Hex --> "
                        "Erforderlicher Typ = 0007Hex"),
         true},
        {"PartlySent",
         QStringLiteral("Teilweise gesendet: 3 von 40 Parametern geschrieben; das Gerät enthält jetzt eine Mischung aus "
                        "altem und neuem Rezept<br>Nicht geschrieben: ") + list,
         true},
        {"ThousandLines", lines, false},
        {"OneWordWiderThanTheScreen", QStringLiteral("/home/user/") + QString(400, QLatin1Char('x')) + QStringLiteral(".rec"),
         false},
    };
}

// Whether every part of the text can be brought into view: the label is as large as its text at
// its width, and what lies outside the pane is within reach of its scroll bars.
void expectEveryLineReachable(const TVKMsg &box, const char *name)
{
    SCOPED_TRACE(name);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(avail.contains(box.frameGeometry())) << "the box leaves the screen";
    const QLabel *label = box.txt;
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the text is cut at its bottom";
    EXPECT_GE(label->width(), label->minimumSizeHint().width()) << "the text is cut at its right";
    const QWidget *pane = box.scroll->viewport();
    EXPECT_GE(box.scroll->verticalScrollBar()->maximum(), label->height() - pane->height());
    EXPECT_GE(box.scroll->horizontalScrollBar()->maximum(), label->width() - pane->width());
    // The pane and the buttons are inside the box, the buttons below the text.
    const QRect paneOnBox(pane->mapTo(&box, QPoint(0, 0)), pane->size());
    EXPECT_TRUE(box.rect().contains(paneOnBox));
    const QPushButton *button = box.btnOk->isVisible() ? box.btnOk : box.BtnYes;
    const QRect buttonOnBox(button->mapTo(&box, QPoint(0, 0)), button->size());
    EXPECT_TRUE(box.rect().contains(buttonOnBox));
    EXPECT_GE(buttonOnBox.top(), box.scroll->mapTo(&box, QPoint(0, box.scroll->height())).y());
}

} // namespace

// A box grows to its text, up to the screen, and scrolls beyond it: no line of a long text is cut
// off out of reach (the refusal's second line says what is wrong; the list's last line may be the
// parameter that matters).
TEST(MessageBox, EveryLineOfALongTextCanBeRead)
{
    for (const LongText &t : longTexts()) {
        for (int kind : {VKbtOk, VKbtYesNo}) {
            TVKMsg box;
            box.VKShow(t.text, VKclAlarm, false, kind);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            expectEveryLineReachable(box, t.name);
            if (t.fitsWithoutScrolling) {
                // All in view at once: the pane shows the whole text, each line unbroken where
                // the screen is wide enough for it.
                const QWidget *pane = box.scroll->viewport();
                EXPECT_LE(box.txt->heightForWidth(pane->width()), pane->height()) << t.name;
                EXPECT_FALSE(box.scroll->verticalScrollBar()->isVisible()) << t.name;
            }
            box.hide();
        }
    }
}

// A short text of long lines stands line for line in the box: it is as wide as its longest line.
TEST(MessageBox, AShortTextOfLongLinesIsNotWrapped)
{
    const QString refusal = QStringLiteral("Ungültiger Gerätetyp für&nbsp; <B>TALIX C 1PH</B><HR><BR>(Par121) Aktuelles "
                                           "Modell = <B>0008</B>Hex --> Erforderliches Modell = <B>0007</B>Hex<BR>"
                                           "Teilweise gesendet: 3 von 40 Parametern geschrieben; das Gerät enthält jetzt "
                                           "eine Mischung aus altem und neuem Rezept");
    TVKMsg box;
    box.VKShow(refusal, VKclAlarm, false, VKbtOk);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QLabel unwrapped;
    unwrapped.setFont(box.txt->font());
    unwrapped.setTextFormat(Qt::RichText);
    unwrapped.setText(box.txt->text());
    // Wider than the program's one-line box: the box grew to it.
    ASSERT_GT(unwrapped.sizeHint().width(), 397);
    EXPECT_GE(box.scroll->viewport()->width(), unwrapped.sizeHint().width());
    // A one-line notice keeps the program's small box.
    box.VKShow(QStringLiteral("Saved"), VKclInfo, false, VKbtOk);
    EXPECT_EQ(box.size(), QSize(420, 117));
}

// Taller than the screen, a text with one long line (the list of the parameters not written)
// keeps that line on one line of the box, all of it beside the scroll bar, none of it under it.
TEST(MessageBox, ATextTallerThanTheScreenKeepsItsLongestLineBesideTheScrollBar)
{
    const QString longLine = QStringLiteral("Nicht geschrieben: P068 Maximale Ausgangsleistung, P069 Stromgrenze, P070 Rampe");
    QString text;
    for (int i = 1; i <= 300; ++i)
        text += QStringLiteral("Zeile %1<BR>").arg(i);
    text += longLine + QStringLiteral("<BR>Ende");
    TVKMsg box;
    box.VKShow(text, VKclAlarm, false, VKbtOk);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QScrollBar *bar = box.scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the text is not taller than the screen";

    // The room the long line needs on one line, in the box's font.
    QTextDocument line;
    line.setDefaultFont(box.txt->font());
    line.setDocumentMargin(0);
    line.setHtml(longLine);
    const int need = int(std::ceil(line.idealWidth()));
    ASSERT_GT(need, 397) << "the line fits the one-line box anyway";
    const int room = box.txt->contentsRect().width() - 2 * box.txt->margin();
    EXPECT_GE(room, need) << "the long line breaks";
    // All of the label beside the bar: nothing of it under the bar, no sideways scrolling.
    const QWidget *pane = box.scroll->viewport();
    EXPECT_LE(box.txt->mapTo(box.scroll, QPoint(box.txt->width(), 0)).x(), pane->mapTo(box.scroll, QPoint(pane->width(), 0)).x());
    EXPECT_LE(pane->mapTo(&box, QPoint(pane->width(), 0)).x(), bar->mapTo(&box, QPoint(0, 0)).x());
    EXPECT_EQ(box.scroll->horizontalScrollBar()->maximum(), 0);
    // What the box shows is the text's own lines: the long one whole among them.
    QTextDocument shown;
    shown.setHtml(box.txt->text());
    EXPECT_TRUE(shown.toPlainText().split(QLatin1Char('\n')).contains(longLine));
}

// Taller than the screen, it scrolls under the wheel: the lines below are read there.
TEST(MessageBox, TheWheelScrollsATextTallerThanTheScreen)
{
    TVKMsg box;
    box.VKShow(longTexts()[2].text, VKclAlarm, false, VKbtOk);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QScrollBar *bar = box.scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    QWidget *pane = box.scroll->viewport();
    const QPoint at = pane->rect().center();
    QWheelEvent wheel(at, pane->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
    EXPECT_GT(bar->value(), 0);
}

// A notice still up that takes a longer one grows with it and stays on the screen, centred on the
// screen whichever window the user works in.
TEST(MessageBox, ANoticeReplacedByALongerOneStaysOnTheScreen)
{
    QWidget page;
    page.setGeometry(20, 20, 400, 300);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    TVKMsg box;
    box.VKShow(QStringLiteral("Saved"), VKclInfo, false, VKbtOk);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((box.frameGeometry().center() - centre).manhattanLength(), 2);
    // A list of forty parameters: taller than the notice, smaller than the screen.
    box.VKShow(longTexts()[1].text + QStringLiteral("<BR>") + longTexts()[1].text, VKclAlarm, false, VKbtOk);
    ASSERT_TRUE(box.isVisible());
    ASSERT_GT(box.height(), 117);
    expectEveryLineReachable(box, "replaced");
    EXPECT_LE((box.frameGeometry().center() - centre).manhattanLength(), 2);
    // Then one taller than the screen.
    box.VKShow(longTexts()[2].text, VKclAlarm, false, VKbtOk);
    expectEveryLineReachable(box, "taller than the screen");
}

// A wait box shown again while still up (moved under a transfer window meanwhile) comes back to
// the middle of the screen.
TEST(WaitBox, ShownAgainWhileUpItComesBackToTheMiddle)
{
    TFormWait2 w;
    FormWait2 = &w;
    VKWaitShow(QStringLiteral("Searching..."));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect first = w.frameGeometry();
    w.move(10, 10);
    VKWaitShow(QStringLiteral("Reading..."));
    EXPECT_EQ(w.frameGeometry(), first);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((first.center() - centre).manhattanLength(), 2);
    VKWaitHide();
    FormWait2 = nullptr;
}
