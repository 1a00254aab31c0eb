#include "TFormTALIXHPTest1.h"
#include "VKScanner.h"

#include "VKTalixHPRegs.h"
#include "VKTestPollers.h"

#include "TFormSecurity.h"
#include "TPollingTalixHPx.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKNameBinderWidgets.h"
#include "VKSignalLed.h"
#include "VKToolOpeners.h"
#include "VKUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBox>
#include <QToolButton>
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

// Rows of the options panels: a bound control by its name, optionally followed by "|" and the
// calibration button or light that sits beside it.
const char *const kMeasures[] = {
    "ATxtPar100", "ATxtPar101", "ATxtPar124", "ATxtPar123", "ATxtPar105", "ATxtPar40", "ATxtPar43",
    "SE46",       "ATxtPar119", "ATxtPar118", "ATxtPar117", "ATxtPar120", "ATxtPar121", "ATxtPar122",
    "ATxtPar102", "ATxtPar103", "ATxtPar104", "ATxtPar112",
};
const char *const kMBSlave[] = {
    "ChkBPar2_Bit0", "SE3", "CBPar4", "CBPar5", "CBPar79", "ChkBPar6_Bit0", "SE7", "CBPar8", "CBPar9", "CBPar80",
};
const char *const kUnitCalibration[] = {
    "ATxtPar27|TBLowVrms", "ATxtPar28|TBHighVrms", "SE29", "ATxtPar30",
    "ATxtPar15|TBLowL1", "ATxtPar16|TBHighL1", "SE17", "ATxtPar18", "lblValPar85", "lblValPar86",
    "ATxtPar19|AdvToolButton1", "ATxtPar20|AdvToolButton2", "SE21", "ATxtPar22", "lblValPar87", "lblValPar88",
    "ATxtPar23|AdvToolButton3", "ATxtPar24|AdvToolButton4", "SE25", "ATxtPar26", "lblValPar89", "lblValPar90",
    "CBPar42", "SE45", "SE1", "CBPar141",
};
const char *const kInputCalibration[] = {
    "ATxtPar33|AdvToolButton5", "ATxtPar34|AdvToolButton6", "SE35", "CBPar78",
    "ATxtPar36|AdvToolButton7", "ATxtPar37|AdvToolButton8", "SE38", "ATxtPar39|AdvToolButton9", "ATxtPar111",
};
const char *const kSetup[] = {
    "CBPar78b", "SE65", "SE66", "ATxtPar67", "ATxtPar68", "CBPar69", "CBPar74", "SE75", "CBPar52", "SE47",
    "SE70",     "Se55", "Se56", "SE53",      "SE54",      "CBPar149",
};
const char *const kDiDo[] = {
    "CBPar95|ldSts1_3b", "CBPar96|ldSts1_4b", "CBPar71|ldSts1_5b", "CBPar72|ldSts1_6b", "SE73", "SE77", "SE76",
};
const char *const kAlarmEnable[] = {
    "ChkBPar131_Bit0", "ChkBPar132_Bit0", "ChkBPar133_Bit0", "ChkBPar134_Bit0", "ChkBPar135_Bit0",
    "ChkBPar136_Bit0", "ChkBPar138_Bit0", "ChkBPar139_Bit0", "ChkBPar140_Bit0",
};
const char *const kOther[] = {"CBPar83", "CBPar57", "CBPar81", "Se82"};

int numberIn(const QString &name)
{
    QString digits;
    for (QChar c : name) {
        if (c.isDigit())
            digits += c;
        else if (!digits.isEmpty())
            break;
    }
    return digits.toInt();
}

} // namespace

