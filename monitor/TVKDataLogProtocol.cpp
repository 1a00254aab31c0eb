/*
 * Implements the data-logger protocol over an IVKDataLogLine: it sends short CR-terminated
 * commands, logs the traffic as HTML through LogSink, and parses replies byte by byte. DwnType
 * routes incoming bytes. Data mode passes keep-alive answers straight to DoEvent. List and
 * configuration modes run Receive, which splits '#'-ended messages from size-framed content.
 * Content goes to a SafeSaveFile for a download, or into memory for the configuration, which is
 * later saved to FileLogConfig. Four QTimers (keep-alive, end-of-log watch, config read retry,
 * record pacing) and the injected time source's wake-up drive the flow. ResetReply clears the
 * framing state before each command.
 */
#include "TVKDataLogProtocol.h"

#include "FormMSG.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "SafeSaveFile.h"
#include "VKUtils.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <algorithm>

namespace {

// Looks the key up in the "MSG" section of the language table.
QString Msg(const char *key) { return LNG_GetString(QStringLiteral("MSG"), QString::fromLatin1(key)); }

// A line of the traffic log in the user's language (the built-in English while no table has it).
QString LogText(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("DATALOG"), QString::fromLatin1(key), QString::fromLatin1(builtIn));
}

// Two uppercase hex digits, e.g. 13 gives "0D".
QString Hex2(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

// Takes the byte as a Latin-1 code point and HTML-escapes it, so '<' is logged as "&lt;".
QString Char8(char c) { return QString(QChar(static_cast<uint8_t>(c))).toHtmlEscaped(); }

// The default time source: an elapsed clock for NowMs and a single-shot timer that calls WakeUp;
// SetTime can swap in another IVKDataLogTime.
class MonotonicTime final : public IVKDataLogTime
{
public:
    MonotonicTime()
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        // WakeUp is read when the timer fires, so the handler that SetTime installs after
        // construction is the one that runs.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (WakeUp)
                WakeUp();
        });
    }
    qint64 NowMs() const override { return m_clock.elapsed(); }
    void Arm(int ms) override { m_timer.start(ms); }
    void Disarm() override { m_timer.stop(); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace

// Uses the VKMsg window without blocking when it exists, otherwise the TVKMsg responder if one is
// set; with neither, nothing is shown.
void VKDataLogShowNonModal(const QString &text, const QColor &colour)
{
    if (VKMsg) {
        VKMsg->VKShow(text, colour, false, VKbtOk);
        return;
    }
    if (const auto &r = TVKMsg::responder())
        r({text, colour, VKbtOk, false});
}

TVKDataLogProtocol::TVKDataLogProtocol(IVKDataLogLine &line, QObject *parent) : QObject(parent), m_line(line)
{
    LogSink = [](const QString &html) {
        if (FormMSG)
            FormMSG->VKAddLogMsg(html);
    };
    ShowData = [] { return FormMSG && FormMSG->CBLogLoggingFuncShowData && FormMSG->CBLogLoggingFuncShowData->isChecked(); };
    // Must come before anything that uses m_time, since ResetReply and RequestFile call it.
    SetTime(std::make_unique<MonotonicTime>());
    // Applies the default intervals in m_iv to the four timers.
    SetIntervals(m_iv);
    connect(&tWD, &QTimer::timeout, this, &TVKDataLogProtocol::OnWD);
    connect(&tExitLog, &QTimer::timeout, this, &TVKDataLogProtocol::OnExitLog);
    connect(&tReadFile, &QTimer::timeout, this, &TVKDataLogProtocol::OnReadFile);
    connect(&tmrSendConf, &QTimer::timeout, this, &TVKDataLogProtocol::OnSendConf);
    LogTimer(LogText("LogWDCreate", "Link watch created"), "clGreen");
    LogTimer(LogText("LogExitCreate", "End-of-log watch created"), "clGreen");
    LogTimer(LogText("LogReadFileCreate", "File read timer created"), "clGreen");
}

TVKDataLogProtocol::~TVKDataLogProtocol()
{
    // A half-received download is cancelled rather than committed.
    if (m_file)
        m_file->cancelWriting();
    LogTimer(LogText("LogWDEnd", "Link watch ended"), "clRed");
    LogTimer(LogText("LogExitEnd", "End-of-log watch ended"), "clRed");
}

void TVKDataLogProtocol::SetTime(std::unique_ptr<IVKDataLogTime> time)
{
    m_time = std::move(time);
    m_time->WakeUp = [this] { OnSilence(); };
    // Earlier receive times came from the replaced clock, so none is kept.
    m_lastRx = -1;
}

void TVKDataLogProtocol::SetIntervals(const Intervals &i)
{
    m_iv = i;
    tWD.setInterval(i.wd);
    tExitLog.setInterval(i.exitLog);
    tReadFile.setInterval(i.readFile);
    tmrSendConf.setInterval(i.sendConf);
}

// ---- traffic log ----

void TVKDataLogProtocol::Log(const QString &html)
{
    if (LogSink)
        LogSink(html);
}

bool TVKDataLogProtocol::ShowDataOn() const { return ShowData && ShowData(); }

void TVKDataLogProtocol::LogStatus(const QString &text) { Log(QStringLiteral("<b>") + text + QStringLiteral("</b>")); }

void TVKDataLogProtocol::LogTimer(const QString &text, const char *colour)
{
    LogStatus(QStringLiteral("<font color=\"%1\">%2</font>").arg(QLatin1String(colour), text));
}

void TVKDataLogProtocol::LogBlock(const QByteArray &block)
{
    // In configuration mode every block is logged in full, prefixed with "Tmp", as characters and
    // as hex, with CR shown as "CR" and "0D".
    if (DwnType == logTypeConf) {
        QString chars = QStringLiteral("<b> "), hex = QStringLiteral(" Hex:<b>");
        for (char c : QByteArray("Tmp") + block) {
            if (c == '\r') {
                chars += QStringLiteral(" CR</b> ");
                hex += QStringLiteral(" 0D</b> ");
            } else {
                chars += Char8(c);
                hex += Hex2(static_cast<uint8_t>(c));
            }
        }
        Log(chars + QStringLiteral("</b>") + hex + QStringLiteral("</b>"));
        return;
    }
    // With ShowData on, the bytes are shown as text; otherwise a single dot marks the transfer
    // until ResetReply or a file list clears m_progressDots.
    if (ShowDataOn()) {
        QString text;
        for (char c : block)
            text += Char8(c);
        LogStatus(LogText("LogData", "Data:") + QStringLiteral("<font color=\"clGreen\">") + text + QStringLiteral("</font>"));
    } else if (!m_progressDots) {
        // One line of dots per transfer: the list keeps no way to extend its last line.
        Log(QStringLiteral("."));
        m_progressDots = true;
    }
}

// ---- commands ----

void TVKDataLogProtocol::SendLogMessage(const QByteArray &s)
{
    m_line.Write(s);
    // The log shows what was written, e.g. "g\r" appears as "Hex-> <b>67</b>  <b>0D</b>" followed
    // by the characters.
    QString hex = QStringLiteral("Hex-> "), chars = LogText("LogSend", "Send->") + QLatin1Char(' ');
    for (char c : s) {
        if (c == '\r') {
            hex += QStringLiteral(" <b>0D</b> ");
            chars += QStringLiteral(" <b>CR</b> ");
        } else {
            hex += QStringLiteral("<b>") + Hex2(static_cast<uint8_t>(c)) + QStringLiteral("</b> ");
            chars += QStringLiteral("<b>") + Char8(c) + QStringLiteral("</b>");
        }
    }
    Log(hex + QLatin1Char(' ') + chars);
}

// Prepares for a new reply: a partial file is cancelled, not committed, and the silence wake-up is
// disarmed.
void TVKDataLogProtocol::ResetReply()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    sMsg.clear();
    m_inContent = m_expectClose = m_discarding = false;
    m_remaining = 0;
    m_conf.clear();
    m_time->Disarm();
    m_progressDots = false;
}

