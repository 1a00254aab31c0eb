/*
 * Carries out the VK47 and VK64 test-page logic on the unit's image words, which it reads through
 * the session's instrument at the page's slot. Status decodes registers 3, 4 and 6 at each
 * refresh. It also puts the calibration wait box up when the calibrating bit rises and takes it
 * down when the bit falls; m_calWait makes each of these happen once, and the destructor closes a
 * box still up. Commands go out through the session's polling writes. The calibrate and reset
 * pulses either run through the live thread or, when the Shape says so, inside runDirect with
 * direct register writes.
 */
#include "TVKBytePage.h"

#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "VKWait.h"

using namespace VKByteRegs;

TVKBytePage::TVKBytePage(TVKTestSession &session, Shape shape) : m_session(session), m_shape(std::move(shape)) {}

TVKBytePage::~TVKBytePage() { EndCalibrationWait(); }

// Null when the session has no instrument in the slot; every caller below checks before using it.
TVKStrumMBus *TVKBytePage::Strum() const { return m_session.StrumAt(m_shape.slot); }

uint16_t TVKBytePage::Reg(int n) const
{
    TVKStrumMBus *s = Strum();
    // No transaction here: the image word as last polled. Without an instrument every bit reads as
    // clear, so Status then shows everything off.
    return s ? s->ParVal[n].load() : 0;
}

QString TVKBytePage::Text(const QString &key) const { return LNG_GetString(m_shape.textSection, key); }

bool TVKBytePage::LinkError() const
{
    TVKStrumMBus *s = Strum();
    return s && s->InError;
}

// ---- refresh ----

TVKByteStatus TVKBytePage::Status()
{
    const uint16_t r3 = Reg(3), r4 = Reg(4);
    TVKByteStatus v;
    v.calibrating = r3 & StsCalibrating;
    // Only the first refresh that sees the bit shows the box and starts the status-bar circle.
    // Later ones find m_calWait set, and the first refresh without the bit hides the box again.
    if (v.calibrating) {
        if (!m_calWait) {
            m_calWait = true;
            VKWaitShow(Text(QStringLiteral("CalInProgress")));
            CircSet(0, 60);
        }
        v.ledOn = v.ledHB = v.ledSC = true;
    } else {
        EndCalibrationWait();
        v.ledOn = r3 & StsOn;
        v.ledHB = r3 & StsHB;
        v.ledSC = r3 & StsSC;
    }
    v.referenceFromSerial = r4 & CmdReferenceSerial;
    v.enabled = r4 & CmdEnable;
    v.rescaling = ByteToPercent(Reg(6));
    return v;
}

void TVKBytePage::EndCalibrationWait()
{
    if (!m_calWait)
        return;
    m_calWait = false;
    VKWaitHide();
}

// ---- commands ----

void TVKBytePage::Preset(int value) { m_session.PollWrite(5, uint16_t(value)); }

void TVKBytePage::ReferenceMoved(int position)
{
    // Register 4 is asked of the poller first, then register 5 is written only while the image
    // shows the serial-reference bit.
    m_session.Poller().PollRead(4);
    if (Reg(4) & CmdReferenceSerial)
        m_session.PollWrite(5, uint16_t(position));
}

void TVKBytePage::RescalingCommit(std::optional<int> percent)
{
    if (percent)
        m_session.PollWrite(6, uint16_t(PercentToByte(*percent)));
}

std::optional<bool> TVKBytePage::Toggle(uint16_t mask)
{
    // The VK47 works on the unit's present word; a failed read writes nothing.
    const std::optional<uint16_t> r4 = m_shape.readsBeforeToggle ? m_session.ForcedRead(4) : std::optional(Reg(4));
    if (!r4)
        return std::nullopt;
    // Example with mask CmdEnable (bit 2, 0x0004) and a word of 0x0006: the bit is set, so on is
    // false, 0x0002 is written and false is returned.
    const bool on = !(*r4 & mask);
    m_session.PollWrite(4, uint16_t(on ? (*r4 | mask) : (*r4 & ~mask)));
    return on;
}

void TVKBytePage::WriteGuarded(int reg, uint16_t word, uint16_t delayMs, bool reread)
{
    m_session.PollWriteTab(GuardedTable(reg, word, reread), delayMs);
}

