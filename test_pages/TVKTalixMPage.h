#pragma once
// Behaviour of the TEST page of the TALIX M, M 3PH and CL units, without widgets: what one refresh
// tick shows (TVKTalixMView, built from the unit's registers and the recipe's parameters), the
// unit check made when going on line, the commands, and the tab clicks of the firing and feedback
// pagers. The form (TFormTALIXTest1) lays out the controls, applies the view and forwards the
// user's actions here.
#include "VKTalixMRegs.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class TVKTestSession;
class IExpertComStatus;
class IVKPageData;
class VKPageTexts;

// Everything one tick shows, in the order of the refresh. Optional members leave their control as
// it was.
struct TVKTalixMView {
    bool linkError = false;          // the rest is not filled
    bool typeChanged = false;        // register 36 changed: lay the page out again
    // firing-page fields (and the hidden regulator fields)
    int burst = 0, zcCycle = 0, ramp = 0, burstDelay = 0, prop = 0, integral = 0;
    // tuning and limit fields
    int limitField = 0;              // txtPACurrentLimit
    bool limitFieldVisible = false;
    int loadVoltage = 0;
    double loadCurrent = 0;
    std::optional<double> loadCurrentStep;
    int loadCurrentDecimals = 0;
    // voltage
    QString voltageText, voltageHint, voltageMaxText;
    int voltage = 0, voltageMax = 1;
    // current
    QString currentText, currentHint, currentMaxText;
    double current = 0, currentMax = 1, currentSplit = 0;
    // power
    QString powerText, powerHint;
    int power = 0;
    // reference and rescaling
    QString referenceText;
    int reference = 0;               // SBPw
    int rescaling = 0;               // SERescaling
    // current limit
    QString limitText, limitRealText;
    int limitSlider = 0;             // TBCurrentLimit
    // command buttons
    bool enableEnabled = false, enableOn = false;
    bool inpSelEnabled = false, referenceFromSerial = false;
    bool limitPanels = false, limitFromSerial = false;
    // pagers
    std::optional<int> firingPage;
    std::optional<QString> firingLabel;
    std::optional<int> feedbackPage;
    std::optional<QString> feedbackLabel;
    std::optional<QString> requestText;
    // digital inputs: a caption only when the function code changed
    std::array<std::optional<QString>, 2> diCaption;
    std::array<bool, 2> diActive{};
    // status lights; while calibrating LedTH and the limit look keep their state (nullopt)
    bool calibrating = false;
    bool ledOn = false, ledSC = false, ledHB = false;
    std::optional<bool> ledTH;
    std::optional<bool> inCurrentLimit;
};

class TVKTalixMPage
{
public:
    explicit TVKTalixMPage(TVKTestSession &session);

    TVKTestSession &Session() { return m_session; }
    QString ModelKey() const;
    QString TabTestName() const;

    // ---- refresh ----
    // One tick (nothing without a thread: returns false). Sets the Expert page's status when one
    // is recorded. The input captions are looked up only when a function code changed.
    bool BuildView(TVKTalixMView &view, VKPageTexts &texts);
    // The link is down: the Expert page, when one is recorded, says ERROR.
    void ShowLinkDown();
    // Forgets the cached input function codes: the next tick sets both captions (language change).
    void ResetInputCaptions() { m_diTag = {kNoTag, kNoTag}; }

    // ---- going on line ----
    // Reads 36 and 121 directly into the image and the recipe and decides; false shows the
    // unit-type message. A failed read fails the check unless the check is switched off.
    bool CheckUnitType();
    // Reads 40, 45, 42 and 38 directly into the image and the recipe.
    void CheckInitialValue();
    // The decision alone, on image words.
    static bool UnitPasses(const QString &modelKey, bool skipCheck, bool readsOk, bool model121Ok, uint16_t r36);

    // ---- commands (silent without a thread) ----
    void GBPWClick(int percent);                 // 0, 50, 100
    void SBPwChange(int position);               // the user moved the slider
    void SERescalingCommit(std::optional<int> value);
    void GBInpSelClick(int imageIndex);
    void GBEnableClick(int imageIndex);
    void GBCurLimSelClick(int imageIndex);
    void TBCurrentLimitChange(int position);
    void txtPACurrentLimitCommit(std::optional<int> value);
    void txtLoadVoltageCommit(std::optional<int> value);
    void txtLoadCurrentCommit(std::optional<double> value);
    // Firing-page fields, on commit.
    void txtNumBurstCommit(int value);           // 20
    void txtRampCommit(int value);               // 23 (burst ramp and PA soft start)
    void txtBurstDTCommit(int value);            // 22
    void txtZC_TCCommit(int value);              // 24
    // Slave address 1..247; another value is refused with "TST_AddressRange".
    bool SEIndirizzoCommit(int address);

    // ---- pagers ----
    // A click on the page whose code is given: with the thread out of the way, one direct write
    // of 18 / 19 unless an active input forces the mode. False when nothing ran (no thread).
    bool OPFiringTabClick(int page);
    bool OPFeedTabClick(int page);
    // The command word's bit as the unit last reported it (a toggle shows the unit's answer).
    bool CommandBit(int bit) const;
    // The layout for the unit's type when it is due: asked for (ForzaRefresh != 0) or the type
    // changed at its last reading. Nothing for a type without a layout.
    std::optional<VKTalixM::TypeLayout> LayoutDue(int ForzaRefresh) const;

    // Whether the firing pager may move from its active page.
    bool FiringChangeAllowed(int activePage) const;
    // Runs inside a pager click right before its write (tests take the page off line here).
    std::function<void()> BeforePagerWrite;

private:
    IExpertComStatus *expertStatus() const;
    bool pagerClick(int reg, int function, uint16_t code);
    void commandBit(int bit, int imageIndex);
    static constexpr uint16_t kNoTag = 100;   // matches no function code
    TVKTestSession &m_session;
    std::array<uint16_t, 2> m_diTag{kNoTag, kNoTag};
};
