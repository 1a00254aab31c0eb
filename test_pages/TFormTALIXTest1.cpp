/*
 * Builds the TEST page of a TALIX unit in code and keeps it in step with the unit through a
 * TVKTalixMPage (m_logic) that works on the page's session. The constructor builds the widgets,
 * then wires them to m_logic, then fills the captions, so each step finds the widgets the one
 * before made. Controls send their commands to m_logic; on each refresh tick m_logic fills a
 * TVKTalixMView, and applyView copies it onto the widgets, touching a widget only where its text,
 * image or visibility differs. Before the session's thread starts, the unit type is checked and
 * the initial values are read, and a failed check stops the page going on line. The destructor
 * leaves the line before the widgets are destroyed.
 */
#include "TFormTALIXTest1.h"

#include "TVKAddressSpin.h"

#include "BusyIndicator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKMarkedPager.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"
#include "VKSignalLed.h"
#include "VKSteadyWidth.h"
#include "VKTestPollers.h"
#include "VKUtils.h"

#include "VKWheelPolicy.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

using namespace VKTalixM;

// Short firing-mode names, one for each firing index up to FiringCount; the list gives seven.
const char *const TFormTALIXTest1::FiringNames[FiringCount] = {"ZC", "SC", "BF", "BF+S", "BF+DT", "PA", "PA+S"};