TFormTALIXHPTest1::TFormTALIXHPTest1(QWidget *parent)
    : TVKTestPageForm(parent), m_binder(*this, VKNameBinder::Config::TalixHP(157))
{
    auto *rowBox = new QWidget(PanBody);
    auto *rowLayout = new QHBoxLayout(rowBox);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    BodyLayout->insertWidget(1, rowBox);
    auto *body = new QWidget(rowBox);
    SPStrum = body;
    body->setObjectName(QStringLiteral("SPStrum"));
    auto *grid = new QGridLayout(body);
    rowLayout->addWidget(body, 1);
    rowLayout->addWidget(buildOptions());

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
        // Current, power and resistance of the phase, bound by name.
        auto *ro = new QGridLayout;
        const int regs[3] = {RegCurrentR + k, 102 + k, 125 + k};
        for (int i = 0; i < 3; ++i) {
            auto *cap = new QLabel(w);
            auto *ed = new QLineEdit(w);
            ed->setReadOnly(true);
            ed->setObjectName(QStringLiteral("ATxtParVal%1").arg(regs[i]));
            ed->setMaximumWidth(90);
            auto *unit = new QLabel(w);
            unit->setBuddy(ed);
            m_parCaptions.push_back({cap, regs[i]});
            ro->addWidget(cap, i, 0);
            ro->addWidget(ed, i, 1);
            ro->addWidget(unit, i, 2);
        }
        static_cast<QVBoxLayout *>(w->layout())->addLayout(ro);
        return std::make_pair(g, w);
    };
    auto [r, wr] = phase("DMMisR", lblMisR, "lblMisR", 0);
    wr->setObjectName(QStringLiteral("GBAmpR"));
    auto [s, ws] = phase("DMMisS", lblMisS, "lblMisS", 1);
    auto [t, wt] = phase("DMMisT", lblMisT, "lblMisT", 2);
    ws->setObjectName(QStringLiteral("GBAmpS"));
    wt->setObjectName(QStringLiteral("GBAmpT"));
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
    pnlTreminal1 = cmd;
    cmd->setObjectName(QStringLiteral("pnlTreminal1"));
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
    GBScope = new QPushButton(cmd);
    GBScope->setObjectName(QStringLiteral("GBScope"));
    GBSaveImg = new QPushButton(cmd);
    GBSaveImg->setObjectName(QStringLiteral("GBSaveImg"));
    ch->addWidget(GBScope);
    ch->addWidget(GBSaveImg);
    lblCommsAddress = named(new QLabel(cmd), "lblCommsAddress");
    SEIndirizzo = new QSpinBox(cmd);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    SEIndirizzo->setRange(1, 247);
    ch->addWidget(lblCommsAddress);
    ch->addWidget(SEIndirizzo);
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
    connect(GBCal, &QPushButton::clicked, this, [this] { GBCalClick(); });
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
    connect(GBScope, &QPushButton::clicked, this, &TFormTALIXHPTest1::GBScopeClick);
    connect(GBSaveImg, &QPushButton::clicked, this, &TFormTALIXHPTest1::GBSaveImgClick);
    connect(PTOptionsLock, &QToolButton::toggled, this, &TFormTALIXHPTest1::TPPanelxxLock);
    for (auto [coil, b] : m_calButtons)
        connect(b, &QToolButton::clicked, this, [this, c = coil] { TBSetBitxxSetClick(c); });
    lblSecurity->setCursor(Qt::PointingHandCursor);
    connect(&VKFormSecurity(), &TFormSecurity::LevelChanged, this, [this] { RefreshComponentAccessLevel(false); });
    connect(SEIndirizzo, &QSpinBox::valueChanged, this, &TFormTALIXHPTest1::SEIndirizzoChange);
    SearchTexts = {QStringLiteral("...Found..."), QStringLiteral("-- NOT Found --")};
    // FormCreate: the level label, the binding (once: the set of controls never changes), the captions.
    lblSecurity->setText(VKFormSecurity().GetStringLevel());
    m_binder.Bind(this);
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
    for (auto &[p, key] : m_panels) {
        const int at = PTOptions->indexOf(p);
        if (at >= 0)
            PTOptions->setItemText(at, text(key));
    }
    for (auto [coil, b] : m_calButtons)
        b->setText(text("Calibrate"));
    const QString tab = BinderTabName();
    for (auto [w, n] : m_parCaptions) {
        const QString name = LNG_GetStringName(tab, static_cast<uint16_t>(n));
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(name);
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setText(name);
    }
    PTOptionsLock->setText(text("LockPanel"));
    GBScope->setText(text("Scope"));
    GBSaveImg->setText(text("SaveImg"));
    lblSecurity->setText(VKFormSecurity().GetStringLevel());
    GBEnable->setText(text("Enable"));
    GBCal->setText(text("CalMode"));
    GBInpSel->setText(text("InputRS485"));
    CBBumpless->setText(text("Bumpless"));
}

