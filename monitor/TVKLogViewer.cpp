#include "TVKLogViewer.h"

#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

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

int TVKLogTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int TVKLogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, m_titles.size());
}

QVariant TVKLogTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const QStringList &row = m_rows[index.row()];
    return index.column() < row.size() ? row[index.column()] : QString();
}

QVariant TVKLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_titles.size() ? m_titles[section] : QString();
}

void TVKLogTableModel::SetContent(const QStringList &titles, const QVector<QStringList> &rows)
{
    beginResetModel();
    m_titles = titles;
    m_rows = rows;
    endResetModel();
}

// ---- viewer ----

TVKLogViewer::TVKLogViewer()
{
    for (int i = 0; i < VKLogSeriesCount; ++i) {
        m_view.boxChecked[i] = true;
        m_view.boxCaption[i] = QStringLiteral("serie %1").arg(i);
        m_view.series[i].name = QStringLiteral("Serie %1").arg(i);
        m_view.series[i].colour = SerieColours[i];
    }
    VKLanguage();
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
    if (m_reading)
        return false;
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

bool TVKLogViewer::ReadFile(const QString &path)
{
    if (m_reading)
        return false;
    m_reading = true;
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&](const QString &reason) {
        VKWaitHide();
        m_reading = false;
        VKShowMsg(reason + QStringLiteral("<br>") + name.toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    };

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewOpenFailed")) + QStringLiteral(" (") +
                      f.errorString().toHtmlEscaped() + QStringLiteral(")"));
    // Checked before anything is read: a file no unit can have written is not loaded into memory.
    if (f.size() > VKLogMaxFileSize)
        return refuse(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewTooLarge")) + QStringLiteral(" (")
                      + QString::number(f.size()) + QStringLiteral(" &gt; ") + QString::number(VKLogMaxFileSize)
                      + QStringLiteral(")"));
    const QString text = VKLogDecode(f.readAll());
    f.close();

    VKLogFile file;
    // User input stays out while reading, so no second "Open" and no close of the window can run
    // inside it; paints and timers go on.
    const VKLogError error = VKReadLogText(text, file, [](int line, int count) {
        VKWaitShow(ProgressText(line, count));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    switch (error) {
    case VKLogError::TooFewLines:
        return refuse(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewTooShort")));
    case VKLogError::NoPeriod:
        return refuse(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewNoPeriod")));
    case VKLogError::TooManyFields:
        return refuse(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewTooManyFields"))
                      + QStringLiteral(" (%1 %2)").arg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewLine")))
                            .arg(file.badLine + 1));
    case VKLogError::None:
        break;
    }
    Apply(file);
    VKWaitHide();
    m_reading = false;
    if (file.lastLineCut)
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("LOG_ViewLastLineCut")) + QStringLiteral("<br>")
                      + name.toHtmlEscaped(),
                  VKclInfo, VKbtOk);
    return true;
}

void TVKLogViewer::Apply(const VKLogFile &file)
{
    m_iTimeLog = file.iTimeLog;
    m_fileRead = true;
    VKLanguage();
    m_table.SetContent(file.titles, file.rows);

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
        s.points = c.points;
        ++s.pointsRevision;
        AxisRange(c, s.axisMin, s.axisMax);
        m_view.boxCaption[k] = c.title;
        m_view.boxChecked[k] = k < 2;
        ShowSerie(k, k < 2);
    }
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
    return true;
}

bool TVKLogViewer::SEGraphRangeToChange(int value)
{
    if (value <= m_view.fieldRangeStart || value <= m_view.rangeStart)
        return false;
    m_view.fieldRangeTo = value;
    m_view.rangeEnd = value;
    return true;
}