namespace {

// $BBGGRR as a QColor ($0000FF is red).
QColor bgr(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Scanner colour while the link works. Like the other colours below it is written as $BBGGRR and
// read through bgr(): bgr(clLimitArc) = QColor(0xFF, 0x80, 0x00).
constexpr uint32_t clScannerNormal = 0xA3DCA6;
constexpr uint32_t clGreen = 0x008000;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clLimitArc = 0x0080FF;

// Sets the object name and hands back the same pointer, so a widget can be made, named and stored
// in one expression; VKLanguage later uses some of these names as caption keys.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *label(const char *name, const QString &text = QString())
{
    return named(new QLabel(text), name);
}

// Numeric field with its range and a usable minimum width; isFloat is passed on to
// VKBoundSpinEdit, and only the load-current field sets it.
VKBoundSpinEdit *spin(const char *name, double min, double max, bool isFloat = false)
{
    auto *s = named(new VKBoundSpinEdit(nullptr, isFloat), name);
    s->setRange(min, max);
    s->setMinimumWidth(70);
    return s;
}

// Large bold readout for a measured value, 1.5 times the label's default point size, centred,
// green on black.
QLabel *readout(const char *name)
{
    auto *l = label(name, QStringLiteral("0"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    // Dimmed while greyed: a bright readout would pass a stale value for a live one.
    l->setStyleSheet(QStringLiteral("QLabel { background: black; color: #00e000; padding: 2px 6px; }"
                                    " QLabel:disabled { color: #5a6e5a; }"));
    return l;
}

// ON/OFF caption from the LIVE language section, with English defaults when a key is missing.
QString stateText(bool on)
{
    return on ? LNG_Text(QStringLiteral("LIVE"), QStringLiteral("StateOn"), QStringLiteral("ON"))
              : LNG_Text(QStringLiteral("LIVE"), QStringLiteral("StateOff"), QStringLiteral("OFF"));
}

// Two-image buttons show the state of their bit: image 1 set, 0 cleared.
QToolButton *twoImage(const char *name)
{
    // The current state is kept in the "imageIndex" property, which starts at 0 with the OFF text;
    // imageOf() reads it back when the button is clicked.
    auto *b = named(new QToolButton, name);
    b->setProperty("imageIndex", 0);
    b->setMinimumSize(56, 28);
    b->setText(stateText(false));
    return b;
}

int imageOf(const QToolButton *b) { return b->property("imageIndex").toInt(); }

// Returns early when the button already shows this state and has a caption, so a refresh tick that
// repeats the state does not reset the style sheet; an empty caption forces the full update.
void setImage(QToolButton *b, bool on)
{
    const int image = on ? 1 : 0;
    if (b->property("imageIndex").toInt() == image && !b->text().isEmpty())
        return;
    b->setProperty("imageIndex", image);
    b->setText(stateText(on));
    b->setStyleSheet(on ? QStringLiteral("QToolButton { background: #40c040; font-weight: bold; }"
                                         " QToolButton:disabled { background: #c0c0c0; }")
                        : QStringLiteral("QToolButton { background: #c0c0c0; }"));
}

// Writes only a changed text, so the 20 ms refresh does not re-set every label on every tick.
void setText(QLabel *l, const QString &t)
{
    if (l->text() != t)
        l->setText(t);
}

// Design widths of the reference and current-limit sliders, and the reference's compact width.
constexpr int kReferenceWidth = 240;
constexpr int kCompactReferenceWidth = 120;
constexpr int kLimitWidth = 60;

// A control that comes and goes with the unit's state keeps its room while hidden: the controls
// around it stay where the user saw them when the unit goes on line or changes a source.
void keepRoomWhenHidden(QWidget *w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// isHidden() == on means the widget is in the opposite state to the one asked for (e.g. on = true
// while hidden), and only then is setVisible called.
void setVis(QWidget *w, bool on)
{
    if (w->isHidden() == on)
        w->setVisible(on);
}

// The refresh never touches a field the user is in; an edit that ended shows the unit's value.
void setIdle(VKBoundSpinEdit *e, double v) { VKWheelPolicy::ShowUnitValue(e, v); }

void setIdle(QSlider *s, int v) { VKWheelPolicy::ShowUnitValue(s, v); }

// Horizontal row with no margins; the trailing stretch keeps the widgets on the left when the row
// is wider than they are.
QWidget *row(std::initializer_list<QWidget *> ws, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : ws)
        l->addWidget(x);
    l->addStretch(1);
    return w;
}

} // namespace

// With no poller given, the page uses VKTalixxPollerInstance(); m_logic is built on Session(), so
// it reads and writes through the same session the page drives.
TFormTALIXTest1::TFormTALIXTest1(QWidget *parent, IVKTestPoller *poller)
    : TVKTestPageForm(parent, Frame::Own), m_poller(poller ? *poller : VKTalixxPollerInstance()), m_logic(Session())
{
    setObjectName(QStringLiteral("FormTALIXTest1"));
    // buildPage must run before connectCommands and VKLanguage: both use the widget pointers it
    // sets.
    buildPage();
    connectCommands();
    // The head (address, search, on line) stays usable while the values are stale.
    SetLinkValueArea(AdvScrollBox1->widget());
    KeepUsableWhenStale(SPStrum);

    // FormCreate
    IDPolNumber = 0;
    // Fills the captions now; when the logic gives no language section, the design captions stay.
    VKLanguage();
    // The gauges start at zero until the first view sets them.
    _DMVoltage->setPosition(0);
    _DMCurrent->setPosition(0);
    _DMReadPower->setPosition(0);
    // An optional logo named in the CUSTOMER section of the ini file, taken relative to the
    // application path and scaled to 48 px high; a missing key or a picture that fails to load
    // leaves the label empty.
    const QString logo = VKGetIniValue(QStringLiteral("CUSTOMER"), QStringLiteral("TalixTest1Logo"));
    if (!logo.isEmpty()) {
        const QString path = VKApplicationPath + logo;
        QPixmap pm;
        if (VKLoadPicture(path, &pm))
            ImgTalixTest1->setPixmap(pm.scaledToHeight(48, Qt::SmoothTransformation));
    }
}

// Also goes off line when only the thread exists, so a thread left running without a line is
// stopped as well.
TFormTALIXTest1::~TFormTALIXTest1()
{
    // Leave the line before the controls go.
    if (Session().OnLine() || Session().ThreadExists())
        Session().GoOffLine();
}

// Starts from the base profile and changes only the tick (20 ms, fifty refreshes a second), keeps
// the port connected when going off line, and adds the unit check.
TVKTestSession::Profile TFormTALIXTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    p.tickMs = 20;
    p.disconnectOnOffline = false;
    // The unit check and the initial reads run directly, before the thread starts.
    p.checkModel = [this] { return checkBeforeThread(); };
    return p;
}

// The whole page sits in a scroll area, so on a small screen it scrolls rather than squeezing.
// Widgets made here without a parent get one when a layout takes them.
void TFormTALIXTest1::buildPage()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // widgetResizable lets the body follow the width of the scroll area.
    AdvScrollBox1 = named(new QScrollArea(this), "AdvScrollBox1");
    AdvScrollBox1->setWidgetResizable(true);
    AdvScrollBox1->setFrameShape(QFrame::NoFrame);
    outer->addWidget(AdvScrollBox1);
    auto *body = new QWidget;
    AdvScrollBox1->setWidget(body);
    auto *bl = new QVBoxLayout(body);

    // ---- head: title, logo, address, search, on line ----
    SPStrum = named(new QGroupBox, "SPStrum");
    auto *hl = new QHBoxLayout(SPStrum);
    ImgTalixTest1 = label("ImgTalixTest1");
    lblCommsAddress = label("lblCommsAddress");
    SEIndirizzo = named(new TVKAddressSpin, "SEIndirizzo");
    SEIndirizzo->setMinimumWidth(70);
    // The box asks the session for its current instrument each time, so it follows whichever
    // instrument the session holds.
    SetAddressBox(SEIndirizzo, [this] { return Session().Strum(); });
    GBScope = named(new QPushButton, "GBScope");
    GBSaveImg = named(new QPushButton, "GBSaveImg");
    // GBOnLine, lblSerch, CPSearch, lblLink and scanner are used here but not made in this method;
    // the on-line caption comes later from VKLanguage.
    GBOnLine->setText(QString());
    GBOnLine->setMinimumSize(110, 34);
    for (QWidget *w : std::initializer_list<QWidget *>{ImgTalixTest1, lblCommsAddress, SEIndirizzo, lblSerch, CPSearch, lblLink})
        hl->addWidget(w);
    hl->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{GBScope, GBSaveImg, scanner, GBOnLine})
        hl->addWidget(w);
    bl->addWidget(SPStrum);

    // ---- measurements ----
    auto *meas = new QWidget;
    auto *ml = new QGridLayout(meas);
    lblMonVoltage = label("lblMonVoltage");
    lblMonCurrentR = label("lblMonCurrentR");
    lblMonPower = label("lblMonPower");
    _DMVoltage = named(new VKGauge, "_DMVoltage");
    _DMCurrent = named(new VKGauge, "_DMCurrent");
    _DMReadPower = named(new VKGauge, "_DMReadPower");
    // Only the power gauge has a fixed 0..100 scale; the voltage and current scales come from each
    // view.
    _DMReadPower->setMaximum(100);
    _DMReadPower->setMaxText(QStringLiteral("100%"));
    LEDVoltage = readout("LEDVoltage");
    _LEDCurrent = readout("_LEDCurrent");
    _LEDReadPower = readout("_LEDReadPower");
    // Column counter: after the three measurement columns it is 3, so the status column goes into
    // column 3 and spans the three rows.
    int c = 0;
    for (auto [l, g, r] : {std::tuple{lblMonVoltage, _DMVoltage, LEDVoltage}, std::tuple{lblMonCurrentR, _DMCurrent, _LEDCurrent},
                           std::tuple{lblMonPower, _DMReadPower, _LEDReadPower}}) {
        l->setAlignment(Qt::AlignCenter);
        g->setMinimumSize(180, 140);
        ml->addWidget(l, 0, c);
        ml->addWidget(g, 1, c);
        ml->addWidget(r, 2, c);
        ++c;
    }

