// The TEST page of every family tells the truth about its link to the unit: a unit that stops
// answering is shown as such and its values as stale while polling goes on; a unit that answers
// again is live again with no user action; a device that goes away and comes back is taken back.
// While its values are stale, nothing on the page or its pop-ups that writes can be used.
#include "LiveRig.h"

#include "TFormSV3PHTest1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTalixPC3PHTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixPN2Test1.h"
#include "TFormTalixPNTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
#include "ITestPage.h"
#include "VKLinkView.h"
#include "VKGauge.h"
#include "VKSignalLed.h"
#include "QtPrinters.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FamilyCase {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

template <class P> std::function<QWidget *()> maker()
{
    return [] { return new P(); };
}

// What the test looks at on any family's page.
struct PageView {
    QWidget *widget;
    ITestPage *page;
    VKLinkView *link;
    QLabel *status;
    bool IsStale() const { return link->Stale(); }
    bool IsOnLine() const { return page->IsOnLine(); }
    TVKTestSession &Session() const { return link->Session(); }
};

// Lights and gauges of the page that show a value as current.
QStringList shownLive(QWidget *page)
{
    QStringList out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || !w->isEnabled())
            continue;
        if (qobject_cast<VKSignalLed *>(w) || qobject_cast<VKGauge *>(w))
            out << w->objectName();
    }
    return out;
}

QString noAnswerText() { return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_LinkNoAnswer")); }

} // namespace

// Each family is its own case: they wait on the line, not on the processor, and run side by side.
class PageLink : public ::testing::TestWithParam<FamilyCase>
{
};

TEST_P(PageLink, ShowsAUnitThatStopsAnsweringAndTakesItBackWhenItAnswersOrReturns)
{
    const FamilyCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    // The port is opened through a path that can go away with the device.
    const QString link = rig.dir.filePath(QStringLiteral("unit"));
    ASSERT_TRUE(rig.sim.pty()->makeLink(link.toStdString()));
    rig.port.VKComSetting.Ser_PortNumber = link;
    QString status;
    QObject::connect(&rig.port, &TVKSerPortMBus::statusText, [&](const QString &t) { status = t; });

    std::unique_ptr<QWidget> form(c.make());
    form->resize(1280, 800);
    form->show();
    // A page made its session at first use: going on line makes sure it exists.
    ITestPage *itest = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(itest, nullptr);
    itest->GoOnLine();
    PageView pv{form.get(), itest, form->findChild<VKLinkView *>(), form->findChild<QLabel *>(QStringLiteral("lblLink"))};
    ASSERT_NE(pv.link, nullptr);
    ASSERT_NE(pv.status, nullptr);
    PageView *page = &pv;
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    const size_t online = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(online + 3));
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }));
    EXPECT_FALSE(page->status->isVisible());
    EXPECT_FALSE(shownLive(form.get()).isEmpty());

    // The unit stops answering: stale at once, said in the page and in the status bar.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return page->IsStale(); }));
    EXPECT_TRUE(page->IsOnLine());
    EXPECT_TRUE(page->status->isVisible());
    EXPECT_EQ(page->status->text(), noAnswerText());
    EXPECT_TRUE(status.contains(QStringLiteral("Timeout Error"))) << status.toStdString();
    EXPECT_EQ(shownLive(form.get()), QStringList());
    // Polling goes on.
    const size_t silent = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(silent + 2));

    // It answers again: live with no user action.
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(page->IsOnLine());
    EXPECT_FALSE(page->status->isVisible());
    // The status bar follows the next good exchange (on a busy machine a late reply may come first).
    EXPECT_TRUE(rig.waitFor([&] { return !status.contains(QStringLiteral("Error")); }, 5000)) << status.toStdString();
    EXPECT_FALSE(shownLive(form.get()).isEmpty());

    // The device goes away: the page stays on line, stale, and takes it back when it returns.
    rig.sim.pty()->stop();
    ASSERT_TRUE(rig.waitFor([&] { return page->Session().Link() == TVKLinkState::PortLost; }, 5000));
    EXPECT_TRUE(page->IsOnLine());
    EXPECT_TRUE(page->IsStale());
    EXPECT_EQ(shownLive(form.get()), QStringList());
    ASSERT_TRUE(rig.sim.startPty());
    ASSERT_TRUE(rig.sim.pty()->makeLink(link.toStdString()));
    const size_t back = rig.sim.requests();
    ASSERT_TRUE(rig.waitFor([&] { return !page->IsStale(); }, 10000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(page->Session().Link(), TVKLinkState::Live);
    ASSERT_TRUE(rig.sim.waitRequests(back + 3));   // polled again on the new device
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();

    // Off line, what came from the unit is no longer shown as current.
    itest->GoOffLine();
    EXPECT_FALSE(page->IsOnLine());
    EXPECT_EQ(shownLive(form.get()), QStringList());
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Families, PageLink,
    ::testing::Values(FamilyCase{"VK47", maker<TFormVK47Test1>(), true},
                      FamilyCase{"VK64", maker<TFormVK64Test1>(), true},
                      FamilyCase{"SOLVARA3PH", maker<TFormSV3PHTest1>(), false},
                      FamilyCase{"TALIXM", maker<TFormTALIXTest1>(), false},
                      FamilyCase{"TALIXHP", maker<TFormTALIXHPTest1>(), false},
                      FamilyCase{"TALIXPC", maker<TFormTalixPCTest1>(), false},
                      FamilyCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false}),
    [](const ::testing::TestParamInfo<FamilyCase> &i) { return std::string(i.param.model); });

