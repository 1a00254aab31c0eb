#include "TFormVK47Test1.h"
#include "VKScanner.h"
#include "VKDipAddress.h"

#include "VKByteRegs.h"
#include "VKTestPollers.h"

#include "BusyIndicator.h"
#include "DipSwitch8.h"
#include "TPollingVK47.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMarkedPager.h"
#include "VKSignalLed.h"
#include "VKUtils.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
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

QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = label(parent, name);
    l->setText(QStringLiteral("0"));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    return l;
}

template <class S, class V> void setIfUnfocused(S *s, V v)
{
    if (s->hasFocus())
        return;
    const QSignalBlocker b(s);
    s->setValue(v);
}

// Takes the typed text as the spin's value (clamped to its limits) without a change signal, so an
// Enter writes once, with what was typed.
void commitText(QAbstractSpinBox *s)
{
    const QSignalBlocker b(s);
    s->interpretText();
}

QString T(const QString &key)
{
    return LNG_GetString(QStringLiteral("TEST_VK47"), key);
}

TVKRecipesVK47 *Recipe47()
{
    return dynamic_cast<TVKRecipesVK47 *>(VKConfigurator ? VKConfigurator->RecipeByKey(QStringLiteral("VK47")) : nullptr);
}

} // namespace

TFormVK47Test1::TFormVK47Test1(QWidget *parent)
    : TVKTestPageForm(parent), VKDipAddressControls([this] { return StrumAt(StrumSlot); }),
      m_page(Session(), {StrumSlot, QStringLiteral("TEST_VK47"), true, false})
{
    BuildBody();
    CT_Span = 25.0;
    CT_Adjust = 1.0;
    tmrrefresh.setObjectName(QStringLiteral("tmrrefresh"));
    tmrrefresh.setInterval(20);
    connect(&tmrrefresh, &QTimer::timeout, this, &TFormVK47Test1::VKRefreshTestValue);
    tmrrefresh.start();
    VKRefreshDip1();
    VKLanguage();
}

TFormVK47Test1::~TFormVK47Test1() = default;

