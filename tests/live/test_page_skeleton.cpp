// The TEST-page skeleton itself, with a page of no family of its own: one value from the unit, a
// tool button that writes, a reaction to log-ins that writes. Against the simulated TALIX M unit
// (its polling thread serves the page): the on-line state as the page shows it, the link lost and
// found again, another model made active while on line, log-ins on a page that is not on line,
// and the page while a unit search runs.
#include "LiveRig.h"

#include "TVKAddressSpin.h"
#include "TVKTestPageForm.h"
#include "VKFileDialog.h"
#include "VKToolOpeners.h"
#include "VKLinkView.h"
#include "VKLiveStepGuard.h"
#include "VKScanner.h"
#include "VKTestPollers.h"
#include "VKWheelPolicy.h"
#include "QtPrinters.h"
#include "HeldGesture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include "WaitUntil.h"

#include <optional>

namespace {

constexpr int ShownReg = 12;   // read in the thread's first block (10..19)
constexpr int ToolReg = 25;    // the tool button writes here
constexpr int LevelReg = 3;    // the page writes the access level here on a log-in change
constexpr int StepReg = 13;    // a setting the page shows in a spin box and writes when stepped (first block)

class MiniPage : public TVKTestPageForm
{
public:
    MiniPage()
    {
        value = new QLabel(PanBody);
        value->setObjectName(QStringLiteral("value"));
        tool = new QToolButton(PanBody);
        tool->setObjectName(QStringLiteral("tool"));
        tool->setText(QStringLiteral("Tool"));
        BodyLayout->insertWidget(1, value);
        BodyLayout->insertWidget(2, tool);
        // The scope and snapshot buttons in the value area, as on most family pages.
        scopeButton = new QPushButton(QStringLiteral("Scope"), PanBody);
        snapshotButton = new QPushButton(QStringLiteral("Save Img"), PanBody);
        BodyLayout->insertWidget(3, scopeButton);
        BodyLayout->insertWidget(4, snapshotButton);
        AddScopeButton(scopeButton);
        AddSnapshotButton(snapshotButton);
        // The unit's address, as the family pages hold it beside the on-line button.
        address = new TVKAddressSpin(PanBody);
        address->setObjectName(QStringLiteral("address"));
        address->setValueQuiet(1);
        BodyLayout->insertWidget(5, address);
        // A setting of the unit: shown from the unit, each step written, as the family pages' fields.
        setting = new QSpinBox(PanBody);
        setting->setObjectName(QStringLiteral("setting"));
        setting->setRange(0, 1000);
        BodyLayout->insertWidget(6, setting);
        connect(setting, &QSpinBox::valueChanged, this, [this](int v) { Session().PollWrite(StepReg, uint16_t(v)); });
        SetAddressBox(address);
        connect(address, &TVKAddressSpin::addressCommitted, this, [this](int a) {
            if (TVKStrumMBus *s = ActiveStrum())
                s->SetAddress(uint16_t(a));
        });
        // A panel outside the body whose fields write to the unit too (given before the page has
        // its session, as family pages do).
        auto *panel = new QWidget(this);
        option = new QSpinBox(panel);
        AddLinkValueArea(panel);
        connect(tool, &QToolButton::clicked, this, [this] {
            ++toolClicks;
            Session().PollWrite(ToolReg, 7);
        });
        // As a family page would: every log-in change is written to the unit.
        connect(&VKFormSecurity(), &TFormSecurity::LevelChanged, this,
                [this](int level) { Session().ForceWrite(LevelReg, static_cast<uint16_t>(level)); });
    }

    QLabel *value;
    QToolButton *tool;
    QSpinBox *option;
    QSpinBox *setting;
    QPushButton *scopeButton;
    QPushButton *snapshotButton;
    TVKAddressSpin *address;
    int scopesOpened = 0;   // ScopeOpened, as the page saw it
    std::vector<bool> threadBeforeOff;   // whether the thread still ran when the page was told it goes off line
    int toolClicks = 0;
    std::vector<bool> changes;   // OnLineChanged as the page saw it

protected:
    IVKTestPoller &Poller() override { return VKTalixxPollerInstance(); }
    void OnLineChanged(bool on) override { changes.push_back(on); }
    void ScopeOpened() override { ++scopesOpened; }
    void BeforeOffLine() override { threadBeforeOff.push_back(Session().ThreadExists()); }
    void RefreshTick() override
    {
        ++ticks;
        value->setText(QString::number(Session().Word(ShownReg)));
        shown.push_back(value->text());
        VKWheelPolicy::ShowUnitValue(setting, int(Session().Word(StepReg)));
        // As family pages do: a control enabled by the unit's state at every refresh.
        tool->setEnabled(Session().Word(ShownReg) != 0xFFFF);
    }