    // ---- status lights and monitors ----
    auto *status = new QWidget;
    auto *sl = new QVBoxLayout(status);
    LedON = named(new VKSignalLed(nullptr, QColor(0, 200, 0)), "LedON");
    LedSC = named(new VKSignalLed(nullptr, QColor(230, 0, 0)), "LedSC");
    LedHB = named(new VKSignalLed(nullptr, QColor(230, 0, 0)), "LedHB");
    LedTH = named(new VKSignalLed(nullptr, QColor(230, 0, 0)), "LedTH");
    LedON->setCaption(stateText(true));
    LedSC->setCaption(QStringLiteral("SC"));
    LedHB->setCaption(QStringLiteral("HB"));
    LedTH->setCaption(QStringLiteral("TH"));
    LEDDi1 = named(new VKSignalLed(nullptr, QColor(255, 200, 0)), "LEDDi1");
    LEDDi2 = named(new VKSignalLed(nullptr, QColor(255, 200, 0)), "LEDDi2");
    // Named after their inputs until the unit says what each input does.
    LEDDi1->setCaption(QStringLiteral("DI1"));
    LEDDi2->setCaption(QStringLiteral("DI2"));
    for (QWidget *w : std::initializer_list<QWidget *>{LedON, LedSC, LedHB, LedTH, LEDDi1, LEDDi2})
        sl->addWidget(w);
    lblMonFiring = label("lblMonFiring");
    lblMonFeedback = label("lblMonFeedback");
    sl->addWidget(lblMonFiring);
    sl->addWidget(lblMonFeedback);
    sl->addStretch(1);
    // The status column sits beside the gauges, spanning label, gauge and readout rows.
    ml->addWidget(status, 0, c, 3, 1);
    bl->addWidget(meas);

    // ---- reference and commands ----
    auto *mid = new QWidget;
    auto *mdl = new QHBoxLayout(mid);
    mdl->setContentsMargins(0, 0, 0, 0);
    auto *refBox = new QWidget;
    auto *rl = new QVBoxLayout(refBox);
    _LEDPower = readout("_LEDPower");
    // The reference read from the unit (up to "100.0 %") takes no more room than the display
    // has before it comes: the display and what stands beside it stay where they are.
    VKReserveWidthFor(_LEDPower, {QStringLiteral("100.0 %"), QStringLiteral("-")});
    lblInputRequest = label("lblInputRequest");
    rl->addWidget(row({lblInputRequest, _LEDPower}));
    SPReference = named(new QGroupBox, "SPReference");
    auto *spl = new QGridLayout(SPReference);
    lblInpRef = label("lblInpRef");
    SBPw = named(new QSlider(Qt::Horizontal), "SBPw");
    // The slider takes v.reference from each view in its 0..1023 range, while the three preset
    // buttons pass percentages 0, 50 and 100 to the logic.
    SBPw->setRange(0, 1023);
    SBPw->setMinimumWidth(kReferenceWidth);
    GBPW0 = named(new QPushButton(QStringLiteral("0%")), "GBPW0");
    GBPW50 = named(new QPushButton(QStringLiteral("50%")), "GBPW50");
    GBPW100 = named(new QPushButton(QStringLiteral("100%")), "GBPW100");
    btnRefComp = named(new QPushButton(QStringLiteral("<")), "btnRefComp");
    btnRefComp->setMaximumWidth(28);
    spl->addWidget(lblInpRef, 0, 0, 1, 3);
    spl->addWidget(btnRefComp, 0, 3);
    spl->addWidget(SBPw, 1, 0, 1, 4);
    spl->addWidget(GBPW0, 2, 0);
    spl->addWidget(GBPW50, 2, 1);
    spl->addWidget(GBPW100, 2, 2);
    rl->addWidget(SPReference);
    // applyView hides the slider and the presets when the reference is not taken from the serial
    // line; their room is kept so the panel does not jump.
    for (QWidget *w : std::initializer_list<QWidget *>{SBPw, GBPW0, GBPW50, GBPW100})
        keepRoomWhenHidden(w);
    mdl->addWidget(refBox);

    auto *cmd = new QWidget;
    auto *cl = new QGridLayout(cmd);
    lblEnable = label("lblEnable");
    lblInput = label("lblInput");
    lblExtInput = label("lblExtInput");
    GBEnable = twoImage("GBEnable");
    GBInpSel = twoImage("GBInpSel");
    // Right after twoImage the button already has image 0 and the OFF caption, so these calls
    // return at setImage's first check.
    setImage(GBEnable, false);
    setImage(GBInpSel, false);
    cl->addWidget(lblEnable, 0, 0);
    cl->addWidget(GBEnable, 0, 1);
    cl->addWidget(lblInput, 1, 0);
    cl->addWidget(GBInpSel, 1, 1);
    cl->addWidget(lblExtInput, 1, 2);
    lblRescaling = label("lblRescaling");
    SERescaling = spin("SERescaling", 1, 1000);
    cl->addWidget(lblRescaling, 2, 0);
    cl->addWidget(SERescaling, 2, 1);
    lblTuneLoad = label("lblTuneLoad");
    QFont bf = lblTuneLoad->font();
    bf.setBold(true);
    lblTuneLoad->setFont(bf);
    lblLoadVoltage = label("lblLoadVoltage");
    lblLoadCurrent = label("lblLoadCurrent");
    txtLoadVoltage = spin("txtLoadVoltage", 1, 1000);
    // Only the load current is a decimal field; its step and precision change when a view gives
    // loadCurrentStep.
    txtLoadCurrent = spin("txtLoadCurrent", 1, 1000, true);
    txtLoadCurrent->setSingleStep(1);
    cl->addWidget(lblTuneLoad, 3, 0, 1, 3);
    cl->addWidget(lblLoadVoltage, 4, 0);
    cl->addWidget(txtLoadVoltage, 4, 1);
    cl->addWidget(lblLoadCurrent, 5, 0);
    cl->addWidget(txtLoadCurrent, 5, 1);
    cl->setRowStretch(6, 1);
    mdl->addWidget(cmd);

