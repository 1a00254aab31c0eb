#include "TFormVK64Test1.h"

#include "VKSteadyWidth.h"
#include "VKScanner.h"
#include "VKDipAddress.h"

#include "VKByteRegs.h"
#include "VKTestPollers.h"

#include "BusyIndicator.h"
#include "DipSwitch8.h"
#include "TPollingVK64.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValueBuff.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMarkedPager.h"
#include "TVKValue.h"
#include "VKSignalLed.h"
#include "VKToolOpeners.h"
#include "VKUtils.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace VKByteRegs;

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
                if (auto *sb = qobject_cast<QAbstractSpinBox *>(o)) {
                    const QSignalBlocker b(sb);
                    sb->interpretText();
                }
                m_onEnter();
            }
        }
        return false;
    }

private:
    std::function<void()> m_onEnter;
};

QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setKeyboardTracking(false);
    return s;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, bool checkable = false)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(checkable);
    return b;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    return l;
}

VKGauge *gauge(QWidget *parent, const char *name, double max, const QString &maxText)
{
    auto *g = new VKGauge(parent);
    g->setObjectName(QLatin1String(name));
    g->setMaximum(max);
    g->setMaxText(maxText);
    return g;
}

void setIfUnfocused(QSpinBox *s, int v)
{
    if (s->hasFocus())
        return;
    const QSignalBlocker b(s);
    s->setValue(v);
}

void setIfUnfocused(QSlider *s, int v)
{
    if (s->hasFocus())
        return;
    const QSignalBlocker b(s);
    s->setValue(v);
}

QString T(const QString &key)
{
    return LNG_GetString(QStringLiteral("TEST_VK64"), key);
}

} // namespace

TFormVK64Test1::TFormVK64Test1(QWidget *parent)
    : TVKTestPageForm(parent), VKDipAddressControls([this] { return StrumAt(StrumSlot); }),
      m_page(Session(), {StrumSlot, QStringLiteral("TEST_VK64"), false, true})
{
    BuildBody();
    tmrMedie.setObjectName(QStringLiteral("tmrMedie"));
    tmrMedie.setInterval(1000);
    connect(&tmrMedie, &QTimer::timeout, this, &TFormVK64Test1::tmrMedieTimer);
    FormCreate();
    VKRefreshDip1();
    VKLanguage();
}