    TVKTestSession::Profile MakeProfile() override
    {
        TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
        if (linkCheckMs > 0)
            p.linkCheckMs = linkCheckMs;
        return p;
    }

public:
    int ticks = 0;
    QStringList shown;     // every text the refresh put in the value label
    int linkCheckMs = 0;   // the profile's, when set before the session is made
};

class PageSkeleton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        page = std::make_unique<MiniPage>();
        page->resize(800, 600);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        LiveRigFreeThreads();
    }

    // The page as it shows its on-line state: the state, the button, the scanner agree.
    void expectShown(bool on)
    {
        EXPECT_EQ(page->IsOnLine(), on);
        EXPECT_EQ(page->GBOnLine->isChecked(), on);
        EXPECT_EQ(page->scanner->isRunning(), on);
    }
    bool showsUnitValue() { return page->value->text() == QString::number(rig.sim.model.reg(ShownReg)); }

    LiveRig rig{"TALIXM"};
    std::unique_ptr<MiniPage> page;
};

} // namespace

TEST_F(PageSkeleton, OnAndOffLineAsTheSessionSaysWhoeverTookItThere)
{
    rig.sim.model.setReg(ShownReg, 1234);
    expectShown(false);
    page->GBOnLine->click();
    expectShown(true);
    EXPECT_EQ(page->lblSerch->text(), QStringLiteral("Found"));
    ASSERT_TRUE(rig.waitFor([&] { return page->value->text() == QStringLiteral("1234"); }));
    EXPECT_FALSE(page->IsStale());
    EXPECT_TRUE(page->value->isEnabled());

    page->GBOnLine->click();
    expectShown(false);
    EXPECT_EQ(page->threadBeforeOff, std::vector<bool>{true}) << "the page's own step before going off line";
    EXPECT_EQ(PollingTalixx, nullptr);
    // What came from the unit is not current any more.
    EXPECT_TRUE(page->IsStale());
    EXPECT_FALSE(page->value->isEnabled());
    EXPECT_TRUE(page->GBOnLine->isEnabled());

    // On line again; then another page of the family frees the thread they share: this page is
    // off line too, and shows it without anyone calling it.
    page->GoOnLine();
    expectShown(true);
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    VKTalixxPollerInstance().Free();
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsOnLine(); }));
    expectShown(false);
    EXPECT_TRUE(page->IsStale());
    EXPECT_EQ(page->changes, (std::vector<bool>{true, false, true, false}));
}

