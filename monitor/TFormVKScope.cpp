/*
 * Builds and drives the trend scope window: it lays out the chart, four channel groups and the
 * right-hand controls, passes each control's action to the TVKScope object Scope, and redraws the
 * chart from Scope.Store. A single-shot timer runs tick, which calls RefreshGraph and then
 * UpdateChart, and the timer is started again only while Scope.TimerRunning holds;
 * CheckScopeActive starts or stops it. Shows made by the program run FormShow, which rebuilds the
 * channel lists for the active model and drops the points when the model changed. Hides made by
 * the program run FormClose. An application-wide event filter passes key presses in this window to
 * Scope.Key.
 */
#include "TFormVKScope.h"

#include <algorithm>

#include "TFormScopeExport.h"
#include "VKChart.h"
#include "VKFuncLang.h"
#include "VKScopeSource.h"
#include "VKToolOpeners.h"
#include "VKUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QHideEvent>
#include <QShowEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

// Null until some other code assigns it; nothing in this file sets it.
TFormVKScope *FormVKScope = nullptr;

namespace {
// Reads a text for the given key from the "SCOPE" section of the language table.
QString T(const QString &key) { return LNG_GetString(QStringLiteral("SCOPE"), key); }
// Captions the window had before it read texts from the table: English while the table lacks them.
QString T(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("SCOPE"), QLatin1String(key), QLatin1String(builtIn));
}

// Time span as the division caption and the measuring line write it.
QString spanText(double ms, bool caption)
{
    // The sign is dropped and the value is truncated to whole milliseconds, and minutes wrap at
    // 60, so hours never show. Example: 61234.7 ms gives m=1, s=1, z=234, which is "1min 1sec
    // 234msec / div " as a caption and "01:01:234" otherwise. A measuring line dragged to the left
    // shows the same span as one dragged to the right.
    const qint64 t = qint64(ms < 0 ? -ms : ms);
    const qint64 m = t / 60000 % 60, s = t / 1000 % 60, z = t % 1000;
    if (caption)
        return T("DivCaption", "%1min %2sec %3msec / div").arg(m).arg(s).arg(z) + QStringLiteral(" ");
    return QStringLiteral("%1:%2:%3").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0')).arg(z, 3, 10, QLatin1Char('0'));
}
} // namespace

// Over the chart: its twenty division lines, the time-per-division caption and the measuring line.
void TFormVKScope::paintOver(QPainter &p, const QRectF &a) const
{
    p.save();
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1, Qt::SolidLine));
    // The step is an integer, so the lines can stop short of the right edge. Example: an area 905
    // px wide gives step 45, and the twentieth line falls at left+900, 5 px before the edge.
    const int step = int(a.width()) / 20;
    for (int i = 1; i <= 20; ++i) {
        const qreal x = a.left() + i * step;
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
    }
    QFont fnt(QStringLiteral("Arial"));
    fnt.setPixelSize(12);
    fnt.setBold(true);
    p.setFont(fnt);
    // The caption shows the time of one division, which is a twentieth of the window. A 20 000 ms
    // window gives 1000 ms, shown as "0min 1sec 0msec / div".
    const QString cap = spanText(Scope.WindowMs / 20.0, true);
    const QRectF r = p.fontMetrics().boundingRect(cap);
    // The box sits 5 px in from the left and its bottom is 12 px above the plot's bottom (bottom −
    // 15 − h + 3 + h). It is 4 px wider than the text.
    const QRectF box(a.left() + 5, a.bottom() - 15 - r.height() + 3, r.width() + 4, r.height());
    p.fillRect(box, Qt::black);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, cap);
    // This is drawn only while the drag is in progress. The label at the end point is the
    // difference of the two x values in chart units, which spanText reads as milliseconds.
    if (m_measure.on) {
        p.setPen(QPen(QColor(0, 255, 0), 2));
        p.drawLine(m_measure.start, m_measure.end);
        p.setPen(Qt::black);
        p.drawText(m_measure.end, spanText(m_measure.valueEnd.x() - m_measure.valueStart.x(), false));
    }
    p.restore();
}