void TFormTALIXHPTest1::WentOnLine()
{
    SEIndirizzo->blockSignals(true);
    if (TVKStrumMBus *strum = ActiveStrum())
        SEIndirizzo->setValue(strum->ID);
    SEIndirizzo->blockSignals(false);
    RefreshDynLabel();
    // The start set point lies outside the polled blocks: read it once now (a write reads it back).
    if (Session().OnLine())
        Session().ForcedRead(RegStartSetPoint);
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
    // A tick that started on line ends when a wait inside it took the page off line.
    const bool startedOnLine = ses.OnLine();
    m_binder.Refresh();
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
    for (int i = 0; i < 4; ++i)
        ldSts1b[i]->setOn(StatusLit(w115, 3 + i));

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
    if (startedOnLine && !ses.OnLine())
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

// ---------------------------------------------------------------------------------------------
// Options tab

QWidget *TFormTALIXHPTest1::buildOptions()
{
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("SPOptions"));
    auto *v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    PTOptionsLock = new QToolButton(side);
    PTOptionsLock->setObjectName(QStringLiteral("PTOptionsLock"));
    PTOptionsLock->setCheckable(true);
    v->addWidget(PTOptionsLock, 0, Qt::AlignRight);
    PTOptions = new QToolBox(side);
    PTOptions->setObjectName(QStringLiteral("PTOptions"));
    PTOptions->setMinimumWidth(380);
    v->addWidget(PTOptions, 1);

    auto addRows = [this](QWidget *panel, QGridLayout *g, const char *const *rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const QStringList parts = QString::fromLatin1(rows[i]).split(u'|');
            const QString name = parts[0];
            const int r = g->rowCount();
            auto *cap = new QLabel(panel);
            QWidget *w = nullptr;
            if (name.startsWith(QLatin1String("SE"), Qt::CaseInsensitive)) {
                auto *sp = new VKBoundSpinEdit(panel, true);
                sp->setObjectName(name);
                cap->setText(name);   // design caption: the binding replaces it with the parameter's name
                cap->setBuddy(sp);
                w = sp;
            } else if (name.startsWith(QLatin1String("CBPar"))) {
                auto *cb = new VKBoundCombo(panel);
                cb->setObjectName(name);
                cap->setText(name);
                cap->setBuddy(cb);
                w = cb;
            } else if (name.startsWith(QLatin1String("ATxtPar"))) {
                auto *ed = new QLineEdit(panel);
                ed->setReadOnly(true);
                ed->setObjectName(name);
                cap->setText(name);
                cap->setBuddy(ed);
                w = ed;
            } else if (name.startsWith(QLatin1String("lblValPar"))) {
                auto *l = new QLabel(panel);
                l->setObjectName(name);
                m_parCaptions.push_back({cap, numberIn(name)});
                w = l;
            } else {   // ChkBPar<n>_Bit0: the box carries its caption
                auto *cb = new QCheckBox(panel);
                cb->setObjectName(name);
                m_parCaptions.push_back({cb, numberIn(name)});
                delete cap;
                cap = nullptr;
                w = cb;
            }
            if (cap)
                g->addWidget(cap, r, 0);
            g->addWidget(w, r, cap ? 1 : 0, 1, cap ? 1 : 2);
            if (parts.size() < 2)
                continue;
            const QString extra = parts[1];
            if (extra.startsWith(QLatin1String("ldSts1_"))) {
                auto *led = new VKSignalLed(panel);
                led->setObjectName(extra);
                ldSts1b[extra.mid(7, 1).toInt() - 3] = led;
                g->addWidget(led, r, 2);
                continue;
            }
            for (const VKTalixHP::CalButton &cb : CalibrationButtons) {
                if (extra != QLatin1String(cb.name))
                    continue;
                auto *b = new QToolButton(panel);
                b->setObjectName(extra);
                b->setProperty("coil", cb.coil);   // the Tag of the button
                m_calButtons[cb.coil] = b;
                g->addWidget(b, r, 2);
            }
        }
    };
    auto panel = [&](QWidget *&p, const char *name, const char *key, const char *const *rows, size_t count) {
        p = new QWidget(PTOptions);
        p->setObjectName(QString::fromLatin1(name));
        auto *g = new QGridLayout(p);
        g->setColumnStretch(1, 1);
        addRows(p, g, rows, count);
        m_panels.push_back({p, key});
        return g;
    };
