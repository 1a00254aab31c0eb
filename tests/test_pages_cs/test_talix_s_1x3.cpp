// The TALIX S and TaleX 1x3 TEST pages: the pure rules of their variants, and the pages against
// the simulated unit over the pseudo-terminal.
#include "FamilyPageRig.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormSecurity.h"
#include "TFormTalixSTest1.h"
#include "TVKTalixZelVariant.h"
#include "UnitTalixC.h"
#include "VKGauge.h"
#include "VKNameBinderWidgets.h"
#include "VKSignalLed.h"
#include "VKToolOpeners.h"
#include "VKUnitWordsTalixC.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace VKTalixZelVariant;

// ---- pure rules ----

TEST(TalixSVariant, VoltageGaugeMaximum)
{
    struct Case {
        uint16_t r43, r47;
        int max;
    } cases[] = {{400, 400, 480}, {400, 0, 1}, {0, 400, 1}, {24, 230, 28}, {1, 1, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(TalixSVoltageMax(c.r43, c.r47), c.max) << c.r43 << " " << c.r47;
}

TEST(TalixSVariant, LevelWordsAndUnitCheck)
{
    for (int level : {0, 1, 2, 3, 4})
        EXPECT_EQ(TalixSLevelWord(level), VKTalixC_WriteLevelLowWord) << level;
    for (int level : {5, 6})
        EXPECT_EQ(TalixSLevelWord(level), VKTalixC_WriteUnlockWord) << level;
    EXPECT_NE(VKTalixC_WriteLevelLowWord, 0);
    EXPECT_NE(VKTalixC_WriteLevelLowWord, VKTalixC_WriteUnlockWord);

    EXPECT_TRUE(TalixSUnitPasses(false, true, true, 9));
    EXPECT_FALSE(TalixSUnitPasses(false, true, true, 8));
    EXPECT_FALSE(TalixSUnitPasses(false, true, false, 9));
    EXPECT_FALSE(TalixSUnitPasses(false, false, true, 9));   // a failed read refuses
    EXPECT_TRUE(TalixSUnitPasses(true, false, false, 0));    // the check switched off
}

TEST(TalixSVariant, LayoutOffersOnlyBurstFiring)
{
    for (uint16_t t : {7, 8, 9, 10}) {
        for (bool open : {false, true}) {
            const VKTalixC::Layout l = TalixSLayoutForType(t, open);
            for (int i = 0; i < VKTalixC::FiringPageCount; ++i)
                EXPECT_EQ(l.firingTabs[i].value_or(true), i == VKTalixC::PageBF) << t << " tab " << i;
            EXPECT_EQ(l.neutralBox, t == 9 || t == 10);
            EXPECT_EQ(*l.se25b, (t == 8 || t == 9) ? open : true);
            EXPECT_EQ(*l.extraNeedleOpacity, t == 7 ? 0 : 255);
            EXPECT_EQ(*l.mainNeedleColour, (t == 8 || t == 9) ? 0x008000u : 0x808080u);
        }
    }
    const VKTalixC::Layout other = TalixSLayoutForType(3, false);
    EXPECT_FALSE(other.se25b.has_value());
    EXPECT_FALSE(other.safetyRampBoxes.has_value());
}

TEST(TaleX1x3Variant, CommandBitsAndThermalColour)
{
    EXPECT_EQ(CommandBitsText(5), "0000 - 0000 - 0000 - 0101");
    EXPECT_EQ(CommandBitsText(0x8421), "1000 - 0100 - 0010 - 0001");
    EXPECT_EQ(ExtendedThermalColour(8), 0x004080FFu);    // bit 3 only: orange
    EXPECT_EQ(ExtendedThermalColour(40), 0x0000FFu);     // bits 3 and 5: red
    EXPECT_EQ(ExtendedThermalColour(0), 0x0000FFu);
    EXPECT_EQ(PercentWord(0), 0);
    EXPECT_EQ(PercentWord(50), 512);
    EXPECT_EQ(PercentWord(100), 1023);
}

// ---- the pages on the simulated unit ----

namespace {

template <class Page> class VariantRig : public FamilyPageRig<Page, TalixCUnit>
{
public:
    explicit VariantRig(const std::string &pageKey, const std::string &unitKey = "",
                        const TalixCUnit::Options &options = TalixCUnit::Options{})
        : FamilyPageRig<Page, TalixCUnit>(pageKey, unitKey, PageShow{}, options)
    {
    }

    void setLevel(int level) { VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(level); }
};

bool visible(const QWidget *w) { return w && !w->isHidden(); }

} // namespace

TEST(TalixSPage, UnitCheckByModelCode)
{
    struct Case {
        const char *unit;
        int type;
        bool passes;
    } cases[] = {{"TALIXS", 7, true}, {"TALIXS", 8, true}, {"TALIXS", 10, true}, {"TALIXC", 7, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " type " + std::to_string(c.type));
        TalixCUnit::Options o;
        o.unitType = c.type;
        VariantRig<TFormTalixSTest1> rig("TALIXS", c.unit, o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.clickOnLine();
        EXPECT_EQ(rig.page->IsOnLine(), c.passes);
        if (c.passes) {
            // Going on line writes the unlock word whatever the level.
            ASSERT_FALSE(rig.writesTo(1).empty());
            EXPECT_EQ(rig.writesTo(1).front(), VKTalixC_WriteUnlockWord);
            EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(rig.messages.size(), 1u);
        const QString &m = rig.messages[0].text;
        EXPECT_TRUE(m.contains("Model required  = <B>0009</B>Hex")) << m.toStdString();
        EXPECT_TRUE(m.contains("Type required  = <B>0007</B>Hex")) << m.toStdString();
        EXPECT_TRUE(rig.writesTo(1).empty()) << "a refused unit is neither unlocked nor locked";
    }
}

TEST(TalixSPage, RegisterOneFollowsTheAccessLevelOnLine)
{
    VariantRig<TFormTalixSTest1> rig("TALIXS");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.setLevel(4);
    // Off line: the level is taken, nothing is written.
    rig.page->RefreshComponentAccessLevel();
    EXPECT_EQ(rig.page->OldSecurityLevel, 4u);
    EXPECT_TRUE(rig.writesTo(1).empty());
    EXPECT_TRUE(rig.page->TBFastTune->isHidden());
    EXPECT_FALSE(rig.page->pnlPI->isHidden());

    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine());
    ASSERT_EQ(rig.writesTo(1), std::vector<uint16_t>({VKTalixC_WriteUnlockWord}));
    struct Step {
        int level;
        std::vector<uint16_t> words;   // register-1 writes the change adds
        bool fastTune, pi;
    } steps[] = {{4, {}, false, true},
                 {5, {VKTalixC_WriteUnlockWord}, true, true},
                 {6, {VKTalixC_WriteUnlockWord}, true, true},
                 {6, {}, true, true},
                 {5, {VKTalixC_WriteUnlockWord}, true, true},
                 {2, {VKTalixC_WriteLevelLowWord}, false, true},
                 {1, {VKTalixC_WriteLevelLowWord}, false, false}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.level);
        const size_t before = rig.writesTo(1).size();
        rig.setLevel(s.level);
        rig.page->RefreshComponentAccessLevel();
        const std::vector<uint16_t> all = rig.writesTo(1);
        EXPECT_EQ(std::vector<uint16_t>(all.begin() + before, all.end()), s.words);
        EXPECT_EQ(visible(rig.page->TBFastTune), s.fastTune);
        EXPECT_EQ(visible(rig.page->pnlPI), s.pi);
    }
    // Going off line relocks and frees the shared thread; a level change then writes nothing.
    rig.page->GoOffLine();
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_EQ(rig.sim.model.reg(1), 0);
    const size_t before = rig.sim.requests();
    rig.setLevel(5);
    rig.page->RefreshComponentAccessLevel();
    EXPECT_EQ(rig.sim.requests(), before);
}

TEST(TalixSPage, GoingOnLineAtALevelOtherThanTheLastOneActedOnLeavesTheUnitUnlocked)
{
    VariantRig<TFormTalixSTest1> rig("TALIXS");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // A level acted on off line (the page reacted to a log-in made there), then level 0.
    rig.setLevel(3);
    rig.page->RefreshComponentAccessLevel();
    rig.setLevel(0);
    int ticks = 0;
    QObject::connect(&rig.page->Session(), &TVKTestSession::tick, [&] { ++ticks; });
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitFor([&] { return ticks >= 3; }));
    // Unlocked by going on line, and left so until the level changes.
    EXPECT_EQ(rig.writesTo(1), std::vector<uint16_t>({VKTalixC_WriteUnlockWord}));
    EXPECT_EQ(rig.sim.model.reg(1), VKTalixC_WriteUnlockWord);
}

TEST(TalixSPage, AHiddenPageWritesNothingOnLogInWhileAnotherCFamilyPageIsOnLine)
{
    LiveRig rig("TALIXC", "", false);
    TalixCUnit unit(rig.sim.model);
    ASSERT_TRUE(unit.apply("TALIXC", TalixCUnit::Options{}));
    ASSERT_TRUE(rig.ptyOk) << rig.sim.error();
    auto hidden = std::make_unique<TFormTalixSTest1>();   // its tab opened once, now not shown
    auto page = std::make_unique<TFormTALIXZelTest1>();
    page->show();
    page->GBOnLine->click();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    const std::vector<uint16_t> atOnLine = rig.writesTo(1);

    TFormSecurity &sec = VKFormSecurity();
    for (int level : {5, 2, 6}) {
        SCOPED_TRACE(level);
        sec.BuiltInLevels().SetSecurityActualLevel(level);
        emit sec.LevelChanged(level);
        const size_t mark = rig.sim.requests();
        ASSERT_TRUE(rig.sim.waitRequests(mark + 3));   // the thread polls on: a write would be out
    }
    sec.LogOut();
    const size_t mark = rig.sim.requests();
    ASSERT_TRUE(rig.sim.waitRequests(mark + 3));
    EXPECT_EQ(rig.writesTo(1), atOnLine);
    EXPECT_FALSE(hidden->IsOnLine());
    page.reset();
    hidden.reset();
}

TEST(TalixSPage, GaugesAndReducedControls)
{
    struct Case {
        uint16_t r43, r47;   // r43 0: what the simulated unit holds (its nominal 400 V)
        const char *maxText;
    } cases[] = {{400, 400, "480V"}, {400, 0, "1V"}, {0, 400, "480V"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxText);
        TalixCUnit::Options o;
        o.lineVoltage = c.r47;
        VariantRig<TFormTalixSTest1> rig("TALIXS", "", o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        if (c.r43)
            rig.sim.model.setReg(43, c.r43);
        rig.clickOnLine();
        ASSERT_TRUE(rig.page->IsOnLine());
        ASSERT_TRUE(rig.waitFor([&] { return rig.page->_DMVoltage->maxText() == c.maxText; }))
            << rig.page->_DMVoltage->maxText().toStdString();
        // Output gauge without the cap at 100.
        rig.sim.model.setReg(12, 150);
        EXPECT_TRUE(rig.waitFor([&] { return rig.page->_DMReadPower->position() == 150; }));
        EXPECT_TRUE(rig.page->lblSN->text().startsWith("S.N: "));
        EXPECT_FALSE(rig.page->lblSN->text().contains("Ver:"));
        // Only BF firing and NO control; no current-limit, fuse, fan or line-voltage controls.
        for (int i = 0; i < rig.page->OPFiring->count(); ++i)
            EXPECT_EQ(rig.page->OPFiring->isTabVisible(i), i == VKTalixC::PageBF) << i;
        // Of the control modes only NO is offered; the mode the unit is in has its tab as well,
        // so that the pop-up names what it shows.
        const int unitsMode = rig.page->OPFeedback->currentIndex();
        for (int i = 0; i < rig.page->OPFeedback->count(); ++i)
            EXPECT_EQ(rig.page->OPFeedback->isTabVisible(i), i == VKTalixC::PageNo || i == unitsMode) << i;
        for (QWidget *w : std::initializer_list<QWidget *>{rig.page->SBCurrentLinit, rig.page->LedFUSE_HP,
                                                          rig.page->LedANEM_HP, rig.page->LedTH_Mem,
                                                          rig.page->lblMonVLine, rig.page->SPReference,
                                                          rig.page->TBSerialCom, rig.page->TBBakeout,
                                                          rig.page->PanInput2, rig.page->SPTotalizer})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_EQ(rig.page->findChild<QWidget *>("ChkBPar34d"), nullptr);
        EXPECT_NE(rig.page->Binder().Widget("ChkBPar34c"), nullptr);
        // The open-mode gesture never brings back another firing tab.
        rig.page->VKA_OpenMode = true;
        rig.page->CheckModel(-1);
        for (int i = 0; i < rig.page->OPFiring->count(); ++i)
            EXPECT_EQ(rig.page->OPFiring->isTabVisible(i), i == VKTalixC::PageBF) << i;
    }
}

TEST(TalixSPage, WatchdogTimeIsEditedInTheDigitalOutputPanel)
{
    VariantRig<TFormTalixSTest1> rig("TALIXS");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    auto *se143 = rig.page->findChild<VKBoundSpinEdit *>("SE143");
    ASSERT_TRUE(se143);
    EXPECT_TRUE(rig.page->pmlDo1DWPar->isAncestorOf(se143));
    rig.sim.model.setReg(143, 50);
    rig.sim.model.setReg(34, 0x0010);   // output 1 signals the communication watchdog
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine());
    // Shown in the panel (inside the folded DO1 group the user opens).
    ASSERT_TRUE(rig.waitFor([&] { return !rig.page->pmlDo1DWPar->isHidden() && se143->value() == 5.0; }))
        << se143->value();
    EXPECT_TRUE(se143->isVisibleTo(rig.page->pmlDo1DWPar));
    rig.page->PanDo1->setChecked(true);   // the user unfolds DO1
    ASSERT_TRUE(se143->isVisible());
    se143->setFocus();
    se143->editor()->selectAll();
    QTest::keyClicks(se143->editor(), "7");
    QTest::keyClick(se143, Qt::Key_Return);
    rig.page->GBOnLine->setFocus();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(143) == 70; })) << rig.sim.model.reg(143);
    // Without the watchdog alarm on the output the panel, and the time with it, goes away.
    rig.sim.model.setReg(34, 0x0001);
    EXPECT_TRUE(rig.waitFor([&] { return rig.page->pmlDo1DWPar->isHidden(); }));
}

