/*
 * Builds, fills and drives a test page for one model of power controller; which controls exist,
 * which tabs show and which lights grey out is set by the variant record passed at creation. The
 * page's controls are bound by name to unit registers through m_binder. Clicks, commits and
 * choices go to m_logic, which writes to the unit and answers with the state to show. On each poll
 * tick the page refreshes access rights, options and values. m_logic then builds one view record
 * from the binder's texts, and applyView and applyVariantView push it into the widgets. Five
 * global slots, one per model key, hold the single page made for each key.
 */
#include "TFormTALIXZelTest1.h"

#include "TVKAddressSpin.h"
#include "TFormTALIXZelTest1ColoursSetters.h"

#include "BusyIndicator.h"
#include "TFormSecurity.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKChart.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKIni.h"
#include "VKLazyPanel.h"
#include "VKLiveStepGuard.h"
#include "VKWheelPolicy.h"
#include "VKSignalLed.h"
#include "VKMsgBox.h"
#include "VKNameBinderWidgets.h"
#include "VKScanner.h"
#include "VKOpenUrl.h"
#include "VKRichText.h"
#include "VKTalixCSExOverride.h"
#include "VKTalixZelPoller.h"
#include "VKToolOpeners.h"
#include "VKUnitWordsTalixC.h"
#include "VKUtils.h"
#include "VKWait.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace VKTalixC;
using namespace VKTalixZelForm;

// One slot per model key. TVKTalixZelTestPage fills a slot the first time its key is asked for,
// and the destructor empties any slot that still points at the page being destroyed.
TFormTALIXZelTest1 *FormTALIXZelTest1 = nullptr;
TFormTALIXZelTest1 *FormTalixC2PHTest1 = nullptr;
TFormTALIXZelTest1 *FormTalixC3PHTest1 = nullptr;
TFormTALIXZelTest1 *FormTaleXTest1 = nullptr;
TFormTALIXZelTest1 *FormTaleX3PHTest1 = nullptr;

// Object names of the eight firing pages in tab order. Index 5 is the one page whose tab text
// VKLanguage leaves alone, because its entry in fireKeys is null.
const char *const TFormTALIXZelTest1::FiringPageNames[8] = {"OPFiringZC",    "OPFiringSC", "OPFiringBF",
                                                             "OPFiringBF_S",  "OPFiringBF_DT", "OPFiringPA",
                                                             "OPFiringPA_S",  "OPFiringHC"};
// Object names of the seven control (feedback) pages in tab order. The caption table feed[] in
// VKLanguage pairs each page's label with a language key in the same order.
const char *const TFormTALIXZelTest1::FeedbackPageNames[7] = {"OPFeedV2", "OPFeedV",  "OPFeedI",  "OPFeedP",
                                                              "OPFeedI2", "OPFeedNo", "OPFeedExt"};

namespace {

// A small green dot built once and handed out as the same QIcon every time. markTab and
// clearTabMarks compare cacheKey values against it, so a tab that already shows the right icon is
// not set again on every tick.
QIcon markerIcon()
{
    // A function-local static is built on the first call only, so the pixmap is painted once per
    // process.
    static QIcon icon = [] {
        QPixmap pm(10, 10);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 128, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 8, 8);
        return QIcon(pm);
    }();
    return icon;
}

// An unmarked tab holds an empty picture of the marker's size: the tabs keep their widths when the
// marker moves, and a pop-up sized before the first mark still shows every tab whole.
QIcon blankMarkerIcon()
{
    // Built once like the marker, so its cacheKey stays the same across calls and clearTabMarks
    // can skip tabs that are already blank.
    static QIcon icon = [] {
        QPixmap pm(10, 10);
        pm.fill(Qt::transparent);
        return QIcon(pm);
    }();
    return icon;
}

// The binder handles at most 200 parameters. It checks name suffixes only when the variant asks
// for it, and treats the first serial port's address register as the slave address parameter.
VKNameBinder::Config binderConfig(const TVKTalixZelVariant &variant)
{
    VKNameBinder::Config c;
    c.maxNumPar = 200;
    c.checkSuffixes = variant.checkSuffixes;
    c.slaveAddressParams = {VKTalixC::RegCom1Address};
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

TFormTALIXZelTest1::TFormTALIXZelTest1(QWidget *parent, IVKTestPoller *poller)
    : TFormTALIXZelTest1(parent, poller, TVKTalixZelVariant::ForC())
{
}

// The order of steps matters. Popups must exist before tab marks are cleared and before
// applyVariantControls searches them for names. Every tab gets the blank icon (keep = -1) before
// any mark is set, so tab widths never change afterwards. The poller falls back to the shared
// instance when none is passed.
TFormTALIXZelTest1::TFormTALIXZelTest1(QWidget *parent, IVKTestPoller *poller, const TVKTalixZelVariant &variant)
    : TVKTestPageForm(parent, Frame::Own),
      m_variant(variant),
      m_poller(poller ? *poller : VKTalixZelPollerInstance()),
      m_logic(Session()),
      m_binder(*this, binderConfig(variant))
{
    // TVKTalixZelTestPage renames the page afterwards for keys other than TALIXC.
    setObjectName(QStringLiteral("FormTALIXZelTest1"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VKBgr(clPage));
    setPalette(pal);
    setAutoFillBackground(true);

    // Every later step reaches widgets that buildForm and buildPopups create, so these two calls
    // come first.
    buildForm();
    buildPopups();
    // A keep index of -1 matches no tab, so every tab of both pagers starts with the blank icon.
    clearTabMarks(OPFiring, -1);
    clearTabMarks(OPFeedback, -1);
    connectPopupCommands();
    applyVariantControls();

    connect(&VKFormSecurity(), &TFormSecurity::LevelChanged, this, [this] { RefreshComponentAccessLevel(); });
    // The on-line row (address, search, tools) and the log-in stay usable while values are stale.
    SetLinkValueArea(SBTalixZEL->widget());
    KeepUsableWhenStale(m_onlineGroup);
    // The pop-ups' contents (firing and control modes, bake-out, ports) write to the unit too;
    // their Close buttons stay usable.
    for (TVKTestPopup *p : {SPFiring, SPFeedBack, SPBakeOut, SPSerialCom})
        AddLinkValueArea(p->Body());

    // FormCreate
    lblSecurity->setText(VKFormSecurity().GetStringLevel());
    // This is the height of the current-limit caption plus its slider, with a tenth added by
    // integer division. For example, 20 + 30 = 50 gives 50 + 5 = 55.
    m_baseCLHeight = lblCLRef->sizeHint().height() + TBCurrentLimit->sizeHint().height();
    m_baseCLHeight += m_baseCLHeight / 10;
    // T1 is the clock VKBlinking reads to flip the blink state.
    T1.start();
    const QString key = m_logic.ModelKey();
    // The customer's logo is for the TALIX C and TaleX models only.
    const QString logo = !IsTalixCKey(key) && !IsTaleXKey(key)
        ? QString()
        : VKGetIniValue(QStringLiteral("CUSTOMER"),
                        IsTaleXKey(key) ? QStringLiteral("TaleXTest1Logo") : QStringLiteral("TalixCTest1Logo"));
    // An empty value, or a model other than the two named, means no logo. A relative path is taken
    // from the application folder. If the picture cannot be loaded, the image is left as it was; a
    // loaded one is scaled to 48 px high.
    if (!logo.isEmpty()) {
        const QString path = QFileInfo(logo).isAbsolute() ? logo : VKApplicationPath + logo;
        QPixmap pm;
        if (VKLoadPicture(path, &pm))
            ImgTalixTest1->setPixmap(pm.scaledToHeight(48, Qt::SmoothTransformation));
    }
    // These group boxes start unchecked.
    for (QGroupBox *g : {PanInput1, PanInput2, PanDI1, PanDI2, PanRetransmission, PanDo1})
        g->setChecked(false);
    // Captions are set before the binder binds, so controls are found with their texts already in
    // place.
    VKLanguage();
    OPComm->setCurrentIndex(0);
    // The pop-ups are child windows of the page: their controls are bound with the rest.
    m_binder.Bind(this);
    // The monitor labels get their starting texts here; from then on applyView rewrites them on
    // every tick from the view.
    setText(lblMonSize, m_logic.Text(QStringLiteral("MonUnitSize")));
    setText(lblMonInput1, m_logic.Text(QStringLiteral("MonInput1Type")));
    setText(lblMonInput2, m_logic.Text(QStringLiteral("MonInput2Type")));
    setText(lblMonAux, m_logic.Text(QStringLiteral("MonAuxV")));
    setText(lblMaxVolt, m_logic.Text(QStringLiteral("MonMaxVolt")));
    // Runs once now so the option-dependent controls are right before the first poll tick.
    VKOptionVisualization();
    // Until a unit has said it has them, the fuse and fan lights are not known to be there.
    if (m_variant.absentLightsGreyed) {
        // Greyed mode shows these lights disabled rather than hidden; applyView enables them once
        // the view reports fuse and fan present.
        showLight(LedFUSE_HP, lblLedFuse, false);
        showLight(LedANEM_HP, lblLedAnem, false);
    }
    // The page opens off line, whatever the session held before.
    SetOnlineState(false);
}

// The session polls every 100 ms. On going off line it writes 0 to the write-lock register and
// closes the port. Before going on line it runs CheckUnitFirst to check the model.
TVKTestSession::Profile TFormTALIXZelTest1::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    // A 100 ms tick is also what makes VKBlinking's 1000 ms threshold flip the blink state about
    // every 1.1 s.
    p.tickMs = 100;
    // Off line the unit's configuration is locked again and the port closed.
    p.relockRegister = VKTalixC_RegWriteLock;
    p.relockWord = 0;
    p.disconnectOnOffline = true;
    // The lambda captures this, so the profile must not outlive the page.
    p.checkModel = [this] { return CheckUnitFirst(); };
    return p;
}

// Null is ignored, which lets callers pass a lookup result that found nothing.
void TFormTALIXZelTest1::HideForGood(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kHiddenForGood, true);
    w->hide();
}

