// The C-family TEST page without traffic: access levels, the layout for the unit type, the
// refresh rules of single controls, the slave address and the tool buttons.
#include "TestPageRig.h"

#include "TLNGLang2System.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKNameBinderWidgets.h"
#include "VKTalixCRegs.h"
#include "VKToolOpeners.h"
#include "VKUnitWordsTalixC.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace VKTalixC;

namespace {

// Puts word v into image word n and parameter n, as a polling thread would.
void put(TestPageRig &rig, int n, uint16_t v)
{
    rig.strum()->Par[n].Shift(v);
    rig.strum()->ParVal[n] = v;
    if (TVKValue *p = rig.recipe()->Par(n))
        p->SetBinVal(v);
}

std::vector<bool> visibleTabs(QTabWidget *t)
{
    std::vector<bool> v;
    for (int i = 0; i < t->count(); ++i)
        v.push_back(t->isTabVisible(i));
    return v;
}

} // namespace

TEST(TalixZelLayout, AccessLevelsShowAndHideTheirControls)
{
    TestPageRig rig;
    struct Case {
        int level;
        bool fastTune, pi, clPanel;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, true},
                 {4, true, true, true},    {5, false, false, false}, {6, true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(c.level);
        rig.page->RefreshComponentAccessLevel();
        EXPECT_EQ(!rig.page->TBFastTune->isHidden(), c.fastTune);
        EXPECT_EQ(!rig.page->pnlPI->isHidden(), c.pi);
        EXPECT_EQ(!rig.page->SBCurrentLinitPnl->isHidden(), c.clPanel);
    }
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(2);
    rig.page->RefreshComponentAccessLevel();
    EXPECT_EQ(rig.page->lblSecurity->text(), "Security Level: 2");
}

TEST(TalixZelLayout, SecuredComboAsksForTheLogInFirst)
{
    TestPageRig rig;
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(0);
    const VKNameBinder::Entry *e = rig.page->Binder().Find("CBPar44");
    ASSERT_TRUE(e);
    rig.page->Binder().ComboActivated(*e, 1);
    EXPECT_EQ(rig.logInShown, 1);
    EXPECT_TRUE(rig.messages.empty()) << "refused at the log-in: not even the on-line question";
    EXPECT_EQ(rig.sim.requests(), 0u);
}

TEST(TalixZelLayout, UnitTypeLaysOutTheFiringTabsAndTheOpenModeShowsTheRest)
{
    TestPageRig rig("TALIXC3PH");
    put(rig, RegUnitType, 9);
    rig.page->CheckModel(-1);
    const std::vector<bool> zcBf = {true, false, true, false, false, false, false, false};
    EXPECT_EQ(visibleTabs(rig.page->OPFiring), zcBf);
    EXPECT_FALSE(rig.page->pnlZEL3phAmp->isHidden());
    EXPECT_FALSE(rig.page->CBLoadNeutralConnected->isHidden());
    EXPECT_EQ(rig.page->_DMCurrent->extraOpacity(), 255);
    // The current-limit light is not offered on three phases, and its caption goes with it.
    EXPECT_TRUE(rig.page->LedILim->isHidden());
    EXPECT_TRUE(rig.page->findChild<QLabel *>("lblIlim")->isHidden());

    QTabBar *bar = rig.page->OPFiring->tabBar();
    const QPoint at = bar->tabRect(0).center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, at);
    EXPECT_EQ(visibleTabs(rig.page->OPFiring), std::vector<bool>(8, true));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, at);
    EXPECT_EQ(visibleTabs(rig.page->OPFiring), zcBf);
    EXPECT_TRUE(rig.messages.empty()) << "the gesture is no firing command";

    // Single phase again (as the navigator presets it): every tab, no phase currents.
    put(rig, RegUnitType, 7);
    rig.page->CheckModel(-1);
    EXPECT_EQ(visibleTabs(rig.page->OPFiring), std::vector<bool>(8, true));
    EXPECT_TRUE(rig.page->pnlZEL3phAmp->isHidden());
    EXPECT_TRUE(rig.page->CBLoadNeutralConnected->isHidden());
    EXPECT_EQ(rig.page->_DMCurrent->extraOpacity(), 0);
    EXPECT_FALSE(rig.page->LedILim->isHidden());
    EXPECT_FALSE(rig.page->findChild<QLabel *>("lblIlim")->isHidden());
    // One caption for the light, beside it; none standing alone by the limit value.
    QStringList captions;
    for (QLabel *l : rig.page->findChildren<QLabel *>())
        if (l->text() == "I lim")
            captions << l->objectName();
    EXPECT_EQ(captions, QStringList{"lblIlim"});
    // The limit in amperes beside it has a caption of its own.
    QLabel *ref = rig.page->findChild<QLabel *>("lblIlimRef");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->text(), "Current limit (A)");
    EXPECT_EQ(ref->parentWidget(), rig.page->pnlCurrentLinitRef);
}

