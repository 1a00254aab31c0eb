#pragma once
// Behaviour of the TEST page of the SOLVARA 1PH/2PH/3PH and VK58E 2PH/3PH units, without
// widgets: what one refresh tick shows (TVKSolvaraView), the full scales of the gauges from the
// unit's ratings, the unit check made when going on line, and the commands. The form
// (TFormSV3PHTest1) lays out the controls, applies the view and forwards user actions here.
#include "VKSolvaraRegs.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class IVKPageData;
class TVKRecipes;
class TVKTestSession;
class TVKValue;

struct TVKSolvaraView {
    QString verText;                       // lblSerch: "Ver:" and the firmware
    VKSolvara::Lights lights;
    // reference (register 3)
    bool referenceControlsVisible = false; // SBPw and the three presets
    int inpSelImage = 0;
    std::optional<QString> ledPower;       // nothing: register 3 is neither 0 nor 1
    std::optional<int> dmPw;
    std::optional<int> sbPw;               // tenths; register 3 = 1 only
    std::optional<QString> powerHint;
    // measurements
    int dmMisVoltage = 0;
    QString ledMisVoltage;
    int dmMis = 0;
    QString ledMis;
    int dmMisR = 0, dmMisS = 0, dmMisT = 0;
    QString ledMisR, ledMisS, ledMisT;
    QString limitAmps;                     // lbldisplaiCurrentLimit
    bool startStopDown = false;            // register 45 = 1
    bool currentLimitActive = false;       // register 51 = 1
    // current limit (register 90)
    bool limitControlsVisible = false;     // SECurrentLimit, SBCurrentLimit and their labels
    int curLimSelImage = 0;
    QString ledCurrentLimit;
    int dmAmpLimit = 0;
    std::optional<int> sbCurrentLimit;     // tenths; register 90 = 1 only
    std::optional<double> seCurrentLimit;
    int seCurrentLimitDecimals = 0;
    std::optional<int> loadPicture;        // nothing: the picture stays
    int dmMisLine = 0;
    QString ledMisLine;
    bool startStopSwitch = false;          // register 5 = 1
};

// Full scales of the gauges (RefreshDynLabel); a field left empty keeps the gauge's scale.
struct TVKSolvaraScales {
    VKSolvara::VoltageScale voltage;
    std::optional<int> powerKw;
    std::optional<int> current;
};

class TVKSolvaraPage
{
public:
    explicit TVKSolvaraPage(TVKTestSession &session);

    TVKTestSession &Session() { return m_session; }
    // Text of the active recipe's TabTestName section ("-" when missing).
    QString Text(const QString &key) const;

    // ---- refresh ----
    TVKSolvaraView BuildView() const;
    static TVKSolvaraView BuildView(const IVKPageData &d);
    TVKSolvaraScales Scales() const;
    static TVKSolvaraScales Scales(const IVKPageData &d);

    // ---- unit check (going on line) ----
    struct UnitCheck {
        bool readOk = false;
        bool passed = false;
        uint16_t r121 = 0;
        QString message;   // the unit-type message when refused
    };
    // Reads register 121 directly, copies it into the recipe's P121 and checks it (mask $00FF).
    // A failed read refuses the unit. Skipped (passed) when the check is switched off.
    UnitCheck CheckUnit();
    static QString UnitTypeMessage(const TVKRecipes *rec, uint16_t r121);

    // ---- commands; each checks on line itself ----
    void GBPWClick(int percent);           // 0, 50 or 100
    void SBPwChange(int position);         // tenths
    void GBInpSelClick();
    void GBCurLimSelClick();
    void SBCurrentLimitChange(int position);   // tenths
    void SECurrentLimitCommit(double value);
    // RESET and START/STOP: direct writes with the thread stopped; off line "BeOnLine".
    void ResetClick();
    void StartStopClick();
    // A special parameter (tag = register): read it, edit it in the set-value dialog, write a
    // changed value. True when a value was written (the gauge scales are then computed again).
    bool SpecialClick(int tag, const QString &title);
    // Slave address from the address spin: 1..247, else the range message; false when refused.
    bool AddressCommit(double value);

    // The set-value dialog: edits v (a copy the caller owns) and gives the raw value chosen, or
    // nothing when the user cancelled. The form installs the dialog; without one nothing opens.
    std::function<std::optional<uint16_t>(const QString &title, const TVKValue &v, TVKRecipes *r)> AskValue;

    // Pause of the special write before the scales are computed again.
    static constexpr int SpecialWritePauseMs = 50;

private:
    bool onLine() const;
    void showNotOnLine() const;
    // Waits ms while processing events; false when the page went off line meanwhile.
    bool pause(int ms) const;
    void postLimit(double value);
    TVKSolvaraView view() const;

    TVKTestSession &m_session;
    bool m_busy = false;
};
