// The TALIX M / M 3PH / CL TEST page against the simulated unit over the pseudo-terminal: the unit
// check, the initial reads, commands, the pagers and their interlock, fields and the refresh.
#include "TalixMRig.h"

#include "IExpertComStatus.h"
#include "TLNGLang2System.h"
#include "TPollingTalixx.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKMarkedPager.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"
#include "VKSignalLed.h"
#include "VKTalixMRegs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>

using namespace VKTalixM;

namespace {

bool isRead(const SimRequest &r, int addr, int count) { return r.function == 3 && r.address == addr && r.count == count; }

int findFrom(const std::vector<SimRequest> &t, size_t from, const std::function<bool(const SimRequest &)> &pred)
{
    for (size_t i = from; i < t.size(); ++i)
        if (pred(t[i]))
            return static_cast<int>(i);
    return -1;
}

class FakeExpert : public QWidget, public IExpertComStatus
{
public:
    void SetComStatus(bool ok) override { (ok ? oks : errors)++; }
    int oks = 0, errors = 0;
};

} // namespace

TEST(TalixMPage, TheUnitCheckTakesModelCodeAndTypeFromTheUnit)
{
    struct Case {
        const char *page;
        int type;          // register 36 of the unit
        uint16_t r121;
        bool skip;         // OptTALIXUnChkModel
        bool online;
        const char *inMessage;   // "" for no message
        bool typePart;
    } cases[] = {
        {"TALIXM", 3, 3, false, true, "", false},
        {"TALIXM", 3, 0, false, true, "", false},          // model code 0 passes; the type decides
        {"TALIXM3PH", 4, 3, false, true, "", false},
        {"TALIXM3PH", 5, 3, false, true, "", false},
        {"TALIXCL", 6, 6, false, true, "", false},
        {"TALIXM", 6, 3, false, false, "(Par036) Actual Type = <B>0006</B>Hex  --> Type required  = <B>0003</B>", true},
        {"TALIXM3PH", 3, 3, false, false, "Type required  = <B>0004 or 0005</B>", true},
        {"TALIXCL", 6, 3, false, false, "(Par121) Actual Model  = <B>0003</B>Hex", false},   // wrong model code
        {"TALIXM", 6, 9, true, true, "", false},           // the option skips both
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " type " + std::to_string(c.type));
        TalixMUnit::Options o;
        o.unitType = c.type;
        TalixMRig rig(c.page, "", o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(121, c.r121);
        const int type0 = rig.recipe()->Par(36)->BinVal(), model0 = rig.recipe()->Par(121)->BinVal();
        if (!c.online)   // a refused unit's words must differ from the recipe's, or the check below proves nothing
            ASSERT_TRUE(type0 != c.type || model0 != c.r121);
        OptTALIXUnChkModel = c.skip;
        rig.clickOnLine();
        OptTALIXUnChkModel = false;
        EXPECT_EQ(rig.page->IsOnLine(), c.online);
        EXPECT_EQ(rig.page->GBOnLine->isChecked(), c.online);
        EXPECT_EQ(PollingTalixx != nullptr, c.online);
        // A unit that passes gives the recipe its words; a refused one leaves the recipe as it was.
        EXPECT_EQ(rig.recipe()->Par(36)->BinVal(), c.online ? c.type : type0);
        EXPECT_EQ(rig.recipe()->Par(121)->BinVal(), c.online ? c.r121 : model0);
        if (c.online) {
            EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
        } else {
            ASSERT_EQ(rig.messages.size(), 1u);
            EXPECT_EQ(rig.messages[0].colour, VKclInfo);
            EXPECT_TRUE(rig.messages[0].text.startsWith(QStringLiteral("Unit type not valid for")));
            EXPECT_TRUE(rig.messages[0].text.contains(QString::fromLatin1(c.inMessage))) << rig.messages[0].text.toStdString();
            EXPECT_EQ(rig.messages[0].text.contains(QStringLiteral("(Par036)")), c.typePart);
        }
    }
}