void TFormVK47Test1::BuildBody()
{
    QWidget *p = PanBody;

    // Current and power reference.
    auto *meters = new QGridLayout;
    _DMAmp = new VKGauge(p);
    _DMAmp->setObjectName(QStringLiteral("_DMAmp"));
    _DMAmp->setMaximum(25);
    _DMAmp->setMaxText(QStringLiteral("25A"));
    LEDCurrent = valueLabel(p, "LEDCurrent");
    _DMPw = new VKGauge(p);
    _DMPw->setObjectName(QStringLiteral("_DMPw"));
    _DMPw->setMaximum(100);
    _DMPw->setMaxText(QStringLiteral("100%"));
    LEDPower = valueLabel(p, "LEDPower");
    meters->addWidget(_DMAmp, 0, 0, Qt::AlignHCenter);
    meters->addWidget(LEDCurrent, 1, 0, Qt::AlignHCenter);
    meters->addWidget(_DMPw, 0, 1, Qt::AlignHCenter);
    meters->addWidget(LEDPower, 1, 1, Qt::AlignHCenter);
    meters->setColumnStretch(2, 1);
    BodyLayout->insertLayout(1, meters);

    // Status and load.
    auto *leds = new QHBoxLayout;
    LedGreen = new VKSignalLed(p, QColor(0, 200, 0));
    LedYellow = new VKSignalLed(p, QColor(230, 200, 0));
    LedRed = new VKSignalLed(p, QColor(220, 0, 0));
    LedGreen->setObjectName(QStringLiteral("LedGreen"));
    LedYellow->setObjectName(QStringLiteral("LedYellow"));
    LedRed->setObjectName(QStringLiteral("LedRed"));
    for (VKSignalLed *l : {LedGreen, LedYellow, LedRed})
        leds->addWidget(l);
    shLoad = label(p, "shLoad");
    shLoad->setFixedSize(40, 40);
    shLoad->setAutoFillBackground(true);
    leds->addWidget(shLoad);
    leds->addStretch(1);
    BodyLayout->insertLayout(2, leds);

    auto *set = new QGridLayout;
    int r = 0;
    GBEnable = button(p, "GBEnable", QString(), true);
    GBInpSel = button(p, "GBInpSel", QString(), true);
    GBCalib = button(p, "GBCalib", QString(), true);
    GBReset = button(p, "GBReset", QString(), true);
    lblInput = label(p, "lblInput");
    auto *cmds = new QHBoxLayout;
    cmds->addWidget(GBEnable);
    cmds->addWidget(lblInput);
    cmds->addWidget(GBInpSel);
    cmds->addWidget(GBCalib);
    cmds->addWidget(GBReset);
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

    lblRescaling = label(p, "lblRescaling");
    SERescaling = spin(p, "SERescaling", 1, 100);
    SERescaling->setSuffix(QStringLiteral(" %"));
    lblUnitSize = label(p, "lblUnitSize");
    AdvComboBox1 = new QComboBox(p);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    for (const char *s : {"15A", "25A", "35A", "45A", "55A", "60A", "75A", "90A", "100A", "110A", "125A",
                          "150A", "200A", "225A", "275A", "300A", "350A", "400A", "450A", "500A", "600A", "700A"})
        AdvComboBox1->addItem(QLatin1String(s));
    AdvComboBox1->setCurrentIndex(1);
    set->addWidget(lblRescaling, r, 0);
    set->addWidget(SERescaling, r, 1);
    set->addWidget(lblUnitSize, r, 2);
    set->addWidget(AdvComboBox1, r++, 3);

    // Firing type: one page per type; the cycle time on ZC, the bursts on BF.
    lblFiring = label(p, "lblFiring");
    lblFirngType = label(p, "lblFirngType");
    auto *ft = new QHBoxLayout;
    ft->addWidget(lblFiring);
    ft->addWidget(lblFirngType);
    ft->addStretch(1);
    set->addLayout(ft, r++, 0, 1, 4);
    OPFiring = new VKMarkedPager(p);
    OPFiring->setObjectName(QStringLiteral("OPFiring"));
    pnlfiring = OPFiring;
    auto *zc = new QWidget;
    zc->setObjectName(QStringLiteral("OPFiringZC"));
    lblCt = label(zc, "lblCt");
    (new QHBoxLayout(zc))->addWidget(lblCt);
    auto *sc = new QWidget;
    sc->setObjectName(QStringLiteral("OPFiringSC"));
    auto *bf = new QWidget;
    bf->setObjectName(QStringLiteral("OPFiringBF"));
    lblBurst = label(bf, "lblBurst");
    txtNumBurst = spin(bf, "txtNumBurst", 2, 255);
    auto *bfl = new QHBoxLayout(bf);
    bfl->addWidget(lblBurst);
    bfl->addWidget(txtNumBurst);
    bfl->addStretch(1);
    auto *pa = new QWidget;
    pa->setObjectName(QStringLiteral("OPFiringPA"));
    OPFiring->addModePage(zc, QStringLiteral("ZC"), int(Firing::ZC));
    OPFiring->addModePage(sc, QStringLiteral("SC"), int(Firing::SC));
    OPFiring->addModePage(bf, QStringLiteral("BF"), int(Firing::BF));
    OPFiring->addModePage(pa, QStringLiteral("PA"), int(Firing::PA));
    OPFiring->setMaximumHeight(90);
    set->addWidget(OPFiring, r++, 0, 1, 4);

    // Soft start and delay trigger share one place: only one pair shows at a time.
    lbl_SS = label(p, "lbl_SS");
    CBSoftStart = new QCheckBox(p);
    CBSoftStart->setObjectName(QStringLiteral("CBSoftStart"));
    SE_SoftS = spin(p, "SE_SoftS", 1, 255);
    SE_SoftS->setSuffix(QStringLiteral(" x 10 ms"));
    SE_SoftS->setVisible(false);
    lblSSt = label(p, "lblSSt");
    lbl_DT = label(p, "lbl_DT");
    SE_DT = new QDoubleSpinBox(p);
    SE_DT->setObjectName(QStringLiteral("SE_DT"));
    SE_DT->setRange(0.0, 5.0);
    SE_DT->setSingleStep(0.1);
    SE_DT->setDecimals(1);
    SE_DT->setSuffix(QStringLiteral(" msec."));
    SE_DT->setKeyboardTracking(false);
    lbl_DT->setVisible(false);
    SE_DT->setVisible(false);
    auto *ss = new QHBoxLayout;
    ss->addWidget(CBSoftStart);
    ss->addWidget(SE_SoftS);
    ss->addWidget(lblSSt);
    ss->addStretch(1);
    set->addWidget(lbl_SS, r, 0);
    set->addWidget(lbl_DT, r, 0);
    set->addLayout(ss, r, 1, 1, 3);
    set->addWidget(SE_DT, r++, 1);

    lblAddress = label(p, "lblAddress");
    SEIndirizzo = spin(p, "SEIndirizzo", 0, 255);
    ImgDip = new DipSwitch8(p);
    ImgDip->setCaptions(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("DipOn"), QStringLiteral("On")), QStringLiteral(" "));
    KeepUsableWhenStale(SEIndirizzo);
    KeepUsableWhenStale(ImgDip);
    ImgDip->setObjectName(QStringLiteral("ImgDip"));
    set->addWidget(lblAddress, r, 0);
    set->addWidget(SEIndirizzo, r, 1);
    set->addWidget(ImgDip, r++, 2, 1, 2, Qt::AlignLeft);

    AdvGlassButton2 = button(p, "AdvGlassButton2", QStringLiteral("Save Img"));
    auto *tools = new QHBoxLayout;
    tools->addWidget(AdvGlassButton2);
    tools->addStretch(1);
    set->addLayout(tools, r++, 0, 1, 4);
    set->setColumnStretch(3, 1);
    BodyLayout->insertLayout(3, set);

    connect(GBPW0, &QPushButton::clicked, this, [this] { PresetClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { PresetClick(128); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { PresetClick(255); });
    connect(SBPw, &QSlider::valueChanged, this, &TFormVK47Test1::SBPwChange);
    connect(GBEnable, &QPushButton::clicked, this, &TFormVK47Test1::GBEnableClick);
    connect(GBInpSel, &QPushButton::clicked, this, &TFormVK47Test1::GBInpSelClick);
    connect(GBCalib, &QPushButton::clicked, this, &TFormVK47Test1::GBCalibClick);
    connect(GBReset, &QPushButton::clicked, this, &TFormVK47Test1::GBResetClick);
    connect(OPFiring, &VKMarkedPager::tabClicked, this, [this](int index, int) { OPFiringClick(index); });
    connect(CBSoftStart, &QCheckBox::clicked, this, &TFormVK47Test1::CBSoftStartClick);
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TFormVK47Test1::AdvComboBox1Change);
    connect(AdvGlassButton2, &QPushButton::clicked, this, [this] { VKSaveFormImg(window()); });
    connect(ImgDip, &DipSwitch8::switchChanged, this, [this](int k, bool on) { ASDip1(k, on); });

    // Keys of the spins come to eventFilter; arrows (value changes while focused) as the spins' own.
    for (QObject *o : {static_cast<QObject *>(SERescaling), static_cast<QObject *>(SE_SoftS),
                       static_cast<QObject *>(SE_DT), static_cast<QObject *>(txtNumBurst),
                       static_cast<QObject *>(SEIndirizzo)})
        o->installEventFilter(this);
    // The mouse on a firing tab holds the refresh off the pager; on the pages below it, not.
    OPFiring->tabBar()->setAttribute(Qt::WA_Hover);
    OPFiring->tabBar()->installEventFilter(this);
    for (int i = 0; i < OPFiring->count(); ++i)
        OPFiring->widget(i)->installEventFilter(this);
    auto arrows = [this](QAbstractSpinBox *s, void (TFormVK47Test1::*fn)()) {
        auto run = [this, s, fn] {
            if (!s->hasFocus() || m_page.OffLineKey())
                return;
            (this->*fn)();
        };
        if (auto *i = qobject_cast<QSpinBox *>(s))
            connect(i, &QSpinBox::valueChanged, this, run);
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(s))
            connect(d, &QDoubleSpinBox::valueChanged, this, run);
    };
    arrows(SE_SoftS, &TFormVK47Test1::SE_SoftSEnter);
    arrows(SE_DT, &TFormVK47Test1::SE_DTEnter);
    arrows(txtNumBurst, &TFormVK47Test1::txtNumBurstEnter);
    connect(SERescaling, &QSpinBox::valueChanged, this, [this] {
        if (SERescaling->hasFocus())
            SERescalingEnter();
    });
    connect(SEIndirizzo, &QSpinBox::valueChanged, this, [this] {
        if (SEIndirizzo->hasFocus())
            SEIndirizzoArrowClick();
    });
}