namespace {

// Usable on every page: going off line, the unit's address (a setting of the program), the
// scroll bars. Beyond them, each family's controls that open a window or move a panel.
const QStringList kEverywhere{"GBOnLine", "SEIndirizzo", "qt_spinbox_lineedit", ""};
const QStringList kCFamily{"TBFiring",      "TBFeedBack",       "TBSerialCom",     "TBLoadAnalyze",
                           "TBSaveImg",     "TBFastTune2",      "SPFiringButton",  "SPFeedBackButton",
                           "SPBakeOutButton", "SPSerialComButton"};

struct StaleCase {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;
    QStringList opensOnly;
    // The page's scope and snapshot buttons: usable on every page whatever the link.
    QStringList tools;
};

} // namespace

class PageLinkStale : public ::testing::TestWithParam<StaleCase>
{
};

TEST_P(PageLinkStale, OnlyControlsThatWriteNothingAreUsable)
{
    const StaleCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<QWidget> form(c.make());
    form->resize(1280, 800);
    form->show();
    ITestPage *itest = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(itest, nullptr);
    itest->GoOnLine();
    auto *link = form->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); })) << rig.messageTexts().join('|').toStdString();
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }));
    // A refresh tick since: a control the page enables by the unit's last state is greyed again.
    const size_t mark = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(mark + 2));
    QCoreApplication::processEvents();

    // The page and its pop-up windows, as they would show.
    QStringList usable;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!(qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w) ||
              qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w) ||
              qobject_cast<QLineEdit *>(w) || qobject_cast<QTabBar *>(w)))
            continue;
        QWidget *win = w->window();
        if (w->isVisibleTo(win) && w->isEnabledTo(win) && win->isEnabled() &&
            !kEverywhere.contains(w->objectName()) && !c.opensOnly.contains(w->objectName()) &&
            !c.tools.contains(w->objectName()))
            usable << win->objectName() + QStringLiteral("/") + w->objectName();
    }
    EXPECT_EQ(usable, QStringList()) << usable.join(QStringLiteral(", ")).toStdString();
    for (const QString &name : c.tools) {
        auto *b = form->findChild<QAbstractButton *>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        EXPECT_TRUE(b->isVisibleTo(form.get()) && b->isEnabledTo(form.get())) << name.toStdString() << " greyed";
    }
    itest->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Families, PageLinkStale,
    ::testing::Values(StaleCase{"VK47", maker<TFormVK47Test1>(), true, {}, {"AdvGlassButton2"}},
                      StaleCase{"VK64", maker<TFormVK64Test1>(), true, {}, {"AdvGlassButton1", "AdvGlassButton2"}},
                      StaleCase{"SOLVARA3PH", maker<TFormSV3PHTest1>(), false, {}, {"GBScope", "GBSaveImg"}},
                      StaleCase{"TALIXM", maker<TFormTALIXTest1>(), false, {}, {"GBScope", "GBSaveImg"}},
                      StaleCase{"TALIXHP", maker<TFormTALIXHPTest1>(), false, {"PTOptionsHandle", "PTOptionsLock"}, {"GBScope", "GBSaveImg"}},
                      StaleCase{"TALIXPC", maker<TFormTalixPCTest1>(), false, {"CBSpSource"}},
                      StaleCase{"TALIXPCRST", maker<TFormTalixPC3PHTest1>(), false, {"CBSpSource"}},
                      StaleCase{"TALIXPN", maker<TFormTalixPNTest1>(), false, {"CBSpSource"}},
                      StaleCase{"TALIXPN2", maker<TFormTalixPN2Test1>(), false, {"CBSpSource"}},
                      StaleCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false, kCFamily, {"TBLoadAnalyze", "TBSaveImg"}},
                      StaleCase{"TALIXS", maker<TFormTalixSTest1>(), false, kCFamily, {"TBLoadAnalyze", "TBSaveImg"}},
                      StaleCase{"TALEX1x3", maker<TFormTALEX1x3Test1>(), false, kCFamily, {"TBLoadAnalyze", "TBSaveImg"}}),
    [](const ::testing::TestParamInfo<StaleCase> &i) { return std::string(i.param.model); });

