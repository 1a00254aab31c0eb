#include "TFormVK64Test1.h"

#include "TPollingVK64.h"
#include "VKByteRegs.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKMarkedPager.h"
#include "VKSignalLed.h"
#include "VKSteadyWidth.h"
#include "VKTestPollers.h"

#include "VKWheelPolicy.h"
#include <QAbstractSpinBox>
#include <QComboBox>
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

#include <functional>

using namespace VKByteRows;

namespace {

// Enter in a spin box goes to its page handler; the spin's own arrows go through valueChanged.
class EnterFilter : public QObject
{
public:
    EnterFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // The typed text becomes the value first, without a change signal: the Enter
                // writes once, with what was typed, not the value from before.
                if (auto *sb = qobject_cast<QAbstractSpinBox *>(o))
                    CommitText(sb);
                m_onEnter();
            }
        }
        return false;
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

TFormVK64Test1::TFormVK64Test1(QWidget *parent) : TVKByteTestForm(parent, StrumSlot), m_page(Session())
{
    PresetFocusesFirst = true;
    BuildBody();
    tmrMedie.setObjectName(QStringLiteral("tmrMedie"));
    tmrMedie.setInterval(1000);
    connect(&tmrMedie, &QTimer::timeout, this, &TFormVK64Test1::tmrMedieTimer);
    VKPollSetVK64Page(this);
    VKRefreshDip1();
    VKLanguage();
}

TFormVK64Test1::~TFormVK64Test1()
{
    // A thread still bound to the page's buffers must end before they go.
    if (PollingVK64 && VKPollVK64Page() == this)
        VKFreePolling(PollingVK64);
    if (VKPollVK64Page() == this)
        VKPollSetVK64Page(nullptr);
}