// The left button draws the measuring line; the chart keeps the other buttons.
bool TFormVKScope::measureMouse(QMouseEvent *e)
{
    // Returning true keeps the event from the chart; false leaves it to the chart. So other
    // buttons and stray moves still reach the chart.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() != Qt::LeftButton)
            return false;
        m_measure.start = m_measure.end = e->pos();
        // Both the pixel point and the value point are stored. Pixels place the line and values
        // give the time it shows, and the start value is fixed at the press.
        m_measure.valueStart = m_measure.valueEnd = Chart->mapToValue(e->pos());
        m_measure.on = true;
        return true;
    case QEvent::MouseMove:
        if (!m_measure.on)
            return false;
        m_measure.end = e->pos();
        m_measure.valueEnd = Chart->mapToValue(e->pos());
        // The overlay is painted by paintOver, so the viewport must repaint to follow the drag.
        Chart->viewport()->update();
        return true;
    case QEvent::MouseButtonRelease:
        if (e->button() != Qt::LeftButton || !m_measure.on)
            return false;
        // With on cleared, the next paint leaves the line out, so the line disappears when the
        // button is released.
        m_measure.on = false;
        Chart->viewport()->update();
        return true;
    default:
        return false;
    }
}

// Without a clock given, Scope reads wall-clock milliseconds since the epoch. A caller may inject
// another clock.
TFormVKScope::TFormVKScope(QWidget *parent, TVKScope::Clock clock)
    : QDialog(parent),
      Scope(clock ? std::move(clock) : TVKScope::Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    setObjectName(QStringLiteral("FormVKScope"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // m_live owns the live source. m_src only points at it, and SetSource can redirect m_src while
    // m_live stays owned.
    m_live = std::make_unique<TVKScopeLiveSource>();
    m_src = m_live.get();
    // buildUi must come first: FormCreate fills the channel lists that buildUi creates.
    buildUi();
    FormCreate();
    VKPollSetTrendScope(this);
    // The returned id is kept so the destructor can remove the same watch.
    m_modelWatch = VKWatchModelTakeover([this](const QString &model) { ModelTakesOver(model); });
    // The window sees its keys before any of its controls (a focused button would take the arrows
    // for focus moves, the chart would take Page Up/Down for its own scrolling).
    qApp->installEventFilter(this);
}

TFormVKScope::~TFormVKScope()
{
    // FormClose also runs on destruction, so destroying an open window stops sampling and switches
    // the channels off just as a close does.
    VKUnwatchModelTakeover(m_modelWatch);
    FormClose();
    // The registration is cleared only if it still names this window, so a scope registered later
    // is not unhooked.
    if (VKPollTrendScope() == this)
        VKPollSetTrendScope(nullptr);
}

void TFormVKScope::buildUi()
{
    setWindowTitle(T(QStringLiteral("WindowTitle")));
    resize(951, 602);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xDA, 0xEA, 0xFD));
    setPalette(pal);

    Chart = VKChart::Create(this);
    Chart->setLegendVisible(false);
    Chart->setMargins(QMargins(2, 2, 2, 2));
    // The x axis shows no labels; time is read from the twenty division lines and the caption that
    // paintOver draws.
    m_ax = Chart->addAxis(VKChart::AxisKind::Value, Qt::AlignBottom);
    m_ax->setLabelsVisible(false);
    m_ax->setTickCount(2);
    m_ax->setMinorTickCount(2);
    m_ax->setMinorGridLineVisible(true);
    m_ax->setMinorGridLinePen(QPen(Qt::gray, 1, Qt::DotLine));
    m_ay = Chart->addAxis(VKChart::AxisKind::Value, Qt::AlignLeft);
    // The initial y axis shows percent labels from -1 to 120, with ticks every 20 anchored at 0.
    // applyAxes later replaces the range and the interval from Scope.
    m_ay->setLabelFormat(QStringLiteral("%.0f%%"));
    m_ay->setRange(-1, 120);
    m_ay->setTickType(VKChart::TickType::Dynamic);
    m_ay->setTickAnchor(0);
    m_ay->setTickInterval(20);
    // Each channel gets a line series for its newest run and a scatter series for its marks. Both
    // stay hidden until UpdateChart sets their visibility from Scope.
    for (int i = 0; i < 4; ++i) {
        Series[i] = Chart->addSeries(VKChart::SeriesKind::Line, m_ax, m_ay);
        Series[i]->setPen(QPen(QColor(Scope.Ch[i].Colour), 2));
        Series[i]->setVisible(false);
        Marks[i] = Chart->addSeries(VKChart::SeriesKind::Scatter, m_ax, m_ay);
        Marks[i]->setMarkerSize(6);
        Marks[i]->setColor(QColor(Scope.Ch[i].Colour));
        Marks[i]->setBorderColor(QColor(Scope.Ch[i].Colour));
        // Each mark is labelled with its own y value.
        Marks[i]->setPointLabelsFormat(QStringLiteral("@yPoint"));
        Marks[i]->setPointLabelsVisible(true);
        Marks[i]->setPointLabelsClipping(true);
        Marks[i]->setVisible(false);
    }
    Chart->setAntialiasing(true);
    // These two hooks carry the measuring line: the mouse filter records the drag and the
    // foreground painter draws it.
    Chart->setMouseFilter([this](QMouseEvent *e) { return measureMouse(e); });
    Chart->setForegroundPainter([this](QPainter &p, const QRectF &a) { paintOver(p, a); });
    QWidget *monitor = Chart->widget();
    monitor->setObjectName(QStringLiteral("Monitor"));
    // Strong focus lets scopeKey hand the focus to the chart after a handled key.
    monitor->setFocusPolicy(Qt::StrongFocus);

    auto *chans = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *g = new QGroupBox(QStringLiteral("Ch %1").arg(i + 1), this);
        auto *gl = new QGridLayout(g);
        sooCh[i] = new QPushButton(T("ChOff", "OFF"), g);
        sooCh[i]->setObjectName(QStringLiteral("sooCh%1").arg(i + 1));
        sooCh[i]->setCheckable(true);
        CBChannel[i] = new QComboBox(g);
        CBChannel[i]->setObjectName(QStringLiteral("CBCh%1").arg(i + 1));
        CBChannel[i]->setMaxVisibleItems(30);
        CBChannel[i]->setMinimumContentsLength(14);
        CBChannel[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        clrCh[i] = new QToolButton(g);
        clrCh[i]->setObjectName(QStringLiteral("clrCh%1").arg(i + 1));
        clrCh[i]->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(clrCh[i]);
        menu->addAction(T(QStringLiteral("Automatic")), this, [this, i] { SetChannelColour(i, QColor(Scope.SeriesColour[i])); });
        auto *grid = new QWidget(menu);
        auto *gg = new QGridLayout(grid);
        gg->setSpacing(1);
        static const Qt::GlobalColor base[] = {Qt::black, Qt::darkGray, Qt::gray, Qt::lightGray, Qt::white,
                                               Qt::red, Qt::darkRed, Qt::green, Qt::darkGreen, Qt::blue,
                                               Qt::darkBlue, Qt::cyan, Qt::darkCyan, Qt::magenta, Qt::darkMagenta,
                                               Qt::yellow, Qt::darkYellow};
        // The swatches fill a grid of 8 columns and 5 rows. The first 17 are Qt's named colours,
        // and the other 23 are hues spaced 360/23 degrees apart: k=17 gives hue 0 and k=39 gives
        // hue 344.
        for (int k = 0; k < 40; ++k) {
            const QColor c = k < 17 ? QColor(base[k]) : QColor::fromHsv((k - 17) * 360 / 23, 200, 230);
            auto *b = new QToolButton(grid);
            b->setFixedSize(16, 16);
            b->setStyleSheet(QStringLiteral("background:%1;border:1px solid gray").arg(c.name()));
            // A click on a button inside a widget action leaves the menu open, so the menu is
            // closed before the colour is applied.
            connect(b, &QToolButton::clicked, this, [this, i, c, menu] { menu->close(); SetChannelColour(i, c); });
            gg->addWidget(b, k / 8, k % 8);
        }
        auto *wa = new QWidgetAction(menu);
        wa->setDefaultWidget(grid);
        menu->addAction(wa);
        menu->addAction(T(QStringLiteral("MoreColors")), this, [this, i] {
            const QColor c = QColorDialog::getColor(QColor(Scope.Ch[i].Colour), this);
            if (c.isValid())
                SetChannelColour(i, c);
        });
        clrCh[i]->setMenu(menu);
        // 0 with one decimal, the separator as every value the display shows later.
        LEDCh[i] = new QLineEdit(QLocale().toString(0.0, 'f', 1), g);
        LEDCh[i]->setObjectName(QStringLiteral("LEDCh%1").arg(i + 1));
        LEDCh[i]->setReadOnly(true);
        LEDCh[i]->setEnabled(false);
        LEDCh[i]->setAlignment(Qt::AlignRight);
        CBShowWawe[i] = new QCheckBox(T(QStringLiteral("Show")), g);
        CBShowWawe[i]->setObjectName(QStringLiteral("CBShowWawe%1").arg(i + 1));
        CBShowWawe[i]->setChecked(true);
        ShowMark[i] = new QCheckBox(T(QStringLiteral("ShowMark")), g);
        ShowMark[i]->setObjectName(QStringLiteral("AdvOfficeCheckBox%1").arg(i + 2));
        gl->addWidget(sooCh[i], 0, 0);
        gl->addWidget(clrCh[i], 0, 1);
        gl->addWidget(CBChannel[i], 1, 0, 1, 3);
        gl->addWidget(new QLabel(QStringLiteral("PV:"), g), 2, 0, Qt::AlignRight);
        gl->addWidget(LEDCh[i], 2, 1, 1, 2);
        gl->addWidget(CBShowWawe[i], 3, 0);
        gl->addWidget(ShowMark[i], 3, 1, 1, 2);
        chans->addWidget(g);

        // clicked fires only on user clicks, not on setChecked. So syncControls can set the button
        // without running sooChClick again.
        connect(sooCh[i], &QPushButton::clicked, this, [this, i] { sooChClick(i); });
        // activated fires only on a user choice. So the setCurrentIndex calls in FormCreate and
        // FormShow do not reach CBChxChange.
        connect(CBChannel[i], qOverload<int>(&QComboBox::activated), this, [this, i] { CBChxChange(i); });
        // When Scope refuses the change, the box goes back to checked and nothing else changes.
        // Otherwise the count of shown waves is copied from Scope, and the channel's newest-run
        // series and its earlier-run series follow the box.
        connect(CBShowWawe[i], &QCheckBox::clicked, this, [this, i](bool on) {
            if (!Scope.ShowWave(i, on)) {
                CBShowWawe[i]->setChecked(true);
                return;
            }
            WavesShown = Scope.NumWaweVisible;
            Series[i]->setVisible(on);
            for (VKChart::Series *s : m_extra[i]) s->setVisible(on);
            CheckScopeActive();
        });
        // toggled, unlike clicked, also fires on changes made by code, so the marks are redrawn
        // either way.
        connect(ShowMark[i], &QCheckBox::toggled, this, [this] { UpdateChart(); });
    }

    auto *right = new QVBoxLayout;
    TBLive = new QPushButton(T(QStringLiteral("Live")), this);
    TBLive->setObjectName(QStringLiteral("TBLive"));
    BtnLog = new QPushButton(T(QStringLiteral("DataLog")), this);
    BtnLog->setObjectName(QStringLiteral("BtnLog"));
    right->addWidget(TBLive);
    right->addWidget(BtnLog);
    auto tool = [this](const QString &name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(40);
        return b;
    };
    auto *hist = new QGroupBox(T(QStringLiteral("Hystorical")), this);
    auto *hl = new QHBoxLayout(hist);
    AdvToolButton9 = tool(QStringLiteral("AdvToolButton9"), QStringLiteral("<"));
    TBTrendStop = tool(QStringLiteral("TBTrendStop"), T(QStringLiteral("STOP")));
    // It reads "STOP" or "Play" by turns: as wide as the longer of the two from the start, so the
    // word fits and nothing beside it moves when it changes.
    {
        int wide = 0;
        for (const QString &caption : {T(QStringLiteral("STOP")), T(QStringLiteral("Play"))}) {
            TBTrendStop->setText(caption);
            wide = std::max(wide, TBTrendStop->sizeHint().width());
        }
        TBTrendStop->setText(T(QStringLiteral("STOP")));
        TBTrendStop->setMinimumWidth(wide);
    }
    AdvToolButton6 = tool(QStringLiteral("AdvToolButton6"), QStringLiteral(">"));
    hl->addWidget(AdvToolButton9);
    hl->addWidget(TBTrendStop);
    hl->addWidget(AdvToolButton6);
    right->addWidget(hist);
    auto *act = new QGroupBox(T(QStringLiteral("Actions")), this);
    auto *al = new QVBoxLayout(act);
    AdvToolButton8 = tool(QStringLiteral("AdvToolButton8"), T(QStringLiteral("Clear")));
    AdvToolButton7 = tool(QStringLiteral("AdvToolButton7"), T(QStringLiteral("Save")));
    AdvToolButton5 = tool(QStringLiteral("AdvToolButton5"), T(QStringLiteral("Export")));
    for (auto *b : {AdvToolButton8, AdvToolButton7, AdvToolButton5}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        al->addWidget(b);
    }
    right->addWidget(act);
    auto *xs = new QGroupBox(T(QStringLiteral("XScale")), this);
    auto *xl = new QGridLayout(xs);
    CBFilt = new QCheckBox(T(QStringLiteral("Filter")), xs);
    CBFilt->setObjectName(QStringLiteral("CBFilt"));
    CBFilt->setChecked(true);
    SeWinMin = new QSpinBox(xs);
    SeWinMin->setObjectName(QStringLiteral("SeWinMin"));
    SeWinMin->setRange(0, 59);
    SEWinSec = new QSpinBox(xs);
    SEWinSec->setObjectName(QStringLiteral("SEWinSec"));
    SEWinSec->setRange(0, 59);
    SEWinSec->setValue(20);
    xl->addWidget(CBFilt, 0, 0, 1, 2);
    xl->addWidget(new QLabel(T(QStringLiteral("Min")), xs), 1, 0);
    xl->addWidget(SeWinMin, 1, 1);
    xl->addWidget(new QLabel(T(QStringLiteral("Sec")), xs), 2, 0);
    xl->addWidget(SEWinSec, 2, 1);
    right->addWidget(xs);
    auto *ys = new QGroupBox(T(QStringLiteral("YScale")), this);
    auto *yl = new QGridLayout(ys);
    SEDspMax = new QSpinBox(ys);
    SEDspMax->setObjectName(QStringLiteral("SEDspMax"));
    SEDspMax->setRange(-100000, 100000);
    SEDspMax->setValue(120);
    TB_YReset = tool(QStringLiteral("TB_YReset"), T(QStringLiteral("Reset")));
    yl->addWidget(new QLabel(T(QStringLiteral("Max")), ys), 0, 0);
    yl->addWidget(SEDspMax, 0, 1);
    yl->addWidget(TB_YReset, 1, 0, 1, 2);
    right->addWidget(ys);
    right->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(Chart->widget(), 1);
    left->addLayout(chans);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right);

    tmrSampling = new QTimer(this);
    tmrSampling->setObjectName(QStringLiteral("tmrSampling"));
    tmrSampling->setInterval(50);
    tmrSampling->setSingleShot(true);   // restarted after each pass, so passes never overlap
    connect(tmrSampling, &QTimer::timeout, this, &TFormVKScope::tick);

    connect(TBLive, &QPushButton::clicked, this, [] { VKOpenTool(TVKTool::WaveViewer); });
    connect(BtnLog, &QPushButton::clicked, this, [] { VKOpenTool(TVKTool::DataLog); });
    // Scope keeps the paused state, and the caption is taken from it after each toggle, so the two
    // cannot drift apart.
    connect(TBTrendStop, &QToolButton::clicked, this, [this] {
        Scope.TogglePause();
        TBTrendStop->setText(T(Scope.PauseDataLog ? QStringLiteral("Play") : QStringLiteral("STOP")));
    });
    // Each move changes Scope's window, and the redraw that follows shows it.
    connect(AdvToolButton6, &QToolButton::clicked, this, [this] { Scope.MoveLater(); UpdateChart(); });
    connect(AdvToolButton9, &QToolButton::clicked, this, [this] { Scope.MoveEarlier(); UpdateChart(); });
    connect(AdvToolButton8, &QToolButton::clicked, this, [this] { Scope.Clear(); UpdateChart(); });
    connect(AdvToolButton7, &QToolButton::clicked, this, [this] { VKSaveFormImg(this); });
    connect(AdvToolButton5, &QToolButton::clicked, this, &TFormVKScope::actExportExecute);
    // The filter is a global setting handed to VKScopeSetFilter; Scope does not hold it.
    connect(CBFilt, &QCheckBox::clicked, this, [](bool on) { VKScopeSetFilter(on); });
    // One handler serves both boxes and always sends the pair. The signal blockers stop the
    // restored values from calling this handler again. Example: WindowMs 20000 puts back 0 min and
    // 20 s.
    auto win = [this] {
        if (!Scope.SetWindow(SeWinMin->value(), SEWinSec->value())) {
            // An empty window cannot be drawn: the previous length comes back.
            QSignalBlocker b1(SeWinMin), b2(SEWinSec);
            SeWinMin->setValue(Scope.WindowMs / 60000);
            SEWinSec->setValue(Scope.WindowMs / 1000 % 60);
        }
        UpdateChart();
    };
    connect(SeWinMin, qOverload<int>(&QSpinBox::valueChanged), this, win);
    connect(SEWinSec, qOverload<int>(&QSpinBox::valueChanged), this, win);
    // A value Scope refuses is replaced by Scope's current maximum, with signals blocked so no
    // second call follows. The axes are reapplied in both cases.
    connect(SEDspMax, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!Scope.SetYMax(v)) {
            QSignalBlocker b(SEDspMax);
            SEDspMax->setValue(int(Scope.YMax));
        }
        applyAxes();
    });
    // The box is set to 120 with its signals blocked, so SetYMax is not called with that value;
    // the axes come from whatever ResetY left in Scope.
    connect(TB_YReset, &QToolButton::clicked, this, [this] {
        Scope.ResetY();
        QSignalBlocker b(SEDspMax);
        SEDspMax->setValue(120);
        applyAxes();
    });
    // The ON/OFF buttons, displays and colour icons start out matching Scope's channels.
    syncControls();
}

