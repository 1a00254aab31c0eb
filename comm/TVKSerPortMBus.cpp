/*
 * Holds the program's single Modbus port. It builds the instrument table from VKInstrumentTable,
 * opens and closes the master with the serial settings, writes port lines into the port log list,
 * and builds the status-bar and port-in-use texts. Connect creates the master on first use and
 * keeps it; every later open, close and instrument transaction goes through that one master. The
 * in-use, shared-use and unseen reports each keep a flag or a process id, so a condition that
 * repeats raises its box only once. VKCommDelayMs and VKCommProcessMessages keep the GUI thread
 * handling events while other threads simply sleep.
 */
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"

#include "MbusMaster.h"
#include "SerialPortLock.h"
#include "VKInstrumentTable.h"
#include "VKMsgBox.h"
#include "VKUnitMap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QThread>

// The destructor clears this only when it still points at the object being destroyed, so
// destroying any other port object leaves it alone.
TVKSerPortMBus *PortaSeriale = nullptr;

// The port list is walked when it is asked for (the options dialog): walking every serial
// device of the system is the slowest thing a start-up could do and nothing needs it there.
TVKSerPortMBus::TVKSerPortMBus(QObject *parent) : QObject(parent) {}

TVKSerPortMBus::~TVKSerPortMBus()
{
    if (PortaSeriale == this)
        PortaSeriale = nullptr;
}

// Slots at or past VkCount hold empty pointers, so an index inside 0..255 with no instrument also
// gives null.
TVKStrumMBus *TVKSerPortMBus::fGetVKStrum(int I) const
{
    if (I < 0 || I >= MaxInstruments)
        return nullptr;
    return m_strum[I].get();
}

TVKStrumMBus *TVKSerPortMBus::AddID(uint16_t Adr, uint16_t NumPar, uint16_t NumBit, uint16_t Tp, uint16_t Tp2,
                                    uint16_t Par121, uint16_t ParCheck, uint16_t Mask)
{
    // When the table already holds 256 instruments, VkCount stays as it is and null is returned.
    if (VkCount >= MaxInstruments)
        return nullptr;
    // The count is raised first, so slot VkCount-1 is the new one. For example, the third call
    // finds VkCount 2, fills slot 2 and leaves VkCount at 3.
    ++VkCount;
    auto strum = std::make_unique<TVKStrumMBus>(Adr, NumPar, NumBit, this, Tp, Tp2);
    // These fields are set explicitly, so every registered instrument starts enabled and out of
    // error with its check parameters and upload mask in place.
    strum->ID = Adr;
    strum->Enabled = true;
    strum->InError = false;
    strum->Par121 = Par121;
    strum->ParCheck = ParCheck;
    strum->MaskForUpload = Mask;
    m_strum[VkCount - 1] = std::move(strum);
    return m_strum[VkCount - 1].get();
}

void TVKSerPortMBus::VKAddInstruments()
{
    // Slots follow the table's row order. Any row past the 256th is dropped because AddID returns
    // null for it.
    for (const auto &row : VKInstrumentTable)
        AddID(row.Adr, row.NumPar, row.NumBit, row.Tp, row.Tp2, row.Par121, row.ParCheck, row.Mask);
}

QStringList VKSerialPortNames(const QStringList &devices, const QString &stableLinkFolder)
{
    // A USB adapter's ttyUSBn changes with the order of plugging; its link under by-id does not,
    // so that is the name offered (and stored) where one exists.
    QHash<QString, QString> stable;
    // Only symlinks count. The list is sorted by name, and the contains check skips later links to
    // the same device, so the first link by name wins.
    const QFileInfoList links = QDir(stableLinkFolder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links)
        if (link.isSymLink() && !stable.contains(link.canonicalFilePath()))
            stable.insert(link.canonicalFilePath(), link.absoluteFilePath());
    // On-board ttySn is offered as COM(n+1): ttyS0 becomes COM1 and ttyS3 becomes COM4.
    static const QRegularExpression ttyS(QStringLiteral("^ttyS(\\d+)$"));
    QStringList names;
    for (const QString &location : devices) {
        const QString name = QFileInfo(location).fileName();
        // The canonical path resolves links in the given location, so a device listed under any
        // link still matches its by-id entry.
        const QString device = QFileInfo(location).canonicalFilePath();
        QString shown;
        // An empty canonical path skips the stable lookup and falls through to the name rules.
        if (!device.isEmpty() && stable.contains(device))
            shown = stable.value(device);
        else if (const auto m = ttyS.match(name); m.hasMatch())
            shown = QStringLiteral("COM%1").arg(m.captured(1).toInt() + 1);
        else
            shown = name;
        // Two locations can map to the same shown name. Only the first is kept, and the device
        // list's order is preserved.
        if (!names.contains(shown))
            names.append(shown);
    }
    return names;
}

