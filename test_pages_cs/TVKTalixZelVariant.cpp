/*
 * Builds the fixed variants of the TEST page once each, as function-local statics handed out by
 * reference: the default one, the TALIX S one and the TaleX 1x3 one, which differ only in the
 * fields they override. LayoutFor then turns a unit type and its register 101 word into a layout
 * by the variant's layout rule. The functions of the VKTalixZelVariant namespace hold the TALIX S
 * rules (unit check, level word, voltage-gauge maximum, layout per type) and small helpers shared
 * by the variants: the short serial number, the model-only refusal message, register 14 as bit
 * text, the extended thermal colour and the percentage words.
 */
#include "TVKTalixZelVariant.h"

#include "VKTestSession.h"
#include "VKUnitWordsTalixC.h"

#include <cmath>

using namespace VKTalixC;

// The default-constructed variant: every field keeps the value it is declared with, and those
// values make the C page.
const TVKTalixZelVariant &TVKTalixZelVariant::ForC()
{
    static const TVKTalixZelVariant v;
    return v;
}

const TVKTalixZelVariant &TVKTalixZelVariant::ForS()
{
    // The lambda starts from a default variant and overrides only what differs; C++ runs a
    // static's initialiser once, on the first call, even when several threads call together.
    static const TVKTalixZelVariant v = [] {
        TVKTalixZelVariant s;
        s.page = Page::S;
        s.checkSuffixes = QStringLiteral("abc");
        s.absent = {QStringLiteral("TBCurrentLimit"), QStringLiteral("lblCLRef"), QStringLiteral("SBCurrentLinitPnl"),
                    QStringLiteral("SBCurrentLinit"), QStringLiteral("ChkBPar52"), QStringLiteral("SE63"),
                    QStringLiteral("SE64"), QStringLiteral("lblCapSE63"), QStringLiteral("lblCapSE64"),
                    QStringLiteral("GBCurLimSel"), QStringLiteral("lblcurrentLimitSel"),
                    QStringLiteral("lblCurrentLimit"), QStringLiteral("lblCurrenttLimit"),
                    QStringLiteral("_LEDCurrenttLimitReal"), QStringLiteral("lblIlimRef"), QStringLiteral("lblSE16"),
                    QStringLiteral("LedFUSE_HP"),
                    QStringLiteral("lblLedFuse"), QStringLiteral("LedANEM_HP"), QStringLiteral("lblLedAnem"),
                    QStringLiteral("LedTH_Mem"), QStringLiteral("lblLedTH_Mem"), QStringLiteral("lblMonVLine"),
                    QStringLiteral("ChkBPar34xxxxx"), QStringLiteral("ChkBPar34d"), QStringLiteral("ChkBPar34f"),
                    QStringLiteral("ChkBPar34g")};
        s.hiddenForGood = {QStringLiteral("pnlCurrentLinitRef"), QStringLiteral("SPReference"),
                           QStringLiteral("TBSerialCom"), QStringLiteral("TBFastTune2"), QStringLiteral("TBBakeout"),
                           QStringLiteral("LedBakeout"), QStringLiteral("lblLedBakeout"), QStringLiteral("LEDCurrent1"),
                           QStringLiteral("LedILim"), QStringLiteral("lblIlim"),
                           QStringLiteral("lblDtaLog"), QStringLiteral("SPTotalizer"), QStringLiteral("PanInput2"),
                           QStringLiteral("imgAI1"), QStringLiteral("PanRetransmission"),
                           QStringLiteral("lblValPar116"), QStringLiteral("lblInputSelection"),
                           QStringLiteral("GBInpSelVK64N"), QStringLiteral("GBInp1_2_Selection")};
        s.languageKeysNotSet = {QStringLiteral("lblCurrentLimit"), QStringLiteral("lblCLRef"),
                                QStringLiteral("LedANEM_HP")};
        s.feedbackTabs = {PageNo};
        s.presetSafetyRamp = false;
        s.unitCheck = UnitCheck::ModelCodeOnly;
        s.voltageScaleOnLine = false;
        s.extendedBoxesOnLine = false;
        s.layout = Layout::TalixS;
        s.fastTuneLevel = 5;
        s.levelWritesLock = true;
        s.refreshAccessOnShow = false;
        s.fastTuneOffLineMessage = true;
        s.voltageGauge = VoltageGauge::ValueAndScale;
        s.currentGauge = CurrentGauge::Phases;
        s.currentSplit = false;
        s.outputGauge = OutputGauge::Raw;
        s.rescaleWarning = false;
        s.currentLimitDisplay = false;
        s.currentLimitSlider = false;
        s.input2 = false;
        s.lineVoltageLabel = false;
        s.fuseFanMemoryLeds = false;
        s.currentLimitColours = false;
        s.monSizeIntegerForm = false;
        s.serialWithVersion = false;
        s.thermalLed = ThermalLed::BitOnly;
        s.thermalLedColour = 0xFFFF00;   // aqua
        s.routing = false;
        return s;
    }();
    return v;
}

