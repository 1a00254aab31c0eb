/*
 * Builds the VK47 page's widgets on the byte-test skeleton and hands every user action to
 * TVKVK47Page, whose return values decide what the widgets keep. Each tick asks the page for a
 * view, and applyView copies it into the meters, the status row, the firing pager and the shared
 * soft-start/delay-trigger place. User input arrives through the button and tab clicks, the
 * soft-start box, the unit-size combo, and Enter or arrow changes in the spins. eventFilter and
 * the valueChanged hooks route those spin changes to the Enter handlers. Hovering over the firing
 * tabs sets m_page.FirInEdit, and leaving them or entering a firing page clears it.
 */
#include "TFormVK47Test1.h"

#include "VKByteRegs.h"
#include "VKGauge.h"
#include "VKMarkedPager.h"
#include "VKSignalLed.h"
#include "VKSteadyWidth.h"
#include "VKTestPollers.h"

#include "VKWheelPolicy.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

using namespace VKByteRows;

TFormVK47Test1::TFormVK47Test1(QWidget *parent) : TVKByteTestForm(parent, StrumSlot), m_page(Session())
{
    // BuildBody must come first: VKLanguage dereferences the labels, gauges and buttons it
    // creates.
    BuildBody();
    VKRefreshDip1();
    VKLanguage();
}

TFormVK47Test1::~TFormVK47Test1() = default;

