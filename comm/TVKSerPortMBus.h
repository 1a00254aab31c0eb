#pragma once
// The one Modbus master port of the program (global PortaSeriale): serial settings, the master,
// the instrument table (one instrument per model, slot = model index), log targets, and the unit
// search. Connect/Disconnect and the search run on the GUI thread; instrument transactions may run
// on one polling thread as well (the master serialises them).
#include "TVKComSetting.h"
#include "TVKCommLog.h"
#include "TVKStrumMBus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "MbusMaster.h"
#include "SerialPortLock.h"

// Names the port list offers for the system's serial devices (their paths): the stable link in
// stableLinkFolder where a device has one, "COMn" for the on-board ttyS(n-1), else the device name.
QStringList VKSerialPortNames(const QStringList &devices, const QString &stableLinkFolder);

class TVKSerPortMBus : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxInstruments = 256;
    using MasterFactory = std::function<std::unique_ptr<MbusMaster>()>;

    explicit TVKSerPortMBus(QObject *parent = nullptr);
    ~TVKSerPortMBus() override;

    // ---- instrument table ----
    TVKStrumMBus *fGetVKStrum(int I) const;
    TVKStrumMBus *VKStrum(int I) const { return fGetVKStrum(I); }
    // Registers an instrument in the next slot; null when the table is full.
    TVKStrumMBus *AddID(uint16_t Adr, uint16_t NumPar, uint16_t NumBit, uint16_t Tp, uint16_t Tp2,
                        uint16_t Par121, uint16_t ParCheck, uint16_t Mask);
    // The 22 models, in model-index order.
    void VKAddInstruments();
    uint16_t VkCount = 0;

    // ---- settings and state ----
    uint16_t CommType = 0;
    TVKComSetting VKComSetting;
    std::atomic<bool> Connected{false};
    std::atomic<bool> OpenPortError{false};
    std::atomic<uint16_t> ActiveStrumIndex{0};
    bool VKEnabled = false;
    uint16_t VKWaitLLRepply = 0;
    uint16_t VKWaitAfter = 0;
    QStringList VKAvailablePort;   // the list VKGetAvailablePort last walked

    // ---- communication log ----
    TVKLogList *VKMemoLog = nullptr;        // reads
    TVKLogList *VKMemoWriteLog = nullptr;   // writes
    TVKLogList *VKMemoPort = nullptr;       // port open/close
    std::atomic<bool> VKMemoLogEnabled{false};
    std::atomic<bool> VKMemoLogEnabledDeatil{false};
    std::atomic<bool> VKMemoLogOnlyError{false};
    std::atomic<bool> VKMemoWriteLogEnabled{false};
    void SetMemoLog(TVKLogList *list) { VKMemoLog = list; }
    void SetMemoWriteLog(TVKLogList *list) { VKMemoWriteLog = list; }
    void SetMemoPort(TVKLogList *list) { VKMemoPort = list; }

    // ---- port ----
    // The master: none until the first Connect, then kept for the object's life.
    MbusMaster *MBMaster() const { return m_master.load(); }
    void Connect();      // never throws; Connected / OpenPortError tell
    void Disconnect();
    // Library text of the last failed open or close ("" after a success).
    QString LastPortError() const { return m_lastPortError; }
    // The last open failed because another program (or another master of this one) holds the
    // port: nothing was sent. Connect says so once, in red, naming the port and, where the system
    // tells, what holds it; it says so again only after the port was open or failed otherwise.
    bool PortInUse() const { return !Connected && m_lastPortErrorCode == MbusErrPortInUse; }
    // What that box says: the port (and the device it is, when named otherwise) is in use by
    // another program, and who holds it where the system tells; what is known when nobody is
    // found: that the check could not look at every program, or that no program holds the port
    // but one that ended left it in exclusive mode (then the port "cannot be opened").
    QString PortInUseText(const QString &device) const;
    // What is known of who keeps the device (plain text): "It is held by <program> (process <n>)."
    // for its holder; else whether some programs could not be looked at, or the exclusive mode a
    // program that ended left. Empty when nothing is known. The device is looked at now.
    static QString PortHolderText(const QString &device);
    static QString PortHolderText(const SerialPortFacts &facts);
    // Replies stopped coming while a page is on line: another program may have opened the port
    // since it was checked at its opening (one run as root is not stopped by the exclusive mode;
    // one of another user is not seen). The holders are looked at again: one found is named in a
    // red box (once while the port stays open); where some programs could not be looked at, one
    // box says so (once a run).
    void LookAtHoldersAgain();
    // The same on what was found on device.
    void LookAtHoldersAgain(const QString &device, const SerialPortFacts &facts);
    // Port name with which the master was last opened ("" before the first open).
    QString LastOpenedPort() const;
    // Serial ports of this machine: ttyS<n> shown as "COM<n+1>", others by their device name.
    QStringList VKGetAvailablePort();

    QString GetComConf() const;
    QString GetComBaudTxt() const { return QString::number(VKComSetting.Ser_Baudrate); }
    QString StringStatuBar_Com() const;
    // The status bar's word before the port name, in the user's language ("Com:").
    static QString StatusPortWord();
    QString StringStatuBar_ComSearch() const;
    // Every text the status bar can show for the port as it is set now (answering, no answer,
    // port not opened, searching): the panel is made as wide as the widest, so that a change of
    // state moves nothing beside it.
    QStringList StatusBarTexts() const;
    // An instrument in error answered again (on any thread): the status bar stops showing the
    // time-out of an exchange that is over.
    void ErrorCleared();
    void VKFree();

    // ---- unit search ----
    std::atomic<bool> VKSetSerialPortSV_InExecution{false};
    std::atomic<bool> VKSetSerialPortSV_Cancel{false};
    bool VKSetSerialPortSV();
    bool VKSetSerialPortSVCancel();
    bool VKSetSerialPort47();
    bool VKSetSerialPort64();

    // ---- master factory (tests use the simulator's loopback master) ----
    void SetMasterFactory(MasterFactory factory) { m_factory = std::move(factory); }

signals:
    // Text for panel 1 of the main window's status bar (HTML).
    void statusText(const QString &html);
    // Show (true) or hide the search indicator CPSearch.
    void searchBusy(bool shown);

private:
    QString statusBarText(bool inError, bool openError) const;
    bool SearchAt9600(int slot, bool setsInExecution, bool storesBaud);
    void reportPortInUse();

    std::unique_ptr<TVKStrumMBus> m_strum[MaxInstruments];
    std::unique_ptr<MbusMaster> m_masterOwner;
    std::atomic<MbusMaster *> m_master{nullptr};
    MasterFactory m_factory;
    QString m_lastPortError;
    int m_lastPortErrorCode = 0;
    bool m_inUseReported = false;
    qint64 m_sharedReported = 0;     // the holder named since the port was opened
    bool m_unseenReported = false;   // the programs the check could not look at, said this run
};

extern TVKSerPortMBus *PortaSeriale;

// Processes pending window messages when called on the GUI thread; nothing elsewhere.
void VKCommProcessMessages();
// Waits ms on a monotonic clock while processing window messages (GUI thread), or sleeps.
void VKCommDelayMs(int ms);