QStringList TVKSerPortMBus::VKGetAvailablePort()
{
    QStringList devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    // The result is stored in VKAvailablePort as well as returned.
    VKAvailablePort = VKSerialPortNames(devices, QStringLiteral("/dev/serial/by-id"));
    return VKAvailablePort;
}

QString TVKSerPortMBus::LastOpenedPort() const
{
    // Before the first Connect there is no master, so the name is empty.
    MbusMaster *m = MBMaster();
    return m ? m->portName() : QString();
}

namespace {
// The port's own words in the logs, in the language of the tables.
QString logText(const char *key, const char *english)
{
    // The text is looked up in the COMM section. The English text is the fallback and carries the
    // %1/%2 placeholders that callers fill with arg.
    return LNG_Text(QStringLiteral("COMM"), QString::fromLatin1(key), QString::fromLatin1(english));
}
} // namespace

QString TVKSerPortMBus::GetComConf() const
{
    // For example, COM1 at 9600 with 8 data bits and 1 stop bit gives "COM1 - 9600 - 8 Data Bits -
    // 1 Stop Bit" in English.
    return VKComSetting.Ser_PortNumber.toHtmlEscaped() + " - " + QString::number(VKComSetting.Ser_Baudrate) + " - "
         + logText("LogBits", "%1 Data Bits - %2 Stop Bit").arg(VKComSetting.Ser_DtaBit).arg(VKComSetting.Ser_StopBit);
}

void TVKSerPortMBus::reportPortInUse()
{
    // Once while the port stays taken: a reopen tried again and again (a page waiting for its
    // port) raises no box each time.
    if (m_inUseReported)
        return;
    // A successful Connect clears this flag, and so does a failed open with any other error code;
    // either one re-arms the box.
    m_inUseReported = true;
    const MbusMaster *m = MBMaster();
    // Without a master the device name is empty, so no device is examined and the text names only
    // the configured port.
    VKShowMsg(PortInUseText(m ? m->deviceName() : QString()), VKclAlarm, VKbtOk);
}

namespace {
// The port as the user set it, and the device it is when that is named otherwise.
QString portAndDevice(const QString &setting, const QString &device)
{
    QString port = setting;
    // For example, the setting "COM1" with device "/dev/ttyS0" gives "COM1 (/dev/ttyS0)". An empty
    // device, or one equal to the setting, adds nothing.
    if (!device.isEmpty() && device != port)
        port += QStringLiteral(" (") + device + QLatin1Char(')');
    return port;
}

QString heldByText(const SerialPortHolderInfo &holder)
{
    // Without a program name, only the process id can be given.
    if (holder.program.isEmpty())
        return logText("PortHeldByProcess", "It is held by process %1.").arg(holder.pid);
    return logText("PortHeldBy", "It is held by %1 (process %2).").arg(holder.program, QString::number(holder.pid));
}

// Nobody holds the port, every program was looked at, and still the terminal refuses the open:
// its exclusive mode was left by a program that has ended.
bool leftExclusive(const SerialPortFacts &facts)
{
    // All three conditions must hold: no holder found, no program left unexamined, and the
    // exclusive-mode probe refused the open.
    return !facts.holderKnown() && facts.unseen == 0 && facts.exclusiveRefuses;
}
} // namespace