    // current limit (TALIX CL)
    auto *lim = new QWidget;
    auto *ll = new QVBoxLayout(lim);
    ll->setContentsMargins(0, 0, 0, 0);
    pnlCurrentLinitCmd = named(new QGroupBox, "pnlCurrentLinitCmd");
    auto *lcl = new QHBoxLayout(pnlCurrentLinitCmd);
    lblcurrentLimitSel = label("lblcurrentLimitSel");
    GBCurLimSel = twoImage("GBCurLimSel");
    setImage(GBCurLimSel, false);
    lcl->addWidget(lblcurrentLimitSel);
    lcl->addWidget(GBCurLimSel);
    lcl->addStretch(1);
    ll->addWidget(pnlCurrentLinitCmd);
    SBCurrentLinit = named(new QGroupBox, "SBCurrentLinit");
    auto *sbl = new QGridLayout(SBCurrentLinit);
    lblCLRef = label("lblCLRef");
    lblCurrentLimit = label("lblCurrentLimit");
    TBCurrentLimit = named(new QSlider(Qt::Horizontal), "TBCurrentLimit");
    // The current-limit slider takes v.limitSlider from each view in a 0..100 range.
    TBCurrentLimit->setRange(0, 100);
    TBCurrentLimit->setMinimumWidth(kLimitWidth);
    txtPACurrentLimit = spin("txtPACurrentLimit", 1, 100);
    btnClExp = named(new QPushButton(QStringLiteral(">")), "btnClExp");
    btmClComp = named(new QPushButton(QStringLiteral("<")), "btmClComp");
    btnClExp->setMaximumWidth(28);
    btmClComp->setMaximumWidth(28);
    sbl->addWidget(lblCLRef, 0, 0, 1, 2);
    sbl->addWidget(btnClExp, 0, 2);
    sbl->addWidget(btmClComp, 0, 3);
    sbl->addWidget(TBCurrentLimit, 1, 0, 1, 4);
    sbl->addWidget(lblCurrentLimit, 2, 0);
    sbl->addWidget(txtPACurrentLimit, 2, 1);
    // applyView shows the slider and the field by the limit's source, and resizeCurrentLimit hides
    // the expand button; the room stays either way.
    keepRoomWhenHidden(TBCurrentLimit);
    keepRoomWhenHidden(txtPACurrentLimit);
    keepRoomWhenHidden(btnClExp);
    ll->addWidget(SBCurrentLinit);
    pnlCurrentLinitRef = named(new QGroupBox, "pnlCurrentLinitRef");
    auto *lrl = new QHBoxLayout(pnlCurrentLinitRef);
    lblExtCurrentLimit = label("lblExtCurrentLimit");
    _LEDCurrenttLimit = readout("_LEDCurrenttLimit");
    _LEDCurrenttLimitReal = readout("_LEDCurrenttLimitReal");
    lrl->addWidget(lblExtCurrentLimit);
    lrl->addWidget(_LEDCurrenttLimit);
    lrl->addWidget(_LEDCurrenttLimitReal);
    ll->addWidget(pnlCurrentLinitRef);
    ll->addStretch(1);
    // Hidden in the design: the unit type shows them.
    pnlCurrentLinitCmd->hide();
    SBCurrentLinit->hide();
    pnlCurrentLinitRef->hide();
    mdl->addWidget(lim);
    mdl->addStretch(1);
    bl->addWidget(mid);

    // ---- pagers ----
    auto *pag = new QWidget;
    auto *pl = new QHBoxLayout(pag);
    pl->setContentsMargins(0, 0, 0, 0);
    pnlfiring = named(new QGroupBox, "pnlfiring");
    auto *fl = new QVBoxLayout(pnlfiring);
    OPFiring = named(new VKMarkedPager, "OPFiring");
    lblFirZC = label("lblFirZC");
    lblFirSC = label("lblFirSC");
    lblFirBF = label("lblFirBF");
    lblFirBF_S = label("lblFirBF_S");
    lblFirBF_DT = label("lblFirBF_DT");
    lblFirPA = label("lblFirPA");
    lblFirPA_S = label("lblFirPA_S");
    txtZC_TC = spin("txtZC_TC", 1, 255);
    txtNumBurst_BF = spin("txtNumBurst_BF", 1, 255);
    txtNumBurst_BFS = spin("txtNumBurst_BFS", 1, 255);
    txtNumBurst_BFr = spin("txtNumBurst_BFr", 1, 255);
    txtNumBurst_BFDT = spin("txtNumBurst_BFDT", 1, 255);
    txtBurstDT = spin("txtBurstDT", 1, 255);
    txtPASoftStart = spin("txtPASoftStart", 1, 255);
    // One list of widgets for each firing page, in page order; index i feeds page i, so it must
    // have FiringPageCount entries.
    const std::vector<std::vector<QWidget *>> firingContent = {
        {lblFirZC, txtZC_TC},      {lblFirSC}, {lblFirBF, txtNumBurst_BF}, {lblFirBF_S, txtNumBurst_BFS, txtNumBurst_BFr},
        {lblFirBF_DT, txtNumBurst_BFDT, txtBurstDT}, {lblFirPA}, {lblFirPA_S, txtPASoftStart}};
    for (int i = 0; i < FiringPageCount; ++i) {
        auto *page = new QWidget;
        // Each page is named and registered with its mode code, which lets showMode() pick the
        // page from the mode the unit reports.
        page->setObjectName(QString::fromLatin1(FiringPageName(i)));
        auto *l = new QHBoxLayout(page);
        for (QWidget *w : firingContent[size_t(i)])
            l->addWidget(w);
        l->addStretch(1);
        OPFiring->addModePage(page, QString::fromLatin1(FiringPageCaption(i)), FiringPageCode(i));
    }
    fl->addWidget(OPFiring);
    pl->addWidget(pnlfiring, 3);

