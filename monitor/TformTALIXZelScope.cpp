/*
 * This is the wave viewer window for TALIX captures. It builds a toolbar, a hidden service bar, a
 * chart with four line series plus a scatter of marks, and a data grid. The window registers
 * itself with VKPollSetWaveViewer. VKRefresh and VKRefreshSelection get a capture through m_source
 * (LiveCapture unless replaced) and pass it to Decoder with the option boxes and the Y range. Plot
 * then writes back the boxes, the autoscaled Y range, the series points, the fitted X range and
 * the marks. Closing the window unregisters it and clears formTALIXZelScope, which
 * VKOpenWaveViewer uses to keep a single window.
 */
#include "TformTALIXZelScope.h"
#include "VKSteadyWidth.h"

#include "TPollingTalixZelx.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKChart.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKSignalLed.h"
#include "VKUtils.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The single open viewer, or null. The destructor and closeEvent reset it when they run on the
// instance it points to.
TformTALIXZelScope *formTALIXZelScope = nullptr;

namespace {

// The viewer's texts are keyed by their English words.
QString waveText(const char *builtIn)
{
    // Looks up the text in section WAVEVIEW, with the English words serving as both key and
    // default.
    return LNG_Text(QStringLiteral("WAVEVIEW"), QLatin1String(builtIn), QLatin1String(builtIn));
}

// The field starts disabled; manual scaling or a rubber-band zoom enables it.
QDoubleSpinBox *limitEdit(double lo, double hi, double v, QWidget *parent)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setRange(lo, hi);
    e->setDecimals(1);
    e->setValue(v);
    e->setKeyboardTracking(false);   // Enter or an arrow sets the limit, not each keystroke
    e->setEnabled(false);
    return e;
}

// The X value is the sample index, so the X axis counts samples.
QList<QPointF> points(const std::vector<double> &y)
{
    QList<QPointF> out;
    out.reserve(qsizetype(y.size()));
    for (size_t k = 0; k < y.size(); ++k)
        out.append(QPointF(double(k), y[k]));
    return out;
}

} // namespace