// Hides the controls the variant never uses, searching the page first and then each popup. find
// returns the root itself when its name matches, otherwise the first descendant with that name.
void TFormTALIXZelTest1::applyVariantControls()
{
    QList<QWidget *> roots{this};
    for (TVKTestPopup *p : {SPFiring, SPFeedBack, SPBakeOut, SPSerialCom})
        roots << p;
    auto find = [&](const QString &name) -> QWidget * {
        for (QWidget *r : roots)
            if (QWidget *w = r->objectName() == name ? r : r->findChild<QWidget *>(name))
                return w;
        return nullptr;
    };
    // A missing name is harmless here, because find returns null and HideForGood ignores null.
    for (const QString &name : m_variant.hiddenForGood)
        HideForGood(find(name));
    // Controls the page lacks lose their names: neither the binder nor a caption finds them.
    for (const QString &name : m_variant.absent)
        if (QWidget *w = find(name)) {
            HideForGood(w);
            // After the rename, later lookups by the old name, including the binder's and the
            // caption loops in VKLanguage, no longer reach this widget.
            w->setObjectName(QStringLiteral("absent_") + name);
        }
    // With no current page (-1), only the tabs listed by the variant stay visible.
    showFeedbackTabs(-1);
    // The thermal light starts with the variant's colour; applyView may replace it when the view
    // carries its own.
    LedTH->setOnColour(VKBgr(m_variant.thermalLedColour));
}

// Leaves line first so the session stops polling while the page's members still exist. It then
// cuts every signal path into the page and empties any global slot that names it, so
// TVKTalixZelTestPage builds a new page next time.
TFormTALIXZelTest1::~TFormTALIXZelTest1()
{
    if (OnLine)
        Session().GoOffLine();
    // The controls go after the page's members: nothing they signal while closing may reach
    // the page any more.
    for (QObject *c : findChildren<QObject *>())
        QObject::disconnect(c, nullptr, this, nullptr);
    QObject::disconnect(&Session(), nullptr, this, nullptr);
    for (TFormTALIXZelTest1 **g : {&FormTALIXZelTest1, &FormTalixC2PHTest1, &FormTalixC3PHTest1, &FormTaleXTest1,
                                   &FormTaleX3PHTest1})
        if (*g == this)
            *g = nullptr;
}

// Wires the controls inside the firing, control and communication popups to m_logic. It runs once,
// from the constructor.
void TFormTALIXZelTest1::connectPopupCommands()
{
    connect(OPFiring->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        // The logic receives the clicked index together with both safety-ramp boxes and the page
        // shown before the click.
        m_logic.OPFiringTabClick(index, cbFirDT_SR->isChecked(), cbFirHC_SR->isChecked(), OPFiring->currentIndex());
    });
    connect(OPFeedback->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        m_logic.OPFeedbackTabClick(index);
        // The external-control tab changes the drawing in the page's scroll area, so that content
        // is repainted.
        if (index == ControlTabExternal)
            SBTalixZEL->widget()->update();
    });
    connect(cbFirDT_SR, &QCheckBox::clicked, this, [this](bool c) { m_logic.cbFirDT_SRClick(c); });
    connect(cbFirHC_SR, &QCheckBox::clicked, this, [this](bool c) { m_logic.cbFirHC_SRClick(c); });
    connect(txtNumBurst_BF, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtNumBurstChange(v); });
    connect(txtNumBurst_BFS, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtNumBurstChange(v); });
    connect(txtNumBurst_BFDT, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtNumBurstChange(v); });
    connect(txtZC_TC, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtZC_TCChange(v); });
    connect(txtBurstDT, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtBurstDTChange(v); });
    // When the logic refuses the change, the box goes back to its old state with its signals
    // blocked.
    connect(CBCom2Enable, &QCheckBox::clicked, this, [this](bool c) {
        if (!m_logic.CBCom2EnableClick(c)) {
            QSignalBlocker b(CBCom2Enable);
            CBCom2Enable->setChecked(!c);
        }
    });
    // Enter sends the name; each typed edit is trimmed to the field length.
    connect(txtHostName, &QLineEdit::returnPressed, this, [this] { SendHostName(txtHostName->text()); });
    connect(txtHostName, &QLineEdit::textEdited, this, [this] { txtHostNameKeyPress(); });
    connect(txtHostNameBtn, &QToolButton::clicked, this, &TFormTALIXZelTest1::txtHostNameClickBtn);
    connect(OPComm->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) { OPCommTabClick(index); });
}

// Every path ends the edit: sent, refused or off line.
void TFormTALIXZelTest1::SendHostName(const QString &text)
{
    m_logic.SendHostName(text);
    // Sent, refused or not on line, the edit has ended: the box shows what the unit holds (the
    // name sent once the unit has it).
    VKWheelPolicy::EndEdits(txtHostName);
}

// For example, pasting 20 characters keeps the first 15 and puts the cursor after the last one
// kept.
void TFormTALIXZelTest1::txtHostNameKeyPress()
{
    // The unit keeps 16 characters; the field stops at 15, pasted text too.
    if (txtHostName->text().size() > HostNameFieldLength) {
        txtHostName->setText(txtHostName->text().left(HostNameFieldLength));
        txtHostName->setCursorPosition(HostNameFieldLength);
    }
}

void TFormTALIXZelTest1::txtHostNameClickBtn() { SendHostName(txtHostName->text()); }