const TVKTalixZelVariant &TVKTalixZelVariant::ForOneByThree()
{
    // Same pattern as ForS: a default variant with the 1x3 overrides, built once on the first
    // call.
    static const TVKTalixZelVariant v = [] {
        TVKTalixZelVariant t;
        t.page = Page::OneByThree;
        t.checkSuffixes = QStringLiteral("abc");
        // The gauges go; their captions stay and name the read-outs beneath them.
        t.absent = {QStringLiteral("_DMVoltage"), QStringLiteral("_DMCurrent"), QStringLiteral("_DMReadPower"),
                    QStringLiteral("SBPw"), QStringLiteral("TBEnable"), QStringLiteral("LedRUN"),
                    QStringLiteral("lblLedRUN"), QStringLiteral("TBCurrentLimit"), QStringLiteral("lblCLRef"),
                    QStringLiteral("GBCurLimSel"), QStringLiteral("lblcurrentLimitSel"), QStringLiteral("ChkBPar52"),
                    QStringLiteral("CBClEnable"), QStringLiteral("lblSE16"), QStringLiteral("PanInput2"),
                    QStringLiteral("CBPar105"), QStringLiteral("CBPar116"), QStringLiteral("ATxtPar137"),
                    QStringLiteral("lblATxtPar137"), QStringLiteral("lblValPar116"), QStringLiteral("GBInpSelVK64N"),
                    QStringLiteral("GBInp1_2_Selection"), QStringLiteral("imgAI1"), QStringLiteral("lblExtInput"),
                    QStringLiteral("lblInputSelection"), QStringLiteral("TBBakeout"), QStringLiteral("LedBakeout"),
                    QStringLiteral("lblLedBakeout"), QStringLiteral("SS_WriteEnabled"), QStringLiteral("lblMonVLine"),
                    QStringLiteral("ChkBPar34xxxxx"), QStringLiteral("ChkBPar34d"), QStringLiteral("ChkBPar34f"),
                    QStringLiteral("ChkBPar34g"), QStringLiteral("btnRefComp"), QStringLiteral("GBPW0"),
                    QStringLiteral("GBPW50"), QStringLiteral("GBPW100"), QStringLiteral("lblInpRef")};
        // The retransmission panel would show the set points of channels 2 and 3 as a type and
        // a source: it stays hidden.
        t.hiddenForGood = {QStringLiteral("PanRetransmission"), QStringLiteral("SPTotalizer")};
        t.languageKeysNotSet = {QStringLiteral("TBBakeout"), QStringLiteral("lblInput2_Title"),
                                QStringLiteral("lblInput2_Type"), QStringLiteral("lblInput2_Function"),
                                QStringLiteral("lblCurrentLimit"), QStringLiteral("LedANEM_HP"),
                                QStringLiteral("lblCLRef")};
        t.presetSafetyRamp = false;
        // Unlike the TALIX S, which uses ModelCodeOnly, this page checks with ModelCodeAny.
        t.unitCheck = UnitCheck::ModelCodeAny;
        t.voltageScaleOnLine = false;
        t.extendedBoxesOnLine = false;
        t.layout = Layout::TalixCRules;
        t.writeEnableSlider = false;
        t.voltageGauge = VoltageGauge::None;
        t.currentGauge = CurrentGauge::None;
        t.outputGauge = OutputGauge::None;
        t.singleReference = false;
        t.rescaleWarning = false;
        t.currentLimitSlider = false;
        t.input2 = false;
        t.lineVoltageLabel = false;
        t.bakeoutLed = false;
        t.currentLimitColours = false;
        t.absentLightsGreyed = true;
        t.thermalLed = ThermalLed::ExtendedColours;
        t.channels = true;
        t.routing = false;
        // Register 68 is channel 2's set point here, not a scale type.
        t.retransmissionScale = false;
        return t;
    }();
    return v;
}

// Only the ByModel rule uses modelKey; the TalixS rule ignores both modelKey and c101.
VKTalixC::Layout TVKTalixZelVariant::LayoutFor(uint16_t t, uint16_t c101, const QString &modelKey, bool openMode) const
{
    switch (layout) {
    case Layout::TalixS:
        return VKTalixZelVariant::TalixSLayoutForType(t, openMode);
    case Layout::TalixCRules: {
        // The TALIX C rules for every unit type; the page has no gauges and no second input.
        VKTalixC::Layout l = LayoutForType(t, QStringLiteral("TALIXC"), openMode, c101);
        // Clearing these makes the layout leave the second input and the needles as they are,
        // since the page has neither.
        l.refreshInput2 = false;
        l.extraNeedleOpacity.reset();
        l.mainNeedleColour.reset();
        return l;
    }
    case Layout::ByModel:
        // Leaves the switch so the layout is looked up by the recipe's own model key.
        break;
    }
    return LayoutForType(t, modelKey, openMode, c101);
}