    pnlFeed = named(new QGroupBox, "pnlFeed");
    auto *fbl = new QVBoxLayout(pnlFeed);
    OPFeedback = named(new VKMarkedPager, "OPFeedback");
    lblFeedV2 = label("lblFeedV2");
    lblFeedV = label("lblFeedV");
    lblFeedI = label("lblFeedI");
    lblFeedP = label("lblFeedP");
    lblFeedNO = label("lblFeedNO");
    // The feedback pages in page order, one description label each; the array length is
    // FeedbackPageCount.
    QLabel *feedLabels[FeedbackPageCount] = {lblFeedV2, lblFeedV, lblFeedI, lblFeedP, lblFeedNO};
    for (int i = 0; i < FeedbackPageCount; ++i) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(FeedbackPageName(i)));
        auto *l = new QHBoxLayout(page);
        feedLabels[i]->setWordWrap(true);
        l->addWidget(feedLabels[i]);
        OPFeedback->addModePage(page, QString::fromLatin1(FeedbackPageCaption(i)), FeedbackPageCode(i));
    }
    fbl->addWidget(OPFeedback);
    pl->addWidget(pnlFeed, 2);
    bl->addWidget(pag);

    // The regulator panel: nothing shows it, the refresh still loads it.
    pnlFeedBack = named(new QGroupBox, "pnlFeedBack");
    auto *rgl = new QHBoxLayout(pnlFeedBack);
    txtProp = spin("txtProp", 1, 255);
    txtInt = spin("txtInt", 1, 255);
    rgl->addWidget(txtProp);
    rgl->addWidget(txtInt);
    pnlFeedBack->hide();
    bl->addWidget(pnlFeedBack);
    bl->addStretch(1);
}

// Three routes lead to a write. Enter always commits, and an empty field passes no value, leaving
// the logic to decide what that means. An arrow step commits only in the field that has focus.
// Leaving the field commits only a pending, non-empty edit, and the pending mark is then cleared,
// so a later exit does not write again.
void TFormTALIXTest1::onCommit(VKBoundSpinEdit *e, std::function<void(std::optional<double>)> commit)
{
    auto value = [e]() -> std::optional<double> {
        return e->textEmpty() ? std::nullopt : std::optional<double>(e->value());
    };
    connect(e, &VKBoundSpinEdit::enterPressed, this, [commit, value] { commit(value()); });
    // Arrows act only on the field the user is in (a wheel over another field does not write).
    connect(e, &VKBoundSpinEdit::arrowStep, this, [e, commit, value] {
        if (e->hasFocus())
            commit(value());
    });
    connect(e, &VKBoundSpinEdit::editExit, this, [e, commit, value] {
        if (e->editPending() && !e->textEmpty())
            commit(value());
        e->clearEditPending();
    });
}

