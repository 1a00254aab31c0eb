#pragma once
// Behaviour of the log file viewer (the right-hand area of the data-logger window), without widgets:
// reading a file, the table content, the ten chart series with their axes, the series boxes, the
// grid switch and the display range. TFrameLogViewer lays out the controls, applies View() and
// forwards the user's actions here.
//
// A file is read by a worker thread while the window goes on answering; Changed() tells when the
// view moved on (progress, a file shown or refused).
#include "VKLogFile.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class QWidget;

constexpr int VKLogSeriesCount = 10;
// Limits of the display range fields.
constexpr int VKLogRangeMax = 9999;
constexpr int VKLogRangeToMin = 10;

// The grid SGData: the title line as its header row, one row per sample line, each cell taken from
// the file's text when the grid asks for it.
class TVKLogTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void SetContent(const QStringList &titles, std::shared_ptr<const VKLogData> data);

private:
    QStringList m_titles;
    std::shared_ptr<const VKLogData> m_data;
};

struct TVKLogSerieView {
    QString name;               // "Serie n" until a file names it
    QColor colour;
    VKLogColumn column;         // the file's column it shows
    QList<QPointF> points;      // what the plot can show of it over the display range
    int pointsRevision = 0;     // changes whenever points changes
    bool visible = true;
    bool axisVisible = false;   // its own Y axis
    double axisMin = 0, axisMax = 1;
};

struct TVKLogViewerView {
    QString logTimeText;                               // lblLogTime
    bool graphUtilityVisible = false;                  // pnlGraphUility
    std::array<bool, VKLogSeriesCount> boxChecked{};   // CBSerieVisivle0..9
    std::array<QString, VKLogSeriesCount> boxCaption;
    std::array<TVKLogSerieView, VKLogSeriesCount> series;
    bool showGrid = true;                              // CheckBox1
    int fieldRangeStart = 10, fieldRangeTo = 50;       // SEGraphRangeStart, SEGraphRangeTo
    int rangeStart = 10, rangeEnd = 50;                // X range of the pane "ChartPane 0"
    bool reading = false;                              // progress bar and its Cancel
    int readPercent = 0;
};

class TVKLogViewer : public QObject
{
    Q_OBJECT
public:
    TVKLogViewer();
    ~TVKLogViewer() override;

    // "Open": asks for a file (the file dialog's responder in tests) and starts reading it. False
    // when no file was chosen or it was refused at once.
    bool TBOpenClick(QWidget *dialogParent = nullptr);
    // Starts reading one file, stopping a read still running (what it held is freed). A file that
    // cannot be used is refused in red with its name and the reason, and nothing shown changes. A
    // last line the logger did not finish is left out with a word.
    bool ReadFile(const QString &path);
    // Stops the read: nothing shown changes.
    void CancelRead();
    // The read's tick (every 100 ms while reading): progress into the wait box, and the wait box's
    // Cancel taken as the viewer's own. Public so that tests take the tick themselves.
    void Poll();
    // Width of the plot in pixels: the chart shows no more points than it can draw.
    void SetPlotWidth(int pixels);

    void OPDatapagerChange(bool graphPage);
    void CBSerieVisivleClick(int tag, bool checked);
    void CheckBox1Click(bool checked);
    // The display range fields; false when the value is refused (the field is then to show the
    // view's value again).
    bool SEGraphRangeStartChange(int value);
    bool SEGraphRangeToChange(int value);

    // Texts from the language tables: after a change of language.
    void VKLanguage();

    const TVKLogViewerView &View() const { return m_view; }
    TVKLogTableModel *TableModel() { return &m_table; }
    int iTimeLog() const { return m_iTimeLog; }
    bool Reading() const { return bool(m_job); }

    // Wait-box text for line I of count lines ("reading:" lines "records " percent "%").
    static QString ProgressText(int line, int lineCount);
    // Y range of a column: from 0 to 1.2 x its largest value, widened to take in values below 0;
    // never empty or upside down.
    static void AxisRange(const VKLogColumn &c, double &min, double &max);

signals:
    void Changed();
    // Only readPercent moved on.
    void Progress();
    // A file was read and shown.
    void FileShown();

private:
    struct Job;
    struct Result;
    void Finish(int id, const Result &result);
    void Refuse(const QString &name, const QString &reason);
    void Apply(const VKLogFile &file);
    void ShowSerie(int index, bool shown);
    void PlotSerie(int index);
    void PlotAll();

    TVKLogViewerView m_view;
    TVKLogTableModel m_table;
    int m_iTimeLog = 1;
    bool m_fileRead = false;
    int m_plotWidth = 1000;
    std::unique_ptr<Job> m_job;
    QTimer m_poll;
};