void TFormVK47Test1::BuildBody()
{
    QWidget *p = PanBody;

    // Current and power reference.
    auto *meters = new QGridLayout;
    _DMAmp = Gauge(p, "_DMAmp", 25, QStringLiteral("25A"));
    LEDCurrent = ValueLabel(p, "LEDCurrent");
    _DMPw = Gauge(p, "_DMPw", 100, QStringLiteral("100%"));
    LEDPower = ValueLabel(p, "LEDPower");
    meters->addWidget(_DMAmp, 0, 0, Qt::AlignHCenter);
    meters->addWidget(LEDCurrent, 1, 0, Qt::AlignHCenter);
    meters->addWidget(_DMPw, 0, 1, Qt::AlignHCenter);
    meters->addWidget(LEDPower, 1, 1, Qt::AlignHCenter);
    meters->setColumnStretch(2, 1);
    // Inserted at body positions 1, 2 and 3 in this order, so each layout lands after the one
    // before.
    BodyLayout->insertLayout(1, meters);
    BodyLayout->insertLayout(2, BuildStatusRow());

    auto *set = new QGridLayout;
    // Row counter of the settings grid; each row takes r++ so the next one goes below it.
    int r = 0;
    lblInput = Label(p, "lblInput");
    set->addLayout(BuildCommandRow(lblInput, nullptr), r++, 0, 1, 4);
    set->addLayout(BuildReferenceRow(), r++, 0, 1, 4);
    AdvComboBox1 = AddRescalingRow(set, r++, "AdvComboBox1");

    // Firing type: one page per type; the cycle time on ZC, the bursts on BF.
    lblFiring = Label(p, "lblFiring");
    lblFirngType = Label(p, "lblFirngType");
    auto *ft = new QHBoxLayout;
    ft->addWidget(lblFiring);
    ft->addWidget(lblFirngType);
    ft->addStretch(1);
    set->addLayout(ft, r++, 0, 1, 4);
    OPFiring = new VKMarkedPager(p);
    OPFiring->setObjectName(QStringLiteral("OPFiring"));
    // pnlfiring is the same pager under a second name.
    pnlfiring = OPFiring;
    auto *zc = new QWidget;
    zc->setObjectName(QStringLiteral("OPFiringZC"));
    lblCt = Label(zc, "lblCt");
    (new QHBoxLayout(zc))->addWidget(lblCt);
    auto *sc = new QWidget;
    sc->setObjectName(QStringLiteral("OPFiringSC"));
    auto *bf = new QWidget;
    bf->setObjectName(QStringLiteral("OPFiringBF"));
    lblBurst = Label(bf, "lblBurst");
    txtNumBurst = Spin(bf, "txtNumBurst", 2, 255);
    auto *bfl = new QHBoxLayout(bf);
    bfl->addWidget(lblBurst);
    bfl->addWidget(txtNumBurst);
    bfl->addStretch(1);
    auto *pa = new QWidget;
    pa->setObjectName(QStringLiteral("OPFiringPA"));
    // Each page is tagged with its Firing register value; the tabClicked lambda below forwards
    // only the first argument, the index.
    OPFiring->addModePage(zc, QStringLiteral("ZC"), int(VKByteRegs::Firing::ZC));
    OPFiring->addModePage(sc, QStringLiteral("SC"), int(VKByteRegs::Firing::SC));
    OPFiring->addModePage(bf, QStringLiteral("BF"), int(VKByteRegs::Firing::BF));
    OPFiring->addModePage(pa, QStringLiteral("PA"), int(VKByteRegs::Firing::PA));
    OPFiring->setMaximumHeight(90);
    set->addWidget(OPFiring, r++, 0, 1, 4);

    // Soft start and delay trigger share one place: only one pair shows at a time.
    lbl_SS = Label(p, "lbl_SS");
    CBSoftStart = new QCheckBox(p);
    CBSoftStart->setObjectName(QStringLiteral("CBSoftStart"));
    // Hidden at start; applyView shows it with lblSSt when the view reports soft start.
    SE_SoftS = Spin(p, "SE_SoftS", 1, 255);
    SE_SoftS->setSuffix(QStringLiteral(" x 10 ms"));
    SE_SoftS->setVisible(false);
    lblSSt = Label(p, "lblSSt");
    lbl_DT = Label(p, "lbl_DT");
    SE_DT = new QDoubleSpinBox(p);
    SE_DT->setObjectName(QStringLiteral("SE_DT"));
    SE_DT->setRange(0.0, 5.0);
    SE_DT->setSingleStep(0.1);
    SE_DT->setDecimals(1);
    SE_DT->setSuffix(QStringLiteral(" msec."));
    // Without keyboard tracking, valueChanged does not fire on each typed digit, only on arrows or
    // when the text is committed.
    SE_DT->setKeyboardTracking(false);
    lbl_DT->setVisible(false);
    SE_DT->setVisible(false);
    auto *ss = new QHBoxLayout;
    ss->addWidget(CBSoftStart);
    ss->addWidget(SE_SoftS);
    ss->addWidget(lblSSt);
    ss->addStretch(1);
    // lbl_SS and lbl_DT share cell (r,0), and the soft-start row and SE_DT share column 1;
    // visibility alone picks which pair is seen.
    set->addWidget(lbl_SS, r, 0);
    set->addWidget(lbl_DT, r, 0);
    set->addLayout(ss, r, 1, 1, 3);
    set->addWidget(SE_DT, r++, 1);
    // Whichever pair shows, the place keeps the room of both: the unit's firing option coming in
    // moves nothing around it.
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_SS, lbl_DT, SE_DT, CBSoftStart, SE_SoftS, lblSSt})
        VKKeepRoomWhenHidden(w);

    // Each helper takes its own row number through r++.
    AddAddressRow(set, r++);
    set->addLayout(BuildToolsRow(), r++, 0, 1, 4);
    set->setColumnStretch(3, 1);
    BodyLayout->insertLayout(3, set);

    connect(GBInpSel, &QPushButton::clicked, this, &TFormVK47Test1::GBInpSelClick);
    connect(OPFiring, &VKMarkedPager::tabClicked, this, [this](int index, int) { OPFiringClick(index); });
    connect(CBSoftStart, &QCheckBox::clicked, this, &TFormVK47Test1::CBSoftStartClick);
    // The unit-size index goes straight to the page; nothing on this form changes with it.
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) { m_page.UnitSizeChanged(index); });

    // Keys of the spins come to eventFilter; arrows (value changes while focused) as the spins' own.
    for (QObject *o : {static_cast<QObject *>(SERescaling), static_cast<QObject *>(SE_SoftS),
                       static_cast<QObject *>(SE_DT), static_cast<QObject *>(txtNumBurst)})
        o->installEventFilter(this);
    // The mouse on a firing tab holds the refresh off the pager; on the pages below it, not.
    OPFiring->tabBar()->setAttribute(Qt::WA_Hover);
    // The hover attribute set on the tab bar is needed for it to receive the HoverEnter/HoverLeave
    // events that eventFilter uses for FirInEdit.
    OPFiring->tabBar()->installEventFilter(this);
    // eventFilter recognises these pages by OPFiring being their grandparent, and clears FirInEdit
    // when the mouse enters one.
    for (int i = 0; i < OPFiring->count(); ++i)
        OPFiring->widget(i)->installEventFilter(this);
    // Connects a spin's own value changes to its Enter handler, for the arrows and wheel.
    auto arrows = [this](QAbstractSpinBox *s, void (TFormVK47Test1::*fn)()) {
        auto run = [this, s, fn] {
            // Skips changes VKWheelPolicy does not count as the user's, such as refresh writes,
            // and skips them when OffLineKey() is true.
            if (!VKWheelPolicy::UserChange(s) || m_page.OffLineKey())
                return;
            (this->*fn)();
        };
        // QSpinBox and QDoubleSpinBox have different valueChanged signals, so the cast picks the
        // right one; run takes no arguments and fits both.
        if (auto *i = qobject_cast<QSpinBox *>(s))
            connect(i, &QSpinBox::valueChanged, this, run);
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(s))
            connect(d, &QDoubleSpinBox::valueChanged, this, run);
    };
    arrows(SE_SoftS, &TFormVK47Test1::SE_SoftSEnter);
    arrows(SE_DT, &TFormVK47Test1::SE_DTEnter);
    arrows(txtNumBurst, &TFormVK47Test1::txtNumBurstEnter);
}