TEST(TalixMPage, AUnitThatDoesNotAnswerIsNeverCheckedOnStaleWords)
{
    for (bool stops : {true, false}) {
        SCOPED_TRACE(stops ? "OptUnitNotFound on" : "off");
        TalixMRig rig;
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.silent = true;
        OptUnitNotFound = stops;
        rig.clickOnLine();
        OptUnitNotFound = false;
        EXPECT_FALSE(rig.page->IsOnLine());
        EXPECT_FALSE(rig.page->GBOnLine->isChecked());
        EXPECT_EQ(PollingTalixx, nullptr);
        EXPECT_EQ(rig.page->lblSerch->text(), "NOT Found");
        // Either way the user hears once that the unit was not found, never of a unit type read
        // from a stale image: without the option the failed reads refuse the unit silently.
        ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.messages[0].text, LNG_GetString("MSG", "REC_ID_Not_Found"));
    }
}

TEST(TalixMPage, GoesOnLineReadingTypeModelAndInitialValuesBeforeTheThreadAndOffLineWithoutWrites)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.page->lblSerch->text(), "Found");
    EXPECT_EQ(rig.page->IDPolNumber, 0);
    ASSERT_TRUE(rig.waitShown());
    const auto t = rig.trace();
    int at = findFrom(t, 0, [](const SimRequest &r) { return isRead(r, 10, 10); });   // the thread's first block
    ASSERT_GE(at, 0);
    int prev = -1;
    // After the search's probe: 36, 121, then 40, 45, 42, 38, all before the thread.
    const int probe = findFrom(t, 0, [](const SimRequest &r) { return isRead(r, 121, 1); });
    prev = probe;
    for (int reg : {36, 121, 40, 45, 42, 38}) {
        const int i = findFrom(t, size_t(prev + 1), [reg](const SimRequest &r) { return isRead(r, reg, 1); });
        EXPECT_GT(i, prev) << reg;
        EXPECT_LT(i, at) << reg;
        prev = i;
    }
    EXPECT_EQ(rig.recipe()->Par(42)->BinVal(), 480);

    // Off line: the thread goes, nothing is written, the port stays open.
    const size_t mark = rig.sim.requests();
    rig.page->GBOnLine->click();
    EXPECT_FALSE(rig.page->IsOnLine());
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_TRUE(rig.port.Connected);
    for (size_t i = mark; i < rig.sim.requests(); ++i)
        EXPECT_NE(rig.trace()[i].function, 6);
}

TEST(TalixMPage, CommandsPostTheirRegisterAndWordOnLineAndNothingOffLine)
{
    TalixMRig rig("TALIXCL");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // A dozen writes in a row on line: a reply late under a loaded machine must not turn the
    // link stale and refuse one of them. No silence is tested here, so a wide reply window costs nothing.
    rig.port.VKComSetting.Ser_TimeOut = 1000;
    rig.sim.model.setReg(14, (1u << 1) | (1u << 4));   // reference and limit from the serial line
    TVKTalixMPage &l = rig.page->Logic();
    struct Case {
        const char *what;
        std::function<void()> act;
        int reg;
        uint16_t word;
    };
    const std::vector<Case> cases = {
        {"preset 0", [&] { rig.page->GBPW0->click(); }, 15, 0},
        {"preset 50", [&] { rig.page->GBPW50->click(); }, 15, 512},
        {"preset 100", [&] { rig.page->GBPW100->click(); }, 15, 1023},
        {"reference slider", [&] { l.SBPwChange(300); }, 15, 300},
        {"rescaling", [&] { l.SERescalingCommit(100); }, 16, 255},
        {"source to external", [&] { l.GBInpSelClick(1); }, 14, 1u << 4},
        {"enable", [&] { l.GBEnableClick(0); }, 14, (1u << 1) | (1u << 2) | (1u << 4)},
        {"limit source to external", [&] { l.GBCurLimSelClick(1); }, 14, 1u << 1},
        {"limit slider", [&] { l.TBCurrentLimitChange(50); }, 17, 512},
        {"limit field", [&] { l.txtPACurrentLimitCommit(25); }, 17, 256},
        {"load voltage", [&] { l.txtLoadVoltageCommit(230); }, 37, 230},
        {"load current", [&] { l.txtLoadCurrentCommit(12.5); }, 38, 125},
    };
    // Off line: no traffic and no message from any of them.
    for (const Case &c : cases)
        c.act();
    EXPECT_EQ(rig.sim.requests(), 0u);
    EXPECT_TRUE(rig.messages.empty());

    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine());
    ASSERT_TRUE(rig.waitShown());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each starts from the same command word, so every toggle shows its own bit.
        rig.sim.model.setReg(14, (1u << 1) | (1u << 4));
        ASSERT_TRUE(rig.waitFor([&] { return rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[14].AsWord() == 0x12; }));
        const size_t before = rig.writesTo(c.reg).size();
        c.act();
        ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(c.reg).size() > before; }));
        EXPECT_EQ(rig.writesTo(c.reg).back(), c.word);
    }
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
}

