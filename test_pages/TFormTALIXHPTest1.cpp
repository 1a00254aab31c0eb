/*
 * Builds a test page and keeps it in step with the unit. The face holds gauges for the line
 * voltage, the two load voltages, power, input and the three phase currents, plus reference
 * controls, command buttons, alarm and status lights, and a sliding options tab whose panels hold
 * controls bound to unit parameters by object name. On each refresh the binder updates the bound
 * controls first, then the view built by the logic object is copied onto the widgets; user actions
 * go the other way, and each handler forwards to that logic object. Object names matter
 * throughout: the binder, the caption lookups, ParNumberInName and fitValueBoxes all read them.
 * The access level decides which options panels are in the tool box, and scales and slider ranges
 * are applied on going on line and on show.
 */
#include "TFormTALIXHPTest1.h"
#include "VKSteadyWidth.h"

#include "TVKAddressSpin.h"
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
#include "VKSlidePanels.h"
#include "VKUtils.h"
#include "VKWheelPolicy.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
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

#include <algorithm>

using namespace VKTalixHP;

namespace {

// One light of a status word: the bit it shows, the object name given to its widget, and the
// caption key. The bit also indexes ldSts0 or ldSts1, so the refresh can reach each light
// directly.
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
// Lights of the second status word, placed in columns 2 and 3 of the lights grid. Bits 3 to 6 also
// have a second light (ldSts1b) beside the input and output rows of the options tab, lit from the
// same bits.
constexpr LedDef kStatusLeds[] = {
    {0, "ldSts1_0", "StsEnabled"}, {1, "ldSts1_1", "StsCal"},  {2, "ldSts1_2", "StsOn"},
    {3, "ldSts1_3", "StsDi1"},     {4, "ldSts1_4", "StsDi2"},  {5, "ldSts1_5", "StsDo1"},
    {6, "ldSts1_6", "StsDo2"},     {7, "ldSts1_7", "StsPT1"},  {8, "ldSts1_8", "StsANE1"},
    {9, "ldSts1_9", "StsFUS1"},
};

// Sets the object name and returns the label, so a label can be created, named and stored in one
// expression. Captions and bindings find widgets by these names.
QLabel *named(QLabel *l, const char *name)
{
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Keeps up to ten significant digits with no trailing zeros: 400.0 gives "400" and 12.5 gives
// "12.5".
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
// An entry with "|" gets the tool button of that name in column 2. "lblValPar" entries are value
// labels whose caption is the parameter's name, filled in by VKLanguage.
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
// "Se55" and "Se56" still become spin edits, because the SE prefix test ignores case.
// ParNumberInName reads "CBPar78b" as 78.
const char *const kSetup[] = {
    "CBPar78b", "SE65", "SE66", "ATxtPar67", "ATxtPar68", "CBPar69", "CBPar74", "SE75", "CBPar52", "SE47",
    "SE70",     "Se55", "Se56", "SE53",      "SE54",      "CBPar149",
};
// The "|ldSts1_…b" part puts a status light beside each input or output function row.
const char *const kDiDo[] = {
    "CBPar95|ldSts1_3b", "CBPar96|ldSts1_4b", "CBPar71|ldSts1_5b", "CBPar72|ldSts1_6b", "SE73", "SE77", "SE76",
};
// Checkboxes whose own text becomes the parameter caption. They go in pmlAlarmEnable, which the
// access level shows or hides as a block.
const char *const kAlarmEnable[] = {
    "ChkBPar131_Bit0", "ChkBPar132_Bit0", "ChkBPar133_Bit0", "ChkBPar134_Bit0", "ChkBPar135_Bit0",
    "ChkBPar136_Bit0", "ChkBPar138_Bit0", "ChkBPar139_Bit0", "ChkBPar140_Bit0",
};
const char *const kOther[] = {"CBPar83", "CBPar57", "CBPar81", "Se82"};

} // namespace

namespace {
// Width of the options tab when out.
constexpr int kOptionsWidth = 440;
} // namespace

// Reads the first run of digits in an object name as the parameter number. For example,
// "ATxtParVal101" gives 101, and "ChkBPar131_Bit0" gives 131 because the run stops at the '_'.
int TFormTALIXHPTest1::ParNumberInName(const QString &name)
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

// Creates the whole face once. The logic works on the page's session, and the binder ties the
// named controls to the logic's parameters when Bind runs at the end.
TFormTALIXHPTest1::TFormTALIXHPTest1(QWidget *parent)
    : TVKTestPageForm(parent), m_logic(Session()), m_binder(m_logic, VKNameBinder::Config::TalixHP(157))
{
    // The handle of the options tab stands beside the scroll box, never over its contents.
    if (QLayout *outer = layout()) {
        // Widens the right margin by the handle width, so the slide handle at the right edge has
        // its own strip and never covers the body.
        QMargins m = outer->contentsMargins();
        m.setRight(m.right() + VKSlidePanels::HandleWidth);
        outer->setContentsMargins(m);
    }
    // The instrument body goes in at index 1 of the body layout, after the item the base form
    // placed first.
    auto *body = new QWidget(PanBody);
    SPStrum = body;
    body->setObjectName(QStringLiteral("SPStrum"));
    BodyLayout->insertWidget(1, body);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    // Gives every gauge a minimum of 130 by 96, so the dials stay readable in a row of five.
    auto newGauge = [this](const char *name, QWidget *parentBox) {
        auto *g = new VKGauge(parentBox);
        g->setObjectName(QString::fromLatin1(name));
        g->setMinimumSize(130, 96);
        return g;
    };
    // A gauge with its caption above and its read-out below.
    auto box = [&](QWidget *in, QLabel *&caption, const char *capName, VKGauge *&g, const char *gName, QLabel **led,
                   const char *ledName) {
        // The caption and gauge are returned through the reference arguments, which fills the
        // caller's member fields while the box is built. A null led skips the read-out label below
        // the gauge.
        auto *w = new QWidget(in);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(2, 0, 2, 0);
        v->setSpacing(2);
        caption = named(new QLabel(w), capName);
        caption->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        g = newGauge(gName, w);
        v->addWidget(g, 1);
        if (led) {
            *led = named(new QLabel(w), ledName);
            (*led)->setAlignment(Qt::AlignCenter);
            v->addWidget(*led);
        }
        return w;
    };

    // Row of the voltages, the power and the reference gauge.
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    rows->addLayout(top);
    // Each of the five boxes has stretch 1, so the row splits evenly among them.
    top->addWidget(box(body, lblMisLinea, "lblMisLinea", DMLineVoltage, "DMLineVoltage", &LEDLineVoltage,
                       "LEDLineVoltage"), 1);
    top->addWidget(box(body, lblMisVLoadFF, "lblMisVLoadFF", DMLoadVoltageFF, "DMLoadVoltageFF", &LEDLoadVoltageFF,
                       "LEDLoadVoltageFF"), 1);
    top->addWidget(box(body, lblMisVLoadFN, "lblMisVLoadFN", DMLoadVoltageFN, "DMLoadVoltageFN", &LEDLoadVoltageFN,
                       "LEDLoadVoltageFN"), 1);
    top->addWidget(box(body, lblMis, "lblMis", DMMis, "DMMis", &LEDMis, "LEDMis"), 1);
    top->addWidget(box(body, lblInput, "lblInput", DMPw, "DMPw", &LEDPower, "LEDPower"), 1);
    // The input gauge works in per mille, on the same 0..1000 scale as the slider and the 0/50/100
    // % presets, so its full scale reads "100%".
    DMPw->setMaximum(1000);
    DMPw->setMaxText(QStringLiteral("100%"));

    // Row of the phases and the reference commands.
    auto *mid = new QHBoxLayout;
    mid->setSpacing(4);
    rows->addLayout(mid);
    // These arrays run in parallel, indexed by phase k = 0, 1, 2, and name the group, gauge and
    // caption of each phase.
    const char *const groups[3] = {"GBAmpR", "GBAmpS", "GBAmpT"};
    const char *const gauges[3] = {"DMMisR", "DMMisS", "DMMisT"};
    const char *const caps[3] = {"lblMisR", "lblMisS", "lblMisT"};
    QLabel **capFields[3] = {&lblMisR, &lblMisS, &lblMisT};
    VKGauge **gaugeFields[3] = {&DMMisR, &DMMisS, &DMMisT};
    for (int k = 0; k < 3; ++k) {
        QWidget *w = box(body, *capFields[k], caps[k], *gaugeFields[k], gauges[k], nullptr, nullptr);
        w->setObjectName(QString::fromLatin1(groups[k]));
        auto *v = static_cast<QVBoxLayout *>(w->layout());
        auto *pics = new QHBoxLayout;
        // Each phase shows either the arrow picture or the plain line, never both. The refresh
        // switches them from scrLines, and until then the line starts hidden.
        ingScr[k] = named(new QLabel(QStringLiteral("─▶|─"), w), qPrintable(QStringLiteral("ingScr%1").arg(k + 1)));
        ingScrLine[k] =
            named(new QLabel(QStringLiteral("────"), w), qPrintable(QStringLiteral("ingScrLine%1").arg(k + 1)));
        ingScrLine[k]->hide();
        pics->addStretch(1);
        pics->addWidget(ingScr[k]);
        pics->addWidget(ingScrLine[k]);
        pics->addStretch(1);
        v->addLayout(pics);
        // Current, power and resistance of the phase, bound by name.
        auto *ro = new QGridLayout;
        ro->setHorizontalSpacing(4);
        ro->setVerticalSpacing(2);
        ro->setColumnStretch(0, 1);
        // The three read-outs of phase k are named ATxtParVal<reg>, so phase k = 1 uses
        // RegCurrentR + 1, 103 and 126. Their captions are stored in m_parCaptions and take the
        // parameter names in VKLanguage.
        const int regs[3] = {RegCurrentR + k, 102 + k, 125 + k};
        for (int i = 0; i < 3; ++i) {
            auto *cap = new QLabel(w);
            cap->setWordWrap(true);
            auto *ed = new QLineEdit(w);
            ed->setReadOnly(true);
            ed->setAlignment(Qt::AlignRight);
            ed->setObjectName(QStringLiteral("ATxtParVal%1").arg(regs[i]));
            // The size policy is fixed, so only fitValueBoxes decides these edits' width.
            ed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            auto *unit = new QLabel(w);
            unit->setBuddy(ed);
            m_parCaptions.push_back({cap, regs[i]});
            ro->addWidget(cap, i, 0);
            ro->addWidget(ed, i, 1);
            ro->addWidget(unit, i, 2);
        }
        v->addLayout(ro);
        mid->addWidget(w, 1);
    }

    // Reference: the two read-outs and the serial-line panel (slider and presets).
    auto *refBox = new QWidget(body);
    refBox->setObjectName(QStringLiteral("pnlReference"));
    auto *rv = new QVBoxLayout(refBox);
    rv->setContentsMargins(2, 0, 2, 0);
    lblRefAna = named(new QLabel(refBox), "lblRefAna");
    lblRefDig = named(new QLabel(refBox), "lblRefDig");
    rv->addWidget(lblRefAna);
    rv->addWidget(lblRefDig);
    SPReference = new QWidget(refBox);
    SPReference->setObjectName(QStringLiteral("SPReference"));
    auto *sp = new QGridLayout(SPReference);
    sp->setContentsMargins(0, 0, 0, 0);
    SBPw = new QSlider(Qt::Horizontal, SPReference);
    SBPw->setObjectName(QStringLiteral("SBPw"));
    // This range in per mille lasts only until showEvent replaces it with the reference
    // parameter's range.
    SBPw->setRange(0, 1000);
    GBPW0 = new QPushButton(QStringLiteral("0%"), SPReference);
    GBPW50 = new QPushButton(QStringLiteral("50%"), SPReference);
    GBPW100 = new QPushButton(QStringLiteral("100%"), SPReference);
    GBPW0->setObjectName(QStringLiteral("GBPW0"));
    GBPW50->setObjectName(QStringLiteral("GBPW50"));
    GBPW100->setObjectName(QStringLiteral("GBPW100"));
    sp->addWidget(SBPw, 0, 0, 1, 3);
    sp->addWidget(GBPW0, 1, 0);
    sp->addWidget(GBPW50, 1, 1);
    sp->addWidget(GBPW100, 1, 2);
    rv->addWidget(SPReference);
    // The serial-line panel comes and goes with the reference source: its room stays, so the
    // controls around it never move.
    QSizePolicy keep = SPReference->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    SPReference->setSizePolicy(keep);
    rv->addStretch(1);
    mid->addWidget(refBox, 1);

    // Commands and address.
    auto *cmd = new QWidget(body);
    pnlTreminal1 = cmd;
    cmd->setObjectName(QStringLiteral("pnlTreminal1"));
    auto *ch = new QHBoxLayout(cmd);
    ch->setContentsMargins(2, 0, 2, 0);
    GBEnable = new QPushButton(cmd);
    GBEnable->setObjectName(QStringLiteral("GBEnable"));
    GBCal = new QPushButton(cmd);
    GBCal->setObjectName(QStringLiteral("GBCal"));
    GBInpSel = new QPushButton(cmd);
    GBInpSel->setObjectName(QStringLiteral("GBInpSel"));
    // The buttons are checkable, so the refresh can show the unit's enable, calibration and
    // reference-source state through setChecked.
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
    ch->addStretch(1);
    lblCommsAddress = named(new QLabel(cmd), "lblCommsAddress");
    SEIndirizzo = new TVKAddressSpin(cmd);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    // Hands the spin to the base form as the page's address box.
    SetAddressBox(SEIndirizzo);
    ch->addWidget(lblCommsAddress);
    ch->addWidget(SEIndirizzo);
    rows->addWidget(cmd);

    // Alarms and status: two columns of lights each, then the input and output functions.
    auto *leds = new QWidget(body);
    auto *lg = new QGridLayout(leds);
    lg->setContentsMargins(2, 0, 2, 0);
    lg->setVerticalSpacing(1);
    lblAlm = named(new QLabel(leds), "GBAlm");
    lblDigDI = named(new QLabel(leds), "lblDigDI");
    lblDigDo = named(new QLabel(leds), "lblDigDo");
    lg->addWidget(lblAlm, 0, 0, 1, 2);
    // With five rows per column, the eight alarm lights fill column 0 (rows 1..5) and column 1
    // (rows 1..3). The ten status lights fill columns 2 and 3 the same way.
    constexpr int kLedRows = 5;
    int at = 0;
    for (const LedDef &d : kAlarmLeds) {
        auto *l = new VKSignalLed(leds, QColor(220, 0, 0));
        l->setObjectName(QString::fromLatin1(d.name));
        // Lights are stored by bit, not by list order, so gaps such as alarm bits 1..3 stay null.
        ldSts0[d.bit] = l;
        lg->addWidget(l, 1 + at % kLedRows, at / kLedRows);
        ++at;
    }
    at = 0;
    for (const LedDef &d : kStatusLeds) {
        auto *l = new VKSignalLed(leds);
        l->setObjectName(QString::fromLatin1(d.name));
        ldSts1[d.bit] = l;
        lg->addWidget(l, 1 + at % kLedRows, 2 + at / kLedRows);
        ++at;
    }
    lblSts1_3 = named(new QLabel(leds), "lblSts1_3");
    lblSts1_4 = named(new QLabel(leds), "lblSts1_4");
    lblSts1_5 = named(new QLabel(leds), "lblSts1_5");
    lblSts1_6 = named(new QLabel(leds), "lblSts1_6");
    // Function texts can be long: they wrap inside their column instead of widening the page.
    for (QLabel *l : {lblSts1_3, lblSts1_4, lblSts1_5, lblSts1_6}) {
        l->setWordWrap(true);
        l->setMinimumWidth(120);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Column 4 holds the input heading, the two input functions, the output heading and the two
    // output functions, in rows 0..5.
    lg->addWidget(lblDigDI, 0, 4);
    lg->addWidget(lblSts1_3, 1, 4);
    lg->addWidget(lblSts1_4, 2, 4);
    lg->addWidget(lblDigDo, 3, 4);
    lg->addWidget(lblSts1_5, 4, 4);
    lg->addWidget(lblSts1_6, 5, 4);
    for (int c = 0; c < 5; ++c)
        lg->setColumnStretch(c, 1);
    rows->addWidget(leds);

    // This call must come before AddLinkValueArea, because buildOptions is what creates PTOptions
    // and all the bound controls in it.
    buildOptions();
    // The options lie over the page, outside its body: their fields write to the unit as well.
    AddLinkValueArea(PTOptions);

    connect(GBEnable, &QPushButton::clicked, this, [this] { GBEnableClick(); });
    connect(GBCal, &QPushButton::clicked, this, [this] { GBCalClick(); });
    connect(GBInpSel, &QPushButton::clicked, this, [this] { GBInpSelClick(); });
    connect(GBPW0, &QPushButton::clicked, this, [this] { GBPWClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { GBPWClick(500); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { GBPWClick(1000); });
    // The refresh moves the slider with its signals blocked: a change that arrives is the user's
    // (a key or a click on the groove at once, a drag or a held groove at the release, once).
    connect(SBPw, &QSlider::valueChanged, this, [this](int v) {
        if (VKWheelPolicy::UserChange(SBPw))
            SBPwChange(v);
    });
    connect(CBBumpless, &QCheckBox::clicked, this, &TFormTALIXHPTest1::CBBumplessClick);
    AddScopeButton(GBScope);
    AddSnapshotButton(GBSaveImg);
    // Locking the tab open reorders the face; see TPPanelxxLock.
    connect(m_options, &VKSlidePanels::lockChanged, this, [this](int, bool locked) { TPPanelxxLock(locked); });
    // Each calibration button passes its own coil number, which the lambda captures by value.
    for (auto [coil, b] : m_calButtons)
        connect(b, &QToolButton::clicked, this, [this, c = coil] { TBSetBitxxSetClick(c); });
    lblSecurity->setCursor(Qt::PointingHandCursor);
    // A change of security level re-evaluates the restricted panels without the refresh flag that
    // showEvent passes.
    connect(&VKFormSecurity(), &TFormSecurity::LevelChanged, this, [this] { RefreshComponentAccessLevel(false); });
    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, &TFormTALIXHPTest1::SEIndirizzoChange);
    SearchTexts = SearchTextSet::Framed();
    // FormCreate: the level label, the binding (once: the set of controls never changes), the captions.
    lblSecurity->setText(VKFormSecurity().GetStringLevel());
    // Binding runs only after every control, including the options tab, exists, since it finds
    // them by name. fitValueBoxes runs last, so the widths measure the bound values and ranges.
    m_binder.Bind(this);
    VKLanguage();
    fitValueBoxes();
}

TFormTALIXHPTest1::~TFormTALIXHPTest1() = default;

IVKTestPoller &TFormTALIXHPTest1::Poller() { return VKTalixHPPollerInstance(); }

// Starts from the base profile and changes five settings: a 10 ms tick, a not-found callback that
// returns true, no re-lock register (-1), disconnection on going off line, and a model check done
// by the logic.
TVKTestSession::Profile TFormTALIXHPTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.tickMs = 10;
    p.notFoundStops = [] { return true; };
    p.relockRegister = -1;
    p.disconnectOnOffline = true;
    p.checkModel = [this] { return m_logic.CheckModel(); };
    return p;
}

// Every caption of the page comes from the logic's text lookup, by key.
QString TFormTALIXHPTest1::text(const char *key) const { return m_logic.Text(key); }

void TFormTALIXHPTest1::VKLanguage()
{
    // The base form's captions come first, then the page's own.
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
    // Panels that are out of the tool box are skipped here; setPanelShown gives them their text
    // again when it reinserts them.
    for (auto &[p, key] : m_panels) {
        const int at = PTOptions->indexOf(p);
        if (at >= 0)
            PTOptions->setItemText(at, text(key));
    }
    for (auto [coil, b] : m_calButtons)
        b->setText(text("Calibrate"));
    // Each label or checkbox in m_parCaptions gets the name of its register n from the binder's
    // tab; other widget types are left as they are.
    const QString tab = m_logic.BinderTabName();
    for (auto [w, n] : m_parCaptions) {
        const QString name = LNG_GetStringName(tab, static_cast<uint16_t>(n));
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(name);
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setText(name);
    }
    PTOptionsLock->setText(text("LockPanel"));
    PTOptionsHandle->setText(text("Options"));
    GBScope->setText(text("Scope"));
    GBSaveImg->setText(text("SaveImg"));
    lblSecurity->setText(VKFormSecurity().GetStringLevel());
    GBEnable->setText(text("Enable"));
    GBCal->setText(text("CalMode"));
    // This is only the starting text: each refresh replaces it with the text for v.inpSelKey.
    GBInpSel->setText(text("InputRS485"));
    // It names the unit's reference source, serial or external by turns: as wide as the longer,
    // so that the buttons beside it stay where they are when the source changes.
    VKReserveWidthFor(GBInpSel, {text("InputRS485"), text("InputExt")});
    CBBumpless->setText(text("Bumpless"));
}

void TFormTALIXHPTest1::WentOnLine()
{
    // With no active instrument, the address box keeps its value.
    if (TVKStrumMBus *strum = ActiveStrum())
        SEIndirizzo->setValueQuiet(strum->ID);
    // Scales come first, then the start set point, then the widths, because the ranges may have
    // changed with the unit.
    RefreshDynLabel();
    m_logic.ReadStartSetPoint();
    fitValueBoxes();
}

void TFormTALIXHPTest1::RefreshDynLabel()
{
    const std::optional<Scales> s = m_logic.ReadScales();
    // When the logic returns no scales, the gauges keep their previous maxima and texts.
    if (!s)
        return;
    for (VKGauge *g : {DMLineVoltage, DMLoadVoltageFF, DMLoadVoltageFN}) {
        g->setMaximum(s->voltageMax);
        // All three voltage gauges share one maximum; the "V" text is written only when the scales
        // say it was set.
        if (s->voltageTextSet)
            g->setMaxText(decimalText(s->voltageMax) + QStringLiteral("V"));
    }
    DMMis->setMaximum(s->powerMax);
    DMMis->setMaxText(decimalText(s->powerMax) + QStringLiteral("kW"));
    for (VKGauge *g : {DMMisR, DMMisS, DMMisT}) {
        g->setMaximum(s->currentMax);
        // The phase gauges scale to s->currentMax, while their text shows s->current.
        g->setMaxText(QString::number(s->current) + QStringLiteral("A"));
    }
}

void TFormTALIXHPTest1::VKRefreshTestValue()
{
    // Bound controls refresh first; the view is then built from the logic's state.
    m_binder.Refresh();
    const TVKTalixHPView v = m_logic.BuildView();

    // The bumpless box is overwritten only when the view carries a value and the user is not
    // editing the box.
    if (v.bumpless && !VKWheelPolicy::Editing(CBBumpless))
        CBBumpless->setChecked(*v.bumpless);
    for (const LedDef &d : kAlarmLeds)
        ldSts0[d.bit]->setOn(v.alarmLit[d.bit]);
    for (const LedDef &d : kStatusLeds)
        ldSts1[d.bit]->setOn(v.statusLit[d.bit]);
    // ldSts1b[0..3] mirror status bits 3..6, the same bits as the input and output lights in the
    // grid.
    for (int i = 0; i < 4; ++i)
        ldSts1b[i]->setOn(v.statusLit[3 + i]);

    GBInpSel->setChecked(v.referenceSerial);
    GBInpSel->setText(m_logic.Text(qPrintable(v.inpSelKey)));
    GBEnable->setChecked(v.enableOn);
    GBCal->setChecked(v.calOn);
    lblRefAna->setText(v.refAnaText);
    lblRefDig->setText(v.refDigText);
    // The slider panel appears only for the serial reference; its room is kept while it is hidden.
    SPReference->setVisible(v.referenceSerial);
    if (v.powerText)
        LEDPower->setText(*v.powerText);
    if (v.powerGauge) {
        DMPw->setPosition(*v.powerGauge);
        LEDPower->setToolTip(v.powerHint);
        DMPw->setToolTip(v.powerGaugeHint);
    }
    // Moves the slider as a unit value, not a user change, so valueChanged does not send it back
    // to the unit.
    if (v.slider)
        VKWheelPolicy::ShowUnitValue(SBPw, *v.slider);
    // When the view reports ended, everything below (load voltages, power, phase currents,
    // function texts, line voltage, SCR pictures) keeps its last value. The lights, commands and
    // reference above this point still update.
    if (v.ended)
        return;

    // Hides the whole phase-to-neutral box (caption, gauge and read-out), not just the gauge.
    DMLoadVoltageFN->parentWidget()->setVisible(v.fnVisible);
    if (v.ffGauge)
        DMLoadVoltageFF->setPosition(*v.ffGauge);
    if (v.ffText)
        LEDLoadVoltageFF->setText(*v.ffText);
    if (v.fnGauge)
        DMLoadVoltageFN->setPosition(*v.fnGauge);
    if (v.fnText)
        LEDLoadVoltageFN->setText(*v.fnText);

    DMMis->setPosition(v.powerPos);
    LEDMis->setText(v.powerKwText);
    DMMisR->setPosition(v.phaseCurrent[0]);
    DMMisS->setPosition(v.phaseCurrent[1]);
    DMMisT->setPosition(v.phaseCurrent[2]);
    lblSts1_5->setText(v.do1);
    lblSts1_6->setText(v.do2);
    lblSts1_3->setText(v.di1);
    lblSts1_4->setText(v.di2);
    DMLineVoltage->setPosition(v.lineVoltage);
    LEDLineVoltage->setText(v.lineVoltageText);
    if (v.scrLines) {
        for (int k = 0; k < 3; ++k) {
            // For each phase, true shows the plain line and false shows the arrow.
            ingScr[k]->setVisible(!(*v.scrLines)[k]);
            ingScrLine[k]->setVisible((*v.scrLines)[k]);
        }
    }
}

void TFormTALIXHPTest1::GBEnableClick() { m_logic.GBEnableClick(); }

void TFormTALIXHPTest1::GBCalModeClick() { m_logic.GBCalModeClick(); }

// The button ends up showing the state the logic returns, not the toggle the click left on it.
void TFormTALIXHPTest1::GBInpSelClick() { GBInpSel->setChecked(m_logic.GBInpSelClick()); }

// perMille is 0, 500 or 1000 from the presets; any other value would give GBPW100 the focus.
void TFormTALIXHPTest1::GBPWClick(int perMille)
{
    // Focus moves to the pressed preset only while on line.
    if (Session().CheckOnline(0)) {
        QPushButton *b = perMille == 0 ? GBPW0 : perMille == 500 ? GBPW50 : GBPW100;
        b->setFocus(Qt::OtherFocusReason);
    }
    m_logic.GBPWClick(perMille);   // off line: the not-on-line message
}

void TFormTALIXHPTest1::SBPwChange(int position) { m_logic.SBPwChange(position); }

void TFormTALIXHPTest1::CBBumplessClick(bool checked) { m_logic.CBBumplessClick(checked); }

void TFormTALIXHPTest1::SEIndirizzoChange(int address) { m_logic.SEIndirizzoChange(address); }

// ---------------------------------------------------------------------------------------------
// Read-outs

void TFormTALIXHPTest1::fitValueBoxes()
{
    // Widens each ATxtPar… edit so that its current text and every range text of its parameter
    // fit.
    const QString tab = m_logic.BinderTabName();
    for (QLineEdit *ed : findChildren<QLineEdit *>()) {
        const QString name = ed->objectName();
        // Options read-outs (ATxtPar…) are measured with their unit after a space; phase read-outs
        // (ATxtParVal…) are measured without one.
        const bool withUnit = name.startsWith(QLatin1String("ATxtPar")) && !name.startsWith(QLatin1String("ATxtParVal"));
        if (!name.startsWith(QLatin1String("ATxtPar")))
            continue;
        // A number with no bound parameter (null) leaves only the current text to measure.
        TVKValue *p = m_logic.BinderParam(ParNumberInName(name));
        QStringList texts{ed->text()};
        if (p) {
            const QString unit = withUnit ? QStringLiteral(" ") + p->UM : QString();
            for (const QString &t : TVKTalixHPPage::RangeTexts(*p))
                texts << t + unit;
        }
        const QFontMetrics fm(ed->font());
        int need = 0;
        for (const QString &t : texts)
            need = std::max(need, fm.horizontalAdvance(t));
        // The edit's own frame and margins: its size hint less the text room it is made for.
        const int chrome = ed->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        const int width = need + std::max(chrome, 8) + 2;
        // Both branches only ever grow a box: one already at least that wide is left alone.
        if (withUnit) {
            if (ed->minimumWidth() < width)
                ed->setMinimumWidth(width);
        } else if (ed->minimumWidth() < width) {
            // The phase read-outs keep their own width: as wide as their widest value, never less.
            ed->setFixedWidth(width);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Options tab

QWidget *TFormTALIXHPTest1::buildOptions()
{
    // The tab lies over the page, outside every layout: its handle at the right edge, its panels
    // beyond the edge until it slides in; it starts below the head row.
    m_options = new VKSlidePanels(this);
    SPOptions = m_options;
    m_options->setObjectName(QStringLiteral("SPOptions"));
    m_options->setOpenWidth(kOptionsWidth);
    // The tab starts at GBOnLine, so it stays clear of the head row.
    m_options->setTopAnchor(GBOnLine);
    PTOptions = new QToolBox(m_options);
    PTOptions->setObjectName(QStringLiteral("PTOptions"));
    m_options->addItem(PTOptions, QStringLiteral("Options"));
    PTOptionsHandle = m_options->handle(0);
    PTOptionsHandle->setObjectName(QStringLiteral("PTOptionsHandle"));
    PTOptionsLock = m_options->lockButton(0);
    PTOptionsLock->setObjectName(QStringLiteral("PTOptionsLock"));

    // Each entry takes the next free grid row. The prefix of the name before "|" picks the widget
    // type: spin edit, combo, read-only edit, value label or checkbox.
    auto addRows = [this](QWidget *panel, QGridLayout *g, const char *const *rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const QStringList parts = QString::fromLatin1(rows[i]).split(u'|');
            const QString name = parts[0];
            const int r = g->rowCount();
            auto *cap = new QLabel(panel);
            // Long parameter names wrap: the value beside them keeps the room it needs.
            cap->setWordWrap(true);
            QWidget *w = nullptr;
            // The test ignores case, so names such as "Se55" also become spin edits.
            if (name.startsWith(QLatin1String("SE"), Qt::CaseInsensitive)) {
                auto *sp = new VKBoundSpinEdit(panel, true);
                sp->setObjectName(name);
                cap->setText(name);   // design caption: the binding replaces it with the parameter's name
                cap->setBuddy(sp);
                w = sp;
            } else if (name.startsWith(QLatin1String("CBPar"))) {
                auto *cb = new VKBoundCombo(panel);
                cb->setObjectName(name);
                cb->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);   // never narrower than its entries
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
                m_parCaptions.push_back({cap, ParNumberInName(name)});
                w = l;
            } else {   // ChkBPar<n>_Bit0: the box carries its caption
                auto *cb = new QCheckBox(panel);
                cb->setObjectName(name);
                m_parCaptions.push_back({cb, ParNumberInName(name)});
                delete cap;
                cap = nullptr;
                w = cb;
            }
            if (cap)
                g->addWidget(cap, r, 0);
            // A widget with a caption sits in column 1; one without spans columns 0 and 1. Column
            // 2 is left for the extra light or button.
            g->addWidget(w, r, cap ? 1 : 0, 1, cap ? 1 : 2);
            if (parts.size() < 2)
                continue;
            const QString extra = parts[1];
            if (extra.startsWith(QLatin1String("ldSts1_"))) {
                auto *led = new VKSignalLed(panel);
                led->setObjectName(extra);
                // Reads the single character after the 7-character prefix: "ldSts1_3b" gives 3 − 3
                // = index 0, and "ldSts1_6b" gives index 3.
                ldSts1b[extra.mid(7, 1).toInt() - 3] = led;
                g->addWidget(led, r, 2);
                continue;
            }
            // The extra is looked up by name in CalibrationButtons; a name that matches none adds
            // nothing. The button is stored under its coil number, which CalButton and the click
            // connection use.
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
    // Stores the new panel in the referenced member and records the panel with its caption key in
    // m_panels. That list keeps the design order, which setPanelShown relies on to reinsert
    // panels.
    auto panel = [&](QWidget *&p, const char *name, const char *key, const char *const *rows, size_t count) {
        p = new QWidget(PTOptions);
        p->setObjectName(QString::fromLatin1(name));
        auto *g = new QGridLayout(p);
        g->setColumnStretch(0, 3);   // names get the room first, values keep what they need
        g->setColumnStretch(1, 2);
        addRows(p, g, rows, count);
        m_panels.push_back({p, key});
        return g;
    };
// Expands to the array and its element count; for example, kOther gives 4.
#define HP_ROWS(a) a, sizeof(a) / sizeof(a[0])
    panel(TPmeasures, "TPmeasures", "PanMeasures", HP_ROWS(kMeasures));
    panel(TPMBSlave, "TPMBSlave", "PanMBSlave", HP_ROWS(kMBSlave));
    panel(TPUnitCalibration, "TPUnitCalibration", "PanUnitCalibration", HP_ROWS(kUnitCalibration));
    panel(TPInputCalibration, "TPInputCalibration", "PanInputCalibration", HP_ROWS(kInputCalibration));
    panel(TPSetup, "TPSetup", "PanSetup", HP_ROWS(kSetup));
    QGridLayout *dido = panel(TPDiDo, "TPDiDo", "PanDiDo", HP_ROWS(kDiDo));
    // The alarm-enable block sits inside TPDiDo, under its rows, spanning three columns. It has
    // its own grid, so the access level can hide it as one widget.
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
    // A final stretch row pushes each panel's rows to the top. Panels enter the tool box under
    // their key, which VKLanguage later replaces with the translated text.
    for (auto &[p, key] : m_panels) {
        static_cast<QGridLayout *>(p->layout())->setRowStretch(static_cast<QGridLayout *>(p->layout())->rowCount(), 1);
        PTOptions->addItem(p, QString::fromLatin1(key));
    }
    // Placed after all content exists, so the size and position take the full tab into account.
    m_options->reposition();
    return m_options;
}

bool TFormTALIXHPTest1::OptionsOpen() const { return m_options->isOpen(); }

void TFormTALIXHPTest1::setPanelShown(QWidget *panel, bool shown)
{
    const int at = PTOptions->indexOf(panel);
    if (!shown) {
        if (at >= 0) {
            PTOptions->removeItem(at);
            panel->hide();
            // QToolBox::removeItem does not delete the widget, so reparenting to the form keeps
            // the panel alive while it is out of the tool box.
            panel->setParent(this);   // kept, out of sight, for the next log-in
            panel->hide();
        }
        return;
    }
    // A panel already present is never inserted a second time.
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

// Searches the tool box by object name, so a removed panel reads as not shown.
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

// Gathers the restricted panels that are shown now into a mask and passes it to the logic with the
// refresh flag.
void TFormTALIXHPTest1::RefreshComponentAccessLevel(bool iRefresh)
{
    unsigned shown = 0;
    if (PanelShown(QStringLiteral("TPUnitCalibration")))
        shown |= PanelUnitCalibration;
    if (PanelShown(QStringLiteral("TPInputCalibration")))
        shown |= PanelInputCalibration;
    if (PanelShown(QStringLiteral("TPMBSlave")))
        shown |= PanelMBSlave;
    if (PanelShown(QStringLiteral("TPOther")))
        shown |= PanelOther;
    const std::optional<TVKTalixHPAccess> a = m_logic.AccessLevel(iRefresh, shown);
    // With no answer from the logic, the label, panels and alarm block stay as they are.
    if (!a)
        return;
    lblSecurity->setText(a->levelText);
    setPanelShown(TPUnitCalibration, a->panels & PanelUnitCalibration);
    setPanelShown(TPInputCalibration, a->panels & PanelInputCalibration);
    setPanelShown(TPMBSlave, a->panels & PanelMBSlave);
    setPanelShown(TPOther, a->panels & PanelOther);
    // The alarm-enable block is switched on its own, apart from its TPDiDo panel, which is always
    // present.
    pmlAlarmEnable->setVisible(a->alarmEnable);
}

void TFormTALIXHPTest1::lblSecurityClick()
{
    VKFormSecurity().Execute();
    RefreshComponentAccessLevel(false);
}

void TFormTALIXHPTest1::TBSetBitxxSetClick(int coil) { m_logic.CalibrationClick(coil); }

void TFormTALIXHPTest1::TPPanelxxLock(bool locked)
{
    // Unlocking changes nothing; only locking reorders the widgets.
    if (!locked)
        return;
    // Locked open: the tab comes out and stays in front of the page face.
    for (QWidget *w : {SPStrum, SPReference, static_cast<QWidget *>(GBSaveImg), static_cast<QWidget *>(GBScope),
                       static_cast<QWidget *>(GBEnable), static_cast<QWidget *>(GBCal), pnlTreminal1,
                       static_cast<QWidget *>(GBInpSel)})
        if (w)
            w->lower();
}


void TFormTALIXHPTest1::showEvent(QShowEvent *e)
{
    TVKTestPageForm::showEvent(e);
    // Showing the page passes true, unlike the security-level and click paths, which pass false.
    RefreshComponentAccessLevel(true);
    // With no reference parameter, the slider keeps its range.
    if (TVKValue *p = Session().Par(RegReference)) {
        // setRange can clamp and move the value; the blocker keeps that from emitting
        // valueChanged.
        QSignalBlocker b(SBPw);
        SBPw->setRange(static_cast<int>(p->UMMin), static_cast<int>(p->UMMax));
    }
    fitValueBoxes();
    // Placed again after showing, since the page's size and the fitted widths may have changed.
    m_options->reposition();
}
