/*
 * Builds and runs a Qt test page for a unit with R, S and T phase measurements. The constructor
 * lays out the widgets, wires them to a TVKSolvaraPage logic object and calls FormCreate. The form
 * forwards every user action to that object. On each polling tick it asks the object for a view
 * and for scales and copies them into the widgets. ModelKey decides which boxes, LEDs and load
 * pictures appear, and FormShow sets the slider ranges from the parameter limits each time the
 * page is shown. VKSvLoadPicture paints the small load wiring diagrams.
 */
#include "TFormSV3PHTest1.h"

#include "TVKAddressSpin.h"

#include "VKNameBinderWidgets.h"
#include "VKTestPollers.h"

#include "BusyIndicator.h"
#include "FormVK47SimpleSetValue.h"
#include "TPollingSV.h"
#include "TVKRecipes.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKScanner.h"
#include "VKSignalLed.h"
#include "VKUtils.h"

#include "VKWheelPolicy.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

using namespace VKSolvara;

// Draws the load wiring for m_kind in a fixed box about 90 by 80 pixels. Each resistor is a line
// with an orange rectangle centred on it and turned to the line's angle. For example, from
// c(45,44) to a(45,10) the angle is atan2(-34, 0), which is -90 degrees, so the rectangle stands
// upright.
void VKSvLoadPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 120), 2));
    // c is the star centre, a the top corner, b the bottom left corner and d the bottom right
    // corner.
    const QPointF c(45, 44), a(45, 10), b(15, 70), d(75, 70);
    auto resistor = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF m = (from + to) / 2;
        // Save and restore keep this resistor's translation, rotation and brush from carrying into
        // the next drawing.
        p.save();
        p.translate(m);
        p.rotate(std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / M_PI);
        p.setBrush(QColor(255, 200, 120));
        p.drawRect(QRectF(-9, -4, 18, 8));
        p.restore();
    };
    switch (m_kind) {
    case Star:
    case StarN:
        resistor(c, a);
        resistor(c, b);
        resistor(c, d);
        // StarN adds a dashed blue neutral wire from the centre out to the right edge.
        if (m_kind == StarN) {
            p.setPen(QPen(QColor(0, 120, 200), 2, Qt::DashLine));
            p.drawLine(c, QPointF(85, 44));
        }
        break;
    case Delta:
    case DeltaOpen:
        resistor(a, b);
        resistor(b, d);
        // DeltaOpen leaves the d to a side open: two short stubs point toward each other and leave
        // a gap between (70,54) and (52,22).
        if (m_kind == Delta) {
            resistor(d, a);
        } else {
            p.drawLine(d, QPointF(70, 54));
            p.drawLine(a, QPointF(52, 22));
        }
        break;
    case Single:
        resistor(QPointF(45, 10), QPointF(45, 70));
        break;
    }
}

namespace {

// $BBGGRR colour value ($0000FF is red).
QColor VKBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// These colours go through VKBgr, so their hex values are in BGR order. kRed is built straight
// from RGB.
const QColor kScannerNormal = VKBgr(0xA3DCA6);
const QColor kRed(255, 0, 0);
const QColor kAqua = VKBgr(0xFFFF00);
const QColor kSplitNormal = VKBgr(0x0080FF);

// A centred, read-only value box no wider than 110 pixels, named so it can be found by object
// name.
QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setMaximumWidth(110);
    return e;
}

// Every gauge starts with the given full-scale value and label. RefreshDynLabel later rescales
// most of them from the unit's scales.
VKGauge *gauge(QWidget *parent, const char *name, double max, const QString &maxText)
{
    auto *g = new VKGauge(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setMaximum(max);
    g->setMaxText(maxText);
    g->setMinimumSize(140, 110);
    return g;
}

VKSignalLed *led(QWidget *parent, const char *name, const QColor &on = QColor(0, 200, 0))
{
    auto *l = new VKSignalLed(parent, on);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Writes only when the text differs, so a refresh that brings the same text leaves the edit and
// its cursor alone.
void setTextIfIdle(QLineEdit *e, const QString &t)
{
    if (e->text() != t)
        e->setText(t);
}

} // namespace

TFormSV3PHTest1::TFormSV3PHTest1(QWidget *parent) : TVKTestPageForm(parent)
{
    // The logic object must exist before FormCreate, because VKLanguage reads its texts. The
    // widgets must exist before connectControls wires them, which is why the calls run in this
    // order.
    m_logic = std::make_unique<TVKSolvaraPage>(Session());
    // The logic calls this to ask the user for a value. It gives nullopt when no dialog is
    // available or the dialog is not accepted, and otherwise the dialog's value.
    m_logic->AskValue = [this](const QString &title, const TVKValue &v, TVKRecipes *r) -> std::optional<uint16_t> {
        TFormVK47SimpleSetValue *dlg = VKFormVK47SimpleSetValue();
        if (!dlg || dlg->VKInit(title, v, r) != QDialog::Accepted)
            return std::nullopt;
        return dlg->VKGetBunValue();
    };
    buildControls();
    connectControls();
    FormCreate();
}

TFormSV3PHTest1::~TFormSV3PHTest1() = default;

IVKTestPoller &TFormSV3PHTest1::Poller() { return VKSVPollerInstance(); }

TVKTestSession::Profile TFormSV3PHTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.tickMs = 10;
    // A unit that does not answer always keeps this page off line.
    p.notFoundStops = [] { return true; };
    // The session runs this check before going on line. On failure the page refuses to go on line
    // and shows the check's message, and the result tells the session whether to go on.
    p.checkModel = [this] {
        const TVKSolvaraPage::UnitCheck c = m_logic->CheckUnit();
        if (!c.passed) {
            GoOffLineRefused();
            VKShowMsg(c.message, VKclInfo, VKbtOk);
        }
        return c.passed;
    };
    return p;
}

