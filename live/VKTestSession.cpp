#include "VKTestSession.h"

#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKMessageHold.h"
#include "VKWait.h"

#include <algorithm>
#include <vector>

namespace {

std::function<void(bool)> &dataLogHook()
{
    static std::function<void(bool)> h;
    return h;
}

// Every session that exists, so that a lender can ask whether a page still wants its thread.
std::vector<TVKTestSession *> &allSessions()
{
    static std::vector<TVKTestSession *> v;
    return v;
}

std::vector<const IVKTestPoller *> &lentPollers()
{
    static std::vector<const IVKTestPoller *> v;
    return v;
}

std::vector<const IVKTestPoller *> &distrustedPollers()
{
    static std::vector<const IVKTestPoller *> v;
    return v;
}

} // namespace

void VKTestLendThread(IVKTestPoller &poller)
{
    if (!VKTestThreadLent(poller))
        lentPollers().push_back(&poller);
    poller.Free();
}

bool VKTestEndLoan(IVKTestPoller &poller)
{
    std::erase(lentPollers(), &poller);
    for (TVKTestSession *s : allSessions())
        if (&s->Poller() == &poller && s->OnLine())
            return true;
    return false;
}

bool VKTestThreadLent(const IVKTestPoller &poller)
{
    const auto &v = lentPollers();
    return std::find(v.begin(), v.end(), &poller) != v.end();
}

bool VKTestValuesTrusted(const IVKTestPoller &poller)
{
    const auto &v = distrustedPollers();
    return std::find(v.begin(), v.end(), &poller) == v.end();
}

bool VKTestLiveValuesCurrent()
{
    for (const TVKTestSession *s : allSessions())
        if (s->ValuesCurrent())
            return true;
    return false;
}

void VKTestSetDataLogConnectHook(std::function<void(bool)> hook) { dataLogHook() = std::move(hook); }
void VKTestDataLogConnect(bool enabled)
{
    if (dataLogHook())
        dataLogHook()(enabled);
}

