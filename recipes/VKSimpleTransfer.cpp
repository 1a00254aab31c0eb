#include "VKSimpleTransfer.h"

#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUnitIdentity.h"
#include "VKUnitWordsVK58.h"
#include "VKWait.h"

#include <QEventLoop>
#include <QStringList>
#include <algorithm>

namespace {

TVKSimpleUploadedHook g_uploaded;

QString msg(const char *key)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
}

uint16_t rv(const std::unique_ptr<TVKValue> &p)
{
    return p ? p->RecBinVal : 0;
}

// High byte := high, low byte := low, each cut to its 8 bits.
uint16_t pack(uint16_t high, uint16_t low)
{
    return static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF));
}

uint16_t hi(uint16_t w)
{
    return static_cast<uint16_t>(w >> 8);
}

uint16_t lo(uint16_t w)
{
    return static_cast<uint16_t>(w & 0xFF);
}

void store(const std::unique_ptr<TVKValue> &p, uint16_t v)
{
    if (p)
        p->RecBinVal = v;
}

bool isRead(TVKSimpleTransfer::Op op)
{
    return op == TVKSimpleTransfer::Op::Read47 || op == TVKSimpleTransfer::Op::Read64;
}

bool isVK47(TVKSimpleTransfer::Op op)
{
    return op == TVKSimpleTransfer::Op::Send47 || op == TVKSimpleTransfer::Op::Read47;
}

} // namespace

void VKSetSimpleUploadedHook(TVKSimpleUploadedHook hook)
{
    g_uploaded = std::move(hook);
}

TVKSimpleTransfer &VKSimpleTransfer()
{
    // Lives as long as the program: a transfer may still be ending while windows close.
    static auto *engine = new TVKSimpleTransfer();
    return *engine;
}

bool VKRunSimpleTransfer(TVKSimpleTransfer &engine)
{
    if (engine.Running()) {
        if (engine.HasDelay()) {
            while (engine.Running())
                engine.Tick();
        } else {
            QEventLoop loop;
            QObject::connect(&engine, &TVKSimpleTransfer::finished, &loop, &QEventLoop::quit);
            if (engine.Running())
                loop.exec();
        }
    }
    return engine.LastResult() == TVKSimpleTransfer::Result::Done;
}

TVKSimpleTransfer::TVKSimpleTransfer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // The units count on the full wait; a coarse timer may fire a few milliseconds early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TVKSimpleTransfer::Tick);
}

TVKSimpleTransfer::~TVKSimpleTransfer() = default;

void TVKSimpleTransfer::SetDelay(DelayFn delay)
{
    m_delay = std::move(delay);
}

// ---- sequences ------------------------------------------------------------------------------------

std::vector<TVKSimpleTransfer::Step> TVKSimpleTransfer::SendSteps47(const TVKRecipesVK47 &rec)
{
    std::vector<Step> s;
    s.push_back({true, VK58_RegWriteEnable, VK58_WriteEnableWord, 0});
    if (rec.HBSet && rec.HBSet->Enabled)
        s.push_back({true, 2, rv(rec.HBSet), WaitMs});
    s.push_back({true, 6, rv(rec.PowerScal), WaitMs});
    s.push_back({true, 124, pack(rv(rec.HBSens), rv(rec.DelayTrig)), WaitMs});
    // Firing byte: the firing type in bits 0-3, the option code in bits 4-7.
    const uint16_t opt = rv(rec.FiringOpt);
    const uint16_t code = opt == 2 ? 1 : opt == 3 ? 2 : 0;
    s.push_back({true, 125, pack(rv(rec.SoftStart), (rv(rec.FiringType) & 0x0F) | code << 4), WaitMs});
    s.push_back({true, 126, pack(rv(rec.HBDelay), rv(rec.NumBurst)), WaitMs});
    s.push_back({true, 127, pack(rv(rec.CycleTime), rv(rec.SsrOn)), WaitMs});
    s.push_back({true, 128, 1, WaitMs});
    return s;
}

