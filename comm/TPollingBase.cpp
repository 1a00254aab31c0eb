/*
 * Implements the request mailbox, the ticket waits and the pass loop that every polling thread
 * shares, plus the registration globals for windows and the recipe provider. The GUI thread posts
 * requests into a TPollShared under one mutex, each with a sequence number; the polling thread's
 * Run repeats Pass, which serves the mailbox (table, direct table, then at most one write, coil
 * write and read) and walks one step of the family's block table. Complete advances the per-kind
 * done counter, records failed ranges, notifies the condition variable and queues a wake for
 * GUI-thread waiters. Tickets hold the shared state, so waits outlive the thread object;
 * StopAndJoin sets stop, wakes sleepers and joins.
 */
#include "TPollingBase.h"

#include "MbusMaster.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKIni.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>

namespace {

using Clock = std::chrono::steady_clock;

int64_t nowMs()
{
    // Milliseconds of the steady clock since its own epoch: only differences mean anything
    // (startTime, elapsedTime).
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

bool onGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // False when no application object exists; VKPollWait then blocks on the condition variable,
    // and StopAndJoin does not touch event loops.
    return app && QThread::currentThread() == app->thread();
}

// Indexes posted, done and failed, so the TPollKind values must stay 0 to TPollKindCount-1 in
// declaration order.
constexpr int kindIndex(TPollKind k) { return static_cast<int>(k); }

} // namespace

// Everything a waiter may still need after the thread object is gone.
struct TPollShared
{
    std::mutex m;
    std::condition_variable cv;

    // Mailbox (under m). Writes, reads and coil writes wait in order; a plain post replaces the
    // last waiting request of its kind unless that one was posted in turn.
    std::deque<TPollingBase::WriteReq> writes;
    std::deque<TPollingBase::ReadReq> reads;
    std::deque<TPollingBase::BitReq> bits;
    TPollingBase::TabReq table;
    TPollingBase::TabReq direct;
    // Sequence of the pending Profinet name request, 0 when none; a second post overwrites it, so
    // only the newest stays pending.
    uint64_t profName = 0;
    // One counter for all kinds, starting at 1 so that 0 can mean nothing in tickets, slots and
    // profName; within a kind numbers grow but have gaps.
    uint64_t nextSeq = 1;
    // posted holds the newest number posted per kind, done the highest completed; a ticket whose
    // Seq is at most done has been served.
    uint64_t posted[TPollKindCount] = {};
    uint64_t done[TPollKindCount] = {};
    // Requests are served in the order of their numbers within a kind, so a completion covers
    // every number of its kind since the previous one (itself and what it replaced). Failed
    // completions keep those ranges, the newest few, merged when they follow each other.
    std::deque<std::pair<uint64_t, uint64_t>> failed[TPollKindCount];   // (after, upTo]
    // Older ranges are dropped, so a ticket inside a dropped range is then reported Done.
    static constexpr size_t FailedKept = 64;

    // Example: with failed ranges (0,3] and (5,7], seq 6 gives false and seq 4 gives true.
    bool servedOk(int k, uint64_t seq) const
    {
        for (const auto &[after, upTo] : failed[k])
            if (seq > after && seq <= upTo)
                return false;
        return true;
    }
    // Example: done was 3 and seq 5 fails, giving (3,5]; then seq 8 fails with done 5, and the
    // range grows to (3,8].
    void recordFailure(int k, uint64_t after, uint64_t upTo)
    {
        auto &f = failed[k];
        if (!f.empty() && f.back().second == after)
            f.back().second = upTo;
        else
            f.emplace_back(after, upTo);
        while (f.size() > FailedKept)
            f.pop_front();
    }

    std::atomic<bool> stop{false};    // freeing has begun
    std::atomic<bool> ended{false};   // the thread body has returned
    // GUI-thread VKPollWait calls in progress; Complete queues a wake to the GUI thread only when
    // this is non-zero.
    std::atomic<int> guiWaiters{0};
    std::vector<QEventLoop *> loops;  // GUI thread only