QString VKTestSearchingText() { return LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Searching"), QStringLiteral("Searching...")); }
QString VKTestFoundText() { return LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Found"), QStringLiteral("Found")); }
QString VKTestNotFoundText() { return LNG_Text(QStringLiteral("LIVE"), QStringLiteral("NotFound"), QStringLiteral("NOT Found")); }

QString VKTestUnitCheckWord(VKUnitCheckWord word)
{
    static const char *const words[][2] = {{"ActualModel", "Actual Model"},
                                           {"ModelRequired", "Model required"},
                                           {"ActualType", "Actual Type"},
                                           {"TypeRequired", "Type required"},
                                           {"TypeOr", "or"}};
    const auto &w = words[int(word)];
    return LNG_Text(QStringLiteral("LIVE"), QString::fromLatin1(w[0]), QString::fromLatin1(w[1]));
}

TVKStrumMBus *TVKTestUnit::Strum() const { return Port ? Port->VKStrum(Port->ActiveStrumIndex) : nullptr; }

TVKStrumMBus *TVKTestUnit::StrumAt(int slot) const { return Port ? Port->fGetVKStrum(slot) : nullptr; }

TVKTestUnit VKActiveTestUnit() { return {PortaSeriale, [] { return PActiveRec; }}; }

TVKTestSession::TVKTestSession(IVKTestPoller &poller, Profile profile, QObject *parent)
    : TVKTestSession(poller, std::move(profile), VKActiveTestUnit(), parent)
{
}

TVKTestSession::TVKTestSession(IVKTestPoller &poller, Profile profile, TVKTestUnit unit, QObject *parent)
    : QObject(parent), m_poller(poller), m_profile(std::move(profile)), m_unit(std::move(unit))
{
    m_timer.setInterval(m_profile.tickMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TVKTestSession::onTimer);
    m_linkTimer.setInterval(std::max(10, m_profile.linkCheckMs));
    connect(&m_linkTimer, &QTimer::timeout, this, &TVKTestSession::CheckLink);
    m_clock.start();
    allSessions().push_back(this);
}

TVKTestSession::~TVKTestSession() { std::erase(allSessions(), this); }

TVKStrumMBus *TVKTestSession::Strum() const { return m_unit.Strum(); }

TVKRecipes *TVKTestSession::Recipe() const { return m_unit.Recipe ? m_unit.Recipe() : nullptr; }

uint16_t TVKTestSession::Word(int n) const
{
    const TVKStrumMBus *s = Strum();
    return s && n >= 0 && n < s->ParVal.Size() ? s->Par[n].AsWord() : 0;
}

bool TVKTestSession::WordChanged(int n) const
{
    const TVKStrumMBus *s = Strum();
    return s && n >= 0 && n < s->ParVal.Size() && s->Par[n].Changed();
}

TVKValue *TVKTestSession::Par(int n) const
{
    const TVKRecipes *r = Recipe();
    return r ? r->Par(n) : nullptr;
}

bool TVKTestSession::LinkError() const
{
    const TVKStrumMBus *s = Strum();
    return s && s->InError;
}

bool TVKTestSession::GoOnLine()
{
    TVKSerPortMBus *port = Port();
    if (!port)
        return false;
    // A search started elsewhere is walking the baud rates: leave it alone.
    if (port->VKSetSerialPortSV_InExecution || m_searching)
        return false;

    m_unitChecked = false;
    m_writes.clear();
    setWriteFailed(false);
    m_searching = true;
    m_searchCancelled = false;
    emit searchStarted();
    VKWaitShow(VKTestSearchingText());
    const bool found = m_profile.search ? m_profile.search() : port->VKSetSerialPortSV();
    VKWaitHide();
    // Cancel in the wait box stops the search too: the user asked for no unit, found or not.
    const bool cancelled = m_searchCancelled || (!found && VKWaitCancel);
    m_searching = false;
    m_searchCancelled = false;
    m_lastSearchFound = found;
    emit searchFinished(found);
    if (cancelled) {
        emit onlineChanged(false);
        return false;
    }

    TVKStrumMBus *strum = Strum();
    const bool stops = m_profile.notFoundStops ? m_profile.notFoundStops() : OptUnitNotFound;
    if ((!strum || strum->InError) && stops) {
        emit onlineChanged(false);
        return false;
    }
    if (checkUnit() != UnitCheck::Passed) {
        emit onlineChanged(false);
        return false;
    }

    // Until the thread has read the unit whole, what the page's controls hold came from nowhere.
    m_awaitingFirstRead = true;
    startTimer();
    createThread();
    m_onlineModel = Recipe() ? Recipe()->Model : QString();
    m_online = true;
    setLink(TVKLinkState::Live);
    m_linkTimer.start();
    emit onlineChanged(true);

    bool passed = true;
    if (CheckInitialValue)
        passed = CheckInitialValue();
    passed = passed && m_online;
    if (passed)
        VKTestDataLogConnect(true);
    return passed;
}

void TVKTestSession::CancelSearch()
{
    if (!m_searching)
        return;
    m_searchCancelled = true;
    VKWaitCancel = true;
    if (TVKSerPortMBus *port = Port())
        port->VKSetSerialPortSV_Cancel = true;
}

void TVKTestSession::GoOffLine()
{
    // Off line is asked for while this session is still searching: the search is called off, or
    // it would take the page on line after all.
    CancelSearch();
    const bool owned = m_online || m_poller.Exists();
    m_poller.Free();
    // Only a page that was on line talks to the unit here: a page called merely because every
    // page is taken off line must not write into whatever unit is connected now.
    TVKSerPortMBus *port = Port();
    if (owned && port && port->Connected) {
        // A unit that was never checked, or may have been replaced since, is not written to.
        if (m_profile.relockRegister >= 0 && m_unitChecked && !addressChanged()) {
            if (TVKStrumMBus *s = Strum())
                s->VKWriteID(m_profile.relockRegister, m_profile.relockWord);
        }
        if (m_profile.disconnectOnOffline)
            port->Disconnect();
    }
    m_online = false;
    m_unitChecked = false;
    m_awaitingFirstRead = false;
    m_linkTimer.stop();
    stopTimer();
    m_writes.clear();
    setWriteFailed(false);
    VKTestDataLogConnect(false);
    setLink(TVKLinkState::Live);
    emit onlineChanged(false);
}

void TVKTestSession::createThread()
{
    TVKRecipes *rec = Recipe();
    const QString model = rec ? rec->Model : QString();
    // A thread left running for another model is bound to that model's instrument and recipe:
    // this page would look on line while every write of it is dropped. It is replaced.
    if (m_poller.Exists() && m_poller.Model() != model)
        m_poller.Free();
    const bool made = !m_poller.Exists();
    if (made)
        m_poller.Create(model);
    if (m_awaitingFirstRead)
        armFirstRead(made);
}

void TVKTestSession::armFirstRead(bool threadJustMade)
{
    const TVKStrumMBus *s = Strum();
    m_firstSilences = s ? s->SilenceCount.load() : 0;
    m_firstCycles = m_poller.CompletedCycles().value_or(0);
    // A thread that was running may be anywhere in its table: the table it is in now began
    // before this point.
    m_firstNeed = threadJustMade ? 1 : 2;
    ++m_firstArms;
}

bool TVKTestSession::firstReadDone()
{
    const std::optional<uint64_t> cycles = m_poller.CompletedCycles();
    // A stand-in without a table has nothing to wait for.
    if (!cycles)
        return true;
    const TVKStrumMBus *s = Strum();
    if (!s || !m_poller.Exists())
        return false;
    // A read went unanswered: the word it was for holds what it held before. The table is read
    // whole once more, from after this point.
    if (s->SilenceCount.load() != m_firstSilences) {
        armFirstRead(false);
        return false;
    }
    // Another thread was made meanwhile (the page's thread given back by a tool): every table it
    // counts was read whole since.
    if (*cycles < m_firstCycles) {
        m_firstCycles = 0;
        m_firstNeed = 1;
    }
    return *cycles >= m_firstCycles + m_firstNeed;
}

void TVKTestSession::setLink(TVKLinkState state)
{
    if (state == m_link)
        return;
    const TVKLinkState was = m_link;
    m_link = state;
    // Whatever answers once the link is back may be another unit: it is checked again first, and
    // nothing the thread reads of it meanwhile is shown.
    if (state != TVKLinkState::Live) {
        m_unitChecked = false;
        if (m_online)
            setTrusted(false);
    }
    // The main window's port panel says it too ("*Timeout Error*", "*Com open Error*").
    if (TVKSerPortMBus *port = Port())
        emit port->statusText(port->StringStatuBar_Com());
    emit linkChanged(state);
    // Replies stopped coming: a program that opened the port since its opening may be taking them
    // (one run as root gets past the exclusive mode; one of another user was not seen then).
    if (m_online && was == TVKLinkState::Live && state == TVKLinkState::NoAnswer)
        if (TVKSerPortMBus *port = Port())
            port->LookAtHoldersAgain();
}

void TVKTestSession::CheckLink()
{
    if (!m_online || m_searching || m_inLinkCheck || m_inRecheck)
        return;
    TVKStrumMBus *s = Strum();
    TVKSerPortMBus *port = Port();
    if (!s || !port)
        return;
    // Another model became the active one: this page is no longer the one on screen, and its
    // unit is no longer the active instrument. It goes off line and shows it.
    if (!Recipe() || Recipe()->Model != m_onlineModel) {
        GoOffLine();
        return;
    }
    // A tool has the line: the page waits on line until the thread is given back.
    if (!m_poller.Exists() && VKTestThreadLent(m_poller))
        return;
    m_inLinkCheck = true;
    checkWrites();
    // The thread was freed by another page of the family (they share one) going off line: this
    // page is off line too, and says so.
    if (!m_poller.Exists() && m_link != TVKLinkState::PortLost && !m_inDirect) {
        m_inLinkCheck = false;
        GoOffLine();
        return;
    }
    if (addressChanged()) {
        recheckAddress();
        m_inLinkCheck = false;
        return;
    }
    switch (m_link) {
    case TVKLinkState::Live:
    case TVKLinkState::NoAnswer:
        if (s->NoAnswerCount.load() == 0) {
            if (m_link == TVKLinkState::NoAnswer)
                takeBack();
        } else if (s->PortFailed.load()) {
            losePort();
        } else {
            setLink(TVKLinkState::NoAnswer);
        }
        break;
    case TVKLinkState::PortLost:
        if (m_clock.elapsed() >= m_reopenAt) {
            port->Connect();
            if (port->Connected)
                takeBack();
            else
                m_reopenAt = m_clock.elapsed() + m_profile.reopenMs;
        }
        break;
    }
    m_inLinkCheck = false;
}

bool TVKTestSession::ValuesCurrent() const
{
    if (!m_online || m_link != TVKLinkState::Live || !m_unitChecked || addressChanged())
        return false;
    if (!m_poller.Exists() || VKTestThreadLent(m_poller) || !VKTestValuesTrusted(m_poller))
        return false;
    const TVKRecipes *rec = Recipe();
    if (!rec || rec->Model != m_onlineModel)
        return false;
    // The link is looked at every few polls; a failed poll closes the gate at once.
    const TVKStrumMBus *s = Strum();
    return s && s->NoAnswerCount.load() == 0 && !s->PortFailed.load();
}

void TVKTestSession::losePort()
{
    // The thread would only fail on the dead port; nothing may use it while it is reopened.
    m_poller.Free();
    if (TVKSerPortMBus *port = Port())
        port->Disconnect();
    m_reopenAt = m_clock.elapsed() + m_profile.reopenMs;
    setLink(TVKLinkState::PortLost);
}

void TVKTestSession::takeBack(bool sameUnit)
{
    m_unitChecked = false;
    // The thread may have read another unit already (at the new address, or one that took the
    // silent unit's place): nothing of it is shown until the check below has passed.
    setTrusted(false);
    m_poller.Free();
    TVKStrumMBus *s = Strum();
    // A quiet probe first: a unit that still does not answer is no reason for a message.
    const bool answers = s && !s->Par[s->Par121].ReadVal();
    if (!m_online)
        return;
    if (!answers) {
        if (s && s->PortFailed.load()) {
            losePort();
            return;
        }
        createThread();   // polling goes on until it answers
        setLink(TVKLinkState::NoAnswer);
        return;
    }
    // The same checks as going on line: another unit may have taken its place.
    m_takingBack = sameUnit;
    const UnitCheck check = checkUnit(true);
    m_takingBack = false;
    if (check == UnitCheck::Unheard && m_online) {
        // Answered the probe, then missed a reply of the check: still no answer, not a wrong unit.
        createThread();
        setLink(TVKLinkState::NoAnswer);
        return;
    }
    if (check != UnitCheck::Passed) {
        GoOffLine();
        return;
    }
    if (!m_online)
        return;
    createThread();
    if (CheckInitialValue && !CheckInitialValue()) {
        if (m_online)
            GoOffLine();
        return;
    }
    if (m_online)
        setLink(TVKLinkState::Live);
}

TVKTestSession::UnitCheck TVKTestSession::checkUnit(bool takingBack)
{
    m_unitChecked = false;
    if (m_profile.checkModel) {
        const TVKStrumMBus *before = Strum();
        m_inTakeBackCheck = takingBack && before;
        m_checkSilences = before ? before->SilenceCount.load() : 0;
        bool passed = false, unheard = false;
        {
            VKMessageCapture said;
            passed = m_profile.checkModel();
            m_inTakeBackCheck = false;
            const TVKStrumMBus *s = Strum();
            unheard = !passed && s && s == before && s->SilenceCount.load() != m_checkSilences;
            if (unheard)
                said.Drop();
        }
        if (!passed) {
            // What the check read of the unit, and what the thread read of it before, is not shown.
            setTrusted(false);
            if (unheard) {
                // Whatever the check made of the words it could not read, the user hears that the
                // unit did not answer, as from the search (once: a search that failed said it);
                // taking a unit back, not even that.
                if (!takingBack && m_lastSearchFound)
                    VKShowMsg(LNG_GetString("MSG", "REC_ID_Not_Found"), VKclInfo, VKbtOk);
                return UnitCheck::Unheard;
            }
            emit unitRejected();
            return UnitCheck::Wrong;
        }
    }
    const TVKStrumMBus *s = Strum();
    m_checkedId = s ? s->ID.load() : 0;
    m_unitChecked = true;
    setTrusted(true);
    return UnitCheck::Passed;
}

bool TVKTestSession::CheckUnheard() const
{
    const TVKStrumMBus *s = Strum();
    return m_inTakeBackCheck && m_online && s && s->SilenceCount.load() != m_checkSilences;
}

void TVKTestSession::setTrusted(bool trusted)
{
    std::erase(distrustedPollers(), &m_poller);
    if (!trusted)
        distrustedPollers().push_back(&m_poller);
}

bool TVKTestSession::addressChanged() const
{
    const TVKStrumMBus *s = Strum();
    return m_online && m_unitChecked && s && s->ID.load() != m_checkedId;
}

void TVKTestSession::recheckAddress()
{
    if (m_inRecheck)
        return;
    m_inRecheck = true;
    // As a unit that answers again, but not taken for the one that was there.
    takeBack(false);
    m_inRecheck = false;
}

bool TVKTestSession::mayWrite()
{
    if (!mayTalk())
        return false;
    if (!m_online)
        return true;   // a borrowed thread: it runs only for a unit its page has checked
    if (m_link != TVKLinkState::Live && !m_inLinkCheck && !m_inRecheck) {
        // The user asked for it and nothing is sent: said, not dropped.
        setWriteFailed(true);
        return false;
    }
    if (addressChanged())
        recheckAddress();
    return m_online && m_unitChecked;
}

bool TVKTestSession::CheckOnline(int opt1)
{
    // A thread that exists for another page of the family (the pages share one) does not make
    // this page on line.
    if (!mayTalk()) {
        if (opt1 == 1)
            ShowNotOnline();
        return false;
    }
    // On line with the port lost: the page says so already. A tool that has the line does not
    // show on the page: the write is refused with the not-on-line text. The same while the unit
    // on the line is not checked (yet): nothing may be written to it.
    if (!m_poller.Exists()) {
        if (opt1 == 1 && VKTestThreadLent(m_poller))
            ShowNotOnline();
        return false;
    }
    if (m_online && !m_unitChecked)
        return false;
    const TVKRecipes *rec = Recipe();
    return rec && m_poller.Model() == rec->Model;
}

void TVKTestSession::ShowNotOnline() const
{
    const TVKRecipes *rec = Recipe();
    const QString text = LNG_GetString(rec ? rec->TabName : QString(), m_profile.notOnlineKey);
    VKShowMsg(text, VKclInfo, VKbtOk);
}

// Only a page that is itself on line talks to the unit: the family's thread may be running for
// another page (hidden or not current) connected to another unit.
bool TVKTestSession::follow(bool posted, std::vector<int> pars)
{
    if (!posted) {
        giveBack(pars);
        setWriteFailed(true);
        return false;
    }
    const TPollTicket t = m_poller.LastPosted();
    if (t.Valid()) {
        // A later completion of a kind covers the earlier ones: the oldest can go unlooked at.
        if (m_writes.size() >= 64)
            m_writes.erase(m_writes.begin());
        m_writes.push_back({t, std::move(pars)});
    }
    return true;
}

bool TVKTestSession::post(std::vector<int> pars, const std::function<bool()> &send)
{
    if (!mayWrite()) {
        giveBack(pars);
        return false;
    }
    return follow(send(), std::move(pars));
}

void TVKTestSession::giveBack(const std::vector<int> &pars)
{
    for (int n : pars) {
        TVKValue *p = Par(n);
        const TVKStrumMBus *s = Strum();
        if (p && s && n >= 0 && n < s->ParCount && p->BinVal() != Word(n))
            p->SetBinVal(Word(n));
    }
}

void TVKTestSession::checkWrites()
{
    for (auto it = m_writes.begin(); it != m_writes.end();) {
        const std::optional<TPollWaitResult> r = VKPollPeek(it->ticket);
        if (!r) {
            ++it;
            continue;
        }
        // Failed, or dropped when the thread was freed before serving it.
        const bool failed = *r != TPollWaitResult::Done;
        if (failed)
            giveBack(it->pars);
        setWriteFailed(failed);
        it = m_writes.erase(it);
    }
}

void TVKTestSession::setWriteFailed(bool failed)
{
    const bool changed = failed != m_writeFailed;
    m_writeFailed = failed;
    if (changed)
        emit writeFailedChanged(failed);
    if (failed)
        emit writeRefused();
}

namespace {
std::vector<int> writtenPars(const std::vector<VKTestTabEntry> &entries)
{
    std::vector<int> pars;
    for (const VKTestTabEntry &e : entries)
        if (e.write)
            pars.push_back(e.par);
    return pars;
}
} // namespace

bool TVKTestSession::PollWrite(int par, uint16_t value)
{
    return post({par}, [&] { return m_poller.PollWrite(par, value); });
}

bool TVKTestSession::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    return post({par}, [&] { return m_poller.PollWriteAndDelay(par, value, delayMs); });
}

bool TVKTestSession::PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct)
{
    // An empty table asks for nothing: nothing to refuse or to report.
    return !entries.empty()
           && post(writtenPars(entries), [&] { return m_poller.PollWriteTab(entries, delayMs, direct); });
}