TEST(TalixZelLayout, RefreshRulesOfSingleControls)
{
    struct Case {
        const char *page;
        uint16_t p101, p116;
        const char *shown116;   // nullptr: the text of the live value
    } cases[] = {
        {"TALIXC", 0, 1, nullptr}, {"TALEX", 0, 1, "No Opt"}, {"TALEX", 1, 1, nullptr}, {"TALIXC", 0, 0, "No Opt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " 101=" + std::to_string(c.p101) + " 116=" + std::to_string(c.p116));
        TestPageRig rig(c.page);
        put(rig, RegCurrentLimitOption, c.p101);
        put(rig, RegInput2Function, c.p116);
        rig.page->VKRefreshTestValue();
        auto *cb = rig.page->findChild<VKBoundCombo *>("CBPar116");
        ASSERT_TRUE(cb);
        const TVKValue *p = rig.recipe()->Par(RegInput2Function);
        EXPECT_EQ(cb->shownText(), c.shown116 ? QString::fromLatin1(c.shown116) : p->GetDescription(c.p116));
        // The routing behind the selectors follows: input 2 as the limit runs to its value label.
        const QWidget *v116 = rig.page->findChild<QWidget *>("lblValPar116");
        ASSERT_TRUE(v116);
        const int y = v116->geometry().center().y();
        const auto &lines = rig.page->imgAI->Lines();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [&](const QLine &l) { return l.y1() == y && l.y2() == y; }),
                  c.p116 == 1 && !v116->isHidden());
    }

    TestPageRig rig;
    EXPECT_TRUE(rig.page->lblSE16->isHidden());   // nothing read yet: nothing to warn about
    // Rescaling below 25 % is flagged; 25 % is not.
    put(rig, RegRescale, 61);   // 23.9 %
    rig.page->VKRefreshTestValue();
    EXPECT_FALSE(rig.page->lblSE16->isHidden());
    put(rig, RegRescale, 64);   // 25.1 %
    rig.page->VKRefreshTestValue();
    EXPECT_TRUE(rig.page->lblSE16->isHidden());
    // A unit size of 0 gives the current gauge the scale 1 and "1,0A".
    put(rig, RegUnitSize, 0);
    rig.page->VKRefreshTestValue();
    EXPECT_EQ(rig.page->_DMCurrent->maximum(), 1.0);
    EXPECT_EQ(rig.page->_DMCurrent->maxText(), "1,0A");
    put(rig, RegUnitSize, 40);
    rig.page->VKRefreshTestValue();
    EXPECT_EQ(rig.page->_DMCurrent->maxText(), "40.0A");
    // A digital input with the phase-angle function shows "PA" whatever register 18 holds, and
    // leaves the rest of the firing monitor as it was.
    put(rig, RegNeutral, 1);
    rig.page->VKRefreshTestValue();
    ASSERT_TRUE(rig.page->CBLoadNeutralConnected->isChecked());
    put(rig, RegFiring, 3);
    put(rig, RegDI1Function, DIFunctionPhaseAngle);
    put(rig, RegStatus, 1u << StsDI1);
    rig.page->VKRefreshTestValue();
    EXPECT_EQ(rig.page->lblMonFiring_->text(), "Firing: PA");
    EXPECT_EQ(rig.page->OPFiring->currentIndex(), PagePA);
    EXPECT_TRUE(rig.page->CBLoadNeutralConnected->isChecked());
    // Register 18 = 99: burst with delay trigger and its safety ramp ticked.
    put(rig, RegStatus, 0);
    put(rig, RegFiring, 99);
    rig.page->VKRefreshTestValue();
    EXPECT_EQ(rig.page->lblMonFiring_->text(), "Firing: BFdt");
    EXPECT_TRUE(rig.page->cbFirDT_SR->isChecked());
    EXPECT_EQ(rig.sim.requests(), 0u) << "a refresh never talks to the unit";
}

