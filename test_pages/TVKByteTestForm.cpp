/*
 * Builds the rows of controls that the VK47 and VK64 pages share on PanBody, connects their
 * signals to handlers that forward to the logic BytePage() returns, and applies a TVKByteStatus at
 * each refresh. Each Build or Add method creates its widgets, stores them in the public members
 * and returns a layout, or fills a grid, for the concrete page to place. VKLanguage and
 * ApplyStatus use those members without null checks, so every row they touch has to be built
 * before either is called. The VKByteRows helpers make named widgets, and SetIfUnfocused and
 * CommitText keep refreshes and typed values from overwriting each other.
 */
#include "TVKByteTestForm.h"

#include "TVKAddressSpin.h"

#include "DipSwitch8.h"
#include "VKFuncLang.h"
#include "VKGauge.h"
#include "VKScanner.h"
#include "VKSignalLed.h"
#include "VKUtils.h"

#include "VKWheelPolicy.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace VKByteRows {

// With keyboard tracking off, valueChanged fires on arrows, Enter or leaving the box, not on every
// keystroke, so typing "85" does not write 8 first.
QSpinBox *Spin(QWidget *parent, const char *name, int lo, int hi)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setKeyboardTracking(false);
    return s;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, bool checkable)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(checkable);
    return b;
}

QLabel *Label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *l = Label(parent, name);
    l->setText(QStringLiteral("0"));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(70);
    return l;
}

VKGauge *Gauge(QWidget *parent, const char *name, double max, const QString &maxText)
{
    auto *g = new VKGauge(parent);
    g->setObjectName(QLatin1String(name));
    g->setMaximum(max);
    g->setMaxText(maxText);
    return g;
}

void CommitText(QAbstractSpinBox *s)
{
    // The blocker lasts to the end of the function, so only the interpretation of the text is
    // silent.
    const QSignalBlocker b(s);
    s->interpretText();
}

} // namespace VKByteRows

using namespace VKByteRows;

// The lambda looks the instrument up at each call, so it follows whatever the session holds in
// that slot. The slot is taken from the parameter because base classes are built before m_slot.
TVKByteTestForm::TVKByteTestForm(QWidget *parent, int slot)
    : TVKTestPageForm(parent), VKDipAddressControls([this, slot] { return StrumAt(slot); }), m_slot(slot)
{
}

// ---- rows ----

QHBoxLayout *TVKByteTestForm::BuildStatusRow(std::initializer_list<VKSignalLed *> further)
{
    // PanBody must already exist; every builder parents its widgets to it.
    QWidget *p = PanBody;
    auto *leds = new QHBoxLayout;
    LedGreen = new VKSignalLed(p, QColor(0, 200, 0));
    LedYellow = new VKSignalLed(p, QColor(230, 200, 0));
    LedRed = new VKSignalLed(p, QColor(220, 0, 0));
    LedGreen->setObjectName(QStringLiteral("LedGreen"));
    LedYellow->setObjectName(QStringLiteral("LedYellow"));
    LedRed->setObjectName(QStringLiteral("LedRed"));
    for (VKSignalLed *l : {LedGreen, LedYellow, LedRed})
        leds->addWidget(l);
    for (VKSignalLed *l : further)
        leds->addWidget(l);
    shLoad = Label(p, "shLoad");
    shLoad->setFixedSize(40, 40);
    shLoad->setAutoFillBackground(true);
    leds->addWidget(shLoad);
    leds->addStretch(1);
    // Until the first status arrives, the square shows the neutral button colour.
    ShowLoad(std::nullopt);
    return leds;
}

QHBoxLayout *TVKByteTestForm::BuildCommandRow(QWidget *afterEnable, QWidget *afterInpSel)
{
    QWidget *p = PanBody;
    // All four are checkable. Calibrate and reset use the checked state only to show the pulse,
    // through the pressed callback.
    GBEnable = Button(p, "GBEnable", QString(), true);
    GBInpSel = Button(p, "GBInpSel", QString(), true);
    GBCalib = Button(p, "GBCalib", QString(), true);
    GBReset = Button(p, "GBReset", QString(), true);
    auto *cmds = new QHBoxLayout;
    // The casts give the initializer list one element type. A null optional widget is skipped, so
    // a page can pass nullptr for either slot.
    for (QWidget *w : {static_cast<QWidget *>(GBEnable), afterEnable, static_cast<QWidget *>(GBInpSel), afterInpSel,
                       static_cast<QWidget *>(GBCalib), static_cast<QWidget *>(GBReset)})
        if (w)
            cmds->addWidget(w);
    cmds->addStretch(1);
    connect(GBEnable, &QPushButton::clicked, this, &TVKByteTestForm::GBEnableClick);
    connect(GBCalib, &QPushButton::clicked, this, &TVKByteTestForm::GBCalibClick);
    connect(GBReset, &QPushButton::clicked, this, &TVKByteTestForm::GBResetClick);
    return cmds;
}

