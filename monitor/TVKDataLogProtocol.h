#pragma once
// The PC side of the data logger's serial text protocol, without port or widgets: bytes in
// (VaComm1RxChar), bytes out (through IVKDataLogLine), the receive modes and their framing, the
// three connection timers and the configuration write pacing, and the traffic log.
//
// Replies that carry a file ("RF", one character, nine size digits, "&", the bytes, "#") are
// framed by their announced size: after the "&" exactly that many bytes are content, whatever they
// are ("#", "&" and line feeds included), then the closing "#" must follow. A download goes into a
// temporary file renamed on success; a reply cut short, a silent line or a size that is no number
// is reported as a failure and leaves no file. The configuration read takes the same framing.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class SafeSaveFile;

enum TlogType : uint8_t { logTypeData = 0, logTypeConf = 1, logTypeList = 2 };

// The raw serial link to the unit (VaComm1).
class IVKDataLogLine
{
public:
    virtual ~IVKDataLogLine() = default;
    virtual bool IsOpen() const = 0;
    // Opens the device at 256000 8N1 without flow control; false with the reason.
    virtual bool Open(const QString &device, QString *error) = 0;
    // Drops what is buffered and closes (RESETDEV, then close).
    virtual void Close() = 0;
    // Writes and waits until written (bounded); nothing while closed.
    virtual void Write(const QByteArray &bytes) = 0;
};

// The clock and the one wake-up that a reply's silence is measured by. The program runs them on a
// monotonic clock and a QTimer; a test gives its own and moves time by hand, so a transfer that
// lasts minutes is checked at once and no load on the machine can shift it.
class IVKDataLogTime
{
public:
    virtual ~IVKDataLogTime() = default;
    virtual qint64 NowMs() const = 0;
    // Calls WakeUp once, ms from now; arming again replaces the wake-up armed before.
    virtual void Arm(int ms) = 0;
    virtual void Disarm() = 0;
    std::function<void()> WakeUp;
};

class TVKDataLogProtocol : public QObject
{
    Q_OBJECT
public:
    struct Intervals {
        int wd = 5000;              // keep-alive tWD
        int exitLog = 15000;        // exit watchdog tExitLog
        int readFile = 2000;        // configuration read silence tReadFile
        int sendConf = 800;         // one configuration record per tick tmrSendConf
        int downloadSilence = 5000; // a download whose line stays quiet this long has failed
        int discardQuiet = 300;     // after a reply that cannot be framed: quiet that ends it
        int exitSettle = 2500;      // VKWaitProcess of the exit watchdog
    };
    static constexpr int MaxConfigRetries = 6;
    static constexpr const char *ConfigFileName = "INIT000.ini";

    explicit TVKDataLogProtocol(IVKDataLogLine &line, QObject *parent = nullptr);
    ~TVKDataLogProtocol() override;

    void SetIntervals(const Intervals &i);
    // Replaces the clock and wake-up of the reply silence (tests); call it before any request.
    void SetTime(std::unique_ptr<IVKDataLogTime> time);
    const Intervals &GetIntervals() const { return m_iv; }
    IVKDataLogLine &Line() { return m_line; }

    // ---- traffic log (by default the communication log window's polling log) ----
    std::function<void(const QString &html)> LogSink;
    std::function<bool()> ShowData;   // "Show Data" ticked
    void LogStatus(const QString &text);   // "<b>" text "</b>"

    // ---- commands ----
    void SendLogMessage(const QByteArray &s);   // written as is, and logged
    void GetFileList();                          // "g"
    void LogConfigLoad();                        // "rINIT000.ini"
    // "r" + name into file; the keep-alive stops until the reply ends.
    void RequestFile(const QString &name, const QString &file);
    void DeleteFile(const QString &name);        // "d" + name
    bool Downloading() const { return m_download; }   // a file reply is awaited or under way
    // "fINIT000.ini", then the records, one per tmrSendConf tick, "#" after the last.
    void WriteConfiguration(const QList<QByteArray> &records);
    bool WritingConfiguration() const { return m_writeIdx >= 0; }
    // "m" when bUploadMode, then the mode is cleared.
    bool SendBackToModbus();