void TVKDataLogProtocol::GetFileList()
{
    ResetReply();
    m_download = false;
    DwnType = logTypeList;
    // The answer is an "FL…#" message, handled in DoEvent.
    SendLogMessage("g\r");
}

// Stops the keep-alive so that "w\r" cannot interleave with the reply, and starts the read-file
// timer that retries on silence. LoadConfigRetry is not reset here, so calls made through
// RetryConfig count against MaxConfigRetries.
void TVKDataLogProtocol::LogConfigLoad()
{
    WD_Stop();
    ResetReply();
    m_download = false;
    FileNAmeToSave = FileLogConfig;
    DwnType = logTypeConf;
    // A stale size of an earlier reply must not count for this one.
    FileSize = 0;
    ReadFileTimer_Start();
    WDExitLog_Reset();
    CountByte = 0;
    SendLogMessage(QByteArray("r") + ConfigFileName + '\r');
}

// name is the logger's file name and file the local path. With m_lastRx at -1, the first wake-up
// counts a full downloadSilence, so a logger that never answers fails with LOG_ReplySilent.
void TVKDataLogProtocol::RequestFile(const QString &name, const QString &file)
{
    WD_Stop();
    ResetReply();
    FileSize = 0;
    ByteCounter = 0;
    FileNAmeToSave = file;
    m_download = true;
    DwnType = logTypeList;
    emit progress(true, 0, 0, QString());
    m_lastRx = -1;
    m_time->Arm(m_iv.downloadSilence);
    SendLogMessage("r" + name.toLatin1() + '\r');
}

