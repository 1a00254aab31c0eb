/*
 * Builds the log viewer widget: a top panel with the open button, a read progress bar with cancel,
 * a group of series check boxes, a pager holding a data table and a chart, and a floating graph
 * options panel. Every user action is forwarded to m_logic, the TVKLogViewer member, and is then
 * followed by ShowView, which copies the logic's current view snapshot into the widgets and the
 * chart. The logic's Changed, Progress and FileShown signals drive a full redraw, the progress bar
 * alone, and the table's column fitting. The chart has one shared X axis and one coloured Y axis
 * per series, and a series' points are reloaded only when its revision changes.
 */
#include "TFrameLogViewer.h"

#include "VKChart.h"
#include "VKFuncLang.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Looks up a translated text by key in the DATALOG section of the language table.
QString Text(const QString &key) { return LNG_GetString(QStringLiteral("DATALOG"), key); }

// Tick step of 1, 2 or 5 times a power of ten giving at most about ten steps over span.
double NiceStep(double span)
{
    // The negated test also catches NaN as well as zero and negative spans, which would break the
    // logarithm below.
    if (!(span > 0))
        return 1;
    const double raw = span / 10;
    // Example: span 37 gives raw 3.7 and p = 1; 1 and 2 are below 3.7, so 5 is returned, about
    // seven ticks.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * p >= raw)
            return m * p;
    // Reached when raw is above 5p, e.g. span 95 gives raw 9.5 and a step of 10.
    return 10 * p;
}
}