void TFormVK64Test1::BuildBody()
{
    QWidget *p = PanBody;
    auto *grid = new QGridLayout;
    int col = 0;
    auto addMeter = [&](QLabel *&led, VKGauge *&g, const char *ledName, const char *gName, double max,
                        const QString &maxText) {
        led = ValueLabel(p, ledName);
        g = Gauge(p, gName, max, maxText);
        grid->addWidget(g, 0, col, Qt::AlignHCenter);
        grid->addWidget(led, 1, col, Qt::AlignHCenter);
        ++col;
    };
    addMeter(_LEDVoltage, _DMVoltage, "_LEDVoltage", "_DMVoltage", m_page.V_Span, QStringLiteral("265V"));
    addMeter(_LEDCurrent, _DMAmp, "_LEDCurrent", "_DMAmp", m_page.CT_Span, QStringLiteral("25A"));
    addMeter(_LEDReadPower, _DMReadPower, "_LEDReadPower", "_DMReadPower", 100, QStringLiteral("100%"));
    addMeter(_LEDPower, _DMPw, "_LEDPower", "_DMPw", 255, QStringLiteral("100%"));
    addMeter(_LEDCurrentLimit, _DMAmpLimit, "_LEDCurrentLimit", "_DMAmpLimit", m_page.CT_Span, QStringLiteral("25A"));
    _DMAmp->setSplitColour(QColor(0xFF, 0x80, 0x00));
    BodyLayout->insertLayout(1, grid);

    // Status lights: the three alarms, then current limit, temperature and feedback.
    LedBlue2 = new VKSignalLed(p, QColor(0, 80, 230));
    LedBlue3 = new VKSignalLed(p, QColor(0, 80, 230));
    LedBlue4 = new VKSignalLed(p, QColor(0, 80, 230));
    LedBlue2->setObjectName(QStringLiteral("LedBlue2"));
    LedBlue3->setObjectName(QStringLiteral("LedBlue3"));
    LedBlue4->setObjectName(QStringLiteral("LedBlue4"));
    BodyLayout->insertLayout(2, BuildStatusRow({LedBlue2, LedBlue3, LedBlue4}));

    // Commands and settings.
    auto *set = new QGridLayout;
    int r = 0;
    GBCurLimSel = Button(p, "GBCurLimSel", QString(), true);
    set->addLayout(BuildCommandRow(nullptr, GBCurLimSel), r++, 0, 1, 4);
    set->addLayout(BuildReferenceRow(), r++, 0, 1, 4);

    lblCurLim = Label(p, "lblCurLim");
    SBCurrentLimit = new QSlider(Qt::Horizontal, p);
    SBCurrentLimit->setObjectName(QStringLiteral("SBCurrentLimit"));
    SBCurrentLimit->setRange(0, 255);
    set->addWidget(lblCurLim, r, 0);
    set->addWidget(SBCurrentLimit, r++, 1, 1, 3);

    ComboBox2 = AddRescalingRow(set, r++, "ComboBox2");
    lblVoltage = Label(p, "lblVoltage");
    AdvComboBox2 = new QComboBox(p);
    AdvComboBox2->setObjectName(QStringLiteral("AdvComboBox2"));
    AdvComboBox2->addItems({QStringLiteral("240V"), QStringLiteral("480V")});
    set->addWidget(lblVoltage, r, 2);
    set->addWidget(AdvComboBox2, r++, 3);

    OPFeedback = new VKMarkedPager(p);
    OPFeedback->setObjectName(QStringLiteral("OPFeedback"));
    {
        const char *tabs[][2] = {{"OPFeedV2", "V2"}, {"OPFeedV", "V"}, {"OPFeedI", "I"}, {"OPFeedP", "P (VxI)"}};
        for (int i = 0; i < 4; ++i) {
            auto *w = new QWidget;
            w->setObjectName(QLatin1String(tabs[i][0]));
            OPFeedback->addModePage(w, QLatin1String(tabs[i][1]), VKByteRegs::FeedbackCode(VKByteRegs::Feedback(i)));
        }
        // Every caption stays whole whatever room the window gives the page: with scroll arrows
        // the pager would take less than its tabs need and hide the last behind the arrows.
        OPFeedback->setUsesScrollButtons(false);
        OPFeedback->setElideMode(Qt::ElideNone);
        // Only the tabs carry meaning: the pages below them stay empty.
        OPFeedback->setMaximumHeight(OPFeedback->tabBar()->sizeHint().height() + 4);
    }
    lblFeedBack = Label(p, "lblFeedBack");
    set->addWidget(OPFeedback, r, 0, 1, 2);
    set->addWidget(lblFeedBack, r++, 2, 1, 2);

    lblSoftS = Label(p, "lblSoftS");
    SE_SoftS = Spin(p, "SE_SoftS", 1, 255);
    SE_SoftS->setSuffix(QStringLiteral(" x50 ms"));
    txtFiringOpt = Label(p, "txtFiringOpt");
    // Room for the longest time (255 x 50 ms) from the start: the column does not widen under the
    // controls beside it when the unit's value arrives.
    txtFiringOpt->setMinimumWidth(txtFiringOpt->fontMetrics().horizontalAdvance(QStringLiteral("12750 msec")));
    set->addWidget(lblSoftS, r, 0);
    set->addWidget(SE_SoftS, r, 1);
    set->addWidget(txtFiringOpt, r++, 2);
    lblProp = Label(p, "lblProp");
    txtProp = Spin(p, "txtProp", 1, 255);
    lblInt = Label(p, "lblInt");
    txtInt = Spin(p, "txtInt", 1, 255);
    set->addWidget(lblProp, r, 0);
    set->addWidget(txtProp, r, 1);
    set->addWidget(lblInt, r, 2);
    set->addWidget(txtInt, r++, 3, Qt::AlignLeft);   // a spin box as narrow as its twin, not the stretching column

    AddAddressRow(set, r++);
    AdvGlassButton1 = Button(p, "AdvGlassButton1", QStringLiteral("Scope"));
    set->addLayout(BuildToolsRow(AdvGlassButton1), r++, 0, 1, 4);
    set->setColumnStretch(3, 1);
    BodyLayout->insertLayout(3, set);

    connect(SBCurrentLimit, &QSlider::valueChanged, this, &TFormVK64Test1::SBCurrentLimitChange);
    connect(GBInpSel, &QPushButton::clicked, this, &TFormVK64Test1::GBInpSelClick);
    connect(GBCurLimSel, &QPushButton::clicked, this, &TFormVK64Test1::GBCurLimSelClick);
    connect(OPFeedback, &VKMarkedPager::tabClicked, this, [this](int index, int) { OPFeedbackClick(index); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) { m_page.UnitSizeChanged(index); });
    connect(AdvComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_page.VoltageChanged(index);
        _DMVoltage->setMaximum(m_page.V_Span);
        _DMVoltage->setMaxText(QStringLiteral("%1V").arg(m_page.V_Span));
    });
    AddScopeButton(AdvGlassButton1);

    // Spins: Enter through a filter, arrows (value changes while focused) as the spins' own.
    auto hook = [this](QSpinBox *s, void (TFormVK64Test1::*fn)()) {
        s->installEventFilter(new EnterFilter(s, [this, fn] { (this->*fn)(); }));
        connect(s, &QSpinBox::valueChanged, this, [this, s, fn] {
            if (VKWheelPolicy::UserChange(s))
                (this->*fn)();
        });
    };
    SERescaling->installEventFilter(new EnterFilter(SERescaling, [this] { SERescalingEnter(); }));
    hook(SE_SoftS, &TFormVK64Test1::SE_SoftSEnter);
    hook(txtProp, &TFormVK64Test1::txtPropEnter);
    hook(txtInt, &TFormVK64Test1::txtIntEnter);
}