void TVKDataLogProtocol::DeleteFile(const QString &name)
{
    ResetReply();
    m_download = false;
    DwnType = logTypeList;
    SendLogMessage("d" + name.toLatin1() + '\r');
}

void TVKDataLogProtocol::WriteConfiguration(const QList<QByteArray> &records)
{
    // An empty record list sends nothing, not even the "f" command.
    if (records.isEmpty())
        return;
    // Both watchdogs stop so that no keep-alive or end-of-log expiry lands between records.
    WD_Stop();
    WDExitLog_Stop();
    m_records = records;
    SendLogMessage(QByteArray("f") + ConfigFileName + '\r');
    m_writeIdx = 0;
    tmrSendConf.start();
}

// Sends one record per tmrSendConf tick. For three records, the ticks send records 0, 1 and 2+'#';
// then m_writeIdx becomes -1, the watchdogs restart and configWritten is emitted. An index out of
// range, such as -1 after StopAll, sends nothing.
void TVKDataLogProtocol::OnSendConf()
{
    tmrSendConf.stop();
    if (m_writeIdx < 0 || m_writeIdx >= m_records.size())
        return;
    QByteArray rec = m_records[m_writeIdx];
    const bool last = m_writeIdx == m_records.size() - 1;
    if (last)
        rec += '#';
    SendLogMessage(rec);
    emit configRecordSent(m_writeIdx, static_cast<int>(m_records.size()));
    if (!last) {
        ++m_writeIdx;
        tmrSendConf.start();
        return;
    }
    m_writeIdx = -1;
    // Events keep being processed during this 100 ms pause, while OnExitLog and OnReadFile return
    // early.
    VKWaitProcess(100);
    WD_Start();
    WDExitLog_Start();
    emit configWritten();
}

// Sends "m\r" only in upload mode, and returns whether it did.
bool TVKDataLogProtocol::SendBackToModbus()
{
    if (!bUploadMode)
        return false;
    WD_Stop();
    SendLogMessage("m\r");
    bUploadMode = false;
    return true;
}

// ---- received data ----

