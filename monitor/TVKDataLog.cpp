#include "TVKDataLog.h"

#include "MbusMaster.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "VKTestSession.h"
#include "VKTalixZelPoller.h"
#include "VKWait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>

const QString VKDataLogSection = QStringLiteral("DATALOG");

namespace {

QString Msg(const char *key) { return LNG_GetString(QStringLiteral("MSG"), QString::fromLatin1(key)); }

// A line of the traffic log in the user's language (the built-in English while no table has it).
QString LogText(const char *key, const char *builtIn)
{
    return LNG_Text(VKDataLogSection, QString::fromLatin1(key), QString::fromLatin1(builtIn));
}

// What a failure of the logger's serial line means to the user and what to do about it, in the
// program's words: the system's own text ("Resource temporarily unavailable") tells neither.
QString LineErrorWords(QSerialPort::SerialPortError e)
{
    switch (e) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError:
        return Msg("LOG_LinkLost");
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return Msg("LOG_LinkInUse");
    default:
        return Msg("LOG_LinkFault");
    }
}

constexpr int RegLogPeriod = 70;
constexpr int RegClock1 = 91, RegClock2 = 92, RegClock3 = 93;
constexpr int RegLogEnable = 139;
constexpr int RegMode = 141;
constexpr uint16_t ModeFileBit = 1u << 1;

TVKStrumMBus *ActiveStrum()
{
    return PortaSeriale ? PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
}

uint16_t Cached(int reg)
{
    const TVKStrumMBus *s = ActiveStrum();
    return s && reg < s->ParVal.Size() ? s->Par[reg].AsWord() : 0;
}

uint16_t Live(int par)
{
    const TVKValue *v = PActiveRec ? PActiveRec->Par(par) : nullptr;
    return v ? v->BinVal() : 0;
}

} // namespace

// ---- the serial line ----

TVKDataLogSerialLine::TVKDataLogSerialLine(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] { emit received(m_port->readAll()); });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        switch (e) {
        case QSerialPort::NoError:
        case QSerialPort::UnsupportedOperationError:   // modem lines on a pseudo-terminal
        case QSerialPort::TimeoutError:
            return;
        default:
            break;
        }
        if (m_closing)
            return;
        const QString text = LineErrorWords(e) + QStringLiteral("<br>") + m_port->portName().toHtmlEscaped();
        m_port->clearError();
        // A port error ends the link: the port is closed here, once (closing a device that went
        // away raises the error again, and every later write would too), and reported once.
        if (!m_port->isOpen())
            return;
        Close();
        emit lineError(text, true);
    });
}

TVKDataLogSerialLine::~TVKDataLogSerialLine() { Close(); }

bool TVKDataLogSerialLine::IsOpen() const { return m_port->isOpen(); }

bool TVKDataLogSerialLine::Open(const QString &device, QString *error)
{
    if (m_port->isOpen())
        return true;
    m_port->setPortName(device);
    m_port->setBaudRate(256000);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // Taken before the open sets the line's speed, which would upset a program that holds it.
    if (m_lock.take(device) == SerialPortLock::Result::InUse) {
        if (error) {
            *error = Msg("LOG_LinkInUse");
            if (const QString holder = TVKSerPortMBus::PortHolderText(device); !holder.isEmpty())
                *error += QLatin1Char(' ') + holder;
        }
        return false;
    }
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_lock.release();
        if (error)
            *error = LineErrorWords(m_port->error());
        m_port->clearError();
        return false;
    }
    return true;
}

void TVKDataLogSerialLine::Close()
{
    if (m_closing)
        return;
    if (!m_port->isOpen()) {
        m_lock.release();   // a port that closed itself (a device gone) gives the device back too
        return;
    }
    m_closing = true;
    m_port->clear();
    m_port->close();
    m_port->clearError();
    m_lock.release();
    m_closing = false;
}

void TVKDataLogSerialLine::Write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        return;
    m_port->write(bytes);
    m_port->waitForBytesWritten(1000);
}

// ---- the window's behaviour ----

