// The C-family TEST page's commands as "control -> register and value written", against the
// simulated unit: each control writes its own register, the value the commands table gives, and
// nothing else; where it must write nothing, that is looked at once the unit has answered later
// polls (a write posted before them would have reached the line by then).
#include "TestPageRig.h"

#include "TFormSecurity.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTalixSTest1.h"
#include "VKNameBinderWidgets.h"
#include "VKTalixCRegs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

// ---------------------------------------------------------------------------------------------
// Every control of the page a click works, found by walking the page in each unit state, against
// the register and bit the commands of the page write: each row is a click through the mouse and
// the exact writes that follow (a write-enable switch, a choice, a bit of a command word with the
// other bits kept). A clickable control the table does not know fails, and so does a row whose
// control the page does not show in its state.

namespace {

struct UnitState {
    const char *name;
    std::vector<Write> regs;   // the unit's words before each click
};

struct ClickRow {
    const char *state;   // "*": every state in which the page shows the control
    const char *control;
    std::vector<Write> written;
    const char *said = nullptr;   // the one message the click shows
};

// Controls a click on which writes nothing to the unit: pop-ups opened, the page's own layout.
// Tool windows are not opened here (a wizard, the service page, the scope, a snapshot file), nor
// are the panels folded (they only fold).
struct NoWrite {
    const char *control;
    bool click;
};

const char *const kFieldbusOwns = "Set points come from the fieldbus: writing from the serial line is not enabled";

// The clickable controls in sight: buttons, check boxes and collapsible panels, enabled.
QStringList clickables(QWidget *page)
{
    QStringList out;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        const bool button = qobject_cast<QAbstractButton *>(w) != nullptr;
        auto *group = qobject_cast<QGroupBox *>(w);
        if ((!button && !(group && group->isCheckable())) || !w->isVisible() || !w->isEnabled())
            continue;
        if (w->objectName() == u"GBOnLine" || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        out << w->objectName();
    }
    out.sort();
    return out;
}

// Where the user clicks a control: a check box on its box (it may be stretched far beyond its
// text), anything else in its middle.
QPoint clickPoint(QWidget *w)
{
    if (qobject_cast<QCheckBox *>(w))
        return QPoint(std::min(8, w->width() / 2), w->height() / 2);
    return QPoint(w->width() / 2, w->height() / 2);
}

// Unfolds a folded panel of the page as the user does: a click on its box.
void unfold(QGroupBox *g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    opt.state |= g->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect box = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, g);
    QTest::mouseClick(g, Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(g->isChecked()) << g->objectName().toStdString() << " did not unfold";
}

// Runs the rows of each state on the page as it is; done collects the rows clicked.
void clickTable(TVKTestPageForm &page, LiveRig &rig, const std::vector<UnitState> &states,
                const std::vector<ClickRow> &rows, const std::vector<NoWrite> &none, std::set<size_t> &done)
{
    // Every folded panel unfolded, as the user does to reach what it holds.
    for (QGroupBox *g : page.findChildren<QGroupBox *>())
        if (g->isCheckable() && !g->isChecked() && g->isVisible()) {
            unfold(g);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    int ticks = 0;
    QObject::connect(&page.Session(), &TVKTestSession::tick, &page, [&ticks] { ++ticks; });
    TVKStrumMBus *strum = rig.strum();
    // The unit holds the state's words and the page has shown them.
    const auto setState = [&](const UnitState &s) {
        for (const Write &w : s.regs)
            rig.sim.model.setReg(w.first, w.second);
        ASSERT_TRUE(rig.waitFor([&] {
            for (const Write &w : s.regs)
                if (strum->ParVal[w.first].load() != w.second)
                    return false;
            return true;
        }, 5000));
        const int from = ticks;
        ASSERT_TRUE(rig.waitFor([&] { return ticks >= from + 2; }));
        QApplication::processEvents();
    };
    for (const UnitState &s : states) {
        SCOPED_TRACE(s.name);
        setState(s);
        if (::testing::Test::HasFatalFailure())
            return;
        const QStringList shown = clickables(&page);
        for (const QString &name : shown) {
            bool known = std::any_of(none.begin(), none.end(), [&](const NoWrite &n) { return name == QLatin1String(n.control); });
            for (const ClickRow &r : rows)
                known = known || ((QLatin1String(r.state) == QLatin1String(s.name) || QLatin1String(r.state) == u"*")
                                  && name == QLatin1String(r.control));
            EXPECT_TRUE(known) << "a control the table does not know: " << name.toStdString();
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const ClickRow &r = rows[i];
            const bool here = QLatin1String(r.state) == QLatin1String(s.name);
            if (!here && !(QLatin1String(r.state) == u"*" && shown.contains(QLatin1String(r.control))))
                continue;
            SCOPED_TRACE(r.control);
            ASSERT_TRUE(shown.contains(QLatin1String(r.control))) << "the page does not show it";
            auto *w = page.findChild<QWidget *>(QLatin1String(r.control));
            setState(s);
            if (::testing::Test::HasFatalFailure())
                return;
            rig.messages.clear();
            const size_t mark = rig.traceMark();
            QTest::mouseClick(w, Qt::LeftButton, {}, clickPoint(w));
            if (!r.written.empty())
                ASSERT_TRUE(rig.waitFor([&] { return !writesSince(rig, mark).empty(); }));
            ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
            EXPECT_EQ(writesSince(rig, mark), r.written);
            EXPECT_EQ(rig.messageTexts(), r.said ? QStringList{QString::fromLatin1(r.said)} : QStringList{});
            done.insert(i);
        }
        for (const NoWrite &n : none) {
            if (!n.click || !shown.contains(QLatin1String(n.control)))
                continue;
            SCOPED_TRACE(n.control);
            auto *w = page.findChild<QWidget *>(QLatin1String(n.control));
            rig.messages.clear();
            const size_t mark = rig.traceMark();
            QTest::mouseClick(w, Qt::LeftButton, {}, clickPoint(w));
            ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
            EXPECT_EQ(writesSince(rig, mark), std::vector<Write>{});
            // What it opened is closed again.
            for (auto *popup : page.findChildren<QDialog *>())
                popup->hide();
        }
    }
}

void expectAllClicked(const std::vector<ClickRow> &rows, const std::set<size_t> &done)
{
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(done.count(i)) << "never clicked: " << rows[i].control << " in " << rows[i].state;
}

// The table clicked on a unit of the standard size at the first access level, then on an
// extended unit (its digital output's further functions) at level 2 (the current-limit loop's
// panel with the peak limit); every row must have been clicked on one of them.
void clickOnBothUnitSizes(const std::vector<UnitState> &states, const std::vector<ClickRow> &rows,
                          const std::vector<NoWrite> &none)
{
    std::set<size_t> done;
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended unit, level 2" : "standard unit, level 0");
        TalixCUnit::Options o;
        o.fieldbus = 0x0002;   // a Profibus module: the write-enable switch shows with COM2 on the fieldbus
        if (extended)
            o.unitSize = 11000;
        TestPageRig rig("TALIXC", "", o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(119, 1);
        onLine(rig);
        if (extended) {
            VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(2);
            rig.page->RefreshComponentAccessLevel();
        }
        clickTable(*rig.page, rig, states, rows, none, done);
    }
    expectAllClicked(rows, done);
}

} // namespace

TEST(TalixZelCommands, EveryClickableControlWritesItsRegisterAndBit)
{
    // Register 14: bit 1 set point from the page, bit 2 enable, bit 4 current limit from the page.
    // Register 101 bit 0: the current-limit function; 116: input 2's function; 61: the input in
    // use; 2: writing from the serial line enabled (with register 5 bit 1, the fieldbus module).
    const std::vector<UnitState> states = {
        {"page", {{14, 0x0012}, {61, 0}, {101, 0x0007}, {116, 0}, {2, 1}, {34, 0}, {52, 0}, {15, 300}}},
        {"input 2 on input 1", {{14, 0x0000}, {61, 0}, {101, 0x0006}, {116, 2}, {2, 1}, {34, 0}, {52, 0}, {15, 300}}},
        {"input 2 on input 2", {{14, 0x0000}, {61, 1}, {101, 0x0006}, {116, 2}, {2, 1}, {34, 0}, {52, 0}, {15, 300}}},
        {"fieldbus", {{14, 0x0012}, {61, 0}, {101, 0x0007}, {116, 0}, {2, 0}, {34, 0}, {52, 0}, {15, 300}}},
    };
    const std::vector<ClickRow> rows = {
        // The 0 / 50 / 100 % buttons: register 15 := 0, 512, 1023; refused while the fieldbus owns
        // the set point, as the slider is.
        {"page", "GBPW0", {{15, 0}}},
        {"page", "GBPW50", {{15, 512}}},
        {"page", "GBPW100", {{15, 1023}}},
        {"fieldbus", "GBPW0", {}, kFieldbusOwns},
        {"fieldbus", "GBPW50", {}, kFieldbusOwns},
        {"fieldbus", "GBPW100", {}, kFieldbusOwns},
        // Digital output 1: register 34, one bit each, the others kept.
        {"*", "ChkBPar34", {{34, 0x0001}}},
        {"*", "ChkBPar34a", {{34, 0x0002}}},
        {"*", "ChkBPar34b", {{34, 0x0004}}},
        {"*", "ChkBPar34c", {{34, 0x0010}}},
        {"*", "ChkBPar34d", {{34, 0x0080}}},
        {"*", "ChkBPar34f", {{34, 0x0200}}},
        {"*", "ChkBPar34g", {{34, 0x0040}}},
        // Peak current limit: register 52 bit 0.
        {"*", "ChkBPar52", {{52, 0x0001}}},
        // Reset Tot, answered Yes: register 123 := 0.
        {"*", "AdvToolButton6", {{123, 0}}, "Reset the energy total?"},
        // Set point from the page: a click hands it to the input (bit 1 of 14 cleared), and back.
        {"page", "GBInpSelVK64N", {{14, 0x0010}}},
        {"input 2 on input 1", "GBInpSelVK64N", {{14, 0x0002}}},
        {"input 2 on input 2", "GBInpSelVK64N", {{14, 0x0002}}},
        // Current limit from the page (bit 4 of 14), shown with the function and input 2 unused.
        {"page", "GBCurLimSel", {{14, 0x0002}}},
        // Enable: bit 2 of 14 follows the button.
        {"page", "TBEnable", {{14, 0x0016}}},
        {"input 2 on input 1", "TBEnable", {{14, 0x0004}}},
        {"input 2 on input 2", "TBEnable", {{14, 0x0004}}},
        {"fieldbus", "TBEnable", {{14, 0x0016}}},
        // The current-limit function: bit 0 of 101, cleared and set, the other bits kept.
        {"page", "CBClEnable", {{101, 0x0006}}},
        {"input 2 on input 1", "CBClEnable", {{101, 0x0007}}},
        {"input 2 on input 2", "CBClEnable", {{101, 0x0007}}},
        {"fieldbus", "CBClEnable", {{101, 0x0006}}},
        // Input 1 or 2 as the set point: register 61 := the input not in use.
        {"input 2 on input 1", "GBInp1_2_Selection", {{61, 1}}},
        {"input 2 on input 2", "GBInp1_2_Selection", {{61, 0}}},
        // The write-enable switch: register 2 := 1 on, 0 off; it works while the fieldbus owns
        // the set points, which the set-point choices then refuse.
        {"page", "SS_WriteEnabled", {{2, 0}}},
        {"input 2 on input 1", "SS_WriteEnabled", {{2, 0}}},
        {"input 2 on input 2", "SS_WriteEnabled", {{2, 0}}},
        {"fieldbus", "SS_WriteEnabled", {{2, 1}}},
        {"fieldbus", "GBInpSelVK64N", {}, kFieldbusOwns},
        {"fieldbus", "GBCurLimSel", {}, kFieldbusOwns},
    };
    const std::vector<NoWrite> none = {
        {"TBFiring", true},      {"TBFeedBack", true},    {"TBSerialCom", true},   {"TBBakeout", true},
        {"btnRefComp", true},    {"PanDI1", false},        {"PanDI2", false},        {"PanDo1", false},
        {"PanInput1", false},     {"PanInput2", false},     {"PanRetransmission", false},
        {"TBLoadAnalyze", false}, {"TBSaveImg", false},   {"TBFastTune", false},   {"TBFastTune2", false},
    };
    clickOnBothUnitSizes(states, rows, none);
}

// The same toggles clicked from the other state: the unit enabled, its set point and current
// limit from the page, every function bit of digital output 1 set, the peak limit on. Each click
// clears its own bit and keeps the others.
TEST(TalixZelCommands, EveryToggleClickedFromItsSetStateClearsItsOwnBit)
{
    const std::vector<UnitState> states = {
        {"set", {{14, 0x0016}, {61, 0}, {101, 0x0007}, {116, 0}, {2, 1}, {34, 0x02D7}, {52, 1}, {15, 300}}},
    };
    const std::vector<ClickRow> rows = {
        {"set", "GBPW0", {{15, 0}}},
        {"set", "GBPW50", {{15, 512}}},
        {"set", "GBPW100", {{15, 1023}}},
        {"set", "ChkBPar34", {{34, 0x02D6}}},
        {"set", "ChkBPar34a", {{34, 0x02D5}}},
        {"set", "ChkBPar34b", {{34, 0x02D3}}},
        {"set", "ChkBPar34c", {{34, 0x02C7}}},
        // Where the page shows them (the extended unit's further functions, level 2).
        {"*", "ChkBPar34d", {{34, 0x0257}}},
        {"*", "ChkBPar34f", {{34, 0x00D7}}},
        {"*", "ChkBPar34g", {{34, 0x0297}}},
        {"*", "ChkBPar52", {{52, 0x0000}}},
        {"*", "AdvToolButton6", {{123, 0}}, "Reset the energy total?"},
        {"set", "GBInpSelVK64N", {{14, 0x0014}}},
        {"set", "GBCurLimSel", {{14, 0x0006}}},
        {"set", "TBEnable", {{14, 0x0012}}},
        {"set", "CBClEnable", {{101, 0x0006}}},
        {"set", "SS_WriteEnabled", {{2, 0}}},
    };
    const std::vector<NoWrite> none = {
        {"TBFiring", true},      {"TBFeedBack", true},    {"TBSerialCom", true},   {"TBBakeout", true},
        {"btnRefComp", true},    {"PanDI1", false},        {"PanDI2", false},        {"PanDo1", false},
        {"PanInput1", false},     {"PanInput2", false},     {"PanRetransmission", false},
        {"TBLoadAnalyze", false}, {"TBSaveImg", false},   {"TBFastTune", false},   {"TBFastTune2", false},
    };
    clickOnBothUnitSizes(states, rows, none);
}

// The TaleX 1x3's three channels: each enable button writes its bit of register 14 (2, 1 and 0),
// the others kept; each channel's 0 / 50 / 100 % its own set-point register (15, 68, 69).
TEST(TalixZelCommands, EveryClickableControlOfThe1x3PageWritesItsRegisterAndBit)
{
    FamilyPageRig<TFormTALEX1x3Test1, TalixCUnit> rig("TALEX1x3", "", PageShow{});
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->OnLine) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const std::vector<UnitState> states = {
        {"channels 1 and 3", {{14, 0x0005}, {34, 0}, {15, 300}, {68, 300}, {69, 300}}},
    };
    const std::vector<ClickRow> rows = {
        {"*", "TBEnable1", {{14, 0x0001}}},
        {"*", "TBEnable2", {{14, 0x0007}}},
        {"*", "TBEnable3", {{14, 0x0004}}},
        {"*", "GBPW0", {{15, 0}}},
        {"*", "GBPW50", {{15, 512}}},
        {"*", "GBPW100", {{15, 1023}}},
        {"*", "AdvToolButton1", {{68, 0}}},
        {"*", "AdvToolButton2", {{68, 512}}},
        {"*", "AdvToolButton3", {{68, 1023}}},
        {"*", "AdvToolButton4", {{69, 0}}},
        {"*", "AdvToolButton5", {{69, 512}}},
        {"*", "AdvToolButton7", {{69, 1023}}},
        {"*", "ChkBPar34", {{34, 0x0001}}},
        {"*", "ChkBPar34a", {{34, 0x0002}}},
        {"*", "ChkBPar34b", {{34, 0x0004}}},
        {"*", "ChkBPar34c", {{34, 0x0010}}},
    };
    const std::vector<NoWrite> none = {
        {"TBFiring", true},      {"TBFeedBack", true},    {"TBSerialCom", true},   {"btnRefComp", true},
        {"PanDI1", false},        {"PanDI2", false},        {"PanDo1", false},        {"PanInput1", false},
        {"PanRetransmission", false}, {"TBLoadAnalyze", false}, {"TBSaveImg", false}, {"TBFastTune", false},
        {"TBFastTune2", false},
    };
    std::set<size_t> done;
    clickTable(*rig.page, rig, states, rows, none, done);
    expectAllClicked(rows, done);
}