void TVKDataLogProtocol::VaComm1RxChar(const QByteArray &block)
{
    if (block.isEmpty())
        return;
    // Every non-empty block stamps m_lastRx, which OnSilence measures from.
    m_lastRx = m_time->NowMs();
    switch (DwnType) {
    // Data mode (set by the keep-alive) hands the whole block to DoEvent without framing.
    case logTypeData:
        DoEvent(block);
        return;
    case logTypeConf:
        // Restarts the keep-alive, which OnWD holds back while the read timer runs or a reply is
        // under way.
        WD_Start();
        LogBlock(block);
        if (tReadFile.isActive())
            tReadFile.start();   // bytes are coming: the silence counts from the last of them
        Receive(block);
        return;
    case logTypeList:
        LogBlock(block);
        Receive(block);
        if (m_download) {
            // The silence counts from the last block (m_lastRx); the wake-up itself is re-armed only
            // when it fires (restarting it per block costs more than the block).
            const int before = ByteCounter / 1000;
            ByteCounter += block.size();
            // Progress is reported when a 1000-byte boundary is crossed or outside content. E.g.
            // 999→1003 updates, 1003→1500 does not.
            if (ByteCounter / 1000 != before || !m_inContent)
                UpdateProgress();
        }
        return;
    }
}

void TVKDataLogProtocol::Receive(const QByteArray &block)
{
    // A state machine that carries over between blocks through sMsg, m_inContent, m_remaining and
    // m_expectClose.
    const char *p = block.constData();
    const qint64 n = block.size();
    for (qint64 i = 0; i < n; ++i) {
        if (m_discarding)
            return;   // the rest of an unframable reply; the quiet timer ends it
        if (m_inContent) {
            // Content is copied in runs of min(remaining, rest of block). E.g. with 5 remaining
            // and 8 bytes left, 5 are taken and the next byte must be '#'.
            const qint64 k = std::min(m_remaining, n - i);
            if (DwnType == logTypeConf)
                m_conf.append(p + i, k);
            else if (m_file && m_file->write(p + i, k) != k)
                m_file->cancelWriting();
            CountByte += static_cast<int32_t>(k);
            m_remaining -= k;
            // k-1 because the loop itself adds one.
            i += k - 1;
            if (m_remaining == 0) {
                m_inContent = false;
                m_expectClose = true;
            }
            continue;
        }
        const char c = p[i];
        // The byte right after the content must be '#'; anything else breaks the reply.
        if (m_expectClose) {
            m_expectClose = false;
            if (c == '#')
                FinishReply();
            else
                FailReply(Msg("LOG_ReplyNotClosed"));
            continue;
        }
        // Newlines are ignored only in list and file mode.
        if (c == '\n' && DwnType == logTypeList)
            continue;
        // The size header ends at '&' after exactly 12 characters beginning "RF".
        if (c == '&' && sMsg.size() == 12 && sMsg.startsWith("RF")) {
            DoFileSize();
            continue;
        }
        // '#' ends a plain message; the collected text goes to DoEvent and the byte count
        // restarts.
        if (c == '#') {
            const QByteArray m = sMsg;
            sMsg.clear();
            ByteCounter = 0;
            DoEvent(m);
            continue;
        }
        sMsg.append(c);
        ++CountByte;
        // A keep-alive answer that was late lands in front of a reply: it is taken as what it is.
        if (sMsg == "WOK") {
            DoEvent(sMsg);
            sMsg.clear();
        }
    }
}

// The 9 characters after the first three must be digits or spaces. E.g. "   001500" gives 1500, a
// progress maximum of 1 and BeginContent(1500). Any other character starts discarding until
// discardQuiet of silence. Receive ignores the return value.
int TVKDataLogProtocol::DoFileSize()
{
    const QByteArray digits = sMsg.mid(3);
    bool ok = digits.size() == 9;
    for (char c : digits)
        ok = ok && ((c >= '0' && c <= '9') || c == ' ');
    const qint64 size = ok ? digits.trimmed().toLongLong(&ok) : 0;
    sMsg.clear();
    if (!ok || size < 0) {
        FileSize = 0;
        LogStatus(LogText("LogFileSize", "File size: %1Byte").arg(0));
        emit progress(false, 0, 0, QString());
        // The content cannot be framed: what follows is dropped until the line is quiet.
        m_discarding = true;
        m_time->Arm(m_iv.discardQuiet);
        return -1;
    }
    FileSize = static_cast<double>(size);
    LogStatus(LogText("LogFileSize", "File size: %1Byte").arg(size));
    emit progress(m_download, static_cast<int>(size / 1000), ByteCounter / 1000, QString());
    BeginContent(size);
    return 0;
}