void TFormVK64Test1::VKLanguage()
{
    TVKByteTestForm::VKLanguage();
    auto T = [this](const char *key) { return m_page.Text(QLatin1String(key)); };
    AdvGlassButton1->setText(T("Scope"));
    GBInpSel->setText(T("InternalPower"));
    GBCurLimSel->setText(T("InternalLimit"));
    // Their captions follow the unit's state: the buttons beside them must not move for it.
    VKReserveWidthFor(GBInpSel, {T("InternalPower"), T("InputExt")});
    VKReserveWidthFor(GBCurLimSel, {T("InternalLimit"), T("CurLimitExt")});
    lblVoltage->setText(T("Tensione"));
    lblCurLim->setText(T("CurLimit"));
    lblSoftS->setText(T("SoftStart"));
    lblProp->setText(T("Prop"));
    lblInt->setText(T("Int"));
    _DMVoltage->setTitle(T("MonVoltage"));
    _DMAmp->setTitle(T("MonCurrent"));
    _DMReadPower->setTitle(T("MonPower"));
    _DMPw->setTitle(T("RefPower"));
    _DMAmpLimit->setTitle(T("CurLimit"));
    LedBlue2->setCaption(T("LedCurLimit"));
    LedBlue3->setCaption(T("LedOverTemp"));
    LedBlue4->setCaption(T("LedFeedV"));
}

// ---- refresh ----

void TFormVK64Test1::VKRefreshTestValue() { applyView(m_page.BuildView()); }