// The TALIX S page keeps the C page's enable, digital output and write-enable switch, and writes
// them as the C page does.
TEST(TalixZelCommands, EveryClickableControlOfTheSPageWritesItsRegisterAndBit)
{
    TalixCUnit::Options o;
    o.fieldbus = 0x0002;
    FamilyPageRig<TFormTalixSTest1, TalixCUnit> rig("TALIXS", "", PageShow{}, o);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(119, 1);
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->OnLine) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const std::vector<UnitState> states = {
        {"enabled", {{14, 0x0004}, {34, 0}, {2, 1}}},
        {"disabled", {{14, 0x0000}, {34, 0}, {2, 0}}},
    };
    const std::vector<ClickRow> rows = {
        {"enabled", "TBEnable", {{14, 0x0000}}},
        {"disabled", "TBEnable", {{14, 0x0004}}},
        {"enabled", "SS_WriteEnabled", {{2, 0}}},
        {"disabled", "SS_WriteEnabled", {{2, 1}}},
        {"*", "ChkBPar34", {{34, 0x0001}}},
        {"*", "ChkBPar34a", {{34, 0x0002}}},
        {"*", "ChkBPar34b", {{34, 0x0004}}},
        {"*", "ChkBPar34c", {{34, 0x0010}}},
    };
    const std::vector<NoWrite> none = {
        {"TBFiring", true},       {"TBFeedBack", true},  {"PanDI1", false},      {"PanDI2", false},
        {"PanDo1", false},        {"PanInput1", false},  {"TBLoadAnalyze", false}, {"TBSaveImg", false},
        {"TBFastTune", false},
    };
    std::set<size_t> done;
    clickTable(*rig.page, rig, states, rows, none, done);
    expectAllClicked(rows, done);
}