// A file is opened only for a requested download; a size of 0 expects the closing '#' at once.
void TVKDataLogProtocol::BeginContent(qint64 size)
{
    m_conf.clear();
    if (DwnType == logTypeList && m_download) {
        m_file = std::make_unique<SafeSaveFile>(FileNAmeToSave);
        if (!m_file->open(QIODevice::WriteOnly))
            LogStatus(LogText("LogCannotWrite", "cannot write %1").arg(FileNAmeToSave.toHtmlEscaped()));
    }
    m_remaining = size;
    m_inContent = size > 0;
    m_expectClose = size == 0;
}

void TVKDataLogProtocol::FinishReply()
{
    // A configuration reply with no positive size is retried. Otherwise it is written atomically
    // to FileLogConfig, then the watchdogs restart. DWN_DisabDwnMsg suppresses one end-of-download
    // message and is then cleared.
    m_time->Disarm();
    if (DwnType == logTypeConf) {
        tReadFile.stop();
        if (FileSize <= 0) {
            RetryConfig();
            return;
        }
        SafeSaveFile f(FileLogConfig);
        if (!f.open(QIODevice::WriteOnly) || f.write(m_conf) != m_conf.size() || !f.commit()) {
            const QString reason = FileLogConfig + QStringLiteral(": ") + f.errorString();
            WD_Start();
            WDExitLog_Start();
            emit configReadFailed(reason);
            return;
        }
        m_conf.clear();
        WD_Start();
        WDExitLog_Start();
        emit configLoaded();
        if (!DWN_DisabDwnMsg)
            VKDataLogShowNonModal(Msg("LOG_DownloadEnd"), VKclInfo);
        DWN_DisabDwnMsg = false;
        return;
    }
    if (!m_download) {
        // A file reply nobody asked for: nothing is written.
        m_file.reset();
        return;
    }
    m_download = false;
    // The error text is read before the file object is destroyed.
    const bool ok = m_file && m_file->commit();
    const QString error = m_file ? m_file->errorString() : QString();
    m_file.reset();
    emit progress(false, 0, 0, QString());
    WDExitLog_Start();
    WD_Start();
    if (!ok) {
        const QString reason = FileNAmeToSave + QStringLiteral(": ") + error;
        emit downloadFailed(reason);
        VKShowMsg(Msg("LOG_DownloadFailed") + QStringLiteral("<br>") + VKFileReasonText(reason).toHtmlEscaped(), VKclAlarm,
                  VKbtOk);
        return;
    }
    emit downloadDone(FileNAmeToSave);
    if (!DWN_DisabDwnMsg)
        VKDataLogShowNonModal(Msg("LOG_DownloadEnd"), VKclInfo);
    DWN_DisabDwnMsg = false;
}

// The reply is always abandoned and the rest dropped until the line is quiet. For the
// configuration, OnSilence then retries; a download reports failure at once; a plain list or
// delete reply just ends.
void TVKDataLogProtocol::FailReply(const QString &reason)
{
    LogStatus(QStringLiteral("<font color=\"clRed\">") + reason.toHtmlEscaped() + QStringLiteral("</font>"));
    if (DwnType == logTypeConf) {
        ResetReply();
        // What follows a broken reply is dropped until the line is quiet; then the read is retried.
        m_discarding = true;
        m_time->Arm(m_iv.discardQuiet);
        return;
    }
    const bool wasDownload = m_download;
    ResetReply();
    m_download = false;
    m_discarding = true;
    m_time->Arm(m_iv.discardQuiet);
    if (!wasDownload)
        return;
    emit progress(false, 0, 0, QString());
    WDExitLog_Start();
    WD_Start();
    emit downloadFailed(reason);
    VKShowMsg(Msg("LOG_DownloadFailed") + QStringLiteral("<br>") + reason.toHtmlEscaped(), VKclAlarm, VKbtOk);
}