QHBoxLayout *TVKByteTestForm::BuildReferenceRow()
{
    QWidget *p = PanBody;
    SBPw = new QSlider(Qt::Horizontal, p);
    SBPw->setObjectName(QStringLiteral("SBPw"));
    // 0 to 255 is the byte written to register 5, so the presets 0, 128 and 255 stand for 0%, 50%
    // and 100%.
    SBPw->setRange(0, 255);
    GBPW0 = Button(p, "GBPW0", QStringLiteral("0%"));
    GBPW50 = Button(p, "GBPW50", QStringLiteral("50%"));
    GBPW100 = Button(p, "GBPW100", QStringLiteral("100%"));
    auto *pw = new QHBoxLayout;
    pw->addWidget(SBPw, 1);
    pw->addWidget(GBPW0);
    pw->addWidget(GBPW50);
    pw->addWidget(GBPW100);
    connect(GBPW0, &QPushButton::clicked, this, [this] { PresetClick(0); });
    connect(GBPW50, &QPushButton::clicked, this, [this] { PresetClick(128); });
    connect(GBPW100, &QPushButton::clicked, this, [this] { PresetClick(255); });
    // valueChanged also fires when a refresh moves the slider; SBPwChange lets only a slider with
    // focus write.
    connect(SBPw, &QSlider::valueChanged, this, &TVKByteTestForm::SBPwChange);
    return pw;
}

QComboBox *TVKByteTestForm::AddRescalingRow(QGridLayout *grid, int row, const char *sizeListName)
{
    QWidget *p = PanBody;
    lblRescaling = Label(p, "lblRescaling");
    // The rescaling range is 1 to 100 percent.
    SERescaling = Spin(p, "SERescaling", 1, 100);
    SERescaling->setSuffix(QStringLiteral(" %"));
    lblUnitSize = Label(p, "lblUnitSize");
    auto *sizes = new QComboBox(p);
    sizes->setObjectName(QLatin1String(sizeListName));
    for (const char *s : {"15A", "25A", "35A", "45A", "55A", "60A", "75A", "90A", "100A", "110A", "125A",
                          "150A", "200A", "225A", "275A", "300A", "350A", "400A", "450A", "500A", "600A", "700A"})
        sizes->addItem(QLatin1String(s));
    sizes->setCurrentIndex(1);
    grid->addWidget(lblRescaling, row, 0);
    grid->addWidget(SERescaling, row, 1);
    grid->addWidget(lblUnitSize, row, 2);
    grid->addWidget(sizes, row, 3);
    // Arrows write while the user is in the box; Enter is the page's.
    connect(SERescaling, &QSpinBox::valueChanged, this, [this] {
        // The handler writes only when the policy sees the change as the user's, so a refresh
        // showing the unit's value writes nothing back.
        if (VKWheelPolicy::UserChange(SERescaling))
            SERescalingEnter();
    });
    return sizes;
}

void TVKByteTestForm::AddAddressRow(QGridLayout *grid, int row)
{
    QWidget *p = PanBody;
    lblAddress = Label(p, "lblAddress");
    auto *address = new TVKAddressSpin(p);
    address->setObjectName(QStringLiteral("SEIndirizzo"));
    SEIndirizzo = address;
    ImgDip = new DipSwitch8(p);
    ImgDip->setCaptions(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("DipOn"), QStringLiteral("On")), QStringLiteral(" "));
    // The address box gets its own lookup by m_slot, which is set by now, so it too follows the
    // instrument held at call time.
    SetAddressBox(address, [this] { return StrumAt(m_slot); });
    KeepUsableWhenStale(ImgDip);
    ImgDip->setObjectName(QStringLiteral("ImgDip"));
    grid->addWidget(lblAddress, row, 0);
    grid->addWidget(SEIndirizzo, row, 1);
    grid->addWidget(ImgDip, row, 2, 1, 2, Qt::AlignLeft);
    // The switch index and its new state are forwarded to ASDip1 as they come.
    connect(ImgDip, &DipSwitch8::switchChanged, this, [this](int k, bool on) { ASDip1(k, on); });
    // An address the box took (an arrow, Enter, a move on from it, going on line): both controls
    // show it once the instrument has it.
    connect(address, &TVKAddressSpin::addressCommitted, this, [this](int a) { SetAddressChecked(a); });
}

QHBoxLayout *TVKByteTestForm::BuildToolsRow(QPushButton *before)
{
    AdvGlassButton2 = Button(PanBody, "AdvGlassButton2", QStringLiteral("Save Img"));
    auto *tools = new QHBoxLayout;
    if (before)
        tools->addWidget(before);
    tools->addWidget(AdvGlassButton2);
    tools->addStretch(1);
    AddSnapshotButton(AdvGlassButton2);
    return tools;
}