// Only tab 1 is handled. Its three labels get the address, mask and gateway as rich text from the
// unit, each cleared before the new text is set.
void TFormTALIXZelTest1::OPCommTabClick(int index)
{
    if (index != 1)
        return;
    const VKTalixC::ModbusTcpLines lines = m_logic.ModbusTcpLines();
    const std::pair<QLabel *, QString> set[] = {
        {txtModbusTCP_IP, lines.ip}, {txtModbusTCP_SM, lines.mask}, {txtModbusTCP_GTW, lines.gateway}};
    for (const auto &[label, markup] : set) {
        label->clear();
        label->setText(VKRichText::toQtHtml(markup));
    }
}

// Opens the Modbus TCP address that m_logic builds, if there is one.
void TFormTALIXZelTest1::txtModbusTCPClick()
{
    const QUrl url = m_logic.ModbusTcpUrl();
    if (url.isEmpty())
        return;   // an address that is not four octets 0..255 opens nothing
    VKOpenUrl(url);
}

// Wires the main page's controls. The current-limit and reference sliders, the load editors and
// the buttons that open popups and tools all send their results to m_logic.
void TFormTALIXZelTest1::connectCommands()
{
    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, &TFormTALIXZelTest1::SEIndirizzoCommit);
    connect(TBEnable, &QToolButton::clicked, this, [this](bool down) { m_logic.TBEnableClick(down); });
    // The logic returns the new selector state, which is shown non-reversed.
    connect(GBInpSelVK64N, &QToolButton::clicked, this,
            [this] { setButtonState(GBInpSelVK64N, m_logic.GBInpSelClick(buttonImage(GBInpSelVK64N)), false); });
    connect(GBCurLimSel, &QToolButton::clicked, this, [this] { m_logic.GBCurLimSelClick(buttonImage(GBCurLimSel)); });
    connect(GBInp1_2_Selection, &QToolButton::clicked, this,
            [this] { m_logic.GBInp1_2_SelectionClick(buttonImage(GBInp1_2_Selection)); });
    // The refresh moves the sliders with their signals blocked: a change that arrives is the user's.
    // A step is the user's only while the slider has the focus and no message is open.
    VKLiveStepGuard *pwGuard = GuardLiveStep(SBPw);
    // Both sliders share the same rule: a value change counts only while the guard allows it.
    VKLiveStepGuard *limitGuard = GuardLiveStep(TBCurrentLimit);
    connect(SBPw, &QSlider::valueChanged, this, [this, pwGuard](int v) {
        if (pwGuard->Allowed())
            m_logic.SBPwChange(v);
    });
    connect(TBCurrentLimit, &QSlider::valueChanged, this, [this, limitGuard](int v) {
        if (limitGuard->Allowed())
            m_logic.TBCurrentLimitChange(v);
    });
    // Focus moves off the reference slider onto the selector button. Under the guard's focus rule,
    // later moves of the slider then do not count as the user's.
    auto pw = [this](int pct) {
        m_logic.GBPWClick(pct);
        GBInpSelVK64N->setFocus();
    };
    connect(GBPW0, &QPushButton::clicked, this, [pw] { pw(0); });
    connect(GBPW50, &QPushButton::clicked, this, [pw] { pw(50); });
    connect(GBPW100, &QPushButton::clicked, this, [pw] { pw(100); });
    // Compact mode fixes the slider at 120 px and hides the caption. Normal mode lifts the fixed
    // width back to no limit with a minimum of 0.
    connect(btnRefComp, &QPushButton::clicked, this, [this] {
        // Toggles between the compact and the normal reference panel.
        m_refCompact = !m_refCompact;
        setVis(lblInpRef, !m_refCompact);
        SBPw->setFixedWidth(m_refCompact ? 120 : QWIDGETSIZE_MAX);
        if (!m_refCompact)
            SBPw->setMinimumWidth(0);
        btnRefComp->setText(m_refCompact ? QStringLiteral(">") : QStringLiteral("<"));
    });
    // Ranges first: a value moved by setting them must not reach the writers.
    txtLoadVoltage->setKeyboardTracking(false);
    // With keyboard tracking off, valueChanged fires on a committed value rather than on each
    // keystroke. The range is 1 to 1000 V.
    txtLoadVoltage->setRange(1, 1000);
    // This is the starting precision; applyView later sets the step and decimals from the view.
    txtLoadCurrent->setPrecision(1);
    connect(txtLoadVoltage, &QSpinBox::valueChanged, this, [this](int v) { m_logic.txtLoadVoltageCommit(v); });
    // Enter with an empty text sends the parameter's own value again.
    connect(txtLoadCurrent, &VKBoundSpinEdit::enterPressed, this, [this] {
        // An empty text passes nullopt, which the logic treats as resending the parameter's own
        // value.
        m_logic.txtLoadCurrentCommit(txtLoadCurrent->textEmpty() ? std::nullopt
                                                                 : std::optional<double>(txtLoadCurrent->value()));
    });
    connect(txtLoadCurrent, &VKBoundSpinEdit::arrowStep, this,
            [this] { m_logic.txtLoadCurrentCommit(txtLoadCurrent->value()); });
    // Leaving the field commits only an edit that is pending and not empty. The pending flag is
    // cleared either way, so the next exit does not send the value again.
    connect(txtLoadCurrent, &VKBoundSpinEdit::editExit, this, [this] {
        if (txtLoadCurrent->editPending() && !txtLoadCurrent->textEmpty())
            m_logic.txtLoadCurrentCommit(txtLoadCurrent->value());
        txtLoadCurrent->clearEditPending();
    });
    connect(CBLoadNeutralConnected, &QCheckBox::clicked, this,
            [this](bool c) { m_logic.CBLoadNeutralConnectedClick(c); });
    connect(AdvToolButton6, &QPushButton::clicked, this, [this] { m_logic.ResetEnergyClick(); });
    connect(SS_WriteEnabled, &QCheckBox::clicked, this, [this](bool c) { m_logic.SS_WriteEnabledChanged(c); });
    // The logic returns the state to show. If it differs from the box's state after the click, the
    // box is set to it with signals blocked.
    connect(CBClEnable, &QCheckBox::clicked, this, [this](bool c) {
        const bool shown = m_logic.CBClEnableClick(c);
        if (CBClEnable->isChecked() != shown) {
            QSignalBlocker b(CBClEnable);
            CBClEnable->setChecked(shown);
        }
    });
    // The firing and control popups open only after an on-line check; the serial-port and bake-out
    // popups open without one.
    connect(TBFiring, &QToolButton::clicked, this, [this] { openPopup(SPFiring, TBFiring, true); });
    connect(TBFeedBack, &QToolButton::clicked, this, [this] { openPopup(SPFeedBack, TBFeedBack, true); });
    // A refused click opens nothing. A returned name fills the Profinet field before the popup is
    // shown.
    connect(TBSerialCom, &QToolButton::clicked, this, [this] {
        std::optional<QString> name;
        if (!m_logic.SerialComClick(&name))
            return;
        if (name)
            setText(txtPrifinetName, *name);
        openPopup(SPSerialCom, TBSerialCom, false);
    });
    connect(TBBakeout, &QToolButton::clicked, this, [this] { openPopup(SPBakeOut, TBBakeout, false); });
    // Snapshot and scope handling comes from the base form; only the two tune tools are handled
    // here.
    AddSnapshotButton(TBSaveImg);
    connect(TBFastTune, &QToolButton::clicked, this, &TFormTALIXZelTest1::TBFastTuneClick);
    connect(TBFastTune2, &QToolButton::clicked, this, &TFormTALIXZelTest1::TBFastTune2Click);
    AddScopeButton(TBLoadAnalyze);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TFormTALIXZelTest1::PrepareOnLine() { SEIndirizzo->setValueQuiet(m_logic.UnitAddress()); }