namespace {

struct LineCase {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;
};

// The page's link line can be read where the page placed it: shown, its text wrapped into the
// label's width no higher than the label, and nothing around it cutting it off.
::testing::AssertionResult readable(QLabel *l)
{
    if (!l->isVisible())
        return ::testing::AssertionFailure() << "hidden";
    const QFontMetrics fm(l->font());
    const QRect room = l->contentsRect();
    if (room.width() < fm.averageCharWidth() * 8)
        return ::testing::AssertionFailure() << "the line has " << room.width() << " px";
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100 * fm.lineSpacing()), Qt::TextWordWrap, l->text());
    if (need.height() > room.height())
        return ::testing::AssertionFailure() << "\"" << l->text().toStdString() << "\" needs " << need.height()
                                             << " px of height in " << room.width() << " px, the line has " << room.height();
    if (l->visibleRegion().boundingRect() != l->rect())
        return ::testing::AssertionFailure() << "cut off by the page around it";
    return ::testing::AssertionSuccess();
}

QString writeFailedText() { return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_WriteFailed")); }

} // namespace

class PageLinkLine : public ::testing::TestWithParam<std::tuple<LineCase, int>>
{
protected:
    void TearDown() override { TestPageConfigurator().Lang2->ChangeLang(2); }
};

// Every family's page says in its link line, in the same words, that the unit does not answer and
// that a write failed, and the words can be read there.
TEST_P(PageLinkLine, SaysThatTheUnitIsGoneAndThatAWriteFailed)
{
    const LineCase &c = std::get<0>(GetParam());
    LiveRig rig(c.model);
    // German's texts are the longest the line must hold.
    TestPageConfigurator().Lang2->ChangeLang(std::get<1>(GetParam()));
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<QWidget> form(c.make());
    form->resize(1280, 800);
    form->show();
    ITestPage *itest = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(itest, nullptr);
    itest->GoOnLine();
    ASSERT_TRUE(itest->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    auto *link = form->findChild<VKLinkView *>();
    auto *line = form->findChild<QLabel *>(QStringLiteral("lblLink"));
    ASSERT_NE(link, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); })) << rig.messageTexts().join('|').toStdString();

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }));
    QCoreApplication::processEvents();
    // First that the unit does not answer; that a write failed only if one did (on a busy machine
    // a set-up write of going on line may have got its reply too late).
    EXPECT_TRUE(line->text().startsWith(noAnswerText())) << line->text().toStdString();
    EXPECT_EQ(line->text().contains(writeFailedText()), link->Session().WriteFailed()) << line->text().toStdString();
    EXPECT_TRUE(readable(line));

    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_FALSE(line->isVisible());

    // The unit refuses every write: the one the page posts is said to have failed.
    rig.sim.model.setException(6, -1, 4);
    rig.sim.model.setException(16, -1, 4);
    link->Session().PollWrite(15, 0);
    ASSERT_TRUE(rig.waitFor([&] { return link->Session().WriteFailed(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(line->text(), writeFailedText());
    EXPECT_TRUE(readable(line));
    rig.sim.model.clearExceptions();

    // A write while the unit is gone: the line says both, and both can be read.
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }, 5000));
    link->Session().PollWrite(15, 0);
    ASSERT_TRUE(rig.waitFor([&] { return line->text().contains(writeFailedText()); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(line->text().startsWith(noAnswerText())) << line->text().toStdString();
    EXPECT_TRUE(readable(line));
    rig.sim.model.silent = false;
    itest->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Families, PageLinkLine,
    ::testing::Combine(::testing::Values(LineCase{"VK47", maker<TFormVK47Test1>(), true},
                      LineCase{"VK64", maker<TFormVK64Test1>(), true},
                      LineCase{"SOLVARA3PH", maker<TFormSV3PHTest1>(), false},
                      LineCase{"TALIXM", maker<TFormTALIXTest1>(), false},
                      LineCase{"TALIXM3PH", maker<TFormTALIXTest1>(), false},
                      LineCase{"TALIXCL", maker<TFormTALIXTest1>(), false},
                      LineCase{"TALIXHP", maker<TFormTALIXHPTest1>(), false},
                      LineCase{"TALIXPC", maker<TFormTalixPCTest1>(), false},
                      LineCase{"TALIXPCRST", maker<TFormTalixPC3PHTest1>(), false},
                      LineCase{"TALIXPN", maker<TFormTalixPNTest1>(), false},
                      LineCase{"TALIXPN2", maker<TFormTalixPN2Test1>(), false},
                      LineCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false},
                      LineCase{"TALIXS", maker<TFormTalixSTest1>(), false},
                      LineCase{"TALEX1x3", maker<TFormTALEX1x3Test1>(), false}),
                       ::testing::Values(2, 3)),
    [](const ::testing::TestParamInfo<std::tuple<LineCase, int>> &i) {
        return std::string(std::get<0>(i.param).model) + (std::get<1>(i.param) == 3 ? "_German" : "_English");
    });

namespace {

// Another program that came to the port after the page went on line, as one run as root does
// (the terminal's exclusive mode does not stop it): a child that holds a handle on the device,
// taken from this process (so that whoever runs the test, no open is refused), and nothing else.
class Latecomer
{
public:
    explicit Latecomer(const QString &device)
    {
        struct stat dev {};
        if (::stat(QFile::encodeName(device).constData(), &dev) != 0)
            return;
        int held = -1;
        for (int fd = 3; fd < 1024 && held < 0; ++fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == dev.st_rdev)
                held = fd;
        }
        int hold[2];
        if (held < 0 || ::pipe2(hold, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const int device = ::fcntl(held, F_DUPFD, 10), wait = ::fcntl(hold[0], F_DUPFD, 10);
            ::dup2(device, 3);
            ::dup2(wait, 4);
            ::syscall(SYS_close_range, 5u, ~0u, 0u);
            ::prctl(PR_SET_NAME, "latecomer", 0, 0, 0);
            char c;
            while (::read(4, &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(hold[0]);
        m_hold = hold[1];
    }
    ~Latecomer() { letGo(); }
    bool holds() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void letGo()
    {
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
        if (m_pid > 0)
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
};

} // namespace

// The port is looked at again when replies stop coming while the page is on line: a program that
// took the port after it was opened is named in one red box. Silent again later with the same
// program there, the page does not say it again.
TEST(PageLinkHolders, AProgramThatCameToThePortIsNamedWhenRepliesStopComing)
{
    LiveRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    std::unique_ptr<QWidget> form(TVKTalixZelTestPage(QStringLiteral("TALIXC")));
    form->resize(1280, 800);
    form->show();
    ITestPage *itest = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(itest, nullptr);
    itest->GoOnLine();
    auto *link = form->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(itest->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }));
    ASSERT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();

    Latecomer other(rig.sim.device());
    ASSERT_TRUE(other.holds());
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return !rig.messages.empty(); }, 5000)) << "no word of the program on the port";
    EXPECT_TRUE(link->Stale());
    ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.messages[0].colour, VKclAlarm);
    EXPECT_EQ(rig.messages[0].text, QStringLiteral("The port %1 is used by another program as well: replies may go "
                                                   "astray.<BR>It is held by latecomer (process %2).")
                                        .arg(rig.sim.device())
                                        .arg(other.pid()));

    // It answers again, then stops again: the same program is not named twice.
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }, 5000)) << rig.messageTexts().join('|').toStdString();
    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return link->Stale(); }, 5000));
    EXPECT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();

    rig.sim.model.silent = false;
    other.letGo();
    itest->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}
