#include "TVKLogViewer.h"

#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "VKWait.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

const QString Section = QStringLiteral("DATALOG");

QString Text(const QString &key) { return LNG_GetString(Section, key); }

// Line colours of the ten series; each Y axis is drawn in its series' colour.
const std::array<QColor, VKLogSeriesCount> SerieColours = {
    QColor(0xd0, 0x20, 0x20), QColor(0x20, 0x50, 0xd0), QColor(0x10, 0x90, 0x30), QColor(0xe0, 0x80, 0x00),
    QColor(0xa0, 0x20, 0xa0), QColor(0x00, 0x90, 0x90), QColor(0x80, 0x50, 0x20), QColor(0x60, 0x60, 0x60),
    QColor(0x80, 0x80, 0x00), QColor(0x00, 0x00, 0x80),
};

} // namespace

// ---- table ----

int TVKLogTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_data ? 0 : m_data->RowCount();
}

int TVKLogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, m_titles.size());
}

QVariant TVKLogTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_data || index.row() >= m_data->RowCount())
        return {};
    return m_data->Text(m_data->Field(index.row(), index.column()));
}

QVariant TVKLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_titles.size() ? m_titles[section] : QString();
}

void TVKLogTableModel::SetContent(const QStringList &titles, std::shared_ptr<const VKLogData> data)
{
    beginResetModel();
    m_titles = titles;
    m_data = std::move(data);
    endResetModel();
}

// ---- viewer ----

struct TVKLogViewer::Job {
    int id = 0;
    QString path;
    std::atomic<bool> cancel{false};
    std::atomic<int> line{0}, lineCount{0};
    std::thread thread;
};

// What a worker hands back.
struct TVKLogViewer::Result {
    VKLogError error = VKLogError::None;
    QString failure;      // the file could not be read: the system's reason
    qint64 tooLarge = 0;  // it grew beyond what a unit can store: its size
    bool noMemory = false;
    VKLogFile file;
};

namespace {
int NextJobId = 0;
} // namespace

TVKLogViewer::TVKLogViewer()
{
    m_poll.setInterval(100);
    QObject::connect(&m_poll, &QTimer::timeout, this, &TVKLogViewer::Poll);
    for (int i = 0; i < VKLogSeriesCount; ++i) {
        m_view.boxChecked[i] = true;
        m_view.boxCaption[i] = QStringLiteral("serie %1").arg(i);
        m_view.series[i].name = QStringLiteral("Serie %1").arg(i);
        m_view.series[i].colour = SerieColours[i];
    }
    VKLanguage();
}

TVKLogViewer::~TVKLogViewer()
{
    // The window that shows this is going too: nothing is to be told.
    blockSignals(true);
    CancelRead();
}

void TVKLogViewer::VKLanguage()
{
    if (m_fileRead)
        m_view.logTimeText = Text(QStringLiteral("LogTime")) + QString::number(m_iTimeLog) + Text(QStringLiteral("Sec"));
    else
        m_view.logTimeText = Text(QStringLiteral("LogTimeNone"));
}

QString TVKLogViewer::ProgressText(int line, int lineCount)
{
    const int percent = lineCount > 0 ? int(qint64(line) * 100 / lineCount) : 0;
    return Text(QStringLiteral("Reading")) + QString::number(lineCount) + Text(QStringLiteral("Records")) + QStringLiteral(" ") +
           QString::number(percent) + QStringLiteral("%");
}

void TVKLogViewer::AxisRange(const VKLogColumn &c, double &min, double &max)
{
    // The axis runs from 0 to 1.2 x the largest value. Values below zero would fall under it (all
    // of them below zero would even turn it upside down), so it then reaches 1.2 x the smallest
    // value and at least up to 0; all zeros (or no values) still get a range.
    max = std::max(0.0, 1.2 * c.largest);
    min = c.hasPoints && c.smallest < 0 ? 1.2 * c.smallest : 0;
    if (!(max > min))
        max = min + 1;
}

bool TVKLogViewer::TBOpenClick(QWidget *dialogParent)
{
    VKFileRequest req;
    req.mode = VKFileRequest::Open;
    req.parent = dialogParent;
    req.dir = OptRecDir;
    req.filter = QStringLiteral("CSV (*.csv)");
    req.defaultSuffix = QStringLiteral("csv");
    const VKFileAnswer answer = VKAskFile(req);
    if (answer.fileName.isEmpty())
        return false;
    return ReadFile(answer.fileName);
}