bool TVKTestSession::PollWriteBit(int bit, bool value)
{
    return post({}, [&] { return m_poller.PollWriteBit(bit, value); });
}

bool TVKTestSession::ForceWrite(int par, uint16_t value)
{
    if (!mayWrite()) {
        giveBack({par});
        return false;
    }
    const bool ok = m_poller.ForceWrite(par, value);
    // The wait processes events: a page taken off line meanwhile has nothing more to report.
    if (mayTalk()) {
        if (!ok)
            giveBack({par});
        setWriteFailed(!ok);
    }
    return ok;
}

bool TVKTestSession::ForceWriteThenPause(int par, uint16_t value, uint16_t pauseMs)
{
    if (!mayWrite()) {
        giveBack({par});
        return false;
    }
    const bool ok = m_poller.ForceWriteThenPause(par, value, pauseMs);
    if (mayTalk()) {
        if (!ok)
            giveBack({par});
        setWriteFailed(!ok);
    }
    return ok;
}

bool TVKTestSession::PollWriteTabThenPause(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs,
                                           uint16_t pauseMs)
{
    return !entries.empty()
           && post(writtenPars(entries), [&] { return m_poller.PollWriteTabThenPause(entries, delayMs, pauseMs); });
}

std::optional<uint16_t> TVKTestSession::ForcedRead(int par)
{
    if (!mayTalk())
        return std::nullopt;
    return m_poller.ForcedRead(par);
}