    void wakeGuiWaiters()
    {
        // Each quit ends one nested loop in VKPollWait, which then rechecks its ticket.
        const auto copy = loops;
        for (QEventLoop *l : copy)
            l->quit();
    }
};

// ---------------------------------------------------------------------------------------------
// Hooks and providers

namespace {
TPollRecipeProvider &recipeProvider()
{
    // Function-local static, empty until VKSetPollRecipeProvider; while empty VKPollActiveRecipe
    // returns null.
    static TPollRecipeProvider p;
    return p;
}
// The window pointers are set and read on the GUI thread only; the armed flag is atomic because
// polling threads read it.
IPollTrendScope *g_scope = nullptr;
IPollWaveViewer *g_viewer = nullptr;
std::atomic<bool> g_viewerArmed{false};
IPollVK64Page *g_vk64Page = nullptr;
} // namespace

void VKSetPollRecipeProvider(TPollRecipeProvider provider) { recipeProvider() = std::move(provider); }
std::shared_ptr<IPollRecipe> VKPollActiveRecipe()
{
    return recipeProvider() ? recipeProvider()() : nullptr;
}

void VKPollSetTrendScope(IPollTrendScope *scope) { g_scope = scope; }
IPollTrendScope *VKPollTrendScope() { return g_scope; }
void VKPollSetWaveViewer(IPollWaveViewer *viewer)
{
    g_viewer = viewer;
    // Unregistering (null) also disarms.
    g_viewerArmed = viewer && viewer->ChartEnabled();
}
IPollWaveViewer *VKPollWaveViewer() { return g_viewer; }
// Arming has no effect while no viewer is registered.
void VKPollSetWaveViewerArmed(bool armed) { g_viewerArmed = armed && g_viewer; }
bool VKPollWaveViewerArmed() { return g_viewerArmed.load(); }
void VKPollSetVK64Page(IPollVK64Page *page) { g_vk64Page = page; }
IPollVK64Page *VKPollVK64Page() { return g_vk64Page; }

TPollBinding VKPollActiveBinding()
{
    TPollBinding b;
    // Without the serial port object Strum stays null, and each part of a pass then skips the
    // instrument.
    if (PortaSeriale)
        b.Strum = PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex);
    b.Recipe = VKPollActiveRecipe();
    b.VK64Page = VKPollVK64Page();
    return b;
}

// ---------------------------------------------------------------------------------------------
// Waiting on a ticket

namespace {

// Result once known: served, or the thread will never serve it.
bool ticketResult(TPollShared &st, const TPollTicket &t, TPollWaitResult &out)
{
    // Caller must hold st.m.
    const int k = kindIndex(t.Kind);
    // Checked before stop and ended, so a request served before freeing still reports Done or
    // Failed rather than Gone. Example: done[Write] is 9; ticket 7, replaced by 9, takes the
    // outcome of 9's range.
    if (st.done[k] >= t.Seq) {
        // A later request of the same kind that replaced this one: its outcome stands for both.
        out = st.servedOk(k, t.Seq) ? TPollWaitResult::Done : TPollWaitResult::Failed;
        return true;
    }
    if (st.stop || st.ended) {
        out = TPollWaitResult::Gone;
        return true;
    }
    return false;
}

} // namespace

bool VKPollIsDone(const TPollTicket &t)
{
    if (!t.Valid())
        return false;
    std::lock_guard g(t.State->m);
    // Unlike VKPollPeek, true for a failed request too, and never reflects freeing.
    return t.State->done[kindIndex(t.Kind)] >= t.Seq;
}

std::optional<TPollWaitResult> VKPollPeek(const TPollTicket &t)
{
    if (!t.Valid())
        return TPollWaitResult::Invalid;
    std::lock_guard g(t.State->m);
    TPollWaitResult r = TPollWaitResult::TimedOut;
    if (ticketResult(*t.State, t, r))
        return r;
    return std::nullopt;
}