// Only going on line sets a colour here; afterwards every poll tick recolours the scanner from the
// link-error state.
void TFormTALIXZelTest1::OnLineChanged(bool on)
{
    if (on) {
        scanner->setActiveColour(VKBgr(clScannerNormal));
        scanner->setActiveColour(VKBgr(clGreen));
    }
}

// Rights may have changed in the dialog, so the visible panels are recomputed at once.
void TFormTALIXZelTest1::SecurityLabelClicked()
{
    VKFormSecurity().Execute();
    RefreshComponentAccessLevel();
}

// Runs while going on line, and the order is kept. The safety-ramp boxes take the preset with
// signals blocked. The unit is unlocked, and returning false stops the process. The layout is then
// forced and the scales read. The blockers last to the end of the function.
bool TFormTALIXZelTest1::CheckInitialValue()
{
    const TVKTalixZelOnLine ramp = m_logic.SafetyRampPreset(m_variant);
    QSignalBlocker b1(cbFirHC_SR), b2(cbFirDT_SR);
    if (ramp.hcSafetyRamp)
        cbFirHC_SR->setChecked(*ramp.hcSafetyRamp);
    if (ramp.dtSafetyRamp)
        cbFirDT_SR->setChecked(*ramp.dtSafetyRamp);
    // The unit passed its check before the thread was made: only now is it unlocked.
    if (!m_logic.UnlockUnit())
        return false;
    CheckModel(-1);
    const TVKTalixZelOnLine o = m_logic.OnLineScales(m_variant);
    // For example, a maximum of 480 gives the gauge the end text "480V".
    if (o.voltageMax) {
        _DMVoltage->setMaximum(*o.voltageMax);
        _DMVoltage->setMaxText(QString::number(*o.voltageMax) + u'V');
    }
    // Both extra boxes follow the unit's answer, and only when it gives one.
    if (o.extendedBoxes)
        for (const char *n : {"ChkBPar34f", "ChkBPar34g"})
            setVis(m_binder.Widget(QString::fromLatin1(n)), *o.extendedBoxes);
    return true;
}

// The logic calls GoOffLineRefused through this callback when the unit fails the check.
bool TFormTALIXZelTest1::CheckUnitFirst()
{
    return m_logic.CheckUnitFirst(m_variant, [this] { GoOffLineRefused(); });
}

// The option value is passed through to the session unchanged; callers here use 0 and 1.
bool TFormTALIXZelTest1::CheckOnline(int opt1) { return Session().CheckOnline(opt1); }


// A rejected address puts the unit's own address back without emitting a change.
void TFormTALIXZelTest1::SEIndirizzoCommit()
{
    if (!m_logic.AddressCommit(SEIndirizzo->value()))
        SEIndirizzo->setValueQuiet(m_logic.UnitAddress());
}

// Each time the page is shown, it may refresh rights (per variant), reloads the texts in the
// current language and forces the layout. It then moves focus to the on-line button.
void TFormTALIXZelTest1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_variant.refreshAccessOnShow)
        RefreshComponentAccessLevel();
    VKLanguage();
    CheckModel(-1);
    // Off line the box says which address the search will use, not an empty 0.
    if (!IsOnLine())
        SEIndirizzo->setValueQuiet(m_logic.UnitAddress());
    GBOnLine->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TFormTALIXZelTest1::_tmrPollingTimer()
{
    // Order per tick: rights, options, values (which store m_view), energy (which reads that
    // m_view), blinking, then scanner colour. Moving VKRefreshEnergy before VKRefreshTestValue
    // would show the previous tick's energy.
    RefreshComponentAccessLevel();
    VKOptionVisualization();
    VKRefreshTestValue();
    VKRefreshEnergy();
    VKBlinking();
    scanner->setActiveColour(VKBgr(Session().LinkError() ? clRed : clScannerNormal));
}

// Flips bBlinksts once more than 1000 ms have passed since the last flip.
void TFormTALIXZelTest1::VKBlinking()
{
    // At a 100 ms tick the first tick past 1000 ms is at about 1100 ms, so the blink state flips
    // roughly every 1.1 s.
    if (T1.elapsed() > 1000) {
        bBlinksts = !bBlinksts;
        T1.restart();
    }
}

// Shows or hides the rights-bound panels on every tick, and reloads the level text only when the
// level or the model changed.
void TFormTALIXZelTest1::RefreshComponentAccessLevel()
{
    const TVKTalixZelAccess a = m_logic.Access(m_variant);
    // The level text is a language lookup: only asked again when the level or model changed.
    const QString model = m_logic.ModelKey();
    // VKLanguage sets m_shownLevel to -1, so the tick after a language change always reloads the
    // text.
    if (a.level != m_shownLevel || model != m_shownLevelModel) {
        m_shownLevel = a.level;
        m_shownLevelModel = model;
        setText(lblSecurity, VKFormSecurity().GetStringLevel());
    }
    setVis(pnlPI, a.piPanel);
    setVis(TBFastTune, a.fastTune);
    setVis(SBCurrentLinitPnl, a.currentLimitPanel);
}

// Without greyed mode, a light and its caption are shown or hidden. With it, both always show and
// are enabled or disabled instead, with null widgets skipped.
void TFormTALIXZelTest1::showLight(QWidget *led, QWidget *caption, bool present)
{
    for (QWidget *w : {led, caption}) {
        if (!m_variant.absentLightsGreyed) {
            setVis(w, present);
            continue;
        }
        if (!w)
            continue;
        setVis(w, true);
        // The page's own greying, not one that a greyed panel around it passes down.
        if (w->testAttribute(Qt::WA_ForceDisabled) == present)
            w->setEnabled(present);
    }
}

// Shows the controls for the options the unit reports, and the serial number.
void TFormTALIXZelTest1::VKOptionVisualization()
{
    const TVKTalixZelOptions o = m_logic.Options(m_variant);
    showLight(LedHB, lblHB, o.hb);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34")), o.hb);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34a")), o.hb);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34b")), o.currentLimitAlarm);
    setVis(SPTotalizer, o.totaliser);
    setVis(PanRetransmission, o.retransmission);
    // Tabs 1 and 2 are hidden when the unit has no fieldbus. Later in the same tick, applyView
    // sets their visibility again from the view's com2 and wifi flags.
    if (!o.fieldbusTabs) {
        for (int tab : {1, 2})
            if (OPComm->isTabVisible(tab))
                OPComm->setTabVisible(tab, false);
    }
    setVis(pmlDo1DWPar, o.do1Watchdog);
    setVis(pmlDo1HBPar, o.do1HeatBreak);
    setText(lblSN, o.serialNumber);
}

// The binder must refresh before BuildView reads its texts. The built view is kept in m_view for
// VKRefreshEnergy. A changed unit type reruns the layout (CheckModel(0)) before the view is
// applied.
void TFormTALIXZelTest1::VKRefreshTestValue()
{
    m_logic.FollowIdentity();
    m_binder.Refresh();
    m_view = m_logic.BuildView(bBlinksts, m_binder.Texts(), m_variant);
    setVis(m_binder.Widget(QStringLiteral("ChkBPar34d")), m_view.extendedUnit);
    if (m_logic.UnitTypeChanged())
        CheckModel(0);
    applyView(m_view);
    applyVariantView(m_view);
    VKWaitHide();
}