TEST(TalixSPage, FastTuneOpensTheTalixSServicePage)
{
    VariantRig<TFormTalixSTest1> rig("TALIXS");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    int sTune = 0, tune = 0;
    VKSetToolOpener(TVKTool::STune, [&] { ++sTune; });
    VKSetToolOpener(TVKTool::Tune, [&] { ++tune; });
    rig.page->TBFastTuneClick();
    EXPECT_EQ(sTune, 0);
    ASSERT_EQ(rig.messages.size(), 1u) << "off line: BeOnLine";
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine());
    rig.setLevel(6);
    rig.page->TBFastTuneClick();
    EXPECT_EQ(sTune, 1);
    EXPECT_EQ(tune, 0);
    EXPECT_EQ(rig.sim.model.reg(1), VKTalixC_WriteUnlockWord);
    VKSetToolOpener(TVKTool::STune, nullptr);
    VKSetToolOpener(TVKTool::Tune, nullptr);
}

// Without the gauges, the read-outs of voltage, current and output keep their captions.
TEST(TaleX1x3Page, ReadOutsKeepTheirCaptionsWithoutTheGauges)
{
    VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALEX1x3Test1 &p = *rig.page;
    for (const char *gauge : {"_DMVoltage", "_DMCurrent", "_DMReadPower"})
        EXPECT_EQ(p.findChild<QWidget *>(gauge), nullptr) << gauge;
    for (const char *caption : {"lblMonVoltage", "lblMonCurrentR", "lblMonPower"}) {
        auto *l = p.findChild<QLabel *>(caption);
        ASSERT_NE(l, nullptr) << caption;
        EXPECT_TRUE(l->isVisibleTo(&p)) << caption;
        EXPECT_FALSE(l->text().isEmpty()) << caption;
    }
}

