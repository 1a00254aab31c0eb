/*
 * Implements the widget-free side of the service pages: access rules per security level, a view
 * snapshot built from the session's polled words and recipe parameters, and commands that write
 * the unit's registers. BuildView only reads. The commands run the on-line test first and then
 * write through the session. NumInput is shared state: CalibrateClick sets it, and BuildView uses
 * it to choose which input's label gets the calibration answer.
 */
#include "TVKTalixZelTune.h"

#include "TFormSecurity.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKOpenUrl.h"
#include "VKTalixCRegs.h"
#include "VKTestSession.h"
#include "VKTalixZelPoller.h"
#include "VKUnitWordsTalixC.h"

#include <QStringList>

using namespace VKTalixC;

namespace {

constexpr int RegCalibration = 35;
constexpr int SaveBit = 6, RestoreBit = 7;
// Keeps bits 2..11 of register 119, so bits 0..1 and the top four bits are cleared.
constexpr uint16_t Com2KeepMask = 0x0FFC;
// Calibration commands (zero, span) of inputs 1 and 2, and the unit's answers.
constexpr uint16_t CalCommand[2][2] = {{1, 2}, {3, 4}};
// The only answers in register 35 that BuildView turns into a text; any other value leaves both
// labels unchanged.
constexpr uint16_t CalDone = 10, CalLowAboveHigh = 11, CalHighAboveLow = 12;
// The temperature of these units needs the factory level on the C page.
constexpr uint16_t SmallUnitFrom = 300, SmallUnitTo = 400;
// Passed to PollWriteTab together with the two writes of save and restore.
constexpr uint16_t TabSaveRestoreDelayMs = 40;

} // namespace

// A level equal to SecurityLevel_TalixS fails on the C page whatever need is, even when it is
// numerically high enough.
bool TuneLevelPasses(TVKTuneKind kind, int level, int need)
{
    if (level < need)
        return false;
    return level != SecurityLevel_TalixS || kind == TVKTuneKind::S;
}

TVKTalixZelTuneAccess TuneAccess(TVKTuneKind kind, int level)
{
    auto at = [&](int need) { return TuneLevelPasses(kind, level, need); };
    const bool s = kind == TVKTuneKind::S;
    // The TALIX S keeps some pages for its lower levels only.
    const bool lowOnly = !s || level <= SecurityLevel_4;
    TVKTalixZelTuneAccess a;
    a.pageVisible[TunePageRetransmission] = at(SecurityLevel_Fact);
    a.pageVisible[TunePageInput1] = true;
    a.pageVisible[TunePageInput2] = lowOnly;
    a.pageVisible[TunePageDigital] = true;
    a.pageVisible[TunePageLog] = at(SecurityLevel_Fact);
    a.pageVisible[TunePageSerial] = at(SecurityLevel_Fact);
    a.pageVisible[TunePageWatchDog] = lowOnly;
    a.pageVisible[TunePageWiFi] = at(SecurityLevel_Fact);
    a.pageVisible[TunePageDisplay] = lowOnly;
    a.pageVisible[TunePageSaveRestore] = at(SecurityLevel_2);
    a.pageVisible[TunePagePasswords] = true;
    a.se128Enabled = at(SecurityLevel_2);
    a.unitDataEnabled = at(s ? SecurityLevel_TalixS : SecurityLevel_Fact);
    a.adjustEnabled = at(SecurityLevel_2);
    a.calEnabled = at(SecurityLevel_2);
    a.saveEnabled = at(SecurityLevel_3);
    a.restoreEnabled = at(SecurityLevel_2);
    a.factoryEnabled = at(SecurityLevel_Fact);
    // Field k needs level k+1, so mebPass[0] needs level 1 and mebPass[3] level 4.
    for (int k = 0; k < 4; ++k)
        a.passwordVisible[k] = at(k + 1);
    return a;
}

bool TuneTemperatureVisible(TVKTuneKind kind, int level, uint16_t p62)
{
    if (kind == TVKTuneKind::S)
        return true;
    // The small-unit range is inclusive: both 300 and 400 count as special.
    const bool special = IsExtendedVersion(p62) || (p62 >= SmallUnitFrom && p62 <= SmallUnitTo);
    return !special || TuneLevelPasses(kind, level, SecurityLevel_Fact);
}

TVKTalixZelTune::TVKTalixZelTune(TVKTuneKind kind, TVKTestSession &session, VKTalixZelPoller &poller)
    : m_kind(kind), m_session(session), m_poller(poller)
{
}

// Read from the security form on every call, so each refresh tick follows a new log-in.
int TVKTalixZelTune::Level() { return VKFormSecurity().Recipe().SecurityActualLevel(); }

QString TVKTalixZelTune::TabName() const
{
    const TVKRecipes *r = m_session.Recipe();
    // Without a recipe the section name falls back to "TAB".
    return r ? r->TabName : QStringLiteral("TAB");
}

QString TVKTalixZelTune::Text(const QString &key) const { return LNG_GetString(TabName(), key); }