void TFormTALIXTest1::connectCommands()
{
    // A committed address goes to the logic; an address typed but not committed does not.
    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, [this](int a) { m_logic.SEIndirizzoCommit(a); });
    connect(GBPW0, &QPushButton::clicked, this, [this] { m_logic.GBPWClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { m_logic.GBPWClick(50); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { m_logic.GBPWClick(100); });
    // The refresh moves the sliders with their signals blocked: a change that arrives is the user's.
    connect(SBPw, &QSlider::valueChanged, this, [this](int v) {
        if (SBPw->hasFocus())
            m_logic.SBPwChange(v);
    });
    connect(TBCurrentLimit, &QSlider::valueChanged, this, [this](int v) {
        if (TBCurrentLimit->hasFocus())
            m_logic.TBCurrentLimitChange(v);
    });
    // The click passes the button's shown state (0 or 1) to the logic. While the thread runs, the
    // button then takes its image from the command bit the logic holds; with no thread it keeps
    // its image.
    auto toggle = [this](QToolButton *b, int bit, void (TVKTalixMPage::*click)(int)) {
        connect(b, &QToolButton::clicked, this, [this, b, bit, click] {
            (m_logic.*click)(imageOf(b));
            if (Session().ThreadExists())
                setImage(b, m_logic.CommandBit(bit));
        });
    };
    toggle(GBInpSel, CmdReferenceSerial, &TVKTalixMPage::GBInpSelClick);
    toggle(GBEnable, CmdEnable, &TVKTalixMPage::GBEnableClick);
    toggle(GBCurLimSel, CmdLimitSerial, &TVKTalixMPage::GBCurLimSelClick);
    // Integer fields pass the value truncated by int() (12.7 -> 12), or no value for an empty
    // field.
    onCommit(SERescaling, [this](std::optional<double> v) {
        m_logic.SERescalingCommit(v ? std::optional<int>(int(*v)) : std::nullopt);
    });
    onCommit(txtPACurrentLimit, [this](std::optional<double> v) {
        m_logic.txtPACurrentLimitCommit(v ? std::optional<int>(int(*v)) : std::nullopt);
    });
    onCommit(txtLoadVoltage, [this](std::optional<double> v) {
        m_logic.txtLoadVoltageCommit(v ? std::optional<int>(int(*v)) : std::nullopt);
    });
    // The load current keeps its decimals.
    onCommit(txtLoadCurrent, [this](std::optional<double> v) { m_logic.txtLoadCurrentCommit(v); });
    // For these fields an empty entry writes nothing.
    auto field = [this](VKBoundSpinEdit *e, void (TVKTalixMPage::*commit)(int)) {
        onCommit(e, [this, commit](std::optional<double> v) {
            if (v)
                (m_logic.*commit)(int(*v));
        });
    };
    // The three burst fields share one writer, and the two ramp fields another, just as applyView
    // loads them from the same v.burst and v.ramp.
    field(txtNumBurst_BF, &TVKTalixMPage::txtNumBurstCommit);
    field(txtNumBurst_BFS, &TVKTalixMPage::txtNumBurstCommit);
    field(txtNumBurst_BFDT, &TVKTalixMPage::txtNumBurstCommit);
    field(txtNumBurst_BFr, &TVKTalixMPage::txtRampCommit);
    field(txtPASoftStart, &TVKTalixMPage::txtRampCommit);
    field(txtBurstDT, &TVKTalixMPage::txtBurstDTCommit);
    field(txtZC_TC, &TVKTalixMPage::txtZC_TCCommit);

    // The pager asks the logic, with the index of the page being left, whether the firing mode may
    // change.
    OPFiring->allowChange = [this](int from, int) { return m_logic.FiringChangeAllowed(from); };
    // When the logic accepts a tab click, the page now shown gets the mark that points to the
    // unit's mode.
    connect(OPFiring, &VKMarkedPager::tabClicked, this, [this](int index, int) {
        if (m_logic.OPFiringTabClick(index))
            OPFiring->setMarked(OPFiring->currentIndex());
    });
    connect(OPFeedback, &VKMarkedPager::tabClicked, this, [this](int index, int) {
        if (m_logic.OPFeedTabClick(index))
            OPFeedback->setMarked(OPFeedback->currentIndex());
    });

    AddScopeButton(GBScope);
    AddSnapshotButton(GBSaveImg);
    // The size buttons only change the layout; nothing is sent to the unit.
    connect(btnRefComp, &QPushButton::clicked, this, [this] { resizeReference(); });
    connect(btnClExp, &QPushButton::clicked, this, [this] { resizeCurrentLimit(true); });
    connect(btmClComp, &QPushButton::clicked, this, [this] { resizeCurrentLimit(false); });
}

void TFormTALIXTest1::resizeReference()
{
    // The same button makes the reference panel compact and brings it back; compact, the slider
    // and the percentage buttons keep a size they can be used at, whatever the number of clicks.
    m_refCompact = !m_refCompact;
    setVis(lblInpRef, !m_refCompact);
    if (m_refCompact) {
        SBPw->setFixedWidth(kCompactReferenceWidth);
    } else {
        // setFixedWidth had set both minimum and maximum to 120; the maximum goes back to
        // unbounded, and then the minimum back to 240.
        SBPw->setMaximumWidth(QWIDGETSIZE_MAX);
        SBPw->setMinimumWidth(kReferenceWidth);
    }
    btnRefComp->setText(m_refCompact ? QStringLiteral(">") : QStringLiteral("<"));
    // Repaints the body after the width change.
    AdvScrollBox1->widget()->update();
}

void TFormTALIXTest1::resizeCurrentLimit(bool expand)
{
    // ">" widens the current-limit slider, "<" gives it its own width back; a click on the size
    // the panel has already changes nothing, so no number of clicks leaves it unusable.
    if (expand == m_limitExpanded)
        return;
    m_limitExpanded = expand;
    // Expanded, the slider's minimum is 180 (3 x 60); otherwise it is 60.
    TBCurrentLimit->setMinimumWidth(expand ? kLimitWidth * 3 : kLimitWidth);
    // While expanded only "<" is shown, so each button is offered only when it would change
    // something.
    setVis(btnClExp, !expand);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

bool TFormTALIXTest1::checkBeforeThread()
{
    // A unit that fails the type check stops going on line, and its initial values are not read.
    if (!m_logic.CheckUnitType())
        return false;
    m_logic.CheckInitialValue();
    return true;
}

void TFormTALIXTest1::PrepareOnLine()
{
    // The address box shows the instrument's ID, and the input captions go back to their defaults
    // for the new connection.
    if (TVKStrumMBus *s = Session().Strum())
        SEIndirizzo->setValueQuiet(s->ID);
    m_logic.ResetInputCaptions();
}

void TFormTALIXTest1::OnLineChanged(bool on)
{
    if (on) {
        // Going on line leaves the scanner green, the last colour set; going off line changes
        // nothing here.
        scanner->setActiveColour(bgr(clScannerNormal));
        scanner->setActiveColour(bgr(clGreen));
    }
}

void TFormTALIXTest1::showEvent(QShowEvent *e)
{
    // Each show reloads the captions and asks the logic for a layout with ForzaRefresh -1;
    // applyView asks with 0 when the unit type changes.
    QWidget::showEvent(e);
    VKLanguage();
    CheckCLorM(-1);
}

void TFormTALIXTest1::CheckCLorM(int ForzaRefresh)
{
    // No layout comes back when nothing has to change, and then the page keeps its tabs and
    // panels.
    const auto layout = m_logic.LayoutDue(ForzaRefresh);
    if (!layout)
        return;
    // Only a tab whose visibility differs is touched.
    for (int i = 0; i < FiringCount; ++i)
        if (OPFiring->isTabVisible(i) != layout->firing[size_t(i)])
            OPFiring->setTabVisible(i, layout->firing[size_t(i)]);
    setVis(pnlCurrentLinitCmd, layout->currentLimit);
    setVis(SBCurrentLinit, layout->currentLimit);
    setVis(pnlCurrentLinitRef, layout->currentLimit);
}

bool TFormTALIXTest1::FiringVisible(int i) const { return OPFiring->isTabVisible(i); }

// ---------------------------------------------------------------------------------------------
// Refresh

void TFormTALIXTest1::LinkStateChanged(bool live)
{
    // Only the loss of the link reaches the logic here; a link that comes back shows on the next
    // built view.
    if (!live)
        m_logic.ShowLinkDown();
}

void TFormTALIXTest1::VrRefreshTimer()
{
    // Without a thread there is no fresh data, so the timer leaves the widgets as they are.
    if (Session().ThreadExists())
        VKRefreshTestValue();
}

void TFormTALIXTest1::VKRefreshTestValue()
{
    TVKTalixMView v;
    // BuildView fills the view and the cached texts; when it returns false, nothing changes on the
    // page this tick.
    if (!m_logic.BuildView(v, m_texts))
        return;
    applyView(v);
}

void TFormTALIXTest1::applyView(const TVKTalixMView &v)
{
    // A link error reddens the scanner and shows nothing else
    if (v.linkError) {
        scanner->setActiveColour(bgr(clRed));
        return;
    }
    // After a link error clears, the scanner returns to its normal colour on the first good view.
    scanner->setActiveColour(bgr(clScannerNormal));
    // A new unit type lays the page out again
    if (v.typeChanged)
        CheckCLorM(0);
    // Firing-page fields
    for (VKBoundSpinEdit *e : {txtNumBurst_BF, txtNumBurst_BFS, txtNumBurst_BFDT})
        setIdle(e, v.burst);
    setIdle(txtZC_TC, v.zcCycle);
    setIdle(txtNumBurst_BFr, v.ramp);
    setIdle(txtPASoftStart, v.ramp);
    setIdle(txtBurstDT, v.burstDelay);
    setIdle(txtProp, v.prop);
    setIdle(txtInt, v.integral);
    // Limit, load voltage and power
    setIdle(txtPACurrentLimit, v.limitField);
    // The limit field is shown only when the view marks it visible and the limit comes from the
    // serial line.
    setVis(txtPACurrentLimit, v.limitFieldVisible && v.limitFromSerial);
    setIdle(txtLoadVoltage, v.loadVoltage);
    // Precision and step change only when the view carries a step; otherwise the previous ones
    // stay.
    if (v.loadCurrentStep) {
        txtLoadCurrent->setPrecision(v.loadCurrentDecimals);
        txtLoadCurrent->setSingleStep(*v.loadCurrentStep);
    }
    setIdle(txtLoadCurrent, v.loadCurrent);
    // Voltage
    setText(LEDVoltage, v.voltageText);
    _DMVoltage->setMaximum(v.voltageMax);
    _DMVoltage->setPosition(v.voltage);
    _DMVoltage->setToolTip(v.voltageHint);
    _DMVoltage->setMaxText(v.voltageMaxText);
    // Current
    setText(_LEDCurrent, v.currentText);
    _DMCurrent->setMaximum(v.currentMax);
    _DMCurrent->setPosition(v.current);
    _DMCurrent->setToolTip(v.currentHint);
    _DMCurrent->setMaxText(v.currentMaxText);
    // The split marks the limit on the current gauge; its colour is set below only when the view
    // says whether the unit is limiting.
    _DMCurrent->setSplitPosition(v.currentSplit);
    // Power
    setText(_LEDReadPower, v.powerText);
    // The power gauge keeps its fixed 0..100 scale.
    _DMReadPower->setPosition(v.power);
    _DMReadPower->setToolTip(v.powerHint);
    // Reference and rescaling
    setText(_LEDPower, v.referenceText);
    setIdle(SBPw, v.reference);
    setIdle(SERescaling, v.rescaling);
    // Current limit
    setText(_LEDCurrenttLimit, v.limitText);
    setText(_LEDCurrenttLimitReal, v.limitRealText);
    setIdle(TBCurrentLimit, v.limitSlider);
    // Command buttons
    GBEnable->setEnabled(v.enableEnabled);
    setImage(GBEnable, v.enableOn);
    GBInpSel->setEnabled(v.inpSelEnabled);
    // The slider and presets show only while the reference is taken from the serial line, and the
    // input button shows that same source.
    for (QWidget *w : std::initializer_list<QWidget *>{SBPw, GBPW0, GBPW50, GBPW100})
        setVis(w, v.referenceFromSerial);
    setImage(GBInpSel, v.referenceFromSerial);
    setVis(pnlCurrentLinitCmd, v.limitPanels);
    setVis(pnlCurrentLinitRef, v.limitPanels);
    setVis(SBCurrentLinit, v.limitPanels);
    // The limit button and slider follow the limit's source only while the limit panels are shown.
    if (v.limitPanels) {
        setImage(GBCurLimSel, v.limitFromSerial);
        setVis(TBCurrentLimit, v.limitFromSerial);
    }
    // Pagers
    if (v.firingPage) {
        OPFiring->showMode(*v.firingPage);
        setText(lblMonFiring, *v.firingLabel);
    } else {
        OPFiring->clearMarks();
    }
    if (v.feedbackPage) {
        OPFeedback->showMode(*v.feedbackPage);
        setText(lblMonFeedback, *v.feedbackLabel);
        setText(lblInputRequest, *v.requestText);
    } else {
        OPFeedback->clearMarks();
    }
    // Digital inputs
    VKSignalLed *di[2] = {LEDDi1, LEDDi2};
    for (int i = 0; i < 2; ++i) {
        if (const auto &c = v.diCaption[size_t(i)])
            di[i]->setCaption(c->isEmpty() ? QStringLiteral("DI%1").arg(i + 1) : *c);
        di[i]->setOn(v.diActive[size_t(i)]);
    }
    // Status
    LedON->setOn(v.ledOn);
    LedSC->setOn(v.ledSC);
    LedHB->setOn(v.ledHB);
    if (v.calibrating)
        CircSet(0, 60);
    // The TH light changes only when the view has a value for it.
    if (v.ledTH)
        LedTH->setOn(*v.ledTH);
    // While limiting, the gauge split and the slider fill are red; otherwise the split takes
    // clLimitArc and the fill green. The slider's style sheet is set only when it differs.
    if (v.inCurrentLimit) {
        const bool lim = *v.inCurrentLimit;
        _DMCurrent->setSplitColour(bgr(lim ? clRed : clLimitArc));
        const QString css = QStringLiteral("QSlider::sub-page:horizontal { background: %1; }")
                                .arg(bgr(lim ? clRed : clGreen).name());
        if (TBCurrentLimit->styleSheet() != css)
            TBCurrentLimit->setStyleSheet(css);
    }
}

// ---------------------------------------------------------------------------------------------
// Captions

void TFormTALIXTest1::VKLanguage()
{
    // The cached texts and the input captions are reset first, so they are reset even when the
    // section is empty.
    m_texts.Clear();
    m_logic.ResetInputCaptions();
    const QString sec = m_logic.TabTestName();
    // With no section, every caption keeps its current text.
    if (sec.isEmpty())
        return;
    // Every caption key is looked up in the single section the logic names.
    auto t = [&](const char *key) { return LNG_GetString(sec, QString::fromLatin1(key)); };
    SPStrum->setTitle(t("Title"));
    GBScope->setText(t("Scope"));
    GBSaveImg->setText(t("SaveImg"));
    GBOnLine->setText(t("OnLine"));
    lblCommsAddress->setText(t("Address"));
    lblMonVoltage->setText(t("MonVoltage"));
    lblMonPower->setText(t("MonPower"));
    lblMonCurrentR->setText(t("MonCurrentR"));
    lblInputRequest->setText(t("InputRequest"));
    // On line the caption names the feedback the reference is taken in: it has the room of the
    // widest of them from the start, so the display beside it does not move.
    QStringList requests{lblInputRequest->text()};
    for (int p = 0; p < FeedbackPageCount; ++p)
        if (const auto mode = DecodeFeedback(FeedbackPageCode(p)))
            requests << t(mode->requestKey);
    VKReserveWidthFor(lblInputRequest, requests);
    lblMonFiring->setText(t("MonFiring"));
    lblMonFeedback->setText(t("MonFeedback"));
    lblRescaling->setText(t("Rescaling"));
    lblEnable->setText(t("Enable"));
    lblInput->setText(t("Input"));
    lblExtInput->setText(t("ExtInput"));
    const char *firingKeys[FiringPageCount] = {"FiringZC", "FiringSC", "FiringBF", "FiringBF_S", "FiringBF_DT", nullptr,
                                               "FiringPA_S"};
    for (int i = 0; i < FiringPageCount; ++i)
        if (firingKeys[i])   // the PA page keeps its design caption
            OPFiring->setTabText(i, t(firingKeys[i]));
    pnlfiring->setTitle(t("pnlFir"));
    pnlFeed->setTitle(t("pnlFeed"));
    lblFeedV2->setText(t("pnlFeedV2"));
    lblFeedV->setText(t("pnlFeedV"));
    lblFeedI->setText(t("pnlFeedI"));
    lblFeedP->setText(t("pnlFeedP"));
    lblFeedNO->setText(t("pnlFeedNO"));
    for (int i = 0; i < FeedbackPageCount; ++i)
        OPFeedback->setTabText(i, t(FeedbackPageName(i)));
    lblCurrentLimit->setText(t("lblCurrentLimit"));
    // Both limit labels share one key.
    lblcurrentLimitSel->setText(t("lblCurrentLimit"));
    lblExtCurrentLimit->setText(t("lblExtCurrentLimit"));
    lblTuneLoad->setText(t("lblTuneLoad"));
    lblLoadVoltage->setText(t("lblLoadVoltage"));
    lblLoadCurrent->setText(t("lblLoadCurrent"));
    // These labels use their object names as caption keys, which is why named() sets the name;
    // word wrap lets long translations fit.
    for (QLabel *l : {lblInpRef, lblCLRef, lblFirZC, lblFirSC, lblFirBF, lblFirBF_S, lblFirBF_DT, lblFirPA_S, lblFirPA}) {
        l->setWordWrap(true);
        l->setText(t(l->objectName().toLatin1().constData()));
    }
    pnlFeedBack->setTitle(t("pnlFeedBack"));
}
