#pragma once
// Base of the family polling threads. While a page is on line one thread owns the unit: it reads
// register blocks in a fixed cycle into the instrument's image (and, for most families, into the
// recipe's live values) and serves a mailbox of requests posted by the GUI thread.
//
// Rules that hold for every family:
// - The instrument and the recipe are bound when the thread is created; later model changes do
//   not reach a running thread.
// - The mailbox has one slot per kind of request, guarded by a mutex; a request is taken whole, so
//   a register is never paired with another request's value. Posting again before the thread took
//   the slot replaces the earlier request.
// - A request posted in turn (the forced ones: a page waits for them and uses what they read) is
//   never replaced: it queues behind the requests of its kind already waiting and reaches the
//   wire, or its waiter learns that it failed. A plain request posted after it waits behind it.
// - Every request gets a sequence number; a waiter waits for its own completion (or a later
//   request of the same kind that replaced it), never for an earlier one, and learns the outcome
//   of the transfer that served it.
// - Every wait is bounded and ends at once when the thread is freed. GUI-thread waits keep
//   processing events.
// - Calls into windows are queued to the GUI thread and dropped once the thread is being freed.
// - Freeing the thread wakes its sleeps and joins it; a transaction in progress finishes first
//   (at most one port time-out).
#include "IPollCallbacks.h"
#include "IPollRecipe.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

class TVKStrumMBus;

enum TVKPollingActType : uint8_t { VKPollActRead = 0, VKPollActWrite = 1, VKPollActNone = 2 };

// One entry of a table request: read the parameter, write it (then read it back), or skip it.
#pragma pack(push, 1)
struct TTabToWiteRecord
{
    TVKPollingActType Act = VKPollActNone;
    uint16_t Par = 0;
    uint16_t Val = 0;
};
#pragma pack(pop)
static_assert(sizeof(TTabToWiteRecord) == 5, "table entries are packed 5-byte records");

// Kinds of request; each has its own mailbox slot and completion counter.
enum class TPollKind { Write, Read, Table, DirectTable, Bit, ProfinetName };
inline constexpr int TPollKindCount = 6;

struct TPollShared;

// Handle on one posted request. It stays valid after the thread is freed (the wait then ends).
struct TPollTicket
{
    std::shared_ptr<TPollShared> State;
    TPollKind Kind = TPollKind::Write;
    uint64_t Seq = 0;   // 0: nothing was posted
    bool Valid() const { return State && Seq != 0; }
};

enum class TPollWaitResult {
    Done,       // served, and the transfer worked
    Failed,     // served, but the transfer failed or was dropped part way (the image keeps its value)
    TimedOut,
    Gone,       // the thread was freed or has ended before serving it
    Invalid     // nothing was posted
};

// Waits for a request: on the GUI thread it keeps processing events (a nested event loop that a
// completion wakes), elsewhere it blocks. Touches only the ticket, never the thread object, so the
// thread may be freed by an event handled during the wait.
TPollWaitResult VKPollWait(const TPollTicket &ticket, int timeoutMs);
// The request has been served (or replaced by a later one that was).
bool VKPollIsDone(const TPollTicket &ticket);
// The outcome of a request once it is known (Done, Failed, Gone; Invalid when nothing was posted),
// without waiting; nothing while it is still pending.
std::optional<TPollWaitResult> VKPollPeek(const TPollTicket &ticket);

// One block of a step table: first parameter and number of registers.
struct TPollBlock
{
    int P;
    int N;
};

// A sleep of a pass: the thread's read delay (fReadDelay) or the port's poll delay, plus Ms.
enum class TPollDelayFrom : uint8_t { ReadDelay, PortPollDelay };
struct TPollDelay
{
    TPollDelayFrom From = TPollDelayFrom::ReadDelay;
    int Ms = 0;
};

// One family's thread as data: its names, the blocks of its cycle and the sleeps of a pass. The
// shared pass serves the mailbox (table, direct table, single write, coil write, single read: the
// kinds a family cannot post are never pending), then walks one step of Steps.
struct TPollFamily
{
    const char *ThreadName = "";
    const char *DelayKey = "";                 // [Dev1] key of fReadDelay
    std::span<const TPollBlock> Steps;
    int FirstStep = 1;                         // the number of Steps[0]; the counter starts at 0
    int WrapTo = 1;                            // the step that follows the last one
    bool CopyToRecipe = true;                  // blocks reach the recipe, not only the image
    TPollDelay AfterWrite;                     // after a single write and after a coil write
    TPollDelay AfterRead;                      // after a single read
    TPollDelay AfterBlock;
    bool ReadDoneAfterDelay = false;           // a single read completes once its sleep is over
    bool WriteChangedFromWord = false;         // a written word takes the image word's Changed
    bool WriteInsteadOfStep = false;           // a pass that served a single write reads no block
    bool WrapRepeatsLast = false;              // the wrap pass reads the last block again
};