TVKTalixZelTuneView TVKTalixZelTune::BuildView() const
{
    const TVKTestSession &d = m_session;
    TVKTalixZelTuneView v;
    const int level = Level();
    v.access = TuneAccess(m_kind, level);
    v.temperatureVisible = TuneTemperatureVisible(m_kind, level, d.Word(RegUnitSize));
    v.ledTH = VKStsTH(d.Word(RegStatus));

    // With no parameter 35, or with NumInput still 0, neither result is set and the labels keep
    // their text.
    if (const TVKValue *p35 = d.Par(RegCalibration)) {
        QString res;
        switch (p35->BinVal()) {
        case CalDone: res = Text(QStringLiteral("CalResOK")); break;
        case CalLowAboveHigh: res = Text(QStringLiteral("CalResLowHigh")); break;
        case CalHighAboveLow: res = Text(QStringLiteral("CalResHighLow")); break;
        default: break;
        }
        if (!res.isEmpty()) {
            if (NumInput == 1)
                v.resInp1 = res;
            else if (NumInput == 2)
                v.resInp2 = res;
        }
    }

    // r5 holds the fieldbus module bits, r6 the option bits and r119 the COM2 function bits.
    const uint16_t r5 = d.Word(RegFieldbus), r6 = d.Word(RegOptions), r119 = d.Word(RegCom2Function);
    v.com2Checked = r119 != 0;
    // Fieldbus kinds need bit 0 of 119 and the matching module bit of r5; Modbus RTU needs only
    // bit 1 of 119.
    v.profibus = Bit(r119, 0) && Bit(r5, 1);
    v.profinet = Bit(r119, 0) && Bit(r5, 2);
    v.modbusTcp = Bit(r119, 0) && Bit(r5, 3);
    v.modbusRtu = Bit(r119, 1);
    // The low two bits of r6 choose the port; the value 3 makes both portFieldbus and portRs485
    // true.
    v.portNone = (r6 & 3u) == 0;
    v.portFieldbus = Bit(r6, 0);
    v.portRs485 = Bit(r6, 1);
    v.wifiPanel = Bit(r5, 0);
    v.wifiOn = Bit(r6, OptWiFi);
    v.logOn = Bit(r6, OptDataLogger);
    v.se70Visible = d.Word(RegDataLogEnable) != 0;

    // A missing parameter gives an empty text rather than failing.
    auto text = [&d](int n) {
        const TVKValue *p = d.Par(n);
        return p ? p->UMReadText() : QString();
    };
    v.addresses = ModbusTcpAddressLines(text);
    v.wifiAddress = DottedAddress(d.Word(RegWiFiIp), d.Word(RegWiFiIp + 1), d.Word(RegWiFiIp + 2), d.Word(RegWiFiIp + 3));
    return v;
}

bool TVKTalixZelTune::online() { return m_session.CheckOnline(1); }

bool TVKTalixZelTune::ask(const QString &key) { return VKShowMsg(Text(key), VKclInfo, VKbtYesNo) == VKResYes; }

void TVKTalixZelTune::tellNoAnswer() { VKShowMsg(Text(QStringLiteral("TuneNoAnswer")), VKclAlarm, VKbtOk); }

TVKTalixZelTune::RadioResult TVKTalixZelTune::RadioClick(Radio r)
{
    // Off line, or after a failed read, the default result (written false, enableVisible empty) is
    // returned.
    RadioResult res;
    if (!online())
        return res;
    // Read-modify-write on the unit's word as it is now, not on the last polled image.
    const std::optional<uint16_t> fresh = m_session.ForcedRead(RegOptions);
    if (!fresh) {
        // Without a session thread the failure stays silent.
        if (m_session.ThreadExists())
            tellNoAnswer();
        return res;
    }
    uint16_t w = *fresh;
    bool clear119 = false;
    switch (r) {
    case Radio::PortNone:
        w &= static_cast<uint16_t>(~3u);
        res.enableVisible = false;
        clear119 = true;
        break;
    case Radio::PortFieldbus:
        // Only the low two bits change; for example w = 0x0011 with RS485 gives (0x0011 & ~3) | 2
        // = 0x0012.
        w = static_cast<uint16_t>((w & ~3u) | 1u);
        res.enableVisible = true;
        clear119 = true;
        break;
    case Radio::PortRs485:
        w = static_cast<uint16_t>((w & ~3u) | 2u);
        res.enableVisible = true;
        clear119 = true;
        break;
    case Radio::WiFiNone:
    case Radio::WiFiOn:
        // The WiFi buttons change only the OptWiFi bit but still clear register 119.
        w = WithBit(w, OptWiFi, r == Radio::WiFiOn);
        clear119 = true;
        break;
    case Radio::LogNone:
    case Radio::LogOn:
        // The log buttons leave register 119 untouched.
        w = WithBit(w, OptDataLogger, r == Radio::LogOn);
        break;
    }
    // The choice the unit holds already writes nothing.
    if (w == *fresh)
        return res;
    m_session.ForceWrite(RegOptions, w);
    if (clear119)
        m_session.ForceWrite(RegCom2Function, 0);
    res.written = true;
    // The value of this second read is not used here.
    m_session.ForcedRead(RegOptions);
    return res;
}

