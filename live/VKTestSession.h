#pragma once
// The life of a TEST page on line, shared by every TEST page: unit search with the wait box,
// creation of the family's polling thread for the active model, the page's unit check, the
// refresh timer, the on-line test of the write handlers and the writes themselves, and going off
// line again (thread freed, the unit's configuration locked again, port closed).
//
// The page supplies its family's thread through IVKTestPoller, its unit check through the
// profile's checkModel and its set-up on line through CheckInitialValue; the session knows
// nothing of registers beyond the profile.
//
// States: off line -> searching -> checking -> on line (set-up inside) -> off line. GoOffLine is
// safe in any state and may run inside a wait of the set-up or of a forced write (events are
// processed while waiting): the set-up notices it (OnLine() is false afterwards) and stops.
//
// Nothing is written to a unit before its identity was read and checked (the profile's
// checkModel, run before the thread is made): a unit that fails the check gets no write at all,
// not even the relock word when the page goes off line. The check is made again, before any
// further write, when the unit answers again after a silence or a port reopen and when the
// user gives the unit another address while on line.
//
// On line, the link is watched: after a transaction without an answer the link is NoAnswer
// (what the page shows from the unit is stale, and the page is not refreshed until the link is
// live again: what the thread reads meanwhile may come from another unit) and polling goes on; when the port itself fails
// (device removed) the link is PortLost: the thread is freed, the port closed and opened again
// every few seconds while the page stays on line. A unit that answers again is taken back after
// the same checks as going on line (a unit of another model takes the page off line with the
// check's message); then the link is Live again. When a live link stops answering, the port
// looks again at who else holds it (TVKSerPortMBus::LookAtHoldersAgain).
#include "TPollingBase.h"
#include "TVKSerPortMBus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TVKStrumMBus;
class TVKRecipes;
class TVKValue;

// One entry of a table write: write (then read back, unless direct) or read one register.
struct VKTestTabEntry {
    bool write = true;
    int par = 0;
    uint16_t value = 0;
};

// A family's polling thread as a page sees it. Waits are bounded and end when the thread goes.
class IVKTestPoller
{
public:
    virtual ~IVKTestPoller() = default;
    virtual bool Exists() const = 0;
    // Model key the running thread was created for ("" when none).
    virtual QString Model() const = 0;
    // Creates and starts the family's thread bound to the active instrument and recipe.
    virtual void Create(const QString &model) = 0;
    // Frees the thread (the global is cleared first); nothing when there is none.
    virtual void Free() = 0;

    // Posts; false when no thread runs.
    virtual bool PollWrite(int par, uint16_t value) = 0;
    virtual bool PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs) = 0;
    virtual bool PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct) = 0;
    // Posts a single read / a coil write; false when no thread runs or the family takes none.
    virtual bool PollRead(int par) { return false; }
    virtual bool PollWriteBit(int bit, bool value) { return false; }
    // Posts and waits (events keep being processed) until the thread has written and read it back,
    // at most 300 ms; true when confirmed.
    virtual bool ForceWrite(int par, uint16_t value) = 0;
    // As ForceWrite and PollWriteTab, after which the thread sends nothing for pauseMs more: the
    // unit is given time to take a new mode before it is asked anything again, while the page
    // goes on. A family whose thread has no such pause writes plainly.
    virtual bool ForceWriteThenPause(int par, uint16_t value, uint16_t /*pauseMs*/) { return ForceWrite(par, value); }
    virtual bool PollWriteTabThenPause(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, uint16_t /*pauseMs*/)
    {
        return PollWriteTab(entries, delayMs, false);
    }
    // The request the adapter posted last (invalid when it keeps none): the session follows each
    // write it posted to its end, so that one that failed is reported.
    virtual TPollTicket LastPosted() const { return {}; }
    // Posts a read and waits for it (bounded); the word read, or nothing when the read failed,
    // timed out or the thread went away.
    virtual std::optional<uint16_t> ForcedRead(int par) = 0;
    // Whole tables the running thread has read since it was made (0 when there is none); nothing
    // from a stand-in that reads no table. The page knows by it when every value it shows has been
    // read from the unit.
    virtual std::optional<uint64_t> CompletedCycles() const = 0;
};

// Where the page's parameters and image words come from.
class IVKPageData
{
public:
    virtual ~IVKPageData() = default;
    virtual uint16_t Word(int n) const = 0;          // image word n (0 when no instrument)
    virtual bool WordChanged(int n) const = 0;       // image word n changed at its last reading
    virtual TVKValue *Par(int n) const = 0;          // parameter n of the active recipe, or null
};

enum class TVKLinkState { Live, NoAnswer, PortLost };