// Pushes one view into the widgets, touching each group only when the variant has it. Values go
// into checkboxes with signals blocked, and only when they differ, so no refresh reaches a writer.
// A box the user is editing is left alone.
void TFormTALIXZelTest1::applyView(const TVKTalixZelView &v)
{
    using V = TVKTalixZelVariant;
    const V &var = m_variant;
    // Write-enable slider
    if (var.writeEnableSlider) {
        setVis(SS_WriteEnabled, v.writeEnableVisible);
        if (SS_WriteEnabled->isChecked() != v.writeEnableOn) {
            QSignalBlocker b(SS_WriteEnabled);
            SS_WriteEnabled->setChecked(v.writeEnableOn);
        }
    }
    // Communication panels
    if (!VKWheelPolicy::Editing(CBCom2Enable) && CBCom2Enable->isChecked() != v.com2Checked) {
        QSignalBlocker b(CBCom2Enable);
        CBCom2Enable->setChecked(v.com2Checked);
    }
    if (QWidget *cb45 = m_binder.Widget(QStringLiteral("CBPar45")))
        cb45->setEnabled(v.com2BaudEnabled);
    // setTabVisible is called only on a change, so tab layout is not redone on every tick.
    if (OPComm->isTabVisible(1) != v.com2TabVisible)
        OPComm->setTabVisible(1, v.com2TabVisible);
    if (OPComm->isTabVisible(2) != v.wifiTabVisible)
        OPComm->setTabVisible(2, v.wifiTabVisible);
    setVis(pnlCom2Profibus, v.profibusPanel);
    setVis(pnlCom2ProfNet, v.profinetPanel);
    setVis(pnlCom2ModbusTCP, v.modbusTcpPanel);
    setVis(pnlCom2MODBUS, v.modbusRtuPanel);
    setText(AEWiFiAddress, v.wifiAddress);
    VKWheelPolicy::ShowUnitValue(txtHostName, v.hostName);

    // Editors of the firing pages and the load
    auto spinTo = [](QAbstractSpinBox *s, double value) {
        VKWheelPolicy::ShowUnitValue(s, qobject_cast<QSpinBox *>(s) ? QVariant(int(value)) : QVariant(value));
    };
    for (QSpinBox *s : {txtNumBurst_BF, txtNumBurst_BFS, txtNumBurst_BFDT})
        spinTo(s, v.burst);
    spinTo(txtZC_TC, v.zcCycle);
    spinTo(txtBurstDT, v.delayTrigger);
    spinTo(txtLoadVoltage, v.loadVoltage);
    // The step and decimals follow the unit's current range, set only when they change.
    if (txtLoadCurrent->singleStep() != v.loadCurrentStep)
        txtLoadCurrent->setSingleStep(v.loadCurrentStep);
    if (txtLoadCurrent->precision() != v.loadCurrentDecimals)
        txtLoadCurrent->setPrecision(v.loadCurrentDecimals);
    VKWheelPolicy::ShowUnitValue(txtLoadCurrent, v.loadCurrent);

    // Gauges
    if (var.voltageGauge != V::VoltageGauge::None) {
        _DMVoltage->setPosition(v.voltage);
        if (v.voltageScaled) {
            _DMVoltage->setMaximum(v.voltageMax);
            _DMVoltage->setMaxText(v.voltageMaxText);
        }
    }
    setText(LEDCurrent1, v.currentText);
    if (var.currentGauge != V::CurrentGauge::None) {
        _DMCurrent->setPosition(v.current);
        // The two extra needles show the second and third phase currents and are set only for
        // three-phase units.
        if (v.threePhaseCurrent) {
            _DMCurrent->setExtraNeedle(1, v.current2);
            _DMCurrent->setExtraNeedle(2, v.current3);
        }
        _DMCurrent->setMaximum(v.currentMax);
        _DMCurrent->setMaxText(v.currentMaxText);
        if (var.currentSplit)
            _DMCurrent->setSplitPosition(v.currentSplit);
    }
    if (var.outputGauge != V::OutputGauge::None)
        _DMReadPower->setPosition(v.output);
    // Reference, rescaling, current limit
    if (var.singleReference)
        VKWheelPolicy::ShowUnitValue(SBPw, v.setPoint);
    if (var.rescaleWarning) {
        setVis(lblSE16, v.rescaleWarning);
        if (QWidget *se16 = m_binder.Widget(QStringLiteral("SE16"))) {
            // The parameter editor turns red while the warning holds. Its style sheet is rewritten
            // only on a change.
            const QString style = v.rescaleWarning ? QStringLiteral("background: red;") : QString();
            if (se16->styleSheet() != style)
                se16->setStyleSheet(style);
        }
    }
    if (var.currentLimitDisplay) {
        setText(_LEDCurrenttLimitReal, v.currentLimitRealText);
        setText(lblCurrenttLimit, v.currentLimitText);
    }
    if (var.currentLimitSlider)
        VKWheelPolicy::ShowUnitValue(TBCurrentLimit, v.currentLimitPercent);
    // Command buttons
    setButtonState(GBDI1, v.di1, false);
    setButtonState(GBDI2, v.di2, false);
    if (var.singleReference) {
        if (TBEnable->isChecked() != v.enabled) {
            QSignalBlocker b(TBEnable);
            TBEnable->setChecked(v.enabled);
        }
        setText(TBEnable, v.enableCaption);
        setButtonState(GBInpSelVK64N, v.referenceFromPage, false);
        // The slider and the three preset buttons are shown only while the reference comes from
        // the page.
        for (QWidget *w : std::initializer_list<QWidget *>{SBPw, GBPW0, GBPW50, GBPW100})
            setVis(w, v.referenceFromPage);
        // This button is drawn reversed: a 1 shows image 0 (see setButtonState).
        setButtonState(GBInp1_2_Selection, v.input2Selected, true);
    }
    if (var.currentLimitSlider) {
        setButtonState(GBCurLimSel, v.currentLimitFromPage, false);
        setVis(TBCurrentLimit, v.currentLimitFromPage);
    }
    // Input 2 and a repaint when its function or input 1 changed
    RefreshInput2();
    if (v.repaint)
        SBTalixZEL->widget()->update();
    // Firing monitor
    if (v.firingWordChanged)
        clearTabMarks(OPFiring, v.firingPage ? *v.firingPage : -1);
    if (v.firingLabel)
        setText(lblMonFiring_, *v.firingLabel);
    if (v.firingPage)
        markTab(OPFiring, *v.firingPage);
    // All of the control-mode part of the view is applied only when firingForced is false.
    if (!v.firingForced) {
        if (v.hcSafetyRamp && !VKWheelPolicy::Editing(cbFirHC_SR) && cbFirHC_SR->isChecked() != *v.hcSafetyRamp) {
            QSignalBlocker b(cbFirHC_SR);
            cbFirHC_SR->setChecked(*v.hcSafetyRamp);
        }
        if (v.dtSafetyRamp && !VKWheelPolicy::Editing(cbFirDT_SR) && cbFirDT_SR->isChecked() != *v.dtSafetyRamp) {
            QSignalBlocker b(cbFirDT_SR);
            cbFirDT_SR->setChecked(*v.dtSafetyRamp);
        }
        if (!VKWheelPolicy::Editing(CBLoadNeutralConnected) && CBLoadNeutralConnected->isChecked() != v.neutral) {
            QSignalBlocker b(CBLoadNeutralConnected);
            CBLoadNeutralConnected->setChecked(v.neutral);
        }
        // Marks are cleared first, then the tabs are shown so the current page's tab is visible,
        // then that tab is marked.
        clearTabMarks(OPFeedback, v.controlPage ? *v.controlPage : -1);
        if (v.controlLabel)
            setText(lblMonFeedback, *v.controlLabel);
        showFeedbackTabs(v.controlPage ? *v.controlPage : -1);
        if (v.controlPage)
            markTab(OPFeedback, *v.controlPage);
        if (v.requestText)
            setText(lblInputRequest, *v.requestText);
    }
    // Captions and monitor labels
    LEDDi1->setCaption(v.di1Caption);
    LEDDi2->setCaption(v.di2Caption);
    setText(lblMonSize, v.monSize);
    setText(lblMonInput1, v.monInput1);
    setText(lblMonInput2, v.monInput2);
    setText(lblMonAux, v.monAux);
    setText(lblMaxVolt, v.monMaxVolt);
    setText(lblDtaLog, v.monDataLog);
    if (var.lineVoltageLabel)
        setText(lblMonVLine, v.monVLine);
    // Lights
    LEDDi1->setOn(v.lights.di1);
    LEDDi2->setOn(v.lights.di2);
    LedON->setOn(v.lights.on);
    LedSC->setOn(v.lights.sc);
    LedHB->setOn(v.lights.hb);
    // Only variants with these lights update them, including whether fuse and fan show at all.
    if (var.fuseFanMemoryLeds) {
        LedFUSE_HP->setOn(v.lights.fuse);
        LedANEM_HP->setOn(v.lights.fan);
        LedTH_Mem->setOn(v.lights.thMemory);
        showLight(LedFUSE_HP, lblLedFuse, v.lights.fuseAndFanShown);
        showLight(LedANEM_HP, lblLedAnem, v.lights.fuseAndFanShown);
    }
    // A colour in the view replaces the variant's thermal colour.
    if (v.thermalColour)
        LedTH->setOnColour(VKBgr(*v.thermalColour));
    LedTH->setOn(v.lights.th);
    if (var.singleReference)
        LedRUN->setOn(v.lights.run);
    if (var.bakeoutLed)
        LedBakeout->setOn(v.bakeoutLed);
    // When the limit is active, the gauge's split and the slider fill turn red and the light comes
    // on; otherwise the gauge uses the normal colour and the slider fill is green.
    if (var.currentLimitColours) {
        _DMCurrent->setSplitColour(VKBgr(v.currentLimitActive ? clRed : clLimitNormal));
        const QString sliderStyle = v.currentLimitActive
            ? QStringLiteral("QSlider::sub-page:horizontal { background: #FF0000; }")
            : QStringLiteral("QSlider::sub-page:horizontal { background: #008000; }");
        if (TBCurrentLimit->styleSheet() != sliderStyle)
            TBCurrentLimit->setStyleSheet(sliderStyle);
        LedILim->setOn(v.currentLimitActive);
    }
    // A new current-limit option reloads the input 2 list
    if (var.input2 && v.reloadInput2List)
        reloadCombo116();
    VKWheelPolicy::ShowUnitValue(CBClEnable, v.currentLimitEnabled);
}