TEST(TaleX1x3Page, ChannelsShowAndDriveRegisterFourteenAndSetPoints)
{
    VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine());
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('\n').toStdString();
    TFormTALEX1x3Test1 &p = *rig.page;

    struct Shown {
        uint16_t r14;
        bool on[3];
        const char *bits;
    } shown[] = {{5, {true, false, true}, "0000 - 0000 - 0000 - 0101"},
                 {2, {false, true, false}, "0000 - 0000 - 0000 - 0010"},
                 {0, {false, false, false}, "0000 - 0000 - 0000 - 0000"}};
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.r14);
        rig.sim.model.setReg(14, s.r14);
        ASSERT_TRUE(rig.waitFor([&] { return p.Label20->text() == s.bits; })) << p.Label20->text().toStdString();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p.TBEnableCh[k]->isChecked(), s.on[k]) << k;
            EXPECT_EQ(p.LedRUNCh[k]->isOn(), s.on[k]) << k;
            EXPECT_EQ(p.TBEnableCh[k]->text(), s.on[k] ? "Disable" : "Enable") << k;
        }
    }

    // Enable buttons change one bit of the image word.
    rig.sim.model.setReg(14, 5);
    ASSERT_TRUE(rig.waitFor([&] { return p.Label20->text().endsWith("0101"); }));
    rig.sim.trace().clear();
    p.TBEnableCh[1]->click();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(14).empty(); }));
    EXPECT_EQ(rig.writesTo(14), std::vector<uint16_t>({7}));
    ASSERT_TRUE(rig.waitFor([&] { return p.Label20->text().endsWith("0111"); }));

    // Percentage buttons write their channel's set point.
    struct Press {
        int channel, button, reg;
        uint16_t value;
    } presses[] = {{2, 1, 69, 512}, {1, 2, 68, 1023}, {0, 0, 15, 0}};
    for (const Press &pr : presses) {
        SCOPED_TRACE(pr.reg);
        rig.sim.trace().clear();
        p.GBPWCh[pr.channel][pr.button]->click();
        ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(pr.reg).empty(); }));
        EXPECT_EQ(rig.writesTo(pr.reg), std::vector<uint16_t>({pr.value}));
        EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(pr.reg) == pr.value; }));
    }
    // The unit follows its channels: channel 3 at 50 % is enabled, so the unit is on.
    EXPECT_TRUE(rig.waitFor([&] { return (rig.sim.model.reg(13) & 4) != 0; }));

    // A track bar moved by the user writes its register, whatever bit 1 of register 14 holds.
    rig.sim.model.setReg(14, 0);
    ASSERT_TRUE(rig.waitFor([&] { return p.Label20->text().endsWith("0000"); }));
    rig.sim.trace().clear();
    p.SBPwCh[2]->setFocus();
    p.SBPwCh[2]->setValue(300);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.writesTo(69).empty(); }));
    EXPECT_EQ(rig.writesTo(69).back(), 300);

    // A combo shows the unit's value and writes nothing; the next ticks keep the unit's text.
    auto *cb = p.findChild<VKBoundCombo *>("CBPar33");
    ASSERT_TRUE(cb);
    ASSERT_GT(cb->count(), 1);
    ASSERT_TRUE(rig.waitFor([&] { return !cb->shownText().isEmpty(); }));
    const QString unitText = cb->shownText();
    rig.sim.trace().clear();
    cb->setFocus();
    const int other = cb->currentIndex() == 0 ? 1 : 0;
    cb->setCurrentIndex(other);
    emit cb->activated(other);
    p.GBOnLine->setFocus();
    const size_t seen = rig.sim.requests();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.requests() > seen + 4; }));
    EXPECT_EQ(cb->shownText(), unitText);
    EXPECT_TRUE(rig.writesTo(33).empty());

    // Going off line relocks and frees the shared thread.
    p.GoOffLine();
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_EQ(rig.sim.model.reg(1), 0);
}