// Serves two cases. The first ends discarding once discardQuiet has passed since the last byte.
// E.g. with 500 ms and the last byte 200 ms ago, it re-arms for 301 ms. The second fails a
// download after downloadSilence without bytes. The +1 makes the next check see the full interval.
void TVKDataLogProtocol::OnSilence()
{
    if (m_discarding) {
        const qint64 quiet = m_lastRx < 0 ? m_iv.discardQuiet : m_time->NowMs() - m_lastRx;
        if (quiet < m_iv.discardQuiet) {
            m_time->Arm(static_cast<int>(m_iv.discardQuiet - quiet) + 1);
            return;
        }
        m_discarding = false;
        sMsg.clear();
        if (DwnType == logTypeConf) {
            RetryConfig();
        } else if (m_download) {
            // A size that was no number: the download failed.
            m_download = false;
            emit progress(false, 0, 0, QString());
            WDExitLog_Start();
            WD_Start();
            emit downloadFailed(Msg("LOG_ReplyBadSize"));
            VKShowMsg(Msg("LOG_DownloadFailed") + QStringLiteral("<br>") + Msg("LOG_ReplyBadSize"), VKclAlarm, VKbtOk);
        }
        return;
    }
    if (!m_download)
        return;
    const qint64 silence = m_lastRx < 0 ? m_iv.downloadSilence : m_time->NowMs() - m_lastRx;
    if (silence < m_iv.downloadSilence) {
        m_time->Arm(static_cast<int>(m_iv.downloadSilence - silence) + 1);
        return;
    }
    // "Cut" when part of a reply had come, "silent" when nothing had.
    FailReply(Msg(m_inContent || m_expectClose || !sMsg.isEmpty() ? "LOG_ReplyCut" : "LOG_ReplySilent"));
}

// Re-sends the read up to MaxConfigRetries times; after that the read timer stops, the watchdogs
// resume and configReadFailed is emitted.
void TVKDataLogProtocol::RetryConfig()
{
    if (LoadConfigRetry < MaxConfigRetries) {
        Log(QStringLiteral("<font color=\"clRed\">%1</font>").arg(LogText("LogConfigRetry", "Load Config Retry %1").arg(LoadConfigRetry + 1)));
        ++LoadConfigRetry;
        LogConfigLoad();
        return;
    }
    tReadFile.stop();
    ResetReply();
    WD_Start();
    WDExitLog_Start();
    emit configReadFailed(Msg("LOG_ReplySilent"));
}

// E.g. FileSize 1500 and ByteCounter 750 give "0Kb of 1Kb - 50%"; kilobytes use integer division
// by 1000.
void TVKDataLogProtocol::UpdateProgress()
{
    QString text;
    if (FileSize != 0) {
        text = LogText("LogProgressKb", "%1Kb of %2Kb").arg(ByteCounter / 1000).arg(static_cast<qint64>(FileSize) / 1000);
        if (FileSize > 0)
            text += QStringLiteral(" - %1%").arg(static_cast<int>(ByteCounter / FileSize * 100));
    } else {
        text = QStringLiteral("%1Kb ").arg(ByteCounter / 1000);
    }
    if (m_download)
        emit progress(true, static_cast<int>(FileSize / 1000), ByteCounter / 1000, text);
}

// Refuses empty names, "." and "..", control characters, DEL, path separators and the reply
// delimiters '#' and '&'.
bool TVKDataLogProtocol::AcceptableName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c == QLatin1Char('#') || c == QLatin1Char('&'))
            return false;
    }
    return true;
}

void TVKDataLogProtocol::DoEvent(const QByteArray &m)
{
    // "FL" lists are trimmed, split on '-', sorted case-insensitively, and purged of empty names,
    // names containing ".INI" (case-sensitive) and refused names. E.g. "FLb.LOG-A.LOG-X.INI" gives
    // A.LOG, b.LOG.
    if (m.size() >= 2 && m.startsWith("FL")) {
        const QString body = QString::fromLatin1(m).trimmed().mid(2);
        QStringList names = body.split(QLatin1Char('-'));
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        QStringList kept;
        for (const QString &n : names) {
            if (n.isEmpty() || n.contains(QLatin1String(".INI")))
                continue;
            if (!AcceptableName(n)) {
                LogStatus(QStringLiteral("<font color=\"clRed\">") + LogText("LogNameRefused", "file name refused: %1").arg(n.toHtmlEscaped())
                          + QStringLiteral("</font>"));
                continue;
            }
            kept << n;
        }
        m_fileList = kept;
        m_progressDots = false;
        emit fileListChanged(kept);
    }
    // "RF" replies are framed by their size (Receive); one that reaches here had no size.
    if (m.size() >= 3 && m.startsWith("WOK")) {
        Log(QStringLiteral("Rx -> ") + QString::fromLatin1(m).toHtmlEscaped());
        // A keep-alive answer restarts the end-of-log watch's full interval.
        WDExitLog_Reset();
    }
}