void TFormVKScope::FormCreate()
{
    // Until a model's lists are built each channel offers the four channel slots, channel n on
    // slot n; three waves count as shown, as the program has always started.
    for (int i = 0; i < 4; ++i) {
        // Every item carries -1 as its data, so CBChxChange gives a channel Rule -1 until FormShow
        // builds a model's lists.
        for (int c = 1; c <= 4; ++c)
            CBChannel[i]->addItem(QStringLiteral("Ch%1").arg(c), -1);
        CBChannel[i]->setCurrentIndex(i);
    }
    // These start-up values overwrite the header's defaults: CrossHairOn becomes false here.
    WavesShown = 3;
    CrossHairOn = false;
    CrossHairX = -1;
}

void TFormVKScope::FormShow()
{
    // Shown for another model than the one its points were read from: those points are another
    // unit's and go, so that the curves and the export hold one unit's readings.
    if (VKActiveRecipe != m_model) {
        Scope.Clear();
        m_model = VKActiveRecipe;
        // Nor do the displays keep another unit's last values: they start as the window did.
        for (QLineEdit *led : LEDCh)
            led->setText(QLocale().toString(0.0, 'f', 1));
    }
    const TScopeFamily f = VKScopeFamily();
    const QVector<TScopeEntry> entries = VKScopeEntries(f, *m_src);
    // When the family offers no entries, the lists keep their previous items and Scope.Family
    // becomes None.
    if (!entries.isEmpty()) {
        Scope.Family = f;
        const QVector<int> init = VKScopeInitialEntries(f);
        for (int i = 0; i < 4; ++i) {
            QSignalBlocker b(CBChannel[i]);
            CBChannel[i]->clear();
            for (const TScopeEntry &e : entries)
                CBChannel[i]->addItem(e.Text, e.Rule);
            // QVector::value yields 0 for a missing index, and qMin clamps to the last entry.
            // Example: 3 entries and an initial index of 5 select index 2.
            CBChannel[i]->setCurrentIndex(qMin(init.value(i), int(entries.size()) - 1));
            CBChannel[i]->setToolTip(CBChannel[i]->currentText());
            Scope.Ch[i].Rule = CBChannel[i]->currentData().toInt();
        }
        // Decimals depend on the family. VK64 sets 0 for channels 1 to 3 and leaves channel 4 as
        // it is. SV1PH sets 1 for all four. SVxPH sets 1 for channels 1 to 3. Any other family
        // asks the source for the decimals of entries 15, 10 and 12 for channels 1, 2 and 3, and
        // leaves channel 4 as it is.
        for (int i = 0; i < 4; ++i) {
            if (f == TScopeFamily::VK64)
                Scope.Ch[i].Decimals = i < 3 ? 0 : Scope.Ch[i].Decimals;
            else if (f == TScopeFamily::SV1PH)
                Scope.Ch[i].Decimals = 1;
            else if (f == TScopeFamily::SVxPH)
                Scope.Ch[i].Decimals = i < 3 ? 1 : Scope.Ch[i].Decimals;
            else if (i < 3)
                Scope.Ch[i].Decimals = m_src->Dec(i == 0 ? 15 : i == 1 ? 10 : 12);
        }
    } else {
        Scope.Family = TScopeFamily::None;
    }
    // Which of the two tool buttons appear depends on the unit kind, and this is checked again at
    // each show.
    TBLive->setVisible(IsTalixC() || IsTaleX());
    BtnLog->setVisible(IsTalixCx());
    syncControls();
    // The curves drawn are the store's: none of another unit's, whether or not sampling runs.
    UpdateChart();
}