// Refills the input 2 list from the logic. A missing widget, or one that is not a bound combo, is
// skipped.
void TFormTALIXZelTest1::reloadCombo116()
{
    auto *cb = qobject_cast<VKBoundCombo *>(m_binder.Widget(QStringLiteral("CBPar116")));
    if (!cb)
        return;
    cb->setItems(m_logic.Input2Items());
}

// Texts come from the view this tick built. The chart gets a point only while the totaliser panel
// is not hidden.
void TFormTALIXZelTest1::VKRefreshEnergy()
{
    setText(lblEnergy1_1, m_view.energyPower);
    setText(lblEnergy1_2, m_view.energyPower2);
    setText(lblEnergy2_1, m_view.energyCosPhi);
    setText(lblEnergy3_1, m_view.energyTotal);
    if (!SPTotalizer->isHidden())
        addEnergyPoint(m_view.powerValue);
}

// Sums ticks until the chart interval has passed, then appends their mean and trims the series to
// the last minute and the point cap. The Y axis is 1.2 times the highest point, or 12 when that
// point is 10 or less. For example, ticks of 10, 12 and 14 in one interval give a point of 12; a
// highest point of 50 gives an axis top of 60, and one of 8 gives 12.
void TFormTALIXZelTest1::addEnergyPoint(double value)
{
    // The chart takes one point per interval (the mean of the ticks in it): redrawing the line
    // on every tick would cost more than the rest of the refresh together.
    if (!m_energyPanel->Content())
        return;
    m_energySum += value;
    ++m_energyCount;
    // The timer is invalid on the first call, so the first point is plotted at once.
    if (m_energyChartTimer.isValid() && m_energyChartTimer.elapsed() < EnergyChartIntervalMs)
        return;
    m_energyChartTimer.start();
    const double mean = m_energySum / m_energyCount;
    m_energySum = 0;
    m_energyCount = 0;
    const qint64 t = QDateTime::currentMSecsSinceEpoch();
    m_series->append(double(t), mean);
    // Only the minute on show is kept: a page left on line for days must not grow without end.
    const double oldest = double(t - 60 * 1000);
    int drop = 0;
    const int n = m_series->count();
    // Points are dropped from the front while they are older than the minute or more than
    // EnergyChartMaxPoints remain. For example, 5 points with the first 2 too old and the cap not
    // reached gives drop = 2.
    while (drop < n && (m_series->at(drop).x() < oldest || n - drop > EnergyChartMaxPoints))
        ++drop;
    if (drop > 0)
        m_series->removePoints(0, drop);
    double maxY = 0;
    for (int i = 0; i < m_series->count(); ++i)
        maxY = std::max(maxY, m_series->at(i).y());
    m_axisY->setMax(maxY > 10 ? maxY * 1.2 : 12);
    // The X window moves only once a point passes its right edge, and then it ends at that point.
    if (double(t) > m_axisX->max())
        m_axisX->setRange(double(t - 60 * 1000), double(t));
}

// Applies the unit's layout when the logic says it is due. The ForzaRefresh value goes to the
// logic, with -1 and 0 being the values used here. Fields left unset in the layout leave their
// widgets as they are.
void TFormTALIXZelTest1::CheckModel(int ForzaRefresh)
{
    if (!m_logic.LayoutDue(ForzaRefresh))
        return;
    const Layout l = m_logic.UnitLayout(m_variant, VKA_OpenMode);
    setVis(CBLoadNeutralConnected, l.neutralBox);
    if (l.refreshInput2)
        RefreshInput2();
    // Only firing tabs with a set value whose visibility differs are changed.
    for (int i = 0; i < FiringPageCount; ++i)
        if (l.firingTabs[i] && OPFiring->isTabVisible(i) != *l.firingTabs[i])
            OPFiring->setTabVisible(i, *l.firingTabs[i]);
    auto opt = [](QWidget *w, const std::optional<bool> &v) {
        if (v)
            setVis(w, *v);
    };
    opt(m_binder.Widget(QStringLiteral("SE25b")), l.se25b);
    opt(SBCurrentLinit, l.currentLimitPanel);
    opt(pnlCurrentLinitRef, l.currentLimitRef);
    opt(LedILim, l.ledILim);
    // The light's own caption goes with it: a caption with no light beside it reads as a fault.
    opt(lblIlim, l.ledILim);
    opt(pnlZEL3phAmp, l.threePhaseAmps);
    opt(SPTitle, l.title);
    opt(cbFirDT_SR, l.safetyRampBoxes);
    opt(cbFirHC_SR, l.safetyRampBoxes);
    if (l.extraNeedleOpacity)
        _DMCurrent->setExtraOpacity(*l.extraNeedleOpacity);
    if (l.mainNeedleColour)
        _DMCurrent->setNeedleColour(VKBgr(*l.mainNeedleColour));
}

// Does nothing for variants without input 2. The panel is always shown, while its parts follow the
// input 2 function. The routing lines are redrawn last because they depend on which parts are
// visible.
void TFormTALIXZelTest1::RefreshInput2()
{
    if (!m_variant.input2)
        return;
    const Input2Layout l = m_logic.Input2();
    if (l.currentLimitPanel)
        setVis(SBCurrentLinit, *l.currentLimitPanel);
    setVis(lblcurrentLimitSel, l.currentLimitSelector);
    setVis(GBCurLimSel, l.currentLimitSelector);
    setVis(PanInput2, true);
    setVis(m_binder.Widget(QStringLiteral("lblValPar116")), l.input2Value);
    setVis(GBInp1_2_Selection, l.inputSelection);
    WriteAI();
}