// The lights of options a unit may lack stand where they are off line and on line; on a unit
// without them they are greyed, not gone. The command-bit digits have a caption naming them.
TEST(TaleX1x3Page, OptionLightsStayGreyedWhenTheUnitLacksThemAndTheCommandBitsAreCaptioned)
{
    struct Case {
        const char *what;
        uint16_t options;   // register 6: bit 5 heater break
        uint16_t unitSize;  // register 62: above 10999 an extended unit, with fuse and fan lights
        bool hb, fuseFan;
    } cases[] = {{"plain unit without HB", 0xFF & ~(1 << 5), 40, false, false},
                 {"extended unit with HB", 0xFF, 12000, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TalixCUnit::Options o;
        o.options = c.options;
        o.unitSize = c.unitSize;
        VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3", "", o);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        TFormTALEX1x3Test1 &p = *rig.page;
        const struct {
            QWidget *w;
            bool present;
        } lights[] = {{p.LedHB, c.hb}, {p.lblHB, c.hb}, {p.LedFUSE_HP, c.fuseFan}, {p.lblLedFuse, c.fuseFan},
                      {p.LedANEM_HP, c.fuseFan}, {p.lblLedAnem, c.fuseFan}};
        for (const auto &l : lights)
            EXPECT_TRUE(l.w->isVisibleTo(&p)) << "off line: " << l.w->objectName().toStdString();

        rig.clickOnLine();
        ASSERT_TRUE(p.IsOnLine());
        rig.sim.model.setReg(14, 5);
        ASSERT_TRUE(rig.waitFor([&] { return p.Label20->text() == "0000 - 0000 - 0000 - 0101"; }));
        for (const auto &l : lights) {
            EXPECT_TRUE(l.w->isVisibleTo(&p)) << "on line: " << l.w->objectName().toStdString();
            EXPECT_EQ(l.w->isEnabled(), l.present) << "on line: " << l.w->objectName().toStdString();
        }

        auto *caption = p.findChild<QLabel *>("lblCommandBits");
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->isVisibleTo(&p));
        EXPECT_EQ(caption->buddy(), p.Label20);
        EXPECT_TRUE(caption->text().startsWith("Register 14")) << caption->text().toStdString();
        p.GoOffLine();
    }
}

