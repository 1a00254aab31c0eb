#pragma once
// Recipe upload and download of the table-driven models: one parameter per timer tick (upload
// every 10 ms, download every 70 ms), on the GUI thread, on the active instrument of the port.
// The engine holds the whole behaviour; TFormDownUpload only shows its progress modally. Tests
// run it without a display by calling the tick handlers themselves.
//
// Upload: model check, then each enabled parameter is read into its TmpBinVal; only when every
// read succeeded are the values committed to RecBinVal and the dependency rules applied, so a
// failed upload leaves the recipe as it was. A word outside its parameter's range is not taken
// (the recipe keeps its value) and is listed in red at the end.
// Download: the family's identity check, the family's preamble (TALIX PC device mode, write unlock
// of the TALIX C and TaleX 1PH/3PH units), then every enabled, writable parameter whose group the
// menu level allows. Each write counts only when the unit answered it; a refused write is listed
// and the send goes on. A write without an answer (the pages' rule for a lost link) stops the
// send there: nothing more is written, even if the unit answers again. The end says "sent" only
// when the unit confirmed every parameter, otherwise how many of how many went and which did not.
// Every way out locks the unit again. A download that had no parameter to write fails: "sent"
// would be a claim about nothing. A recipe without its parameter table is refused before any
// traffic, for either direction.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class TVKRecipesSV3PH;
class TVKStrumMBus;

class TVKTransferEngine : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Idle, Upload, Download };
    enum class Result { None, Done, NoTable, CheckFailed, ReadFailed, WriteFailed, NothingWritten };

    static constexpr int UploadIntervalMs = 10;
    static constexpr int DownloadIntervalMs = 70;

    explicit TVKTransferEngine(QObject *parent = nullptr);
    ~TVKTransferEngine() override;

    // Starts a transfer of rec with the instrument strum (the unit has been found). With timers
    // the ticks run by themselves; without, the caller calls Tick() until Running() is false.
    // A start while a transfer runs is refused (false); so is a recipe without its parameter table
    // (the reason shown, LastResult NoTable, FoundUnit false).
    bool BeginUpload(TVKRecipesSV3PH &rec, TVKStrumMBus &strum, bool timers = true);
    bool BeginDownload(TVKRecipesSV3PH &rec, TVKStrumMBus &strum, int menuLevel, bool timers = true);

    // Tick handlers; Tick() runs the one of the running transfer.
    void tmrUploadSVTimer();
    void tmrDownLoadSVTimer();
    void Tick();

    // One step of the TALIX PC device-mode sequence: 1 enter configuration (503 := 90), 2 back to
    // operative (503 := 165), 3 the recipe's zone count (525 := P525). False when the write failed.
    bool DownloadSpecial(uint16_t progress);

    bool Running() const { return m_mode != Mode::Idle; }
    Result LastResult() const { return m_result; }
    int FailedWrites() const { return m_failedWrites; }
    // The last download: parameters it meant to write, those the unit confirmed, those that did
    // not go (refused or never sent), those the unit refused, and whether a silence stopped it.
    int ToWrite() const { return m_toWrite; }
    const std::vector<int> &Confirmed() const { return m_confirmed; }
    const std::vector<int> &NotWritten() const { return m_notWritten; }
    const std::vector<int> &Refused() const { return m_refused; }
    bool Stopped() const { return m_stopped; }
    // "P" and the parameter's number as the lists name it.
    QString ParamName(int index) const;
    int FirstFailedRegister() const { return m_firstFailed; }
    // Words of the last upload that lay outside their parameter's range and were not taken.
    struct Rejected {
        int param;
        uint16_t word;
        QString range;
    };
    const std::vector<Rejected> &RejectedWords() const { return m_rejected; }

    // Parameter the next tick starts from; 0 when no transfer runs.
    uint16_t IndiceScansione = 0;
    // Outcome of the last start, read by the callers once the window has closed.
    bool FoundUnit = false;
    // Progress as the window shows it.
    int Maximum() const { return m_maximum; }
    QString LoadPer() const { return m_loadPer; }

    // Waits of the transfer: ms with events processed (the 10 ms before each download write) or
    // without (the TALIX PC device-mode pauses). Tests replace them; null restores the real ones.
    using DelayFn = std::function<void(int ms, bool processEvents)>;
    void SetDelay(DelayFn delay);

    // Models whose configuration writes need the write-unlock word in register 1.
    static bool NeedsWriteUnlock(const QString &modelKey);
    // Models that run the device-mode sequence before a download.
    static bool NeedsDeviceMode(const QString &modelKey);
    // Whether a parameter of group grp is downloaded at menu level (0 normal, 1 expert, 2 VK).
    static bool GroupDownloadable(uint16_t grp, int menuLevel);

signals:
    void progressChanged(int position, const QString &loadPer);
    void modelDetail(const QString &text);
    // The transfer has ended (the progress window closes).
    void finished();

private:
    bool begin(Mode mode, TVKRecipesSV3PH &rec, TVKStrumMBus &strum, bool timers);
    void restart();
    void finish(Result result);
    void setProgress(int position, const QString &text);
    void progressStep();
    enum class WriteOutcome { Confirmed, Refused, NoAnswer };
    WriteOutcome write(int reg, uint16_t value);
    // False when the lock word was due and did not reach the unit.
    bool relock();
    bool downloadable(int index) const;
    void delay(int ms, bool processEvents);
    void commitUpload();
    void uploadFailed();
    bool downloadChecks();
    // First enabled, writable parameter at or after from; MaxNumPar + 1 when there is none.
    int nextUploadable(int from) const;
    int nextDownloadable(int from) const;
    void downloadEnd();

    Mode m_mode = Mode::Idle;
    Result m_result = Result::None;
    TVKRecipesSV3PH *m_rec = nullptr;
    TVKStrumMBus *m_strum = nullptr;
    int m_menuLevel = 0;
    bool m_timers = false;
    bool m_unlocked = false;
    int m_failedWrites = 0;
    int m_firstFailed = -1;
    int m_paramWrites = 0;   // recipe parameters written (tried), preamble and lock not counted
    int m_toWrite = 0;
    bool m_stopped = false;
    std::vector<int> m_confirmed, m_refused, m_notWritten;
    std::vector<Rejected> m_rejected;
    int m_maximum = 0;
    QString m_loadPer;
    QTimer m_tmrUploadSV;
    QTimer m_tmrDownLoadSV;
    DelayFn m_delay;
};

// Menu level of the guided page that owns a recipe (0 normal, 1 expert, 2 VK); the pages install
// it. Without one the level is 0.
using TVKTransferMenuLevelSource = std::function<int(const TVKRecipesSV3PH &)>;
void VKSetTransferMenuLevelSource(TVKTransferMenuLevelSource source);
int VKTransferMenuLevel(const TVKRecipesSV3PH &rec);
// Called after a successful upload, so the recipe's guided page refreshes its summary.
using TVKUploadedHook = std::function<void(TVKRecipesSV3PH &)>;
void VKSetUploadedHook(TVKUploadedHook hook);