void TVKByteTestForm::VKLanguage()
{
    // The base class's captions come first. The shared buttons and labels then take their text
    // from the page's own language section.
    TVKTestPageForm::VKLanguage();
    const TVKBytePage &page = BytePage();
    GBCalib->setText(page.Text(QStringLiteral("Calibration")));
    AdvGlassButton2->setText(page.Text(QStringLiteral("SaveImg")));
    GBReset->setText(page.Text(QStringLiteral("Reset")));
    GBEnable->setText(page.Text(QStringLiteral("Enable")));
    lblRescaling->setText(page.Text(QStringLiteral("Rescaling")));
    lblAddress->setText(page.Text(QStringLiteral("CommsAddress")));
    lblUnitSize->setText(page.Text(QStringLiteral("UnitSize")));
    // Only the green light's caption is translated, with "ON" as fallback; HB and SC are fixed.
    LedGreen->setCaption(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("StateOn"), QStringLiteral("ON")));
    LedYellow->setCaption(QStringLiteral("HB"));
    LedRed->setCaption(QStringLiteral("SC"));
}

// ---- refresh ----

void TVKByteTestForm::ApplyStatus(const TVKByteStatus &st, const QString &inpSelText)
{
    LedGreen->setOn(st.ledOn);
    LedYellow->setOn(st.ledHB);
    LedRed->setOn(st.ledSC);
    // setChecked emits no clicked signal, so showing the unit's state here writes nothing.
    GBEnable->setChecked(st.enabled);
    GBInpSel->setChecked(st.referenceFromSerial);
    GBInpSel->setText(inpSelText);
    // The set-point row stays in place greyed, so the rows below do not move under the mouse:
    // its buttons only with the serial reference, the slider only when enabled too.
    for (QWidget *w : {static_cast<QWidget *>(GBPW0), static_cast<QWidget *>(GBPW50), static_cast<QWidget *>(GBPW100)})
        w->setEnabled(st.referenceFromSerial);
    // Example: serial reference with the enable bit clear leaves the presets usable and the slider
    // greyed.
    SBPw->setEnabled(st.referenceFromSerial && st.enabled);
    // A rescaling box the user is typing in keeps its text.
    SetIfUnfocused(SERescaling, st.rescaling);
}

void TVKByteTestForm::ShowLoad(std::optional<QColor> colour)
{
    // Greyed with the page's stale values, the square shows no state, as before the first read:
    // its colour is given to the enabled look only.
    const QColor neutral = palette().color(QPalette::Button);
    QPalette pal = shLoad->palette();
    // Active and inactive take the given colour; disabled always takes the neutral one.
    // ShowLoad(Qt::green) is green until the square is disabled, and ShowLoad(std::nullopt) is
    // neutral in every state.
    pal.setColor(QPalette::Active, QPalette::Window, colour.value_or(neutral));
    pal.setColor(QPalette::Inactive, QPalette::Window, colour.value_or(neutral));
    pal.setColor(QPalette::Disabled, QPalette::Window, neutral);
    shLoad->setPalette(pal);
}

void TVKByteTestForm::ShowLinkError(bool error)
{
    scanner->setActiveColour(error ? QColor(Qt::red) : QColor(0xA3, 0xDC, 0xA6));
}

// ---- commands ----

void TVKByteTestForm::PresetClick(int value)
{
    // Called without a signal, sender() is null, the cast gives null and the focus stays where it
    // is. Moving focus to a button takes it off the slider, so SBPwChange ignores the slider moves
    // that follow.
    QPushButton *focus = PresetFocusesFirst ? GBPW0 : qobject_cast<QPushButton *>(sender());
    if (focus)
        focus->setFocus();
    BytePage().Preset(value);
}

void TVKByteTestForm::SBPwChange(int pos)
{
    // Only a slider with keyboard focus writes; moves made by a refresh are dropped here.
    if (SBPw->hasFocus())
        BytePage().ReferenceMoved(pos);
}

void TVKByteTestForm::GBEnableClick() { GBEnable->setChecked(BytePage().ToggleClick(VKByteRegs::CmdEnable)); }

void TVKByteTestForm::SERescalingEnter()
{
    // An empty box gives std::nullopt and nothing is written; "40 %" sends the value 40 for the
    // page to convert.
    BytePage().RescalingCommit(SERescaling->text().isEmpty() ? std::nullopt : std::optional(SERescaling->value()));
}

void TVKByteTestForm::GBCalibClick()
{
    // The click has already checked the button, so it is unchecked at once. Afterwards only the
    // pressed callback holds it down, and a calibration that is declined or off line leaves it up.
    GBCalib->setChecked(false);
    BytePage().Calibrate(CalibrationRecipe(), [this](bool down) { GBCalib->setChecked(down); });
}

void TVKByteTestForm::GBResetClick()
{
    // As with calibrate, the button is down only while Reset's callback says so.
    GBReset->setChecked(false);
    BytePage().Reset([this](bool down) { GBReset->setChecked(down); });
}

// ---- life cycle ----

TVKTestSession::Profile TVKByteTestForm::MakeProfile()
{
    TVKTestSession::Profile p = TVKTestPageForm::MakeProfile();
    // For these pages a unit not found always stops the session. The model check uses this page's
    // slot.
    p.notFoundStops = [] { return true; };
    p.checkModel = [this] { return CheckByteUnitModel(m_slot); };
    return p;
}