// A new current-limit option (101 changed to 0 or 1) loads the input 2 list again; another value
// leaves the list as it is.
TEST(TalixZelLayout, ANewCurrentLimitOptionReloadsTheInputTwoList)
{
    TestPageRig rig;
    auto *cb = rig.page->findChild<VKBoundCombo *>("CBPar116");
    ASSERT_TRUE(cb);
    QStringList loaded;
    for (int i = 0; i < cb->count(); ++i)
        loaded << cb->itemText(i);
    ASSERT_GT(loaded.size(), 1);
    const struct {
        uint16_t p101;
        bool reloads;
    } cases[] = {{2, false}, {1, true}, {2, false}, {0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.p101);
        cb->clear();
        put(rig, RegCurrentLimitOption, c.p101);
        rig.page->VKRefreshTestValue();
        QStringList shown;
        for (int i = 0; i < cb->count(); ++i)
            shown << cb->itemText(i);
        EXPECT_EQ(shown, c.reloads ? loaded : QStringList());
    }
}

TEST(TalixZelLayout, TheRefreshShowsTheCurrentItsLimitInAmperesAndTheSecondPortsState)
{
    TestPageRig rig;
    const struct {
        uint16_t current, unitSize, limit, com2, loadCurrent, input1;
        const char *currentText, *limitText, *limitPercent;
        bool com2Checked;
        double loadCurrentShown;
        const char *input1Text;
    } cases[] = {
        // The limit in amperes is the unit size times the limit in 1024ths (500: 19.6 A of 40 A);
        // its own text is the parameter's 0..1023 as 0..100.0 % (500: 48.9 %); the load current
        // is in tenths of an ampere.
        {123, 40, 500, 0, 125, 2, "12.3", "19.6", "48.9%", false, 12.5, "Input 1: 4-20 mA"},
        {7, 25, 1000, 1, 3, 0, "0.7", "24.4", "97.8%", true, 0.3, "Input 1: SSR"},
        {2500, 63, 250, 2, 4000, 1, "250.0", "15.4", "24.4%", true, 400.0, "Input 1: 0-10 V / potentiometer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.currentText);
        put(rig, RegCurrent, c.current);
        put(rig, RegUnitSize, c.unitSize);
        put(rig, RegCurrentLimit, c.limit);
        put(rig, RegCom2Function, c.com2);
        put(rig, RegLoadCurrent, c.loadCurrent);
        put(rig, RegInput1Type, c.input1);
        rig.page->VKRefreshTestValue();
        EXPECT_EQ(rig.page->LEDCurrent1->text(), c.currentText);
        EXPECT_EQ(rig.page->_LEDCurrenttLimitReal->text(), c.limitText);
        EXPECT_EQ(rig.page->lblCurrenttLimit->text(), c.limitPercent);
        EXPECT_EQ(rig.page->CBCom2Enable->isChecked(), c.com2Checked);
        EXPECT_DOUBLE_EQ(rig.page->txtLoadCurrent->value(), c.loadCurrentShown);
        EXPECT_EQ(rig.page->lblMonInput1->text(), c.input1Text);
    }
}

// Off line a click on the second port's box sends nothing and the box goes back as it was.
TEST(TalixZelLayout, TheSecondPortBoxOffLineStaysAsTheUnitHasIt)
{
    TestPageRig rig;
    ASSERT_FALSE(rig.page->CBCom2Enable->isChecked());
    rig.page->CBCom2Enable->setEnabled(true);
    rig.page->CBCom2Enable->click();
    EXPECT_FALSE(rig.page->CBCom2Enable->isChecked());
    EXPECT_EQ(rig.sim.requests(), 0u);
}

TEST(TalixZelLayout, SlaveAddressAcceptsOneTo247)
{
    TestPageRig rig;
    QAbstractSpinBox *se = rig.page->SEIndirizzo;
    auto *edit = se->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    for (const char *refused : {"0", "248", "300"}) {
        se->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(refused));
        QTest::keyClick(se, Qt::Key_Return);
        EXPECT_EQ(rig.strum()->ID, 1) << refused;
    }
    ASSERT_EQ(rig.messages.size(), 3u);
    EXPECT_EQ(rig.messages[0].text, "Not an address:&nbsp;<B>0</B><br>The address must be from 1 to 247");
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("5"));
    QTest::keyClick(se, Qt::Key_Return);
    EXPECT_EQ(rig.strum()->ID, 5);
    EXPECT_EQ(rig.messages.size(), 3u);
}