QString TVKSerPortMBus::PortInUseText(const QString &device) const
{
    const QString port = portAndDevice(VKComSetting.Ser_PortNumber, device);
    // With no device name nothing is examined, and default-constructed facts decide the wording.
    const SerialPortFacts facts = device.isEmpty() ? SerialPortFacts() : SerialPortExamine(device, true);
    // The "cannot be opened" wording is chosen only in the left-exclusive case; every other case
    // says the port is in use.
    QString text = leftExclusive(facts) ? logText("PortRefused", "The port %1 cannot be opened").arg(port.toHtmlEscaped())
                                        : logText("PortInUse", "The port %1 is in use by another program").arg(port.toHtmlEscaped());
    // The holder text is plain text, so it is escaped before being joined to the HTML box after a
    // line break.
    if (const QString holder = PortHolderText(facts); !holder.isEmpty())
        text += QStringLiteral("<BR>") + holder.toHtmlEscaped();
    return text;
}

QString TVKSerPortMBus::PortHolderText(const QString &device)
{
    return device.isEmpty() ? QString() : PortHolderText(SerialPortExamine(device, true));
}

QString TVKSerPortMBus::PortHolderText(const SerialPortFacts &facts)
{
    // The cases are checked in order: a known holder, then left-exclusive mode, then nothing
    // unexamined (empty text), and last the unseen warning, with an exclusive-mode note when the
    // probe refused.
    if (facts.holderKnown())
        return heldByText(facts.holder());
    if (leftExclusive(facts)) {
        QString text = logText("PortLeftExclusive", "No program holds it, but one that has ended left it in exclusive "
                                                    "mode: only the administrator can open it.")
                     + QLatin1Char(' ') + logText("PortUntilFarEnd", "This lasts until the far end of the line closes it.");
        // The far end is named only when both its process id and its program name are known.
        if (facts.farEnd.pid > 0 && !facts.farEnd.program.isEmpty())
            text += QLatin1Char(' ')
                  + logText("PortFarEnd", "The far end of the line is %1 (process %2).")
                        .arg(facts.farEnd.program, QString::number(facts.farEnd.pid));
        return text;
    }
    if (facts.unseen == 0)
        return QString();
    QString text = logText("PortUnseen", "The check could not look at every program (those of other users): one of "
                                         "them may hold it.");
    if (facts.exclusiveRefuses)
        text += QLatin1Char(' ')
              + logText("PortExclusive", "The port is in exclusive mode, which only the administrator can override.");
    return text;
}

void TVKSerPortMBus::LookAtHoldersAgain()
{
    const MbusMaster *m = MBMaster();
    // Only an open port with a master is examined; otherwise the call does nothing. The
    // examination here passes false, where the in-use texts pass true.
    const QString device = m && Connected ? m->deviceName() : QString();
    if (!device.isEmpty())
        LookAtHoldersAgain(device, SerialPortExamine(device, false));
}

void TVKSerPortMBus::LookAtHoldersAgain(const QString &device, const SerialPortFacts &facts)
{
    const QString port = portAndDevice(VKComSetting.Ser_PortNumber, device).toHtmlEscaped();
    // The lock is this port's own: a program that came after it holds the device open.
    if (!facts.openers.isEmpty()) {
        const SerialPortHolderInfo holder = facts.openers.first();
        // The same process id is not reported twice. A successful Connect resets m_sharedReported
        // to 0, so after a reopen it is reported anew; a different opener is reported at once.
        if (m_sharedReported == holder.pid)
            return;
        m_sharedReported = holder.pid;
        const QString shared = logText("PortSharedNow", "The port %1 is used by another program as well: replies may "
                                                        "go astray.")
                                   .arg(port);
        const QString who = heldByText(holder).toHtmlEscaped();
        // The shared-use warning goes both into the port log, in red bold, and into an alarm box.
        if (VKMemoPort)
            VKMemoPort->Append(VKLogTimeText() + "<FONT color=\"clRed\"><B>" + VKLogInd + " " + shared + " " + who
                               + "</B></FONT>");
        VKShowMsg(shared + QStringLiteral("<BR>") + who, VKclAlarm, VKbtOk);
        return;
    }
    // This is reached only when no opener was found. Nothing here resets m_unseenReported, so this
    // box appears at most once for the port object.
    if (facts.unseen > 0 && !m_unseenReported) {
        m_unseenReported = true;
        VKShowMsg(logText("PortUnseenOnLine", "The unit on port %1 does not answer. No program that could be looked at "
                                              "uses the port.")
                          .arg(port)
                      + QStringLiteral("<BR>")
                      + logText("PortUnseen", "The check could not look at every program (those of other users): one "
                                              "of them may hold it.")
                            .toHtmlEscaped(),
                  VKclInfo, VKbtOk);
    }
}