void TFormVKScope::CBChxChange(int ch)
{
    CBChannel[ch]->setToolTip(CBChannel[ch]->currentText());
    const QVariant d = CBChannel[ch]->currentData();
    // An item without data gives Rule -1. While VK64 is the active recipe, rule 3 shows one
    // decimal and every other rule shows none.
    Scope.Ch[ch].Rule = d.isValid() ? d.toInt() : -1;
    if (VKActiveRecipe == QLatin1String("VK64"))
        Scope.Ch[ch].Decimals = Scope.Ch[ch].Rule == 3 ? 1 : 0;
}

void TFormVKScope::sooChClick(int ch)
{
    // Switching on re-reads the rule from the list first and shows the series if its box is
    // checked. After SwitchChannel, syncControls sets the button from Scope's state, so a switch
    // Scope did not carry out is undone on the button.
    const bool on = sooCh[ch]->isChecked();
    if (on) {
        CBChxChange(ch);
        Series[ch]->setVisible(CBShowWawe[ch]->isChecked());
    }
    Scope.SwitchChannel(ch, on);
    syncControls();
    CheckScopeActive();
}

bool TFormVKScope::CheckScopeActive()
{
    const bool run = Scope.CheckScopeActive();
    // A running timer is left alone, so a pending pass is not pushed back. The timer stops as soon
    // as Scope reports that sampling should not run.
    if (run && !tmrSampling->isActive())
        tmrSampling->start();
    else if (!run)
        tmrSampling->stop();
    return run;
}