TVKDataLog::TVKDataLog(IVKDataLogLine *line, IVKTestPoller *poller, QObject *parent)
    : QObject(parent), m_table([] { return PActiveRec; })
{
    if (!line) {
        m_serial = new TVKDataLogSerialLine(this);
        line = m_serial;
    }
    m_line = line;
    m_poller = poller ? poller : &VKTalixZelPollerInstance();
    m_proto = std::make_unique<TVKDataLogProtocol>(*m_line, this);
    m_proto->FileLogConfig = VKApplicationPath + QStringLiteral("rec/INIT000.ini");
    if (m_serial) {
        connect(m_serial, &TVKDataLogSerialLine::received, m_proto.get(), &TVKDataLogProtocol::VaComm1RxChar);
        connect(m_serial, &TVKDataLogSerialLine::lineError, this, [this](const QString &text, bool lost) {
            if (m_lineLost)
                return;
            VKDataLogShowNonModal(text, VKclAlarm);
            if (!lost)
                return;
            // The line has closed itself: the link is over, nothing more is sent on it.
            m_lineLost = true;
            m_proto->StopAll();
            m_proto->bUploadMode = false;
            LinkEnded();
            RestorePolling(true);
            m_lineLost = false;
            emit stateChanged();
        });
    }
    connect(m_proto.get(), &TVKDataLogProtocol::fileListChanged, this, [this](const QStringList &names) {
        m_awaitingList = false;
        Files = names;
        VKWaitHide();
        emit stateChanged();
    });
    connect(m_proto.get(), &TVKDataLogProtocol::progress, this, [this](bool shown, int max, int pos, const QString &text) {
        ProgressShown = shown;
        ProgressMax = max;
        ProgressPos = pos;
        if (!text.isEmpty())
            ProgressText = text;
        emit stateChanged();
    });
    connect(m_proto.get(), &TVKDataLogProtocol::configLoaded, this, [this] {
        Refresh();
        RefreshVisible = WriteConfVisible = true;
        emit stateChanged();
    });
    connect(m_proto.get(), &TVKDataLogProtocol::configReadFailed, this, [this](const QString &reason) {
        VKDataLogShowNonModal(Msg("LOG_ConfigReadFailed") + QStringLiteral("<br>") + VKFileReasonText(reason).toHtmlEscaped(),
                              VKclAlarm);
    });
    connect(m_proto.get(), &TVKDataLogProtocol::configRecordSent, this, [this](int index, int) {
        WriteProgressPos = index;
        emit stateChanged();
    });
    connect(m_proto.get(), &TVKDataLogProtocol::configWritten, this, [this] {
        WriteProgressShown = false;
        VKDataLogShowNonModal(Msg("LOG_DownloadEnd"), VKclInfo);
        m_proto->GetFileList();
        WriteConfEnabled = true;
        emit stateChanged();
    });
    connect(m_proto.get(), &TVKDataLogProtocol::exitWatchdogExpired, this, &TVKDataLog::OnExitWatchdog);
    // The list's commands come back when a download ends, as it was offered before.
    auto downloadEnded = [this] {
        if (!ConnectEnabled && m_line->IsOpen()) {
            DownloadEnabled = DeleteEnabled = true;
            emit stateChanged();
        }
    };
    connect(m_proto.get(), &TVKDataLogProtocol::downloadDone, this, downloadEnded);
    connect(m_proto.get(), &TVKDataLogProtocol::downloadFailed, this, downloadEnded);

    // Creation: Connect and Set Time follow the polling thread; the rest waits for a connection.
    ConnectEnabled = SetTimeEnabled = m_poller->Exists();
    VKTestSetDataLogConnectHook([this](bool enabled) { DataLogConnectHook(enabled); });
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
    Timer1.start();
}

TVKDataLog::~TVKDataLog()
{
    VKTestSetDataLogConnectHook(nullptr);
    Timer1.stop();
    // Gone without giving the thread back: the page no longer waits for it and shows itself off line.
    if (bPollEnadbled)
        VKTestEndLoan(*m_poller);
}