TFrameLogViewer::TFrameLogViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvPanel1"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    // ---- top panel ----
    AdvPanel2 = new QFrame(this);
    AdvPanel2->setObjectName(QStringLiteral("AdvPanel2"));
    AdvPanel2->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(AdvPanel2);
    TBOpen = new QPushButton(AdvPanel2);
    TBOpen->setObjectName(QStringLiteral("TBOpen"));
    top->addWidget(TBOpen, 0, Qt::AlignLeft | Qt::AlignVCenter);
    PBRead = new QProgressBar(AdvPanel2);
    PBRead->setObjectName(QStringLiteral("PBRead"));
    PBRead->setRange(0, 100);
    PBRead->setFixedWidth(160);
    // The bar and its cancel button stay hidden until ShowView sees the logic reading a file.
    PBRead->hide();
    TBCancelRead = new QPushButton(AdvPanel2);
    TBCancelRead->setObjectName(QStringLiteral("TBCancelRead"));
    TBCancelRead->hide();
    top->addWidget(PBRead, 0, Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(TBCancelRead, 0, Qt::AlignLeft | Qt::AlignVCenter);

    pnlGraphUility = new QGroupBox(AdvPanel2);
    pnlGraphUility->setObjectName(QStringLiteral("pnlGraphUility"));
    auto *util = new QGridLayout(pnlGraphUility);
    util->setContentsMargins(4, 2, 4, 2);
    lblLogTime = new QLabel(pnlGraphUility);
    lblLogTime->setObjectName(QStringLiteral("lblLogTime"));
    TBGtaphConfig = new QToolButton(pnlGraphUility);
    TBGtaphConfig->setObjectName(QStringLiteral("TBGtaphConfig"));
    util->addWidget(lblLogTime, 0, 0);
    util->addWidget(TBGtaphConfig, 1, 0);
    for (int i = 0; i < VKLogSeriesCount; ++i) {
        auto *cb = new QCheckBox(pnlGraphUility);
        cb->setObjectName(QStringLiteral("CBSerieVisivle%1").arg(i));
        // The Tag property holds the series index, which CBSerieVisivle0Click reads back through
        // sender().
        cb->setProperty("Tag", i);
        CBSerieVisivle[i] = cb;
        // Five boxes per row starting at column 1, as column 0 holds the log time label and the
        // config button; e.g. i = 7 goes to row 1, column 3.
        util->addWidget(cb, i / 5, 1 + i % 5);
        connect(cb, &QCheckBox::clicked, this, &TFrameLogViewer::CBSerieVisivle0Click);
    }
    top->addWidget(pnlGraphUility, 1);
    root->addWidget(AdvPanel2);

    // ---- pager ----
    OPDatapager = new QTabWidget(this);
    OPDatapager->setObjectName(QStringLiteral("OPDatapager"));
    OPData = new QWidget(OPDatapager);
    OPData->setObjectName(QStringLiteral("OPData"));
    auto *dataLay = new QVBoxLayout(OPData);
    dataLay->setContentsMargins(0, 0, 0, 0);
    SGData = new QTableView(OPData);
    SGData->setObjectName(QStringLiteral("SGData"));
    // The table shows the logic's own model, so rows appear without being copied into the view.
    SGData->setModel(m_logic.TableModel());
    SGData->verticalHeader()->hide();
    // Row height is the font height plus 4 pixels, set once here.
    SGData->verticalHeader()->setDefaultSectionSize(SGData->fontMetrics().height() + 4);
    SGData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataLay->addWidget(SGData);
    OPDatapager->addTab(OPData, QString());

    OPGraph = new QWidget(OPDatapager);
    OPGraph->setObjectName(QStringLiteral("OPGraph"));
    auto *graphLay = new QVBoxLayout(OPGraph);
    graphLay->setContentsMargins(0, 0, 0, 0);
    CVData = VKChart::Create(OPGraph);
    CVData->widget()->setObjectName(QStringLiteral("CVData"));
    QFont titleFont = CVData->titleFont();
    titleFont.setPointSize(12);
    CVData->setTitleFont(titleFont);
    CVData->setLegendVisible(false);
    CVData->setMargins(QMargins(4, 4, 4, 4));
    // A single X axis is shared by every series; its range and tick interval are set in ShowView.
    m_axisX = CVData->addAxis(VKChart::AxisKind::Value, Qt::AlignBottom);
    m_axisX->setLabelFormat(QStringLiteral("%g"));
    m_axisX->setTickType(VKChart::TickType::Dynamic);
    m_axisX->setTickAnchor(0);
    const TVKLogViewerView &v = m_logic.View();
    for (int i = 0; i < VKLogSeriesCount; ++i) {
        // Each series gets its own left Y axis in the series colour, so its scale can be told from
        // the others.
        auto *ay = CVData->addAxis(VKChart::AxisKind::Value, Qt::AlignLeft);
        ay->setLabelFormat(QStringLiteral("%.4g"));
        ay->setLinePenColor(v.series[i].colour);
        ay->setLabelsColor(v.series[i].colour);
        ay->setTitleBrush(v.series[i].colour);
        QFont f = ay->titleFont();
        f.setPointSize(9);
        ay->setTitleFont(f);
        auto *s = CVData->addSeries(VKChart::SeriesKind::Line, m_axisX, ay);
        s->setName(v.series[i].name);
        QPen pen(v.series[i].colour);
        pen.setWidthF(1.5);
        s->setPen(pen);
        m_series[i] = s;
        m_axisY[i] = ay;
        // -1 marks no points shown yet, so the first ShowView finds a different revision and loads
        // each series.
        m_shownRevision[i] = -1;
    }
    CVData->setAntialiasing(true);
    graphLay->addWidget(CVData->widget());
    // Resize events of the chart widget reach eventFilter, which passes the new width to the
    // logic.
    CVData->widget()->installEventFilter(this);
    OPDatapager->addTab(OPGraph, QString());
    root->addWidget(OPDatapager, 1);

    // ---- graph options popup: stays open beside the chart until closed ----
    SPGraphConfig = new QFrame(this, Qt::Tool);
    SPGraphConfig->setObjectName(QStringLiteral("SPGraphConfig"));
    SPGraphConfig->setFrameShape(QFrame::StyledPanel);
    auto *cfg = new QGridLayout(SPGraphConfig);
    CheckBox1 = new QCheckBox(SPGraphConfig);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lblDisplayRange = new QLabel(SPGraphConfig);
    SEGraphRangeStart = new QSpinBox(SPGraphConfig);
    SEGraphRangeStart->setObjectName(QStringLiteral("SEGraphRangeStart"));
    SEGraphRangeStart->setRange(0, VKLogRangeMax);
    SEGraphRangeTo = new QSpinBox(SPGraphConfig);
    SEGraphRangeTo->setObjectName(QStringLiteral("SEGraphRangeTo"));
    SEGraphRangeTo->setRange(VKLogRangeToMin, VKLogRangeMax);
    // A value counts when it is committed (Enter, arrows, leaving the field), not at each digit
    // typed: "100" must not pass through a refused "1".
    SEGraphRangeStart->setKeyboardTracking(false);
    SEGraphRangeTo->setKeyboardTracking(false);
    BtnGraphConfigClose = new QPushButton(SPGraphConfig);
    BtnGraphConfigClose->setObjectName(QStringLiteral("BtnGraphConfigClose"));
    cfg->addWidget(CheckBox1, 0, 0, 1, 2);
    cfg->addWidget(lblDisplayRange, 1, 0, 1, 2);
    cfg->addWidget(SEGraphRangeStart, 2, 0);
    cfg->addWidget(SEGraphRangeTo, 2, 1);
    cfg->addWidget(BtnGraphConfigClose, 3, 1);
    // Hidden until TBGtaphConfigClick positions and shows it.
    SPGraphConfig->hide();

    connect(TBOpen, &QPushButton::clicked, this, &TFrameLogViewer::TBOpenClick);
    connect(TBCancelRead, &QPushButton::clicked, this, [this] { m_logic.CancelRead(); });
    connect(&m_logic, &TVKLogViewer::Changed, this, &TFrameLogViewer::ShowView);
    // Only the bar's value is updated here, without a full ShowView on each progress step.
    connect(&m_logic, &TVKLogViewer::Progress, this, [this] { PBRead->setValue(m_logic.View().readPercent); });
    // Columns are fitted once the logic reports a file shown, when the model holds its rows.
    connect(&m_logic, &TVKLogViewer::FileShown, this, &TFrameLogViewer::FitColumns);
    connect(OPDatapager, &QTabWidget::currentChanged, this, &TFrameLogViewer::OPDatapagerChange);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFrameLogViewer::CheckBox1Click);
    // With keyboard tracking off, valueChanged fires only on committed values.
    connect(SEGraphRangeStart, &QSpinBox::valueChanged, this, &TFrameLogViewer::SEGraphRangeStartChange);
    connect(SEGraphRangeTo, &QSpinBox::valueChanged, this, &TFrameLogViewer::SEGraphRangeToChange);
    connect(TBGtaphConfig, &QToolButton::clicked, this, &TFrameLogViewer::TBGtaphConfigClick);
    connect(BtnGraphConfigClose, &QPushButton::clicked, SPGraphConfig, &QWidget::hide);

    OPDatapager->setCurrentIndex(0);
    // VKLanguage already ends with ShowView; the call below repeats it.
    VKLanguage();
    ShowView();
}