bool TFormVK47Test1::eventFilter(QObject *o, QEvent *e)
{
    if (o == OPFiring->tabBar()) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter)
            FirInEdit = true;
        else if (e->type() == QEvent::Leave || e->type() == QEvent::HoverLeave)
            FirInEdit = false;
        return TVKTestPageForm::eventFilter(o, e);
    }
    if (e->type() == QEvent::Enter && o->parent() && o->parent()->parent() == OPFiring) {
        FirInEdit = false;   // the mouse went down from the tabs into the firing panel
        return TVKTestPageForm::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress)
        return TVKTestPageForm::eventFilter(o, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    const int k = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : key;
    if (k == 13 && (o == SEIndirizzo || o == SERescaling))
        commitText(static_cast<QAbstractSpinBox *>(o));
    if (o == SEIndirizzo) {
        SEIndirizzoKeyPress(o, k);
        return false;
    }
    if (o == SERescaling) {
        if (k == 13)
            SERescalingEnter();
        return false;
    }
    return SpinKeyPress(o, k);
}

void TFormVK47Test1::VKLanguage()
{
    TVKTestPageForm::VKLanguage();
    GBCalib->setText(T(QStringLiteral("Calibration")));
    AdvGlassButton2->setText(T(QStringLiteral("SaveImg")));
    GBReset->setText(T(QStringLiteral("Reset")));
    GBEnable->setText(T(QStringLiteral("Enable")));
    lblInput->setText(T(QStringLiteral("Input")));
    GBInpSel->setText(T(GBInpSel->isChecked() ? QStringLiteral("InternalPower") : QStringLiteral("InputAnalogue")));
    lblRescaling->setText(T(QStringLiteral("Rescaling")));
    lblAddress->setText(T(QStringLiteral("CommsAddress")));
    lblUnitSize->setText(T(QStringLiteral("UnitSize")));
    lblFiring->setText(T(QStringLiteral("FiringType")));
    lbl_SS->setText(T(QStringLiteral("SoftStart")));
    lbl_DT->setText(T(QStringLiteral("DelayTrig")));
    CBSoftStart->setText(T(QStringLiteral("Enable")));
    lblBurst->setText(T(QStringLiteral("NumBurst")));
    _DMAmp->setTitle(T(QStringLiteral("MonCurrent")));
    _DMPw->setTitle(T(QStringLiteral("MonPower")));
    LedGreen->setCaption(QStringLiteral("ON"));
    LedYellow->setCaption(QStringLiteral("HB"));
    LedRed->setCaption(QStringLiteral("SC"));
}