std::vector<TVKSimpleTransfer::Step> TVKSimpleTransfer::SendSteps64(const TVKRecipesVK64 &rec)
{
    std::vector<Step> s;
    s.push_back({true, VK58_RegWriteEnable, VK58_WriteEnableWord, 0});
    if (rec.SetSend) {
        s.push_back({true, 2, pack(rv(rec.SetCurrent), rv(rec.SetVoltage)), WaitMs});
        s.push_back({true, 127, rv(rec.SetPower), WaitMs});
    }
    // Without the set values the two waits around them still come before register 125.
    s.push_back({true, 125, pack(rv(rec.SoftStart), rv(rec.FeedBack)), rec.SetSend ? WaitMs : 2 * WaitMs});
    s.push_back({true, 126, pack(rv(rec.HBSens), rv(rec.HBDelay)), WaitMs});
    s.push_back({true, 128, pack(rv(rec.Prop), rv(rec.Itegral)), WaitMs});
    return s;
}

std::vector<TVKSimpleTransfer::Step> TVKSimpleTransfer::VerifySteps47(const std::vector<Step> &sendSteps)
{
    std::vector<Step> v;
    for (const Step &st : sendSteps)
        if (st.write && st.reg != VK58_RegWriteEnable)
            v.push_back({false, st.reg, st.value, v.empty() ? WaitMs : 0, true});
    return v;
}

std::vector<int> TVKSimpleTransfer::ReadRegisters47()
{
    return {5, 6, 2, 121, 122, 124, 125, 126, 127, 128};
}

std::vector<int> TVKSimpleTransfer::ReadRegisters64()
{
    return {2, 121, 122, 125, 126, 127, 128};
}

void TVKSimpleTransfer::Unpack47(TVKRecipesVK47 &rec, const std::map<int, uint16_t> &w)
{
    auto word = [&w](int reg) {
        const auto it = w.find(reg);
        return it == w.end() ? uint16_t(0) : it->second;
    };
    store(rec.PowerScal, word(6));
    store(rec.HBSens, hi(word(124)));
    store(rec.DelayTrig, lo(word(124)));
    store(rec.SoftStart, hi(word(125)));
    store(rec.HBDelay, hi(word(126)));
    store(rec.NumBurst, lo(word(126)));
    store(rec.CycleTime, hi(word(127)));
    store(rec.SsrOn, lo(word(127)));
    store(rec.HBSet, word(2));
    // Codes the unit does not know leave the recipe's choice as it was.
    const uint16_t type = word(125) & 0x0F;
    if (type >= 1 && type <= 4)
        store(rec.FiringType, type);
    const uint16_t code = (word(125) >> 4) & 0x0F;
    if (code <= 2)
        store(rec.FiringOpt, static_cast<uint16_t>(code + 1));
}

void TVKSimpleTransfer::Unpack64(TVKRecipesVK64 &rec, const std::map<int, uint16_t> &w)
{
    auto word = [&w](int reg) {
        const auto it = w.find(reg);
        return it == w.end() ? uint16_t(0) : it->second;
    };
    store(rec.SetCurrent, hi(word(2)));
    store(rec.SetVoltage, lo(word(2)));
    // The power full scale is the product of the two full-scale bytes.
    if (rec.SetPower)
        rec.SetPower->Max = static_cast<uint16_t>(hi(word(2)) * lo(word(2)));
    store(rec.SetPower, word(127));
    store(rec.FeedBack, word(125) & 0xF0);
    store(rec.SoftStart, hi(word(125)));
    store(rec.HBDelay, lo(word(126)));
    store(rec.HBSens, hi(word(126)));
    store(rec.Itegral, lo(word(128)));
    store(rec.Prop, hi(word(128)));
}

QString TVKSimpleTransfer::Caution47(const TVKRecipesVK47 &rec)
{
    const bool cycle = rv(rec.CycleTime) != 240;
    const bool ssr = rv(rec.SsrOn) != 255;
    if (!cycle && !ssr)
        return {};
    QString t = msg("REC_Send_Caution") + QLatin1Char(' ');
    if (cycle)
        t += msg("REC_Send_V5") + rec.CycleTime->UMReadRecText() + rec.CycleTime->UM.trimmed();
    if (ssr)
        t += msg("REC_Send_V15") + rec.SsrOn->UMReadRecText() + rec.SsrOn->UM.trimmed();
    return t;
}

// ---- running --------------------------------------------------------------------------------------