TEST(TalixMPage, TheRefreshShowsTheUnitAndHoldsTheLightsWhileCalibrating)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    FakeExpert expert;
    rig.recipe()->PExpert = &expert;
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    TFormTALIXTest1 &p = *rig.page;
    EXPECT_EQ(p.lblMonFiring->text(), "Firing: BF");
    EXPECT_EQ(p.lblMonFeedback->text(), "Feedback: V");
    EXPECT_EQ(p.lblInputRequest->text(), "Request V");
    EXPECT_EQ(p._DMVoltage->maximum(), 480);
    EXPECT_EQ(p._DMVoltage->maxText(), "480V");
    EXPECT_EQ(p._DMCurrent->maxText(), "25.0A");
    EXPECT_EQ(p.OPFiring->currentIndex(), PageBF);
    EXPECT_EQ(p.OPFiring->currentWidget()->objectName(), "OPFiringBF");   // the page itself, not only the tab
    EXPECT_TRUE(p.OPFiring->isMarked(PageBF));
    EXPECT_EQ(p.OPFiring->markedIndex(), PageBF);
    EXPECT_GT(expert.oks, 0);
    EXPECT_EQ(expert.errors, 0);

    // Enabled with a reference: the unit's measurements arrive.
    rig.sim.model.setReg(15, 1023);
    rig.sim.model.setReg(14, (1u << 1) | (1u << 2));
    rig.unit.recompute();
    ASSERT_TRUE(rig.waitFor([&] { return p.LedON->isOn() && p.LEDVoltage->text() == "480"; }));
    EXPECT_EQ(p._LEDReadPower->text(), "100");
    EXPECT_EQ(p._DMVoltage->toolTip(), "01E0");

    // Calibrating lights ON, SC and HB whatever bits 0-2 say.
    rig.sim.model.setReg(14, 1u << 1);
    rig.unit.setStatusBit(StsCalibrating, true);
    ASSERT_TRUE(rig.waitFor([&] { return (rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[13].AsWord() & 0x0F) == 8; }));
    rig.page->Session().TickNow();
    EXPECT_TRUE(p.LedON->isOn());
    EXPECT_TRUE(p.LedSC->isOn());
    EXPECT_TRUE(p.LedHB->isOn());
    rig.unit.setStatusBit(StsCalibrating, false);
    ASSERT_TRUE(rig.waitFor([&] { return !p.LedON->isOn() && !p.LedSC->isOn() && !p.LedHB->isOn(); }));

    // A silent unit: the scanner turns red and the Expert page reads ERROR, also when the link
    // falls before the page's next refresh (the link check right after the first unanswered poll).
    ASSERT_EQ(expert.errors, 0);
    rig.sim.model.silent = true;
    ASSERT_TRUE(WaitFirstNoAnswerUnserved(p.Session().Strum()));
    p.Session().CheckLink();
    EXPECT_GT(expert.errors, 0);
    EXPECT_EQ(p.scanner->activeColour(), QColor(255, 0, 0));
    rig.sim.model.silent = false;
    ASSERT_TRUE(rig.waitFor([&] { return p.scanner->activeColour() != QColor(255, 0, 0); }));

    // With no Expert page recorded, none is written.
    rig.recipe()->PExpert = nullptr;
    const int oks = expert.oks, errors = expert.errors;
    for (int i = 0; i < 3; ++i)
        rig.page->Session().TickNow();
    EXPECT_EQ(expert.oks, oks);
    EXPECT_EQ(expert.errors, errors);
}