TformTALIXZelScope::TformTALIXZelScope(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formTALIXZelScope"));
    setWindowTitle(QStringLiteral("Scope"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinMaxButtonsHint);
    // Closing therefore deletes the window, and the destructor runs.
    setAttribute(Qt::WA_DeleteOnClose);
    m_source = &TformTALIXZelScope::LiveCapture;
    // buildUi must run before FormCreate, which uses its widgets. Translation comes after both,
    // and registration comes last, once every widget exists.
    buildUi();
    FormCreate();
    LNG_TranslateCaptions(this, QStringLiteral("WAVEVIEW"));
    resize(1015, 577);
    VKPollSetWaveViewer(this);
}

TformTALIXZelScope::~TformTALIXZelScope()
{
    Unregister();
    if (formTALIXZelScope == this)
        formTALIXZelScope = nullptr;
}

void TformTALIXZelScope::Unregister()
{
    // The entry is cleared only if it still points to this window, so a viewer registered later is
    // not dropped.
    if (VKPollWaveViewer() == this)
        VKPollSetWaveViewer(nullptr);
}

void TformTALIXZelScope::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // Toolbar: capture switch, LED, Save, Show Data, the two axis panels.
    pnlToolbar = new QWidget(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    // Lets eventFilter see clicks on the toolbar for the service-bar gesture.
    pnlToolbar->installEventFilter(this);
    auto *tb = new QHBoxLayout(pnlToolbar);
    tb->setContentsMargins(4, 2, 4, 2);
    TBChartEnable = new QToolButton(pnlToolbar);
    TBChartEnable->setObjectName(QStringLiteral("TBChartEnable"));
    TBChartEnable->setCheckable(true);
    TBChartEnable->setText(QStringLiteral("OFF"));
    TBChartEnable->setMinimumSize(56, 36);
    ledLog1 = new VKSignalLed(pnlToolbar, QColor(0, 200, 0));
    ledLog1->setObjectName(QStringLiteral("ledLog1"));
    TBSave = new QToolButton(pnlToolbar);
    TBSave->setText(QStringLiteral("Save"));
    TBSave->setMinimumSize(56, 36);
    TBShowData = new QToolButton(pnlToolbar);
    TBShowData->setObjectName(QStringLiteral("TBShowData"));
    TBShowData->setText(QStringLiteral("Show Data"));
    TBShowData->setCheckable(true);
    TBShowData->setMinimumSize(72, 36);
    tb->addWidget(TBChartEnable);
    tb->addWidget(ledLog1);
    tb->addSpacing(8);
    tb->addWidget(TBSave);
    tb->addWidget(TBShowData);

    auto *gy = new QGroupBox(QStringLiteral("Y Axis"), pnlToolbar);
    auto *ly = new QHBoxLayout(gy);
    ly->setContentsMargins(6, 2, 6, 2);
    CBChartAutoScl = new QCheckBox(QStringLiteral("Auto Scale"), gy);
    CBChartAutoScl->setChecked(true);
    CBMarks = new QCheckBox(QStringLiteral("Marks"), gy);
    SEDspMax = limitEdit(-600, 600, 120, gy);
    SEDspMin = limitEdit(-600, 600, -120, gy);
    SEMarksStep = new QSpinBox(gy);
    SEMarksStep->setRange(0, 100);
    SEMarksStep->setValue(20);
    // With keyboard tracking off, valueChanged fires on Enter, an arrow or leaving the field, not
    // on each keystroke.
    SEMarksStep->setKeyboardTracking(false);
    // Shown with the marks only; its room is kept meanwhile, so the panels beside it stay put.
    VKKeepRoomWhenHidden(SEMarksStep);
    SEMarksStep->setVisible(false);
    auto *colChecks = new QVBoxLayout;
    colChecks->addWidget(CBChartAutoScl);
    colChecks->addWidget(CBMarks);
    ly->addLayout(colChecks);
    ly->addWidget(new QLabel(QStringLiteral("Max"), gy));
    ly->addWidget(SEDspMax);
    ly->addWidget(new QLabel(QStringLiteral("Min"), gy));
    ly->addWidget(SEDspMin);
    ly->addWidget(SEMarksStep);
    tb->addWidget(gy);

    auto *gx = new QGroupBox(QStringLiteral("X Axis"), pnlToolbar);
    auto *lx = new QHBoxLayout(gx);
    lx->setContentsMargins(6, 2, 6, 2);
    SEDspXMin = limitEdit(0, 600, 0, gx);
    SEDspXMax = limitEdit(0, 600, 600, gx);
    BtnResetX = new QPushButton(QStringLiteral("Reset X"), gx);
    lx->addWidget(new QLabel(QStringLiteral("Min"), gx));
    lx->addWidget(SEDspXMin);
    lx->addWidget(new QLabel(QStringLiteral("Max"), gx));
    lx->addWidget(SEDspXMax);
    lx->addWidget(BtnResetX);
    tb->addWidget(gx);
    tb->addStretch(1);
    root->addWidget(pnlToolbar);

    // Service bar, hidden until the gesture.
    pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    auto *lc = new QHBoxLayout(pnlCommand);
    lc->setContentsMargins(4, 0, 4, 0);
    CBDataInvDisable = new QCheckBox(QStringLiteral("Disab Inv"), pnlCommand);
    CBRowData = new QCheckBox(QStringLiteral("Show Row Data"), pnlCommand);
    CBShow0VCross = new QCheckBox(QStringLiteral("Show 0 V Cross"), pnlCommand);
    CBShowInv = new QCheckBox(QStringLiteral("Show Inv"), pnlCommand);
    CBLestside = new QCheckBox(QStringLiteral("left side"), pnlCommand);
    CBLestside->setChecked(true);
    CBLogRowData = new QCheckBox(QStringLiteral("Log Row data"), pnlCommand);
    CBRefreshSelection = new QComboBox(pnlCommand);
    // There are seven entries and the last two are empty. Index -1 shows the "Standard"
    // placeholder, and -1 is what VKRefreshSelection passes until an entry is chosen.
    CBRefreshSelection->addItems({QStringLiteral("Standard"), QStringLiteral("RefreshDritto"),
                                  QStringLiteral("Refresh Vecchio Fw"), QStringLiteral("Refresh2"),
                                  QStringLiteral("Refresh3"), QString(), QString()});
    CBRefreshSelection->setPlaceholderText(QStringLiteral("Standard"));
    CBRefreshSelection->setCurrentIndex(-1);
    CBRefreshSelection->setMinimumWidth(150);
    for (QWidget *w : {static_cast<QWidget *>(CBDataInvDisable), static_cast<QWidget *>(CBRowData),
                       static_cast<QWidget *>(CBShow0VCross), static_cast<QWidget *>(CBShowInv),
                       static_cast<QWidget *>(CBLestside), static_cast<QWidget *>(CBLogRowData),
                       static_cast<QWidget *>(CBRefreshSelection)})
        lc->addWidget(w);
    lc->addStretch(1);
    pnlCommand->setVisible(false);
    root->addWidget(pnlCommand);

    // Chart and data panel.
    Chart1 = VKChart::Create(this);
    Chart1->setTitle(waveText("Current (A)"));
    Chart1->setLegendVisible(false);
    AxisX = Chart1->addAxis(VKChart::AxisKind::Value, Qt::AlignBottom);
    AxisY = Chart1->addAxis(VKChart::AxisKind::Value, Qt::AlignLeft);
    AxisX->setLabelFormat(QStringLiteral("%d"));
    AxisY->setLabelFormat(QStringLiteral("%.1f"));
    const QColor colours[4] = {QColor(0xD0, 0x20, 0x20), QColor(0x20, 0x60, 0xD0), QColor(0x20, 0xA0, 0x20),
                               QColor(0xC0, 0x80, 0x00)};
    VKChart::Series **series[4] = {&Series1, &Series2, &Series3, &Series4};
    for (int i = 0; i < 4; ++i) {
        *series[i] = Chart1->addSeries(VKChart::SeriesKind::Line, AxisX, AxisY);
        (*series[i])->setColor(colours[i]);
    }
    // UpdateMarks takes its marks from Series1.
    Series1->setPointsVisible(true);
    Series1->setMarkerSize(3);
    m_marks = Chart1->addSeries(VKChart::SeriesKind::Scatter, AxisX, AxisY);
    m_marks->setMarkerSize(6);
    m_marks->setColor(colours[0]);
    // Each mark is labelled with its Y value.
    m_marks->setPointLabelsFormat(QStringLiteral("@yPoint"));
    m_marks->setPointLabelsVisible(true);
    m_marks->setPointLabelsClipping(true);
    m_marks->setVisible(false);
    // A drag zooms to its rectangle; one that changed the range tells the window.
    Chart1->setRubberBandZoom([this] { Chart1Zoom(); });
    Chart1->setAntialiasing(true);

    auto *mid = new QHBoxLayout;
    mid->addWidget(Chart1->widget(), 1);
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    auto *ld = new QVBoxLayout(pnlData);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(new QLabel(QStringLiteral("Data"), pnlData));
    TBRefreshData = new QToolButton(pnlData);
    TBRefreshData->setText(QStringLiteral("Refresh Data"));
    ld->addWidget(TBRefreshData);
    SGData = new QTableWidget(2, 4, pnlData);
    SGData->setObjectName(QStringLiteral("SGData"));
    SGData->horizontalHeader()->hide();
    SGData->verticalHeader()->hide();
    SGData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGData->horizontalHeader()->setDefaultSectionSize(60);
    SGData->setMinimumWidth(4 * 60 + 24);
    ld->addWidget(SGData, 1);
    mid->addWidget(pnlData);
    root->addLayout(mid, 1);

    connect(TBChartEnable, &QToolButton::toggled, this, &TformTALIXZelScope::TBChartEnableClick);
    connect(TBSave, &QToolButton::clicked, this, [this] { VKSaveFormImg(this); });
    connect(TBShowData, &QToolButton::toggled, this, [this](bool on) {
        pnlData->setVisible(on);
        LoadDataInTab();
    });
    connect(TBRefreshData, &QToolButton::clicked, this, &TformTALIXZelScope::LoadDataInTab);
    connect(CBChartAutoScl, &QCheckBox::toggled, this, &TformTALIXZelScope::CBChartAutoSclClick);
    connect(CBMarks, &QCheckBox::toggled, this, [this](bool on) {
        SEMarksStep->setVisible(on);
        UpdateMarks();
    });
    connect(SEMarksStep, &QSpinBox::valueChanged, this, &TformTALIXZelScope::UpdateMarks);
    // A change is applied only while the field has text, so an emptied field leaves the axis as it
    // is.
    const auto limit = [this](QDoubleSpinBox *e, auto apply) {
        connect(e, &QDoubleSpinBox::valueChanged, this, [e, apply](double v) {
            if (!e->cleanText().isEmpty())
                apply(v);
        });
    };
    limit(SEDspMax, [this](double v) { AxisY->setMax(v); });
    limit(SEDspMin, [this](double v) { AxisY->setMin(v); });
    limit(SEDspXMax, [this](double v) {
        // Once X max has been set by hand, Plot no longer fits the X range to the data.
        m_xMaxSet = true;
        AxisX->setMax(v);
    });
    limit(SEDspXMin, [this](double v) { AxisX->setMin(v); });
    connect(BtnResetX, &QPushButton::clicked, this, &TformTALIXZelScope::ResetX);
    connect(CBRowData, &QCheckBox::toggled, this, [this](bool on) { Series2->setVisible(on); });
    // Toggling the log box applies Series2's visibility again from "Show Row Data".
    connect(CBLogRowData, &QCheckBox::toggled, this, [this] { Series2->setVisible(CBRowData->isChecked()); });
    connect(CBShow0VCross, &QCheckBox::toggled, this, [this](bool on) { Series3->setVisible(on); });
    connect(CBShowInv, &QCheckBox::toggled, this, [this](bool on) { Series4->setVisible(on); });
}

void TformTALIXZelScope::FormCreate()
{
    pnlData->setVisible(false);
    SEMarksStep->setValue(20);
    AxisY->setRange(-120, 120);
    ShowYLimits();
    // The blockers stop these writes from reaching the limit handlers, which would set m_xMaxSet
    // and stop the X range from fitting the data.
    const QSignalBlocker bx(SEDspXMax), bn(SEDspXMin);
    SEDspXMax->setValue(600);
    SEDspXMin->setValue(0);
    AxisX->setRange(0, 600);
    Series2->setVisible(false);
    Series3->setVisible(false);
    Series4->setVisible(false);
}

void TformTALIXZelScope::ShowYLimits()
{
    // The blockers stop the fields from writing their values back to the axis.
    const QSignalBlocker a(SEDspMax), b(SEDspMin);
    SEDspMax->setValue(AxisY->max());
    SEDspMin->setValue(AxisY->min());
}

void TformTALIXZelScope::TBChartEnableClick(bool down)
{
    TBChartEnable->setText(waveText(down ? "ON" : "OFF"));
    if (!down)
        ledLog1->setOn(false);
    // Arming tells the polling code whether captures are wanted; turning off also puts the LED
    // out.
    VKPollSetWaveViewerArmed(down);
}

void TformTALIXZelScope::CBChartAutoSclClick()
{
    // Auto scale off makes the Y fields editable.
    const bool manual = !CBChartAutoScl->isChecked();
    SEDspMax->setEnabled(manual);
    SEDspMin->setEnabled(manual);
    Decoder.ResetLatch();
}

void TformTALIXZelScope::ResetX()
{
    // After a reset, X stays at 0..600 and Plot no longer fits it to the data.
    m_xMaxSet = true;
    AxisX->setRange(0, 600);
    const QSignalBlocker bx(SEDspXMax), bn(SEDspXMin);
    SEDspXMax->setValue(600);
    SEDspXMin->setValue(0);
}

void TformTALIXZelScope::Chart1Zoom()
{
    // If auto scale was on, clearing it also runs CBChartAutoSclClick through toggled. All four
    // fields are then enabled anyway.
    CBChartAutoScl->setChecked(false);
    for (QDoubleSpinBox *e : {SEDspMax, SEDspMin, SEDspXMax, SEDspXMin})
        e->setEnabled(true);
    ShowYLimits();
    m_xMaxSet = true;
    // The X fields show the truncated whole values. Blocking them keeps the truncation from being
    // applied back to the zoomed range.
    const QSignalBlocker bx(SEDspXMax), bn(SEDspXMin);
    SEDspXMax->setValue(std::trunc(AxisX->max()));
    SEDspXMin->setValue(std::trunc(AxisX->min()));
}

bool TformTALIXZelScope::ServiceBarGesture(Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Only Ctrl and Alt held, with Shift released, and the left button count; any other modifier
    // is ignored. Nothing here hides the bar again.
    const Qt::KeyboardModifiers keys = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (button != Qt::LeftButton || keys != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    pnlCommand->setVisible(true);
    return true;
}

bool TformTALIXZelScope::eventFilter(QObject *o, QEvent *e)
{
    if (o == pnlToolbar && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // The press is passed on to QDialog whether the gesture matched or not.
        ServiceBarGesture(m->button(), m->modifiers());
    }
    return QDialog::eventFilter(o, e);
}

void TformTALIXZelScope::closeEvent(QCloseEvent *e)
{
    // From here on the thread neither reads captures for this window nor finds it for a callback.
    Unregister();
    if (formTALIXZelScope == this)
        formTALIXZelScope = nullptr;
    e->accept();   // not QDialog's, which would come back through reject()
}

// Escape goes through close() and so through closeEvent, which unregisters.
void TformTALIXZelScope::reject() { close(); }

bool TformTALIXZelScope::ChartEnabled() const { return TBChartEnable->isChecked(); }

// Each call flips the LED while armed, so repeated calls make it blink; when disarmed it stays
// off.
void TformTALIXZelScope::ToggleLedLog()
{
    if (TBChartEnable->isChecked())
        ledLog1->setOn(!ledLog1->isOn());
    else
        ledLog1->setOn(false);
}

void TformTALIXZelScope::LedLogOff() { ledLog1->setOn(false); }

// Fails when there is no poller or port, no capture has been taken yet (seq 0), or there is no
// active instrument. Otherwise it copies the capture words and parameters 10, 15, 18, 38 and 39.
bool TformTALIXZelScope::LiveCapture(TVKWaveCapture &cap)
{
    if (!PollingTalixZelx || !PortaSeriale)
        return false;
    uint64_t seq = 0;
    const TPollCapture words = PollingTalixZelx->LastCapture(&seq);
    TVKStrumMBus *s = PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex);
    if (!seq || !s)
        return false;
    std::copy(words.begin(), words.end(), cap.Words.begin());
    cap.P10 = s->ParVal[10];
    cap.P15 = s->ParVal[15];
    cap.P18 = s->ParVal[18];
    cap.P38 = s->ParVal[38];
    cap.P39 = s->ParVal[39];
    return true;
}

TVKWaveOptions TformTALIXZelScope::Options() const
{
    TVKWaveOptions o;
    o.AutoScale = CBChartAutoScl->isChecked();
    o.DisabInv = CBDataInvDisable->isChecked();
    o.LeftSide = CBLestside->isChecked();
    o.LogRowData = CBLogRowData->isChecked();
    return o;
}

TVKWaveAxis TformTALIXZelScope::YAxis() const { return {AxisY->min(), AxisY->max()}; }

void TformTALIXZelScope::VKRefresh()
{
    TVKWaveCapture cap;
    if (!m_source || !m_source(cap))
        return;
    TVKWaveOptions opt = Options();
    TVKWaveAxis axis = YAxis();
    // opt and axis are local copies; Plot applies them as they are after the decoder call.
    const auto r = Decoder.VKRefresh(cap, opt, axis, RawLogSink());
    Plot(r, opt, axis);
}

void TformTALIXZelScope::VKRefreshSelection()
{
    TVKWaveCapture cap;
    if (!m_source || !m_source(cap))
        return;
    TVKWaveOptions opt = Options();
    TVKWaveAxis axis = YAxis();
    // Passes -1 while no refresh entry is chosen.
    const auto r = Decoder.VKRefreshSelection(cap, CBRefreshSelection->currentIndex(), opt, axis, RawLogSink());
    Plot(r, opt, axis);
}

TVKWaveDecoder::RawLog TformTALIXZelScope::RawLogSink()
{
    // Appends each row to m_rawLog and records any error in m_rawLogError for Plot's message. The
    // lambda captures this, so the sink is tied to this window.
    return [this](const std::vector<double> &m) { return m_rawLog.Append(m, &m_rawLogError); };
}

void TformTALIXZelScope::Plot(TVKWaveDecoder::Result r, const TVKWaveOptions &opt, const TVKWaveAxis &axis)
{
    // Any result other than Plotted leaves the chart and the boxes unchanged.
    if (r != TVKWaveDecoder::Result::Plotted)
        return;
    {
        const QSignalBlocker a(CBLestside);
        CBLestside->setChecked(opt.LeftSide);
    }
    if (opt.LogRowData != CBLogRowData->isChecked())
        CBLogRowData->setChecked(opt.LogRowData);
    if (opt.AutoScale) {
        AxisY->setRange(axis.Min, axis.Max);
        ShowYLimits();
    }
    VKChart::Series *s[4] = {Series1, Series2, Series3, Series4};
    for (int i = 0; i < 4; ++i)
        s[i]->replace(points(Decoder.Series[i]));   // one update per series
    // The X range is fitted to the longest series: 512 samples give max 511, and 0 or 1 samples
    // give 600. X min is kept.
    if (!m_xMaxSet) {
        size_t n = 0;
        for (const auto &v : Decoder.Series)
            n = std::max(n, v.size());
        AxisX->setRange(AxisX->min(), n > 1 ? double(n - 1) : 600.0);
    }
    UpdateMarks();
    // Last: the box is already off, so captures drawn while the message is up log nothing.
    if (Decoder.LogFailed)
        VKShowMsg(m_rawLog.FailureText(m_rawLogError), VKclAlarm, VKbtOk);
}

// Marks take every step-th point of Series1, starting at index 0. With step 20 and 100 points,
// they fall on indices 0, 20, 40, 60 and 80. A step of 0 gives no marks.
void TformTALIXZelScope::UpdateMarks()
{
    const bool on = CBMarks->isChecked();
    m_marks->setVisible(on);
    if (!on) {
        m_marks->clear();
        return;
    }
    const int step = SEMarksStep->value();
    QList<QPointF> marks;
    const QList<QPointF> pts = Series1->points();
    for (qsizetype k = 0; step > 0 && k < pts.size(); k += step)
        marks.append(pts[k]);
    m_marks->replace(marks);
}

void TformTALIXZelScope::LoadDataInTab()
{
    const QList<QPointF> pts = Series1->points();
    // With Series1 empty, the grid keeps what it showed before.
    if (pts.isEmpty())
        return;
    // Repaints are held off while every cell is replaced.
    SGData->setUpdatesEnabled(false);
    SGData->clearContents();
    // Row 0 holds the headers, and row k+1 holds sample k.
    SGData->setRowCount(int(pts.size()) + 1);
    const auto put = [this](int row, int col, const QString &t) { SGData->setItem(row, col, new QTableWidgetItem(t)); };
    put(0, 0, waveText("Num"));
    put(0, 1, waveText("Data"));
    // The sample columns are named too: two unnamed columns of numbers tell the reader nothing.
    put(0, 2, waveText("Sample"));
    put(0, 3, waveText("Zero cross"));
    for (int k = 0; k < pts.size(); ++k) {
        put(k + 1, 0, QString::number(k));
        put(k + 1, 1, QString::asprintf("%.2f", pts[k].y()));
        // Rows beyond the decoder's raw arrays show 0 in the sample and zero-cross columns.
        const bool sample = k < int(Decoder.dataArrTotRowData.size());
        put(k + 1, 2, QString::number(sample ? qlonglong(std::nearbyint(Decoder.dataArrTotRowData[k])) : 0));
        put(k + 1, 3, QString::number(sample ? Decoder.dataArrTotZeroCros[k] : 0));
    }
    SGData->setUpdatesEnabled(true);
}

void VKOpenWaveViewer()
{
    // The window is created once, with no parent. After a close clears the pointer, the next call
    // creates a new one.
    if (!formTALIXZelScope)
        formTALIXZelScope = new TformTALIXZelScope(nullptr);
    formTALIXZelScope->show();
    formTALIXZelScope->raise();
    formTALIXZelScope->activateWindow();
}
