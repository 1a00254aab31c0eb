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
    rig.port.VKComSetting.Ser_TimeOut = 40;
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->Session().Link() == TVKLinkState::Live && !rig.page->IsStale(); }));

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
    rig.port.VKComSetting.Ser_TimeOut = 40;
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
