#pragma once
// What sets the TALIX S and TaleX 1x3 TEST pages apart from the TALIX C family page they are built
// on: controls they lack or keep hidden for good, the check-box suffixes their binder takes, the
// captions they leave alone, and the steps of the unit check, the layout check and the refresh
// that work otherwise. Plain data and pure functions, no widgets: the form reads the description,
// tests read the functions.
#include "VKTalixCRegs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

struct TVKTalixZelVariant {
    enum class Page { C, S, OneByThree };
    Page page = Page::C;

    // Check boxes bound as ChkBPar<n><suffix>.
    QString checkSuffixes = QStringLiteral("abcdefg");
    // Controls the page does not have: unbound, hidden, never shown.
    QStringList absent;
    // Controls the page has but never shows.
    QStringList hiddenForGood;
    // Caption keys of the TEST section the page does not set.
    QStringList languageKeysNotSet;
    // Tabs of the control-mode pager the page offers (empty: all).
    QList<int> feedbackTabs;

    // ---- going on line (CheckInitialValue) ----
    bool presetSafetyRamp = true;        // the safety-ramp boxes from register 18
    enum class UnitCheck { TypeTable, ModelCodeOnly, ModelCodeAny };
    UnitCheck unitCheck = UnitCheck::TypeTable;
    bool voltageScaleOnLine = true;      // the voltage gauge scaled once, from register 47
    bool extendedBoxesOnLine = true;     // ChkBPar34f/g shown on extended units

    // ---- layout check (CheckModel) ----
    enum class Layout { ByModel, TalixS, TalixCRules };
    Layout layout = Layout::ByModel;

    // ---- access levels ----
    int fastTuneLevel = 1;
    bool levelWritesLock = false;        // register 1 follows the access level
    bool refreshAccessOnShow = true;
    bool fastTuneOffLineMessage = false;

    // ---- refresh (VKRefreshTestValue) ----
    bool writeEnableSlider = true;
    enum class VoltageGauge { Value, ValueAndScale, None };
    VoltageGauge voltageGauge = VoltageGauge::Value;
    enum class CurrentGauge { ByModel, Phases, None };
    CurrentGauge currentGauge = CurrentGauge::ByModel;
    bool currentSplit = true;
    enum class OutputGauge { Capped, Raw, None };
    OutputGauge outputGauge = OutputGauge::Capped;
    bool singleReference = true;         // SBPw, TBEnable, selector buttons, LedRUN
    bool rescaleWarning = true;
    bool currentLimitDisplay = true;     // texts
    bool currentLimitSlider = true;      // TBCurrentLimit and GBCurLimSel
    bool input2 = true;                  // RefreshInput2 and the CBPar116 reload
    bool lineVoltageLabel = true;
    bool fuseFanMemoryLeds = true;
    // The HB, fuse and fan lights of a unit without them stay in their places, greyed and dark,
    // instead of coming and going with the unit's options.
    bool absentLightsGreyed = false;
    bool bakeoutLed = true;
    bool currentLimitColours = true;
    bool monSizeIntegerForm = true;      // from 1000 on the size is shown without decimals
    bool serialWithVersion = true;
    uint32_t thermalLedColour = 0x0000FF;  // lit colour of LedTH ($BBGGRR)
    enum class ThermalLed { C, BitOnly, ExtendedColours };
    ThermalLed thermalLed = ThermalLed::C;
    bool channels = false;               // the three channels of the 1x3
    bool routing = true;                 // the input routing drawing
    bool retransmissionScale = true;     // SE124 follows the scale type in register 68

    // The layout of the page for unit type t (parameter 36) and the current-limit option c101
    // (parameter 101), by the page's rule.
    VKTalixC::Layout LayoutFor(uint16_t t, uint16_t c101, const QString &modelKey, bool openMode) const;

    static const TVKTalixZelVariant &ForC();
    static const TVKTalixZelVariant &ForS();
    static const TVKTalixZelVariant &ForOneByThree();
};

namespace VKTalixZelVariant {

// ---- TALIX S ----
constexpr uint16_t TalixSModelCode = 9;
// The unit check of the S page: the model code only (register 36 plays no part). A failed read
// refuses.
bool TalixSUnitPasses(bool skipCheck, bool readsOk, bool model121Ok, uint16_t r121);
// Word written to register 1 for an access level: the unlock word at 5 and 6, the low word below.
uint16_t TalixSLevelWord(int level);
// Voltage-gauge maximum from the raw registers 43 and 47 (1 when 47 is 0 or the scale is 0).
int TalixSVoltageMax(uint16_t raw43, uint16_t raw47);
// "S.N: 2024031-512345-678" without version and release.
QString SerialNumberShort(const std::array<uint16_t, 4> &groups);
// The unit-type message with the model line only (pages that check no type).
QString ModelOnlyMessage(const QString &prefix, const QString &modelDisplay, uint16_t r121, uint16_t modelCode);
// Layout of the S page for unit type t (only the BF firing tab).
VKTalixC::Layout TalixSLayoutForType(uint16_t t, bool openMode);

// ---- TaleX 1x3 ----
struct Channel {
    int setPointReg;   // 15, 68, 69
    int enableBit;     // 2, 1, 0 of register 14
};
inline constexpr Channel Channels[3] = {{15, 2}, {68, 1}, {69, 0}};
// Register 14 as 16 digits, most significant first, in groups of four: "0000 - 0000 - 0000 - 0101".
QString CommandBitsText(uint16_t r14);
// $BBGGRR lit colour of LedTH on an extended unit: red when bit 3 is clear or bit 5 set, else
// orange.
uint32_t ExtendedThermalColour(uint16_t r13);
// Word of a percentage button: 0, 512, 1023.
uint16_t PercentWord(int percent);

} // namespace VKTalixZelVariant