TFrameLogViewer::~TFrameLogViewer() = default;

void TFrameLogViewer::VKLanguage()
{
    // The logic translates its own texts first, so the captions ShowView reads from the view are
    // in the new language.
    m_logic.VKLanguage();
    TBOpen->setText(Text(QStringLiteral("Open")));
    TBCancelRead->setText(Text(QStringLiteral("Cancel")));
    pnlGraphUility->setTitle(Text(QStringLiteral("Graph")));
    TBGtaphConfig->setText(Text(QStringLiteral("GraphConfig")));
    // Tabs are found by widget, not position, so the texts land right whatever other pages are in
    // the pager.
    OPDatapager->setTabText(OPDatapager->indexOf(OPData), Text(QStringLiteral("Data")));
    OPDatapager->setTabText(OPDatapager->indexOf(OPGraph), Text(QStringLiteral("Graph")));
    CheckBox1->setText(Text(QStringLiteral("ShowGrid")));
    lblDisplayRange->setText(Text(QStringLiteral("DisplayRange")));
    BtnGraphConfigClose->setText(Text(QStringLiteral("Close")));
    SPGraphConfig->setWindowTitle(Text(QStringLiteral("Graph")));
    ShowView();
}

void TFrameLogViewer::TBOpenClick()
{
    m_logic.TBOpenClick(window());
    ShowView();
}

void TFrameLogViewer::FitColumns()
{
    // Widens columns from the rows the view measures; the loop below then checks the last row.
    SGData->resizeColumnsToContents();
    // Only the first rows are measured; the last ones, with the longest times, are to fit too.
    const QAbstractItemModel *m = SGData->model();
    const int last = m->rowCount() - 1;
    // An empty model has no last row, so the default fit stands.
    if (last < 0)
        return;
    // The margin adds the focus frame on both sides plus 4 pixels; a margin metric of 1 gives 6
    // pixels.
    const int margin = 2 * SGData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, SGData) + 4;
    for (int c = 0; c < m->columnCount(); ++c) {
        const int w = SGData->fontMetrics().horizontalAdvance(m->index(last, c).data().toString()) + margin;
        // Columns are only widened, never narrowed.
        if (w > SGData->columnWidth(c))
            SGData->setColumnWidth(c, w);
    }
}