TEST(TalixMPage, InputCaptionsChangeOnlyWithTheFunctionCode)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    TFormTALIXTest1 &p = *rig.page;
    EXPECT_EQ(p.LEDDi1->caption(), "Force voltage feedback");
    EXPECT_EQ(p.LEDDi2->caption(), "Force phase angle");
    p.LEDDi1->setCaption(QStringLiteral("mark"));
    for (int i = 0; i < 3; ++i)
        p.Session().TickNow();
    EXPECT_EQ(p.LEDDi1->caption(), "mark");   // same code: no new lookup
    rig.unit.setInputFunctions(3, 4);
    ASSERT_TRUE(rig.waitFor([&] { return p.LEDDi1->caption() == "Local / remote"; }));
    EXPECT_FALSE(p.GBInpSel->isEnabled());   // local/remote on an input
    EXPECT_TRUE(p.GBEnable->isEnabled());
    rig.unit.setInputFunctions(0, 4);
    ASSERT_TRUE(rig.waitFor([&] { return !p.GBEnable->isEnabled(); }));   // enable by input
    // The input lights follow bits 8 and 9.
    rig.unit.setStatusBit(StsDI2, true);
    ASSERT_TRUE(rig.waitFor([&] { return p.LEDDi2->isOn() && !p.LEDDi1->isOn(); }));
}

TEST(TalixMPage, PagersShowTheUnitsModesAndUnknownCodesClearTheMarks)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    TFormTALIXTest1 &p = *rig.page;
    rig.sim.model.setReg(18, 20);
    rig.sim.model.setReg(19, 128);
    ASSERT_TRUE(rig.waitFor([&] { return p.lblMonFiring->text() == "Firing: PA+S"; }));
    ASSERT_TRUE(rig.waitFor([&] { return p.lblInputRequest->text() == "Request VxI"; }));
    EXPECT_EQ(p.OPFiring->currentIndex(), PagePA_S);
    EXPECT_EQ(p.OPFiring->markedIndex(), PagePA_S);
    EXPECT_EQ(p.OPFeedback->markedIndex(), PageP);
    EXPECT_EQ(p.lblMonFeedback->text(), "Feedback: VxI");

    rig.sim.model.setReg(18, 0);
    ASSERT_TRUE(rig.waitFor([&] { return p.lblMonFiring->text() == "Firing: NO"; }));
    EXPECT_EQ(p.OPFiring->markedIndex(), PageZC);
    EXPECT_EQ(p.OPFiring->currentIndex(), PageZC);

    // Unknown codes: no mark, the monitor texts stay.
    rig.sim.model.setReg(18, 5);
    rig.sim.model.setReg(19, 2);
    ASSERT_TRUE(rig.waitFor([&] { return p.OPFiring->markedIndex() == -1 && p.OPFeedback->markedIndex() == -1; }));
    EXPECT_EQ(p.lblMonFiring->text(), "Firing: NO");
    EXPECT_EQ(p.lblMonFeedback->text(), "Feedback: VxI");
}