bool TVKTalixZelTune::Com2EnableClick(bool checked)
{
    if (!online())
        return false;
    TVKValue *p119 = m_session.Par(RegCom2Function);
    if (!p119)
        return false;
    // Unlike RadioClick, this uses the polled image of register 6, not a fresh read.
    const uint16_t r6 = m_session.Word(RegOptions);
    // Example: 119 = 0xF00D and port bits 2 give (0xF00D & 0x0FFC) | 2 = 0x000C | 2 = 0x000E.
    const uint16_t w = checked ? static_cast<uint16_t>((p119->BinVal() & Com2KeepMask) | (r6 & 3u))
                               : static_cast<uint16_t>(p119->BinVal() & Com2KeepMask);
    // The word is stored in the parameter and also queued by PollWrite; the result is PollWrite's.
    p119->SetBinVal(w);
    return m_session.PollWrite(RegCom2Function, w);
}

bool TVKTalixZelTune::CalibrateClick(int input, bool span)
{
    // An input outside 1..2 is rejected before the on-line test, so no message is shown.
    if (input < 1 || input > 2 || !online())
        return false;
    const uint16_t cmd = CalCommand[input - 1][span ? 1 : 0];
    // The page shows the unit's answer to this command, not the one to an earlier calibration.
    if (TVKValue *p35 = m_session.Par(RegCalibration))
        p35->SetBinVal(cmd);
    NumInput = static_cast<uint16_t>(input);
    return m_session.PollWrite(RegCalibration, cmd);
}

bool TVKTalixZelTune::SaveClick()
{
    if (!online() || !ask(QStringLiteral("msgConfSave")))
        return false;
    const TVKValue *p14 = m_session.Par(RegCommand);
    // Starts from the parameter's value, or from the polled word when the parameter is missing,
    // and sets only the save bit.
    const uint16_t cmd = WithBit(p14 ? p14->BinVal() : m_session.Word(RegCommand), SaveBit, true);
    // Two writes in one tab: first the command word, then the guard word.
    return m_session.PollWriteTab({{true, RegCommand, cmd}, {true, VKTalixC_RegConfGuard, VKTalixC_SaveGuardWord}},
                                  TabSaveRestoreDelayMs);
}

bool TVKTalixZelTune::RestoreClick()
{
    if (!online() || !ask(QStringLiteral("msgConfRestore")))
        return false;
    const TVKValue *p14 = m_session.Par(RegCommand);
    const uint16_t cmd = WithBit(p14 ? p14->BinVal() : m_session.Word(RegCommand), RestoreBit, true);
    return m_session.PollWriteTab(
        {{true, RegCommand, cmd}, {true, VKTalixC_RegConfGuard, VKTalixC_RestoreGuardWord}}, TabSaveRestoreDelayMs);
}

bool TVKTalixZelTune::FactoryDefaultClick()
{
    // The questions come in order: off line asks nothing, and No to the first skips the second.
    if (!online() || !ask(QStringLiteral("msgConfFactoryDef")) || !ask(QStringLiteral("msgConfFactoryDef2")))
        return false;
    return m_session.PollWrite(VKTalixC_RegFactoryCmd, VKTalixC_FactoryDefaultWord);
}

bool TVKTalixZelTune::PasswordSet(int level, const QString &text)
{
    // A rejected level or an empty text returns false without touching the stored passwords.
    if (level < 1 || level > 4 || text.isEmpty())
        return false;
    // Only a user who may see the field may set it (the refresh hides it below its level).
    if (!TuneLevelPasses(m_kind, Level(), level))
        return false;
    VKFormSecurity().SetPassword(level, text);
    return true;
}

bool TVKTalixZelTune::ModbusTcpClick()
{
    const TVKTestSession &d = m_session;
    const QUrl url = ModbusTcpUrl([&d](int n) {
        const TVKValue *p = d.Par(n);
        return p ? p->UMReadText() : QString();
    });
    // An empty URL returns false without trying to open anything.
    return !url.isEmpty() && VKOpenUrl(url);
}

std::optional<QString> TVKTalixZelTune::ReadProfinetName()
{
    // Without a poller thread it returns nothing and shows no message.
    if (!m_poller.Exists())
        return std::nullopt;
    const std::optional<QString> name = m_poller.ReadProfinetName();
    if (!name) {
        // After a failed read, the user is told only if the thread still exists.
        if (m_poller.Exists())
            tellNoAnswer();
        return std::nullopt;
    }
    // Printable characters only (the text stops at the first 0 already).
    QString shown;
    // Non-printable characters such as control codes are dropped, not replaced.
    for (const QChar c : *name)
        if (c.isPrint())
            shown += c;
    return shown;
}