namespace VKTalixZelVariant {

bool TalixSUnitPasses(bool skipCheck, bool readsOk, bool model121Ok, uint16_t r121)
{
    // A skipped check passes even when the reads failed; otherwise the reads, the register 121
    // check and the exact TALIX S model code must all hold.
    if (skipCheck)
        return true;
    return readsOk && model121Ok && r121 == TalixSModelCode;
}

uint16_t TalixSLevelWord(int level)
{
    // Level 5 and above get the unlock word, any lower level gets the low-level word: level 4
    // sends the low word, level 5 the unlock word.
    return level >= 5 ? VKTalixC_WriteUnlockWord : VKTalixC_WriteLevelLowWord;
}

int TalixSVoltageMax(uint16_t raw43, uint16_t raw47)
{
    // A zero in register 47 gives a maximum of 1, so the gauge never gets a zero range.
    if (raw47 == 0)
        return 1;
    // Register 43 plus a fifth, truncated: 100 gives 120. A raw 43 of 0 also ends as 1.
    const int max = static_cast<int>(std::trunc(raw43 * 1.2));
    return max > 0 ? max : 1;
}

QString SerialNumberShort(const std::array<uint16_t, 4> &groups)
{
    // The serial text is cut just before " Ver:"; when that marker is absent indexOf gives -1 and
    // QString::left(-1) keeps the whole text.
    QString s = SerialNumberText(groups, 0, 0);
    return s.left(s.indexOf(QStringLiteral(" Ver:")));
}

QString ModelOnlyMessage(const QString &prefix, const QString &modelDisplay, uint16_t r121, uint16_t modelCode)
{
    // HTML for the refusal message: only the model display is escaped, so prefix must already be
    // valid HTML; both words show as four hex digits.
    return prefix + QStringLiteral(" <B>") + modelDisplay.toHtmlEscaped() + QStringLiteral("</B><HR><BR> ")
        + QStringLiteral("(Par121) %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ActualModel)) + Hex4(r121)
        + QStringLiteral("</B>Hex")
        + QStringLiteral(" --> %1  = <B>").arg(VKTestUnitCheckWord(VKUnitCheckWord::ModelRequired)) + Hex4(modelCode)
        + QStringLiteral("</B>Hex<BR>");
}

VKTalixC::Layout TalixSLayoutForType(uint16_t t, bool openMode)
{
    // Colours in the $BBGGRR form that VKBgr reads.
    constexpr uint32_t grey = 0x808080, green = 0x008000;
    VKTalixC::Layout l;
    // Only the bit-firing tab is offered for every type; the neutral box only for types 9 and 10.
    l.neutralBox = t == 9 || t == 10;
    l.firingTabs.fill(false);
    l.firingTabs[PageBF] = true;
    if (t == 7 || t == 10) {
        l.se25b = true;
        l.title = true;
        // Type 7 hides the extra needle (opacity 0) and type 10 shows it; both draw the main
        // needle grey.
        l.extraNeedleOpacity = t == 7 ? 0 : 255;
        l.mainNeedleColour = grey;
    } else if (t == 8 || t == 9) {
        // Types 8 and 9 show SE25b only in open mode and draw the main needle green.
        l.se25b = openMode;
        l.extraNeedleOpacity = 255;
        l.mainNeedleColour = green;
    } else {
        // Any other type returns here, before the safety-ramp boxes are turned on.
        return l;
    }
    l.safetyRampBoxes = true;
    return l;
}

QString CommandBitsText(uint16_t r14)
{
    QStringList groups;
    // Groups and bits both run from the high end, so the text reads most significant bit first:
    // 0x0003 gives "0000 - 0000 - 0000 - 0011".
    for (int g = 3; g >= 0; --g) {
        QString bits;
        for (int b = 3; b >= 0; --b)
            bits += Bit(r14, g * 4 + b) ? u'1' : u'0';
        groups << bits;
    }
    return groups.join(QStringLiteral(" - "));
}

uint32_t ExtendedThermalColour(uint16_t r13)
{
    constexpr uint32_t red = 0x0000FF, orange = 0x004080FF;
    // Orange only when the warning bit is set and the thermal bit is clear; a set thermal bit or a
    // clear warning bit gives red.
    return (!Bit(r13, StsTHWarning) || Bit(r13, StsTH)) ? red : orange;
}

// Anything from 100 gives 1023, 50..99 gives 512 and anything lower, negatives included, gives 0:
// 75 sends 512.
uint16_t PercentWord(int percent) { return percent >= 100 ? 1023 : percent >= 50 ? 512 : 0; }

} // namespace VKTalixZelVariant
