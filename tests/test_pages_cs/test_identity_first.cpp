// The C-family pages read and check a unit's identity before anything is written to it: on going
// on line, when a unit answers again after a silence, and after an address change while on line.
// A unit that fails the check gets no write at all, and the page shows nothing of it.
#include "TestPageRig.h"

#include "TFormTALEX1x3Test1.h"
#include "TFormTalixSTest1.h"
#include "VKNameBinderWidgets.h"
#include "VKTalixCRegs.h"
#include "VKUnitWordsTalixC.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

bool isWrite(const SimRequest &r) { return r.function == 5 || r.function == 6 || r.function == 15 || r.function == 16; }

int firstWrite(const std::vector<SimRequest> &t, size_t from = 0)
{
    for (size_t i = from; i < t.size(); ++i)
        if (isWrite(t[i]))
            return static_cast<int>(i);
    return -1;
}

// Index of the last answered single read of reg before `before`, or -1.
int lastRead(const std::vector<SimRequest> &t, int reg, size_t before)
{
    int at = -1;
    for (size_t i = 0; i < std::min(before, t.size()); ++i)
        if (t[i].function == 3 && t[i].address == reg && t[i].count == 1 && t[i].answered)
            at = static_cast<int>(i);
    return at;
}

// The page of a model: the TALIX S and TaleX 1x3 pages are variants of the C page.
template <class Page> class KindRig : public FamilyPageRig<Page, TalixCUnit>
{
public:
    KindRig(const std::string &pageKey, const std::string &unitKey)
        : FamilyPageRig<Page, TalixCUnit>(pageKey, unitKey, PageShow{{1200, 900}, false}, TalixCUnit::Options{})
    {
    }
};

struct Kind {
    const char *page;
    const char *unit;
    bool passes;
};

std::ostream &operator<<(std::ostream &o, const Kind &k) { return o << k.page << " page, " << k.unit << " unit"; }

class IdentityFirst : public ::testing::TestWithParam<Kind>
{
protected:
    template <class Page> void run()
    {
        const Kind &k = GetParam();
        KindRig<Page> rig(k.page, k.unit);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.page->GBOnLine->click();
        ASSERT_EQ(rig.page->IsOnLine(), k.passes) << rig.messageTexts().join('|').toStdString();
        if (!k.passes) {
            // Refused: no thread is left, so nothing can be written any more.
            EXPECT_EQ(PollingTalixZelx, nullptr);
            ASSERT_EQ(rig.messages.size(), 1u);
            const std::vector<SimRequest> t = rig.trace();
            EXPECT_GE(lastRead(t, 121, t.size()), 0) << "the identity was read";
            EXPECT_EQ(firstWrite(t), -1) << "a refused unit gets no write, not even the lock word";
            return;
        }
        // Passed: the first write (the unlock word) comes after the identity was read.
        ASSERT_TRUE(rig.waitFor([&] { return firstWrite(rig.trace()) >= 0; }));
        const std::vector<SimRequest> t = rig.trace();
        const int w = firstWrite(t);
        EXPECT_EQ(t[w].address, 1);
        EXPECT_GE(lastRead(t, 121, w), 0);
        EXPECT_GE(lastRead(t, 36, w), 0);
    }
};

TEST_P(IdentityFirst, NoWriteBeforeTheCheckAndNoneToAUnitThatFailsIt)
{
    const std::string page = GetParam().page;
    if (page == "TALIXS")
        run<TFormTalixSTest1>();
    else if (page == "TALEX1x3")
        run<TFormTALEX1x3Test1>();
    else
        run<TFormTALIXZelTest1>();
}

INSTANTIATE_TEST_SUITE_P(PageKinds, IdentityFirst,
                         ::testing::Values(Kind{"TALIXC", "TALEX", false}, Kind{"TALIXC2PH", "TALIXC", false},
                                           Kind{"TALEX3PH", "TALIXC3PH", false}, Kind{"TALIXS", "TALIXC", false},
                                           Kind{"TALEX1x3", "TALIXS", false}, Kind{"TALIXC", "TALIXC", true},
                                           Kind{"TALIXS", "TALIXS", true}, Kind{"TALEX1x3", "TALEX1x3", true}));

} // namespace