// What a session works on, given to it when it is made: the port (its search, its connection, its
// instruments) and the page's recipe. The instrument is the port's active one, since a page shows
// the active model (its session goes off line when another becomes active); the recipe is looked
// up when asked for, since reloading the recipes replaces them.
struct TVKTestUnit {
    QPointer<TVKSerPortMBus> Port;
    std::function<TVKRecipes *()> Recipe;

    TVKStrumMBus *Strum() const;            // the port's active instrument (null without a port)
    TVKStrumMBus *StrumAt(int slot) const;  // the instrument in slot (the VK pages use a fixed one)
};
// The program's port and the active recipe: what every TEST page works on.
TVKTestUnit VKActiveTestUnit();

class TVKTestSession : public QObject, public IVKPageData
{
    Q_OBJECT
public:
    struct Profile {
        int tickMs = 100;
        // Unit search; by default the port's general search (VKSetSerialPortSV).
        std::function<bool()> search;
        // Whether a unit that did not answer keeps the page off line; by default OptUnitNotFound.
        std::function<bool()> notFoundStops;
        // Register and word written directly when going off line with the port open (none: -1).
        int relockRegister = -1;
        uint16_t relockWord = 0;
        bool disconnectOnOffline = true;
        // Text shown by CheckOnline(1) off line: key of the recipe's TabName section.
        QString notOnlineKey = QStringLiteral("BeOnLine");
        // The unit check made before the thread is created (a unit found but of another model);
        // false keeps the page off line, the hook showing its own message. None: no check. It
        // reads what it needs directly and writes nothing: the unit is not known yet.
        std::function<bool()> checkModel;
        // How often the link is looked at while on line, and how long a lost port waits between
        // attempts to open it again.
        int linkCheckMs = 100;
        int reopenMs = 3000;
        // A tool window (a service page) that never goes on line itself but works through the
        // thread of the TEST page that opened it: it talks to the unit whenever that thread runs.
        bool borrowsThread = false;
    };

    TVKTestSession(IVKTestPoller &poller, Profile profile, TVKTestUnit unit, QObject *parent = nullptr);
    // On the program's port and the active recipe.
    TVKTestSession(IVKTestPoller &poller, Profile profile, QObject *parent = nullptr);
    ~TVKTestSession() override;

    // ---- life cycle ----
    // True when the page is on line at the end (the unit check passed or there was none).
    bool GoOnLine();
    void GoOffLine();
    // The page's set-up on line, right after the thread started for a unit that passed the check
    // (its first writes go here); false takes the page off line (the hook does that itself, with
    // its message).
    std::function<bool()> CheckInitialValue;

    bool OnLine() const { return m_online; }
    bool Searching() const { return m_searching; }
    // Calls this session's running search off: it stops at its next baud rate and the page stays
    // off line (as after Cancel in the wait box). Nothing when no search of this session runs.
    void CancelSearch();
    // Whether the last unit search found the unit (a failed search has told the user itself).
    bool LastSearchFound() const { return m_lastSearchFound; }
    // The unit check running is for a unit that answers again after a silence or a port reopen:
    // the unit that was there is expected, not merely one of the page's model.
    bool TakingBack() const { return m_takingBack; }
    // The check of a unit that answers again has had a read go unanswered: it has not met the
    // unit, so what it found proves nothing. The link stays without answer and the check is made
    // again; a page's check neither goes off line nor says why meanwhile.
    bool CheckUnheard() const;
    // On line for writes: the thread exists and was created for the active recipe's model. Off
    // line, opt1 = 1 shows the not-on-line text (navy, OK); 0 shows nothing.
    bool CheckOnline(int opt1 = 1);
    bool ThreadExists() const { return m_poller.Exists(); }
    void ShowNotOnline() const;