// ---- timers ----

void TVKDataLogProtocol::WD_Start()
{
    // A running watch keeps its interval; only the log line repeats.
    if (!tWD.isActive())
        tWD.start();
    LogTimer(LogText("LogWDStart", "Link watch started"), "clGreen");
}

void TVKDataLogProtocol::WD_Stop()
{
    tWD.stop();
    LogTimer(LogText("LogWDStop", "Link watch stopped"), "clRed");
}

void TVKDataLogProtocol::WDExitLog_Start()
{
    if (!tExitLog.isActive())
        tExitLog.start();
    LogTimer(LogText("LogExitStart", "End-of-log watch started"), "clGreen");
}

void TVKDataLogProtocol::WDExitLog_Stop()
{
    tExitLog.stop();
    LogTimer(LogText("LogExitStop", "End-of-log watch stopped"), "clRed");
}

void TVKDataLogProtocol::WDExitLog_Reset()
{
    // Stop and start restarts the full interval.
    tExitLog.stop();
    tExitLog.start();
    LogTimer(LogText("LogExitReset", "End-of-log watch restarted"), "clBue");
}

void TVKDataLogProtocol::ReadFileTimer_Start()
{
    if (!tReadFile.isActive())
        tReadFile.start();
    LogTimer(LogText("LogReadFileStart", "File read timer started"), "clGreen");
}

// Spins for w+1 ms, handling events in 1 ms slices; NestedWaits lets the owner see that a wait is
// active.
void TVKDataLogProtocol::VKWaitProcess(int w)
{
    VKWaitProcessOn = true;
    ++NestedWaits;
    QDeadlineTimer deadline(w + 1);
    QEventLoop loop;
    while (!deadline.hasExpired()) {
        loop.processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
    --NestedWaits;
    VKWaitProcessOn = false;
}

// Stops every timer, abandons any write, download or reply, and leaves the line open.
void TVKDataLogProtocol::StopAll()
{
    tWD.stop();
    tExitLog.stop();
    tReadFile.stop();
    tmrSendConf.stop();
    m_writeIdx = -1;
    m_download = false;
    ResetReply();
}

// Sends the keep-alive "w\r" and switches to data mode, so that "WOK" goes straight to DoEvent.
void TVKDataLogProtocol::OnWD()
{
    // A configuration write or a reply under way would lose its framing to a keep-alive.
    if (WritingConfiguration() || ReplyUnderWay() || tReadFile.isActive() || m_download)
        return;
    tWD.stop();
    if (m_line.IsOpen()) {
        DwnType = logTypeData;
        SendLogMessage("w\r");
    }
    tWD.start();
}

// Ignored during a wait. Otherwise it fires once, stopping itself before signalling.
void TVKDataLogProtocol::OnExitLog()
{
    if (VKWaitProcessOn)
        return;
    WDExitLog_Stop();
    emit exitWatchdogExpired();
}

// On silence during a configuration read, retries while allowed; otherwise the reply is dropped
// and the watchdogs resume.
void TVKDataLogProtocol::OnReadFile()
{
    if (VKWaitProcessOn)
        return;
    tReadFile.stop();
    // Nothing (or not all) came back: ask again, a few times, then give the keep-alive back.
    if (DwnType == logTypeConf && LoadConfigRetry < MaxConfigRetries) {
        RetryConfig();
        return;
    }
    ResetReply();
    WD_Start();
    WDExitLog_Start();
    if (DwnType == logTypeConf)
        emit configReadFailed(Msg("LOG_ReplySilent"));
}