    // ---- received data ----
    void VaComm1RxChar(const QByteArray &block);
    // Reply handling, public for the service view and tests.
    void DoEvent(const QByteArray &m);
    int DoFileSize();

    // ---- timers ----
    void WD_Start();
    void WD_Stop();
    void WDExitLog_Start();
    void WDExitLog_Stop();
    void WDExitLog_Reset();
    void ReadFileTimer_Start();
    bool WDRunning() const { return tWD.isActive(); }
    bool ExitLogRunning() const { return tExitLog.isActive(); }
    // Processes window messages for about w ms with VKWaitProcessOn set.
    void VKWaitProcess(int w);
    // Stops every timer and abandons a reply under way (the link is going away).
    void StopAll();

    // ---- state ----
    TlogType DwnType = logTypeData;
    QByteArray sMsg;
    int32_t CountByte = 0;
    int32_t ByteCounter = 0;
    double FileSize = 0;
    uint16_t LoadConfigRetry = 0;
    bool DWN_DisabDwnMsg = false;
    QString FileNAmeToSave;
    QString FileLogConfig;
    bool bUploadMode = false;
    bool VKWaitProcessOn = false;
    // Nested event loops of VKWaitProcess under way: the window must not be destroyed meanwhile.
    int NestedWaits = 0;
    QStringList FileList() const { return m_fileList; }
    // A reply is being received (header, content or its closing "#").
    bool ReplyUnderWay() const { return !sMsg.isEmpty() || m_inContent || m_expectClose || m_discarding; }

    // Names the unit may offer: printable, no path or framing characters, not "." or "..".
    static bool AcceptableName(const QString &name);

    QTimer tWD, tExitLog, tReadFile, tmrSendConf;

signals:
    void fileListChanged(const QStringList &names);
    // Download progress: shown, maximum (kB), position (kB), text.
    void progress(bool shown, int maximum, int position, const QString &text);
    void downloadDone(const QString &file);
    void downloadFailed(const QString &reason);
    // The configuration read completed and the local copy was written.
    void configLoaded();
    void configReadFailed(const QString &reason);
    // A configuration record went out (index) / all of them did.
    void configRecordSent(int index, int count);
    void configWritten();
    // The exit watchdog expired: the window gives the line back to Modbus.
    void exitWatchdogExpired();

private:
    void Log(const QString &html);
    void LogTimer(const QString &text, const char *colour);
    void LogBlock(const QByteArray &block);
    void Receive(const QByteArray &block);
    void BeginContent(qint64 size);
    void FinishReply();
    void FailReply(const QString &reason);
    void RetryConfig();
    void UpdateProgress();
    void OnWD();
    void OnExitLog();
    void OnReadFile();
    void OnSendConf();
    void OnSilence();
    void ResetReply();
    bool ShowDataOn() const;

    IVKDataLogLine &m_line;
    Intervals m_iv;
    QStringList m_fileList;

    bool m_download = false;        // a file reply for FileNAmeToSave is expected
    bool m_inContent = false;
    bool m_expectClose = false;
    bool m_discarding = false;
    qint64 m_remaining = 0;
    std::unique_ptr<SafeSaveFile> m_file;
    QByteArray m_conf;              // configuration content
    std::unique_ptr<IVKDataLogTime> m_time;   // download silence / discard quiet
    qint64 m_lastRx = -1;           // ms of m_time at the last block; -1 none since the request
    QList<QByteArray> m_records;
    int m_writeIdx = -1;
    bool m_progressDots = false;
};

// Non-modal message box (OK).
void VKDataLogShowNonModal(const QString &text, const QColor &colour);