    // ---- writes (nothing without a thread) ----
    // While on line with a link that is not live (values stale), nothing is written: the write is
    // refused and reported as failed. A write posted is followed to its end; one that failed, or
    // that was dropped with the thread, is reported as failed too (WriteFailed) until a later
    // write succeeds or the page goes on or off line.
    bool PollWrite(int par, uint16_t value);
    bool PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs);
    bool PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct = false);
    bool PollWriteBit(int bit, bool value);
    bool ForceWrite(int par, uint16_t value);
    // The pager writes of a page: the thread leaves the line quiet for pauseMs after them.
    bool ForceWriteThenPause(int par, uint16_t value, uint16_t pauseMs);
    bool PollWriteTabThenPause(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, uint16_t pauseMs);
    bool WriteFailed() const { return m_writeFailed; }
    std::optional<uint16_t> ForcedRead(int par);
    IVKTestPoller &Poller() { return m_poller; }

    // ---- direct operations (pulse, copy, calibration) ----
    // Runs op on the active instrument with the thread out of the way: refused (false, op not
    // run) off line, and while the values are stale (reported as a failed write); otherwise frees
    // the thread, runs op, and creates the thread again only when the page is still on line
    // afterwards (an event handled during one of the op's waits may have taken it off line: then
    // no thread is left behind). Returns op's result. An op that waits checks OnLine() after each
    // wait and stops when it is false. A write of op's that failed is reported as WriteFailed.
    bool runDirect(const std::function<bool()> &op);

    // ---- what the page shows ----
    const TVKTestUnit &Unit() const { return m_unit; }
    TVKSerPortMBus *Port() const { return m_unit.Port; }
    TVKStrumMBus *Strum() const;
    TVKStrumMBus *StrumAt(int slot) const { return m_unit.StrumAt(slot); }
    TVKRecipes *Recipe() const;
    uint16_t Word(int n) const override;
    bool WordChanged(int n) const override;
    TVKValue *Par(int n) const override;
    bool LinkError() const;
    // The link while on line (Live off line).
    TVKLinkState Link() const { return m_link; }
    // Looks at the link now (the link timer does it on its own; tests call it to step).
    void CheckLink();
    // What the thread has in hand now is a reading of the unit this page checked: the page is on
    // line for the model it went on line with, its link is live, its unit passed the identity
    // check at the address it is at, the thread runs for it and its last transaction was answered.
    bool ValuesCurrent() const;
    // On line, the page has not yet been refreshed from a whole reading of the unit made after it
    // went on line: its controls still hold what they held before (nothing, or another unit's
    // values), and nothing may be stepped from them. Ends with the tick that shows such a reading.
    bool AwaitingFirstRead() const { return m_online && m_awaitingFirstRead; }

    // ---- refresh timer ----
    QTimer &Timer() { return m_timer; }
    bool TimerRunning() const { return m_timerWanted; }
    // Runs one tick now (tests and benchmarks); the timer stays as it was.
    void TickNow();

signals:
    // The page went on line (true) or off line (false): button, scanner, timer state.
    void onlineChanged(bool online);
    // Unit search started and finished ("Searching...", then "Found" / "NOT Found").
    void searchStarted();
    void searchFinished(bool found);
    // The unit that answered is not of the page's model (the user was told): nothing was found
    // that the page can serve.
    void unitRejected();
    // One refresh tick (the timer is stopped while it runs).
    void tick();
    // The tick that has just run was the first to show a whole reading of the unit since the page
    // went on line (AwaitingFirstRead is over).
    void firstReadShown();
    // The link changed while on line, or went back to Live on going off line.
    void linkChanged(TVKLinkState state);
    // A write of this session failed (true), or one succeeded after a failure / the page went on
    // or off line (false).
    void writeFailedChanged(bool failed);
    // A write the user asked for did not reach the unit (refused while the link is not live, or
    // failed on the line): each time, also while the failure is already said.
    void writeRefused();