// ---------------------------------------------------------------------------------------------
// Layout

void TFormSV3PHTest1::buildControls()
{
    scanner->hide();   // this page shows the link state in its own scanner
    QWidget *body = PanBody;
    auto *main = new QVBoxLayout;
    // Inserted at index 1, so the page content follows the first item of the base form's body
    // layout.
    BodyLayout->insertLayout(1, main);

    // head: scanner, firmware, address, remote, scope, snapshot
    auto *head = new QHBoxLayout;
    Scanner = new VKScanner(body);
    Scanner->setObjectName(QStringLiteral("Scanner"));
    lblSerch->setMinimumWidth(120);
    lblCommsAddress = new QLabel(body);
    lblCommsAddress->setObjectName(QStringLiteral("lblCommsAddress"));
    SEIndirizzo = new TVKAddressSpin(body);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    // The lambda looks up the session's instrument each time it is called, so the address box
    // always follows the current instrument.
    SetAddressBox(SEIndirizzo, [this] { return Session().Strum(); });
    lblCommsAddress->setBuddy(SEIndirizzo);
    ofRemote = button(body, "ofRemote");
    ofRemote->setCheckable(true);
    GBScope = button(body, "GBScope");
    GBSaveImg = button(body, "GBSaveImg", QStringLiteral("Save Img"));
    head->addWidget(Scanner);
    head->addWidget(lblSerch);
    head->addSpacing(12);
    head->addWidget(lblCommsAddress);
    head->addWidget(SEIndirizzo);
    head->addStretch(1);
    head->addWidget(ofRemote);
    head->addWidget(GBScope);
    head->addWidget(GBSaveImg);
    main->addLayout(head);

    // remote commands, greyed until "Command" is on: the row keeps its place so the page below
    // does not move when it comes
    pnlRemote = new QWidget(body);
    pnlRemote->setObjectName(QStringLiteral("pnlRemote"));
    auto *rl = new QHBoxLayout(pnlRemote);
    rl->setContentsMargins(0, 0, 0, 0);
    VrAniButton5 = button(pnlRemote, "VrAniButton5", QStringLiteral("RESET"));
    VrAniButton5->setToolTip(QStringLiteral("P046"));
    btnStartStop = button(pnlRemote, "btnStartStop", QStringLiteral("START/STOP"));
    btnStartStop->setCheckable(true);
    btnStartStop->setToolTip(QStringLiteral("P045"));
    rl->addStretch(1);
    rl->addWidget(VrAniButton5);
    rl->addWidget(btnStartStop);
    // Stays disabled until ofRemote is checked, through the toggled connection in connectControls.
    pnlRemote->setEnabled(false);
    main->addWidget(pnlRemote);

    // measures
    SPStrum = new QGroupBox(body);
    SPStrum->setObjectName(QStringLiteral("SPStrum"));
    auto *ml = new QGridLayout(SPStrum);
    // Each measure column has its gauge in row 0 and its value box in row 1.
    auto column = [&](int col, VKGauge *g, QLineEdit *e) {
        ml->addWidget(g, 0, col, Qt::AlignHCenter);
        ml->addWidget(e, 1, col, Qt::AlignHCenter);
    };
    _DMMisLine = gauge(SPStrum, "_DMMisLine", 600, QStringLiteral("600V"));
    _LEDMisLine = readOnlyEdit(SPStrum, "_LEDMisLine");
    _DMMisVoltage = gauge(SPStrum, "_DMMisVoltage", 600, QStringLiteral("600V"));
    _LEDMisVoltage = readOnlyEdit(SPStrum, "_LEDMisVoltage");
    _DMMis = gauge(SPStrum, "_DMMis", 100, QStringLiteral("100kW"));
    _LEDMis = readOnlyEdit(SPStrum, "_LEDMis");
    column(0, _DMMisLine, _LEDMisLine);
    column(1, _DMMisVoltage, _LEDMisVoltage);
    column(2, _DMMis, _LEDMis);
    // The phase groups fill row 2 under the three columns. Their gauges start at 100 and are
    // rescaled to the unit's current scale by RefreshDynLabel.
    auto phase = [&](QGroupBox *&box, const char *boxName, VKGauge *&g, const char *gName, QLineEdit *&e,
                     const char *eName, int col) {
        box = new QGroupBox(SPStrum);
        box->setObjectName(QString::fromLatin1(boxName));
        auto *l = new QVBoxLayout(box);
        g = gauge(box, gName, 100, CurrentScaleText(100));
        e = readOnlyEdit(box, eName);
        l->addWidget(g, 0, Qt::AlignHCenter);
        l->addWidget(e, 0, Qt::AlignHCenter);
        ml->addWidget(box, 2, col);
    };
    phase(GBAmpR, "GBAmpR", _DMMisR, "_DMMisR", _LEDMisR, "_LEDMisR", 0);
    phase(GBAmpS, "GBAmpS", _DMMisS, "_DMMisS", _LEDMisS, "_LEDMisS", 1);
    phase(GBAmpT, "GBAmpT", _DMMisT, "_DMMisT", _LEDMisT, "_LEDMisT", 2);
    main->addWidget(SPStrum);

    // reference and current limit
    auto *controls = new QHBoxLayout;
    GBInput = new QGroupBox(body);
    GBInput->setObjectName(QStringLiteral("GBInput"));
    auto *il = new QGridLayout(GBInput);
    _DMPw = gauge(GBInput, "_DMPw", 100, QStringLiteral("100%"));
    _LEDPower = readOnlyEdit(GBInput, "_LEDPower");
    GBInpSel = button(GBInput, "GBInpSel");
    SBPw = new QSlider(Qt::Horizontal, GBInput);
    SBPw->setObjectName(QStringLiteral("SBPw"));
    // 0 to 1000 is only the starting range: FormShow replaces it with the parameter's limits
    // counted in tenths.
    SBPw->setRange(0, 1000);
    GBPW0 = button(GBInput, "GBPW0", QStringLiteral("0%"));
    GBPW50 = button(GBInput, "GBPW50", QStringLiteral("50%"));
    GBPW100 = button(GBInput, "GBPW100", QStringLiteral("100%"));
    il->addWidget(_DMPw, 0, 0, 1, 3, Qt::AlignHCenter);
    il->addWidget(_LEDPower, 1, 0, 1, 3, Qt::AlignHCenter);
    il->addWidget(GBInpSel, 2, 0, 1, 3);
    il->addWidget(SBPw, 3, 0, 1, 3);
    il->addWidget(GBPW0, 4, 0);
    il->addWidget(GBPW50, 4, 1);
    il->addWidget(GBPW100, 4, 2);
    il->setRowStretch(5, 1);
    controls->addWidget(GBInput);

    GBCurLimit = new QGroupBox(body);
    GBCurLimit->setObjectName(QStringLiteral("GBCurLimit"));
    auto *cl = new QGridLayout(GBCurLimit);
    _DMAmpLimit = gauge(GBCurLimit, "_DMAmpLimit", 100, QStringLiteral("100%"));
    _LEDCurrentLimit = readOnlyEdit(GBCurLimit, "_LEDCurrentLimit");
    GBCurLimSel = button(GBCurLimit, "GBCurLimSel");
    SBCurrentLimit = new QSlider(Qt::Horizontal, GBCurLimit);
    SBCurrentLimit->setObjectName(QStringLiteral("SBCurrentLimit"));
    SBCurrentLimit->setRange(0, 1000);
    SECurrentLimit = new VKBoundSpinEdit(GBCurLimit, true);
    SECurrentLimit->setObjectName(QStringLiteral("SECurrentLimit"));
    SECurrentLimit->setPrecision(1);
    // The spin edit works in percent with one decimal. The refresh may change the precision from
    // the view.
    SECurrentLimit->setRange(0.0, 100.0);
    lblCurrentLimit = new QLabel(QStringLiteral("%"), GBCurLimit);
    lblCurrentLimit->setObjectName(QStringLiteral("lblCurrentLimit"));
    lbldisplaiCurrentLimit = new QLabel(GBCurLimit);
    lbldisplaiCurrentLimit->setObjectName(QStringLiteral("lbldisplaiCurrentLimit"));
    ldCurLim = led(GBCurLimit, "ldCurLim", kAqua);
    // Comes and goes with the limit: its row stays, so the group does not change height.
    QSizePolicy keep = ldCurLim->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ldCurLim->setSizePolicy(keep);
    ldCurLim->hide();
    cl->addWidget(_DMAmpLimit, 0, 0, 1, 3, Qt::AlignHCenter);
    cl->addWidget(_LEDCurrentLimit, 1, 0, 1, 3, Qt::AlignHCenter);
    cl->addWidget(GBCurLimSel, 2, 0, 1, 3);
    cl->addWidget(SBCurrentLimit, 3, 0, 1, 3);
    cl->addWidget(SECurrentLimit, 4, 0);
    cl->addWidget(lblCurrentLimit, 4, 1);
    cl->addWidget(lbldisplaiCurrentLimit, 4, 2);
    cl->addWidget(ldCurLim, 5, 0, 1, 3);
    cl->setRowStretch(6, 1);
    controls->addWidget(GBCurLimit);

    // lights and load
    auto *lights = new QVBoxLayout;
    // The LEDs are created on body and moved into the new group here, so each ends up as a child
    // of its box.
    auto ledBox = [&](QGroupBox *&box, const char *name, std::initializer_list<VKSignalLed *> leds) {
        box = new QGroupBox(body);
        box->setObjectName(QString::fromLatin1(name));
        auto *l = new QVBoxLayout(box);
        for (VKSignalLed *x : leds) {
            x->setParent(box);
            l->addWidget(x);
        }
        lights->addWidget(box);
    };
    ldAL1_01 = led(body, "ldAL1_01", kRed);
    ldAL1_10 = led(body, "ldAL1_10", kRed);
    ldAL1_20 = led(body, "ldAL1_20", kRed);
    ldAL2_01 = led(body, "ldAL2_01", kRed);
    ldAL2_02 = led(body, "ldAL2_02", kRed);
    ldAL2_04 = led(body, "ldAL2_04", kRed);
    ledBox(GBAlmCrit, "GBAlmCrit", {ldAL1_01, ldAL1_10, ldAL1_20});
    ledBox(GBAlm, "GBAlm", {ldAL2_01, ldAL2_02, ldAL2_04});
    // The order of names must match the ldDIn and ldDOut indices, because applyModelLayout and the
    // refresh address these LEDs by position.
    const char *dinNames[6] = {"ldDIn_x1", "ldDIn_x2", "ldDIn_x4", "ldDIn_1x", "ldDIn_2x", "ldDIn_4x"};
    const char *doutNames[4] = {"ldDOut_x1", "ldDOut_x2", "ldDOut_x4", "ldDOut_1x"};
    for (int i = 0; i < 6; ++i)
        ldDIn[i] = led(body, dinNames[i]);
    for (int i = 0; i < 4; ++i)
        ldDOut[i] = led(body, doutNames[i]);
    ledBox(GBDigInp, "GBDigInp", {ldDIn[0], ldDIn[1], ldDIn[2], ldDIn[3], ldDIn[4], ldDIn[5]});
    ledBox(GBDigOut, "GBDigOut", {ldDOut[0], ldDOut[1], ldDOut[2], ldDOut[3]});

    GBLoad = new QGroupBox(body);
    GBLoad->setObjectName(QStringLiteral("GBLoad"));
    auto *ll = new QHBoxLayout(GBLoad);
    // Each picture is created hidden; showLoadPicture and FormShow decide which one is visible.
    auto picture = [&](VKSvLoadPicture::Kind k, const char *name) {
        auto *p = new VKSvLoadPicture(k, GBLoad);
        p->setObjectName(QString::fromLatin1(name));
        p->setToolTip(QStringLiteral("P098"));
        ll->addWidget(p);
        p->hide();
        return p;
    };
    // All five lie on the same place: only one is shown at a time.
    pnlStar = picture(VKSvLoadPicture::Star, "pnlStar");
    pnlStarN = picture(VKSvLoadPicture::StarN, "pnlStarN");
    pnlDelta = picture(VKSvLoadPicture::Delta, "pnlDelta");
    pnlDeltaOpen = picture(VKSvLoadPicture::DeltaOpen, "pnlDeltaOpen");
    pnl1PH = picture(VKSvLoadPicture::Single, "pnl1PH");
    // Star is the default until the refresh or FormShow chooses another picture.
    pnlStar->show();
    lights->addWidget(GBLoad);
    lights->addStretch(1);
    controls->addLayout(lights);

    // special parameters
    pnlSpecial = new QGroupBox(LNG_Text(QStringLiteral("TEST_SV"), QStringLiteral("Special"), QStringLiteral("SPECIAL")), body);
    pnlSpecial->setObjectName(QStringLiteral("pnlSpecial"));
    auto *sl = new QVBoxLayout(pnlSpecial);
    // tag is the register number behind each button. It is kept as a "tag" property and read back
    // by the click handler and by applyModelLayout. The tooltip pads it to three digits, so tag 7
    // would read "P007".
    const struct { const char *name; const char *text; int tag; } specials[4] = {   // name is the text's key too
        {"tntSpecFeedback", "Feed-back", RegFeedback},
        {"tntSpecOnOffFeedback", "On/Off Feed-Back", RegOnOffFeedback},
        {"tntSpecAutoMano", "Auto/Mano", RegSerialCommands},
        {"tntSpecManPower", "Man Power", RegManualPower},
    };
    for (int i = 0; i < 4; ++i) {
        tntSpec[i] = button(pnlSpecial, specials[i].name,
                            LNG_Text(QStringLiteral("TEST_SV"), QLatin1String(specials[i].name), QLatin1String(specials[i].text)));
        tntSpec[i]->setProperty("tag", specials[i].tag);
        tntSpec[i]->setToolTip(QStringLiteral("P%1").arg(specials[i].tag, 3, 10, QLatin1Char('0')));
        sl->addWidget(tntSpec[i]);
    }
    sl->addStretch(1);
    pnlSpecial->hide();
    controls->addWidget(pnlSpecial);
    main->addLayout(controls);

    // Every 400 ms the current-limit LED flips. setLimitLook starts and stops the timer.
    m_blink.setInterval(400);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        ldCurLim->setOn(m_blinkOn);
    });
}