TEST(TaleX1x3Page, OffLineAndForeignUnits)
{
    {
        VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3");
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        // Off line: "0%" and the enable buttons tell the user; "50%" is silent; nothing is written.
        rig.page->GBPWCh[0][0]->click();
        rig.page->GBPWCh[0][1]->click();
        rig.page->TBEnableCh[0]->click();
        EXPECT_EQ(rig.messages.size(), 2u);
        EXPECT_EQ(rig.sim.requests(), 0u);
    }
    {
        // A unit of another model is refused with the model line of the message.
        VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3", "TALIXS");
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.clickOnLine();
        EXPECT_FALSE(rig.page->IsOnLine());
        ASSERT_EQ(rig.messages.size(), 1u);
        EXPECT_TRUE(rig.messages[0].text.contains("(Par121) Actual Model  = <B>0009</B>Hex"))
            << rig.messages[0].text.toStdString();
        EXPECT_FALSE(rig.messages[0].text.contains("Par036"));
    }
}

TEST(TaleX1x3Page, LayoutByUnitTypeAndExtendedThermalLight)
{
    TalixCUnit::Options o;
    o.unitSize = 12000;   // extended unit
    VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3", "", o);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    TFormTALEX1x3Test1 &p = *rig.page;
    TVKValue *type = rig.recipe()->Par(36);
    ASSERT_TRUE(type);
    for (uint16_t t : {8, 9}) {
        type->SetBinVal(t);
        p.VKA_OpenMode = false;
        p.CheckModel(-1);
        for (int i = 0; i < p.OPFiring->count(); ++i)
            EXPECT_EQ(p.OPFiring->isTabVisible(i), i == VKTalixC::PageZC || i == VKTalixC::PageBF) << t << " " << i;
        EXPECT_FALSE(p.pnlZEL3phAmp->isHidden());
        EXPECT_TRUE(p.SBCurrentLinit->isHidden());
        p.VKA_OpenMode = true;
        p.CheckModel(-1);
        for (int i = 0; i < p.OPFiring->count(); ++i)
            EXPECT_TRUE(p.OPFiring->isTabVisible(i)) << t << " " << i;
    }
    EXPECT_TRUE(p.PanRetransmission->isHidden());
    // SE124 takes no scale from register 68, the set point of channel 2.
    auto *se124 = p.findChild<VKBoundSpinEdit *>("SE124");
    ASSERT_TRUE(se124);
    const double max124 = se124->maximum();
    TVKValue *p68 = rig.recipe()->Par(68);
    ASSERT_TRUE(p68);
    p68->SetBinVal(12);   // a scale type on a C page: maximum 100
    p.OverrideSpin("SE124", se124);
    EXPECT_EQ(se124->maximum(), max124);
    EXPECT_TRUE(p._DMVoltage->isHidden());

    rig.clickOnLine();
    ASSERT_TRUE(p.IsOnLine());
    rig.unit.setStatusBit(3, true);
    ASSERT_TRUE(rig.waitFor([&] { return p.LedTH->isOn() && p.LedTH->onColour() == QColor(0xFF, 0x80, 0x40); }));
    rig.unit.setStatusBit(5, true);
    EXPECT_TRUE(rig.waitFor([&] { return p.LedTH->onColour() == QColor(0xFF, 0, 0); }));
}