// Right after going on line the page's controls hold no value of the unit yet (the thread may not
// have read its blocks, the first refresh is a tick away): a step taken then would write a value
// computed from nothing. The values are stale (greyed, the head usable) until the page shows the
// unit's; a step is then taken from the unit's value.
TEST_F(PageSkeleton, AStepRightAfterGoingOnLineWritesNothingUntilThePageShowsTheUnitsValues)
{
    for (const Delivery how : {Delivery::AtOnce, Delivery::Queued}) {
        SCOPED_TRACE(DeliveryName(how));
        // A page that has never been on line, its thread not running.
        page.reset();
        LiveRigFreeThreads();
        page = std::make_unique<MiniPage>();
        page->resize(800, 600);
        page->show();
        rig.sim.model.setReg(StepReg, 10);
        const size_t start = rig.traceMark();
        auto written = [&] {
            std::vector<uint16_t> out;
            const std::vector<SimRequest> t = rig.trace();
            for (size_t i = start; i < t.size(); ++i)
                if ((t[i].function == 6 || t[i].function == 16) && t[i].address <= StepReg
                    && StepReg < t[i].address + int(t[i].values.size()))
                    out.push_back(t[i].values[StepReg - t[i].address]);
            return out;
        };

        page->GoOnLine();
        ASSERT_TRUE(page->IsOnLine());
        EXPECT_EQ(page->setting->value(), 0) << "nothing of the unit shown yet";
        EXPECT_TRUE(page->IsStale());
        EXPECT_FALSE(page->setting->isEnabled());
        EXPECT_FALSE(page->value->isEnabled());
        EXPECT_TRUE(page->GBOnLine->isEnabled());
        EXPECT_TRUE(page->address->isEnabled());

        const size_t mark = rig.traceMark();
        if (how == Delivery::AtOnce) {
            QTest::keyClick(page->setting, Qt::Key_Up);
            EXPECT_EQ(page->setting->value(), 0);
        } else {
            QCoreApplication::postEvent(page->setting, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
            QCoreApplication::postEvent(page->setting, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier));
        }
        // The thread has served its mailbox since: a write posted for the key has reached the line.
        ASSERT_TRUE(rig.waitPolled(mark, 4));
        // Queued, the key may come after the page showed the unit's value: then it steps from it.
        for (uint16_t v : written())
            EXPECT_EQ(v, 11) << "a step written from a value the unit never sent";
        if (how == Delivery::AtOnce)
            EXPECT_TRUE(written().empty());

        ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); })) << "the page never showed the unit's values";
        EXPECT_TRUE(page->setting->isEnabled());
        EXPECT_TRUE(page->value->isEnabled());
        EXPECT_EQ(page->value->text(), QString::number(rig.sim.model.reg(ShownReg)));
        if (written().empty()) {
            EXPECT_EQ(page->setting->value(), 10);
            QTest::keyClick(page->setting, Qt::Key_Up);
            EXPECT_EQ(page->setting->value(), 11);
            ASSERT_TRUE(rig.waitFor([&] { return !written().empty(); })) << "the step was not written";
        }
        EXPECT_EQ(written(), std::vector<uint16_t>{11});
        EXPECT_EQ(rig.sim.model.reg(StepReg), 11);
        page->GoOffLine();
    }
}

// A read of the first table that gets no answer leaves its words as they were before going on
// line (what an earlier session read, or nothing): the values stay grey until the table has been
// read whole after it.
TEST_F(PageSkeleton, AReadUnansweredRightAfterGoingOnLineKeepsTheValuesGreyUntilTheTableIsReadWhole)
{
    rig.sim.model.setReg(ShownReg, 1234);
    const auto firstBlockRead = [](const SimRequest &r) { return r.function == 3 && r.address == 10 && r.count == 10; };
    // How many replies the unit's check takes as the page goes on line: the next is the thread's
    // first read, of the block that holds the shown word.
    size_t mark = rig.traceMark();
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    int checkReplies = 0;
    {
        const std::vector<SimRequest> t = rig.trace();
        size_t i = mark;
        for (; i < t.size() && !firstBlockRead(t[i]); ++i)
            checkReplies += t[i].answered;
        ASSERT_LT(i, t.size());
    }
    page->GoOffLine();
    LiveRigFreeThreads();
    // Off line, the unit changes: what the page last read of it is not its value any more.
    rig.sim.model.setReg(ShownReg, 4321);

    // That first read is answered too late: for the page it got no answer. The thread pauses
    // between its blocks, so that the page refreshes between the end of that table and the
    // block's next read.
    rig.setPollDelay(150);
    mark = rig.traceMark();
    rig.sim.model.lateDelayMs = 400;
    rig.sim.model.lateEvery = checkReplies + 1;
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    std::optional<SimRequest> late;
    ASSERT_TRUE(rig.waitFor([&] {
        const std::vector<SimRequest> t = rig.trace();
        for (size_t i = mark; i < t.size() && !late; ++i)
            if (t[i].note == "late")
                late = t[i];
        return late.has_value();
    }));
    rig.sim.model.lateEvery = 0;
    ASSERT_TRUE(firstBlockRead(*late)) << "the late reply was not the thread's first read (address " << late->address << ")";

    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }, 10000)) << "the values never came";
    EXPECT_EQ(page->value->text(), QStringLiteral("4321")) << "the values were shown before the unit's were read";
    EXPECT_TRUE(page->setting->isEnabled());
}