TEST(TalixMPage, ATabClickWritesTheClickedCodeUnlessAnActiveInputForcesTheMode)
{
    TalixMRig rig("TALIXCL");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    TFormTALIXTest1 &p = *rig.page;
    // The CL hides ZC..BF+S: the click on the PA tab still writes PA's code.
    ASSERT_FALSE(p.FiringVisible(TFormTALIXTest1::ZC));
    QTabBar *bar = p.OPFiring->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PagePA).center());
    ASSERT_FALSE(rig.writesTo(18).empty());
    EXPECT_EQ(rig.writesTo(18).back(), 4);
    EXPECT_EQ(rig.sim.model.reg(18), 4);
    ASSERT_NE(PollingTalixx, nullptr);   // the thread is back
    EXPECT_EQ(p.OPFiring->markedIndex(), PagePA);

    // Input 1 forces phase angle and is active: nothing is written.
    rig.unit.setInputFunctions(4, 3);
    rig.unit.setStatusBit(StsDI1, true);
    ASSERT_TRUE(rig.waitFor([&] { return rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[13].AsWord() & (1u << 8); }));
    ASSERT_TRUE(rig.waitFor([&] { return rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[32].AsWord() == 4; }));
    const size_t writes = rig.writesTo(18).size();
    EXPECT_TRUE(p.Logic().OPFiringTabClick(PageBF_DT));
    EXPECT_EQ(rig.writesTo(18).size(), writes);
    // Input 2 has the function too and is inactive: the write goes.
    rig.unit.setInputFunctions(4, 4);
    ASSERT_TRUE(rig.waitFor([&] { return rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[33].AsWord() == 4; }));
    p.Logic().OPFiringTabClick(PageBF_DT);
    ASSERT_EQ(rig.writesTo(18).size(), writes + 1);
    EXPECT_EQ(rig.writesTo(18).back(), 35);

    // Feedback: an active force-voltage input blocks the write.
    rig.unit.setInputFunctions(2, 4);
    ASSERT_TRUE(rig.waitFor([&] { return rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[32].AsWord() == 2; }));
    p.Logic().OPFeedTabClick(PageI);
    EXPECT_TRUE(rig.writesTo(19).empty());
    rig.unit.setStatusBit(StsDI1, false);
    ASSERT_TRUE(rig.waitFor([&] { return !(rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[13].AsWord() & (1u << 8)); }));
    p.Logic().OPFeedTabClick(PageI);
    ASSERT_EQ(rig.writesTo(19).size(), 1u);
    EXPECT_EQ(rig.writesTo(19).back(), 64);
}

// A choice equal to the current one writes nothing: a click on the firing tab of the mode the unit
// is in (nor is the thread stopped for it).
TEST(TalixMPage, AClickOnTheTabOfTheUnitsModeWritesNothing)
{
    TalixMRig rig("TALIXCL");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(18, 4);   // phase angle
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    TFormTALIXTest1 &p = *rig.page;
    ASSERT_TRUE(rig.waitFor([&] { return p.OPFiring->markedIndex() == PagePA; }));
    QTabBar *bar = p.OPFiring->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PagePA).center());
    ASSERT_TRUE(rig.waitPass());
    EXPECT_TRUE(rig.writesTo(18).empty());
    EXPECT_EQ(p.OPFiring->markedIndex(), PagePA);
    EXPECT_NE(PollingTalixx, nullptr);
}