void TFormVKScope::syncControls()
{
    for (int i = 0; i < 4; ++i) {
        sooCh[i]->setChecked(Scope.Ch[i].On);
        sooCh[i]->setText(Scope.Ch[i].On ? T("ChOn", "ON") : T("ChOff", "OFF"));
        LEDCh[i]->setEnabled(Scope.Ch[i].On);
        QPixmap px(14, 14);
        px.fill(QColor(Scope.Ch[i].Colour));
        clrCh[i]->setIcon(QIcon(px));
    }
}

void TFormVKScope::SetChannelColour(int ch, QColor c)
{
    // Both Colour and SeriesColour take the choice, and syncControls repaints the swatch icon.
    Scope.Ch[ch].Colour = c.rgb();
    Scope.SeriesColour[ch] = c.rgb();
    syncControls();
}

void TFormVKScope::ModelTakesOver(const QString &model)
{
    // The same model taking over again changes nothing. A visible window is hidden, which runs
    // FormClose through hideEvent; a hidden one is closed directly.
    if (model == m_model)
        return;
    if (isVisible())
        hide();   // the hide closes it, as every way of closing does
    else
        FormClose();
}

namespace {
// The source as seen while another model is the active one: nothing it holds is this scope's.
class NotCurrent : public IScopeSource
{
public:
    explicit NotCurrent(const IScopeSource &src) : m_src(src) {}
    uint16_t Word(int n) const override { return m_src.Word(n); }
    uint16_t Raw(int n) const override { return m_src.Raw(n); }
    double Eng(int n) const override { return m_src.Eng(n); }
    int Dec(int n) const override { return m_src.Dec(n); }
    double UMMax(int n) const override { return m_src.UMMax(n); }
    double Max(int n) const override { return m_src.Max(n); }
    double Avg(int n) const override { return m_src.Avg(n); }
    QString Text(int n) const override { return m_src.Text(n); }
    QString Label(int n, const QString &tail) const override { return m_src.Label(n, tail); }
    QString KeyText(const QString &key) const override { return m_src.KeyText(key); }
    double VK64Avg(int which) const override { return m_src.VK64Avg(which); }
    double VSpan() const override { return m_src.VSpan(); }
    double CTSpan() const override { return m_src.CTSpan(); }
    // Every query is passed through to the wrapped source except Current, which always answers
    // false.
    bool Current() const override { return false; }

private:
    // This is only a reference. RefreshGraph builds the wrapper as a temporary, so it lives only
    // for that one call.
    const IScopeSource &m_src;
};
} // namespace

