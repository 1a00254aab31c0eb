// The C-family TEST page's commands as "control -> register and value written", against the
// simulated unit: each control writes its own register, the value the commands table gives, and
// nothing else; where it must write nothing, that is looked at once the unit has answered later
// polls (a write posted before them would have reached the line by then).
#include "TestPageRig.h"

#include "VKNameBinderWidgets.h"
#include "VKTalixCRegs.h"

#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace VKTalixC;

namespace {

using Write = std::pair<int, uint16_t>;   // register, value

// Every register written (fc 6 and 16) from trace entry `from` on, in order.
std::vector<Write> writesSince(LiveRig &rig, size_t from)
{
    std::vector<Write> out;
    const std::vector<SimRequest> t = rig.trace();
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].function == 6 || t[i].function == 16)
            for (size_t k = 0; k < t[i].values.size(); ++k)
                out.emplace_back(t[i].address + int(k), t[i].values[k]);
    return out;
}

// On line with the unit's words as the test set them, the page showing them.
void onLine(TestPageRig &rig)
{
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    QCoreApplication::processEvents();
}

// Types text into a spin box of the page and commits it with Enter.
void typeAndEnter(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus();
    auto *edit = box->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// The set point's source: a click on the input choice while the unit takes its set point from the
// input (bit 1 of register 14 clear) hands it to the page (bit 1 set), and back; the other bits
// of the command word stay as the unit has them.
TEST(TalixZelCommands, TheSetPointSourceWritesItsBitTheRightWayRound)
{
    const struct {
        uint16_t before, written;
    } cases[] = {{0x0004, 0x0006}, {0x0006, 0x0004}, {0x0010, 0x0012}, {0x0012, 0x0010}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        TestPageRig rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(RegCommand, c.before);
        onLine(rig);
        // The user clicks the state the page shows: wait until it shows the unit's.
        const int shown = (c.before & 0x0002) ? 1 : 0;
        ASSERT_TRUE(rig.waitFor([&] { return rig.page->GBInpSelVK64N->property("imageIndex").toInt() == shown; }));
        const size_t mark = rig.traceMark();
        QTest::mouseClick(rig.page->GBInpSelVK64N, Qt::LeftButton);
        ASSERT_TRUE(rig.waitFor([&] { return !writesSince(rig, mark).empty(); }));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(writesSince(rig, mark), (std::vector<Write>{{RegCommand, c.written}}));
    }
}

// Each field of the firing pop-up, and the load voltage, commits to its own register and to no
// other.
TEST(TalixZelCommands, EachFieldWritesItsOwnRegisterAndNoOther)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    onLine(rig);
    // Every firing tab shown (the open mode), whatever the unit type leaves.
    rig.page->VKA_OpenMode = true;
    rig.page->CheckModel(-1);
    for (int page : {PageZC, PageBF, PageBF_S, PageBF_DT})
        ASSERT_TRUE(rig.page->OPFiring->isTabVisible(page)) << page;
    const struct {
        const char *field;
        int page;   // firing tab that holds it, -1 on the page
        const char *typed;
        Write written;
    } cases[] = {
        {"txtNumBurst_BF", PageBF, "17", {20, 17}},
        {"txtNumBurst_BFS", PageBF_S, "18", {20, 18}},
        {"txtNumBurst_BFDT", PageBF_DT, "19", {20, 19}},
        {"txtZC_TC", PageZC, "9", {24, 9}},
        {"txtBurstDT", PageBF_DT, "33", {22, 33}},
        {"txtLoadVoltage", -1, "231", {37, 231}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_NE(rig.sim.model.reg(c.written.first), c.written.second);
        if (c.page >= 0) {
            // Enter in the pop-up also closes it (its Close button is the default one): open again.
            if (!rig.page->SPFiring->isVisible())
                rig.page->TBFiring->click();
            ASSERT_TRUE(rig.page->SPFiring->isVisible());
            rig.page->OPFiring->setCurrentIndex(c.page);   // shown, not clicked: a click writes the mode
        }
        auto *box = rig.page->findChild<QAbstractSpinBox *>(QString::fromLatin1(c.field));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        const size_t mark = rig.traceMark();
        typeAndEnter(box, QString::fromLatin1(c.typed));
        ASSERT_TRUE(rig.waitFor([&] { return !writesSince(rig, mark).empty(); }));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(writesSince(rig, mark), std::vector<Write>{c.written});
    }
}

// The current limit's source: while the fieldbus owns the set points (register 5 bit 1 set,
// serial writing not enabled in register 2) the choice writes nothing and says why; with serial
// writing enabled the same click hands the limit to the page (bit 4 of register 14).
TEST(TalixZelCommands, TheCurrentLimitSourceWritesNothingWhileTheFieldbusOwnsTheWrites)
{
    const struct {
        uint16_t serialWrite;
        std::vector<Write> written;
        bool said;
    } cases[] = {{0, {}, true}, {1, {{RegCommand, 0x0010}}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serialWrite);
        TalixCUnit::Options o;
        o.fieldbus = 0x0002;
        TestPageRig rig("TALIXC", "", o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(RegSerialWriteEnable, c.serialWrite);
        rig.sim.model.setReg(RegCommand, 0x0000);
        onLine(rig);
        ASSERT_TRUE(rig.page->GBCurLimSel->isVisible());
        ASSERT_TRUE(rig.page->GBCurLimSel->isEnabled());
        const size_t shown = rig.messages.size();
        const size_t mark = rig.traceMark();
        QTest::mouseClick(rig.page->GBCurLimSel, Qt::LeftButton);
        if (!c.written.empty())
            ASSERT_TRUE(rig.waitFor([&] { return !writesSince(rig, mark).empty(); }));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(writesSince(rig, mark), c.written);
        ASSERT_EQ(rig.messages.size(), shown + (c.said ? 1 : 0));
        if (c.said)
            EXPECT_EQ(rig.messages.back().text,
                      QStringLiteral("Set points come from the fieldbus: writing from the serial line is not enabled"));
    }
}

// The current-limit slider shows register 17 as raw x 100 / 1024, the fraction dropped, and its
// 0, 50 and 100 % write 0, 511 and 1023.
TEST(TalixZelCommands, TheCurrentLimitSliderShowsAndWritesRegister17)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(RegCommand, 0x0010);   // the limit from the page
    onLine(rig);
    QSlider *slider = rig.page->TBCurrentLimit;
    ASSERT_TRUE(slider->isVisible());
    for (const auto [raw, shown] : {std::pair{500, 48}, std::pair{1023, 99}, std::pair{1024, 100}, std::pair{0, 0}}) {
        rig.sim.model.setReg(RegCurrentLimit, uint16_t(raw));
        EXPECT_TRUE(rig.waitFor([&] { return slider->value() == shown; })) << raw << " shows " << slider->value();
    }
    for (const auto [percent, raw] : {std::pair{0, 0}, std::pair{50, 511}, std::pair{100, 1023}}) {
        SCOPED_TRACE(percent);
        rig.sim.model.setReg(RegCurrentLimit, 700);
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        const size_t mark = rig.traceMark();
        rig.page->Logic().TBCurrentLimitChange(percent);
        ASSERT_TRUE(rig.waitFor([&] { return !writesSince(rig, mark).empty(); }));
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(writesSince(rig, mark), (std::vector<Write>{{RegCurrentLimit, uint16_t(raw)}}));
    }
}

// "Reset Tot" answered No writes nothing, seen after the unit answered later polls; answered Yes
// the same click writes 0 to register 123 by then.
TEST(TalixZelCommands, ResetTotAnsweredNoLeavesRegister123Unwritten)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    onLine(rig);
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->AdvToolButton6->isVisible(); }));
    rig.answer = VKResNo;
    const size_t mark = rig.traceMark();
    QTest::mouseClick(rig.page->AdvToolButton6, Qt::LeftButton);
    ASSERT_EQ(rig.messages.size(), 1u);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(writesSince(rig, mark), std::vector<Write>{});

    rig.answer = VKResYes;
    QTest::mouseClick(rig.page->AdvToolButton6, Qt::LeftButton);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(writesSince(rig, mark), (std::vector<Write>{{RegPower, 0}}));
}