bool TFrameLogViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == CVData->widget()) {
        m_logic.SetPlotWidth(CVData->widget()->width());
        ShowView();
    }
    // The event is passed on, not consumed, so the chart still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TFrameLogViewer::OPDatapagerChange(int index)
{
    // The logic is told only whether the graph page is current; any other page counts as not the
    // graph.
    m_logic.OPDatapagerChange(OPDatapager->widget(index) == OPGraph);
    ShowView();
}

void TFrameLogViewer::CBSerieVisivle0Click(bool checked)
{
    const QObject *box = sender();
    // Called directly rather than through a signal, there is no sender and the call does nothing.
    if (!box)
        return;
    m_logic.CBSerieVisivleClick(box->property("Tag").toInt(), checked);
    ShowView();
}

void TFrameLogViewer::CheckBox1Click(bool checked)
{
    m_logic.CheckBox1Click(checked);
    ShowView();
}

void TFrameLogViewer::SEGraphRangeStartChange(int value)
{
    m_logic.SEGraphRangeStartChange(value);
    ShowView();
}

void TFrameLogViewer::SEGraphRangeToChange(int value)
{
    m_logic.SEGraphRangeToChange(value);
    ShowView();
}

void TFrameLogViewer::TBGtaphConfigClick()
{
    // Sized first, so the width used below is final.
    SPGraphConfig->adjustSize();
    // Opens below the button, to its left.
    const QPoint bottomRight = TBGtaphConfig->mapToGlobal(QPoint(TBGtaphConfig->width(), TBGtaphConfig->height()));
    // The panel's right edge lines up with the button's right edge; e.g. a button corner at
    // (500,300) and a 200 wide panel give (300,300).
    SPGraphConfig->move(bottomRight.x() - SPGraphConfig->width(), bottomRight.y());
    SPGraphConfig->show();
    // raise brings the panel to the front when it was already open behind another window.
    SPGraphConfig->raise();
}

void TFrameLogViewer::ShowView()
{
    const TVKLogViewerView &v = m_logic.View();
    lblLogTime->setText(v.logTimeText);
    PBRead->setVisible(v.reading);
    TBCancelRead->setVisible(v.reading);
    PBRead->setValue(v.readPercent);
    pnlGraphUility->setVisible(v.graphUtilityVisible);
    {
        // The blockers keep these programmatic updates from reaching the handlers, which would
        // write back to the logic and call ShowView again.
        const QSignalBlocker b1(CheckBox1), b2(SEGraphRangeStart), b3(SEGraphRangeTo);
        CheckBox1->setChecked(v.showGrid);
        SEGraphRangeStart->setValue(v.fieldRangeStart);
        SEGraphRangeTo->setValue(v.fieldRangeTo);
    }
    m_axisX->setRange(v.rangeStart, v.rangeEnd);
    // Example: range 0 to 37 gives a tick interval of 5.
    m_axisX->setTickInterval(NiceStep(v.rangeEnd - v.rangeStart));
    bool gridDrawn = false;
    for (int i = 0; i < VKLogSeriesCount; ++i) {
        const TVKLogSerieView &s = v.series[i];
        CBSerieVisivle[i]->setText(v.boxCaption[i]);
        // setChecked does not emit clicked, so the series boxes need no blocker.
        CBSerieVisivle[i]->setChecked(v.boxChecked[i]);
        m_series[i]->setName(s.name);
        // ShowView runs on every action and resize, so points are replaced only when the logic's
        // revision for that series has moved.
        if (m_shownRevision[i] != s.pointsRevision) {
            m_series[i]->replace(s.points);
            m_shownRevision[i] = s.pointsRevision;
        }
        m_series[i]->setVisible(s.visible);
        m_axisY[i]->setTitleText(s.name);
        m_axisY[i]->setRange(s.axisMin, s.axisMax);
        m_axisY[i]->setVisible(s.axisVisible);
        // One Y grid for the pane: the first axis in view draws it.
        const bool grid = v.showGrid && s.axisVisible && !gridDrawn;
        m_axisY[i]->setGridLineVisible(grid);
        // Once one axis has drawn the grid, later visible axes are turned off.
        gridDrawn = gridDrawn || grid;
    }
}
