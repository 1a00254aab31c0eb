#pragma once
// The behaviour of the data-logger window (TFormDataLog) without widgets: the unit's clock, logging
// on/off and period through the C-family polling thread, the hand-over of the serial line from the
// Modbus master to the logger link and back, the file list, downloads and deletes, and the logger
// configuration table. The form shows the public state after each stateChanged().
#include "SerialPortLock.h"
#include "TVKDataLogProtocol.h"
#include "TVKLogConfTable.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class IVKTestPoller;
class QSerialPort;

// The logger link on a serial device (VaComm1), living on the GUI thread.
class TVKDataLogSerialLine : public QObject, public IVKDataLogLine
{
    Q_OBJECT
public:
    explicit TVKDataLogSerialLine(QObject *parent = nullptr);
    ~TVKDataLogSerialLine() override;
    bool IsOpen() const override;
    bool Open(const QString &device, QString *error) override;
    void Close() override;
    void Write(const QByteArray &bytes) override;
    QSerialPort *Port() const { return m_port; }

signals:
    void received(const QByteArray &block);
    // A line error (text for the user); lost: the link is over (the port has closed itself).
    void lineError(const QString &text, bool lost);

private:
    QSerialPort *m_port = nullptr;
    // The device is this program's while the link is open, as it is the master's while that is.
    SerialPortLock m_lock;
    // Errors the port raises while it is being cleared or closed are echoes of the one reported.
    bool m_closing = false;
};

class TVKDataLog : public QObject
{
    Q_OBJECT
public:
    // line: the logger link (a serial line by default); poller: the C-family thread (the shared
    // instance by default).
    explicit TVKDataLog(IVKDataLogLine *line = nullptr, IVKTestPoller *poller = nullptr, QObject *parent = nullptr);
    ~TVKDataLog() override;

    TVKDataLogProtocol &Proto() { return *m_proto; }
    TVKLogConfTable &Table() { return m_table; }
    IVKDataLogLine &Line() { return *m_line; }
    IVKTestPoller &Poller() { return *m_poller; }

    // ---- state the form shows ----
    bool ConnectEnabled = false, DisconnectEnabled = false, ConfigEnabled = false;
    bool DownloadEnabled = false, DeleteEnabled = false;
    bool SetTimeEnabled = false, LogTimeEnabled = true, SliderEnabled = true;
    bool CommandsVisible = false;          // service view
    bool RefreshVisible = false, WriteConfVisible = false, WriteConfEnabled = true;
    bool ProgressShown = false;
    int ProgressMax = 0, ProgressPos = 0;
    QString ProgressText = QStringLiteral("-");
    bool WriteProgressShown = false;
    int WriteProgressPos = 0;
    QString ClockText = QStringLiteral("-");
    bool SliderOn = false;
    double LogTimeValue = 1;
    int LogTimeDecimals = 0;
    QStringList Files;

    bool LogInConnection = false;
    bool bPollEnadbled = false;

    // Opened while another program holds the port, the window can do nothing (every command waits
    // for a page of this program on line): says so, as going on line does, naming the port and
    // its holder. The window asks once, when it first shows.
    void TellPortHeld();

    // ---- clock and state ----
    // Timer1's tick; sliderFocused / logTimeFocused: the user is on that control.
    void Timer1Tick(bool sliderFocused = false, bool logTimeFocused = false);
    QTimer Timer1;
    bool CheckOnline();
    void SliderChanged(bool on);
    // "Log Time" committed (Enter, focus left, arrow step): written when within the limits.
    void LogTimeCommit(double value);
    struct Clock {
        int day = 0, month = 0, year = 2000, hour = 0, minute = 0, second = 0;
    };
    Clock UnitClock() const;
    bool SendCustomTime(const Clock &c);
    // Pause between the three clock writes (400 ms).
    int ClockWritePauseMs = 400;

    // ---- connection ----
    void Connect();
    void Disconnect();
    // Ends the logger link and restores polling; the form destroys itself afterwards.
    void Close();
    // A handler is inside a wait that processes window messages: destroying this object now would
    // pull it from under that handler, so the window defers its close until this is false.
    bool Waiting() const { return m_waits > 0 || m_proto->NestedWaits > 0; }
    void UploadModeOn();
    void UploadModeOff();
    // The device the logger link opens: the one the Modbus master last opened.
    QString LoggerDevice() const;
    void DataLogConnectHook(bool enabled);

    // ---- files ----
    void RequestList() { m_proto->GetFileList(); }
    void ListClicked();
    // name: the selected entry ("" when none).
    void Download(const QString &name);
    void Delete(const QString &name);

    // ---- configuration ----
    void ConfigClick();
    void LoadConfiguration() { m_proto->LogConfigLoad(); }
    void Refresh();
    void WriteConfiguration();
    void AddRow();
    void DelRow();

    // ---- service view ----
    void ServiceGesture();
    void CmdSendM();
    void CmdSendG();
    void CmdSendR();
    void CmdSet141();
    void CmdCloseModbus();
    void CmdOpenModbus();
    void CmdStopPolling();
    void CmdClosePort();
    void CmdOpenPort();

signals:
    void stateChanged();
    // The configuration table was refilled.
    void tableChanged();
    // The window must close (the Modbus port would not close during a connect).
    void closeRequested();

private:
    void RestorePolling(bool log);
    void LinkEnded();
    void OnExitWatchdog();
    void ExitWatchdogSettled();
    void Status(const QString &text) { m_proto->LogStatus(text); }
    void Blue(const QString &text) { m_proto->LogStatus(QStringLiteral("<font color=\"clblue\">") + text + QStringLiteral("</font>")); }

    std::unique_ptr<IVKDataLogLine> m_ownLine;
    IVKDataLogLine *m_line = nullptr;
    TVKDataLogSerialLine *m_serial = nullptr;
    IVKTestPoller *m_poller = nullptr;
    std::unique_ptr<TVKDataLogProtocol> m_proto;
    TVKLogConfTable m_table;
    bool m_lineLost = false;   // a lost line is being handled
    bool m_awaitingList = false;   // connected, the logger's file list not yet come
    int m_waits = 0;
    void Pause(int ms);
};

extern const QString VKDataLogSection;   // "DATALOG"