void TFormSV3PHTest1::connectControls()
{
    SearchTexts = SearchTextSet::Framed();

    connect(GBPW0, &QPushButton::clicked, this, [this] { GBPW0->setFocus(); m_logic->GBPWClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { GBPW50->setFocus(); m_logic->GBPWClick(50); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { GBPW100->setFocus(); m_logic->GBPWClick(100); });
    // Sliders write only what the user moves: the refresh sets them with signals blocked, and a
    // change counts only while the slider has the focus.
    connect(SBPw, &QSlider::valueChanged, this, [this](int v) {
        if (SBPw->hasFocus())
            m_logic->SBPwChange(v);
    });
    connect(SBCurrentLimit, &QSlider::valueChanged, this, [this](int v) {
        if (SBCurrentLimit->hasFocus())
            m_logic->SBCurrentLimitChange(v);
    });
    // One commit path serves Enter, arrow steps and leaving the edit, so each of them sends the
    // spin edit's current value the same way.
    auto commitLimit = [this] { m_logic->SECurrentLimitCommit(SECurrentLimit->value()); };
    connect(SECurrentLimit, &VKBoundSpinEdit::enterPressed, this, commitLimit);
    connect(SECurrentLimit, &VKBoundSpinEdit::arrowStep, this, commitLimit);
    // Typed text is taken when the user moves on to another control of the page as well.
    connect(SECurrentLimit, &VKBoundSpinEdit::editExit, this, [this, commitLimit] {
        // Only text typed but not yet sent is committed on exit. The pending flag is cleared
        // first, so a second exit sends nothing.
        if (!SECurrentLimit->editPending())
            return;
        SECurrentLimit->clearEditPending();
        commitLimit();
    });
    connect(GBInpSel, &QPushButton::clicked, this, [this] { m_logic->GBInpSelClick(); });
    connect(GBCurLimSel, &QPushButton::clicked, this, [this] { m_logic->GBCurLimSelClick(); });
    connect(ofRemote, &QPushButton::toggled, pnlRemote, &QWidget::setEnabled);
    connect(VrAniButton5, &QPushButton::clicked, this, [this] { m_logic->ResetClick(); });
    connect(btnStartStop, &QPushButton::clicked, this, [this] {
        // The button shows the unit's run state, not the click.
        QSignalBlocker b(btnStartStop);
        // The click has already toggled the button. This puts it back, with signals blocked, and
        // the next refresh sets it from the unit's state.
        btnStartStop->setChecked(!btnStartStop->isChecked());
        m_logic->StartStopClick();
    });
    AddScopeButton(GBScope);
    AddSnapshotButton(GBSaveImg);
    // When the logic rejects the address, the box quietly goes back to the instrument's current
    // ID. With no instrument it keeps what was typed.
    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, [this](int address) {
        if (!m_logic->AddressCommit(address))
            if (TVKStrumMBus *st = Session().Strum())
                SEIndirizzo->setValueQuiet(st->ID);
    });
    // Each special button passes its own register tag to the shared handler.
    for (QPushButton *b : tntSpec)
        connect(b, &QPushButton::clicked, this, [this, b] { tntSpecClick(b->property("tag").toInt()); });
}

// Sets up the page for the active recipe: widget visibility by model, then averaging switched on
// for AveragedParams on the SVxPH and VK58ExPH models, then the instrument address, then texts.
// Last, every gauge is set to zero.
void TFormSV3PHTest1::FormCreate()
{
    TVKRecipes *rec = ActiveRecipe();
    applyModelLayout();
    if (rec && (IsSVxPH() || IsVK58ExPH()))
        for (int n : AveragedParams)
            if (TVKValue *v = rec->Par(n))
                v->fAvgEnab(true);
    if (TVKStrumMBus *st = ActiveStrum())
        SEIndirizzo->setValueQuiet(st->ID);
    VKLanguage();
    for (VKGauge *g : {_DMMisLine, _DMMisVoltage, _DMMis, _DMMisR, _DMMisS, _DMMisT, _DMPw, _DMAmpLimit})
        g->setPosition(0);
}

void TFormSV3PHTest1::applyModelLayout()
{
    // solvara matches any key starting with SOLVARA. onePhase matches only the exact key
    // SOLVARA1PH. For that key the R and T boxes and ldAL2_04 are hidden and only S is left.
    const bool solvara = ModelKey.startsWith(QLatin1String("SOLVARA"));
    const bool onePhase = ModelKey == QLatin1String("SOLVARA1PH");
    GBAmpR->setVisible(!onePhase);
    GBAmpT->setVisible(!onePhase);
    for (QWidget *w : std::initializer_list<QWidget *>{ldDOut[3], ldDIn[2], ldDIn[3], ldAL1_10})
        w->setVisible(solvara);
    ldAL2_04->setVisible(!onePhase);
    // The special buttons whose register the model's table does not describe stay hidden.
    TVKRecipes *rec = ActiveRecipe();
    for (QPushButton *b : tntSpec)
        b->setVisible(rec && rec->Par(b->property("tag").toInt()));
}

void TFormSV3PHTest1::FormShow()
{
    const bool onePhase = ModelKey == QLatin1String("SOLVARA1PH");
    // A one-phase model always shows the single-resistor picture. The refresh never changes
    // pictures for that model.
    if (onePhase) {
        for (QWidget *p : {pnlStar, pnlStarN, pnlDelta, pnlDeltaOpen})
            p->hide();
        pnl1PH->show();
    }
    // The special group's visibility follows VKEnableSpecialPar each time the page is shown.
    pnlSpecial->setVisible(VKEnableSpecialPar);
    // Both sliders count tenths of the engineering value.
    auto range = [](QSlider *s, const TVKValue *p) {
        if (!p)
            return;
        // scale is 10 to the power of the parameter's decimals. With UMMax 1000 and one decimal:
        // 1000 / 10 * 10 = 1000, so 100.0 maps to slider step 1000. The blocker keeps a value
        // clamped by the new range from emitting valueChanged.
        const long double scale = TVKValue::Pow10(p->UMDecRead());
        QSignalBlocker b(s);
        s->setRange(static_cast<int>(RoundEven(static_cast<double>(p->UMMin / scale * 10))),
                    static_cast<int>(RoundEven(static_cast<double>(p->UMMax / scale * 10))));
    };
    // A missing parameter leaves that slider's range as it was.
    range(SBPw, Session().Par(RegInternalPower));
    range(SBCurrentLimit, Session().Par(RegSerialLimit));
}

void TFormSV3PHTest1::showEvent(QShowEvent *e)
{
    // The base form handles the event first, then the page refreshes its visibility and ranges.
    TVKTestPageForm::showEvent(e);
    FormShow();
}

void TFormSV3PHTest1::VKLanguage()
{
    TVKTestPageForm::VKLanguage();
    // Looks a key up in the page texts through the logic object.
    auto t = [this](const char *key) { return m_logic->Text(QString::fromLatin1(key)); };
    // Every TEST page names its on-line button alike.
    GBOnLine->setText(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("OnLine"), QStringLiteral("ON LINE")));
    GBScope->setText(t("ScopeKey"));
    ofRemote->setText(t("RemoteKey"));
    GBSaveImg->setText(t("SaveImg"));
    SPStrum->setTitle(t("Title"));
    GBInput->setTitle(t("Input"));
    GBCurLimit->setTitle(t("CurLimit"));
    lblCommsAddress->setText(t("CommsAddress"));
    _DMMisLine->setTitle(t("MonVLine"));
    _DMMisVoltage->setTitle(t("MonVoltage"));
    _DMMis->setTitle(t("MonPower"));
    GBAmpR->setTitle(t("MonPhR"));
    GBAmpS->setTitle(t("MonPhS"));
    GBAmpT->setTitle(t("MonPhT"));
    for (VKGauge *g : {_DMMisR, _DMMisS, _DMMisT})
        g->setTitle(t("MonCurrent"));
    _DMPw->setTitle(t("InternalPower"));
    _DMAmpLimit->setTitle(t("CurLimit"));
    GBDigOut->setTitle(t("DigOut"));
    GBDigInp->setTitle(t("DigInp"));
    GBAlmCrit->setTitle(t("AlmCrti"));
    GBAlm->setTitle(t("Alm"));
    GBLoad->setTitle(t("Load"));
    const char *dout[4] = {"DOut_x1", "DOut_x2", "DOut_x4", "DOut_1x"};
    const char *din[6] = {"DIn_x1", "DIn_x2", "DIn_x4", "DIn_1x", "DIn_2x", "DIn_4x"};
    for (int i = 0; i < 4; ++i)
        ldDOut[i]->setCaption(t(dout[i]));
    for (int i = 0; i < 6; ++i)
        ldDIn[i]->setCaption(t(din[i]));
    ldAL1_01->setCaption(t("AL1_01"));
    ldAL1_10->setCaption(t("AL1_10"));
    ldAL1_20->setCaption(t("AL1_20"));
    ldAL2_01->setCaption(t("AL2_01"));
    ldAL2_02->setCaption(t("AL2_02"));
    ldAL2_04->setCaption(t("AL2_04"));
    ldCurLim->setCaption(t("InCurLimit"));
    // The selector's wording follows its "image" property, which the refresh sets: 1 gives the
    // internal text, any other value the external one.
    GBInpSel->setText(GBInpSel->property("image").toInt() == 1 ? t("InternalPower") : t("InputExt"));
    GBCurLimSel->setText(GBCurLimSel->property("image").toInt() == 1 ? t("InternalLimit") : t("CurLimitExt"));
}