void TVKSerPortMBus::Connect()
{
    if (!m_masterOwner) {
        // The master is made once and kept for the object's life. The factory supplies it when one
        // is set; otherwise an RTU master is created.
        m_masterOwner = m_factory ? m_factory() : MbusCreateRtuMaster();
        // The reads the master widens stay inside the active model's map.
        m_masterOwner->setUnitMap(std::make_shared<VKUnitMap>(this));
        // The atomic pointer that MBMaster reads is stored only after the unit map has been
        // attached.
        m_master = m_masterOwner.get();
    }
    MbusMaster *m = m_masterOwner.get();
    const QString port = VKComSetting.Ser_PortNumber.toHtmlEscaped();
    try {
        // Timeout, poll delay and guard time are applied before every open, so a changed setting
        // takes effect at the next Connect.
        m->setTimeout(VKComSetting.Ser_TimeOut);
        m->setPollDelay(VKComSetting.Ser_PollDelay);
        m->setGuardTime(VKComSetting.Ser_GuardTime);
        m->openProtocol(VKComSetting.Ser_PortNumber, static_cast<int>(VKComSetting.Ser_Baudrate),
                        VKComSetting.Ser_DtaBit, static_cast<int>(VKComSetting.Ser_StopBit), VKComSetting.Ser_Parity);
        // Success resets every failure record, including both once-only reports, so a later
        // failure or a later shared use is reported again.
        OpenPortError = false;
        m_lastPortError.clear();
        m_lastPortErrorCode = 0;
        m_inUseReported = false;
        m_sharedReported = 0;
        if (VKMemoPort) {
            // An English example of the line: "<time><IND x="80"> -Port COM1 Baud:9600 Open OK",
            // followed by a second line with the configuration.
            VKMemoPort->Append(VKLogTimeText() + VKLogInd + " -" + logText("LogPort", "Port") + " " + port + " Baud:"
                               + QString::number(VKComSetting.Ser_Baudrate) + " " + logText("LogOpenOk", "Open OK"));
            VKMemoPort->Append(VKLogInd + GetComConf());
        }
        Connected = true;
    } catch (const std::exception &e) {
        OpenPortError = true;
        m_lastPortError = QString::fromUtf8(e.what());
        // Only an MbusError carries a code. Any other exception leaves the code at 0, which
        // PortInUse treats as not in use.
        const auto *mbus = dynamic_cast<const MbusError *>(&e);
        m_lastPortErrorCode = mbus ? mbus->code() : 0;
        if (VKMemoPort)
            VKMemoPort->Append(VKLogTimeText() + "<FONT color=\"clRed\"><B>" + VKLogInd
                               + " " + logText("LogOpenError", "-ERROR on Port %1 Open").arg(port) + "</B></FONT>");
        Connected = false;
        // Any other failure re-arms the in-use box, so a port that is taken after a different
        // error is reported again.
        if (m_lastPortErrorCode == MbusErrPortInUse)
            reportPortInUse();
        else
            m_inUseReported = false;
    }
}

void TVKSerPortMBus::Disconnect()
{
    MbusMaster *m = MBMaster();
    // Without a master nothing was ever opened, so only the flag is cleared.
    if (!m) {
        Connected = false;
        return;
    }
    const QString port = VKComSetting.Ser_PortNumber.toHtmlEscaped();
    try {
        m->closeProtocol();
        m_lastPortError.clear();
        if (VKMemoPort) {
            VKMemoPort->Append(VKLogTimeText() + VKLogInd + " -" + logText("LogPort", "Port") + " " + port + " " + logText("LogCloseOk", "Close OK"));
            VKMemoPort->Append(VKLogInd + GetComConf());
        }
        // When closing throws, Connected stays true. Neither path touches OpenPortError.
        Connected = false;
    } catch (const std::exception &e) {
        m_lastPortError = QString::fromUtf8(e.what());
        if (VKMemoPort)
            VKMemoPort->Append(VKLogTimeText() + "<FONT color=\"clRed\"><B>" + VKLogInd
                               + " " + logText("LogCloseError", "-ERROR on Port %1 Clos").arg(port) + "</B></FONT>");
    }
}