bool TVKSimpleTransfer::BeginSend47(TVKRecipesVK47 &rec, TVKSerPortMBus &port, bool endMessage, bool timers)
{
    if (Running())
        return false;
    m_steps = SendSteps47(rec);
    const std::vector<Step> verify = VerifySteps47(m_steps);
    m_steps.insert(m_steps.end(), verify.begin(), verify.end());
    return begin(Op::Send47, rec, port, endMessage, timers);
}

bool TVKSimpleTransfer::BeginSend64(TVKRecipesVK64 &rec, TVKSerPortMBus &port, bool endMessage, bool timers)
{
    if (Running())
        return false;
    m_steps = SendSteps64(rec);
    return begin(Op::Send64, rec, port, endMessage, timers);
}

bool TVKSimpleTransfer::BeginRead47(TVKRecipesVK47 &rec, TVKSerPortMBus &port, bool endMessage, bool timers,
                                     std::optional<TVKWiring47> wiring)
{
    if (Running())
        return false;
    m_steps.clear();
    for (int reg : ReadRegisters47())
        m_steps.push_back({false, reg, 0, 0});
    m_wiring = wiring;
    return begin(Op::Read47, rec, port, endMessage, timers);
}

bool TVKSimpleTransfer::BeginRead64(TVKRecipesVK64 &rec, TVKSerPortMBus &port, bool endMessage, bool timers)
{
    if (Running())
        return false;
    m_steps.clear();
    for (int reg : ReadRegisters64())
        m_steps.push_back({false, reg, 0, 0});
    return begin(Op::Read64, rec, port, endMessage, timers);
}

bool TVKSimpleTransfer::begin(Op op, TVKRecipes &rec, TVKSerPortMBus &port, bool endMessage, bool timers)
{
    m_op = op;
    m_result = Result::None;
    m_rec = &rec;
    m_port = &port;
    m_endMessage = endMessage;
    m_timers = timers;
    m_index = -1;
    m_words.clear();
    m_ledger.Begin();
    for (const Step &st : m_steps)
        if (st.write && st.reg != VK58_RegWriteEnable)
            m_ledger.Plan(st.reg, QStringLiteral("Reg. %1").arg(st.reg));
    m_unlockSent.invalidate();
    if (isRead(op))
        VKWaitShow(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("Searching"), QStringLiteral("Searching...")));
    emit runningChanged(true);
    schedule();
    return true;
}

TVKStrumMBus *TVKSimpleTransfer::strum() const
{
    return m_port ? m_port->VKStrum(isVK47(m_op) ? SlotVK47 : SlotVK64) : nullptr;
}

void TVKSimpleTransfer::schedule()
{
    if (!m_timers || m_op == Op::Idle)
        return;
    int wait = 0;
    if (!m_delay && m_index >= 0 && m_index < static_cast<int>(m_steps.size()))
        wait = m_steps[static_cast<size_t>(m_index)].waitMs;
    m_timer.start(wait);
}

void TVKSimpleTransfer::Tick()
{
    m_timer.stop();
    if (m_op == Op::Idle)
        return;
    if (m_index < 0) {
        if (!checks())
            return;
        m_index = 0;
        schedule();
        return;
    }
    step();
}

