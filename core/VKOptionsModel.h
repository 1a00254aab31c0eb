#pragma once
// Behaviour of the options dialog without its widgets: what the controls show when the dialog is
// shown, and what each user action writes to NUXAPP.ini and does to the port, the option globals
// and the main window. Loading only reads; every write comes from one of the action methods, which
// the dialog calls from user signals only.
//
// The port, the model registry and the main window live in layers above this one; the dialog
// reaches them through IVKOptionsPort and the hooks of VKOptionsHost.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

// The serial port as the options dialog drives it (the port object implements it).
class IVKOptionsPort
{
public:
    virtual ~IVKOptionsPort() = default;
    enum class SearchKind { VK47, VK64, SV };

    virtual QStringList AvailablePorts() = 0;      // names shown in the port list
    virtual QString PortName() const = 0;          // "COM3", "ttyUSB0", "/dev/pts/4"
    virtual void SetPortName(const QString &name) = 0;
    virtual uint32_t BaudRate() const = 0;
    virtual void SetBaudRate(uint32_t baud) = 0;
    virtual bool MasterOpen() const = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual int ActiveStrumIndex() const = 0;
    virtual void SetActiveStrumIndex(int index) = 0;
    virtual int CommType() const = 0;
    virtual void SetCommType(int type) = 0;
    virtual bool Search(SearchKind kind) = 0;      // the unit search of that kind
    virtual int StrumID(int slot) const = 0;       // slave address of an instrument (0: no such slot)
    virtual bool StrumInError(int slot) const = 0;
    virtual void RefreshStatus() = 0;              // the port's text into panel 1 of the status bar
};

// One model of the registry as the models grid lists it.
struct VKOptionsModelRow {
    int Index = 0;       // registry index; the grid shows Index + 1
    QString Key;         // model key ("TALIXC"), key "Pag" + Key of [PAGES]
    QString Display;     // ModelDisplay
};

// What the dialog needs of the layers above it. Every member may stay empty: the dialog then
// only reads and writes the settings.
struct VKOptionsHost {
    IVKOptionsPort *Port = nullptr;
    // Why the port is about to be closed under the pages.
    enum class PortStop { Settings, ConnectionTest };
    // Stops every polling thread; called before the port is closed for a port or baud change
    // (Settings) or a connection test, so no thread has a transaction under way when the port
    // goes away.
    std::function<void(PortStop)> StopPolling;
    // Recipes of the registry whose Show flag is set, in registry order. Empty: the 22 model keys.
    std::function<QList<VKOptionsModelRow>()> Models;
    std::function<bool()> ExpertMode;              // model registry in expert mode
    std::function<int()> ActiveLanguage;           // language of the tables in use (1..6)
    std::function<QString()> ActiveModel;          // model key; "" or "HOME" when none is chosen
    std::function<void()> ShowTabs;                // re-lays out the navigator
    std::function<void(bool)> SetStatusBarVisible; // the main window's status bar
};

class VKOptionsModel
{
public:
    static const QStringList BaudRates;   // "4800" .. "115200", the order of the baud list

    struct Language {
        QString Caption;
        bool Visible = false;
        int Top = 0;
    };
    struct GridRow {
        VKOptionsModelRow Model;
        bool Checked = false;
    };
    // The controls as loaded on showing.
    struct State {
        std::array<Language, 6> Languages;
        int ActiveLanguage = 1;
        QStringList Ports;
        QString Port;                 // current port name
        int BaudIndex = -1;           // -1: the setting is no rate of the list, keep the selection
        uint32_t Baud = 0;            // the rate the port runs at (shown beside "Baud rate")
        QString AddText;              // "Add: " + the address the test would use
        bool AutoBaud = false;
        bool RS232 = true;
        bool VK47Enab = false, VK64Enab = false;
        int VK47Add = 1, VK64Add = 1;
        bool SVData = false;
        QString RecDir, ImgDir;
        bool UnChkModel = false;
        bool HideToolBar = false;
        bool HideStatusBar = false;
        QString IPAddr, IPPort;
        bool ShowInstrPage = false;
        bool DefAddressPage = false;
    };
    struct TestResult {
        bool Ran = false;             // false: no model chosen, "SelectAModel" was shown
        bool Found = false;
        QString AddText;              // "Add: " + address
    };

    explicit VKOptionsModel(VKOptionsHost host = {});

    const VKOptionsHost &Host() const { return m_host; }
    VKOptionsHost &Host() { return m_host; }

    // ---- creation: languages and the models grid (the grid is not rebuilt later) ----
    void Create();
    const QList<GridRow> &Grid() const { return m_grid; }

    // ---- showing: read every control's value (no writes); applies the option globals and the
    // status bar as the stored values say ----
    const State &Load();
    const State &Current() const { return m_state; }
    // Activation: the demo-address page follows the registry's expert mode.
    bool DefAddressPageVisible() const;

    // ---- user actions: each writes its key(s) at once and applies the change ----
    void ChooseLanguage(int n);
    // A port name from the list or typed: "COM12" (or "12") is port number 12, anything else a
    // device name or path. Returns false for an empty text (nothing done).
    bool ChoosePort(const QString &text);
    void ChooseBaud(int index);
    void SetAutoBaud(bool on);
    void ChooseRS232();
    TestResult ConnectionTest();
    void SetVK47Enab(bool on);
    void SetVK64Enab(bool on);
    void SetVK47Address(int address);
    void SetVK64Address(int address);
    void SetSVData(bool on);
    void SetUnChkModel(bool on);
    void SetHideStatusBar(bool checked);
    void SetModelShown(int row, bool shown);
    // OK: folders into the option globals; folders and network fields written when they differ
    // from what was loaded.
    void Ok(const QString &recDir, const QString &imgDir, const QString &ipAddr, const QString &ipPort);

    // [Dev1] NUX_Com value and port name of a chosen port text ("COM12" -> "12", "COM12").
    struct PortChoice {
        QString Setting;
        QString Name;
    };
    static PortChoice ParsePort(const QString &text);

private:
    void StopPolling(VKOptionsHost::PortStop why);
    void RefreshStatus();
    int ActiveLanguage() const;

    VKOptionsHost m_host;
    State m_state;
    QList<GridRow> m_grid;
};
