#include "TFormTALIXHPTest1.h"

#include "VKTalixHPRegs.h"
#include "VKTestPollers.h"

#include "TPollingTalixHPx.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKSignalLed.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

using namespace VKTalixHP;

namespace {

struct LedDef {
    int bit;
    const char *name;
    const char *key;   // caption key of the page's section
};
// Lights of the alarm word; bits 1..3 (phase missing per phase) are hidden in the design.
constexpr LedDef kAlarmLeds[] = {
    {0, "ldSts0_0", "AlmPhaseMissing"}, {4, "ldSts0_4", "AlmPhaseSequence"}, {9, "ldSts0_9", "AlmOpenR"},
    {10, "ldSts0_10", "AlmOpenS"},      {11, "ldSts0_11", "AlmOpenT"},       {13, "ldSts0_13", "AlmScrR"},
    {14, "ldSts0_14", "AlmScrS"},       {15, "ldSts0_15", "AlmScrT"},
};
constexpr LedDef kStatusLeds[] = {
    {0, "ldSts1_0", "StsEnabled"}, {1, "ldSts1_1", "StsCal"},  {2, "ldSts1_2", "StsOn"},
    {3, "ldSts1_3", "StsDi1"},     {4, "ldSts1_4", "StsDi2"},  {5, "ldSts1_5", "StsDo1"},
    {6, "ldSts1_6", "StsDo2"},     {7, "ldSts1_7", "StsPT1"},  {8, "ldSts1_8", "StsANE1"},
    {9, "ldSts1_9", "StsFUS1"},
};

QLabel *named(QLabel *l, const char *name)
{
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString decimalText(double v) { return QString::number(v, 'g', 10); }

} // namespace

TFormTALIXHPTest1::TFormTALIXHPTest1(QWidget *parent) : TVKTestPageForm(parent)
{
    auto *body = new QWidget(PanBody);
    auto *grid = new QGridLayout(body);
    BodyLayout->insertWidget(1, body);

    auto gauge = [this](const char *name, QLabel *&led, const char *ledName) {
        auto *g = new VKGauge(PanBody);
        g->setObjectName(QString::fromLatin1(name));
        g->setMinimumSize(160, 130);
        led = named(new QLabel(PanBody), ledName);
        led->setAlignment(Qt::AlignCenter);
        return g;
    };
    auto box = [&](QLabel *&caption, const char *capName, VKGauge *g, QLabel *led) {
        auto *w = new QWidget(body);
        auto *v = new QVBoxLayout(w);
        caption = named(new QLabel(w), capName);
        caption->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        v->addWidget(g);
        if (led)
            v->addWidget(led);
        return w;
    };

    DMLineVoltage = gauge("DMLineVoltage", LEDLineVoltage, "LEDLineVoltage");
    DMLoadVoltageFF = gauge("DMLoadVoltageFF", LEDLoadVoltageFF, "LEDLoadVoltageFF");
    DMLoadVoltageFN = gauge("DMLoadVoltageFN", LEDLoadVoltageFN, "LEDLoadVoltageFN");
    DMMis = gauge("DMMis", LEDMis, "LEDMis");
    DMPw = gauge("DMPw", LEDPower, "LEDPower");
    DMPw->setMaximum(1000);
    DMPw->setMaxText(QStringLiteral("100%"));
    grid->addWidget(box(lblMisLinea, "lblMisLinea", DMLineVoltage, LEDLineVoltage), 0, 0);
    grid->addWidget(box(lblMisVLoadFF, "lblMisVLoadFF", DMLoadVoltageFF, LEDLoadVoltageFF), 0, 1);
    QWidget *fnBox = box(lblMisVLoadFN, "lblMisVLoadFN", DMLoadVoltageFN, LEDLoadVoltageFN);
    grid->addWidget(fnBox, 0, 2);
    grid->addWidget(box(lblMis, "lblMis", DMMis, LEDMis), 0, 3);

    QLabel *dummy = nullptr;
    auto phase = [&](const char *gname, QLabel *&cap, const char *capName, int k) {
        auto *g = new VKGauge(PanBody);
        g->setObjectName(QString::fromLatin1(gname));
        g->setMinimumSize(160, 130);
        QWidget *w = box(cap, capName, g, nullptr);
        auto *pics = new QHBoxLayout;
        ingScr[k] = named(new QLabel(QStringLiteral("─▶|─"), w), qPrintable(QStringLiteral("ingScr%1").arg(k + 1)));
        ingScrLine[k] = named(new QLabel(QStringLiteral("────"), w), qPrintable(QStringLiteral("ingScrLine%1").arg(k + 1)));
        ingScrLine[k]->hide();
        pics->addWidget(ingScr[k]);
        pics->addWidget(ingScrLine[k]);
        static_cast<QVBoxLayout *>(w->layout())->addLayout(pics);
        return std::make_pair(g, w);
    };
    auto [r, wr] = phase("DMMisR", lblMisR, "lblMisR", 0);
    auto [s, ws] = phase("DMMisS", lblMisS, "lblMisS", 1);
    auto [t, wt] = phase("DMMisT", lblMisT, "lblMisT", 2);
    DMMisR = r;
    DMMisS = s;
    DMMisT = t;
    grid->addWidget(wr, 1, 0);
    grid->addWidget(ws, 1, 1);
    grid->addWidget(wt, 1, 2);
    (void)dummy;

    // reference
    auto *refBox = new QWidget(body);
    auto *rv = new QVBoxLayout(refBox);
    lblInput = named(new QLabel(refBox), "lblInput");
    rv->addWidget(lblInput);
    rv->addWidget(DMPw);
    rv->addWidget(LEDPower);
    lblRefAna = named(new QLabel(refBox), "lblRefAna");
    lblRefDig = named(new QLabel(refBox), "lblRefDig");
    rv->addWidget(lblRefAna);
    rv->addWidget(lblRefDig);
    SPReference = new QWidget(refBox);
    SPReference->setObjectName(QStringLiteral("SPReference"));
    auto *sp = new QHBoxLayout(SPReference);
    SBPw = new QSlider(Qt::Horizontal, SPReference);
    SBPw->setObjectName(QStringLiteral("SBPw"));
    SBPw->setRange(0, 1000);
    GBPW0 = new QPushButton(QStringLiteral("0%"), SPReference);
    GBPW50 = new QPushButton(QStringLiteral("50%"), SPReference);
    GBPW100 = new QPushButton(QStringLiteral("100%"), SPReference);
    GBPW0->setObjectName(QStringLiteral("GBPW0"));
    GBPW50->setObjectName(QStringLiteral("GBPW50"));
    GBPW100->setObjectName(QStringLiteral("GBPW100"));
    sp->addWidget(SBPw, 1);
    sp->addWidget(GBPW0);
    sp->addWidget(GBPW50);
    sp->addWidget(GBPW100);
    rv->addWidget(SPReference);
    grid->addWidget(refBox, 1, 3);

    // commands and address
    auto *cmd = new QWidget(body);
    auto *ch = new QHBoxLayout(cmd);
    GBEnable = new QPushButton(cmd);
    GBEnable->setObjectName(QStringLiteral("GBEnable"));
    GBCal = new QPushButton(cmd);
    GBCal->setObjectName(QStringLiteral("GBCal"));
    GBInpSel = new QPushButton(cmd);
    GBInpSel->setObjectName(QStringLiteral("GBInpSel"));
    for (QPushButton *b : {GBEnable, GBCal, GBInpSel}) {
        b->setCheckable(true);
        ch->addWidget(b);
    }
    CBBumpless = new QCheckBox(cmd);
    CBBumpless->setObjectName(QStringLiteral("CBBumpless"));
    ch->addWidget(CBBumpless);
    lblCommsAddress = named(new QLabel(cmd), "lblCommsAddress");
    SEIndirizzo = new QSpinBox(cmd);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    SEIndirizzo->setRange(1, 247);
    ch->addWidget(lblCommsAddress);
    ch->addWidget(SEIndirizzo);
    lblSerch = named(new QLabel(cmd), "lblSerch");
    ch->addWidget(lblSerch);
    ch->addStretch(1);
    grid->addWidget(cmd, 2, 0, 1, 4);

    // alarms and status
    auto *leds = new QWidget(body);
    auto *lg = new QGridLayout(leds);
    lblAlm = named(new QLabel(leds), "GBAlm");
    lblDigDI = named(new QLabel(leds), "lblDigDI");
    lblDigDo = named(new QLabel(leds), "lblDigDo");
    lg->addWidget(lblAlm, 0, 0);
    int row = 1;
    for (const LedDef &d : kAlarmLeds) {
        auto *l = new VKSignalLed(leds, QColor(220, 0, 0));
        l->setObjectName(QString::fromLatin1(d.name));
        ldSts0[d.bit] = l;
        lg->addWidget(l, row++, 0);
    }
    row = 1;
    for (const LedDef &d : kStatusLeds) {
        auto *l = new VKSignalLed(leds);
        l->setObjectName(QString::fromLatin1(d.name));
        ldSts1[d.bit] = l;
        lg->addWidget(l, row++, 1);
    }
    lg->addWidget(lblDigDI, 0, 2);
    lblSts1_3 = named(new QLabel(leds), "lblSts1_3");
    lblSts1_4 = named(new QLabel(leds), "lblSts1_4");
    lblSts1_5 = named(new QLabel(leds), "lblSts1_5");
    lblSts1_6 = named(new QLabel(leds), "lblSts1_6");
    lg->addWidget(lblSts1_3, 1, 2);
    lg->addWidget(lblSts1_4, 2, 2);
    lg->addWidget(lblDigDo, 3, 2);
    lg->addWidget(lblSts1_5, 4, 2);
    lg->addWidget(lblSts1_6, 5, 2);
    grid->addWidget(leds, 3, 0, 1, 4);

    connect(GBEnable, &QPushButton::clicked, this, [this] { GBEnableClick(); });
    connect(GBCal, &QPushButton::clicked, this, [this] { GBCalModeClick(); });
    connect(GBInpSel, &QPushButton::clicked, this, [this] { GBInpSelClick(); });
    connect(GBPW0, &QPushButton::clicked, this, [this] { GBPWClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { GBPWClick(500); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { GBPWClick(1000); });
    connect(SBPw, &QSlider::sliderPressed, this, [this] { m_sliderFocused = true; });
    connect(SBPw, &QSlider::sliderReleased, this, [this] {
        m_sliderFocused = false;
        SBPwChange(SBPw->value());
    });
    connect(CBBumpless, &QCheckBox::clicked, this, &TFormTALIXHPTest1::CBBumplessClick);
    connect(SEIndirizzo, &QSpinBox::valueChanged, this, &TFormTALIXHPTest1::SEIndirizzoChange);
    connect(&Session(), &TVKTestSession::tick, this, &TFormTALIXHPTest1::VKRefreshTestValue);
    connect(&Session(), &TVKTestSession::searchStarted, this, [this] { lblSerch->setText(QStringLiteral("Searching...")); });
    connect(&Session(), &TVKTestSession::searchFinished, this, [this](bool found) {
        lblSerch->setText(found ? QStringLiteral("...Found...") : QStringLiteral("-- NOT Found --"));
    });
    VKLanguage();
}

TFormTALIXHPTest1::~TFormTALIXHPTest1() = default;

IVKTestPoller &TFormTALIXHPTest1::Poller()
{
    return VKTalixHPPollerInstance();
}

TVKTestSession::Profile TFormTALIXHPTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.tickMs = 10;
    p.notFoundStops = [] { return true; };
    p.relockRegister = -1;
    p.disconnectOnOffline = true;
    p.checkModel = [this] { return OptTALIXUnChkModel ? true : checkModel(); };
    return p;
}

bool TFormTALIXHPTest1::checkModel()
{
    TVKStrumMBus *strum = ActiveStrum();
    // The search has just read the model word; a word that cannot be read again fails the check.
    const bool readOk = strum && !strum->Par[RegModel].ReadVal();
    if (readOk && strum->Check121(0x00FF))
        return true;
    TVKRecipes *rec = ActiveRecipe();
    const uint16_t word = strum ? uint16_t(strum->ParVal[RegModel]) : 0;
    const QString msg = LNG_GetString("MSG", "TST_No_Valid_UnitType") + QStringLiteral(" <B>")
        + (rec ? rec->ModelDisplay : QString()) + QStringLiteral("</B><HR><BR> (Par041) Actual Model  = <B>")
        + QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper()
        + QStringLiteral("</B>Hex --> Model required (Par041) = <B>") + (rec ? rec->ActiveRev : QString())
        + QStringLiteral("</B>Hex");
    VKShowMsg(msg, VKclInfo, VKbtOk);
    return false;
}

QString TFormTALIXHPTest1::text(const char *key) const
{
    TVKRecipes *rec = ActiveRecipe();
    return LNG_GetString(rec ? rec->TabTestName : QStringLiteral("TEST_TALIXHP"), QString::fromLatin1(key));
}

void TFormTALIXHPTest1::VKLanguage()
{
    TVKTestPageForm::VKLanguage();
    const std::pair<QLabel *, const char *> caps[] = {
        {lblInput, "Input"},         {lblCommsAddress, "CommsAddress"}, {lblMisVLoadFN, "MonVLoadFN"},
        {lblMisVLoadFF, "MonVLoadFF"}, {lblMis, "MonPower"},            {lblMisR, "MonPhR"},
        {lblMisS, "MonPhS"},         {lblMisT, "MonPhT"},               {lblMisLinea, "MonVoltage"},
        {lblDigDo, "DigOut"},        {lblDigDI, "DigIn"},               {lblAlm, "Alm"},
    };
    for (auto [l, k] : caps)
        l->setText(text(k));
    for (const LedDef &d : kAlarmLeds)
        ldSts0[d.bit]->setCaption(text(d.key));
    for (const LedDef &d : kStatusLeds)
        ldSts1[d.bit]->setCaption(text(d.key));
    GBEnable->setText(text("Enable"));
    GBCal->setText(text("CalMode"));
    GBInpSel->setText(text("InputRS485"));
    CBBumpless->setText(text("Bumpless"));
}

void TFormTALIXHPTest1::GoOnLine()
{
    TVKTestPageForm::GoOnLine();
    if (!OnLine)
        return;
    SEIndirizzo->blockSignals(true);
    if (TVKStrumMBus *strum = ActiveStrum())
        SEIndirizzo->setValue(strum->ID);
    SEIndirizzo->blockSignals(false);
    RefreshDynLabel();
}

void TFormTALIXHPTest1::GoOffLine()
{
    SessionOffLine();
    OnLine = false;
    tmrPolling.stop();
    ShowOnLine(false);
}

void TFormTALIXHPTest1::RefreshDynLabel()
{
    TVKTestSession &ses = Session();
    for (int reg : {int(RegVoltScale), int(RegPowerScale), int(RegCurrentScale), 11}) {
        if (!ses.OnLine())
            return;   // taken off line during a wait
        ses.ForcedRead(reg);
    }
    auto dec = [&ses](int n) -> uint16_t { return ses.Par(n) ? ses.Par(n)->UMDec() : 0; };
    const Scales s = GaugeScales(ses.Word(RegVoltScale), dec(RegVoltScale), ses.Word(RegPowerScale),
                                 dec(RegPowerScale), ses.Word(RegCurrentScale), dec(RegCurrentScale));
    for (VKGauge *g : {DMLineVoltage, DMLoadVoltageFF, DMLoadVoltageFN}) {
        g->setMaximum(s.voltageMax);
        if (s.voltageTextSet)
            g->setMaxText(decimalText(s.voltageMax) + QStringLiteral("V"));
    }
    DMMis->setMaximum(s.powerMax);
    DMMis->setMaxText(decimalText(s.powerMax) + QStringLiteral("kW"));
    for (VKGauge *g : {DMMisR, DMMisS, DMMisT}) {
        g->setMaximum(s.currentMax);
        g->setMaxText(QString::number(s.current) + QStringLiteral("A"));
    }
}

void TFormTALIXHPTest1::VKRefreshTestValue()
{
    TVKTestSession &ses = Session();
    if (!ses.OnLine())
        return;
    TVKStrumMBus *strum = ActiveStrum();
    auto par = [&ses](int n) { return ses.Par(n); };
    auto valueText = [&](int n) { return par(n) ? par(n)->UMReadText() : QString(); };
    auto raw = [&](int n) -> double {
        TVKValue *p = par(n);
        return p ? p->UMReadValue() : 0.0;
    };

    if (strum && !CBBumpless->hasFocus() && CoilBumpless < strum->ParCountBit)
        CBBumpless->setChecked(strum->ParBit[CoilBumpless]);

    const uint16_t w114 = ses.Word(RegAlarms), w115 = ses.Word(RegStatus);
    for (const LedDef &d : kAlarmLeds)
        ldSts0[d.bit]->setOn(AlarmLit(w114, d.bit));
    for (const LedDef &d : kStatusLeds)
        ldSts1[d.bit]->setOn(StatusLit(w115, d.bit));

    const uint16_t w84 = ses.Word(RegInputSel);
    GBInpSel->setChecked(w84 == 1);
    GBInpSel->setText(text(w84 == 1 ? "InputRS485" : "InputExt"));
    GBEnable->setChecked(w115 & 1u);
    GBCal->setChecked(w115 & 2u);

    lblRefAna->setText(valueText(RegAnalogRef) + QStringLiteral("%"));
    lblRefDig->setText(valueText(RegReference) + QStringLiteral("%"));
    SPReference->setVisible(w84 == 1);

    if (w84 == 1 || w84 == 0) {
        const int reg = w84 == 1 ? RegReference : RegAnalogRef;
        TVKValue *p = par(reg);
        LEDPower->setText(valueText(reg) + QStringLiteral(" %"));
        if (p) {
            DMPw->setPosition(ReferenceGauge(ses.Word(reg), p->Max, p->UMDec()));
            LEDPower->setToolTip(QStringLiteral("P") + p->NumPar + QStringLiteral(" ") + p->UM);
            DMPw->setToolTip(QStringLiteral("P") + p->NumPar);
            if (w84 == 1 && !m_sliderFocused && !SBPw->isSliderDown()) {
                SBPw->blockSignals(true);
                SBPw->setValue(p->UMReadValueInt() * 10);
                SBPw->blockSignals(false);
            }
        }
    }

    // Register 81 is outside the polled blocks: read it on every tick.
    ses.ForcedRead(RegNeutral);
    if (!ses.OnLine())
        return;
    const LoadVoltage lv = LoadVoltageRule(ses.Word(RegNeutral));
    DMLoadVoltageFN->parentWidget()->setVisible(lv.fnVisible);
    if (lv.updateFF) {
        DMLoadVoltageFF->setPosition(ses.Word(RegLoadVoltageFF));
        LEDLoadVoltageFF->setText(valueText(RegLoadVoltageFF) + QStringLiteral(" V"));
    }
    if (lv.updateFN) {
        DMLoadVoltageFN->setPosition(ses.Word(RegLoadVoltageFN));
        LEDLoadVoltageFN->setText(valueText(RegLoadVoltageFN) + QStringLiteral(" V"));
    }

    DMMis->setPosition(static_cast<int>(raw(RegPower)));
    LEDMis->setText(valueText(RegPower) + QStringLiteral(" kW"));
    DMMisR->setPosition(static_cast<int>(raw(RegCurrentR)));
    DMMisS->setPosition(static_cast<int>(raw(RegCurrentS)));
    DMMisT->setPosition(static_cast<int>(raw(RegCurrentT)));

    auto desc = [&](int n) { return par(n) ? par(n)->GetDescription(ses.Word(n)) : QString(); };
    lblSts1_5->setText(desc(RegDo1Func));
    lblSts1_6->setText(desc(RegDo2Func));
    lblSts1_3->setText(desc(RegDi1Func));
    lblSts1_4->setText(desc(RegDi2Func));

    DMLineVoltage->setPosition(raw(RegLineVoltage));
    LEDLineVoltage->setText(valueText(RegLineVoltage) + QStringLiteral(" V"));

    if (TVKValue *p = par(RegScr); p && p->IsChanged()) {
        if (const auto lines = ScrLines(ses.Word(RegScr))) {
            for (int k = 0; k < 3; ++k) {
                ingScr[k]->setVisible(!(*lines)[k]);
                ingScrLine[k]->setVisible((*lines)[k]);
            }
        }
    }
}

void TFormTALIXHPTest1::GBEnableClick()
{
    if (!Session().CheckOnline(1))
        return;
    Session().Poller().PollWriteBit(CoilEnable, !(Session().Word(RegStatus) & 1u));
}

void TFormTALIXHPTest1::GBCalModeClick()
{
    if (!Session().CheckOnline(1))
        return;
    Session().Poller().PollWriteBit(CoilCalMode, !(Session().Word(RegStatus) & 2u));
}

void TFormTALIXHPTest1::GBInpSelClick()
{
    if (!Session().CheckOnline(1))
        return;
    const uint16_t w84 = Session().Word(RegInputSel);
    if (w84 == 0)
        Session().ForceWrite(RegInputSel, 1);
    else if (w84 == 1)
        Session().ForceWrite(RegInputSel, 0);
    GBInpSel->setChecked(Session().Word(RegInputSel) == 1);
}

void TFormTALIXHPTest1::GBPWClick(int perMille)
{
    if (!Session().CheckOnline(1))
        return;
    QPushButton *b = perMille == 0 ? GBPW0 : perMille == 500 ? GBPW50 : GBPW100;
    b->setFocus(Qt::OtherFocusReason);
    Session().ForceWrite(RegReference, static_cast<uint16_t>(perMille));
}

void TFormTALIXHPTest1::SBPwChange(int position)
{
    if (!Session().CheckOnline(1))
        return;
    Session().ForceWrite(RegReference, static_cast<uint16_t>(position));
}

void TFormTALIXHPTest1::CBBumplessClick(bool checked)
{
    if (!Session().CheckOnline(1))
        return;
    Session().Poller().PollWriteBit(CoilBumpless, checked);
}

void TFormTALIXHPTest1::SEIndirizzoChange(int address)
{
    if (address < 1 || address > 247) {
        VKShowMsg(LNG_GetString("MSG", "TST_AddressRange"), VKclInfo, VKbtOk);
        return;
    }
    TVKStrumMBus *strum = ActiveStrum();
    if (!strum)
        return;
    const bool running = Session().Timer().isActive();
    if (running)
        Session().Timer().stop();
    strum->SetAddress(static_cast<uint16_t>(address));
    if (running)
        Session().Timer().start();
}