TEST_F(PageSkeleton, AUnitThatStopsAnsweringIsShownStaleAndRedThenLiveAgainWithNoUserAction)
{
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return showsUnitValue() && !page->IsStale(); }));
    const QColor live = page->scanner->activeColour();
    QLabel *status = page->findChild<QLabel *>(QStringLiteral("lblLink"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isVisible());

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return page->IsStale(); }));
    EXPECT_TRUE(page->IsOnLine());
    EXPECT_EQ(page->scanner->activeColour(), QColor(Qt::red));
    EXPECT_TRUE(page->scanner->isRunning());
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("The unit does not answer: values not current"));
    EXPECT_FALSE(page->value->isEnabled());
    EXPECT_FALSE(page->tool->isEnabled());
    EXPECT_FALSE(page->option->isEnabled());
    EXPECT_FALSE(page->lblSerch->isEnabled()) << "its \"Found\" is no longer current";
    // The head stays usable: the user can still go off line.
    EXPECT_TRUE(page->GBOnLine->isEnabled());
    // Polling goes on meanwhile, but the page is not refreshed: a unit that answers may be another
    // one, and its words are shown only once it has passed the check. The tool, which the page's
    // refresh enables by the last word read, stays grey.
    const int ticks = page->ticks;
    const size_t silent = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(silent + 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->ticks, ticks);
    EXPECT_FALSE(page->tool->isEnabled());

    rig.sim.model.setReg(ShownReg, 4321);
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(page->scanner->activeColour(), live);
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(page->value->isEnabled());
    EXPECT_TRUE(page->tool->isEnabled());
    EXPECT_TRUE(page->option->isEnabled());
    EXPECT_TRUE(page->lblSerch->isEnabled());
    ASSERT_TRUE(rig.waitFor([&] { return page->value->text() == QStringLiteral("4321"); }));
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
}

TEST_F(PageSkeleton, AnotherUnitAnsweringAfterASilenceShowsNothingOfItsOwn)
{
    // The link is looked at seldom here, so that the refresh would have every chance to show the
    // new unit's words before the link check took it back.
    page->linkCheckMs = 1500;
    rig.sim.model.setReg(ShownReg, 1234);
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return page->value->text() == QStringLiteral("1234"); }));
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return page->IsStale(); }, 5000));

    // A TALIX CL unit answers in its place, with a word of its own.
    rig.sim.model.setReg(121, 0x0006);
    rig.sim.model.setReg(ShownReg, 4321);
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsOnLine(); }, 5000));
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(QStringLiteral("Unit type not valid for")))
        << rig.messages[0].text.toStdString();
    EXPECT_EQ(page->shown.count(QStringLiteral("4321")), 0) << "a word of the refused unit was shown";
    EXPECT_EQ(page->value->text(), QStringLiteral("1234"));
}

TEST_F(PageSkeleton, AnotherModelMadeActiveTakesThePageOffLineAndBackItGoesOnLineAgain)
{
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));

    TVKRecipes *own = rig.recipe();
    VKSetActiveRecipe(TestPageConfigurator().RecipeByKey(QStringLiteral("TALIXC")));
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsOnLine(); }));
    expectShown(false);
    EXPECT_TRUE(page->IsStale());
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_FALSE(page->tool->isEnabled());
    EXPECT_FALSE(page->Session().CheckOnline(0));

    VKSetActiveRecipe(own);
    page->GoOnLine();
    expectShown(true);
    EXPECT_EQ(VKTalixxPollerInstance().Model(), QStringLiteral("TALIXM"));
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
}