TEST(TalixZelLayout, TheAddressBoxShowsTheUnitsAddressBeforeGoingOnLine)
{
    TestPageRig rig;
    EXPECT_EQ(rig.page->SEIndirizzo->value(), 1);
    rig.strum()->SetAddress(9);
    rig.page->hide();
    rig.page->show();
    EXPECT_EQ(rig.page->SEIndirizzo->value(), 9);
    EXPECT_EQ(rig.sim.requests(), 0u) << "showing the page never talks to the unit";
}

TEST(TalixZelLayout, FastTuneUnlocksOnlyAtTheFactoryLevel)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    int opened = 0;
    VKSetToolOpener(TVKTool::Tune, [&] { ++opened; });
    rig.page->TBFastTuneClick();   // off line: nothing, silently
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(rig.messages.empty());

    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    const size_t unlocks = rig.writesTo(RegWriteLock).size();
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(1);
    rig.page->TBFastTuneClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rig.writesTo(RegWriteLock).size(), unlocks);
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(6);
    rig.page->TBFastTuneClick();
    EXPECT_EQ(opened, 2);
    const auto w = rig.writesTo(RegWriteLock);
    ASSERT_EQ(w.size(), unlocks + 1);
    EXPECT_EQ(w.back(), VKTalixC_WriteUnlockWord);
    VKSetToolOpener(TVKTool::Tune, nullptr);
}

TEST(TalixZelLayout, ASearchRunningElsewhereKeepsTheButtonDownAndStartsNothing)
{
    TestPageRig rig;
    rig.port.VKSetSerialPortSV_InExecution = true;
    rig.clickOnLine();
    EXPECT_TRUE(rig.page->GBOnLine->isChecked());
    EXPECT_EQ(rig.page->OnLine, 0);
    EXPECT_EQ(PollingTalixZelx, nullptr);
    EXPECT_EQ(rig.sim.requests(), 0u);
    rig.port.VKSetSerialPortSV_InExecution = false;
}

TEST(TalixZelLayout, ScopeButtonOpensTheScopeOncePerClickOnlyWithAnOpener)
{
    TestPageRig rig;
    rig.page->TBLoadAnalyze->click();   // no opener: nothing happens
    EXPECT_TRUE(rig.messages.empty());
    int opened = 0;
    VKSetToolOpener(TVKTool::Scope, [&] { ++opened; });
    rig.page->TBLoadAnalyze->click();
    EXPECT_EQ(opened, 1);
    rig.page->TBLoadAnalyze->click();
    EXPECT_EQ(opened, 2);
    VKSetToolOpener(TVKTool::Scope, nullptr);
    rig.page->TBLoadAnalyze->click();
    EXPECT_EQ(opened, 2);
}