// ---- refresh ----

void TFormVK47Test1::VKRefreshTestValue()
{
    TPollingVK47Poller &poller = VKVK47PollerInstance();
    if (!poller.Exists())
        return;
    scanner->setActiveColour(m_page.LinkError() ? QColor(Qt::red) : QColor(0xA3, 0xDC, 0xA6));
    switch (poller.Step()) {
    case 2: RefreshStep2(); break;
    case 3: RefreshStep3(); break;
    default: break;
    }
}

void TFormVK47Test1::RefreshStep2()
{
    const uint16_t r5 = Reg(5);
    // Current
    const long I = std::lround(Reg(1) * CT_Span / 255.0 * CT_Adjust);
    const long span = std::lround(CT_Span);
    LEDCurrent->setText(QString::number(I));
    _DMAmp->setMaximum(span);
    _DMAmp->setMaxText(QStringLiteral("%1A").arg(span));
    _DMAmp->setPosition(I);
    // Status; the load shape red while calibrating
    const TVKByteStatus st = m_page.Status();
    LedGreen->setOn(st.ledOn);
    LedYellow->setOn(st.ledHB);
    LedRed->setOn(st.ledSC);
    QPalette pal = shLoad->palette();
    pal.setColor(QPalette::Window, st.calibrating ? QColor(Qt::red) : palette().color(QPalette::Button));
    shLoad->setPalette(pal);
    // Reference source and enable
    GBInpSel->setChecked(st.referenceFromSerial);
    GBInpSel->setText(T(st.referenceFromSerial ? QStringLiteral("InternalPower") : QStringLiteral("InputAnalogue")));
    // The set-point row stays in place greyed, so the rows below do not move under the mouse.
    for (QWidget *w : {static_cast<QWidget *>(GBPW0), static_cast<QWidget *>(GBPW50), static_cast<QWidget *>(GBPW100)})
        w->setEnabled(st.referenceFromSerial);
    SBPw->setEnabled(st.referenceFromSerial && st.enabled);
    GBEnable->setChecked(st.enabled);
    // Reference
    setIfUnfocused(SBPw, int(r5));
    const int pct = ByteToPercent(r5);
    LEDPower->setText(QString::number(pct));
    _DMPw->setPosition(pct);
    setIfUnfocused(SERescaling, st.rescaling);
}