bool TFormVK47Test1::eventFilter(QObject *o, QEvent *e)
{
    if (o == OPFiring->tabBar()) {
        // Both plain and hover enter/leave are handled, so either event kind sets or clears the
        // flag.
        if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter)
            m_page.FirInEdit = true;
        else if (e->type() == QEvent::Leave || e->type() == QEvent::HoverLeave)
            m_page.FirInEdit = false;
        // Tab bar events still reach the base filter after the flag is set.
        return TVKTestPageForm::eventFilter(o, e);
    }
    if (e->type() == QEvent::Enter && o->parent() && o->parent()->parent() == OPFiring) {
        m_page.FirInEdit = false;   // the mouse went down from the tabs into the firing panel
        return TVKTestPageForm::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress)
        return TVKTestPageForm::eventFilter(o, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    // Return and keypad Enter both become 13, the one code SpinKeyPress and the SERescaling branch
    // compare.
    const int k = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : key;
    // The typed text is committed before SERescalingEnter, so the handler reads what was typed.
    if (k == 13 && o == SERescaling)
        CommitText(static_cast<QAbstractSpinBox *>(o));
    if (o == SERescaling) {
        if (k == 13)
            SERescalingEnter();
        // False lets SERescaling still handle the key itself.
        return false;
    }
    // Keys for the three other watched spins; SpinKeyPress returns false for anything else, so the
    // key passes on.
    return SpinKeyPress(o, k);
}

void TFormVK47Test1::VKLanguage()
{
    // Base texts first, then this page's own.
    TVKByteTestForm::VKLanguage();
    auto T = [this](const char *key) { return m_page.Text(QLatin1String(key)); };
    lblInput->setText(T("Input"));
    // The caption follows the button's checked state; applyView may set it again through
    // ApplyStatus.
    GBInpSel->setText(T(GBInpSel->isChecked() ? "InternalPower" : "InputAnalogue"));
    // Calibration and Reset stand to its right: the button keeps the width of its wider caption.
    VKReserveWidthFor(GBInpSel, {T("InternalPower"), T("InputAnalogue")});
    lblFiring->setText(T("FiringType"));
    lbl_SS->setText(T("SoftStart"));
    lbl_DT->setText(T("DelayTrig"));
    CBSoftStart->setText(T("Enable"));
    lblBurst->setText(T("NumBurst"));
    _DMAmp->setTitle(T("MonCurrent"));
    _DMPw->setTitle(T("MonPower"));
}

// ---- refresh ----

void TFormVK47Test1::VKRefreshTestValue()
{
    // An empty view, as when the polling thread does not exist, leaves every widget as it was.
    if (const auto v = m_page.BuildView())
        applyView(*v);
}

