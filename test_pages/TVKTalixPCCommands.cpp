// The zone pages' writers: spin edits, combos, grid entries, copy actions, set-point source,
// mode buttons, defaults and calibration. Everything that asks the user goes through the
// program's message box (its responder answers in tests).
#include "TVKTalixPCPage.h"

#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKAddressSpin.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKTestSession.h"
#include "VKToolOpeners.h"

#include <QLocale>

using namespace VKTalixPC;

namespace {

// Clamps to 0..65535 before narrowing, so -5 becomes 0 and 70000 becomes 65535 instead of
// wrapping.
uint16_t word(long raw) { return static_cast<uint16_t>(std::clamp<long>(raw, 0, 65535)); }

// The grids' refusal of an entry, with the grids' own title and text.
void showWrongValue()
{
    // The text is fixed English and does not come from the language tables.
    VKShowMsg(QStringLiteral("<B>Input error</B><BR>Wrong Value"), VKclAlarm, VKbtOk);
}

} // namespace

bool TVKTalixPCPage::WriteAllowed(bool tell)
{
    // The thread must also be this model's: PC and PN share a thread global, and a thread made
    // for the other model is bound to the other instrument.
    if (m_session.CheckOnline(0))
        return true;
    // Only the spin and combo writers ask for the message; the grids and buttons pass tell = false
    // and stay silent.
    if (tell)
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("ClickOnline")), VKclAlarm, VKbtOk);
    return false;
}

bool TVKTalixPCPage::SpinWrite(int tag, double value, int precision)
{
    if (!WriteAllowed(true))
        return false;
    // SpinRaw scales the value by its precision, and word() clamps the result into 16 bits.
    return m_session.PollWrite(tag, word(SpinRaw(value, precision)));
}

bool TVKTalixPCPage::SlaveAddressWrite(double value)
{
    if (!WriteAllowed(true))
        return false;
    // The spin value is made into integer text and checked by the same rule as the address spin; a
    // refusal shows VKSlaveAddress's own message.
    const QString text = QString::number(SpinRaw(value, 0));
    const std::optional<int> a = VKSlaveAddress::Parse(text);
    if (!a) {
        VKSlaveAddress::Refuse(text);
        return false;
    }
    return m_session.PollWrite(RegSlaveAddress, static_cast<uint16_t>(*a));
}

bool TVKTalixPCPage::ComboWrite(int tag, int itemIndex)
{
    if (!WriteAllowed(true))
        return false;
    // A negative index means no item is selected, and nothing is written.
    if (itemIndex < 0)
        return false;
    const TVKRecipes *rec = m_session.Recipe();
    const TVKValue *p = par(tag);
    // The item index is mapped to its stored value through the language tables, keyed by the
    // recipe's tab name and the parameter number; without a parameter the tag's number is used.
    const int v = LNG_GetStringItemValue(rec ? rec->TabName : QString(), p ? p->NumPar : QString::number(tag),
                                         itemIndex);
    // The choice the unit holds already writes nothing.
    if (word(v) == m_session.Word(tag))
        return false;
    return m_session.PollWrite(tag, word(v));
}

bool TVKTalixPCPage::SESendBoolClick(int tag, bool checked)
{
    if (!WriteAllowed(true))
        return false;
    return m_session.PollWrite(tag, checked ? 1 : 0);
}

// ---- grids ----