void TFormVKScope::RefreshGraph()
{
    // Only the unit of the model the lists were built for gives points: the rules of its family
    // read another model's words as nonsense.
    if (!m_model.isEmpty() && VKActiveRecipe != m_model)
        Scope.RefreshGraph(Scope.Family, NotCurrent(*m_src));
    else
        Scope.RefreshGraph(VKScopeFamily(), *m_src);
    // Only channels that are on get a new display text; channels that are off keep their last
    // text.
    for (int i = 0; i < 4; ++i)
        if (Scope.Ch[i].On)
            LEDCh[i]->setText(Scope.DisplayText(i));
    UpdateChart();
}

void TFormVKScope::tick()
{
    // The single-shot timer is started again only while Scope.TimerRunning is set. Otherwise it
    // lapses, and CheckScopeActive starts it again later.
    RefreshGraph();
    if (Scope.TimerRunning)
        tmrSampling->start();
}

void TFormVKScope::applyAxes()
{
    // An empty or reversed x range is skipped, and the axis keeps its previous range.
    if (Scope.XMax > Scope.XMin)
        m_ax->setRange(Scope.XMin, Scope.XMax);
    m_ay->setRange(Scope.YMin, Scope.YMax);
    // Labels on round values (0, 20, 40 ... for the default -1..120), never rounded odd ticks.
    m_ay->setTickInterval(VKScopeNiceStep((Scope.YMax - Scope.YMin) / 8));
}