TPollWaitResult VKPollWait(const TPollTicket &t, int timeoutMs)
{
    if (!t.Valid())
        return TPollWaitResult::Invalid;
    // Own copy: the ticket passed in may belong to an object freed by an event handled in the
    // nested loop.
    const std::shared_ptr<TPollShared> st = t.State;
    // Negative timeouts count as 0: the call returns what is already known, else TimedOut.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    TPollWaitResult r = TPollWaitResult::TimedOut;

    if (!onGuiThread()) {
        std::unique_lock l(st->m);
        // The predicate runs under the lock; Complete, Run's end and StopAndJoin all notify.
        st->cv.wait_until(l, deadline, [&] { return ticketResult(*st, t, r); });
        // Rechecked after the wait to tell a result from a time-out.
        return ticketResult(*st, t, r) ? r : TPollWaitResult::TimedOut;
    }

    // GUI thread: a nested event loop, woken by the thread's completion and by freeing.
    ++st->guiWaiters;
    for (;;) {
        {
            std::lock_guard g(st->m);
            if (ticketResult(*st, t, r))
                break;
        }
        // Rounded up: a wait never ends before its limit.
        const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        // Example: 2500 µs left gives a 3 ms timer.
        const auto left = (leftUs + 999) / 1000;
        if (leftUs <= 0) {
            r = TPollWaitResult::TimedOut;
            break;
        }
        // A new loop and timer each round; the timer bounds the round, so a missed wake only
        // delays the recheck until the deadline.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(left));
        // Listed so wakeGuiWaiters can quit it, and removed after exec returns, before the loop
        // object is destroyed.
        st->loops.push_back(&loop);
        loop.exec();
        st->loops.erase(std::remove(st->loops.begin(), st->loops.end(), &loop), st->loops.end());
    }
    --st->guiWaiters;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Thread object

TPollingBase::TPollingBase(const TPollFamily &family, TPollBinding binding)
    : m_binding(std::move(binding)), m_family(family), m_strum(m_binding.Strum), m_recipe(m_binding.Recipe),
      m_shared(std::make_shared<TPollShared>())
{
    // Read once, on the creating thread.
    const int d = OPT_ReadInteger(QStringLiteral("Dev1"), QString::fromLatin1(family.DelayKey), 50);
    // Negative ini values become 0, values above 65535 become 65535.
    fReadDelay = static_cast<uint16_t>(std::clamp(d, 0, 65535));
}

TPollingBase::~TPollingBase()
{
    // When a family's destructor already called StopAndJoin, the thread is no longer joinable and
    // this only sets the flag and notifies again.
    StopAndJoin();
}

void TPollingBase::Start()
{
    // A second Start while the thread object is joinable does nothing.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void TPollingBase::StopAndJoin()
{
    m_shared->stop = true;
    {
        // Taking the lock orders the flag before a sleeper's predicate check.
        std::lock_guard g(m_shared->m);
    }
    m_shared->cv.notify_all();
    // From another thread the GUI waiters are not quit here; each sees stop when its timer ends or
    // a completion wakes it.
    if (onGuiThread())
        m_shared->wakeGuiWaiters();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();   // freed from its own pass: cannot join itself
        else
            m_thread.join();
    }
}

bool TPollingBase::Stopping() const { return m_shared->stop.load(); }

void TPollingBase::Run()
{
    pthread_setname_np(pthread_self(), m_family.ThreadName);
    // Counter 0 is outside the step table (FirstStep defaults to 1), so the first pass wraps
    // without counting a cycle.
    wStep = 0;
    FirstPollDone = false;
    while (!Stopping()) {
        try {
            Pass();
        } catch (...) {
            // A pass that fails ends; the next starts normally.
        }
    }
    // Set before ended, so anyone who sees Gone from ended also sees VKEnd.
    VKEnd = true;
    {
        std::lock_guard g(m_shared->m);
        // Set under the lock so a waiter cannot miss it between its predicate check and its wait.
        m_shared->ended = true;
    }
    m_shared->cv.notify_all();
}

bool TPollingBase::Sleep(int ms)
{
    if (ms > 0) {
        std::unique_lock l(m_shared->m);
        // The predicate tests stop only: a notify from Complete wakes the wait, which then sleeps
        // on until the time is up.
        m_shared->cv.wait_for(l, std::chrono::milliseconds(ms), [this] { return m_shared->stop.load(); });
    }
    // ms of 0 or less returns at once, still reporting whether the thread is stopping.
    return !Stopping();
}

int TPollingBase::PollDelay() const
{
    if (!m_strum || !m_strum->Ref)
        return 0;
    // Negative settings count as 0.
    return std::max(0, static_cast<int>(m_strum->Ref->VKComSetting.Ser_PollDelay.load()));
}

int TPollingBase::ReadWaitLimitMs() const
{
    int timeout = 0;
    if (m_strum && m_strum->Ref)
        timeout = m_strum->Ref->VKComSetting.Ser_TimeOut.load();
    // Example: Ser_TimeOut 0 gives DefaultTimeoutMs plus 300.
    if (timeout <= 0)
        timeout = MbusMaster::DefaultTimeoutMs;
    return timeout + ExtraWaitMs;
}

// ---- mailbox ----

TPollTicket TPollingBase::post(TPollKind kind, const std::function<void(TPollShared &, uint64_t)> &fill)
{
    TPollTicket t;
    t.State = m_shared;
    t.Kind = kind;
    std::lock_guard g(m_shared->m);
    // Numbered and filled under the same lock, so the thread never sees a slot without its final
    // number and posted matches it.
    t.Seq = m_shared->nextSeq++;
    fill(*m_shared, t.Seq);
    // Records the newest post even when it replaced an earlier request; endFlag compares done
    // against this.
    m_shared->posted[kindIndex(kind)] = t.Seq;
    return t;
}

TPollTicket TPollingBase::PollWrite(int Par, uint16_t Val) { return PollWriteAndDelay(Par, Val, 0); }

namespace {
// A plain request replaces the last one waiting unless that one was posted in turn.
template <class Req> void enqueue(std::deque<Req> &q, const Req &r)
{
    // Example: queue [W1 plain] plus W2 plain gives [W2]; [W1 in turn] plus W2 plain gives [W1,
    // W2]; an in-turn request is always appended.
    if (!r.InTurn && !q.empty() && !q.back().InTurn)
        q.back() = r;
    else
        q.push_back(r);
}

template <class Req> bool takeFront(std::mutex &m, std::deque<Req> &q, Req &r)
{
    std::lock_guard g(m);
    if (q.empty())
        return false;
    r = q.front();
    q.pop_front();
    return true;
}

// A table slot holds one request at most (Seq 0: empty).
template <class Req> bool takeSlot(std::mutex &m, Req &slot, Req &r)
{
    std::lock_guard g(m);
    if (!slot.Seq)
        return false;
    // The slot is reset to Seq 0 so the same table is not served twice.
    r = std::move(slot);
    slot = {};
    return true;
}
} // namespace

TPollTicket TPollingBase::PollWriteAndDelay(int Par, uint16_t Val, uint16_t Delay)
{
    // The lambda runs inside post under the lock, so capturing by reference is enough.
    return post(TPollKind::Write,
                [&](TPollShared &s, uint64_t seq) { enqueue(s.writes, WriteReq{seq, Par, Val, Delay, false}); });
}

TPollTicket TPollingBase::PollWriteInTurn(int Par, uint16_t Val, uint16_t Delay)
{
    return post(TPollKind::Write,
                [&](TPollShared &s, uint64_t seq) { enqueue(s.writes, WriteReq{seq, Par, Val, Delay, true}); });
}

TPollTicket TPollingBase::PollWriteInTurn(int Par, uint16_t Val, uint16_t Delay, uint16_t Pause)
{
    return post(TPollKind::Write, [&](TPollShared &s, uint64_t seq) {
        enqueue(s.writes, WriteReq{seq, Par, Val, Delay, true, Pause});
    });
}

TPollTicket TPollingBase::PollRead(int Par)
{
    return post(TPollKind::Read, [&](TPollShared &s, uint64_t seq) { enqueue(s.reads, ReadReq{seq, Par, false}); });
}

TPollTicket TPollingBase::PollReadInTurn(int Par)
{
    return post(TPollKind::Read, [&](TPollShared &s, uint64_t seq) { enqueue(s.reads, ReadReq{seq, Par, true}); });
}

TPollTicket TPollingBase::PollWriteTab(const TTabToWiteRecord *SendTab, int NumItem, uint16_t Delay)
{
    if (!SendTab || NumItem <= 0)
        return {};
    return post(TPollKind::Table, [&](TPollShared &s, uint64_t seq) {
        // Replaces any table still waiting; the replaced request's waiter sees this one's
        // completion.
        s.table = {seq, std::vector<TTabToWiteRecord>(SendTab, SendTab + NumItem), Delay};
    });
}

TPollTicket TPollingBase::PollWriteTabThenPause(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay,
                                                uint16_t Pause)
{
    if (SendTab.empty())
        return {};
    return post(TPollKind::Table, [&](TPollShared &s, uint64_t seq) { s.table = {seq, SendTab, Delay, Pause}; });
}

// Direct only selects this overload and the DirectTable slot; its value is not read.
TPollTicket TPollingBase::PollWriteTab(const TTabToWiteRecord *SendTab, int NumItem, uint16_t Delay, bool /*Direct*/)
{
    if (!SendTab || NumItem <= 0)
        return {};
    return post(TPollKind::DirectTable, [&](TPollShared &s, uint64_t seq) {
        s.direct = {seq, std::vector<TTabToWiteRecord>(SendTab, SendTab + NumItem), Delay};
    });
}

TPollTicket TPollingBase::PollWriteTab(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay)
{
    // An empty vector gives NumItem 0 and so an invalid ticket.
    return PollWriteTab(SendTab.data(), static_cast<int>(SendTab.size()), Delay);
}

TPollTicket TPollingBase::PollWriteTab(const std::vector<TTabToWiteRecord> &SendTab, uint16_t Delay, bool Direct)
{
    return PollWriteTab(SendTab.data(), static_cast<int>(SendTab.size()), Delay, Direct);
}

TPollTicket TPollingBase::PollWriteBit(int Bit, bool Value)
{
    return post(TPollKind::Bit, [&](TPollShared &s, uint64_t seq) { enqueue(s.bits, BitReq{seq, Bit, Value, false}); });
}

TPollTicket TPollingBase::ReadProfinetName()
{
    return post(TPollKind::ProfinetName, [&](TPollShared &s, uint64_t seq) { s.profName = seq; });
}

void TPollingBase::ForceWrite(int Par, uint16_t Val)
{
    // start is copied to a local because after Gone this object may already be freed.
    startTime = nowMs();
    const TPollTicket t = PollWriteInTurn(Par, Val, ForceWriteDelayMs);
    const int64_t start = startTime;
    const TPollWaitResult r = VKPollWait(t, ForceWriteLimitMs);
    // Freed during the wait: the object is gone, touch nothing of it.
    if (r != TPollWaitResult::Gone)
        elapsedTime = nowMs() - start;
}

uint16_t TPollingBase::ForcerRead(int Par)
{
    // Copied before the wait for the same reason as in ForceWrite.
    TVKStrumMBus *strum = m_strum;   // the instrument outlives any thread
    const TPollTicket t = PollReadInTurn(Par);
    VKPollWait(t, ReadWaitLimitMs());
    // Whatever the outcome: after a time-out or failure this is the previous image word.
    return strum ? strum->Par[Par].AsWord() : 0;
}

bool TPollingBase::endFlag(TPollKind k) const
{
    std::lock_guard g(m_shared->m);
    const int i = kindIndex(k);
    // Example: posted 5, done 5 gives true; a post of 6 makes it false until 6 is served.
    return m_shared->posted[i] != 0 && m_shared->done[i] >= m_shared->posted[i];
}

bool TPollingBase::EndWriteTab() const
{
    std::lock_guard g(m_shared->m);
    const int a = kindIndex(TPollKind::Table), b = kindIndex(TPollKind::DirectTable);
    const bool any = m_shared->posted[a] || m_shared->posted[b];
    // Both slots must be caught up; a kind never posted has posted and done both 0 and passes.
    return any && m_shared->done[a] >= m_shared->posted[a] && m_shared->done[b] >= m_shared->posted[b];
}

bool TPollingBase::ActReadProfinetName() const { return PendingProfinetName() != 0; }

bool TPollingBase::TakeWrite(WriteReq &r) { return takeFront(m_shared->m, m_shared->writes, r); }

bool TPollingBase::TakeRead(ReadReq &r) { return takeFront(m_shared->m, m_shared->reads, r); }

bool TPollingBase::TakeTable(TabReq &r) { return takeSlot(m_shared->m, m_shared->table, r); }

bool TPollingBase::TakeDirectTable(TabReq &r) { return takeSlot(m_shared->m, m_shared->direct, r); }

bool TPollingBase::TakeBit(BitReq &r) { return takeFront(m_shared->m, m_shared->bits, r); }

uint64_t TPollingBase::PendingProfinetName() const
{
    std::lock_guard g(m_shared->m);
    return m_shared->profName;
}

void TPollingBase::Complete(TPollKind kind, uint64_t seq, bool ok)
{
    const int k = kindIndex(kind);
    {
        std::lock_guard g(m_shared->m);
        // A completion at or below done changes nothing. A failure records (done, seq], covering
        // seq and what it replaced: done 4 and seq 7 failing give (4,7].
        if (seq > m_shared->done[k]) {
            if (!ok)
                m_shared->recordFailure(k, m_shared->done[k], seq);
            m_shared->done[k] = seq;
        }
        // Cleared only when the completed request is the pending one; a newer post stays pending.
        if (kind == TPollKind::ProfinetName && m_shared->profName == seq)
            m_shared->profName = 0;
    }
    m_shared->cv.notify_all();
    // Event loops belong to the GUI thread, so the wake is queued there; the weak pointer makes it
    // do nothing once the state is gone.
    if (m_shared->guiWaiters > 0 && QCoreApplication::instance()) {
        std::weak_ptr<TPollShared> w = m_shared;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [w] {
                if (auto s = w.lock())
                    s->wakeGuiWaiters();
            },
            Qt::QueuedConnection);
    }
}