TEST_F(PageSkeleton, ALogInChangeWritesOnlyFromAPageThatIsItselfOnLine)
{
    // Another page of the family is on line (the same thread); this one is hidden and off line.
    page->hide();
    TVKTestSession other(VKTalixxPollerInstance(), TVKTestSession::Profile{});
    ASSERT_TRUE(other.GoOnLine());
    ASSERT_TRUE(VKTalixxPollerInstance().Exists());
    const size_t mark = rig.traceMark();
    emit VKFormSecurity().LevelChanged(3);
    emit VKFormSecurity().LevelChanged(0);
    // The thread has served its mailbox twice since: anything posted has reached the line.
    ASSERT_TRUE(rig.waitPolled(mark, 4));
    EXPECT_TRUE(rig.writesTo(LevelReg).empty());
    other.GoOffLine();

    // The same page on line writes it.
    page->show();
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    emit VKFormSecurity().LevelChanged(3);
    EXPECT_EQ(rig.writesTo(LevelReg), std::vector<uint16_t>{3});
}

TEST_F(PageSkeleton, WhileASearchRunsThePageCannotStartAnExchange)
{
    struct Seen {
        bool toolEnabled = true, valueEnabled = true, onLineEnabled = false, busy = false, scrollable = false;
        int toolClicks = 0;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        Seen s;
        s.toolEnabled = page->tool->isEnabled();
        s.valueEnabled = page->value->isEnabled();
        s.onLineEnabled = page->GBOnLine->isEnabled();
        s.busy = page->SearchBusy();
        s.scrollable = page->SBMain->verticalScrollBar()->isEnabled();
        // What a user clicking the tool meanwhile gets.
        QTest::mouseClick(page->tool, Qt::LeftButton);
        s.toolClicks = page->toolClicks;
        seen.push_back(s);
    };
    // Each baud rate tried says so in the status bar: the search is running then.
    auto watch = QObject::connect(&rig.port, &TVKSerPortMBus::statusText, [&](const QString &t) {
        if (t == rig.port.StringStatuBar_ComSearch())
            look();
    });

    // The page's own search: every control greyed but the on-line button.
    page->GBOnLine->click();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_FALSE(seen.empty());
    for (const Seen &s : seen) {
        EXPECT_TRUE(s.busy);
        EXPECT_FALSE(s.toolEnabled);
        EXPECT_FALSE(s.valueEnabled);
        EXPECT_TRUE(s.onLineEnabled) << "it calls the search off";
        EXPECT_TRUE(s.scrollable);
        EXPECT_EQ(s.toolClicks, 0);
    }
    // Given back once found; the values are then stale until the page shows the unit's.
    EXPECT_FALSE(page->SearchBusy());
    EXPECT_TRUE(page->GBOnLine->isEnabled());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); })) << "the page never showed the unit's values";
    EXPECT_TRUE(page->tool->isEnabled());
    EXPECT_TRUE(page->value->isEnabled());
    page->GoOffLine();

    // A search started elsewhere (the main window's): the on-line button is greyed too.
    seen.clear();
    ASSERT_TRUE(rig.port.VKSetSerialPortSV());
    ASSERT_FALSE(seen.empty());
    for (const Seen &s : seen) {
        EXPECT_TRUE(s.busy);
        EXPECT_FALSE(s.toolEnabled);
        EXPECT_FALSE(s.onLineEnabled);
        EXPECT_EQ(s.toolClicks, 0);
    }
    EXPECT_TRUE(page->GBOnLine->isEnabled());
    EXPECT_FALSE(page->SearchBusy());
    QObject::disconnect(watch);
}

TEST_F(PageSkeleton, TheOnLineButtonCallsThePagesOwnSearchOff)
{
    // A silent unit: the search walks every rate; the page would go on line anyway (a unit not
    // found keeps no page off line by default), unless the search is called off.
    rig.sim.model.silent = true;
    int rates = 0;
    QObject::connect(&rig.port, &TVKSerPortMBus::statusText, [&](const QString &t) {
        if (t != rig.port.StringStatuBar_ComSearch())
            return;
        if (++rates == 1)
            QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
    });
    QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
    EXPECT_EQ(rates, 1);
    expectShown(false);
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_FALSE(page->SearchBusy());
    EXPECT_TRUE(page->tool->isEnabled());
    // Called off by the user: no "not found" box.
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
}