#define HP_ROWS(a) a, sizeof(a) / sizeof(a[0])
    panel(TPmeasures, "TPmeasures", "PanMeasures", HP_ROWS(kMeasures));
    panel(TPMBSlave, "TPMBSlave", "PanMBSlave", HP_ROWS(kMBSlave));
    panel(TPUnitCalibration, "TPUnitCalibration", "PanUnitCalibration", HP_ROWS(kUnitCalibration));
    panel(TPInputCalibration, "TPInputCalibration", "PanInputCalibration", HP_ROWS(kInputCalibration));
    panel(TPSetup, "TPSetup", "PanSetup", HP_ROWS(kSetup));
    QGridLayout *dido = panel(TPDiDo, "TPDiDo", "PanDiDo", HP_ROWS(kDiDo));
    pmlAlarmEnable = new QWidget(TPDiDo);
    pmlAlarmEnable->setObjectName(QStringLiteral("pmlAlarmEnable"));
    auto *ag = new QGridLayout(pmlAlarmEnable);
    ag->setContentsMargins(0, 0, 0, 0);
    addRows(pmlAlarmEnable, ag, HP_ROWS(kAlarmEnable));
    dido->addWidget(pmlAlarmEnable, dido->rowCount(), 0, 1, 3);
    QGridLayout *other = panel(TPOther, "TPOther", "PanOther", HP_ROWS(kOther));
#undef HP_ROWS
    CBBumpless = new QCheckBox(TPOther);
    CBBumpless->setObjectName(QStringLiteral("CBBumpless"));
    other->addWidget(CBBumpless, other->rowCount(), 0, 1, 3);
    for (auto &[p, key] : m_panels) {
        static_cast<QGridLayout *>(p->layout())->setRowStretch(static_cast<QGridLayout *>(p->layout())->rowCount(), 1);
        PTOptions->addItem(p, QString::fromLatin1(key));
    }
    return side;
}

void TFormTALIXHPTest1::setPanelShown(QWidget *panel, bool shown)
{
    const int at = PTOptions->indexOf(panel);
    if (!shown) {
        if (at >= 0) {
            PTOptions->removeItem(at);
            panel->hide();
            panel->setParent(this);   // kept, out of sight, for the next log-in
            panel->hide();
        }
        return;
    }
    if (at >= 0)
        return;   // present: stays present once
    // Back in its design place: after the shown panels that come before it.
    int index = 0;
    for (auto &[p, key] : m_panels) {
        if (p == panel)
            break;
        if (PTOptions->indexOf(p) >= 0)
            ++index;
    }
    for (auto &[p, key] : m_panels)
        if (p == panel)
            PTOptions->insertItem(index, panel, text(key));
}

bool TFormTALIXHPTest1::PanelShown(const QString &name) const
{
    for (int i = 0; i < PTOptions->count(); ++i)
        if (PTOptions->widget(i)->objectName() == name)
            return true;
    return false;
}

QStringList TFormTALIXHPTest1::ShownPanels() const
{
    QStringList out;
    for (int i = 0; i < PTOptions->count(); ++i)
        out << PTOptions->widget(i)->objectName();
    return out;
}

QToolButton *TFormTALIXHPTest1::CalButton(int coil) const
{
    const auto it = m_calButtons.find(coil);
    return it == m_calButtons.end() ? nullptr : it->second;
}