TEST(IdentityFirstPage, ARefusedUnitLeavesNoValueOrLayoutOfItOnThePage)
{
    // A single-phase unit on the two-phase page.
    TestPageRig rig("TALIXC2PH", "TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    auto snapshot = [&] {
        QStringList s;
        for (const QLabel *l : rig.page->findChildren<QLabel *>())
            if (l != rig.page->lblSerch)
                s << l->objectName() + '=' + l->text();
        for (const VKBoundSpinEdit *e : rig.page->findChildren<VKBoundSpinEdit *>())
            s << e->objectName() + '=' + QString::number(e->value());
        for (const QWidget *w : rig.page->findChildren<QWidget *>())
            s << w->objectName() + (w->isHidden() ? ":hidden" : ":shown");
        for (int i = 0; i < rig.page->OPFiring->count(); ++i)
            s << QStringLiteral("firing%1:%2").arg(i).arg(rig.page->OPFiring->isTabVisible(i));
        return s;
    };
    const QStringList before = snapshot();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 0);
    ASSERT_EQ(rig.messages.size(), 1u);
    const QStringList after = snapshot();
    QStringList changed;
    for (int i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changed << before[i] + " -> " + after[i];
    EXPECT_EQ(before.size(), after.size());
    EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
}

TEST(IdentityFirstPage, AnotherUnitAnsweringAfterASilenceGetsNoWrite)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // On line with a time-out a busy machine keeps; short only for the silence, so that it is
    // told soon.
    rig.port.VKComSetting.Ser_TimeOut = 1000;
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::Live && !rig.page->IsStale(); }));
    ASSERT_NE(rig.port.MBMaster(), nullptr);
    rig.port.MBMaster()->setTimeout(40);

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::NoAnswer; }));
    // A TaleX unit takes its place on the line.
    rig.sim.model.setReg(121, 8);
    const size_t mark = rig.traceMark();
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->OnLine == 0; }, 5000));
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(LNG_GetString("MSG", "TST_No_Valid_UnitType")));
    const std::vector<SimRequest> t = rig.trace();
    EXPECT_EQ(firstWrite(t, mark), -1) << "neither the unlock nor the lock word";
}

TEST(IdentityFirstPage, AnAddressChangeOnLineChecksTheUnitThereBeforeWritingToIt)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);

    // At address 2 answers a TaleX unit.
    rig.sim.model.address = 2;
    rig.sim.model.setReg(121, 8);
    const size_t mark = rig.traceMark();
    rig.page->SEIndirizzo->setValueQuiet(2);
    rig.page->SEIndirizzoCommit();
    // A command given at once reaches no unit.
    rig.page->GBPW100->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->OnLine == 0; }, 5000));
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].text.startsWith(LNG_GetString("MSG", "TST_No_Valid_UnitType")));
    const std::vector<SimRequest> t = rig.trace();
    EXPECT_EQ(firstWrite(t, mark), -1);
    EXPECT_GE(lastRead(t, 121, t.size()), static_cast<int>(mark)) << "the unit at the new address was read";
}

// A refused unit is left alone a while before the page goes off line and says why, and the page
// keeps handling events meanwhile: the window never freezes.
TEST(IdentityFirstPage, ARefusedUnitIsLeftAloneAWhileAndThePageKeepsHandlingEvents)
{
    using Clock = std::chrono::steady_clock;
    // A single-phase unit on the two-phase page.
    TestPageRig rig("TALIXC2PH", "TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    std::vector<Clock::time_point> ticks;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
    beat.start();
    std::optional<Clock::time_point> offLine;
    QObject::connect(&rig.page->Session(), &TVKTestSession::onlineChanged, [&](bool on) {
        if (!on && !offLine)
            offLine = Clock::now();
    });
    rig.clickOnLine();
    beat.stop();
    ASSERT_EQ(rig.page->OnLine, 0);
    ASSERT_EQ(rig.messages.size(), 1u);
    ASSERT_TRUE(offLine.has_value());

    const std::vector<SimRequest> t = rig.trace();
    const int read = lastRead(t, 121, t.size());
    ASSERT_GE(read, 0);
    ASSERT_TRUE(t[read].replySent);
    const Clock::time_point identified = t[read].replyTime;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(*offLine - identified).count(), 300);
    EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(),
                            [&](Clock::time_point p) { return p > identified && p < *offLine; }))
        << "no event was handled between the check and going off line";
}