void TFormVKScope::UpdateChart()
{
    applyAxes();
    // The plot width in pixels, never below 1, is passed to Store.Visible as the column count.
    const int cols = qMax(1, int(Chart->plotArea().width()));
    for (int i = 0; i < 4; ++i) {
        const QVector<TScopeRun> runs =
            Scope.Store.Visible(i, int64_t(Scope.XMin), int64_t(Scope.XMax), cols);
        // Runs in colour order: the newest on Series n, earlier ones on extra series.
        const int extra = int(runs.size()) - 1;
        // Extra series are only ever added, never removed; surplus ones are cleared and hidden.
        // Example: with 3 runs and 4 extra series, extras 0 and 1 take runs 0 and 1, extras 2 and
        // 3 are emptied, and run 2 goes to Series[i].
        while (m_extra[i].size() < extra) {
            m_extra[i].push_back(Chart->addSeries(VKChart::SeriesKind::Line, m_ax, m_ay));
        }
        const bool vis = Scope.Ch[i].Visible;
        for (int k = 0; k < m_extra[i].size(); ++k) {
            VKChart::Series *s = m_extra[i][k];
            if (k < extra) {
                s->setPen(QPen(QColor(runs[k].Colour), 2));
                s->replace(runs[k].Points);
                s->setVisible(vis);
            } else {
                s->clear();
                s->setVisible(false);
            }
        }
        // With no runs the main series is emptied, but it still takes the channel's visibility.
        if (runs.isEmpty()) {
            Series[i]->clear();
        } else {
            Series[i]->setPen(QPen(QColor(runs.back().Colour), 2));
            Series[i]->replace(runs.back().Points);
        }
        Series[i]->setVisible(vis);
        // Marks need a visible channel, a checked box and at least one run. They are taken from
        // the newest run only, at most MaxMarks of them, with labels a shade darker than the run.
        const bool marks = vis && ShowMark[i] && ShowMark[i]->isChecked() && !runs.isEmpty();
        if (marks) {
            const QColor c(runs.back().Colour);
            Marks[i]->setColor(c);
            Marks[i]->setBorderColor(c);
            Marks[i]->setPointLabelsColor(c.darker(150));
            Marks[i]->replace(VKScopeMarkPoints(runs.back().Points, MaxMarks));
        } else {
            Marks[i]->clear();
        }
        Marks[i]->setVisible(marks);
    }
    // The overlay from paintOver is drawn again with the new axes.
    Chart->viewport()->update();
}