TEST_F(PageSkeleton, AnotherAddressOnLineIsCheckedBeforeAnythingIsWrittenThere)
{
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); })) << "the page never showed the unit's values";
    page->tool->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(ToolReg) == std::vector<uint16_t>({7}); }));

    // The user gives another address; a TALIX CL unit answers there.
    rig.sim.model.address = 2;
    rig.sim.model.setReg(121, 0x0006);
    const size_t mark = rig.traceMark();
    rig.strum()->SetAddress(2);
    page->tool->click();
    EXPECT_FALSE(page->IsOnLine());
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(QStringLiteral("Unit type not valid for")))
        << rig.messages[0].text.toStdString();
    const std::vector<SimRequest> t = rig.trace();
    ASSERT_GT(t.size(), mark);
    for (size_t i = mark; i < t.size(); ++i)
        EXPECT_EQ(t[i].function, 3) << "only its identity is read, at " << i;
}

// ON LINE takes the unit at the address the box shows, typed and not yet committed: text that is
// no address is refused with the one message and nothing goes on the line; an address is the one
// searched and polled.
TEST_F(PageSkeleton, OnLineReadsTheAddressBoxAsTyped)
{
    QLineEdit *edit = page->address->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    const auto type = [&](const char *text) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        ASSERT_TRUE(page->address->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    for (const char *typed : {"0", "248", "", "x"}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        rig.messages.clear();
        type(typed);
        const size_t mark = rig.traceMark();
        QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
        expectShown(false);
        ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.messages[0].text, QStringLiteral("Not an address:&nbsp;<B>%1</B><br>The address must be from 1 to 247")
                                            .arg(QString::fromLatin1(typed)));
        EXPECT_EQ(rig.strum()->ID, 1);
        // Any search would have run inside the click; a read of the test's own, on the port the
        // page left closed, lands after whatever it sent.
        const size_t after = rig.traceMark();
        rig.port.Connect();
        ASSERT_TRUE(rig.port.Connected);
        rig.strum()->Par[121].ReadVal();
        ASSERT_TRUE(rig.sim.waitRequests(after + 1));
        rig.port.Disconnect();
        EXPECT_EQ(after, mark) << "the search reached the line";
    }
    // The unit answers at 9: typed there, it is the one found.
    rig.messages.clear();
    rig.sim.model.address = 9;
    type("9");
    QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
    expectShown(true);
    EXPECT_EQ(rig.strum()->ID, 9);
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(page->address->value(), 9);
}

// The scope and the snapshot talk to no unit: they stay usable while the page's values are stale
// wherever the page put them, and do what they say.
TEST_F(PageSkeleton, ScopeAndSnapshotStayUsableWhileTheUnitIsSilent)
{
    int scopes = 0;
    VKSetToolOpener(TVKTool::Scope, [&] { ++scopes; });
    int asked = 0;
    VKSetFileResponder([&](const VKFileRequest &) {
        ++asked;
        return VKFileAnswer{};
    });
    struct Restore {
        ~Restore()
        {
            VKSetToolOpener(TVKTool::Scope, {});
            VKSetFileResponder({});
        }
    } restore;
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return page->IsStale(); }));
    EXPECT_FALSE(page->tool->isEnabled());
    EXPECT_TRUE(page->scopeButton->isEnabled());
    EXPECT_TRUE(page->snapshotButton->isEnabled());
    QTest::mouseClick(page->scopeButton, Qt::LeftButton);
    EXPECT_EQ(scopes, 1);
    EXPECT_EQ(page->scopesOpened, 1);
    QTest::mouseClick(page->snapshotButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // Off line likewise.
    page->GoOffLine();
    EXPECT_TRUE(page->IsStale());
    EXPECT_TRUE(page->scopeButton->isEnabled());
    EXPECT_TRUE(page->snapshotButton->isEnabled());
}