bool TVKTestSession::runDirect(const std::function<bool()> &op)
{
    if (!m_online || !op || !mayWrite())
        return false;
    const TVKStrumMBus *s = Strum();
    const uint32_t failures = s ? s->WriteFailures.load() : 0;
    m_poller.Free();
    m_inDirect = true;
    const bool result = op();
    m_inDirect = false;
    if (m_online && !m_poller.Exists())
        createThread();
    // A write of the operation that failed is said, whatever the operation made of it.
    if (m_online && s && s->WriteFailures.load() != failures)
        setWriteFailed(true);
    return result;
}

void TVKTestSession::startTimer()
{
    m_timerWanted = true;
    if (!m_inTick)
        m_timer.start();
}

void TVKTestSession::stopTimer()
{
    m_timerWanted = false;
    m_timer.stop();
}

void TVKTestSession::onTimer()
{
    if (m_inTick)
        return;
    m_timer.stop();
    m_inTick = true;
    // Values of a unit at a new address are shown only once it passed its check.
    bool show = true;
    if (addressChanged()) {
        recheckAddress();
        show = m_online;
    }
    // A unit that answers again may be another one: what it sent is shown only once it has passed
    // its check, which is therefore made now rather than at the next look at the link. While the
    // link is not live there is no refresh: the thread goes on reading, and an answer it gets
    // between this look and the page's refresh would be shown unchecked. The page shows the link
    // error and its values greyed meanwhile.
    if (show && m_link == TVKLinkState::NoAnswer) {
        const TVKStrumMBus *s = Strum();
        if (s && s->NoAnswerCount.load() == 0)
            CheckLink();
    }
    // The check may also have taken the page off line: then there is nothing to refresh.
    show = show && m_online && m_link == TVKLinkState::Live;
    if (show)
        runTick();
    m_inTick = false;
    // The tick may have taken the page off line (a wait inside it processes events).
    if (m_timerWanted)
        m_timer.start();
}

void TVKTestSession::TickNow()
{
    if (m_inTick)
        return;
    m_inTick = true;
    runTick();
    m_inTick = false;
}

void TVKTestSession::runTick()
{
    // Looked at before the refresh: what the thread had read by then is what the page shows.
    const bool first = m_online && m_awaitingFirstRead && firstReadDone();
    const uint64_t arms = m_firstArms;
    emit tick();
    // The tick may have taken the page off line, or made the thread anew (on line again, a
    // direct operation): then what it showed is no reading of the thread now running.
    if (first && m_online && m_awaitingFirstRead && m_link == TVKLinkState::Live && arms == m_firstArms) {
        m_awaitingFirstRead = false;
        emit firstReadShown();
    }
}