void TFormVK64Test1::applyView(const TVKVK64View &v)
{
    ShowLinkError(v.linkError);
    ApplyStatus(v.status, v.inpSelText);
    GBCurLimSel->setChecked(v.limitFromSerial);
    GBCurLimSel->setText(v.curLimSelText);
    if (v.ledFeedbackV)
        LedBlue4->setOn(*v.ledFeedbackV);
    if (v.ledCurrentLimit) {
        LedBlue2->setOn(*v.ledCurrentLimit);
        _DMAmp->setSplitColour(*v.ledCurrentLimit ? QColor(Qt::red) : QColor(0xFF, 0x80, 0x00));
    }
    if (v.ledOverTemp)
        LedBlue3->setOn(*v.ledOverTemp);
    // Refreshed from the thread, not the page's tick: a stale page keeps the pager grey itself.
    OPFeedback->setEnabled(v.feedbackSelectable && !IsStale());
    if (v.feedbackText)
        lblFeedBack->setText(*v.feedbackText);
    // The refresh moves and marks the tab without a signal: only a user's click writes.
    if (v.feedbackTab)
        OPFeedback->showMode(*v.feedbackTab);
    txtFiringOpt->setText(v.softStartText);
    SetIfUnfocused(SE_SoftS, v.softStart);
    SetIfUnfocused(txtProp, v.prop);
    SetIfUnfocused(txtInt, v.integral);
    _LEDPower->setText(v.powerText);
    if (v.powerGauge)
        _DMPw->setPosition(*v.powerGauge);
    ShowLoad(v.loadColour);
    if (v.reference)
        SetIfUnfocused(SBPw, *v.reference);
    // Current limit: the row stays in place, greyed without the internal limit.
    SBCurrentLimit->setEnabled(v.limitFromSerial);
    lblCurLim->setEnabled(v.limitFromSerial);
    _LEDCurrentLimit->setText(v.limitText);
    if (v.limitSlider)
        SetIfUnfocused(SBCurrentLimit, *v.limitSlider);
    _DMAmpLimit->setMaximum(v.limitSpan);
    _DMAmpLimit->setMaxText(QStringLiteral("%1A").arg(v.limitSpan));
    _DMAmpLimit->setPosition(v.limitGauge);
    _DMAmp->setSplitPosition(v.currentSplit);
}

void TFormVK64Test1::tmrMedieTimer()
{
    tmrMedie.stop();
    const TVKVK64Averages a = m_page.BuildAverages();
    _LEDCurrent->setText(a.currentText);
    _DMAmp->setMaximum(a.currentSpan);
    _DMAmp->setMaxText(QStringLiteral("%1A").arg(a.currentSpan));
    _DMAmp->setPosition(a.currentGauge);
    _LEDVoltage->setText(a.voltageText);
    _DMVoltage->setPosition(a.voltageGauge);
    _LEDReadPower->setText(a.powerText);
    _DMReadPower->setPosition(a.powerGauge);
    if (OnLine)
        tmrMedie.start();
}

// ---- commands ----

void TFormVK64Test1::SBCurrentLimitChange(int pos)
{
    if (SBCurrentLimit->hasFocus())
        m_page.LimitMoved(pos);
}

void TFormVK64Test1::GBInpSelClick()
{
    const auto c = m_page.InpSelClick();
    if (c.slider) {
        const QSignalBlocker b(SBPw);
        SBPw->setValue(*c.slider);
    }
    GBInpSel->setChecked(c.on);
}

void TFormVK64Test1::GBCurLimSelClick()
{
    const auto c = m_page.CurLimSelClick();
    if (c.slider) {
        const QSignalBlocker b(SBCurrentLimit);
        SBCurrentLimit->setValue(*c.slider);
    }
    GBCurLimSel->setChecked(c.on);
}

void TFormVK64Test1::OPFeedbackClick(int tab)
{
    // Nothing written: the pager goes back to the unit's feedback.
    if (!m_page.FeedbackClick(tab) && m_page.FeedbackTab() >= 0)
        OPFeedback->showMode(m_page.FeedbackTab());
}

void TFormVK64Test1::SE_SoftSEnter() { m_page.SoftStartCommit(SE_SoftS->value()); }

void TFormVK64Test1::txtPropEnter() { m_page.PropCommit(txtProp->value()); }

void TFormVK64Test1::txtIntEnter() { m_page.IntCommit(txtInt->value()); }

// ---- on and off line ----

void TFormVK64Test1::BeforeOffLine()
{
    m_page.EndCalibrationWait();
    if (const auto a = m_page.Address()) {
        const QSignalBlocker b(SEIndirizzo);
        SEIndirizzo->setValue(*a);
    }
}

void TFormVK64Test1::AfterOffLine()
{
    Simulation = false;
    tmrMedie.stop();
}

bool TFormVK64Test1::SearchUnit()
{
    VKRefreshDip1();
    // The thread made after the search samples into this page's buffers.
    VKPollSetVK64Page(this);
    return m_page.SearchUnit(SEIndirizzo->value());
}

IVKTestPoller &TFormVK64Test1::Poller() { return VKVK64PollerInstance(); }