// ---------------------------------------------------------------------------------------------
// On and off line

void TFormSV3PHTest1::OnLineChanged(bool on)
{
    // The scanner runs only while on line and gets the normal colour each time the page comes on
    // line.
    Scanner->setRunning(on);
    if (on)
        Scanner->setActiveColour(kScannerNormal);
}

void TFormSV3PHTest1::BeforeOffLine()
{
    Scanner->setRunning(false);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TFormSV3PHTest1::LinkStateChanged(bool live)
{
    // The page's own scanner, as its refresh colours it.
    Scanner->setActiveColour(live ? kScannerNormal : kRed);
}

void TFormSV3PHTest1::tmrPollingTimer()
{
    // Nothing is drawn before the SV poller exists and has finished its first poll. A link error
    // turns the scanner red and skips the refresh, so the widgets keep their last values.
    if (!PollingSV || !PollingSV->FirstPollDone)
        return;
    if (Session().LinkError()) {
        Scanner->setActiveColour(kRed);
        return;
    }
    Scanner->setActiveColour(kScannerNormal);
    VKRefreshTestValue();
    RefreshDynLabel();
}

void TFormSV3PHTest1::VKRefreshTestValue()
{
    // The view is built once per tick, and every widget below reads from this one snapshot.
    const TVKSolvaraView v = m_logic->BuildView();
    auto t = [this](const char *key) { return m_logic->Text(QString::fromLatin1(key)); };
    lblSerch->setText(v.verText);

    const Lights &l = v.lights;
    ldAL1_01->setOn(l.phaseLost);
    ldAL1_10->setOn(l.externalAlarm);
    ldAL1_20->setOn(l.overTemperature);
    ldAL2_01->setOn(l.scrFault);
    ldAL2_02->setOn(l.heaterBreak);
    ldAL2_04->setOn(l.unbalancedLoad);
    for (int i = 0; i < 6; ++i)
        ldDIn[i]->setOn(l.inputs[i]);
    for (int i = 0; i < 4; ++i)
        ldDOut[i]->setOn(l.outputs[i]);

    // reference: greyed rather than hidden, so the rows below keep their place
    for (QWidget *w : std::initializer_list<QWidget *>{SBPw, GBPW0, GBPW50, GBPW100})
        w->setEnabled(v.referenceControlsVisible);
    // The text changes only when the image differs from the stored property. Before the first set,
    // the property reads as 0.
    if (GBInpSel->property("image").toInt() != v.inpSelImage) {
        GBInpSel->setProperty("image", v.inpSelImage);
        GBInpSel->setText(v.inpSelImage == 1 ? t("InternalPower") : t("InputExt"));
    }
    // The optional view fields leave their widget untouched when they are empty.
    if (v.ledPower)
        setTextIfIdle(_LEDPower, *v.ledPower);
    if (v.dmPw)
        _DMPw->setPosition(*v.dmPw);
    if (v.sbPw)
        VKWheelPolicy::ShowUnitValue(SBPw, *v.sbPw);
    if (v.powerHint) {
        _LEDPower->setToolTip(*v.powerHint);
        _DMPw->setToolTip(*v.powerHint);
    }

    // measurements
    _DMMisVoltage->setPosition(v.dmMisVoltage);
    setTextIfIdle(_LEDMisVoltage, v.ledMisVoltage);
    _DMMis->setPosition(v.dmMis);
    setTextIfIdle(_LEDMis, v.ledMis);
    // The texts are held by reference into v, which lives until the end of this method.
    const struct { VKGauge *g; QLineEdit *e; int pos; const QString &text; } phases[3] = {
        {_DMMisR, _LEDMisR, v.dmMisR, v.ledMisR},
        {_DMMisS, _LEDMisS, v.dmMisS, v.ledMisS},
        {_DMMisT, _LEDMisT, v.dmMisT, v.ledMisT},
    };
    for (const auto &p : phases) {
        p.g->setPosition(p.pos);
        setTextIfIdle(p.e, p.text);
        // The split marks the limit as a share of each gauge's maximum: with a maximum of 80 and
        // the limit gauge at 50, the split sits at 40. The limit gauge is updated further down, so
        // this uses its position from the previous refresh.
        p.g->setSplitPosition(RoundEven(p.g->maximum() * _DMAmpLimit->position() / 100.0));
    }
    lbldisplaiCurrentLimit->setText(v.limitAmps);
    {
        // Blocked so that setting the run state sends no toggled signal.
        QSignalBlocker b(btnStartStop);
        btnStartStop->setChecked(v.startStopDown);
    }
    setLimitLook(v.currentLimitActive);

    // current limit
    for (QWidget *w : std::initializer_list<QWidget *>{SECurrentLimit, SBCurrentLimit, lblCurrentLimit,
                                                      lbldisplaiCurrentLimit})
        w->setEnabled(v.limitControlsVisible);
    if (GBCurLimSel->property("image").toInt() != v.curLimSelImage) {
        GBCurLimSel->setProperty("image", v.curLimSelImage);
        GBCurLimSel->setText(v.curLimSelImage == 1 ? t("InternalLimit") : t("CurLimitExt"));
    }
    setTextIfIdle(_LEDCurrentLimit, v.ledCurrentLimit);
    _DMAmpLimit->setPosition(v.dmAmpLimit);
    if (v.sbCurrentLimit)
        VKWheelPolicy::ShowUnitValue(SBCurrentLimit, *v.sbCurrentLimit);
    // Precision is changed only while the user is not editing, so text being typed is not
    // reformatted.
    if (v.seCurrentLimit) {
        if (!VKWheelPolicy::Editing(SECurrentLimit))
            SECurrentLimit->setPrecision(v.seCurrentLimitDecimals);
        VKWheelPolicy::ShowUnitValue(SECurrentLimit, *v.seCurrentLimit);
    }
    // A one-phase model keeps the single picture that FormShow chose.
    if (v.loadPicture && ModelKey != QLatin1String("SOLVARA1PH"))
        showLoadPicture(*v.loadPicture);

    _DMMisLine->setPosition(v.dmMisLine);
    setTextIfIdle(_LEDMisLine, v.ledMisLine);
    // Serial commands accepted: the switch looks armed.
    QFont f = btnStartStop->font();
    // The font is reset only when the bold state really changes.
    if (f.bold() != v.startStopSwitch) {
        f.setBold(v.startStopSwitch);
        btnStartStop->setFont(f);
    }
}

// Indices 0 to 3 pick Star, StarN, Delta and DeltaOpen. Any other index hides all four, and pnl1PH
// is never touched here.
void TFormSV3PHTest1::showLoadPicture(int index)
{
    VKSvLoadPicture *pics[4] = {pnlStar, pnlStarN, pnlDelta, pnlDeltaOpen};
    for (int i = 0; i < 4; ++i)
        pics[i]->setVisible(i == index);
}

void TFormSV3PHTest1::setLimitLook(bool active)
{
    // Returns when the state has not changed, so the blink timer and the styles are not reset on
    // every tick.
    if (m_limitLook == int(active))
        return;
    m_limitLook = int(active);
    ldCurLim->setVisible(active);
    if (active) {
        m_blink.start();
    } else {
        m_blink.stop();
        // Left off, so the LED starts dark the next time the limit shows it.
        ldCurLim->setOn(false);
    }
    // While the limit is active the phase gauges' split marks turn red and the slider's filled
    // part turns red. Otherwise they go back to their normal colours.
    const QColor split = active ? kRed : kSplitNormal;
    for (VKGauge *g : {_DMMisR, _DMMisS, _DMMisT})
        g->setSplitColour(split);
    SBCurrentLimit->setStyleSheet(active ? QStringLiteral("QSlider::sub-page:horizontal { background: red; }")
                                         : QStringLiteral("QSlider::sub-page:horizontal { background: green; }"));
}

void TFormSV3PHTest1::RefreshDynLabel()
{
    // The voltage scale is always applied to both voltage gauges. The power and current maxima
    // change only when the scales provide them.
    const TVKSolvaraScales s = m_logic->Scales();
    for (VKGauge *g : {_DMMisLine, _DMMisVoltage}) {
        g->setMaximum(s.voltage.max);
        g->setMaxText(s.voltage.text);
    }
    if (s.powerKw) {
        _DMMis->setMaximum(*s.powerKw);
        // A power scale of 75 gives the label "75kW".
        _DMMis->setMaxText(QString::number(*s.powerKw) + QStringLiteral("kW"));
    }
    for (VKGauge *g : {_DMMisR, _DMMisS, _DMMisT}) {
        if (s.current)
            g->setMaximum(*s.current);
        // The current label is rebuilt from each gauge's present maximum, even when the scales
        // gave no new current.
        g->setMaxText(CurrentScaleText(g->maximum()));
    }
}

// ---------------------------------------------------------------------------------------------
// Special parameters

void TFormSV3PHTest1::tntSpecClick(int tag)
{
    // The title comes from the button whose tag matches. With no match it stays empty, and with
    // repeated tags the last match wins.
    QString title;
    for (QPushButton *b : tntSpec)
        if (b->property("tag").toInt() == tag)
            title = b->text();
    // When the logic reports a change, the gauges are rescaled at once instead of waiting for the
    // next tick.
    if (m_logic->SpecialClick(tag, title))
        RefreshDynLabel();
}