void TVKDataLog::DataLogConnectHook(bool enabled)
{
    // During a logger connection the button stays as the connection left it.
    if (m_line->IsOpen() || LogInConnection)
        return;
    ConnectEnabled = enabled;
    emit stateChanged();
}

void TVKDataLog::TellPortHeld()
{
    // Only while no page of this program holds the port: then every command waits for one that
    // cannot come, and the window would say nothing of why.
    if (m_poller->Exists() || !PortaSeriale || PortaSeriale->Connected || m_line->IsOpen())
        return;
    const QString device = LoggerDevice();
    if (!device.isEmpty() && SerialPortOtherHolder(device).pid > 0)
        VKShowMsg(PortaSeriale->PortInUseText(device), VKclAlarm, VKbtOk);
}

bool TVKDataLog::CheckOnline()
{
    if (m_poller->Exists())
        return true;
    VKShowMsg(LNG_GetString(PActiveRec ? PActiveRec->TabName : QString(), QStringLiteral("BeOnLine")), VKclInfo, VKbtOk);
    return false;
}

TVKDataLog::Clock TVKDataLog::UnitClock() const
{
    Clock c;
    const uint16_t a = Live(RegClock1), b = Live(RegClock2), d = Live(RegClock3);
    c.day = a >> 8;
    c.month = a & 0xFF;
    c.year = (b >> 8) + 2000;
    c.hour = b & 0xFF;
    c.minute = d >> 8;
    c.second = d & 0xFF;
    return c;
}