// ---- texts ----

TEST(TalixS1x3Texts, EveryCaptionKeyHasItalianAndEnglish)
{
    // Keys of the TEST section the two pages show (section "TEST" of both models), and the
    // TAB-section message of a command off line.
    const QStringList testKeys = {"TBEnable_Enable", "TBEnable_Disable", "Title", "MonVoltage", "MonPower",
                                  "MonCurrentR", "MonFiring", "MonFeedback", "MonUnitSize", "MonInput1Type",
                                  "MonInput2Type", "MonAuxV", "MonMaxVolt", "DataLogEnable", "SecurityActualLevel",
                                  "OnLine", "Address", "TBLoadAnalyze", "TBSaveImg", "lblInput1_Title",
                                  "lblInput1_Type", "lblLoadVoltage", "lblLoadCurrent", "lblTuneLoad",
                                  "cbFirDT_SR", "cbFirHC_SR", "FiringBF", "pnlFeedNO", "lblFirBF", "InputRequest"};
    // Section,Key,Type,Value,Txt_ita,Txt_eng,...: the last row of a key wins (fragments after the base).
    QHash<QString, QStringList> rows;
    QDir dir(QStringLiteral(AMPORA_FIXTURES "/../../data/lng"));
    for (const char *table : {"MAIN", "TALIXS_1", "TALEX1x3_1"}) {
        QStringList files = dir.entryList({QString::fromLatin1(table) + ".*csv"}, QDir::Files, QDir::Name);
        for (const QString &f : files) {
            QFile file(dir.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QStringList cols = QString::fromUtf8(line).split(u',');
                if (cols.size() >= 6)
                    rows[cols[0] + u'/' + cols[1]] = cols;
            }
        }
    }
    for (const QString &k : testKeys) {
        const QStringList cols = rows.value(QStringLiteral("TEST/") + k);
        ASSERT_GE(cols.size(), 6) << k.toStdString();
        EXPECT_FALSE(cols[4].trimmed().isEmpty()) << "Italian " << k.toStdString();
        EXPECT_FALSE(cols[5].trimmed().isEmpty()) << "English " << k.toStdString();
    }
    for (const char *page : {"TALIXS", "TALEX1x3"}) {
        LiveRig rig(page);
        for (const QString &k : testKeys)
            EXPECT_NE(LNG_GetString(rig.recipe()->TabTestName, k), "-") << page << " " << k.toStdString();
        EXPECT_NE(LNG_GetString(rig.recipe()->TabName, "BeOnLine"), "-") << page;
    }
}

