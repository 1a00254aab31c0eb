/*
 * Holds the state and actions behind the options dialog, reading and writing the settings file
 * through the VKIni functions. Create reads the language captions, their visibility and the model
 * grid, and Load fills State from the settings, from the host's port when there is one and from
 * the host's callbacks. Each setter writes its key at once and keeps State and, where it has one,
 * the option global in step. Every host callback and the port are optional: each is tested before
 * use, and without a port the port fields come from the settings alone. SetModelShown only acts on
 * rows that Create has built.
 */
#include "VKOptionsModel.h"

#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"

#include <QRegularExpression>

// The order here is the index ChooseBaud takes and Load gives back. A stored rate that is not one
// of these five gives BaudIndex -1 and Baud 0, unless a port reports its own rate.
const QStringList VKOptionsModel::BaudRates = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                                               QStringLiteral("38400"), QStringLiteral("115200")};

namespace {

const QString Dev1 = QStringLiteral("Dev1");
const QString Instrum = QStringLiteral("INSTRUM");
const QString Opt = QStringLiteral("OPT");
const QString Pages = QStringLiteral("PAGES");
// Text of the hidden network fields when the settings hold none.
const QString DefaultIPAddr = QStringLiteral("192.168.0.10");
const QString DefaultIPPort = QStringLiteral("502");

// Used for the instrument addresses both when read and when written: 0 becomes 1, and 300 becomes
// 247.
int clampAddress(int a) { return qBound(1, a, 247); }

QString addText()
{
    return LNG_Text(QStringLiteral("options"), QStringLiteral("Add"), QStringLiteral("Add:"));
}

} // namespace

VKOptionsModel::VKOptionsModel(VKOptionsHost host) : m_host(std::move(host)) {}