void TVKDataLog::Timer1Tick(bool sliderFocused, bool logTimeFocused)
{
    if (!m_poller->Exists())
        return;
    Timer1.stop();
    const Clock c = UnitClock();
    // Fixed-width fields: a clock whose digits come and go jumps about while it runs.
    ClockText = QString::asprintf("%02d/%02d/%d  %02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute, c.second);
    if (!sliderFocused)
        SliderOn = Cached(RegLogEnable) != 0;
    if (const TVKValue *p = PActiveRec ? PActiveRec->Par(RegLogPeriod) : nullptr) {
        LogTimeDecimals = p->UMDecRead();
        if (!logTimeFocused)
            LogTimeValue = static_cast<double>(p->UMReadValue());
    }
    LogTimeEnabled = !m_proto->WDRunning();
    Timer1.start();
    emit stateChanged();
}

void TVKDataLog::SliderChanged(bool on)
{
    if (!CheckOnline())
        return;
    m_poller->PollWrite(RegLogEnable, on ? 1 : 0);
}

void TVKDataLog::LogTimeCommit(double value)
{
    if (!CheckOnline())
        return;
    TVKValue *p = PActiveRec ? PActiveRec->Par(RegLogPeriod) : nullptr;
    if (!p)
        return;
    // Refused outside the parameter's engineering range.
    if (p->UMWriteValue(static_cast<long double>(value)) != 1)
        return;
    m_poller->PollWrite(RegLogPeriod, p->BinVal());
}

bool TVKDataLog::SendCustomTime(const Clock &c)
{
    if (!m_poller->Exists())
        return false;
    m_poller->ForceWrite(RegClock1, static_cast<uint16_t>(c.day * 256 + c.month));
    Pause(ClockWritePauseMs);
    if (!m_poller->Exists())
        return false;
    m_poller->ForceWrite(RegClock2, static_cast<uint16_t>((c.year - 2000) * 256 + c.hour));
    Pause(ClockWritePauseMs);
    if (!m_poller->Exists())
        return false;
    m_poller->ForceWrite(RegClock3, static_cast<uint16_t>(c.minute * 256 + c.second));
    return true;
}

QString TVKDataLog::LoggerDevice() const
{
    if (!PortaSeriale)
        return QString();
    QString name = PortaSeriale->LastOpenedPort();
    if (name.isEmpty())
        name = PortaSeriale->VKComSetting.Ser_PortNumber;
    return MbusResolveDevice(name);
}

void TVKDataLog::UploadModeOn()
{
    if (!PortaSeriale || !PortaSeriale->Connected)
        return;
    Status(LogText("LogSwitchSend", "Send switch command"));
    if (TVKStrumMBus *s = ActiveStrum())
        s->VKWriteID(RegMode, static_cast<uint16_t>(Cached(RegMode) | ModeFileBit));
    Status(LogText("LogSwitchSent", "switch command Sended"));
    ConfigEnabled = true;
    m_proto->bUploadMode = true;
}

void TVKDataLog::Connect()
{
    if (LogInConnection || !CheckOnline())
        return;
    if (Cached(RegLogEnable) == 0) {
        VKShowMsg(Msg("LOG_NotEnabled"), VKclInfo, VKbtOk);
        return;
    }
    LogInConnection = true;
    bPollEnadbled = false;
    VKWaitShow(LNG_Text(QStringLiteral("DATALOG"), QStringLiteral("Loading"), QStringLiteral("Loading...")));
    QCoreApplication::processEvents();
    if (m_poller->Exists()) {
        Blue(LogText("LogThreadStop", "Stop communication tread"));
        VKTestLendThread(*m_poller);
        Blue(LogText("LogThreadStopped", "communication tread stopped :0ms"));
        bPollEnadbled = true;
    }
    UploadModeOn();
    Pause(100);
    const QString device = LoggerDevice();
    Status(LogText("LogPortConfigured", "Configurated COM port : Com%1").arg(device.toHtmlEscaped()));
    if (PortaSeriale && PortaSeriale->Connected) {
        Status(QStringLiteral("<font color=\"clblue\">") + LogText("LogModbusClosing", "Port Disconnecting MBP"));
        PortaSeriale->Disconnect();
        if (PortaSeriale->Connected) {
            Blue(LogText("LogThreadTimeout", "communication tread stopped <b>Time out</b>"));
            LogInConnection = false;
            VKWaitHide();
            emit closeRequested();
            return;
        }
        Blue(LogText("LogModbusClosed", "Disconnected MBP :0ms"));
    }
    if (!m_line->IsOpen()) {
        Status(LogText("LogPortOpening", "Opening port : %1").arg(device.toHtmlEscaped()));
        QString error;
        if (!m_line->Open(device, &error)) {
            // Nothing to talk to: Modbus and polling come back as they were.
            VKWaitHide();
            m_proto->bUploadMode = false;
            ConfigEnabled = false;
            LogInConnection = false;
            RestorePolling(true);
            ConnectEnabled = SetTimeEnabled = m_poller->Exists();
            emit stateChanged();
            VKShowMsg(Msg("LOG_PortOpenFailed") + QStringLiteral("<br>") + device.toHtmlEscaped() + QStringLiteral(": ")
                          + error.toHtmlEscaped(),
                      VKclAlarm, VKbtOk);
            return;
        }
    }
    Pause(100);
    m_proto->WD_Start();
    m_proto->WDExitLog_Start();
    m_proto->GetFileList();
    m_awaitingList = true;
    m_proto->bUploadMode = true;
    ConnectEnabled = SetTimeEnabled = LogTimeEnabled = SliderEnabled = false;
    DisconnectEnabled = true;
    LogInConnection = false;
    emit stateChanged();
}

void TVKDataLog::UploadModeOff()
{
    if (!m_line->IsOpen())
        return;
    if (m_proto->SendBackToModbus()) {
        Status(LogText("LogStartWait", "start wait"));
        Pause(100);
    }
    Status(LogText("LogClosing", "Closing"));
    m_proto->StopAll();
    m_line->Close();
    LinkEnded();
}

void TVKDataLog::Pause(int ms)
{
    ++m_waits;
    VKCommDelayMs(static_cast<uint16_t>(ms));
    --m_waits;
}

void TVKDataLog::LinkEnded()
{
    m_awaitingList = false;
    ConfigEnabled = DownloadEnabled = DeleteEnabled = DisconnectEnabled = false;
    Files.clear();
    ProgressShown = false;
    LogTimeEnabled = SliderEnabled = ConnectEnabled = SetTimeEnabled = true;
    VKWaitHide();
    emit stateChanged();
}

void TVKDataLog::RestorePolling(bool log)
{
    if (!bPollEnadbled)
        return;
    // The thread goes back only to a page still on line: one taken off line meanwhile keeps the
    // port closed and nothing polling.
    const bool wanted = VKTestEndLoan(*m_poller);
    if (!wanted || m_poller->Exists() || !PortaSeriale)
        return;
    if (!PortaSeriale->Connected) {
        if (log)
            Blue(LogText("LogModbusOpening", "Port Connecting MBP"));
        PortaSeriale->Connect();
        if (log)
            Blue(PortaSeriale->Connected ? LogText("LogModbusOpened", "Connect MBP :0ms")
                                         : LogText("LogModbusTimeout", "Connect MBP <b>Time out</b>"));
    }
    // The thread is made for the active model, as a TEST page makes it, so the page's writes
    // reach the unit again.
    m_poller->Create(PActiveRec ? PActiveRec->Model : QString());
}

void TVKDataLog::Disconnect()
{
    if (LogInConnection)
        return;
    UploadModeOff();
    RestorePolling(false);
    emit stateChanged();
}

void TVKDataLog::Close()
{
    UploadModeOff();
    RestorePolling(true);
}

void TVKDataLog::OnExitWatchdog()
{
    ConnectEnabled = SetTimeEnabled = true;
    ConfigEnabled = false;
    m_proto->WD_Stop();
    emit stateChanged();
    // The unit takes a moment to give the line back to Modbus. No nested event loop waits for
    // it: a Close meanwhile would destroy this object under the wait. The timer belongs to this
    // object and dies with it.
    m_proto->VKWaitProcessOn = true;
    QTimer::singleShot(m_proto->GetIntervals().exitSettle, this, &TVKDataLog::ExitWatchdogSettled);
}

void TVKDataLog::ExitWatchdogSettled()
{
    m_proto->VKWaitProcessOn = false;
    if (m_line->IsOpen()) {
        m_proto->bUploadMode = false;
        m_proto->StopAll();
        m_line->Close();
    }
    VKWaitHide();
    RestorePolling(true);
    // A Connect the logger never answered ends here: back where it started, and said so.
    const bool unanswered = m_awaitingList;
    m_awaitingList = false;
    if (unanswered)
        LinkEnded();
    emit stateChanged();
    if (unanswered)
        VKDataLogShowNonModal(Msg("LOG_ConnectNoAnswer"), VKclAlarm);
}

void TVKDataLog::ListClicked()
{
    if (!ConnectEnabled && m_line->IsOpen() && !m_proto->Downloading()) {
        DownloadEnabled = DeleteEnabled = true;
        emit stateChanged();
    }
}

void TVKDataLog::Download(const QString &selected)
{
    const QString name = selected.trimmed();
    if (name.isEmpty() || !TVKDataLogProtocol::AcceptableName(name) || m_proto->Downloading())
        return;
    VKFileRequest req;
    req.mode = VKFileRequest::Save;
    req.filter = QStringLiteral("csv (*.csv)");
    req.defaultSuffix = QStringLiteral("csv");
    req.dir = QDir(OptRecDir).filePath(QFileInfo(name).fileName());
    req.overwriteKey = QStringLiteral("LOG_FileOverwite");
    req.overwriteAlarm = true;
    const VKFileAnswer a = VKAskFile(req);
    if (a.fileName.isEmpty())
        return;
    m_proto->WDExitLog_Stop();
    m_proto->DWN_DisabDwnMsg = false;
    ProgressText = QStringLiteral("-");
    m_proto->RequestFile(name, a.fileName);
    // A command sent into the file's stream would cut it and leave the link without its
    // keep-alive: nothing more is asked of the logger until the download ends.
    DownloadEnabled = DeleteEnabled = false;
    emit stateChanged();
}

void TVKDataLog::Delete(const QString &selected)
{
    const QString name = selected.trimmed();
    if (name.isEmpty() || !TVKDataLogProtocol::AcceptableName(name) || m_proto->Downloading())
        return;
    // The question names the file it is about: the list's selection may not be where the user
    // looked last.
    if (VKShowMsg(Msg("LOG_DeleteFile") + QStringLiteral("<br><b>") + name.toHtmlEscaped() + QStringLiteral("</b>"),
                  VKclAlarm, VKbtYesNo) != VKResYes)
        return;
    m_proto->DeleteFile(name);
    Files.removeAll(name);
    emit stateChanged();
}

void TVKDataLog::ConfigClick()
{
    m_proto->LoadConfigRetry = 0;
    m_proto->DWN_DisabDwnMsg = true;
    m_proto->LogConfigLoad();
}

void TVKDataLog::Refresh()
{
    QString error;
    switch (m_table.ReadFileConfigLog(m_proto->FileLogConfig, &error)) {
    case TVKLogConfTable::ReadResult::Missing:
        VKShowMsg(Msg("LOG_FileNotFound"), VKclAlarm, VKbtOk);
        return;
    case TVKLogConfTable::ReadResult::Failed:
        VKShowMsg(Msg("LOG_ConfigRefused") + QStringLiteral("<br>") + m_proto->FileLogConfig.toHtmlEscaped()
                      + QStringLiteral(": ") + VKFileReasonText(error).toHtmlEscaped(),
                  VKclAlarm, VKbtOk);
        return;
    case TVKLogConfTable::ReadResult::Ok:
        break;
    }
    emit tableChanged();
}

void TVKDataLog::WriteConfiguration()
{
    if (!m_table.AllRowsFilled()) {
        VKShowMsg(LNG_Text(QStringLiteral("DATALOG"), QStringLiteral("FillInAll"), QStringLiteral("Fill in all the data pls.")),
                  VKclAlarm, VKbtOk);
        return;
    }
    WriteConfEnabled = false;
    WriteProgressShown = true;
    WriteProgressPos = 0;
    emit stateChanged();
    m_proto->WriteConfiguration(m_table.Records());
}

void TVKDataLog::AddRow()
{
    if (m_table.AddRow())
        emit tableChanged();
}

void TVKDataLog::DelRow()
{
    if (m_table.DelRow())
        emit tableChanged();
}

void TVKDataLog::ServiceGesture()
{
    CommandsVisible = true;
    emit stateChanged();
}

void TVKDataLog::CmdSendM() { m_proto->SendLogMessage("m\r"); }
void TVKDataLog::CmdSendG() { m_proto->SendLogMessage("g\r"); }
void TVKDataLog::CmdSendR() { m_proto->SendLogMessage("r\r"); }

void TVKDataLog::CmdSet141()
{
    if (!PortaSeriale || !PortaSeriale->Connected) {
        VKShowMsg(Msg("LOG_ModbusNotActive"), VKclInfo, VKbtOk);
        return;
    }
    if (TVKStrumMBus *s = ActiveStrum())
        s->VKWriteID(RegMode, static_cast<uint16_t>(Cached(RegMode) | ModeFileBit));
}

void TVKDataLog::CmdCloseModbus()
{
    if (PortaSeriale && PortaSeriale->Connected)
        PortaSeriale->Disconnect();
}

void TVKDataLog::CmdOpenModbus()
{
    if (PortaSeriale && !PortaSeriale->Connected)
        PortaSeriale->Connect();
}

void TVKDataLog::CmdStopPolling()
{
    if (m_poller->Exists()) {
        VKTestLendThread(*m_poller);
        bPollEnadbled = true;
    }
}

void TVKDataLog::CmdClosePort() { m_line->Close(); }

void TVKDataLog::CmdOpenPort()
{
    if (m_line->IsOpen())
        return;
    QString error;
    if (!m_line->Open(LoggerDevice(), &error))
        VKDataLogShowNonModal(LoggerDevice().toHtmlEscaped() + QStringLiteral(": ") + error.toHtmlEscaped(), VKclAlarm);
}
