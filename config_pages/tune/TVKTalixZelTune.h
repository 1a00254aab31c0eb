#pragma once
// Behaviour of the service ("Fast Tune") pages of the TALIX C family and of the TALIX S, without
// widgets: which areas each access level shows and enables, what one refresh tick shows (built
// from the unit's registers and the recipe's parameters), and the commands: the second port,
// WiFi and log switches with their fresh read of register 6, the COM2 enable word, input
// calibration, save, restore and factory default of the unit's configuration, and the access
// passwords. The forms (TFormTalixZelTune, TFormTalixSTune) lay out the controls and forward the
// user's actions here.
#include "VKTalixCLinks.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class TVKTestSession;
class VKTalixZelPoller;

enum class TVKTuneKind { C, S };

// Pages of the options pager, in their order.
enum TVKTunePage : int {
    TunePageRetransmission = 0,
    TunePageInput1,
    TunePageInput2,
    TunePageDigital,
    TunePageLog,
    TunePageSerial,
    TunePageWatchDog,
    TunePageWiFi,
    TunePageDisplay,
    TunePageSaveRestore,
    TunePagePasswords,
    TunePageCount
};

// What one access level gives on a page.
struct TVKTalixZelTuneAccess {
    std::array<bool, TunePageCount> pageVisible{};
    bool se128Enabled = false;      // temperature alarm
    bool unitDataEnabled = false;   // CBPar36, SE62, SE41, SE39
    bool adjustEnabled = false;     // SE67, SE42
    bool calEnabled = false;        // "Cal 0" and "Cal Span" of both inputs
    bool saveEnabled = false, restoreEnabled = false, factoryEnabled = false;
    std::array<bool, 4> passwordVisible{};   // mebPass1..4
};

// Whether level passes need as the log-in does without asking: level 5 (the TALIX S code) passes
// nothing on the other pages.
bool TuneLevelPasses(TVKTuneKind kind, int level, int need);
TVKTalixZelTuneAccess TuneAccess(TVKTuneKind kind, int level);
// The temperature field: always on the S page; on the C page level 6 for extended units (size above
// 10999) and small units (size 300 to 400), any level otherwise.
bool TuneTemperatureVisible(TVKTuneKind kind, int level, uint16_t p62);

struct TVKTalixZelTuneView {
    TVKTalixZelTuneAccess access;
    bool temperatureVisible = true;
    bool ledTH = false;
    // Calibration result of the input last calibrated from the page (nothing: left as it is).
    std::optional<QString> resInp1, resInp2;
    bool com2Checked = false;
    bool profibus = false, profinet = false, modbusTcp = false, modbusRtu = false;
    bool portNone = true, portFieldbus = false, portRs485 = false;
    bool wifiPanel = false;   // pnlWiFi (module present)
    bool wifiOn = false;      // CBPar120 shown, "WiFi" selected
    bool logOn = false;       // pnlLog shown, "Log" selected
    bool se70Visible = false; // log time
    VKTalixC::ModbusTcpLines addresses;
    QString wifiAddress;      // registers 94..97
};

class TVKTalixZelTune
{
public:
    TVKTalixZelTune(TVKTuneKind kind, TVKTestSession &session, VKTalixZelPoller &poller);

    TVKTuneKind Kind() const { return m_kind; }
    TVKTestSession &Session() { return m_session; }
    // Access level of the active recipe.
    static int Level();
    // Text of the recipe's TabName section ("-" when missing).
    QString Text(const QString &key) const;
    QString TabName() const;

    // The analogue input whose calibration was last started here (0 before any).
    uint16_t NumInput = 0;

    TVKTalixZelTuneView BuildView() const;

    // ---- commands; each starts with the on-line test (showing "BeOnLine") ----
    enum class Radio { PortNone, PortFieldbus, PortRs485, WiFiNone, WiFiOn, LogNone, LogOn };
    struct RadioResult {
        bool written = false;
        std::optional<bool> enableVisible;   // the second-port buttons show or hide "Enable"
    };
    // Reads register 6 afresh, changes its bits, writes it (forced), then 0 to register 119 for the
    // second-port and WiFi buttons, and reads 6 again. A read that does not come back writes
    // nothing and tells the user.
    RadioResult RadioClick(Radio r);
    // 119 := (119 & 0x0FFC) | (6 & 3) when ticked, 119 & 0x0FFC when cleared.
    bool Com2EnableClick(bool checked);
    // Input 1: 1 (zero) / 2 (span); input 2: 3 / 4, to register 35.
    bool CalibrateClick(int input, bool span);
    // After the question of "msgConfSave" / "msgConfRestore": register 14 with bit 6 / 7, then the
    // guard word to register 8.
    bool SaveClick();
    bool RestoreClick();
    // After Yes to "msgConfFactoryDef" and to "msgConfFactoryDef2": the command word to register 7.
    bool FactoryDefaultClick();
    // Stores a new password of level 1..4 (hashed); an empty text changes nothing.
    bool PasswordSet(int level, const QString &text);
    // A click on a Modbus TCP address: opens "http://" + the IP address (registers 71..74), only
    // when it is four octets 0..255.
    bool ModbusTcpClick();
    // The Profinet station name; nothing without a thread, and nothing (the user told) when the
    // thread did not deliver it in time.
    std::optional<QString> ReadProfinetName();

private:
    bool online();
    bool ask(const QString &key);
    void tellNoAnswer();

    TVKTuneKind m_kind;
    TVKTestSession &m_session;
    VKTalixZelPoller &m_poller;
};