// ---- parts of a pass ----

void TPollingBase::StoreToRecipe(int P, int changed)
{
    // Skipped with no recipe, no instrument or a parameter the recipe lacks.
    if (!m_recipe || !m_strum || !m_recipe->HasPar(P))
        return;
    m_recipe->SetBinVal(P, m_strum->ParVal[P]);
    if (changed >= 0)
        m_recipe->SetChanged(P, changed != 0);
}

bool TPollingBase::ReadBlock(int P, int N, bool copy)
{
    if (!m_strum)
        return Sleep(1);
    // The copy is handed to VKReadID as a callback.
    m_strum->VKReadID(P, N, [&] {
        if (copy && m_recipe) {
            for (int i = P; i < P + N; ++i)
                StoreToRecipe(i, m_strum->Par[i].Changed() ? 1 : 0);
        }
    });
    // WalkStep ignores this result; the block's failure shows only in InError.
    return !m_strum->InError;
}

bool TPollingBase::ReadRaw(int ref, uint16_t *values, int count)
{
    MbusMaster *m = m_strum && m_strum->Ref ? m_strum->Ref->MBMaster() : nullptr;
    if (!m)
        return false;
    try {
        // Exceptions from the master become false; InError is not touched.
        m->readMultipleRegisters(m_strum->ID, ref, values, count);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TPollingBase::DoWrite(const WriteReq &r, bool changedFromWord, bool &ok)
{
    ok = false;
    // Without an instrument nothing is sent, ok stays false and the pass goes on unless stopping.
    if (!m_strum)
        return !Stopping();
    m_strum->VKWriteID(r.Par, r.Val);
    const bool wrote = !m_strum->InError;
    // Stopping during the delay ends the pass without completing the request; its waiter then gets
    // Gone.
    if (!Sleep(r.Delay))
        return false;
    m_strum->VKReadID(r.Par);
    const bool readBack = !m_strum->InError;
    // The recipe takes the read-back word even when the write itself was refused.
    if (readBack)
        StoreToRecipe(r.Par, changedFromWord ? (m_strum->Par[r.Par].Changed() ? 1 : 0) : 1);
    // A unit that refuses the write but answers the read-back has not taken the value: the
    // instrument stays in error until the next transaction, as after any failed write.
    if (!wrote)
        m_strum->InError = true;
    ok = wrote && readBack;
    return true;
}

void TPollingBase::DoWriteBit(const BitReq &r, bool &ok)
{
    ok = false;
    if (!m_strum)
        return;
    m_strum->VKWriteBitID(r.Bit, r.Val);
    ok = !m_strum->InError;
}

void TPollingBase::DoRead(const ReadReq &r, bool &ok)
{
    ok = false;
    if (!m_strum)
        return;
    m_strum->VKReadID(r.Par);
    ok = !m_strum->InError;
    if (ok)
        StoreToRecipe(r.Par, -1);
}

bool TPollingBase::ServeTable()
{
    TabReq r;
    if (!TakeTable(r))
        return true;
    bool ok = true;
    for (const TTabToWiteRecord &e : r.Tab) {
        // Stopping mid-table leaves the request uncompleted; its waiter gets Gone.
        if (Stopping())
            return false;
        if (!m_strum)
            break;
        // VKPollActNone entries are skipped with no delay; one failed entry fails the whole table
        // but the rest are still sent.
        if (e.Act == VKPollActRead) {
            m_strum->VKReadID(e.Par);
            ok = ok && !m_strum->InError;
            if (!Sleep(r.Delay))
                return false;
        } else if (e.Act == VKPollActWrite) {
            m_strum->VKWriteID(e.Par, e.Val);
            ok = ok && !m_strum->InError;
            if (!Sleep(r.Delay))
                return false;
            m_strum->VKReadID(e.Par);
            if (m_strum->InError)
                ok = false;
            else
                StoreToRecipe(e.Par, 1);
        }
    }
    // A null instrument converts to false, so a table that met no instrument completes as failed.
    Complete(TPollKind::Table, r.Seq, ok && m_strum);
    // Short-circuits: a stop during any of the sleeps ends the pass.
    return Sleep(PollDelay()) && Sleep(2) && Sleep(r.Pause);
}

bool TPollingBase::ServeDirectTable()
{
    TabReq r;
    if (!TakeDirectTable(r))
        return true;
    // With no master the first write entry fails at once.
    MbusMaster *m = m_strum && m_strum->Ref ? m_strum->Ref->MBMaster() : nullptr;
    for (const TTabToWiteRecord &e : r.Tab) {
        if (Stopping())
            return false;
        // Read and none entries are ignored here.
        if (e.Act != VKPollActWrite)
            continue;
        bool wrote = false;
        if (m) {
            try {
                m->writeSingleRegister(m_strum->ID, e.Par + 1, e.Val);
                wrote = true;
            } catch (const std::exception &) {
            }
        }
        if (!wrote) {
            // The rest is dropped; the waiter learns it failed, the page sees InError.
            if (m_strum)
                m_strum->InError = true;
            Complete(TPollKind::DirectTable, r.Seq, false);
            return false;
        }
        if (!Sleep(r.Delay))
            return false;
    }
    Complete(TPollKind::DirectTable, r.Seq, true);
    // Unlike ServeTable, no Pause.
    return Sleep(PollDelay()) && Sleep(2);
}

bool TPollingBase::SleepFor(TPollDelay d)
{
    // Example: ReadDelay with fReadDelay 50 and Ms 10 sleeps 60 ms.
    const int from = d.From == TPollDelayFrom::PortPollDelay ? PollDelay() : fReadDelay;
    return Sleep(from + d.Ms);
}

bool TPollingBase::ServeMailbox(bool &wrote)
{
    // Tables first; then at most one write, one coil write and one read per pass, so queued
    // requests drain one per pass each.
    if (!ServeTable() || !ServeDirectTable())
        return false;
    WriteReq w;
    if (TakeWrite(w)) {
        bool ok = false;
        if (!DoWrite(w, m_family.WriteChangedFromWord, ok))
            return false;
        Complete(TPollKind::Write, w.Seq, ok);
        // After completion, so its waiter is woken before the family's hook and the sleep.
        OnWritten();
        if (!SleepFor(m_family.AfterWrite) || !Sleep(w.Pause))
            return false;
        wrote = true;
    }
    BitReq b;
    if (TakeBit(b)) {
        bool ok = false;
        DoWriteBit(b, ok);
        Complete(TPollKind::Bit, b.Seq, ok);
        if (!SleepFor(m_family.AfterWrite))
            return false;
    }
    ReadReq r;
    if (TakeRead(r)) {
        bool ok = false;
        DoRead(r, ok);
        // With ReadDoneAfterDelay the waiter is woken only after the sleep that follows the read.
        if (!m_family.ReadDoneAfterDelay)
            Complete(TPollKind::Read, r.Seq, ok);
        if (!SleepFor(m_family.AfterRead))
            return false;
        if (m_family.ReadDoneAfterDelay)
            Complete(TPollKind::Read, r.Seq, ok);
    }
    return true;
}

bool TPollingBase::WalkStep()
{
    const std::span<const TPollBlock> steps = m_family.Steps;
    const int s = wStep;
    // Step number to index: with FirstStep 1, step 3 is Steps[2].
    const int i = s - m_family.FirstStep;
    if (i < 0 || i >= static_cast<int>(steps.size())) {
        // A counter outside the table wraps; counter 0 is the first pass and counts no cycle.
        Wrap(m_family.WrapTo, s == 0);
        if (!m_family.WrapRepeatsLast || steps.empty())
            return true;
        // The repeated block's result is ignored, like any block's.
        ReadBlock(steps.back().P, steps.back().N, m_family.CopyToRecipe);
        return SleepFor(m_family.AfterBlock);
    }
    // Moved on before BeforeBlock, so a step whose work returns false is not retried on the next
    // pass.
    wStep = NextStep(s);
    if (!BeforeBlock(s))
        return false;
    ReadBlock(steps[i].P, steps[i].N, m_family.CopyToRecipe);
    if (!SleepFor(m_family.AfterBlock))
        return false;
    AfterBlock(s);
    return true;
}

void TPollingBase::Pass()
{
    bool wrote = false;
    if (!ServeMailbox(wrote))
        return;
    // That pass reads no block and skips OnPassEnd.
    if (wrote && m_family.WriteInsteadOfStep)
        return;
    // Only a pass that was not stopped and whose BeforeBlock agreed counts as ended.
    if (WalkStep())
        OnPassEnd();
}

void TPollingBase::Wrap(int firstStep, bool counterWasZero)
{
    wStep = firstStep;
    if (!counterWasZero) {
        // Example: FirstStep 1 and three steps: pass 1 wraps from 0 uncounted, passes 2 to 4 read
        // steps 1 to 3, pass 5 wraps from 4, counting cycle 1 and setting FirstPollDone.
        FirstPollDone = true;
        ++m_cycles;
    }
}

void TPollingBase::PostGui(std::function<void()> fn, std::atomic<bool> *pending)
{
    if (Stopping() || !QCoreApplication::instance())
        return;
    // exchange returns the old value: true means a call is still queued, so this one is dropped.
    if (pending && pending->exchange(true))
        return;
    std::weak_ptr<TPollShared> w = m_shared;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [w, fn = std::move(fn), pending] {
            auto s = w.lock();
            // Dropped once freeing began: the thread object may be gone.
            if (!s || s->stop)
                return;
            // Cleared before fn runs, so a refresh asked for during fn is queued again.
            if (pending)
                pending->store(false);
            fn();
        },
        Qt::QueuedConnection);
}