TEST(TalixZelLayout, SerialComPanelShowsTheUnitsStationName)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    rig.page->TBSerialCom->click();
    EXPECT_EQ(rig.page->txtPrifinetName->text(), QStringLiteral("ampora-sim-talixc"));
}

TEST(TalixZelLayout, UnitCaptionsStandBesideTheirValues)
{
    TestPageRig rig;
    rig.page->resize(1280, 800);
    rig.page->show();
    QCoreApplication::processEvents();
    for (int n : {10, 12, 15}) {
        SCOPED_TRACE(n);
        auto *field = rig.page->findChild<QLineEdit *>(QStringLiteral("ATxtPar%1").arg(n));
        auto *unit = rig.page->findChild<QLabel *>(QStringLiteral("lblATxtPar%1").arg(n));
        ASSERT_TRUE(field && unit);
        const QRect f(field->mapTo(rig.page.get(), QPoint()), field->size());
        const QRect u(unit->mapTo(rig.page.get(), QPoint()), unit->size());
        EXPECT_GE(u.left(), f.right());
        EXPECT_LE(u.left() - f.right(), 12);
        EXPECT_LE(std::abs(u.center().y() - f.center().y()), f.height() / 2);
    }
}

// The current-limit panel the access level opens: each setting's caption stands to the left of its
// spin, on its row.
TEST(TalixZelLayout, CurrentLimitSettingsHaveTheirCaptionsBesideThem)
{
    TestPageRig rig;
    // A unit with the current-limit option: its panel is part of the page.
    put(rig, RegCurrentLimitOption, 1);
    put(rig, RegUnitType, 7);
    rig.page->CheckModel(-1);
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(2);
    rig.page->RefreshComponentAccessLevel();
    rig.page->resize(1280, 800);
    rig.page->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(rig.page->SBCurrentLinitPnl->isHidden());
    for (int n : {63, 64}) {
        SCOPED_TRACE(n);
        auto *spin = rig.page->findChild<QWidget *>(QStringLiteral("SE%1").arg(n));
        auto *cap = rig.page->findChild<QLabel *>(QStringLiteral("lblCapSE%1").arg(n));
        ASSERT_TRUE(spin && cap);
        EXPECT_TRUE(cap->isVisible());
        const QRect s(spin->mapTo(rig.page.get(), QPoint()), spin->size());
        const QRect c(cap->mapTo(rig.page.get(), QPoint()), cap->size());
        EXPECT_LT(c.right(), s.left());
        EXPECT_GT(c.width(), 0);
        EXPECT_LE(std::abs(c.center().y() - s.center().y()), s.height() / 2);
    }
}