std::optional<double> TVKTalixPCPage::ParseNumber(const QString &text)
{
    QString t = text.trimmed();
    // A comma is taken as the decimal point and the text is parsed in the C locale, so "12,5" and
    // "12.5" both give 12.5. NaN and infinity are refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int TVKTalixPCPage::Decimals(int reg) const
{
    const TVKValue *p = par(reg);
    // Without a parameter a register has 0 decimals, so GridRaw writes the value unscaled.
    return p ? p->UMDecRead() : 0;
}

TVKTalixPCPage::EditResult TVKTalixPCPage::SGTabelCellValidate(int row, int column, const QString &text)
{
    // ZoneEditRegister gives 0 for a column without a register, and such cells are never editable.
    const int reg = ZoneEditRegister(column, row, m_config.threePhase);
    if (reg == 0 || !CanEditCell(row, column))
        return EditResult::NotEditable;
    // Off line is reported without a message box, and the grid keeps the entry.
    if (!WriteAllowed(false))
        return EditResult::OffLine;
    const std::optional<double> v = ParseNumber(text);
    if (!v || !ZoneEditRange(column).contains(*v)) {
        showWrongValue();
        return EditResult::Refused;
    }
    // GridRaw scales by the register's decimals. A PollWrite that fails counts as off line, not as
    // refused.
    return m_session.PollWrite(reg, word(GridRaw(*v, Decimals(reg)))) ? EditResult::Written : EditResult::OffLine;
}

bool TVKTalixPCPage::CanEditLimitCell(int row, int column) const
{
    // The limit grid exists only on three-phase units, so without it every limit cell is closed.
    return m_limits && row >= 1 && row <= m_config.zones && column >= 1 && column <= 6;
}

TVKTalixPCPage::EditResult TVKTalixPCPage::SGTabelAlmCellValidate(int row, int column, const QString &text)
{
    if (!CanEditLimitCell(row, column))
        return EditResult::NotEditable;
    // LimitCellRegister takes the zone index from 0, while grid rows count from 1.
    const int reg = LimitCellRegister(column, row - 1);
    if (!WriteAllowed(false))
        return EditResult::OffLine;
    const std::optional<double> v = ParseNumber(text);
    if (!v || !LimitEditRange.contains(*v)) {
        showWrongValue();
        return EditResult::Refused;
    }
    return m_session.PollWrite(reg, word(GridRaw(*v, Decimals(reg)))) ? EditResult::Written : EditResult::OffLine;
}

bool TVKTalixPCPage::CanEditMasterCell(int row, int column) const
{
    return row >= 1 && row <= m_config.zones && (column == 1 || column == 2);
}

TVKTalixPCPage::EditResult TVKTalixPCPage::SGMBMasterCellValidate(int row, int column, const QString &text)
{
    if (!CanEditMasterCell(row, column))
        return EditResult::NotEditable;
    if (!WriteAllowed(false))
        return EditResult::OffLine;
    bool ok = false;
    // Master cells take integers only, so "12.0" is refused.
    const int v = text.trimmed().toInt(&ok);
    if (!ok || !MasterEditRange(column).contains(v)) {
        showWrongValue();
        return EditResult::Refused;
    }
    return m_session.PollWrite(MasterEditRegister(column, row), static_cast<uint16_t>(v)) ? EditResult::Written
                                                                                       : EditResult::OffLine;
}

// ---- copy actions ----

bool TVKTalixPCPage::actCopyExecute(int tag, CopyGrid grid, int column, double cellValue)
{
    if (!WriteAllowed(false))
        return false;
    const int block = CopyBlockRegister(grid, column, m_config.threePhase);
    // The block register, when there is one, gives the decimals for the planned values; without
    // one 0 decimals are used.
    const CopyPlan plan = PlanCopy(tag, grid, column, zoneCount(), cellValue, block ? Decimals(block) : 0,
                                   m_config.threePhase);
    // No block: nothing to write, and the thread keeps running.
    if (plan.empty())
        return false;
    bool ok = false;
    // ok stays false unless the multiple write actually ran, on line and with a strum, and left
    // InError clear.
    m_session.runDirect([&] {
        if (BeforeDirectWrite)
            BeforeDirectWrite();
        TVKStrumMBus *s = m_session.Strum();
        if (!s || !m_session.OnLine())
            return false;
        s->VKWriteMultipleID(plan.firstRegister, plan.values);
        ok = !s->InError;
        return ok;
    });
    // The new thread's first reading may already be its second of the block by the time the tick
    // looks: without a full rewrite the user's row would keep showing the value it had before.
    if (m_session.OnLine())
        RestartCycle();
    return ok;
}

// ---- set-point source ----

void TVKTalixPCPage::CBSpSourceChange(int index)
{
    // Index 1 selects the slave port; any other index selects the programming port.
    SP_Source = index == 1 ? 1 : 0;
    // A redraw is needed because whether column 1 can be edited depends on SP_Source.
    m_grid.Redraw();
}

bool TVKTalixPCPage::MBtnUSBClick()
{
    if (!WriteAllowed(false))
        return false;
    // USB sets the chosen source flag to 1 with a delay of 30; Remote clears the same flag to 0
    // without one.
    return m_session.PollWriteAndDelay(SP_Source == 0 ? RegSpFromProgPort : RegSpFromSlave, 1, 30);
}

bool TVKTalixPCPage::MBtnRemoteClick()
{
    if (!WriteAllowed(false))
        return false;
    return m_session.PollWrite(SP_Source == 0 ? RegSpFromProgPort : RegSpFromSlave, 0);
}

// ---- modes ----

TVKTalixPCPage::ModeAction TVKTalixPCPage::ModeFor(ModeButton b)
{
    // Only the Done buttons carry a delay (1500). Optr, Config and Calib leave both status marks
    // at their defaults.
    ModeAction a;
    switch (b) {
    case ModeButton::SetupEdit: a.code = VKTalixPC_CmdEnterConfig; a.setupSts = true; break;
    case ModeButton::SetupDone: a.code = VKTalixPC_CmdOperative; a.delayMs = 1500; a.setupSts = false; break;
    case ModeButton::CalibEdit: a.code = VKTalixPC_CmdEnterCalib; a.calibSts = false; break;
    case ModeButton::CalibDone: a.code = VKTalixPC_CmdOperative; a.delayMs = 1500; a.calibSts = false; break;
    case ModeButton::Optr: a.code = VKTalixPC_CmdOperative; break;
    case ModeButton::Config: a.code = VKTalixPC_CmdEnterConfig; break;
    case ModeButton::Calib: a.code = VKTalixPC_CmdEnterCalib; break;
    }
    return a;
}

std::optional<TVKTalixPCPage::ModeAction> TVKTalixPCPage::ModeClick(ModeButton b)
{
    if (!WriteAllowed(false))
        return std::nullopt;
    const ModeAction a = ModeFor(b);
    // A mode is posted with a delay only when the action carries one, and a failed post gives no
    // action.
    const bool posted = a.delayMs ? m_session.PollWriteAndDelay(VKTalixPC_RegDeviceMode, a.code, a.delayMs)
                                  : m_session.PollWrite(VKTalixPC_RegDeviceMode, a.code);
    if (!posted)
        return std::nullopt;
    return a;
}

// ---- defaults ----

bool TVKTalixPCPage::DefaultClick(int reg)
{
    const TVKRecipes *rec = m_session.Recipe();
    const QString text = LNG_GetString(rec ? rec->TabTestName : QString(), QStringLiteral("DoDefault"));
    // The confirmation is asked before the on-line check, so an off-line page still asks and then
    // refuses.
    if (VKShowMsg(text, VKclInfo, VKbtYesNo) != VKResYes)
        return false;
    if (!WriteAllowed(false))
        return false;
    // The default is started by writing VKTalixPC_CmdStart to the chosen register.
    return m_session.PollWrite(reg, VKTalixPC_CmdStart);
}

// ---- calibration ----

bool TVKTalixPCPage::btnCalCurrentClick(int tag, bool realValueHasText, double realValue, int precision)
{
    if (!WriteAllowed(false))
        return false;
    bool ok = false;
    m_session.runDirect([&] {
        if (BeforeDirectWrite)
            BeforeDirectWrite();
        TVKStrumMBus *s = m_session.Strum();
        if (!s || !m_session.OnLine())
            return false;
        // The real voltage goes first, and only when its field has text. A failed write stops
        // before the start command.
        if (realValueHasText) {
            s->VKWriteID(RegCalRealVoltage, word(SpinRaw(realValue, precision)));
            if (s->InError)
                return false;
        }
        s->VKWriteID(tag, VKTalixPC_CmdStart);
        ok = !s->InError;
        return ok;
    });
    return ok;
}

bool TVKTalixPCPage::ChannelWrite(int comboIndex)
{
    // ChannelListIndex maps the combo index within CalGroup to the item index that ComboWrite
    // expects.
    return ComboWrite(RegChannelSelection, ChannelListIndex(CalGroup, comboIndex));
}

QStringList TVKTalixPCPage::RBCalGrpClick(int group)
{
    // A group outside 1..3 keeps the current CalGroup, but the items are still listed for the
    // group given.
    if (group >= 1 && group <= 3)
        CalGroup = group;
    QStringList out;
    for (const std::string &s : ChannelItems(group, m_config.threePhase))
        out << QString::fromStdString(s);
    return out;
}

bool TVKTalixPCPage::TBConfFielbusClick()
{
    return VKOpenTool(TVKTool::Gatrel);
}

// ---- going on line ----

bool TVKTalixPCPage::ReadModeDirect()
{
    // A mode that is polled needs no direct read.
    if (m_config.modePolled)
        return true;
    TVKStrumMBus *s = m_session.Strum();
    if (!s)
        return false;
    TVKStrumVarMBus &var = s->Par[VKTalixPC_RegDeviceMode];
    // A true ReadVal means a failed read, and the parameter is then left alone.
    if (var.ReadVal())
        return false;
    if (TVKValue *p = par(VKTalixPC_RegDeviceMode)) {
        p->SetBinVal(var.fVal());
        // The parameter is marked changed so that the next tick treats the mode as new.
        p->SetChanged(true);
    }
    return true;
}