TEST(TalixMPage, TheFiringPagerHoldsPAPlusSWhileForcedAndAClickOffLineLeavesNoThread)
{
    TalixMRig rig("TALIXCL");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(18, 20);
    rig.unit.setInputFunctions(4, 3);
    rig.unit.setStatusBit(StsDI1, true);
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->lblMonFiring->text() == "Firing: PA+S"; }));
    // The input block is read after the firing word.
    ASSERT_TRUE(rig.waitFor([&] { return rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[32].AsWord() == 4; }));
    TFormTALIXTest1 &p = *rig.page;
    EXPECT_FALSE(p.Logic().FiringChangeAllowed(PagePA_S));
    EXPECT_TRUE(p.Logic().FiringChangeAllowed(PagePA));
    QTabBar *bar = p.OPFiring->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageBF_DT).center());
    EXPECT_EQ(p.OPFiring->currentIndex(), PagePA_S);   // refused
    EXPECT_TRUE(rig.writesTo(18).empty());

    // Taken off line during the direct write: no thread comes back.
    rig.unit.setStatusBit(StsDI1, false);
    ASSERT_TRUE(rig.waitFor([&] { return !(rig.port.VKStrum(rig.port.ActiveStrumIndex)->Par[13].AsWord() & (1u << 8)); }));
    p.Logic().BeforePagerWrite = [&] { p.GoOffLine(); };
    EXPECT_TRUE(p.Logic().OPFiringTabClick(PagePA));
    EXPECT_EQ(PollingTalixx, nullptr);
    EXPECT_FALSE(p.IsOnLine());
    p.Logic().BeforePagerWrite = nullptr;
    // Off line a click does nothing at all.
    const size_t mark = rig.sim.requests();
    EXPECT_FALSE(p.Logic().OPFiringTabClick(PageBF_DT));
    EXPECT_EQ(rig.sim.requests(), mark);
    EXPECT_EQ(PollingTalixx, nullptr);
}

TEST(TalixMPage, AFieldWritesOnEnterNotPerKeystroke)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(18, 1);   // ZC page
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->lblMonFiring->text() == "Firing: ZC"; }));
    VKBoundSpinEdit *e = rig.page->txtZC_TC;
    e->setFocus();
    ASSERT_TRUE(rig.waitFor([&] { return e->hasFocus(); }));
    e->editor()->selectAll();
    QTest::keyClicks(e->editor(), "120");
    for (int i = 0; i < 3; ++i)
        rig.page->Session().TickNow();   // the refresh leaves the focused field alone
    EXPECT_EQ(e->editor()->text(), "120");
    EXPECT_TRUE(rig.writesTo(24).empty());
    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(24).empty(); }));
    rig.page->GBOnLine->setFocus();   // leaving after Enter sends nothing more
    ASSERT_TRUE(rig.waitPass());
    ASSERT_EQ(rig.writesTo(24).size(), 1u);
    EXPECT_EQ(rig.writesTo(24)[0], 120);

    // Off line, typing and Enter send nothing.
    rig.page->GoOffLine();
    const size_t mark = rig.sim.requests();
    e->setFocus();
    e->editor()->selectAll();
    QTest::keyClicks(e->editor(), "7");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(rig.sim.requests(), mark);
    EXPECT_TRUE(rig.messages.empty());
}

// Each field of the firing pages writes the register the unit's map names for it, and no other:
// bursts 20, the BF+DT delay 22, the BF+S ramp and the PA+S soft start both 23, the ZC cycle
// time 24. Typed and entered on the page of the unit's firing mode, as the user does.
TEST(TalixMPage, EachFiringFieldWritesItsOwnRegisterAndNoOther)
{
    TalixMRig rig("TALIXCL");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine());
    const struct {
        const char *field;
        uint16_t firing;   // register 18: the mode whose page holds the field
        const char *typed;
        int reg;
        uint16_t word;
    } cases[] = {
        {"txtNumBurst_BF", 3, "17", 20, 17},   {"txtNumBurst_BFS", 19, "18", 20, 18},
        {"txtNumBurst_BFr", 19, "41", 23, 41}, {"txtNumBurst_BFDT", 35, "19", 20, 19},
        {"txtBurstDT", 35, "33", 22, 33},      {"txtPASoftStart", 20, "42", 23, 42},
        {"txtZC_TC", 1, "9", 24, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        rig.sim.model.setReg(18, c.firing);
        auto *e = rig.page->findChild<VKBoundSpinEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(rig.waitFor([&] { return e->isVisible() && e->isEnabled(); }));
        ASSERT_NE(rig.sim.model.reg(c.reg), c.word);
        e->setFocus();
        ASSERT_TRUE(rig.waitFor([&] { return e->hasFocus(); }));
        const size_t mark = rig.traceMark();
        e->editor()->selectAll();
        QTest::keyClicks(e->editor(), QString::fromLatin1(c.typed));
        QTest::keyClick(e, Qt::Key_Return);
        auto writes = [&] {
            std::vector<std::pair<int, uint16_t>> out;
            const std::vector<SimRequest> t = rig.trace();
            for (size_t i = mark; i < t.size(); ++i)
                if (t[i].function == 6 || t[i].function == 16)
                    for (size_t k = 0; k < t[i].values.size(); ++k)
                        out.push_back({t[i].address + int(k), t[i].values[k]});
            return out;
        };
        ASSERT_TRUE(rig.waitFor([&] { return !writes().empty(); }));
        ASSERT_TRUE(rig.waitPass());
        EXPECT_EQ(writes(), (std::vector<std::pair<int, uint16_t>>{{c.reg, c.word}}));
        rig.page->GBOnLine->setFocus();
    }
}