bool TVKSimpleTransfer::checks()
{
    TVKStrumMBus *s = strum();
    if (!s) {
        finish(Result::NoUnit);
        return false;
    }
    const bool vk47 = isVK47(m_op);
    s->InError = false;
    const bool found = vk47 ? m_port->VKSetSerialPort47() : m_port->VKSetSerialPort64();
    // A search that probed and found nothing has told the user so: the flow ends there. Probing
    // again once that box is closed would be a second box for one action, or a send the user did
    // not ask for when the unit has come back meanwhile. A send whose search did not probe (no
    // automatic baud rate) still finds out with its own probe below.
    if (!found && (isRead(m_op) || s->InError)) {
        finish(Result::NoUnit);
        return false;
    }
    // The read of the VK64 checks the model code its search has just read; the others probe again.
    if (m_op != Op::Read64) {
        s->InError = false;
        if (!s->VKCheckID() || s->InError) {
            if (isRead(m_op)) {
                // The probe after the search: the unit is not there, no read has begun.
                VKWaitHide();
                VKShowMsg(msg("REC_ID_Not_Found") + QStringLiteral(" - ID:") + QString::number(s->ID.load()), VKclAlarm,
                          VKbtOk);
                finish(Result::TransferFailed);
            } else {
                VKShowMsg(msg("REC_ID_Not_Found"), VKclAlarm, VKbtOk);
                finish(Result::NoUnit);
            }
            return false;
        }
    }
    // The model code the probe has just read, judged by the check every page of these units makes.
    const TVKUnitIdentity id = VKUnitIdentityFromWords(QLatin1String(vk47 ? "VK47" : "VK64"), m_rec->ModelDisplay,
                                                       s->ParVal[s->Par121], 0, false);
    if (!id.passed) {
        if (isRead(m_op))
            VKWaitHide();
        VKShowMsg(msg(vk47 ? "TST_No_Valid_VK47" : "TST_No_Valid_VK64") + QStringLiteral("<br>") + id.message, VKclInfo,
                  VKbtOk);
        finish(Result::WrongModel);
        return false;
    }
    return true;
}

bool TVKSimpleTransfer::unlockDue(int reg) const
{
    if (reg < VK58_FirstGuardedReg || reg > VK58_LastGuardedReg)
        return false;
    // Counted from the moment the word was sent, which is before the unit opened its window: a
    // write sent before the bound lands inside the window, however late the replies come.
    return !m_unlockSent.isValid() || m_unlockSent.elapsed() >= VK58_WriteWindowMs - VK58_WriteWindowMarginMs;
}

TVKSendLedger::Outcome TVKSimpleTransfer::writeStep(TVKStrumMBus &s, int reg, uint16_t value)
{
    if (reg == VK58_RegWriteEnable)
        m_unlockSent.start();
    s.InError = false;
    s.Par[reg].WriteVal(value);
    return TVKSendLedger::OutcomeOf(s);
}

void TVKSimpleTransfer::step()
{
    TVKStrumMBus *s = strum();
    const Step st = m_steps[static_cast<size_t>(m_index)];
    if (m_delay && st.waitMs > 0)
        m_delay(st.waitMs, true);
    if (m_op == Op::Idle)
        return;
    if (st.write) {
        sendStep(*s, st);
        return;
    }
    if (st.verify) {
        verifyStep(*s, st);
        return;
    }
    s->InError = false;
    const bool failed = s->Par[st.reg].ReadVal();
    if (!failed)
        m_words[st.reg] = s->Par[st.reg].fVal();
    if (failed || s->InError) {
        failedTransaction(st.reg);
        return;
    }
    ++m_index;
    if (m_index >= static_cast<int>(m_steps.size()))
        end();
    else
        schedule();
}

void TVKSimpleTransfer::sendStep(TVKStrumMBus &s, const Step &st)
{
    const bool unlockWord = st.reg == VK58_RegWriteEnable;
    // A write-enable word without an answer is the unit gone; one refused leaves every value
    // after it ignored: either way the send ends before them.
    const auto enable = [this](TVKSendLedger::Outcome o) {
        if (o == TVKSendLedger::Outcome::Confirmed)
            return true;
        if (m_ledger.Record(-1, o))
            m_ledger.StopWith(msg("REC_Send_PreambleRefused").arg(VK58_RegWriteEnable));
        return false;
    };
    // The write window may close before this value gets there when the unit answers late: it is
    // opened again first.
    if (!unlockWord && unlockDue(st.reg) && !enable(writeStep(s, VK58_RegWriteEnable, VK58_WriteEnableWord))) {
        endSend();
        return;
    }
    const TVKSendLedger::Outcome o = writeStep(s, st.reg, st.value);
    if (unlockWord ? !enable(o) : !m_ledger.Record(st.reg, o)) {
        // The unit is gone: nothing more goes its way, not even when it answers again.
        endSend();
        return;
    }
    next();
}