void TFormVK47Test1::RefreshStep3()
{
    const uint16_t f = Reg(125);
    const FiringView v = DecodeFiring(f);
    // The tab follows the unit unless the mouse is on it; this never writes
    if (!FirInEdit && v.type) {
        lblFirngType->setText(QLatin1String(FiringText(*v.type)));
        m_firingTab = int(*v.type) - 1;
        OPFiring->showMode(m_firingTab);
    }
    // Options
    lbl_DT->setVisible(v.delayTrigger);
    SE_DT->setVisible(v.delayTrigger);
    SE_SoftS->setVisible(v.softStart);
    lblSSt->setVisible(v.softStart);
    {
        const QSignalBlocker b(CBSoftStart);
        CBSoftStart->setChecked(v.softStart);
    }
    lbl_SS->setVisible(v.softStartBox);
    CBSoftStart->setVisible(v.softStartBox);
    // Bursts and delay trigger
    setIfUnfocused(txtNumBurst, Low(Reg(126)));
    setIfUnfocused(SE_DT, Low(Reg(124)) / 10.0);
    // Cycle time on the recipe's scale
    TVKRecipesVK47 *rec = Recipe47();
    const TVKValue *ct = rec ? rec->CycleTime.get() : nullptr;
    const double ctMax = ct ? double(ct->UMMax) : 0.0;
    lblCt->setText(QString::number(std::lround(High(Reg(127)) * ctMax / 255.0)) + QLatin1Char(' ') +
                   (ct ? ct->UM.trimmed() : QString()));
    // Soft-start time
    lblSSt->setText(QStringLiteral("%1 ms").arg(v.softStartTime * 10));
    setIfUnfocused(SE_SoftS, v.softStartTime);
}

void TFormVK47Test1::AdvComboBox1Change(int index)
{
    // The same sizes as on the VK64 page, so the same grouping: a 15 A unit reads on a 25 A scale.
    CT_Span = CTSpanForSize(index);
}

// ---- commands ----

void TFormVK47Test1::PresetClick(int value)
{
    if (auto *b = qobject_cast<QPushButton *>(sender()))
        b->setFocus();
    m_page.Preset(value);
}