TEST(TalixMPage, TheAddressTakesOneTo247)
{
    TalixMRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TVKTalixMPage &l = rig.page->Logic();
    EXPECT_TRUE(l.SEIndirizzoCommit(12));
    EXPECT_EQ(rig.strum()->ID, 12);
    EXPECT_FALSE(l.SEIndirizzoCommit(248));
    EXPECT_FALSE(l.SEIndirizzoCommit(0));
    EXPECT_EQ(rig.strum()->ID, 12);
    ASSERT_EQ(rig.messages.size(), 2u);
    EXPECT_EQ(rig.messages[0].text, "The address must be from 1 to 247");
}

// The control-mode tabs are captioned from the tables: German shows the German symbols.
TEST(TalixMPage, ControlModeTabsFollowTheLanguage)
{
    TalixMRig rig("TALIXCL");
    auto language = [](int l) {
        for (TLNGLang2System *t : {LNG_MainTable(), LNG_ModelTable()})
            if (t)
                t->ChangeLang(l);
    };
    language(3);
    rig.page->VKLanguage();
    const QStringList german{"U²", "U", "I", "P (UxI)", "KEINE"};
    for (int i = 0; i < german.size(); ++i)
        EXPECT_EQ(rig.page->OPFeedback->tabText(i), german[i]) << i;
    language(2);
    rig.page->VKLanguage();
    EXPECT_EQ(rig.page->OPFeedback->tabText(0), "V2");
    EXPECT_EQ(rig.page->OPFeedback->tabText(4), "NO");
}

// Before the unit names its digital inputs, their lights still say which input they show.
TEST(TalixMPage, DigitalInputLightsAreCaptionedOffLine)
{
    TalixMRig rig;
    EXPECT_EQ(rig.page->LEDDi1->caption(), "DI1");
    EXPECT_EQ(rig.page->LEDDi2->caption(), "DI2");
}

// The TALIX CL's current limit from the serial line or from its input: the slider and field that
// come and go with it keep their room, and nothing beside them moves (the reference column on
// the left, the pagers below).
TEST(TalixMPage, TheSerialLimitSliderComingAndGoingMovesNothing)
{
    TalixMRig rig("TALIXCL");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(14, (1u << 1) | (1u << 4));   // reference and current limit from the serial line
    rig.clickOnLine();
    ASSERT_TRUE(rig.waitShown());
    TFormTALIXTest1 &p = *rig.page;
    QApplication::processEvents();
    ASSERT_TRUE(p.TBCurrentLimit->isVisible());
    const auto places = [&] {
        QList<QRect> out;
        for (QWidget *w : std::initializer_list<QWidget *>{p.GBPW0, p.GBPW100, p.btnRefComp, p.txtNumBurst_BFDT})
            out << QRect(w->mapTo(&p, QPoint(0, 0)), w->size());
        return out;
    };
    const QList<QRect> shown = places();
    for (const uint16_t command : {uint16_t(1u << 1), uint16_t(0)}) {   // limit from the input; then the reference too
        SCOPED_TRACE(command);
        rig.sim.model.setReg(14, command);
        ASSERT_TRUE(rig.waitFor([&] { return !p.TBCurrentLimit->isVisible() && p.GBPW0->isVisible() == (command != 0); }));
        QApplication::processEvents();
        EXPECT_EQ(places(), shown);
    }
}