void TVKSimpleTransfer::verifyStep(TVKStrumMBus &s, const Step &st)
{
    // Only a value the unit acknowledged is looked for; one it refused is listed already.
    const std::vector<int> confirmed = m_ledger.Confirmed();
    if (std::find(confirmed.begin(), confirmed.end(), st.reg) != confirmed.end()) {
        s.InError = false;
        const bool failed = s.Par[st.reg].ReadVal();
        if (failed || s.InError) {
            // Not known to be held: the value stays unconfirmed; without an answer the send ends.
            const TVKSendLedger::Outcome o = TVKSendLedger::OutcomeOf(s);
            if (!m_ledger.Record(st.reg, o == TVKSendLedger::Outcome::Confirmed ? TVKSendLedger::Outcome::NoAnswer : o)) {
                // What was still to be looked for is not known to be held either.
                for (size_t k = static_cast<size_t>(m_index) + 1; k < m_steps.size(); ++k)
                    if (m_steps[k].verify)
                        m_ledger.Record(m_steps[k].reg, TVKSendLedger::Outcome::NoAnswer);
                endSend();
                return;
            }
        } else if (s.Par[st.reg].AsWord() != st.value) {
            m_ledger.NotHeld(st.reg);
        }
    }
    next();
}

void TVKSimpleTransfer::next()
{
    ++m_index;
    if (m_index >= static_cast<int>(m_steps.size()))
        endSend();
    else
        schedule();
}

void TVKSimpleTransfer::endSend()
{
    if (m_ledger.Whole()) {
        end();
        return;
    }
    VKShowMsg(m_ledger.Report(), VKclAlarm, VKbtOk);
    finish(Result::PartlySent);
}

void TVKSimpleTransfer::failedTransaction(int reg)
{
    if (isRead(m_op))
        VKWaitHide();
    const TVKStrumMBus *s = strum();
    if (s)
        VKShowMsg(VKReadStoppedText(*s, reg), VKclAlarm, VKbtOk);
    finish(Result::TransferFailed);
}

void TVKSimpleTransfer::end()
{
    switch (m_op) {
    case Op::Send47: {
        const QString caution = Caution47(*static_cast<TVKRecipesVK47 *>(m_rec));
        if (!caution.isEmpty())
            VKShowMsg(caution, VKclAlarm, VKbtOk);
        if (m_endMessage)
            VKShowMsg(msg("REC_Sended"), VKclInfo, VKbtOk);
        break;
    }
    case Op::Send64:
        if (m_endMessage)
            VKShowMsg(msg("REC_Sended"), VKclInfo, VKbtOk);
        break;
    case Op::Read47:
    case Op::Read64:
        VKWaitHide();
        if (m_op == Op::Read47) {
            auto &rec47 = *static_cast<TVKRecipesVK47 *>(m_rec);
            Unpack47(rec47, m_words);
            // The wiring the user stated for this read, which the unit does not report.
            if (m_wiring) {
                store(rec47.LoadType, m_wiring->loadType);
                if (m_wiring->phases != 0)
                    store(rec47.Phases, m_wiring->phases);
            }
        } else {
            Unpack64(*static_cast<TVKRecipesVK64 *>(m_rec), m_words);
        }
        // The unit's values are not in the recipe's file (if it has one) until the user saves them.
        m_rec->VKChange(true);
        if (m_endMessage)
            VKShowMsg(msg("REC_Uploaded"), VKclInfo, VKbtOk);
        if (g_uploaded)
            g_uploaded(*m_rec);
        break;
    case Op::Idle:
        return;
    }
    finish(Result::Done);
}

void TVKSimpleTransfer::finish(Result r)
{
    m_timer.stop();
    if (isRead(m_op))
        VKWaitHide();
    m_result = r;
    m_op = Op::Idle;
    m_index = -1;
    m_wiring.reset();
    emit runningChanged(false);
    emit finished();
}

// ---- load wiring of the VK47 read -----------------------------------------------------------------

TVKConnectionChoice VKConnection47(int item)
{
    struct Row { uint16_t loadType; uint16_t phases; };   // phases 0: chosen separately
    static constexpr Row rows[] = {{1, 1}, {2, 0}, {3, 3}, {4, 0}, {5, 3}};
    if (item < 0 || item >= 5)
        return {false, false, {}};
    const Row &r = rows[item];
    return {r.phases == 0, r.phases != 0, {r.loadType, r.phases}};
}

uint16_t VKPhases47(int item)
{
    return item == 0 ? 2 : item == 1 ? 3 : 0;
}