// The gate of the live views is open only while the checked unit answers a page on line: shut at
// the first unanswered poll, while the unit is being checked again, off line and once another model
// is the active one.
TEST_F(PageSkeleton, TheLiveViewsGateIsOpenOnlyWhileTheCheckedUnitAnswers)
{
    EXPECT_FALSE(VKTestLiveValuesCurrent());
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    EXPECT_TRUE(VKTestLiveValuesCurrent());

    rig.sim.model.silent = true;
    // The first unanswered poll shuts it, before the page has looked at the link.
    ASSERT_TRUE(WaitFirstNoAnswerUnserved(page->Session().Strum()));
    EXPECT_FALSE(VKTestLiveValuesCurrent());
    ASSERT_TRUE(rig.waitFor([&] { return page->IsStale(); }));
    EXPECT_FALSE(VKTestLiveValuesCurrent());
    // Answering again, it opens once the unit passed its check (not at its first answer).
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return page->Session().Strum()->NoAnswerCount.load() == 0; }, 5000));
    bool openedBeforeTheCheck = VKTestLiveValuesCurrent() && page->IsStale();
    ASSERT_TRUE(rig.waitFor([&] {
        openedBeforeTheCheck = openedBeforeTheCheck || (VKTestLiveValuesCurrent() && page->IsStale());
        return !page->IsStale();
    }, 5000));
    EXPECT_FALSE(openedBeforeTheCheck);
    EXPECT_TRUE(VKTestLiveValuesCurrent());

    page->GoOffLine();
    EXPECT_FALSE(VKTestLiveValuesCurrent());
    page->GoOnLine();
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    EXPECT_TRUE(VKTestLiveValuesCurrent());
    TVKRecipes *own = rig.recipe();
    VKSetActiveRecipe(TestPageConfigurator().RecipeByKey(QStringLiteral("TALIXC")));
    EXPECT_FALSE(VKTestLiveValuesCurrent());
    VKSetActiveRecipe(own);
}

// Why the page was taken off line stays in its link line until the user searches again: a new
// search clears it, also one that finds nothing.
TEST_F(PageSkeleton, ANewSearchClearsTheLastOffLineReason)
{
    QLabel *status = page->findChild<QLabel *>(QStringLiteral("lblLink"));
    ASSERT_NE(status, nullptr);
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        page->GoOnLine();
        ASSERT_TRUE(page->IsOnLine());
        page->TakeOffLine(QStringLiteral("The port settings changed"));
        ASSERT_FALSE(page->IsOnLine());
        ASSERT_TRUE(status->isVisible());
        ASSERT_EQ(status->text(), QStringLiteral("The port settings changed"));

        rig.sim.model.silent = !found;
        page->GoOnLine();
        EXPECT_EQ(page->IsOnLine(), found);
        EXPECT_FALSE(status->text().contains(QStringLiteral("The port settings changed"))) << status->text().toStdString();
        rig.sim.model.silent = false;
        page->GoOffLine();
    }
}