void TFormVKScope::SetBtnLogEnabled(bool enabled) { BtnLog->setEnabled(enabled); }

void TFormVKScope::actExportExecute()
{
    // One export window is shared by every use. It is created on first use, then refilled from
    // Scope and a grab of this whole window each time.
    if (!FormScopeExport)
        FormScopeExport = new TFormScopeExport();
    FormScopeExport->Fill(Scope, grab());
    FormScopeExport->show();
    FormScopeExport->raise();
}

void TFormVKScope::showEvent(QShowEvent *e)
{
    // A window given back by the window manager (restored from its icon) was never closed: its
    // lists and channels stay as they were.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

// Every way the window goes away ends in a hide that the program made: the close button and the
// window manager's close (through closeEvent and reject), Escape (reject), a hide by code. The
// window manager's own hides (minimising) are spontaneous and close nothing.
void TFormVKScope::hideEvent(QHideEvent *e)
{
    if (!e->spontaneous())
        FormClose();
    QDialog::hideEvent(e);
}

void TFormVKScope::FormClose()
{
    // The buttons and displays are set from Scope after Close, so they show the channels as Scope
    // left them.
    tmrSampling->stop();
    Scope.Close();
    syncControls();
}

void TFormVKScope::keyPressEvent(QKeyEvent *e)
{
    // Keys that Scope does not take go to QDialog, where Escape leads to reject and so to the hide
    // that closes the window.
    if (!scopeKey(e))
        QDialog::keyPressEvent(e);
}

bool TFormVKScope::eventFilter(QObject *o, QEvent *e)
{
    // The filter is installed for the whole application. Only key presses aimed at widgets inside
    // this window are taken; the window's own keys go to keyPressEvent.
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && o != this) {
        auto *w = static_cast<QWidget *>(o);
        if (w->window() == this && scopeKey(static_cast<QKeyEvent *>(e)))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

bool TFormVKScope::scopeKey(QKeyEvent *e)
{
    // A spin box with the focus keeps its keys: typing a window length or a maximum must work.
    if (qobject_cast<QSpinBox *>(focusWidget()))
        return false;
    // A key that Scope.Key does not act on goes on as usual. Shift is passed to it as a flag.
    if (!Scope.Key(e->key(), e->modifiers() & Qt::ShiftModifier))
        return false;
    UpdateChart();
    // After a handled key, the chart takes the focus, except for Space or when Shift is held.
    if (e->key() != Qt::Key_Space && !(e->modifiers() & Qt::ShiftModifier))
        Chart->widget()->setFocus();
    return true;
}