void TFormTALIXHPTest1::RefreshComponentAccessLevel(bool iRefresh)
{
    TFormSecurity &sec = VKFormSecurity();
    const int seen = sec.Recipe().SecurityActualLevel();
    if (seen == OldSecurityLevel && !iRefresh)
        return;
    OldSecurityLevel = seen;
    lblSecurity->setText(sec.GetStringLevel());   // reloads iLevel
    const int level = sec.iLevel;
    unsigned shown = 0;
    if (PanelShown(QStringLiteral("TPUnitCalibration")))
        shown |= PanelUnitCalibration;
    if (PanelShown(QStringLiteral("TPInputCalibration")))
        shown |= PanelInputCalibration;
    if (PanelShown(QStringLiteral("TPMBSlave")))
        shown |= PanelMBSlave;
    if (PanelShown(QStringLiteral("TPOther")))
        shown |= PanelOther;
    const unsigned next = AccessPanels(shown, level);
    setPanelShown(TPUnitCalibration, next & PanelUnitCalibration);
    setPanelShown(TPInputCalibration, next & PanelInputCalibration);
    setPanelShown(TPMBSlave, next & PanelMBSlave);
    setPanelShown(TPOther, next & PanelOther);
    pmlAlarmEnable->setVisible(AlarmEnableVisible(level));
}

void TFormTALIXHPTest1::lblSecurityClick()
{
    VKFormSecurity().Execute();
    RefreshComponentAccessLevel(false);
}

void TFormTALIXHPTest1::TBSetBitxxSetClick(int coil)
{
    if (!OnLine)
        return;
    if (VKShowMsg(text("StartCalibration"), VKclAlarm, VKbtYesNo) != VKResYes)
        return;
    Session().Poller().PollWriteBit(coil, true);
}

void TFormTALIXHPTest1::TPPanelxxLock(bool locked)
{
    if (!locked)
        return;
    for (QWidget *w : {SPStrum, SPOnline, SPReference, static_cast<QWidget *>(GBSaveImg), static_cast<QWidget *>(GBScope),
                       static_cast<QWidget *>(GBEnable), static_cast<QWidget *>(GBCal), pnlTreminal1,
                       static_cast<QWidget *>(GBInpSel)})
        if (w)
            w->lower();
    PTOptions->parentWidget()->raise();
}

void TFormTALIXHPTest1::GBScopeClick() { VKOpenTool(TVKTool::Scope); }

void TFormTALIXHPTest1::GBSaveImgClick() { VKSaveFormImg(window()); }

void TFormTALIXHPTest1::showEvent(QShowEvent *e)
{
    TVKTestPageForm::showEvent(e);
    RefreshComponentAccessLevel(true);
    if (TVKValue *p = Session().Par(RegReference)) {
        QSignalBlocker b(SBPw);
        SBPw->setRange(static_cast<int>(p->UMMin), static_cast<int>(p->UMMax));
    }
}


// ---------------------------------------------------------------------------------------------
// Binder host

TVKValue *TFormTALIXHPTest1::BinderParam(int n) const
{
    return const_cast<TFormTALIXHPTest1 *>(this)->Session().Par(n);
}
uint16_t TFormTALIXHPTest1::BinderImageWord(int n) const
{
    return const_cast<TFormTALIXHPTest1 *>(this)->Session().Word(n);
}
QString TFormTALIXHPTest1::BinderTabName() const
{
    TVKRecipes *rec = ActiveRecipe();
    return rec ? rec->TabName : QStringLiteral("TALIXHP");
}
// Unlike the other pages the thread's model is not compared: the thread is this page's.
bool TFormTALIXHPTest1::CheckOnline(int opt1)
{
    if (PollingTalixHP)
        return true;
    if (opt1 == 1)
        Session().ShowNotOnline();
    return false;
}
bool TFormTALIXHPTest1::ThreadExists() const { return PollingTalixHP != nullptr; }
void TFormTALIXHPTest1::PollWrite(int par, uint16_t value) { Session().PollWrite(par, value); }
void TFormTALIXHPTest1::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    Session().PollWriteAndDelay(par, value, delayMs);
}
void TFormTALIXHPTest1::ForceWrite(int par, uint16_t value)
{
    Session().ForceWrite(par, value);
}
bool TFormTALIXHPTest1::TestLevel(uint16_t need) { return VKFormSecurity().TestLevel(need); }