namespace {

// How the page is laid out for a unit: what is shown and which firing tabs are there. The link
// line comes and goes with the link, not with the unit.
QStringList layoutOf(TFormTALIXZelTest1 &page)
{
    QStringList s;
    for (const QWidget *w : page.findChildren<QWidget *>())
        if (w != page.lblLink)
            s << w->objectName() + (w->isHidden() ? ":hidden" : ":shown");
    for (int i = 0; i < page.OPFiring->count(); ++i)
        s << QStringLiteral("firing%1:%2").arg(i).arg(page.OPFiring->isTabVisible(i));
    return s;
}

// What the page shows of a unit: its layout, texts and values. The search and link lines say
// what happens to the link, not what the unit holds.
QStringList shownOfUnit(TFormTALIXZelTest1 &page)
{
    QStringList s = layoutOf(page);
    for (const QLabel *l : page.findChildren<QLabel *>())
        if (l != page.lblSerch && l != page.lblLink)
            s << l->objectName() + '=' + l->text();
    for (const VKBoundSpinEdit *e : page.findChildren<VKBoundSpinEdit *>())
        s << e->objectName() + '=' + QString::number(e->value());
    return s;
}

QStringList differences(const QStringList &before, const QStringList &after)
{
    QStringList changed;
    for (int i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changed << before[i] + " -> " + after[i];
    if (before.size() != after.size())
        changed << QStringLiteral("%1 items -> %2").arg(before.size()).arg(after.size());
    return changed;
}

} // namespace

// The unit on the line is swapped for a two-phase one while it is silent. When the line answers
// again the polling thread's block reads (registers 1-100, the unit type among them) are answered
// before the identity is read: the sim refuses the single reads of the model code until the
// thread has had two of them answered. Nothing the new unit sent may lay the page out or show,
// before or after its refusal.
TEST(IdentityFirstPage, AUnitSwappedDuringASilenceNeitherLaysOutNorShowsThePage)
{
    TestPageRig rig("TALIXC", "TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::Live && !rig.page->IsStale(); }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    // A few refreshes, so that the page shows what the single-phase unit holds.
    for (int i = 0; i < 3; ++i)
        rig.page->Session().TickNow();

    rig.sim.model.silent = true;
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::NoAnswer && rig.page->IsStale(); }));
    const QStringList before = shownOfUnit(*rig.page);
    const QStringList layoutBefore = layoutOf(*rig.page);

    // A two-phase unit of another size and line, with a voltage on its read-out.
    TalixCUnit::Options other;
    other.unitSize = 63;
    other.lineVoltage = 230;
    ASSERT_TRUE(rig.unit.apply("TALIXC2PH", other));
    rig.sim.model.setReg(10, 333);
    rig.sim.model.setException(3, 121, 4);
    const size_t mark = rig.traceMark();
    rig.sim.model.silent = false;
    auto blockReads = [&] {
        int n = 0;
        const std::vector<SimRequest> t = rig.trace();
        for (size_t i = mark; i < t.size(); ++i)
            if (t[i].function == 3 && t[i].address == 1 && t[i].count >= 36 && t[i].answered && !t[i].exception)
                ++n;
        return n;
    };
    ASSERT_TRUE(rig.waitFor([&] { return blockReads() >= 2; }, 5000));
    // Refreshes meanwhile find nothing to show.
    const size_t seen = rig.traceMark();
    ASSERT_TRUE(rig.waitPolled(seen, 2));
    EXPECT_TRUE(differences(before, shownOfUnit(*rig.page)).isEmpty())
        << differences(before, shownOfUnit(*rig.page)).join('\n').toStdString();

    rig.sim.model.clearExceptions();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->OnLine == 0; }, 5000));
    ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages[0].text.startsWith(LNG_GetString("MSG", "TST_No_Valid_UnitType")));
    // Refused: greyed as not current, laid out and filled as before the silence, and laid out so
    // again when shown again off line.
    EXPECT_TRUE(rig.page->IsStale());
    const QStringList changed = differences(before, shownOfUnit(*rig.page));
    EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
    rig.page->hide();
    rig.page->show();
    QCoreApplication::processEvents();
    const QStringList moved = differences(layoutBefore, layoutOf(*rig.page));
    EXPECT_TRUE(moved.isEmpty()) << moved.join('\n').toStdString();
    const std::vector<SimRequest> t = rig.trace();
    EXPECT_EQ(firstWrite(t, mark), -1);
}