TFormVK64Test1::~TFormVK64Test1()
{
    // A thread still bound to these buffers must end before they go.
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
        led = valueLabel(p, ledName);
        g = gauge(p, gName, max, maxText);
        grid->addWidget(g, 0, col, Qt::AlignHCenter);
        grid->addWidget(led, 1, col, Qt::AlignHCenter);
        ++col;
    };
    addMeter(_LEDVoltage, _DMVoltage, "_LEDVoltage", "_DMVoltage", V_Span, QStringLiteral("265V"));
    addMeter(_LEDCurrent, _DMAmp, "_LEDCurrent", "_DMAmp", CT_Span, QStringLiteral("25A"));
    addMeter(_LEDReadPower, _DMReadPower, "_LEDReadPower", "_DMReadPower", 100, QStringLiteral("100%"));
    addMeter(_LEDPower, _DMPw, "_LEDPower", "_DMPw", 255, QStringLiteral("100%"));
    addMeter(_LEDCurrentLimit, _DMAmpLimit, "_LEDCurrentLimit", "_DMAmpLimit", CT_Span, QStringLiteral("25A"));
    _DMAmp->setSplitColour(QColor(0xFF, 0x80, 0x00));
    BodyLayout->insertLayout(1, grid);

    // Status LEDs and the load.
    auto *leds = new QHBoxLayout;
    LedGreen = new VKSignalLed(p, QColor(0, 200, 0));
    LedYellow = new VKSignalLed(p, QColor(230, 200, 0));
    LedRed = new VKSignalLed(p, QColor(220, 0, 0));
    LedBlue2 = new VKSignalLed(p, QColor(0, 80, 230));
    LedBlue3 = new VKSignalLed(p, QColor(0, 80, 230));
    LedBlue4 = new VKSignalLed(p, QColor(0, 80, 230));
    const char *ledNames[] = {"LedGreen", "LedYellow", "LedRed", "LedBlue2", "LedBlue3", "LedBlue4"};
    VKSignalLed *ledList[] = {LedGreen, LedYellow, LedRed, LedBlue2, LedBlue3, LedBlue4};
    for (int i = 0; i < 6; ++i) {
        ledList[i]->setObjectName(QLatin1String(ledNames[i]));
        leds->addWidget(ledList[i]);
    }
    shLoad = new QLabel(p);
    shLoad->setObjectName(QStringLiteral("shLoad"));
    shLoad->setFixedSize(40, 40);
    shLoad->setAutoFillBackground(true);
    leds->addWidget(shLoad);
    leds->addStretch(1);
    BodyLayout->insertLayout(2, leds);

    // Commands and settings.
    auto *set = new QGridLayout;
    int r = 0;
    GBEnable = button(p, "GBEnable", QString(), true);
    GBInpSel = button(p, "GBInpSel", QString(), true);
    GBCurLimSel = button(p, "GBCurLimSel", QString(), true);
    GBCalib = button(p, "GBCalib", QString(), true);
    GBReset = button(p, "GBReset", QString(), true);
    auto *cmds = new QHBoxLayout;
    for (QPushButton *b : {GBEnable, GBInpSel, GBCurLimSel, GBCalib, GBReset})
        cmds->addWidget(b);
    cmds->addStretch(1);
    set->addLayout(cmds, r++, 0, 1, 4);

    SBPw = new QSlider(Qt::Horizontal, p);
    SBPw->setObjectName(QStringLiteral("SBPw"));
    SBPw->setRange(0, 255);
    GBPW0 = button(p, "GBPW0", QStringLiteral("0%"));
    GBPW50 = button(p, "GBPW50", QStringLiteral("50%"));
    GBPW100 = button(p, "GBPW100", QStringLiteral("100%"));
    auto *pw = new QHBoxLayout;
    pw->addWidget(SBPw, 1);
    pw->addWidget(GBPW0);
    pw->addWidget(GBPW50);
    pw->addWidget(GBPW100);
    set->addLayout(pw, r++, 0, 1, 4);

    lblCurLim = new QLabel(p);
    SBCurrentLimit = new QSlider(Qt::Horizontal, p);
    SBCurrentLimit->setObjectName(QStringLiteral("SBCurrentLimit"));
    SBCurrentLimit->setRange(0, 255);
    set->addWidget(lblCurLim, r, 0);
    set->addWidget(SBCurrentLimit, r++, 1, 1, 3);

    lblRescaling = new QLabel(p);
    SERescaling = spin(p, "SERescaling", 1, 100);
    SERescaling->setSuffix(QStringLiteral(" %"));
    lblUnitSize = new QLabel(p);
    ComboBox2 = new QComboBox(p);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (const char *s : {"15A", "25A", "35A", "45A", "55A", "60A", "75A", "90A", "100A", "110A", "125A",
                          "150A", "200A", "225A", "275A", "300A", "350A", "400A", "450A", "500A", "600A", "700A"})
        ComboBox2->addItem(QLatin1String(s));
    ComboBox2->setCurrentIndex(1);
    lblVoltage = new QLabel(p);
    AdvComboBox2 = new QComboBox(p);
    AdvComboBox2->setObjectName(QStringLiteral("AdvComboBox2"));
    AdvComboBox2->addItems({QStringLiteral("240V"), QStringLiteral("480V")});
    set->addWidget(lblRescaling, r, 0);
    set->addWidget(SERescaling, r, 1);
    set->addWidget(lblUnitSize, r, 2);
    set->addWidget(ComboBox2, r++, 3);
    set->addWidget(lblVoltage, r, 2);
    set->addWidget(AdvComboBox2, r++, 3);

    OPFeedback = new VKMarkedPager(p);
    OPFeedback->setObjectName(QStringLiteral("OPFeedback"));
    {
        const char *tabs[][2] = {{"OPFeedV2", "V2"}, {"OPFeedV", "V"}, {"OPFeedI", "I"}, {"OPFeedP", "P (VxI)"}};
        for (int i = 0; i < 4; ++i) {
            auto *w = new QWidget;
            w->setObjectName(QLatin1String(tabs[i][0]));
            OPFeedback->addModePage(w, QLatin1String(tabs[i][1]), FeedbackCode(Feedback(i)));
        }
        // Only the tabs carry meaning: the pages below them stay empty.
        OPFeedback->setMaximumHeight(OPFeedback->tabBar()->sizeHint().height() + 4);
    }
    lblFeedBack = new QLabel(p);
    lblFeedBack->setObjectName(QStringLiteral("lblFeedBack"));
    set->addWidget(OPFeedback, r, 0, 1, 2);
    set->addWidget(lblFeedBack, r++, 2, 1, 2);

    lblSoftS = new QLabel(p);
    SE_SoftS = spin(p, "SE_SoftS", 1, 255);
    SE_SoftS->setSuffix(QStringLiteral(" x50 ms"));
    txtFiringOpt = new QLabel(p);
    txtFiringOpt->setObjectName(QStringLiteral("txtFiringOpt"));
    // Room for the longest time (255 x 50 ms) from the start: the column does not widen under the
    // controls beside it when the unit's value arrives.
    txtFiringOpt->setMinimumWidth(txtFiringOpt->fontMetrics().horizontalAdvance(QStringLiteral("12750 msec")));
    set->addWidget(lblSoftS, r, 0);
    set->addWidget(SE_SoftS, r, 1);
    set->addWidget(txtFiringOpt, r++, 2);
    lblProp = new QLabel(p);
    txtProp = spin(p, "txtProp", 1, 255);
    lblInt = new QLabel(p);
    txtInt = spin(p, "txtInt", 1, 255);
    set->addWidget(lblProp, r, 0);
    set->addWidget(txtProp, r, 1);
    set->addWidget(lblInt, r, 2);
    set->addWidget(txtInt, r++, 3, Qt::AlignLeft);   // a spin box as narrow as its twin, not the stretching column

    lblAddress = new QLabel(p);
    SEIndirizzo = spin(p, "SEIndirizzo", 0, 255);
    ImgDip = new DipSwitch8(p);
    ImgDip->setCaptions(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("DipOn"), QStringLiteral("On")), QStringLiteral(" "));
    KeepUsableWhenStale(SEIndirizzo);
    KeepUsableWhenStale(ImgDip);
    ImgDip->setObjectName(QStringLiteral("ImgDip"));
    set->addWidget(lblAddress, r, 0);
    set->addWidget(SEIndirizzo, r, 1);
    set->addWidget(ImgDip, r++, 2, 1, 2, Qt::AlignLeft);

    AdvGlassButton1 = button(p, "AdvGlassButton1", QStringLiteral("Scope"));
    AdvGlassButton2 = button(p, "AdvGlassButton2", QStringLiteral("Save Img"));
    auto *tools = new QHBoxLayout;
    tools->addWidget(AdvGlassButton1);
    tools->addWidget(AdvGlassButton2);
    tools->addStretch(1);
    set->addLayout(tools, r++, 0, 1, 4);
    set->setColumnStretch(3, 1);
    BodyLayout->insertLayout(3, set);

    connect(GBPW0, &QPushButton::clicked, this, [this] { PresetClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { PresetClick(128); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { PresetClick(255); });
    connect(SBPw, &QSlider::valueChanged, this, &TFormVK64Test1::SBPwChange);
    connect(SBCurrentLimit, &QSlider::valueChanged, this, &TFormVK64Test1::SBCurrentLimitChange);
    connect(GBEnable, &QPushButton::clicked, this, &TFormVK64Test1::GBEnableClick);
    connect(GBInpSel, &QPushButton::clicked, this, &TFormVK64Test1::GBInpSelClick);
    connect(GBCurLimSel, &QPushButton::clicked, this, &TFormVK64Test1::GBCurLimSelClick);
    connect(GBCalib, &QPushButton::clicked, this, &TFormVK64Test1::GBCalibClick);
    connect(GBReset, &QPushButton::clicked, this, &TFormVK64Test1::GBResetClick);
    connect(OPFeedback, &VKMarkedPager::tabClicked, this, [this](int index, int) { OPFeedbackClick(index); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TFormVK64Test1::ComboBox2Change);
    connect(AdvComboBox2, &QComboBox::currentIndexChanged, this, &TFormVK64Test1::AdvComboBox2Change);
    connect(AdvGlassButton1, &QPushButton::clicked, this, [this] {
        VKOpenTool(TVKTool::Scope);
        // Register 2 is read once for the scope; the Modbus layer keeps it apart from the thread.
        if (OnLine)
            if (TVKStrumMBus *s = StrumAt(StrumSlot))
                s->Par[2].ReadVal();
    });
    connect(AdvGlassButton2, &QPushButton::clicked, this, [this] { VKSaveFormImg(window()); });
    connect(ImgDip, &DipSwitch8::switchChanged, this, [this](int k, bool on) { ASDip1(k, on); });

    // Spins: Enter through a filter, arrows (value changes while focused) as the spins' own.
    auto hook = [this](QSpinBox *s, void (TFormVK64Test1::*fn)()) {
        s->installEventFilter(new EnterFilter(s, [this, fn] { (this->*fn)(); }));
        connect(s, &QSpinBox::valueChanged, this, [this, s, fn] {
            if (s->hasFocus())
                (this->*fn)();
        });
    };
    hook(SERescaling, &TFormVK64Test1::SERescalingEnter);
    hook(SE_SoftS, &TFormVK64Test1::SE_SoftSEnter);
    hook(txtProp, &TFormVK64Test1::txtPropEnter);
    hook(txtInt, &TFormVK64Test1::txtIntEnter);
    SEIndirizzo->installEventFilter(new EnterFilter(SEIndirizzo, [this] { SEIndirizzoKeyPress(SEIndirizzo, 13); }));
    connect(SEIndirizzo, &QSpinBox::valueChanged, this, [this] {
        if (SEIndirizzo->hasFocus())
            SEIndirizzoArrowClick();
    });
}

void TFormVK64Test1::VKLanguage()
{
    TVKTestPageForm::VKLanguage();
    GBCalib->setText(T(QStringLiteral("Calibration")));
    AdvGlassButton1->setText(T(QStringLiteral("Scope")));
    AdvGlassButton2->setText(T(QStringLiteral("SaveImg")));
    GBReset->setText(T(QStringLiteral("Reset")));
    GBEnable->setText(T(QStringLiteral("Enable")));
    GBInpSel->setText(T(QStringLiteral("InternalPower")));
    GBCurLimSel->setText(T(QStringLiteral("InternalLimit")));
    // Their captions follow the unit's state: the buttons beside them must not move for it.
    VKReserveWidthFor(GBInpSel, {T(QStringLiteral("InternalPower")), T(QStringLiteral("InputExt"))});
    VKReserveWidthFor(GBCurLimSel, {T(QStringLiteral("InternalLimit")), T(QStringLiteral("CurLimitExt"))});
    lblRescaling->setText(T(QStringLiteral("Rescaling")));
    lblAddress->setText(T(QStringLiteral("CommsAddress")));
    lblUnitSize->setText(T(QStringLiteral("UnitSize")));
    lblVoltage->setText(T(QStringLiteral("Tensione")));
    lblCurLim->setText(T(QStringLiteral("CurLimit")));
    lblSoftS->setText(T(QStringLiteral("SoftStart")));
    lblProp->setText(T(QStringLiteral("Prop")));
    lblInt->setText(T(QStringLiteral("Int")));
    _DMVoltage->setTitle(T(QStringLiteral("MonVoltage")));
    _DMAmp->setTitle(T(QStringLiteral("MonCurrent")));
    _DMReadPower->setTitle(T(QStringLiteral("MonPower")));
    _DMPw->setTitle(T(QStringLiteral("RefPower")));
    _DMAmpLimit->setTitle(T(QStringLiteral("CurLimit")));
    LedGreen->setCaption(QStringLiteral("ON"));
    LedYellow->setCaption(QStringLiteral("HB"));
    LedRed->setCaption(QStringLiteral("SC"));
    LedBlue2->setCaption(T(QStringLiteral("LedCurLimit")));
    LedBlue3->setCaption(T(QStringLiteral("LedOverTemp")));
    LedBlue4->setCaption(T(QStringLiteral("LedFeedV")));
}

void TFormVK64Test1::FormCreate()
{
    for (auto *b : {&VKVal124, &VKVal001L, &VKVal005L, &VKVal127L, &VKVal006L, &VKVal128L, &VKVal125L, &VKVal001H,
                    &VKVal005H, &VKVal127H, &VKVal006H, &VKVal128H, &VKVal125H})
        if (!*b)
            *b = std::make_unique<TVKValueBuff>(10);
    VKPollSetVK64Page(this);
    CT_Span = 25;
    V_Span = 265;
    VK64CT_Adjust = 1.0;
    VK64V_Adjust = 1.0;
}

TVK64Buffers TFormVK64Test1::VK64Buffers() const
{
    return {VKVal124.get(),  VKVal001L.get(), VKVal005L.get(), VKVal127L.get(), VKVal006L.get(),
            VKVal128L.get(), VKVal125L.get(), VKVal001H.get(), VKVal005H.get(), VKVal127H.get(),
            VKVal006H.get(), VKVal128H.get(), VKVal125H.get()};
}

void TFormVK64Test1::VKRefreshTestValue()
{
    // A link error reddens the scanner
    scanner->setActiveColour(m_page.LinkError() ? QColor(Qt::red) : QColor(0xA3, 0xDC, 0xA6));
    const uint16_t r3 = Reg(3), r4 = Reg(4), r5 = Reg(5), r7 = Reg(7), r125 = Reg(125), r128 = Reg(128);
    // Enable, reference source and current-limit source
    const TVKByteStatus st = m_page.Status();
    GBEnable->setChecked(st.enabled);
    GBInpSel->setChecked(st.referenceFromSerial);
    GBCurLimSel->setChecked(r4 & 0x10);
    GBInpSel->setText(T(st.referenceFromSerial ? QStringLiteral("InternalPower") : QStringLiteral("InputExt")));
    GBCurLimSel->setText(T((r4 & 0x10) ? QStringLiteral("InternalLimit") : QStringLiteral("CurLimitExt")));
    // Calibration under way: wait box and all three lights; otherwise the alarm lights, and the
    // limit, temperature and feedback lights keep their state
    LedGreen->setOn(st.ledOn);
    LedYellow->setOn(st.ledHB);
    LedRed->setOn(st.ledSC);
    if (!st.calibrating) {
        LedBlue4->setOn(r125 & 0x01);
        LedBlue2->setOn(r3 & 0x10);
        _DMAmp->setSplitColour((r3 & 0x10) ? QColor(Qt::red) : QColor(0xFF, 0x80, 0x00));
        LedBlue3->setOn(r3 & 0x20);
    }
    // Feedback: a tab the refresh moves writes nothing
    // (refreshed from the thread, not the page's tick: a stale page keeps it grey itself)
    OPFeedback->setEnabled(!(r125 & 0x01) && !IsStale());
    if (const auto f = DecodeFeedback(r125)) {
        static const char *modes[] = {"V2", "V", "I", "VxI"};
        lblFeedBack->setText(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("FeedBack"), QStringLiteral("Feed-Back"))
                             + QStringLiteral(": ") + QLatin1String(modes[int(*f)]));
        m_feedbackTab = int(*f);
    }
    // The refresh moves and marks the tab without a signal: only a user's click writes.
    if (m_feedbackTab >= 0)
        OPFeedback->showMode(m_feedbackTab);
    // Soft-start time on the recipe's step (its full scale over its raw maximum)
    TVKRecipesVK64 *rec = dynamic_cast<TVKRecipesVK64 *>(VKConfigurator ? VKConfigurator->RecipeByKey(QStringLiteral("VK64")) : nullptr);
    const TVKValue *ss = rec ? rec->SoftStart.get() : nullptr;
    const double step = (ss && ss->Max) ? double(ss->UMMax) / ss->Max : 0.0;
    txtFiringOpt->setText(QStringLiteral("%1 msec").arg(std::lround(High(r125) * step)));
    setIfUnfocused(SE_SoftS, High(r125));
    // Regulator gains
    setIfUnfocused(txtProp, High(r128));
    setIfUnfocused(txtInt, Low(r128));
    // Power reference: its buttons only with the serial reference, the slider only when enabled
    // too. The row stays in place greyed, so the rows below do not move under the mouse.
    for (QWidget *w : {static_cast<QWidget *>(GBPW0), static_cast<QWidget *>(GBPW50), static_cast<QWidget *>(GBPW100)})
        w->setEnabled(st.referenceFromSerial);
    SBPw->setEnabled(st.referenceFromSerial && st.enabled);
    setIfUnfocused(SERescaling, st.rescaling);
    // Power shown, and the load shape lit while enabled
    QPalette pal = shLoad->palette();
    if (st.enabled) {
        const int b = Low(r5);
        _LEDPower->setText(QString::number(b * 100 / 255));
        _DMPw->setPosition(b);
        pal.setColor(QPalette::Window, QColor(b, 255 - b, 255 - b));
        if (st.referenceFromSerial)
            setIfUnfocused(SBPw, b);
    } else {
        _LEDPower->setText(QStringLiteral("0"));
        pal.setColor(QPalette::Window, palette().color(QPalette::Button));
    }
    shLoad->setPalette(pal);
    // Current limit, shown only with the internal limit
    SBCurrentLimit->setEnabled(r4 & 0x10);
    lblCurLim->setEnabled(r4 & 0x10);
    const double lim = ByteToSpan(r7, CT_Span);
    _LEDCurrentLimit->setText(QString::number(lim, 'f', 0));
    if (r4 & 0x10)
        setIfUnfocused(SBCurrentLimit, Low(r7));
    _DMAmpLimit->setMaximum(CT_Span);
    _DMAmpLimit->setMaxText(QStringLiteral("%1A").arg(CT_Span));
    _DMAmpLimit->setPosition(std::round(lim));
    _DMAmp->setSplitPosition(std::lround(r7 * 100.0 / 255.0) * CT_Span / 100.0);
}

void TFormVK64Test1::tmrMedieTimer()
{
    tmrMedie.stop();
    const double I = High(Reg(1)) * double(CT_Span) / 255.0 * VK64CT_Adjust;
    _LEDCurrent->setText(QString::number(I, 'f', 0));
    _DMAmp->setMaximum(CT_Span);
    _DMAmp->setMaxText(QStringLiteral("%1A").arg(CT_Span));
    _DMAmp->setPosition(std::round(I));
    const double U = VKVal001L->Average() * double(V_Span) / 255.0 * VK64V_Adjust;
    _LEDVoltage->setText(QString::number(U, 'f', 0));
    _DMVoltage->setPosition(std::round(U));
    const double P = PowerReadBack(VKVal124->Average(), Reg(127));
    _LEDReadPower->setText(QString::number(P, 'f', 0));
    _DMReadPower->setPosition(std::round(P));
    if (OnLine)
        tmrMedie.start();
}

void TFormVK64Test1::ComboBox2Change(int index)
{
    CT_Span = CTSpanForSize(index);
}

void TFormVK64Test1::AdvComboBox2Change(int index)
{
    V_Span = VSpanForVoltage(index);
    _DMVoltage->setMaximum(V_Span);
    _DMVoltage->setMaxText(QStringLiteral("%1V").arg(V_Span));
}

// ---- commands ----

void TFormVK64Test1::PresetClick(int value)
{
    GBPW0->setFocus();
    m_page.Preset(value);
}

void TFormVK64Test1::SBPwChange(int pos)
{
    if (SBPw->hasFocus())
        m_page.ReferenceMoved(pos);
}

void TFormVK64Test1::SBCurrentLimitChange(int pos)
{
    if (SBCurrentLimit->hasFocus())
        Session().PollWrite(7, uint16_t(pos));
}

void TFormVK64Test1::GBEnableClick()
{
    m_page.Toggle(0x04);
    GBEnable->setChecked(m_page.CommandBit(0x04));
}

// Taking the source back from the serial line, the slider shows the unit's word again.
void TFormVK64Test1::GBInpSelClick()
{
    if (m_page.Toggle(0x02) == false) {
        const QSignalBlocker b(SBPw);
        SBPw->setValue(Low(Reg(5)));
    }
    GBInpSel->setChecked(m_page.CommandBit(0x02));
}

void TFormVK64Test1::GBCurLimSelClick()
{
    if (m_page.Toggle(0x10) == false) {
        const QSignalBlocker b(SBCurrentLimit);
        SBCurrentLimit->setValue(Low(Reg(7)));
    }
    GBCurLimSel->setChecked(m_page.CommandBit(0x10));
}

void TFormVK64Test1::SERescalingEnter()
{
    m_page.RescalingCommit(SERescaling->text().isEmpty() ? std::nullopt : std::optional(SERescaling->value()));
}

void TFormVK64Test1::OPFeedbackClick(int tab)
{
    if (tab < 0 || tab > 3 || !Session().CheckOnline(0)) {
        // Nothing written: the pager goes back to the unit's feedback.
        if (m_feedbackTab >= 0)
            OPFeedback->showMode(m_feedbackTab);
        return;
    }
    m_page.WriteGuarded(125, FeedbackWord(Reg(125), Feedback(tab)), 10, true);
    // The table is done when its read of 125 has come back (bounded; ends off line).
    Session().ForcedRead(125);
}

void TFormVK64Test1::SE_SoftSEnter()
{
    if (!m_page.OffLineKey())
        m_page.WriteHighByte(125, SE_SoftS->value());
}

void TFormVK64Test1::txtPropEnter()
{
    if (!m_page.OffLineKey())
        m_page.WriteHighByte(128, txtProp->value());
}

void TFormVK64Test1::txtIntEnter()
{
    if (!m_page.OffLineKey())
        m_page.WriteLowByte(128, txtInt->value());
}

void TFormVK64Test1::GBCalibClick()
{
    GBCalib->setChecked(false);
    m_page.Calibrate(ModelKey, [this](bool down) { GBCalib->setChecked(down); });
}

void TFormVK64Test1::GBResetClick()
{
    GBReset->setChecked(false);
    m_page.Reset([this](bool down) { GBReset->setChecked(down); });
}

// ---- on and off line ----

void TFormVK64Test1::BeforeOffLine()
{
    m_page.EndCalibrationWait();
    if (TVKStrumMBus *s = StrumAt(StrumSlot)) {
        const QSignalBlocker b(SEIndirizzo);
        SEIndirizzo->setValue(s->ID);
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
    if (TVKStrumMBus *s = StrumAt(StrumSlot))
        s->SetAddress(uint16_t(SEIndirizzo->value()));
    // The thread made after the search samples into this page's buffers.
    VKPollSetVK64Page(this);
    // Searched twice: the first answer after the baud change may be a stale one.
    TVKSerPortMBus *port = Port();
    return port && port->VKSetSerialPort64() && port->VKSetSerialPort64();
}

TVKTestSession::Profile TFormVK64Test1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.notFoundStops = [] { return true; };
    p.checkModel = [this] { return CheckByteUnitModel(StrumSlot); };
    return p;
}

IVKTestPoller &TFormVK64Test1::Poller()
{
    return VKVK64PollerInstance();
}
