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
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class TVKRecipesSV3PH;
class TVKStrumMBus;

// The send rule. Every way of sending a recipe or a set of values to a unit keeps its account in
// one of these (the recipe download below, the VK sends, the fast settings), so they all end alike:
// - a write counts only when the unit answered it;
// - a value the unit refused (an exception reply) is listed, and the send goes on;
// - a write without an answer stops the send: nothing more is written, not even when the unit
//   answers again (the sender's lock word aside);
// - a value the unit answered but does not hold when read back is listed as not written;
// - "sent" only when every value meant was confirmed; otherwise one red box: how many of how many
//   went (none: the unit keeps its settings), why the send stopped, and what did not go.
class TVKSendLedger
{
public:
    enum class Outcome { Confirmed, Refused, NoAnswer };
    enum class Mark { None, Refused, NotHeld };

    // The outcome of the write the instrument has just made (its InError cleared before it): an
    // exception reply is an answer, a time-out or a broken reply is none.
    static Outcome OutcomeOf(const TVKStrumMBus &strum);

    // A new send: nothing meant, nothing written, not stopped.
    void Begin();
    // A value the send means to write, under its key (the register), and its name in the list.
    void Plan(int key, const QString &name);
    bool Planned(int key) const;
    // The outcome of a write of key. False when the send is to stop there (no answer): the
    // sender writes nothing more. A key not planned counts for nothing but that stop.
    bool Record(int key, Outcome outcome);
    // The unit answered the write of key but does not hold the value when read back.
    void NotHeld(int key);
    // The send stops before its next write for a reason of its own (a refused preamble): the
    // reason is told in the box.
    void StopWith(const QString &reason);
    // A line told after the list (the lock word that did not reach the unit).
    void AddNote(const QString &line);
    // The lock word the sender writes at its end was not confirmed (the note says so).
    void LockNotConfirmed(int reg);

    bool Stopped() const { return m_stopped; }
    bool StoppedBySilence() const { return m_silence; }
    // Every value meant was confirmed (and at least one was meant), and no note was added.
    bool Whole() const;
    int PlannedCount() const { return static_cast<int>(m_items.size()); }
    int ConfirmedCount() const;
    // Keys in the order they were planned.
    std::vector<int> Confirmed() const;
    std::vector<int> NotWritten() const;
    std::vector<int> Refused() const;
    // The red box of a send that was not whole (empty when it was): the headline, why it stopped,
    // the list of what did not go, the notes. Texts from the language tables, HTML-escaped names.
    QString Report() const;
    // The headline alone.
    QString Headline() const;

private:
    struct Item {
        int key;
        QString name;
        bool confirmed = false;
        Mark mark = Mark::None;
    };
    Item *find(int key);
    std::vector<Item> m_items;
    bool m_stopped = false;
    bool m_silence = false;
    QString m_reason;
    QStringList m_notes;
};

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
    // The last download's account: what it meant to write, what the unit confirmed, what did not
    // go (refused or never sent), and whether it stopped.
    const TVKSendLedger &Ledger() const { return m_ledger; }
    std::vector<int> NotWritten() const { return m_ledger.NotWritten(); }
    bool Stopped() const { return m_ledger.Stopped(); }
    // "P" and the parameter's number as the lists name it.
    QString ParamName(int index) const;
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
    // The help section the send dialog shows for a model: it tells what this send does before and
    // after the values (the lock word, the device mode, or neither).
    static QString DownloadHelpSection(const QString &modelKey);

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
    TVKSendLedger::Outcome write(int reg, uint16_t value);
    // False when the lock word was due and did not reach the unit.
    bool relock();
    bool downloadable(int index) const;
    void delay(int ms, bool processEvents);
    void commitUpload();
    void uploadFailed(int reg);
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
    TVKSendLedger m_ledger;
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
// The box of a read the unit cut after it was found (no answer, or a refused read, at register reg
// of the unit at strum's address): the read stopped and the recipe is unchanged.
QString VKReadStoppedText(const TVKStrumMBus &strum, int reg);
// Called after a successful upload, so the recipe's guided page refreshes its summary.
using TVKUploadedHook = std::function<void(TVKRecipesSV3PH &)>;
void VKSetUploadedHook(TVKUploadedHook hook);