namespace {
// The worker's part: the file into memory, then read.
template <class Job, class Result>
void Read(Job &job, Result &result)
{
    // In blocks, so that a Cancel is seen while a large file comes in. The file may have grown
    // since it was measured: it is refused once it passes the largest size.
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(job.path, VKLogMaxFileSize, &bytes, &job.cancel);
    if (read.fault == WholeFileReader::Fault::TooLarge)
        result.tooLarge = read.size;
    else if (!read.ok() && read.fault != WholeFileReader::Fault::Cancelled)
        result.failure = read.reason;
    if (job.cancel)
        return;
    if (result.failure.isEmpty() && !result.tooLarge)
        result.error = VKReadLog(std::move(bytes), result.file, [&job](int line, int count) {
            job.lineCount.store(count, std::memory_order_relaxed);
            job.line.store(line, std::memory_order_relaxed);
        }, &job.cancel);
}
} // namespace

void TVKLogViewer::Refuse(const QString &name, const QString &reason)
{
    VKShowMsg(reason + QStringLiteral("<br>") + name.toHtmlEscaped(), VKclAlarm, VKbtOk);
}

bool TVKLogViewer::ReadFile(const QString &path)
{
    CancelRead();
    const QString name = QFileInfo(path).fileName();
    // Checked before anything is read: a file no unit can have written is not loaded into memory.
    const WholeFileReader::Result check = WholeFileReader::check(path, VKLogMaxFileSize);
    if (check.fault == WholeFileReader::Fault::TooLarge) {
        Refuse(name, LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewTooLarge")) + QStringLiteral(" (")
                         + QString::number(check.size) + QStringLiteral(" &gt; ") + QString::number(VKLogMaxFileSize)
                         + QStringLiteral(")"));
        return false;
    }
    if (!check.ok()) {
        Refuse(name, LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewOpenFailed")) + QStringLiteral(" (")
                         + VKFileReasonText(check.reason).toHtmlEscaped() + QStringLiteral(")"));
        return false;
    }

    m_job = std::make_unique<Job>();
    Job *job = m_job.get();
    job->id = ++NextJobId;
    job->path = path;
    const int id = job->id;
    job->thread = std::thread([this, job, id] {
        auto result = std::make_shared<Result>();
        try {
            Read(*job, *result);
        } catch (const std::bad_alloc &) {
            // What the read held is freed on the way out: the file is refused with a word.
            result->file = VKLogFile();
            result->noMemory = true;
        }
        if (job->cancel || result->error == VKLogError::Cancelled)
            return;
        QMetaObject::invokeMethod(this, [this, id, result] { Finish(id, *result); }, Qt::QueuedConnection);
    });
    m_view.reading = true;
    m_view.readPercent = 0;
    VKWaitShow(Text(QStringLiteral("Reading")));
    m_poll.start();
    emit Changed();
    return true;
}

void TVKLogViewer::CancelRead()
{
    if (!m_job)
        return;
    m_job->cancel = true;
    // The worker looks at the flag every hundred lines and every block read: this is short.
    m_job->thread.join();
    m_job.reset();
    m_poll.stop();
    VKWaitHide();
    m_view.reading = false;
    emit Changed();
}

void TVKLogViewer::Poll()
{
    if (!m_job)
        return;
    // The wait box's Cancel stops the read as the viewer's own does.
    if (VKWaitCancel) {
        CancelRead();
        return;
    }
    const int line = m_job->line.load(), count = m_job->lineCount.load();
    if (count > 0) {
        m_view.readPercent = int(qint64(line) * 100 / count);
        if (FormWait2)
            FormWait2->lblMessage->setText(ProgressText(line, count));
    }
    emit Progress();
}

void TVKLogViewer::Finish(int id, const Result &result)
{
    // A read stopped by a later one may have handed back its file before it was stopped.
    if (!m_job || m_job->id != id)
        return;
    const QString name = QFileInfo(m_job->path).fileName();
    const int line = m_job->line.load(), count = m_job->lineCount.load();
    m_job->thread.join();
    m_job.reset();
    m_poll.stop();
    if (count > 0 && FormWait2)
        FormWait2->lblMessage->setText(ProgressText(line, count));
    VKWaitHide();
    m_view.reading = false;
    emit Changed();

    const QString msg = QStringLiteral("MSG");
    if (result.noMemory)
        Refuse(name, LNG_GetString(msg, QStringLiteral("LOG_ViewNoMemory")));
    else if (result.tooLarge)
        Refuse(name, LNG_GetString(msg, QStringLiteral("LOG_ViewTooLarge")) + QStringLiteral(" (")
                         + QString::number(result.tooLarge) + QStringLiteral(" &gt; ") + QString::number(VKLogMaxFileSize)
                         + QStringLiteral(")"));
    else if (!result.failure.isEmpty())
        Refuse(name, LNG_GetString(msg, QStringLiteral("LOG_ViewOpenFailed")) + QStringLiteral(" (")
                         + VKFileReasonText(result.failure).toHtmlEscaped() + QStringLiteral(")"));
    else if (result.error == VKLogError::TooFewLines)
        Refuse(name, LNG_GetString(msg, QStringLiteral("LOG_ViewTooShort")));
    else if (result.error == VKLogError::NoPeriod)
        Refuse(name, LNG_GetString(msg, QStringLiteral("LOG_ViewNoPeriod")));
    else if (result.error == VKLogError::TooManyFields)
        Refuse(name, LNG_GetString(msg, QStringLiteral("LOG_ViewTooManyFields"))
                         + QStringLiteral(" (%1 %2)").arg(LNG_GetString(msg, QStringLiteral("LOG_ViewLine"))).arg(result.file.badLine + 1));
    if (result.noMemory || result.tooLarge || !result.failure.isEmpty() || result.error != VKLogError::None)
        return;
    Apply(result.file);
    emit Changed();
    emit FileShown();
    if (result.file.lastLineCut)
        VKShowMsg(LNG_GetString(msg, QStringLiteral("LOG_ViewLastLineCut")) + QStringLiteral("<br>") + name.toHtmlEscaped(),
                  VKclInfo, VKbtOk);
}

void TVKLogViewer::Apply(const VKLogFile &file)
{
    m_iTimeLog = file.iTimeLog;
    m_fileRead = true;
    VKLanguage();
    m_table.SetContent(file.titles, file.data);

    // The pane shows 50 periods; a range start the user moved beyond that keeps 50 periods in view.
    m_view.rangeEnd = m_iTimeLog * 50;
    if (m_view.rangeEnd <= m_view.rangeStart)
        m_view.rangeEnd = m_view.rangeStart + m_iTimeLog * 50;
    // The end field shows the end in effect: otherwise it would hold an old value that the user
    // could not choose again to return to it.
    m_view.fieldRangeTo = std::clamp(m_view.rangeEnd, VKLogRangeToMin, VKLogRangeMax);

    // Only ten series exist: further columns are in the table alone. Series past the file's
    // columns keep what they showed.
    const int plotted = std::min<int>(file.columns.size(), VKLogSeriesCount);
    for (int k = 0; k < plotted; ++k) {
        const VKLogColumn &c = file.columns[k];
        TVKLogSerieView &s = m_view.series[k];
        s.name = c.title;
        s.column = c;
        PlotSerie(k);
        AxisRange(c, s.axisMin, s.axisMax);
        m_view.boxCaption[k] = c.title;
        m_view.boxChecked[k] = k < 2;
        ShowSerie(k, k < 2);
    }
}

void TVKLogViewer::PlotSerie(int index)
{
    TVKLogSerieView &s = m_view.series[index];
    if (!s.column.data)
        return;
    s.points = VKLogPlotPoints(s.column, m_view.rangeStart, m_view.rangeEnd, m_plotWidth);
    ++s.pointsRevision;
}

void TVKLogViewer::PlotAll()
{
    for (int i = 0; i < VKLogSeriesCount; ++i)
        PlotSerie(i);
}

void TVKLogViewer::SetPlotWidth(int pixels)
{
    if (pixels <= 0 || pixels == m_plotWidth)
        return;
    m_plotWidth = pixels;
    PlotAll();
}

void TVKLogViewer::ShowSerie(int index, bool shown)
{
    m_view.series[index].visible = shown;
    m_view.series[index].axisVisible = shown;
}

void TVKLogViewer::OPDatapagerChange(bool graphPage) { m_view.graphUtilityVisible = graphPage; }

void TVKLogViewer::CBSerieVisivleClick(int tag, bool checked)
{
    if (tag < 0 || tag >= VKLogSeriesCount)
        return;
    m_view.boxChecked[tag] = checked;
    ShowSerie(tag, checked);
}

void TVKLogViewer::CheckBox1Click(bool checked) { m_view.showGrid = checked; }

bool TVKLogViewer::SEGraphRangeStartChange(int value)
{
    if (value >= m_view.rangeEnd)
        return false;
    m_view.fieldRangeStart = value;
    m_view.rangeStart = value;
    PlotAll();
    return true;
}

bool TVKLogViewer::SEGraphRangeToChange(int value)
{
    if (value <= m_view.fieldRangeStart || value <= m_view.rangeStart)
        return false;
    m_view.fieldRangeTo = value;
    m_view.rangeEnd = value;
    PlotAll();
    return true;
}