// A text of one to four digits, with or without a COM prefix in any case, gives the number and
// "COM" plus that number, leading zeros dropped: " com007 " gives "7" and "COM7". Any other text
// is trimmed and given back for both fields.
VKOptionsModel::PortChoice VKOptionsModel::ParsePort(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression com(QStringLiteral("^(?:COM)?(\\d{1,4})$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(t);
    if (m.hasMatch()) {
        const QString n = QString::number(m.captured(1).toInt());
        return {n, QStringLiteral("COM") + n};
    }
    return {t, t};
}

void VKOptionsModel::Create()
{
    // Six languages from [LNG] L1..L6, each with a caption of "-" when its key is missing.
    for (int n = 1; n <= 6; ++n) {
        Language &l = m_state.Languages[n - 1];
        l.Caption = OPT_ReadString(QStringLiteral("LNG"), QStringLiteral("L%1").arg(n), QStringLiteral("-"));
        // Only an exact "1" offers a language: a table that is not installed must not be chosen.
        l.Visible = VKGetIniValue(QStringLiteral("DOC"), QStringLiteral("Lang%1_Enab").arg(n)) == QLatin1String("1");
    }
    // Language 1 keeps its place at the top even when hidden; the others close up below it.
    int top = 40;
    m_state.Languages[0].Top = 20;
    // Only visible languages get a new Top, and hidden ones keep their old one. With languages 2
    // and 4 visible, 2 sits at 40 and 4 at 60.
    for (int n = 2; n <= 6; ++n) {
        Language &l = m_state.Languages[n - 1];
        if (l.Visible) {
            l.Top = top;
            top += 20;
        }
    }

    // The grid is rebuilt on each Create. Without a host list, the rows are the model keys in
    // index order, each key also used as its text.
    m_grid.clear();
    QList<VKOptionsModelRow> models;
    if (m_host.Models) {
        models = m_host.Models();
    } else {
        const QStringList &keys = VKModelKeys();
        for (int i = 0; i < keys.size(); ++i)
            models.append({i, keys[i], keys[i]});
    }
    // A row is checked when [PAGES] Pag<key> reads non-zero, so a missing key leaves it unchecked.
    for (const VKOptionsModelRow &m : models)
        m_grid.append({m, OPT_ReadInteger(Pages, QStringLiteral("Pag") + m.Key, 0) != 0});
}

// The host's answer comes first, then the main language table's active language, then [LNG] Lang
// with 1 as its default.
int VKOptionsModel::ActiveLanguage() const
{
    if (m_host.ActiveLanguage)
        return m_host.ActiveLanguage();
    if (TLNGLang2System *t = LNG_MainTable())
        return t->ActiveLang;
    return OPT_ReadInteger(QStringLiteral("LNG"), QStringLiteral("Lang"), 1);
}

const VKOptionsModel::State &VKOptionsModel::Load()
{
    State &s = m_state;
    s.ActiveLanguage = ActiveLanguage();

    if (IVKOptionsPort *p = m_host.Port) {
        s.Ports = p->AvailablePorts();
        s.Port = p->PortName();
        s.RS232 = p->CommType() == 0;
    } else {
        s.Ports.clear();
        // Without a port the name comes from the command-line device or [DEV1] NUX_Com, reduced by
        // ParsePort. Empty stays empty.
        s.Port = VKPortSetting().isEmpty() ? QString() : ParsePort(VKPortSetting()).Name;
        s.RS232 = OPT_ReadInteger(Dev1, QStringLiteral("CommType"), 0) == 0;
    }
    s.BaudIndex = BaudRates.indexOf(OPT_ReadString(Dev1, QStringLiteral("NUX_BaudRate"), QStringLiteral("9600")));
    s.Baud = s.BaudIndex >= 0 ? BaudRates[s.BaudIndex].toUInt() : 0;
    s.AddText = addText();
    if (IVKOptionsPort *p = m_host.Port) {
        // Beside "Baud rate" the rate the port runs at, the one the status bar shows (the box
        // holds the setting, which the next search starts from).
        if (p->BaudRate() > 0)
            s.Baud = p->BaudRate();
        const QString model = m_host.ActiveModel ? m_host.ActiveModel() : QString();
        // The VK47 uses slot 0 and the VK64 slot 1, and any other model uses the port's active
        // instrument. The ID is added to the text only when it is positive.
        const int slot = model == QLatin1String("VK47") ? 0 : model == QLatin1String("VK64") ? 1 : p->ActiveStrumIndex();
        if (const int id = p->StrumID(slot); id > 0)
            s.AddText = addText() + QStringLiteral(" ") + QString::number(id);
    }
    s.AutoBaud = VKGetIniBool(Dev1, QStringLiteral("AutoBaud"));

    s.VK47Enab = VKGetIniBool(Instrum, QStringLiteral("47_Enab"));
    s.VK64Enab = VKGetIniBool(Instrum, QStringLiteral("64_Enab"));
    s.VK47Add = clampAddress(OPT_ReadInteger(Instrum, QStringLiteral("47_Add"), 1));
    s.VK64Add = clampAddress(OPT_ReadInteger(Instrum, QStringLiteral("64_Add"), 1));

    s.SVData = VKGetIniBool(Opt, QStringLiteral("VisualData"));
    // Load also sets OptSVVisulData and OptTALIXUnChkModel from the file, so these globals match
    // what the dialog shows.
    OptSVVisulData = s.SVData;
    // The folders in effect (a missing key means the program's rec/ and img/ folders), so that OK
    // without an edit leaves the option globals as they were.
    s.RecDir = VKIniString(Opt, QStringLiteral("RecDir"));
    s.ImgDir = VKIniString(Opt, QStringLiteral("ImgDir"));
    s.UnChkModel = VKGetIniBool(Instrum, QStringLiteral("NoCheck121"));
    OptTALIXUnChkModel = s.UnChkModel;
    // The box holds the inverse of the stored HideTollBar value.
    s.HideToolBar = !VKGetIniBool(Opt, QStringLiteral("HideTollBar"));
    // Read as the main window reads it (shown unless stored false): a missing key must not turn
    // into a hidden status bar and a stored false on the first showing.
    const bool statusShown = OPT_ReadBool(Opt, QStringLiteral("HideStatusBar"), true);
    // The box is checked when the bar is hidden. A missing key reads as shown, so the box starts
    // unchecked.
    s.HideStatusBar = !statusShown;
    if (m_host.SetStatusBarVisible)
        m_host.SetStatusBarVisible(statusShown);

    // These network fields fall back to DefaultIPAddr and DefaultIPPort when the settings hold no
    // value.
    s.IPAddr = OPT_ReadString(QStringLiteral("DEV1"), QStringLiteral("IPAddr"), DefaultIPAddr);
    s.IPPort = OPT_ReadString(QStringLiteral("DEV1"), QStringLiteral("IPPort"), DefaultIPPort);

    s.ShowInstrPage = VKGetIniBool(Pages, QStringLiteral("RunTimeSelection"));
    s.DefAddressPage = DefAddressPageVisible();
    return s;
}

bool VKOptionsModel::DefAddressPageVisible() const
{
    return m_host.ExpertMode && m_host.ExpertMode();
}

void VKOptionsModel::StopPolling(VKOptionsHost::PortStop why)
{
    if (m_host.StopPolling)
        m_host.StopPolling(why);
}

void VKOptionsModel::RefreshStatus()
{
    if (m_host.Port)
        m_host.Port->RefreshStatus();
}

void VKOptionsModel::ChooseLanguage(int n)
{
    // Numbers outside 1..6 are ignored and change nothing.
    if (n < 1 || n > 6)
        return;
    LNG_Change(n);
    m_state.ActiveLanguage = n;
    // A settings file that cannot keep the choice has said so: the next start would not bring it.
    if (OPT_ChangesKept())
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LNG_Restart")), VKclInfo, VKbtOk);
}

// A text that is empty after trimming is refused before anything is stopped or written. Otherwise
// polling stops, an open port disconnects, the setting is written, and the port reconnects under
// the new name.
bool VKOptionsModel::ChoosePort(const QString &text)
{
    const PortChoice c = ParsePort(text);
    if (c.Name.isEmpty())
        return false;
    IVKOptionsPort *p = m_host.Port;
    StopPolling(VKOptionsHost::PortStop::Settings);
    if (p && p->MasterOpen())
        p->Disconnect();
    VKPutIniValue(Dev1, QStringLiteral("NUX_Com"), c.Setting);
    m_state.Port = c.Name;
    if (p) {
        p->SetPortName(c.Name);
        p->Connect();
    }
    RefreshStatus();
    return true;
}

void VKOptionsModel::ChooseBaud(int index)
{
    if (index < 0 || index >= BaudRates.size())
        return;
    IVKOptionsPort *p = m_host.Port;
    StopPolling(VKOptionsHost::PortStop::Settings);
    // The active instrument is saved before the disconnect and restored after the reconnect, so a
    // rate change keeps the same instrument selected.
    const int active = p ? p->ActiveStrumIndex() : 0;
    if (p)
        p->Disconnect();
    VKPutIniValue(Dev1, QStringLiteral("NUX_BaudRate"), BaudRates[index]);
    m_state.BaudIndex = index;
    m_state.Baud = BaudRates[index].toUInt();
    if (p) {
        p->SetBaudRate(BaudRates[index].toUInt());
        p->Connect();
        p->SetActiveStrumIndex(active);
    }
    RefreshStatus();
}

void VKOptionsModel::SetAutoBaud(bool on)
{
    VKPutIniBool(Dev1, QStringLiteral("AutoBaud"), on);
    m_state.AutoBaud = on;
}

void VKOptionsModel::ChooseRS232()
{
    // The setting is written before the port is told, so the file holds the choice even when there
    // is no port.
    VKPutIniValue(Dev1, QStringLiteral("CommType"), QStringLiteral("0"));
    if (m_host.Port)
        m_host.Port->SetCommType(0);
    m_state.RS232 = true;
}

VKOptionsModel::TestResult VKOptionsModel::ConnectionTest()
{
    TestResult r;
    const QString model = m_host.ActiveModel ? m_host.ActiveModel() : QString();
    // No model chosen is told by the model key, not by instrument slot 0, which is the VK47's.
    if (model.isEmpty() || model == QLatin1String("HOME")) {
        VKShowMsg(LNG_GetString(QStringLiteral("msg"), QStringLiteral("SelectAModel")), VKclInfo, VKbtOk);
        return r;
    }
    r.Ran = true;
    IVKOptionsPort *p = m_host.Port;
    // With no port, Ran is set but nothing is searched and Found keeps its default.
    if (!p)
        return r;
    StopPolling(VKOptionsHost::PortStop::ConnectionTest);
    int slot = p->ActiveStrumIndex();
    if (model == QLatin1String("VK47")) {
        p->Search(IVKOptionsPort::SearchKind::VK47);
        slot = 0;
    } else if (model == QLatin1String("VK64")) {
        p->Search(IVKOptionsPort::SearchKind::VK64);
        slot = 1;
    } else {
        p->Search(IVKOptionsPort::SearchKind::SV);
    }
    r.AddText = addText() + QStringLiteral(" ") + QString::number(p->StrumID(slot));
    // Found checks the port's active instrument after the search, while the ID above comes from
    // the slot chosen by model.
    r.Found = !p->StrumInError(p->ActiveStrumIndex());
    RefreshStatus();
    return r;
}

void VKOptionsModel::SetVK47Enab(bool on)
{
    VKPutIniBool(Instrum, QStringLiteral("47_Enab"), on);
    m_state.VK47Enab = on;
}

void VKOptionsModel::SetVK64Enab(bool on)
{
    VKPutIniBool(Instrum, QStringLiteral("64_Enab"), on);
    m_state.VK64Enab = on;
}

void VKOptionsModel::SetVK47Address(int address)
{
    // The address is clamped before it is stored, so an entry of 0 is kept and shown as 1.
    m_state.VK47Add = clampAddress(address);
    VKPutIniValue(Instrum, QStringLiteral("47_Add"), QString::number(m_state.VK47Add));
}

void VKOptionsModel::SetVK64Address(int address)
{
    m_state.VK64Add = clampAddress(address);
    VKPutIniValue(Instrum, QStringLiteral("64_Add"), QString::number(m_state.VK64Add));
}

void VKOptionsModel::SetSVData(bool on)
{
    VKPutIniBool(Opt, QStringLiteral("VisualData"), on);
    OptSVVisulData = on;
    m_state.SVData = on;
}

void VKOptionsModel::SetUnChkModel(bool on)
{
    VKPutIniBool(Instrum, QStringLiteral("NoCheck121"), on);
    OptTALIXUnChkModel = on;
    m_state.UnChkModel = on;
}

void VKOptionsModel::SetHideStatusBar(bool checked)
{
    // Checked means hidden, so the stored value is its inverse, the same as Load reads it.
    VKPutIniBool(Opt, QStringLiteral("HideStatusBar"), !checked);
    m_state.HideStatusBar = checked;
    if (m_host.SetStatusBarVisible)
        m_host.SetStatusBarVisible(!checked);
}

void VKOptionsModel::SetModelShown(int row, bool shown)
{
    // Rows of the grid as built, whatever the registry's recipe count.
    if (row < 0 || row >= m_grid.size())
        return;
    m_grid[row].Checked = shown;
    VKPutIniBool(Pages, QStringLiteral("Pag") + m_grid[row].Model.Key, shown);
    if (m_host.ShowTabs)
        m_host.ShowTabs();
}

// The folder globals always take the texts passed in. Each loaded copy is updated after a write,
// so a second OK with the same texts writes nothing.
void VKOptionsModel::Ok(const QString &recDir, const QString &imgDir, const QString &ipAddr, const QString &ipPort)
{
    OptRecDir = recDir;
    OptImgDir = imgDir;
    // Only what the user changed reaches the file: closing the dialog with OK must not add keys.
    auto put = [](const QString &section, const QString &key, const QString &value, QString &loaded) {
        if (value != loaded) {
            VKPutIniValue(section, key, value);
            loaded = value;
        }
    };
    put(Opt, QStringLiteral("RecDir"), recDir, m_state.RecDir);
    put(Opt, QStringLiteral("ImgDir"), imgDir, m_state.ImgDir);
    put(QStringLiteral("DEV1"), QStringLiteral("IPAddr"), ipAddr, m_state.IPAddr);
    put(QStringLiteral("DEV1"), QStringLiteral("IPPort"), ipPort, m_state.IPPort);
}
