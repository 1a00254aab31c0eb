#include "VKTestSession.h"

#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKWait.h"

namespace {

std::function<void(bool)> &dataLogHook()
{
    static std::function<void(bool)> h;
    return h;
}

} // namespace

void VKTestSetDataLogConnectHook(std::function<void(bool)> hook) { dataLogHook() = std::move(hook); }
void VKTestDataLogConnect(bool enabled)
{
    if (dataLogHook())
        dataLogHook()(enabled);
}

QString VKTestSearchingText() { return QStringLiteral("Searching..."); }
QString VKTestFoundText() { return QStringLiteral("Found"); }
QString VKTestNotFoundText() { return QStringLiteral("NOT Found"); }

TVKTestSession::TVKTestSession(IVKTestPoller &poller, Profile profile, QObject *parent)
    : QObject(parent), m_poller(poller), m_profile(std::move(profile))
{
    m_timer.setInterval(m_profile.tickMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TVKTestSession::onTimer);
}

TVKTestSession::~TVKTestSession() = default;

TVKStrumMBus *TVKTestSession::Strum() const
{
    return PortaSeriale ? PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
}

TVKRecipes *TVKTestSession::Recipe() const { return PActiveRec; }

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
    if (!PortaSeriale)
        return false;
    // A search started elsewhere is walking the baud rates: leave it alone.
    if (PortaSeriale->VKSetSerialPortSV_InExecution || m_searching)
        return false;

    m_searching = true;
    emit searchStarted();
    VKWaitShow(VKTestSearchingText());
    const bool found = m_profile.search ? m_profile.search() : PortaSeriale->VKSetSerialPortSV();
    VKWaitHide();
    m_searching = false;
    m_lastSearchFound = found;
    emit searchFinished(found);

    TVKStrumMBus *strum = Strum();
    const bool stops = m_profile.notFoundStops ? m_profile.notFoundStops() : OptUnitNotFound;
    if ((!strum || strum->InError) && stops) {
        emit onlineChanged(false);
        return false;
    }
    if (m_profile.checkModel && !m_profile.checkModel()) {
        emit onlineChanged(false);
        return false;
    }

    startTimer();
    TVKRecipes *rec = Recipe();
    const QString model = rec ? rec->Model : QString();
    // A thread left running for another model is bound to that model's instrument and recipe:
    // this page would look on line while every write of it is dropped. It is replaced.
    if (m_poller.Exists() && m_poller.Model() != model)
        m_poller.Free();
    if (!m_poller.Exists())
        m_poller.Create(model);
    m_online = true;
    emit onlineChanged(true);

    bool passed = true;
    if (CheckInitialValue)
        passed = CheckInitialValue();
    passed = passed && m_online;
    if (passed)
        VKTestDataLogConnect(true);
    return passed;
}

void TVKTestSession::GoOffLine()
{
    const bool owned = m_online || m_poller.Exists();
    m_poller.Free();
    // Only a page that was on line talks to the unit here: a page called merely because every
    // page is taken off line must not write into whatever unit is connected now.
    if (owned && PortaSeriale && PortaSeriale->Connected) {
        if (m_profile.relockRegister >= 0) {
            if (TVKStrumMBus *s = Strum())
                s->VKWriteID(m_profile.relockRegister, m_profile.relockWord);
        }
        if (m_profile.disconnectOnOffline)
            PortaSeriale->Disconnect();
    }
    m_online = false;
    stopTimer();
    VKTestDataLogConnect(false);
    emit onlineChanged(false);
}

bool TVKTestSession::CheckOnline(int opt1)
{
    if (!m_poller.Exists()) {
        if (opt1 == 1)
            ShowNotOnline();
        return false;
    }
    const TVKRecipes *rec = Recipe();
    return rec && m_poller.Model() == rec->Model;
}

void TVKTestSession::ShowNotOnline() const
{
    const TVKRecipes *rec = Recipe();
    const QString text = LNG_GetString(rec ? rec->TabName : QString(), m_profile.notOnlineKey);
    VKShowMsg(text, VKclInfo, VKbtOk);
}

bool TVKTestSession::PollWrite(int par, uint16_t value) { return m_poller.PollWrite(par, value); }

bool TVKTestSession::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    return m_poller.PollWriteAndDelay(par, value, delayMs);
}

bool TVKTestSession::PollWriteTab(const std::vector<VKTestTabEntry> &entries, uint16_t delayMs, bool direct)
{
    return m_poller.PollWriteTab(entries, delayMs, direct);
}

bool TVKTestSession::ForceWrite(int par, uint16_t value) { return m_poller.ForceWrite(par, value); }

std::optional<uint16_t> TVKTestSession::ForcedRead(int par) { return m_poller.ForcedRead(par); }

bool TVKTestSession::runDirect(const std::function<bool()> &op)
{
    if (!m_online || !op)
        return false;
    m_poller.Free();
    const bool result = op();
    if (m_online && !m_poller.Exists()) {
        const TVKRecipes *rec = Recipe();
        m_poller.Create(rec ? rec->Model : QString());
    }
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
    emit tick();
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
    emit tick();
    m_inTick = false;
}