void TFormVK47Test1::SBPwChange(int pos)
{
    if (SBPw->hasFocus())
        m_page.ReferenceMoved(pos);
}

void TFormVK47Test1::GBEnableClick()
{
    m_page.Toggle(0x04);
    GBEnable->setChecked(m_page.CommandBit(0x04));
}

void TFormVK47Test1::GBInpSelClick()
{
    m_page.Toggle(0x02);
    GBInpSel->setChecked(m_page.CommandBit(0x02));
}

void TFormVK47Test1::SERescalingEnter()
{
    m_page.RescalingCommit(SERescaling->text().isEmpty() ? std::nullopt : std::optional(SERescaling->value()));
}

void TFormVK47Test1::OPFiringClick(int tab)
{
    const auto restore = [this] {
        if (m_firingTab >= 0)
            OPFiring->showMode(m_firingTab);
    };
    if (tab < 0 || tab > 3 || tab == m_firingTab || !Session().ThreadExists()) {
        restore();
        return;
    }
    // A firing type chosen by a digital input (function 4) must not be overridden; the thread does
    // not poll the input functions, so they are read now, and a failed read counts as chosen.
    for (int reg : {32, 33}) {
        const auto fn = Session().ForcedRead(reg);
        if (!fn || *fn == 4) {
            restore();
            return;
        }
    }
    const Firing f = Firing(tab + 1);
    Session().PollWriteTab(GuardedWrites({{125, FiringTypeWord(Reg(125), f)}, {127, FiringCycleWord(Reg(127), f)}}),
                           10);
}

void TFormVK47Test1::CBSoftStartClick(bool ticked)
{
    if (!Session().ThreadExists()) {
        const QSignalBlocker b(CBSoftStart);
        CBSoftStart->setChecked(!ticked);
        return;
    }
    m_page.WriteGuarded(125, SoftStartOptionWord(Reg(125), ticked));
}

bool TFormVK47Test1::SpinKeyPress(QObject *Sender, int Key)
{
    if (Sender != SE_SoftS && Sender != SE_DT && Sender != txtNumBurst)
        return false;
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
    return false;
}

// The Enter handlers take the typed text clamped into the spin's limits, and act only on the spin
// the user is in.
void TFormVK47Test1::SE_SoftSEnter()
{
    if (!SE_SoftS->hasFocus() || !Session().ThreadExists())
        return;
    commitText(SE_SoftS);
    m_page.WriteHighByte(125, SE_SoftS->value());
}

void TFormVK47Test1::SE_DTEnter()
{
    if (!SE_DT->hasFocus() || !Session().ThreadExists())
        return;
    commitText(SE_DT);
    m_page.WriteLowByte(124, DelayTriggerSteps(SE_DT->value()));
}

void TFormVK47Test1::txtNumBurstEnter()
{
    if (!txtNumBurst->hasFocus() || !Session().ThreadExists())
        return;
    commitText(txtNumBurst);
    m_page.WriteLowByte(126, txtNumBurst->value());
}

void TFormVK47Test1::GBCalibClick()
{
    GBCalib->setChecked(false);
    m_page.Calibrate(QStringLiteral("VK47"), [this](bool down) { GBCalib->setChecked(down); });
}

void TFormVK47Test1::GBResetClick()
{
    GBReset->setChecked(false);
    m_page.Reset([this](bool down) { GBReset->setChecked(down); });
}

// ---- on and off line ----

void TFormVK47Test1::AfterOffLine()
{
    Simulation = false;
    m_page.EndCalibrationWait();
}

bool TFormVK47Test1::SearchUnit()
{
    TVKSerPortMBus *port = Port();
    return port && port->VKSetSerialPort47();
}

TVKTestSession::Profile TFormVK47Test1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.notFoundStops = [] { return true; };
    p.checkModel = [this] { return CheckByteUnitModel(StrumSlot); };
    return p;
}

IVKTestPoller &TFormVK47Test1::Poller()
{
    return VKVK47PollerInstance();
}