// What a thread is bound to at creation.
struct TPollBinding
{
    TVKStrumMBus *Strum = nullptr;          // the instrument (slot of the active model)
    std::shared_ptr<IPollRecipe> Recipe;    // may be null: nothing is copied then
    IPollVK64Page *VK64Page = nullptr;      // VK64 thread only
};
// The active model's instrument (PortaSeriale, ActiveStrumIndex), the active recipe from the
// installed provider and the registered VK64 page.
TPollBinding VKPollActiveBinding();

class TPollingBase
{
public:
    TPollingBase(const TPollingBase &) = delete;
    TPollingBase &operator=(const TPollingBase &) = delete;
    virtual ~TPollingBase();

    // ---- state, readable from any thread ----
    uint16_t fReadDelay = 50;             // ms after each block, from the family's [Dev1] key
    std::atomic<int> wStep{0};            // next step of the cycle
    std::atomic<bool> FirstPollDone{false};   // the whole table has been read once
    std::atomic<bool> VKEnd{false};       // the thread body has finished

    const char *ThreadName() const { return m_family.ThreadName; }
    const char *DelayKey() const { return m_family.DelayKey; }
    TVKStrumMBus *Strum() const { return m_strum; }
    IPollRecipe *Recipe() const { return m_recipe.get(); }
    // Complete cycles so far (wrap passes), for waits in tools and tests.
    uint64_t Cycles() const { return m_cycles.load(); }

    // Completion flags: the last request of that kind posted has been served (false before any).
    bool EndWrite() const { return endFlag(TPollKind::Write); }
    bool EndActWrite() const { return endFlag(TPollKind::Write); }
    bool EndActRead() const { return endFlag(TPollKind::Read); }
    bool EndWriteTab() const;
    bool EndActWriteBit() const { return endFlag(TPollKind::Bit); }
    bool EndProfinetNameRead() const { return endFlag(TPollKind::ProfinetName); }
    bool ActReadProfinetName() const;

    // Forced requests bound their wait: a write 300 ms, a read the port time-out + 300 ms.
    static constexpr int ForceWriteLimitMs = 300;
    static constexpr int ForceWriteDelayMs = 10;
    static constexpr int ExtraWaitMs = 300;
    // The port time-out (1000 ms when unset) + 300 ms.
    int ReadWaitLimitMs() const;

    // Start time and last measured time of the last forced write (ms of a monotonic clock).
    int64_t startTime = 0;
    int64_t elapsedTime = 0;

protected:
    TPollingBase(const TPollFamily &family, TPollBinding binding);
    // Starts the thread; the family's constructor calls it last.
    void Start();
    // Stops and joins; every family's destructor calls it first (the thread runs the passes, which
    // call the family's hooks below).
    void StopAndJoin();

    // ---- what a family adds to the shared pass (all on the polling thread) ----
    // A single write has completed; before its sleep.
    virtual void OnWritten() {}
    // Work of a step before its block, after the counter moved on; false ends the pass there.
    virtual bool BeforeBlock(int /*step*/) { return true; }
    // Work of a step after its block and the sleep that follows it.
    virtual void AfterBlock(int /*step*/) {}
    // The step after this one.
    virtual int NextStep(int step) const { return step + 1; }
    // A pass has ended normally (a wrap pass too).
    virtual void OnPassEnd() {}

    // ---- setters: which a family offers, it makes public with `using` ----
    TPollTicket PollWrite(int Par, uint16_t Val);
    TPollTicket PollWriteAndDelay(int Par, uint16_t Val, uint16_t Delay);
    TPollTicket PollRead(int Par);
    // The first NumItem entries are copied; an empty table is not posted (invalid ticket).
    TPollTicket PollWriteTab(const TTabToWiteRecord *SendTab, int NumItem, uint16_t Delay);
    TPollTicket PollWriteTab(const TTabToWiteRecord *SendTab, int NumItem, uint16_t Delay, bool Direct);
    TPollTicket PollWriteTab(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay);
    TPollTicket PollWriteTab(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay, bool Direct);
    TPollTicket PollWriteBit(int Bit, bool Value);
    // In turn: queued behind the pending requests of the kind, never replaced by a later post.
    TPollTicket PollWriteInTurn(int Par, uint16_t Val, uint16_t Delay);
    // As above; after the read-back and its sleep the thread sends nothing for Pause ms more (a
    // page's mode change that the unit is given time to take before it is asked anything again).
    TPollTicket PollWriteInTurn(int Par, uint16_t Val, uint16_t Delay, uint16_t Pause);
    // A table after whose end the thread sends nothing for Pause ms more.
    TPollTicket PollWriteTabThenPause(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay, uint16_t Pause);
    TPollTicket PollReadInTurn(int Par);
    // Posts the write (10 ms before its read-back) and waits for it at most 300 ms.
    void ForceWrite(int Par, uint16_t Val);
    // Posts the read and waits for it at most ReadWaitLimitMs(); the image word either way.
    uint16_t ForcerRead(int Par);
    TPollTicket ReadProfinetName();