void TFormVK47Test1::applyView(const TVKVK47View &v)
{
    // The link error is shown on every view; the measure and firing groups apply only when their
    // flags are set.
    ShowLinkError(v.linkError);
    if (v.measures) {
        LEDCurrent->setText(QString::number(v.current));
        // The gauge limit follows the view each tick; for example, a span of 25 makes the gauge
        // top 25 with caption "25A".
        _DMAmp->setMaximum(v.currentSpan);
        _DMAmp->setMaxText(QStringLiteral("%1A").arg(v.currentSpan));
        _DMAmp->setPosition(v.current);
        // The load shape red while calibrating.
        ShowLoad(v.status.calibrating ? std::optional(QColor(Qt::red)) : std::nullopt);
        ApplyStatus(v.status, v.inpSelText);
        SetIfUnfocused(SBPw, v.reference);
        LEDPower->setText(QString::number(v.referencePercent));
        _DMPw->setPosition(v.referencePercent);
    }
    if (v.firing) {
        // The tab follows the unit unless the mouse is on it; this never writes.
        if (v.firingTab) {
            lblFirngType->setText(v.firingText);
            // showMode moves the pager without tabClicked, so OPFiringClick is not reached from
            // here.
            OPFiring->showMode(*v.firingTab);
        }
        lbl_DT->setVisible(v.delayTrigger);
        SE_DT->setVisible(v.delayTrigger);
        SE_SoftS->setVisible(v.softStart);
        lblSSt->setVisible(v.softStart);
        {
            // Blocked so the refresh ticking the box sends no change signal.
            const QSignalBlocker b(CBSoftStart);
            CBSoftStart->setChecked(v.softStart);
        }
        // The box and its label follow softStartBox, separately from the time spin and its text,
        // which follow softStart.
        lbl_SS->setVisible(v.softStartBox);
        CBSoftStart->setVisible(v.softStartBox);
        SetIfUnfocused(txtNumBurst, v.bursts);
        SetIfUnfocused(SE_DT, v.delayTriggerMs);
        lblCt->setText(v.cycleText);
        lblSSt->setText(v.softStartText);
        SetIfUnfocused(SE_SoftS, v.softStartTime);
    }
}

// ---- commands ----

void TFormVK47Test1::GBInpSelClick() { GBInpSel->setChecked(m_page.ToggleClick(VKByteRegs::CmdReferenceSerial)); }

// `tab` is the clicked tab index.
void TFormVK47Test1::OPFiringClick(int tab)
{
    // Nothing written: the pager goes back to the unit's type.
    if (!m_page.FiringClick(tab) && m_page.FiringTab() >= 0)
        OPFiring->showMode(m_page.FiringTab());
}

void TFormVK47Test1::CBSoftStartClick(bool ticked)
{
    // A refused click puts the tick back without a signal, so CBSoftStartClick does not run again.
    if (!m_page.SoftStartClick(ticked)) {
        const QSignalBlocker b(CBSoftStart);
        CBSoftStart->setChecked(!ticked);
    }
}

bool TFormVK47Test1::SpinKeyPress(QObject *Sender, int Key)
{
    // True means the key is taken; false lets the spin handle it.
    if (Sender != SE_SoftS && Sender != SE_DT && Sender != txtNumBurst)
        return false;
    // Off line, every key in these spins is taken before the Enter check.
    if (m_page.OffLineKey())
        return true;
    if (Key != 13)
        return false;
    if (Sender == SE_SoftS)
        SE_SoftSEnter();
    else if (Sender == SE_DT)
        SE_DTEnter();
    else
        txtNumBurstEnter();
    // After its handler runs, Enter still goes on to the spin.
    return false;
}

// The Enter handlers take the typed text clamped into the spin's limits, and act only on the spin
// the user is in.
void TFormVK47Test1::SE_SoftSEnter()
{
    // Acts only on a change the user made and only while the polling thread exists; otherwise
    // nothing is written.
    if (!VKWheelPolicy::UserChange(SE_SoftS) || !Session().ThreadExists())
        return;
    // The typed text becomes the value first, so the commit sends what was typed.
    CommitText(SE_SoftS);
    m_page.SoftStartTimeCommit(SE_SoftS->value());
}

void TFormVK47Test1::SE_DTEnter()
{
    // Same guards as SE_SoftSEnter.
    if (!VKWheelPolicy::UserChange(SE_DT) || !Session().ThreadExists())
        return;
    CommitText(SE_DT);
    m_page.DelayTriggerCommit(SE_DT->value());
}

void TFormVK47Test1::txtNumBurstEnter()
{
    // Same guards; the spin limits the burst count to 2 through 255.
    if (!VKWheelPolicy::UserChange(txtNumBurst) || !Session().ThreadExists())
        return;
    CommitText(txtNumBurst);
    m_page.BurstsCommit(txtNumBurst->value());
}

// ---- on and off line ----

void TFormVK47Test1::AfterOffLine()
{
    // Going off line ends simulation and any wait for calibration.
    Simulation = false;
    m_page.EndCalibrationWait();
}

TVKTestSession::Profile TFormVK47Test1::MakeProfile()
{
    // The base profile with only the tick changed to RefreshMs, 20 ms.
    TVKTestSession::Profile p = TVKByteTestForm::MakeProfile();
    p.tickMs = RefreshMs;
    return p;
}

// The VK47 poller singleton serves this page.
IVKTestPoller &TFormVK47Test1::Poller() { return VKVK47PollerInstance(); }