TEST(TalixS1x3Texts, NoShownControlShowsADashOrADesignName)
{
    auto check = [](QWidget *page) {
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(page))
                continue;
            QString text;
            if (auto *l = qobject_cast<QLabel *>(w))
                text = l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                text = b->text();
            else
                continue;
            EXPECT_NE(text.trimmed(), "-") << w->objectName().toStdString();
            if (!w->objectName().isEmpty())
                EXPECT_NE(text, w->objectName()) << w->objectName().toStdString();
        }
    };
    {
        VariantRig<TFormTalixSTest1> rig("TALIXS");
        check(rig.page.get());
    }
    {
        VariantRig<TFormTALEX1x3Test1> rig("TALEX1x3");
        check(rig.page.get());
    }
}

// ---- what the C-family pages show once ----

namespace {

// The texts a group shows (labels and buttons it holds, its own title left out), each as often as
// it shows.
QStringList shownTexts(QWidget *group)
{
    QStringList out;
    for (QWidget *w : group->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(group))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            out << l->text().trimmed();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            out << b->text().trimmed();
    }
    out.removeAll(QString());
    return out;
}

template <class Page> void inputPanelsNameEachThingOnce(const char *model)
{
    VariantRig<Page> rig(model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    QCoreApplication::processEvents();
    int panels = 0;
    for (const char *name : {"PanInput1", "PanInput2"}) {
        auto *g = rig.page->template findChild<QGroupBox *>(QString::fromLatin1(name));
        if (!g || !g->isVisibleTo(rig.page.get()))
            continue;
        ++panels;
        g->setChecked(true);   // unfolded, as the user opens it
        const QStringList texts = shownTexts(g);
        EXPECT_GE(texts.size(), 2) << model << " " << name;
        for (const QString &t : texts)
            EXPECT_EQ(texts.count(t), 1) << model << " " << name << " shows \"" << t.toStdString() << "\" "
                                         << texts.count(t) << " times";
    }
    EXPECT_GT(panels, 0) << model;
}

} // namespace