    // ---- for a family's own work ----
    bool Stopping() const;
    // Sleeps ms unless freeing begins; false when the thread must stop.
    bool Sleep(int ms);
    uint64_t PendingProfinetName() const;   // sequence of the pending name request, 0 none
    // The request seq (and those it replaced) was served; ok tells its waiters whether it worked.
    void Complete(TPollKind kind, uint64_t seq, bool ok);
    // Direct read from the master (capture and name blocks): no log line, no InError.
    bool ReadRaw(int ref, uint16_t *values, int count);
    // Queues fn to the GUI thread; dropped when the thread is being freed. With a pending flag,
    // a call still queued is not queued again (refreshes coalesce).
    void PostGui(std::function<void()> fn, std::atomic<bool> *pending = nullptr);

    TPollBinding m_binding;

private:
    friend struct TPollShared;

    // InTurn: posted in turn, so a later plain post queues behind it instead of replacing it.
    struct WriteReq { uint64_t Seq = 0; int Par = 0; uint16_t Val = 0; uint16_t Delay = 0; bool InTurn = false; uint16_t Pause = 0; };
    struct ReadReq { uint64_t Seq = 0; int Par = 0; bool InTurn = false; };
    struct TabReq { uint64_t Seq = 0; std::vector<TTabToWiteRecord> Tab; uint16_t Delay = 0; uint16_t Pause = 0; };
    struct BitReq { uint64_t Seq = 0; int Bit = 0; bool Val = false; bool InTurn = false; };

    void Run();
    // One pass: the mailbox, then one step (or, where a write takes the place of a step, either).
    void Pass();
    // Each part of a pass returns false when the pass must end.
    // The mailbox in its order; wrote tells that a single write was served.
    bool ServeMailbox(bool &wrote);
    // One step of the table: the counter moves on, the family's work, the block and its sleep; or
    // the wrap when the counter names no step.
    bool WalkStep();
    bool SleepFor(TPollDelay d);
    int PollDelay() const;   // the port's Ser_PollDelay

    // Takes the next pending request of the kind, oldest first (false when none).
    bool TakeWrite(WriteReq &r);
    bool TakeRead(ReadReq &r);
    bool TakeTable(TabReq &r);
    bool TakeDirectTable(TabReq &r);
    bool TakeBit(BitReq &r);

    // Table: reads, writes with read-back (recipe value stored, marked changed), delay after each,
    // then the port's poll delay + 2 ms.
    bool ServeTable();
    // Direct table: the write entries straight to the master, no read-back, no log line; a failed
    // write drops the rest, completes the request as failed and ends the pass.
    bool ServeDirectTable();
    // Single write: write, delay, read back, store the read-back word into the recipe (changed
    // := 1, or the word's own Changed when changedFromWord). Sets ok; false when stopping.
    bool DoWrite(const WriteReq &r, bool changedFromWord, bool &ok);
    // Single read into the image and the recipe value (Changed untouched). Sets ok.
    void DoRead(const ReadReq &r, bool &ok);
    // Coil write into the unit. Sets ok.
    void DoWriteBit(const BitReq &r, bool &ok);

    // Block read into the image; with copy, each word into the recipe (value, then its Changed).
    bool ReadBlock(int P, int N, bool copy);
    // The image word P into the recipe; changed < 0 leaves Changed alone.
    void StoreToRecipe(int P, int changed);

    // Wrap of the cycle: FirstPollDone once a whole table has been read (not on the first pass).
    void Wrap(int firstStep, bool counterWasZero);

    bool endFlag(TPollKind k) const;
    TPollTicket post(TPollKind kind, const std::function<void(TPollShared &, uint64_t)> &fill);

    const TPollFamily &m_family;
    TVKStrumMBus *m_strum;
    std::shared_ptr<IPollRecipe> m_recipe;
    std::shared_ptr<TPollShared> m_shared;
    std::thread m_thread;
    std::atomic<uint64_t> m_cycles{0};
};

// The requests of the threads that take single writes and reads and plain tables, and nothing
// more (no direct table, no coil write).
class TPollingReadWriteTab : public TPollingBase
{
public:
    using TPollingBase::PollRead;
    using TPollingBase::PollWrite;
    using TPollingBase::PollWriteAndDelay;
    using TPollingBase::PollReadInTurn;
    using TPollingBase::PollWriteInTurn;
    TPollTicket PollWriteTab(const TTabToWiteRecord *SendTab, int NumItem, uint16_t Delay)
    {
        return TPollingBase::PollWriteTab(SendTab, NumItem, Delay);
    }
    TPollTicket PollWriteTab(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay)
    {
        return TPollingBase::PollWriteTab(SendTab, Delay);
    }

protected:
    using TPollingBase::TPollingBase;
};

// Frees a thread held in a global: clears the global first (pages test it before each request),
// then frees the thread, which returns once it has ended.
template <class T> void VKFreePolling(T *&global)
{
    T *t = global;
    global = nullptr;
    delete t;
}