// Collects the positions of the selector buttons inside the routing image and draws the lines from
// them and the input 2 function. The left lane starts 6 px past the widest caption but never right
// of the selector. For example, captions ending at 140 with the selector at 130 give 130.
void TFormTALIXZelTest1::WriteAI()
{
    if (!imgAI || !m_variant.routing)
        return;
    RoutingGeometry g;
    g.panel = imgAI->rect();
    g.selector = GBInpSelVK64N->geometry();
    g.input12 = GBInp1_2_Selection->geometry();
    g.currentLimit = GBCurLimSel->geometry();
    g.input12Shown = !GBInp1_2_Selection->isHidden();
    g.currentLimitShown = !GBCurLimSel->isHidden();
    // The value label's geometry is used only when it sits in the image, because geometry is
    // relative to the parent.
    if (const QWidget *v = m_binder.Widget(QStringLiteral("lblValPar116")); v && v->parentWidget() == imgAI) {
        g.value116 = v->geometry();
        g.value116Shown = !v->isHidden();
    }
    int captions = 0;
    for (const QWidget *w : std::initializer_list<const QWidget *>{lblExtInput, lblInputSelection, lblcurrentLimitSel})
        captions = std::max(captions, w->geometry().right());
    g.wayLeft = std::min(captions + 6, g.selector.left());
    imgAI->SetLines(RoutingLines(g, m_logic.Input2Function()));
}

// ---------------------------------------------------------------------------------------------
// Tools

void TFormTALIXZelTest1::TBFastTuneClick()
{
    // Needs an on-line check with option 0. Rights are refreshed and the service unlock sent
    // before the tune tool opens.
    if (!CheckOnline(0))
        return;
    RefreshComponentAccessLevel();
    m_logic.ServiceUnlock();
    VKOpenTool(TVKTool::Tune);
}

// Opens the fast-set tool only after the on-line check with option 1 passes.
void TFormTALIXZelTest1::TBFastTune2Click()
{
    if (CheckOnline(1))
        VKOpenTool(TVKTool::FastSet);
}

// ---------------------------------------------------------------------------------------------
// Small helpers of the form

void TFormTALIXZelTest1::setButtonState(QToolButton *b, int val, bool reverse)
{
    // Only 0 and 1 change the button; any other value leaves it as it was.
    if (val != 0 && val != 1)
        return;
    // reverse flips the image but not the colour. For example, val 1 with reverse gives image 0,
    // the on colour and no bold.
    const int image = reverse ? 1 - val : val;
    // An empty style sheet means the button was never styled, so the first call always styles it
    // even when the property already matches.
    if (b->property("imageIndex").toInt() == image && !b->styleSheet().isEmpty())
        return;
    b->setProperty("imageIndex", image);
    b->setText(switchText(image));
    const QColor c = VKBgr(val ? clButtonOn : clButtonOff);
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; %2 }")
                         .arg(c.name(), image == 1 ? QStringLiteral("font-weight: bold;") : QString()));
}

// A button never set has no property, which reads as 0.
int TFormTALIXZelTest1::buttonImage(const QToolButton *b) { return b->property("imageIndex").toInt(); }

// Out-of-range pages are ignored; the tab is selected through the wheel policy and given the
// marker icon if it lacks it.
void TFormTALIXZelTest1::markTab(QTabWidget *pager, int page)
{
    if (page < 0 || page >= pager->count())
        return;
    // The unit's mode, shown unless the user is working the tabs.
    VKWheelPolicy::ShowUnitValue(pager->tabBar(), page);
    if (pager->tabIcon(page).cacheKey() != markerIcon().cacheKey())
        pager->setTabIcon(page, markerIcon());
}

// A tab is visible if the variant lists it or it is the current page. For example, a list of {0,
// 2} with current 4 shows tabs 0, 2 and 4. An empty list leaves every tab as it is.
void TFormTALIXZelTest1::showFeedbackTabs(int current)
{
    if (m_variant.feedbackTabs.isEmpty())
        return;
    // The mode the unit is in has its tab, also where the model offers no choice of it (a TALIX S
    // in voltage control): a page shown under a hidden tab has a tab bar that names nothing.
    bool changed = false;
    for (int i = 0; i < OPFeedback->count(); ++i) {
        const bool shown = m_variant.feedbackTabs.contains(i) || i == current;
        if (OPFeedback->isTabVisible(i) != shown) {
            OPFeedback->setTabVisible(i, shown);
            changed = true;
        }
    }
    // An open popup is resized so the changed tabs fit without scroll arrows.
    if (changed && SPFeedBack->isVisible()) {
        OPFeedback->updateGeometry();
        SPFeedBack->adjustSize();
    }
}

// Blanks every tab except keep, setting the icon only where it is not already blank.
void TFormTALIXZelTest1::clearTabMarks(QTabWidget *pager, int keep)
{
    for (int i = 0; i < pager->count(); ++i)
        if (i != keep && pager->tabIcon(i).cacheKey() != blankMarkerIcon().cacheKey())
            pager->setTabIcon(i, blankMarkerIcon());
}

// Centres the popup under the button. For example, a 100 px button and a 300 px popup give an x
// offset of 50 - 150 = -100, and the popup's top is at the button's bottom.
void TFormTALIXZelTest1::openPopup(TVKTestPopup *p, QWidget *below, bool checkOnline)
{
    if (checkOnline && !CheckOnline(1))
        return;
    // Tab texts and tabs changed while the pop-up was hidden (another language, the tabs a unit
    // type shows) are measured anew: a stale size would hide tabs behind scroll arrows or cut them.
    for (QTabWidget *t : p->findChildren<QTabWidget *>())
        t->updateGeometry();
    p->adjustSize();
    const QPoint at = below->mapToGlobal(QPoint(below->width() / 2 - p->width() / 2, below->height()));
    p->move(at);
    p->show();
    p->raise();
}

// Toggles the open mode and reapplies the layout, consuming the click. The modifiers must be
// exactly Ctrl+Alt: with Shift added, the click goes through.
bool TFormTALIXZelTest1::eventFilter(QObject *o, QEvent *e)
{
    // Ctrl+Alt+left click on the firing pager shows or hides the tabs the unit type keeps hidden.
    if ((o == OPFiring || (OPFiring && o == OPFiring->tabBar())) && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton && me->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
            VKA_OpenMode = !VKA_OpenMode;
            CheckModel(-1);
            return true;
        }
    }
    // Hovering any of the four lights sets the hint on the thermal light only. An empty hint
    // leaves the old tooltip in place.
    if ((o == LedTH || o == LedFUSE_HP || o == LedTH_Mem || o == LedANEM_HP)
        && (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)) {
        if (const QString hint = m_logic.ThermalHint(); !hint.isEmpty())
            LedTH->setToolTip(hint);
    }
    // All other events go on to the base form.
    return TVKTestPageForm::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Binder host

TVKValue *TFormTALIXZelTest1::BinderParam(int n) const { return Session().Par(n); }
// These binder-host calls forward to the session and the logic, so bound controls read and write
// through the same session that polls.
uint16_t TFormTALIXZelTest1::BinderImageWord(int n) const { return Session().Word(n); }
QString TFormTALIXZelTest1::BinderTabName() const { return m_logic.TabName(); }
bool TFormTALIXZelTest1::ThreadExists() const { return Session().ThreadExists(); }
void TFormTALIXZelTest1::PollWrite(int par, uint16_t value) { Session().PollWrite(par, value); }
void TFormTALIXZelTest1::PollWriteAndDelay(int par, uint16_t value, uint16_t delayMs)
{
    Session().PollWriteAndDelay(par, value, delayMs);
}
void TFormTALIXZelTest1::ForceWrite(int par, uint16_t value) { Session().ForceWrite(par, value); }
bool TFormTALIXZelTest1::ChekWriteFromFieldBus() { return m_logic.ChekWriteFromFieldBus(); }
// Passes the security form's answer on as it stands.
bool TFormTALIXZelTest1::TestLevel(uint16_t need) { return VKFormSecurity().TestLevel(need); }