private:
    void onTimer();
    // Emits tick; then, when the thread had read the whole table before it, firstReadShown.
    void runTick();
    // From now on the first reading waits for a whole table read after this point: one more pass
    // of a thread just made, two of one that was midway through its table.
    void armFirstRead(bool threadJustMade);
    // The thread has read the whole table, every read answered, since the page went on line.
    bool firstReadDone();
    void startTimer();
    void stopTimer();
    void setLink(TVKLinkState state);
    // This session may talk to the unit now: its page is on line, or it borrows a running thread.
    bool mayTalk() const { return m_online || (m_profile.borrowsThread && m_poller.Exists()); }
    // This session may write to the unit now: it may talk to it, its link is live (a write
    // refused otherwise is reported), and the unit it addresses is the one that passed the check
    // (a borrowed thread exists only for a checked unit). A new address is checked here first.
    // The checks of a unit taken back write while the link is not live yet.
    bool mayWrite();
    // Runs the profile's check of the unit now addressed and records the outcome. A check that
    // failed while one of its reads went unanswered is Unheard: what it would have said about the
    // unit is not said (going on line the user hears that the unit was not found).
    enum class UnitCheck { Passed, Wrong, Unheard };
    UnitCheck checkUnit(bool takingBack = false);
    // The user gave the unit another address while on line: the unit there is checked before
    // anything more is written or shown; one that fails takes the page off line.
    bool addressChanged() const;
    void recheckAddress();
    // The port failed: thread freed, port closed, a new attempt to open it due later.
    void losePort();
    // The unit answers again (or the port was opened again, or another address was given): the
    // checks of going on line, then the thread again. sameUnit: the unit that was there is
    // expected (TakingBack).
    void takeBack(bool sameUnit = true);
    // The thread for the active model; false when no recipe is active.
    void createThread();
    // After a post: follows the request to its end, or reports a post that did not happen. pars:
    // the parameters it writes.
    bool follow(bool posted, std::vector<int> pars);
    // A write that may go: posted and followed; refused, it reports and gives the parameters back.
    bool post(std::vector<int> pars, const std::function<bool()> &send);
    // The parameters a write did not reach the unit with take the unit's words again: a page
    // that showed what it asked for (before the unit's answer) shows the unit's value again.
    void giveBack(const std::vector<int> &pars);
    // Looks at the writes followed; reports those that failed.
    void checkWrites();
    void setWriteFailed(bool failed);
    // What the thread reads is the checked unit's (true) or may be another's (false).
    void setTrusted(bool trusted);

    IVKTestPoller &m_poller;
    Profile m_profile;
    TVKTestUnit m_unit;
    QTimer m_timer;
    bool m_online = false;
    bool m_searching = false;
    bool m_searchCancelled = false;
    QString m_onlineModel;   // the active model when the page went on line
    bool m_lastSearchFound = false;
    bool m_timerWanted = false;
    bool m_inTick = false;
    bool m_awaitingFirstRead = false;
    uint64_t m_firstCycles = 0;     // the thread's whole tables when the wait was armed
    uint64_t m_firstNeed = 1;       // tables more that make a whole reading after it
    uint64_t m_firstSilences = 0;   // the unit's unanswered transactions then
    uint64_t m_firstArms = 0;       // times the wait was armed
    QTimer m_linkTimer;
    TVKLinkState m_link = TVKLinkState::Live;
    bool m_inLinkCheck = false;
    bool m_inDirect = false;   // runDirect has freed the thread on purpose
    bool m_unitChecked = false;   // the addressed unit passed the check; reset whenever it may have changed
    uint16_t m_checkedId = 0;     // the address it passed at
    bool m_takingBack = false;
    bool m_inRecheck = false;
    // A take-back check under way, and the unanswered transactions of the unit before it began.
    bool m_inTakeBackCheck = false;
    uint64_t m_checkSilences = 0;
    struct Followed {
        TPollTicket ticket;
        std::vector<int> pars;
    };
    std::vector<Followed> m_writes;   // posted, outcome not yet looked at
    bool m_writeFailed = false;
    qint64 m_reopenAt = 0;   // ms of m_clock
    QElapsedTimer m_clock;
};

// A tool that needs the unit's line for itself (the data logger) borrows the family's thread from
// the pages: VKTestLendThread frees it, and a page on line with it stays on line meanwhile (its
// writes refused, nothing polled) instead of taking the missing thread for another page's going
// off line. VKTestEndLoan ends the loan and says whether a page is still on line with that
// thread: only then does the tool give it back (port opened, thread made). A page that went off
// line meanwhile gets no thread, since off line means no polling.
void VKTestLendThread(IVKTestPoller &poller);
bool VKTestEndLoan(IVKTestPoller &poller);
bool VKTestThreadLent(const IVKTestPoller &poller);

// Whether what a family's thread has read may be shown or used: no longer from the moment a page
// on line with it lost its link, was given another address or met a unit that failed its check,
// until a unit passed the page's identity check again. A unit that answers meanwhile may be
// another one, and the thread reads its blocks before the identity is read again: off line after
// a refusal, the values it left are not the checked unit's either. True while no page has said
// otherwise (the values are a recipe's).
bool VKTestValuesTrusted(const IVKTestPoller &poller);

// The one gate of every live view that draws or shows what a polling thread reads (the trend
// scope): open only while a page is on line for the active model with ValuesCurrent(). While it is
// shut a view adds nothing and shows no value, so a silence, a page off line or a unit not yet
// checked never looks like a reading.
bool VKTestLiveValuesCurrent();

// The data-logger window enables its Connect button while a C-family page is on line with a
// checked unit; the monitoring tools install the hook (nothing happens without one).
void VKTestSetDataLogConnectHook(std::function<void(bool enabled)> hook);
void VKTestDataLogConnect(bool enabled);

// Texts of the search label.
QString VKTestSearchingText();   // "Searching..."
QString VKTestFoundText();       // "Found"
QString VKTestNotFoundText();    // "NOT Found"
// Words of the message that refuses a unit of another model or type.
enum class VKUnitCheckWord { ActualModel, ModelRequired, ActualType, TypeRequired, Or };
QString VKTestUnitCheckWord(VKUnitCheckWord word);   // "Actual Model", "Model required", ..., "or"