// The status LEDs take their captions from the tables: a German user reads German ones.
TEST(TalixZelLayout, StatusLedCaptionsFollowTheLanguage)
{
    TestPageRig rig;
    auto language = [](int l) {
        for (TLNGLang2System *t : {LNG_MainTable(), LNG_ModelTable()})
            if (t)
                t->ChangeLang(l);
    };
    struct Case {
        int language;
        const char *fuse, *thermalMemory, *limit;
    } cases[] = {{3, "Sicherung", "Thermospeicher", "I-Grenze"}, {1, "Fusibile", "Mem. termica", "Lim. I"},
                 {2, "Fuse", "TH mem", "I lim"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        language(c.language);
        rig.page->VKLanguage();
        EXPECT_EQ(rig.page->lblLedFuse->text(), c.fuse);
        EXPECT_EQ(rig.page->findChild<QLabel *>("lblLedTH_Mem")->text(), c.thermalMemory);
        EXPECT_EQ(rig.page->findChild<QLabel *>("lblIlim")->text(), c.limit);
    }
}

// The control-mode pop-up and the communication pop-up take their captions from the tables: the
// squared-current page has a caption of its own (not its control's name), the "no control" tab and
// read-out say so in words, and the name fields are captioned in the user's language.
TEST(TalixZelLayout, PopUpCaptionsAndTheNoControlReadOutFollowTheLanguage)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    auto language = [](int l) {
        for (TLNGLang2System *t : {LNG_MainTable(), LNG_ModelTable()})
            if (t)
                t->ChangeLang(l);
    };
    const auto restore = qScopeGuard([&] {
        language(2);
        rig.page->VKLanguage();
    });
    struct Case {
        int language;
        const char *squaredCurrent, *noControlTab, *hostName, *stationName, *noControlShown;
    } cases[] = {{3, "Regelung auf I²", "KEINE", "Hostname", "Profinet-Name", "Regelung: KEINE"},
                 {2, "Control on I squared", "NO", "Host name", "Profinet name", "Control: NO"}};
    rig.sim.model.setReg(19, 1);   // the unit runs with no control
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        language(c.language);
        rig.page->VKLanguage();
        auto *i2 = rig.page->findChild<QLabel *>("lblFeedI2");
        ASSERT_TRUE(i2);
        EXPECT_EQ(i2->text().toStdString(), c.squaredCurrent);
        EXPECT_EQ(rig.page->OPFeedback->tabText(PageNo).toStdString(), c.noControlTab);
        EXPECT_EQ(rig.page->findChild<QLabel *>("lblHostName")->text().toStdString(), c.hostName);
        EXPECT_EQ(rig.page->findChild<QLabel *>("lblProfinetName")->text().toStdString(), c.stationName);
        EXPECT_TRUE(rig.waitFor([&] { return rig.page->lblMonFeedback->text() == QString::fromUtf8(c.noControlShown); }, 3000))
            << rig.page->lblMonFeedback->text().toStdString();
    }
}

// On line, with the unit's readings in every read-out, the page still fits the room the main
// window leaves it at 1280 x 800 (1055 pixels beside the navigator) in each language: no
// sideways scroll bar, and the head row's last tool button and the set-point buttons in view.
TEST(TalixZelLayout, FitsBesideTheNavigatorOnLineInEveryLanguage)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.page->resize(1055, 720);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.page->lblMonInput1->text().isEmpty() && !rig.page->lblSN->text().isEmpty(); }));
    auto language = [](int l) {
        for (TLNGLang2System *t : {LNG_MainTable(), LNG_ModelTable()})
            if (t)
                t->ChangeLang(l);
    };
    for (int l : {1, 2, 3}) {
        SCOPED_TRACE(l);
        language(l);
        rig.page->VKLanguage();
        // A refresh after the change: the read-outs carry the new language's words.
        const QString before = rig.page->lblMonSize->text();
        rig.waitFor([&] { return rig.page->lblMonSize->text() != before; }, 1500);
        QCoreApplication::processEvents();
        QWidget *content = rig.page->SBTalixZEL->widget();
        std::string columns;
        for (QWidget *w : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            columns += " " + w->objectName().toStdString() + "=" + std::to_string(w->minimumSizeHint().width());
        EXPECT_EQ(rig.page->SBTalixZEL->horizontalScrollBar()->maximum(), 0)
            << "the page wants " << content->minimumSizeHint().width() << " px:" << columns;
        const QRect view(rig.page->SBTalixZEL->viewport()->mapTo(rig.page.get(), QPoint()),
                         rig.page->SBTalixZEL->viewport()->size());
        for (QWidget *w : {static_cast<QWidget *>(rig.page->TBFastTune2), static_cast<QWidget *>(rig.page->GBPW100)}) {
            const QRect r(w->mapTo(rig.page.get(), QPoint()), w->size());
            EXPECT_TRUE(view.contains(r)) << w->objectName().toStdString() << " at " << r.x() << "+" << r.width();
        }
    }
    language(2);
    rig.page->VKLanguage();
}