// Only variants with a retransmission scale override the spin's settings from the session's
// recipe.
void TFormTALIXZelTest1::OverrideSpin(const QString &name, VKBoundSpinEdit *spin)
{
    if (m_variant.retransmissionScale)
        VKTalixCSExOverride(name, spin, Session().Recipe());
}

// The logic decides both whether the combo's text is replaced and what it becomes.
bool TFormTALIXZelTest1::ComboShownText(int n, QString *text) { return m_logic.Input2ComboText(n, text); }

// ---------------------------------------------------------------------------------------------
// Texts

void TFormTALIXZelTest1::VKLanguage()
{
    // Cached texts are dropped so the binder asks for them again. The shown level is reset so the
    // next rights refresh reloads its text.
    m_binder.Texts().Clear();
    m_shownLevel = -1;
    auto t = [this](const char *key) { return m_logic.Text(QString::fromLatin1(key)); };
    SPStrum->setTitle(t("Title"));
    // The caption follows the button's current state: checked shows the disable text.
    setText(TBEnable, t(TBEnable->isChecked() ? "TBEnable_Disable" : "TBEnable_Enable"));
    setText(lblExtInput, t("lblExtInput"));
    setText(lblInputSelection, t("lblInputSelection"));
    setText(lblCommsAddress, t("Address"));
    setText(lblMonVoltage, t("MonVoltage"));
    setText(lblMonPower, t("MonPower"));
    setText(lblMonCurrentR, t("MonCurrentR"));
    setText(lblInputRequest, t("InputRequest"));
    setText(lblMonFiring_, t("MonFiring"));
    setText(TBFiring, t("MonFiring"));
    setText(lblMonFeedback, t("MonFeedback"));
    setText(TBFeedBack, t("MonFeedback"));
    for (QToolButton *b : {TBSerialCom, TBLoadAnalyze, TBFastTune2, TBSaveImg, TBBakeout})
        setText(b, m_logic.Text(b->objectName()));
    for (const char *n : {"lblInput1_Type", "lblInput2_Type", "lblInput2_Function"})
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(n)))
            setText(l, t(n));
    PanInput1->setTitle(t("lblInput1_Title"));
    PanInput2->setTitle(t("lblInput2_Title"));
    PanRetransmission->setTitle(t("PanRetransmission"));
    SPTotalizer->setTitle(t("SPTotalizer"));
    setText(SS_WriteEnabled, t("SS_WriteEnabled"));
    // Captions keyed by the control's own name.
    for (QWidget *root : std::initializer_list<QWidget *>{this, SPFiring})
        for (const char *n : {"lblInpRef", "lblFirZC", "lblFirSC", "lblFirBF", "lblFirBF_S", "lblFirBF_DT",
                              "lblFirPA_S", "lblFirPA", "lblFirHC", "lblCLRef"})
            if (auto *l = root->findChild<QLabel *>(QString::fromLatin1(n)))
                setText(l, t(n));
    setText(cbFirDT_SR, t("cbFirDT_SR"));
    setText(cbFirHC_SR, t("cbFirHC_SR"));
    setText(GBOnLine, t("OnLine"));
    // Index 5 is null, so that firing tab keeps its text.
    static const char *const fireKeys[8] = {"FiringZC", "FiringSC", "FiringBF", "FiringBF_S",
                                            "FiringBF_DT", nullptr, "FiringPA_S", "FiringHC"};
    for (int i = 0; i < 8; ++i)
        if (fireKeys[i])
            OPFiring->setTabText(i, t(fireKeys[i]));
    // The current-limit caption is the register's name from the language table for the current tab
    // name.
    setText(lblCurrentLimit, LNG_GetStringName(m_logic.TabName(), static_cast<uint16_t>(RegCurrentLimit)));
    setText(lblcurrentLimitSel, t("lblCurrentLimit"));
    setText(lblLoadVoltage, t("lblLoadVoltage"));
    setText(lblLoadCurrent, t("lblLoadCurrent"));
    setText(lblTuneLoad, t("lblTuneLoad"));
    // Each control-mode caption label takes the language text keyed by its panel's name.
    static const std::pair<const char *, const char *> feed[] = {{"lblFeedV2", "pnlFeedV2"}, {"lblFeedV", "pnlFeedV"},
                                                                 {"lblFeedI", "pnlFeedI"},   {"lblFeedP", "pnlFeedP"},
                                                                 {"lblFeedI2", "pnlFeedI2"}, {"lblFeedNO", "pnlFeedNO"},
                                                                 {"lblFeedExt", "pnlFeedExt"}};
    for (const auto &f : feed)
        if (auto *l = SPFeedBack->findChild<QLabel *>(QString::fromLatin1(f.first)))
            setText(l, t(f.second));
    // Keys the variant lists as not set leave their captions as built.
    if (!m_variant.languageKeysNotSet.contains(QStringLiteral("LedANEM_HP")))
        setText(lblLedAnem, t("LedANEM_HP"));
    // The status LEDs' captions.
    for (const char *n : {"LedTH_Mem", "LedILim", "LedFUSE_HP", "LedON", "LedBakeout"}) {
        const QString key = QString::fromLatin1(n);
        // Two lights have captions under other names; the rest use "lbl" plus the key, so "LedON"
        // finds "lblLedON".
        QLabel *l = key == u"LedFUSE_HP" ? lblLedFuse
                    : key == u"LedILim"  ? lblIlim
                                         : findChild<QLabel *>(QStringLiteral("lbl") + key);
        if (l && !m_variant.languageKeysNotSet.contains(key))
            setText(l, t(n));
    }
    setText(lblIlimRef, t("lblIlimRef"));
    setText(txtHostNameBtn, t("txtHostNameBtn"));
    for (const char *n : {"lblHostName", "lblProfinetName"})
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(n)))
            setText(l, t(n));
    // The tab of "no control" names it in words; the other tabs keep their codes.
    if (const QString no = t("OPFeedNo"); !no.isEmpty() && no != u"-")
        OPFeedback->setTabText(PageNo, no);
    // The module's link texts (what a click opens comes from the registers, not from here).
    for (QLabel *l : {HTMLabel1, HTMLabel2, HTMLabel3})
        setText(l, QStringLiteral("<a href=\"module\">") + t(l->objectName().toLatin1().constData()).toHtmlEscaped()
                       + QStringLiteral("</a>"));
}

// ---------------------------------------------------------------------------------------------
// Instances

TFormTALIXZelTest1 *TVKTalixZelTestPage(const QString &key, QWidget *parent)
{
    // Maps the model key to its slot. An unknown key returns null. The page is made once per key
    // and returned again afterwards; TALIXC is named "FormTALIXZelTest1" and the others, for
    // example TALEX3PH, get "FormTALEX3PHTest1".
    TFormTALIXZelTest1 **slot = key == u"TALIXC"      ? &FormTALIXZelTest1
        : key == u"TALIXC2PH"                          ? &FormTalixC2PHTest1
        : key == u"TALIXC3PH"                          ? &FormTalixC3PHTest1
        : key == u"TALEX"                              ? &FormTaleXTest1
        : key == u"TALEX3PH"                           ? &FormTaleX3PHTest1
                                                       : nullptr;
    // No slot means the key names none of the five models.
    if (!slot)
        return nullptr;
    // An empty slot, never filled or emptied by the destructor, gets a new page.
    if (!*slot) {
        *slot = new TFormTALIXZelTest1(parent);
        (*slot)->setObjectName(key == u"TALIXC" ? QStringLiteral("FormTALIXZelTest1")
                                                : QStringLiteral("Form%1Test1").arg(key));
    }
    // The same page comes back on every later call with this key until it is destroyed.
    return *slot;
}