QString TVKSerPortMBus::StatusPortWord()
{
    return LNG_Text(QStringLiteral("COMM"), QStringLiteral("StatusPort"), QStringLiteral("Com:"));
}

QString TVKSerPortMBus::StringStatuBar_Com() const
{
    // The active instrument may be absent; that counts as not in error.
    const TVKStrumMBus *s = VKStrum(ActiveStrumIndex);
    return statusBarText(s && s->InError, OpenPortError);
}

QStringList TVKSerPortMBus::StatusBarTexts() const
{
    // The texts come in this order: answering, timeout, open error, searching.
    return {statusBarText(false, false), statusBarText(true, false), statusBarText(false, true),
            StringStatuBar_ComSearch()};
}

QString TVKSerPortMBus::statusBarText(bool inError, bool openError) const
{
    const QString port = VKComSetting.Ser_PortNumber.toHtmlEscaped();
    const QString baud = QString::number(VKComSetting.Ser_Baudrate);
    const QString com = StatusPortWord().toHtmlEscaped() + "<B>" + port + "</B>";
    QString text;
    if (!inError && !openError)
        text = com + " - " + "Baud:<B>" + baud + "</B> " + QString::number(VKComSetting.Ser_TimeOut);
    if (openError)
        text = com + "<Font color=\"clRed\"><B> -- *" + LNG_Text(QStringLiteral("COMM"), QStringLiteral("ComOpenError"), QStringLiteral("Com open Error")) + "*</Font></B>" + " - " + "Baud:<B>"
             + baud + "</B>";
    // This is assigned last, so when both flags are true the time-out text replaces the open-error
    // text.
    if (inError)
        text = com + " - " + "Baud:<B>" + baud + "</B>"
             + "<Font color=\"clRed\"><B>  *" + LNG_Text(QStringLiteral("COMM"), QStringLiteral("TimeoutError"), QStringLiteral("Timeout Error")) + "*</Font></B><BR>";
    return text;
}

void TVKSerPortMBus::ErrorCleared()
{
    // A search tells each of its steps and its end itself.
    if (VKSetSerialPortSV_InExecution)
        return;
    // The emission is queued to this object's thread, so statusText is emitted there even when the
    // answer came on the polling thread.
    QMetaObject::invokeMethod(this, [this] { emit statusText(StringStatuBar_Com()); }, Qt::QueuedConnection);
}

QString TVKSerPortMBus::StringStatuBar_ComSearch() const
{
    // The "->" before the rate marks a rate that is being tried.
    return StatusPortWord().toHtmlEscaped() + "<B>" + VKComSetting.Ser_PortNumber.toHtmlEscaped() + "</B>" + " - " + "Baud:<B>->"
         + QString::number(VKComSetting.Ser_Baudrate) + "</B>";
}

void TVKSerPortMBus::VKFree()
{
    // Only the slots up to VkCount are walked, and empty ones are skipped.
    for (int i = 0; i < VkCount; ++i)
        if (m_strum[i])
            m_strum[i]->VKFree();
}

namespace {
bool onGuiThread()
{
    // Without an application object, every thread counts as not being the GUI thread.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace

void VKCommProcessMessages()
{
    if (onGuiThread())
        QCoreApplication::processEvents();
}

void VKCommDelayMs(int ms)
{
    if (ms <= 0)
        return;
    // Off the GUI thread the wait is a plain sleep with no event processing.
    if (!onGuiThread()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        // Events are processed for at most the time left, and then a sleep of at most 2 ms keeps
        // the loop from spinning. A 10 ms wait therefore runs several such rounds until the
        // monotonic deadline expires.
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(deadline.remainingTime()));
        const qint64 left = deadline.remainingTime();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 2)));
    }
}