// The value is merged into the register's present image word and sent as a guarded table, with the
// default 40 ms delay and no re-read.
void TVKBytePage::WriteHighByte(int reg, int value) { WriteGuarded(reg, MergeHigh(Reg(reg), value)); }

void TVKBytePage::WriteLowByte(int reg, int value) { WriteGuarded(reg, MergeLow(Reg(reg), value)); }

bool TVKBytePage::OffLineKey()
{
    // False lets the caller go on and write; with no thread the message is shown and the key is
    // reported as taken.
    if (m_session.ThreadExists())
        return false;
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("ClickOnline")), VKclAlarm, VKbtOk);
    return true;
}

// ---- pulses ----

void TVKBytePage::Calibrate(const QString &recipeKey, const std::function<void(bool)> &pressed)
{
    // Off line a calibrate click does nothing, with no message.
    if (!m_session.ThreadExists())
        return;
    if (OptCalConfirm) {
        TVKRecipes *rec = VKConfigurator ? VKConfigurator->RecipeByKey(recipeKey) : nullptr;
        // The question comes from the recipe's test section when that recipe is found, else from
        // the page's own section.
        const QString q = LNG_GetString(rec ? rec->TabTestName : m_shape.textSection, QStringLiteral("DoCalibration"));
        if (VKShowMsg(q, VKclInfo, VKbtYesNo) != VKResYes)
            return;
    }
    if (m_shape.pulsesWithThreadStopped)
        m_session.runDirect([&] { return pulseDirect(CmdCalibrate, false, pressed); });
    else
        pulseThroughThread(CmdCalibrate, false, pressed);
}

void TVKBytePage::Reset(const std::function<void(bool)> &pressed)
{
    if (!m_session.ThreadExists())
        return;
    const bool calibrating = Reg(3) & StsCalibrating;
    if (m_shape.pulsesWithThreadStopped) {
        // Calibrating: only the thread is restarted.
        m_session.runDirect([&] { return calibrating || pulseDirect(CmdReset, true, pressed); });
        return;
    }
    if (!calibrating)
        pulseThroughThread(CmdReset, true, pressed);
}

void TVKBytePage::pulseThroughThread(uint16_t mask, bool reread, const std::function<void(bool)> &pressed)
{
    // VKDelayMSec keeps the GUI running, so a second click can re-enter during the 500 ms.
    if (m_inPulse)
        return;   // a click during the wait of a pulse
    m_inPulse = true;
    // When the forced read fails, the set goes out on the image word.
    const uint16_t r4 = m_session.ForcedRead(4).value_or(Reg(4));
    m_session.PollWrite(4, uint16_t(r4 | mask));
    pressed(true);
    VKDelayMSec(500);
    // The clear starts from the image word after the wait. Reset (reread) replaces it with a
    // forced read when that read succeeds.
    uint16_t now = Reg(4);
    if (m_session.ThreadExists()) {
        if (reread)
            now = m_session.ForcedRead(4).value_or(now);
        m_session.PollWrite(4, uint16_t(now & ~mask));
    } else if (TVKStrumMBus *s = Strum()) {
        // Gone off line during the wait: a command bit left set would repeat on the unit, so the
        // clear goes out directly; no thread is made again.
        s->Par[4].WriteVal(uint16_t(now & ~mask));
    }
    pressed(false);
    m_inPulse = false;
}

bool TVKBytePage::pulseDirect(uint16_t mask, bool readBack, const std::function<void(bool)> &pressed)
{
    TVKStrumMBus *s = Strum();
    // Without an instrument nothing is written and runDirect sees false.
    if (!s)
        return false;
    uint16_t r4 = s->ParVal[4].load();
    s->Par[4].WriteVal(uint16_t(r4 | mask));
    pressed(true);
    VKDelayMSec(500);
    // ReadVal returns false on success, so the clear is built from the word just read. Otherwise
    // it uses the word sampled before the set.
    if (readBack && !s->Par[4].ReadVal())
        r4 = s->Par[4].fVal();
    // The clear is always sent: a command bit left set would repeat on the unit.
    s->Par[4].WriteVal(uint16_t(r4 & ~mask));
    pressed(false);
    // Success is judged only by the link state after the clear.
    return !s->InError;
}