// The input panels: the caption above each list names it; the list does not name itself again
// ("Input 1 type" twice).
TEST(TalixZelInputs, EachInputPanelNamesEachListOnce)
{
    inputPanelsNameEachThingOnce<TFormTALEX1x3Test1>("TALEX1x3");
    inputPanelsNameEachThingOnce<TFormTALIXZelTest1>("TALIXC");
    inputPanelsNameEachThingOnce<TFormTalixSTest1>("TALIXS");
}

// The firing and control pop-ups show every tab the unit type leaves, in every language, with the
// page at 1280 x 800: none hides behind scroll arrows.
TEST(TalixZelPopups, FiringAndControlPopUpsShowEveryTabWhole)
{
    for (const int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        VariantRig<TFormTALIXZelTest1> rig("TALIXC");
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        TestPageConfigurator().Lang2->ChangeLang(lang);
        struct Restore { ~Restore() { TestPageConfigurator().Lang2->ChangeLang(2); } } restore;
        rig.page->VKLanguage();
        rig.page->resize(1280, 800);
        rig.clickOnLine();
        ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
        // The open mode shows the tabs the unit type hides too: the widest pop-ups there are.
        rig.page->VKA_OpenMode = true;
        rig.page->CheckModel(-1);
        const struct {
            QToolButton *opener;
            QWidget *popup;
            QTabWidget *tabs;
        } popups[] = {{rig.page->TBFiring, rig.page->SPFiring, rig.page->OPFiring},
                      {rig.page->TBFeedBack, rig.page->SPFeedBack, rig.page->OPFeedback}};
        for (const auto &p : popups) {
            SCOPED_TRACE(p.tabs->objectName().toStdString());
            p.opener->click();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(p.popup));
            QTabBar *bar = p.tabs->tabBar();
            int shown = 0;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                ++shown;
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << "tab " << i << " \"" << bar->tabText(i).toStdString()
                                                                   << "\" lies outside the bar";
            }
            EXPECT_GT(shown, 1);
            for (QToolButton *arrow : bar->findChildren<QToolButton *>())
                EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow shows";
            EXPECT_LE(p.popup->frameGeometry().width(), 1280);
            p.popup->close();
        }
    }
}

// The mark of the unit's mode on a pop-up's tab takes no room of its own: the tab bars are as
// wide before the first mark as after it, so a pop-up sized before the unit was read still shows
// every tab whole once the mark comes.
TEST(TalixZelPopups, TheModeMarkLeavesTheTabBarsAsWide)
{
    VariantRig<TFormTALIXZelTest1> rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.page->VKA_OpenMode = true;
    rig.page->CheckModel(-1);
    QTabBar *bars[] = {rig.page->OPFiring->tabBar(), rig.page->OPFeedback->tabBar()};
    const int before[] = {bars[0]->sizeHint().width(), bars[1]->sizeHint().width()};
    rig.clickOnLine();
    ASSERT_TRUE(rig.page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    rig.page->VKA_OpenMode = true;
    rig.page->CheckModel(-1);
    // Marked once the unit's firing and control modes are shown.
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->lblMonFiring_->text().endsWith(QStringLiteral("BF")); }));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(bars[i]->sizeHint().width(), before[i]) << i;
    // The tabs without the mark show nothing in its place.
    for (QTabBar *bar : bars) {
        int unmarked = 0;
        for (int t = 0; t < bar->count(); ++t) {
            if (t == bar->currentIndex() || !bar->isTabVisible(t))
                continue;
            ++unmarked;
            const QImage im = bar->tabIcon(t).pixmap(10, 10).toImage().convertToFormat(QImage::Format_ARGB32);
            int shown = 0;
            for (int y = 0; y < im.height(); ++y)
                for (int x = 0; x < im.width(); ++x)
                    shown += qAlpha(im.pixel(x, y)) != 0;
            EXPECT_EQ(shown, 0) << "tab " << t << " of " << bar->parentWidget()->objectName().toStdString();
        }
        EXPECT_GT(unmarked, 0);
    }
}