// A unit of another model is found but refused: the page does not go on saying it found one.
TEST_F(PageSkeleton, AUnitOfAnotherModelLeavesNoFoundInTheHead)
{
    rig.sim.model.setReg(121, 0x0006);
    QString whileShown = QStringLiteral("(no message)");
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        rig.messages.push_back(m);
        whileShown = page->lblSerch->text();
        return VKResOk;
    });
    page->GoOnLine();
    EXPECT_FALSE(page->IsOnLine());
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(QStringLiteral("Unit type not valid for")));
    // Neither while its refusal is open nor after it does the head say "Found" or "Searching...".
    for (const QString &t : {whileShown, page->lblSerch->text()}) {
        EXPECT_FALSE(t.contains(QStringLiteral("Found"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Searching"))) << t.toStdString();
    }
}

TEST_F(PageSkeleton, AWriteThatFailsIsSaidInThePageAndNoneIsSentWhileTheValuesAreStale)
{
    const QString failed = QStringLiteral("A write to the unit failed or was not confirmed");
    const QString noAnswer = QStringLiteral("The unit does not answer: values not current");
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine());
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    QLabel *status = page->findChild<QLabel *>(QStringLiteral("lblLink"));
    ASSERT_NE(status, nullptr);

    // The unit refuses the write (an answer: the link stays live): said in the page, no box.
    rig.sim.model.setException(6, ToolReg, 4);
    page->tool->click();
    ASSERT_TRUE(rig.waitFor([&] { return status->isVisible(); })) << "a failed write was dropped silently";
    EXPECT_EQ(status->text(), failed);
    EXPECT_FALSE(page->IsStale());
    // A later write that succeeds takes the report away.
    rig.sim.model.clearExceptions();
    page->tool->click();
    ASSERT_TRUE(rig.waitFor([&] { return !status->isVisible(); }));
    EXPECT_EQ(rig.sim.model.reg(ToolReg), 7);
    // A direct operation (the thread out of the way) whose write is refused: said the same way.
    rig.sim.model.setException(6, ToolReg, 4);
    EXPECT_TRUE(page->Session().runDirect([&] {
        page->Session().Strum()->VKWriteID(ToolReg, 8);
        return true;
    }));
    EXPECT_EQ(status->text(), failed);
    EXPECT_TRUE(status->isVisible());
    rig.sim.model.clearExceptions();
    page->tool->click();
    ASSERT_TRUE(rig.waitFor([&] { return !status->isVisible(); }));

    // Stale: a write is refused before it reaches the line, and said so.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return page->IsStale(); }));
    const size_t mark = rig.traceMark();
    EXPECT_FALSE(page->Session().PollWrite(ToolReg, 9));
    EXPECT_FALSE(page->Session().ForceWrite(ToolReg, 9));
    bool ran = false;
    EXPECT_FALSE(page->Session().runDirect([&] { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(status->text(), noAnswer + QStringLiteral(" \u00B7 ") + failed);
    ASSERT_TRUE(rig.sim.waitRequests(mark + 3));   // polling went on meanwhile
    const std::vector<SimRequest> since = rig.trace();
    for (size_t i = mark; i < since.size(); ++i)
        EXPECT_NE(since[i].function, 6) << "a write reached the line while stale";
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();

    // The report holds until the user acts again; going off line clears it.
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(status->text(), failed);
    page->GoOffLine();
    EXPECT_FALSE(status->isVisible());
}

// The page left (another tab or model hides it) drops what was typed and not committed on it, in
// its pop-up windows too, which stay open: nothing of it can be committed later.
TEST_F(PageSkeleton, ThePageLeftDropsWhatWasTypedInItsPopUps)
{
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->GBOnLine->click();
    ASSERT_TRUE(page->IsOnLine());
    QDialog popup(page.get(), Qt::Tool);
    auto *box = new QSpinBox(&popup);
    box->setRange(0, 100);
    (new QVBoxLayout(&popup))->addWidget(box);
    popup.show();
    VKWheelPolicy::ShowUnitValue(box, 7);
    QSignalSpy changed(box, SIGNAL(valueChanged(int)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.activateWindow();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return QApplication::activeWindow() == &popup; }));
    QLineEdit *field = box->findChild<QLineEdit *>();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("42"));
    ASSERT_TRUE(VKWheelPolicy::TypedPending(box));

    page->hide();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(VKWheelPolicy::TypedPending(box));
    EXPECT_EQ(box->text(), QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(box->value(), 7);
}

TEST(LiveStepGuard, AStepWithoutTheFocusIsRefusedAndTheSliderGoesBackToTheLastStepTaken)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *slider = new QSlider(Qt::Horizontal);
    auto *other = new QLineEdit;
    layout->addWidget(slider);
    layout->addWidget(other);
    slider->setRange(0, 100);
    slider->setValue(10);
    int told = 0;
    auto *guard = new VKLiveStepGuard(slider, [] { return true; }, [&] { ++told; });
    std::vector<bool> allowed;
    QObject::connect(slider, &QSlider::valueChanged, [&] { allowed.push_back(guard->Allowed()); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    slider->setFocus();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return slider->hasFocus(); }));

    // Two steps taken with the focus, one that arrives once the focus moved on.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    other->setFocus();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return other->hasFocus(); }));
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(allowed, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(slider->value(), 21);
    EXPECT_EQ(told, 0) << "a page on line has nothing to tell";
}

TEST(LiveStepGuard, AStepKeyOffLineStepsNothingAndSaysSoOnce)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *spin = new QSlider(Qt::Horizontal);
    layout->addWidget(spin);
    spin->setRange(0, 100);
    spin->setValue(5);
    bool onLine = false;
    int told = 0;
    new VKLiveStepGuard(spin, [&] { return onLine; }, [&] { ++told; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    spin->setFocus();
    ASSERT_TRUE(ampora_test::waitUntil([&] { return spin->hasFocus(); }));

    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(told, 1);
    onLine = true;
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 6);
    EXPECT_EQ(told, 1);
}