// The panels' "<" and ">" buttons on the TALIX M and CL pages, found from the page and clicked
// with the mouse again and again: every button, slider and field of their panel keeps at least
// the least size its design gives it, the button stays there to be clicked, and the same button
// brings its panel back as it was (a "<" that a ">" undid returns it too).
TEST(TalixMPage, ThePanelButtonsNeverLeaveAControlUnusableAndBringThePanelBack)
{
    for (const char *model : {"TALIXM", "TALIXCL"}) {
        SCOPED_TRACE(model);
        TalixMRig rig(model);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.setReg(14, (1u << 1) | (1u << 4));   // reference and current limit from the serial line
        rig.clickOnLine();
        ASSERT_TRUE(rig.waitShown());
        TFormTALIXTest1 &p = *rig.page;
        p.activateWindow();
        QApplication::processEvents();

        std::vector<QPushButton *> shrinkers;
        for (QPushButton *b : p.findChildren<QPushButton *>())
            if (b->text() == u"<" && b->isVisible())
                shrinkers.push_back(b);
        ASSERT_FALSE(shrinkers.empty());
        if (QLatin1String(model) == QLatin1String("TALIXCL"))
            ASSERT_EQ(shrinkers.size(), 2u) << "the reference's and the current limit's";

        for (QPushButton *button : shrinkers) {
            SCOPED_TRACE(button->objectName().toStdString());
            QWidget *panel = button->parentWidget();
            std::vector<QWidget *> controls;
            for (QWidget *w : panel->findChildren<QWidget *>())
                if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w)
                     || qobject_cast<QAbstractSpinBox *>(w))
                    && w->isVisible())
                    controls.push_back(w);
            // The least size each can be used at: its own least size, within its design maximum.
            std::map<QWidget *, QSize> least;
            std::map<QWidget *, QSize> first;
            for (QWidget *w : controls) {
                least[w] = w->minimumSizeHint().boundedTo(w->maximumSize());
                first[w] = w->size();
            }
            const auto usable = [&](int click) {
                QApplication::processEvents();
                for (QWidget *w : controls) {
                    if (!w->isVisible())
                        continue;   // a ">" that hides while its panel is wide
                    EXPECT_GE(w->width(), least[w].width()) << w->objectName().toStdString() << " after click " << click;
                    EXPECT_GE(w->height(), least[w].height()) << w->objectName().toStdString() << " after click " << click;
                }
                EXPECT_TRUE(button->isVisible() && button->isEnabled()) << "after click " << click;
            };
            const auto sizes = [&] {
                std::map<QWidget *, QSize> now;
                for (QWidget *w : controls)
                    now[w] = w->size();
                return now;
            };
            usable(0);
            std::map<QWidget *, QSize> afterOne;
            for (int click = 1; click <= 6; ++click) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                usable(click);
                if (click == 1)
                    afterOne = sizes();
                EXPECT_TRUE(sizes() == (click % 2 ? afterOne : first)) << "after click " << click;
            }
            // A ">" beside it widens the panel; the "<" gives it its design back.
            for (QWidget *w : controls) {
                auto *other = qobject_cast<QPushButton *>(w);
                if (!other || other->text() != u">" || other == button || !other->isVisible())
                    continue;
                QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
                usable(7);
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                usable(8);
                EXPECT_TRUE(sizes() == first);
            }
        }
    }
}
