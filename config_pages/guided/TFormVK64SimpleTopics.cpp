/*
 * Builds the eight VK64 topic pages on top of TVK64Topic, which sends the user's changes to
 * VK64Topics (T). An option click goes to T::Choose and a committed editor value to T::Commit, and
 * RefreshData redraws editors and choices from T::View and T::EditorShown. Each constructor lays
 * out its widgets row by row with NextRow in the base grid, mostly with a picture in column 0 and
 * a caption in column 1, and then records itself in its global pointer; the destructor clears that
 * pointer with VKForgetPage. The firing, tuning and PI pages add widgets of their own and extend
 * RefreshData to update them.
 */
#include "TFormVK64SimpleTopics.h"

#include "TVKRecipes.h"
#include "VKGuidedRules.h"
#include "VKParamListDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

// Each pointer stays null until its page's constructor sets it and is reset by VKForgetPage in
// that page's destructor.
TFormVK64SimpleLoad *FormVK64SimpleLoad = nullptr;
TFormVK64SimplePhases *FormVK64SimplePhases = nullptr;
TFormVK64SimpleCommandType *FormVK64SimpleCommandType = nullptr;
TFormVK64SimpleFiringType *FormVK64SimpleFiringType = nullptr;
TFormVK64SimpleTuning *FormVK64SimpleTuning = nullptr;
TFormVK64SimpleFeedBack *FormVK64SimpleFeedBack = nullptr;
TFormVK64SimpleHB *FormVK64SimpleHB = nullptr;
TFormVK64SimplePI *FormVK64SimplePI = nullptr;

using E = VK64Topics::Editor;
namespace T = VK64Topics;
namespace R = VKGuidedRules;

namespace {
// Maps a topic page number to its title text. Index 0 is empty and 1 to 8 follow the page order.
// The lookup is unchecked, so page must lie in 0..8.
const char *titleDesign(int page)
{
    static const char *const designs[] = {"", "Load", "Phases", "Command type", "Firing", "Tuning", "Feedback",
                                          "Heater break", "PI gains"};
    return designs[page];
}
} // namespace

// The title is chosen from the page number before the base is built. m_vk keeps the recipe for all
// later lookups and stores.
TVK64Topic::TVK64Topic(TVKRecipesVK64 &rec, int page, QWidget *parent)
    : TVKTopicPage(rec, page, titleDesign(page), parent), m_vk(&rec)
{
}

// Visibility of each editor is asked of T::EditorShown one editor at a time. The option buttons
// take their checked and enabled states from the single view built for this page.
void TVK64Topic::RefreshData()
{
    const TVKTopicView v = T::View(m_page, *m_vk);
    ShowEditors([this](int e) { return T::EditorShown(static_cast<E>(e), *m_vk); });
    ShowChoice(v.checked, v.enabled);
}

QString TVK64Topic::HelpSection(int n) const { return T::HelpSection(m_page, n); }

// The order matters: the choice is stored first, then help for the clicked tag is shown, then the
// whole page is redrawn so that editors and options depending on the new choice follow it.
void TVK64Topic::OptionClicked(int tag)
{
    T::Choose(m_page, *m_vk, tag);
    VKHelp(tag);
    RefreshData();
}

// The int range and step are widened to doubles for AddValueEditor. For example, the HB delay
// passes 1, 12750 and 50, which arrive as {0, 1.0, 12750.0, 50.0}.
TVKStepDoubleSpinBox *TVK64Topic::AddEditor(E e, const char *name, int helpTag, int min, int max, int step,
                                            const char *labelName, const char *key, const char *design,
                                            const QString &unit, int row)
{
    return AddValueEditor(e, name, helpTag, {0, double(min), double(max), double(step)}, labelName, key, design, unit,
                          row);
}

// The value is committed to the recipe before the editorStored hook runs. The hook does nothing by
// default, and none of the pages here overrides it.
void TVK64Topic::StoreEditor(int e, double value)
{
    T::Commit(static_cast<E>(e), *m_vk, value);
    editorStored(static_cast<E>(e));
}

// Returns whatever hint T gives for this editor in the recipe's present state.
QString TVK64Topic::EditorFocused(int e)
{
    return T::EditorHint(static_cast<E>(e), *m_vk);
}

// ---- option pages ----

TFormVK64SimpleLoad::TFormVK64SimpleLoad(TVKRecipesVK64 &rec, QWidget *parent) : TVK64Topic(rec, T::Load, parent)
{
    setObjectName(QStringLiteral("FormVK64SimpleLoad"));
    // The first argument is the option's tag. Clicking the option hands that tag to OptionClicked
    // and so to T::Choose for this page.
    AddOption(1, "RDCfg_Wiring1", "Pag1Item1", "One Phase", "ImgLoad1", QStringLiteral("1~"));
    AddOption(2, "RDCfg_Wiring3", "Pag1Item2", "Delta 6 Wires", "ImgLoad3", QStringLiteral("\u0394 6"));
    FormVK64SimpleLoad = this;
}
TFormVK64SimpleLoad::~TFormVK64SimpleLoad() { VKForgetPage(FormVK64SimpleLoad, this); }

TFormVK64SimplePhases::TFormVK64SimplePhases(TVKRecipesVK64 &rec, QWidget *parent) : TVK64Topic(rec, T::Phases, parent)
{
    setObjectName(QStringLiteral("FormVK64SimplePhases"));
    AddOption(1, "RBCfg_Phases1", "Pag2Item1", "1", "Img1", QStringLiteral("1 \u03A6"));
    AddOption(2, "RBCfg_Phases3", "Pag2Item2", "3", "Img3", QStringLiteral("3 \u03A6"));
    FormVK64SimplePhases = this;
}
TFormVK64SimplePhases::~TFormVK64SimplePhases() { VKForgetPage(FormVK64SimplePhases, this); }

TFormVK64SimpleCommandType::TFormVK64SimpleCommandType(TVKRecipesVK64 &rec, QWidget *parent)
    : TVK64Topic(rec, T::CommandType, parent)
{
    setObjectName(QStringLiteral("FormVK64SimpleCommandType"));
    AddOption(1, "RBCfg_CtrlType1", "Pag3Item1", "RS485", "ImgLoad1", QStringLiteral("RS485"));
    AddOption(2, "RBCfg_CtrlType2", "Pag3Item2", "Analog", "Image1", QStringLiteral("0-10V"));
    FormVK64SimpleCommandType = this;
}
TFormVK64SimpleCommandType::~TFormVK64SimpleCommandType() { VKForgetPage(FormVK64SimpleCommandType, this); }

TFormVK64SimpleFeedBack::TFormVK64SimpleFeedBack(TVKRecipesVK64 &rec, QWidget *parent)
    : TVK64Topic(rec, T::FeedBack, parent)
{
    setObjectName(QStringLiteral("FormVK64SimpleFeedBack"));
    AddOption(1, "RBFeed1", "Pag6Item1", "V2", "Img3", QStringLiteral("V\u00B2"));
    AddOption(2, "RBFeed2", "Pag6Item2", "V", "Img1", QStringLiteral("V"));
    AddOption(3, "RBFeed3", "Pag6Item3", "I", "Image1", QStringLiteral("I"));
    AddOption(4, "RBFeed4", "Pag6Item4", "VxI", "Image2", QStringLiteral("VxI"));
    FormVK64SimpleFeedBack = this;
}
TFormVK64SimpleFeedBack::~TFormVK64SimpleFeedBack() { VKForgetPage(FormVK64SimpleFeedBack, this); }

// ---- firing: phase angle with soft start ----

TFormVK64SimpleFiringType::TFormVK64SimpleFiringType(TVKRecipesVK64 &rec, QWidget *parent)
    : TVK64Topic(rec, T::Firing, parent)
{
    setObjectName(QStringLiteral("FormVK64SimpleFiringType"));
    // Row layout: picture in column 0, caption in column 1, and the soft-start box with its unit
    // and value labels in column 2.
    int row = NextRow();
    AddPicture(1, "imgFirimg", QStringLiteral("PA"), row, 0);
    lblFiring = new QLabel(Text("Pag4Item1", "Phase Angle"), GBOptions);
    lblFiring->setObjectName(QStringLiteral("lblFiring"));
    Grid()->addWidget(lblFiring, row, 1);
    row = NextRow();
    AddPicture(2, "Img2", QStringLiteral("S+PA"), row, 0);
    lblFiringOpt = new QLabel(Text("Pag4Item2", "Soft Start"), GBOptions);
    lblFiringOpt->setObjectName(QStringLiteral("lblFiringOpt"));
    Grid()->addWidget(lblFiringOpt, row, 1);
    SE_SoftS = new TVKStepDoubleSpinBox(GBOptions);
    SE_SoftS->setObjectName(QStringLiteral("SE_SoftS"));
    SE_SoftS->setDecimals(0);
    // A typed value beyond the range is refused by the box in words on commit; the box then
    // shows the recipe's value again.
    SE_SoftS->setRange(R::VK64SoftStartMin, R::VK64SoftStartMax);
    SE_SoftS->setKeyboardTracking(false);
    // Tag 2 matches the soft-start row's picture, and its help section is the one the event filter
    // shows on a click.
    SE_SoftS->setProperty("Tag", 2);
    // Lets eventFilter see mouse presses on the box so it can show help section 2 before the box
    // handles the click.
    SE_SoftS->installEventFilter(this);
    auto *box = new QHBoxLayout;
    box->addWidget(SE_SoftS);
    box->addWidget(new QLabel(Text("Pag4Item2Note1", "x50 ms"), GBOptions));
    lblFiringOptValue = new QLabel(GBOptions);
    lblFiringOptValue->setObjectName(QStringLiteral("lblFiringOptValue"));
    box->addSpacing(16);
    box->addWidget(lblFiringOptValue);
    box->addStretch(1);
    Grid()->addLayout(box, row, 2);
    // The arrows store at once; a typed value when committed (Enter, leaving the box).
    connect(SE_SoftS, &TVKStepDoubleSpinBox::stepped, this, [this](double v) {
        // int(v) drops any fraction; with 0 decimals the box holds whole values anyway.
        T::SoftStartStep(*m_vk, int(v));
        showValue();
    });
    connect(SE_SoftS, &QAbstractSpinBox::editingFinished, this, [this] {
        T::SoftStartEnter(*m_vk, int(SE_SoftS->value()));
        showValue();
    });
    FormVK64SimpleFiringType = this;
}
TFormVK64SimpleFiringType::~TFormVK64SimpleFiringType() { VKForgetPage(FormVK64SimpleFiringType, this); }

void TFormVK64SimpleFiringType::showValue()
{
    // The blocker keeps the box from emitting while the recipe's value is written back, so the
    // update does not loop into another store.
    const QSignalBlocker block(SE_SoftS);
    // The box shows what T reports as stored, not what was typed, so a refused or adjusted entry
    // is replaced by the recipe's value.
    SE_SoftS->setValue(T::SoftStartShown(*m_vk));
    lblFiringOptValue->setText(T::SoftStartLabel(*m_vk));
}

void TFormVK64SimpleFiringType::RefreshData()
{
    // The base refresh comes first, then the soft-start value and its label, then help section 1.
    TVK64Topic::RefreshData();
    showValue();
    VKHelp(1);
}

bool TFormVK64SimpleFiringType::eventFilter(QObject *o, QEvent *e)
{
    if (o == SE_SoftS && e->type() == QEvent::MouseButtonPress)
        VKHelp(2);
    // The event is always passed on to the base, so the press still reaches the box.
    return TVKTopicPage::eventFilter(o, e);
}

// ---- tuning ----

TFormVK64SimpleTuning::TFormVK64SimpleTuning(TVKRecipesVK64 &rec, QWidget *parent) : TVK64Topic(rec, T::Tuning, parent)
{
    setObjectName(QStringLiteral("FormVK64SimpleTuning"));
    int row = NextRow();
    CBSetSend = new QCheckBox(Text("SendCheck", "Send"), GBOptions);
    CBSetSend->setObjectName(QStringLiteral("CBSetSend"));
    Grid()->addWidget(CBSetSend, row, 1);

    // Fills the member pointers it receives by reference and takes a fresh row from NextRow,
    // putting the size caption in column 1 and the combo box in column 2.
    auto sizeRow = [this](const char *sizeName, const char *sizeKey, QLabel *&sizeLabel, const char *comboName,
                          QComboBox *&combo, const QStringList &items) {
        const int r = NextRow();
        sizeLabel = new QLabel(Text(sizeKey, "Size"), GBOptions);
        sizeLabel->setObjectName(QLatin1String(sizeName));
        Grid()->addWidget(sizeLabel, r, 1);
        combo = new QComboBox(GBOptions);
        combo->setObjectName(QLatin1String(comboName));
        combo->addItems(items);
        Grid()->addWidget(combo, r, 2);
    };
    row = NextRow();
    AddPicture(1, "Image1", QStringLiteral("V"), row, 0);
    lblVoltage = new QLabel(Text("Pag5Item1", "Seted Voltage"), GBOptions);
    lblVoltage->setObjectName(QStringLiteral("lblVoltage"));
    Grid()->addWidget(lblVoltage, row, 1);
    // Each quantity uses three rows in turn: caption with picture, size combo, then value editor.
    sizeRow("lblVoltageSize", "Pag5Item1Note1", lblVoltageSize, "CBVoltage", CBVoltage, VK64LabelVoltage);
    txtVoltage = AddEditor(E::Voltage, "txtVoltage", 1, 0, 690, 1, "lblVoltageValue", "Pag5Item1Note2", "Value",
                           QStringLiteral("V"), NextRow());
    // Retrieves the caption label that AddEditor created under the name lblVoltageValue.
    lblVoltageValue = m_labels.value(E::Voltage);

    row = NextRow();
    AddPicture(2, "Image2", QStringLiteral("A"), row, 0);
    lblCurrent = new QLabel(Text("Pag5Item2", "Setted Current"), GBOptions);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    Grid()->addWidget(lblCurrent, row, 1);
    sizeRow("lblCurrentSize", "Pag5Item2Note1", lblCurrentSize, "CBCurrent", CBCurrent, VK64LabelCurrent);
    txtCurrent = AddEditor(E::Current, "txtCurrent", 2, 0, 700, 1, "lblCurrentValue", "Pag5Item2Note2", "Value",
                           QStringLiteral("A"), NextRow());
    lblCurrentValue = m_labels.value(E::Current);

    row = NextRow();
    AddPicture(3, "Image3", QStringLiteral("W"), row, 0);
    lblPower = new QLabel(Text("Pag5Item3", "Setted Power"), GBOptions);
    lblPower->setObjectName(QStringLiteral("lblPower"));
    Grid()->addWidget(lblPower, row, 1);
    txtPower = new QLineEdit(GBOptions);
    txtPower->setObjectName(QStringLiteral("txtPower"));
    txtPower->setReadOnly(true);
    auto *box = new QHBoxLayout;
    box->addWidget(txtPower);
    box->addWidget(new QLabel(QStringLiteral("W =100%"), GBOptions));
    box->addStretch(1);
    Grid()->addLayout(box, row, 2);

    connect(CBSetSend, &QCheckBox::clicked, this, &TFormVK64SimpleTuning::CBSetSendClick);
    // activated fires only on a user choice, so the index set in RefreshData does not reach these
    // handlers.
    connect(CBVoltage, &QComboBox::activated, this, &TFormVK64SimpleTuning::CBVoltageChange);
    connect(CBCurrent, &QComboBox::activated, this, &TFormVK64SimpleTuning::CBCurrentChange);
    // The power follows what the editors show; it is a display and never stored.
    connect(txtVoltage, &QDoubleSpinBox::valueChanged, this, [this] { showPower(); });
    connect(txtCurrent, &QDoubleSpinBox::valueChanged, this, [this] { showPower(); });
    // The tuning widgets start disabled. RefreshData then enables them according to the recipe's
    // SetSend.
    enableTuning(false);
    FormVK64SimpleTuning = this;
}
TFormVK64SimpleTuning::~TFormVK64SimpleTuning() { VKForgetPage(FormVK64SimpleTuning, this); }

void TFormVK64SimpleTuning::enableTuning(bool on)
{
    // Every pointer in this list must already exist; the constructor calls this only after
    // building all of them.
    for (QWidget *w : std::initializer_list<QWidget *>{lblVoltage, CBVoltage, txtVoltage, lblVoltageSize,
                                                       lblVoltageValue, lblCurrent, CBCurrent, lblCurrentSize,
                                                       lblCurrentValue, txtCurrent, lblPower, txtPower})
        w->setEnabled(on);
}

void TFormVK64SimpleTuning::showPower()
{
    // Both editor values are truncated to int before T::Power. The result is only displayed.
    txtPower->setText(QString::number(T::Power(int(txtVoltage->value()), int(txtCurrent->value()))));
}

void TFormVK64SimpleTuning::RefreshData()
{
    {
        // The blockers last only to the closing brace, so later updates on this page signal as
        // usual.
        const QSignalBlocker b1(CBSetSend), b2(CBVoltage), b3(CBCurrent);
        CBSetSend->setChecked(m_vk->SetSend);
        // An index beyond the item list becomes -1, which leaves no item selected. For example,
        // with 4 items an index of 4 selects nothing.
        CBVoltage->setCurrentIndex(m_vk->SetVoltageIdx < VK64LabelVoltage.size() ? m_vk->SetVoltageIdx : -1);
        CBCurrent->setCurrentIndex(m_vk->SetCurrentIdx < VK64LabelCurrent.size() ? m_vk->SetCurrentIdx : -1);
    }
    // A maximum is applied only when T returns a positive value. Otherwise the editor keeps its
    // earlier maximum, first set to 690 V and 700 A in the constructor.
    if (const int v = T::VoltageMaximum(*m_vk); v > 0)
        txtVoltage->setMaximum(v);
    if (const int c = T::CurrentMaximum(*m_vk); c > 0)
        txtCurrent->setMaximum(c);
    // The maxima are set before the base refresh shows the editors.
    TVK64Topic::RefreshData();
    enableTuning(m_vk->SetSend);
    // Called directly because valueChanged fires only when a value actually changes.
    showPower();
    VKHelp(4);
}

// Stores the tick in the recipe and then enables or disables the tuning widgets to match.
void TFormVK64SimpleTuning::CBSetSendClick(bool checked)
{
    T::SetSend(*m_vk, checked);
    enableTuning(checked);
}

void TFormVK64SimpleTuning::CBVoltageChange(int index)
{
    // T stores the chosen size and returns the new maximum. A result of 0 or less leaves the
    // editor's maximum unchanged.
    const int max = T::SetVoltageSize(*m_vk, index);
    if (max > 0)
        txtVoltage->setMaximum(max);
    // Shown state is asked again because the chosen size can change whether the voltage editor
    // appears.
    ShowEditor(E::Voltage, T::EditorShown(E::Voltage, *m_vk));
    showPower();
}

void TFormVK64SimpleTuning::CBCurrentChange(int index)
{
    // Same as the voltage case: store the size, apply a positive maximum, then recheck visibility
    // and the power.
    const int max = T::SetCurrentSize(*m_vk, index);
    if (max > 0)
        txtCurrent->setMaximum(max);
    ShowEditor(E::Current, T::EditorShown(E::Current, *m_vk));
    showPower();
}

// ---- heater break and PI gains ----

TFormVK64SimpleHB::TFormVK64SimpleHB(TVKRecipesVK64 &rec, QWidget *parent) : TVK64Topic(rec, T::HB, parent)
{
    setObjectName(QStringLiteral("FormVK64SimpleHB"));
    int row = NextRow();
    AddPicture(1, "ImgLoad1", QStringLiteral("%"), row, 0);
    // Each heater-break editor shares its row with its picture. Sensitivity runs from 1 to 100 in
    // steps of 1, with help tag 1.
    AddEditor(E::HBSens, "txtHBSen", 1, 1, 100, 1, "lblCfg_HBSen", "Pag7Item1", "Sesitivity", QStringLiteral("%"), row);
    row = NextRow();
    AddPicture(2, "Image1", QStringLiteral("t"), row, 0);
    // The delay runs from 1 to 12750 with an arrow step of 50, with help tag 2.
    AddEditor(E::HBDelay, "txtHBDelay", 2, 1, 12750, 50, "lblCfg_HBDelay", "Pag7Item2", "Delay",
              QStringLiteral("msec."), row);
    FormVK64SimpleHB = this;
}
TFormVK64SimpleHB::~TFormVK64SimpleHB() { VKForgetPage(FormVK64SimpleHB, this); }

TFormVK64SimplePI::TFormVK64SimplePI(TVKRecipesVK64 &rec, QWidget *parent) : TVK64Topic(rec, T::PI, parent)
{
    setObjectName(QStringLiteral("FormVK64SimplePI"));
    int row = NextRow();
    CBPISend = new QCheckBox(Text("SendCheck", "Send"), GBOptions);
    CBPISend->setObjectName(QStringLiteral("CBPISend"));
    Grid()->addWidget(CBPISend, row, 1);
    row = NextRow();
    AddPicture(1, "ImgLoad1", QStringLiteral("P"), row, 0);
    AddEditor(E::Prop, "txtProp", 1, 1, 255, 1, "lblProp", "Pag8Item1", "Proportional", QStringLiteral("%"), row);
    row = NextRow();
    AddPicture(2, "Image1", QStringLiteral("I"), row, 0);
    AddEditor(E::Integral, "txtInt", 2, 1, 255, 1, "lblInt", "Pag8Item2", "Integral", QStringLiteral("msec."), row);
    // Only the Send checkbox is connected here. The gain editors store through the AddEditor path.
    connect(CBPISend, &QCheckBox::clicked, this, &TFormVK64SimplePI::CBPISendClick);
    FormVK64SimplePI = this;
}
TFormVK64SimplePI::~TFormVK64SimplePI() { VKForgetPage(FormVK64SimplePI, this); }

void TFormVK64SimplePI::enableGains(bool on)
{
    for (E e : {E::Prop, E::Integral}) {
        // Looks up the caption, unit label and editor that AddEditor registered for each gain and
        // switches them together.
        m_labels.value(e)->setEnabled(on);
        m_units.value(e)->setEnabled(on);
        m_editors.value(e)->setEnabled(on);
    }
}

void TFormVK64SimplePI::RefreshData()
{
    {
        // The blocker keeps setting the tick from the recipe from being signalled as a change.
        const QSignalBlocker block(CBPISend);
        CBPISend->setChecked(m_vk->PISend);
    }
    TVK64Topic::RefreshData();
    // Runs after the base refresh, so the gains follow the stored PISend whatever the base has
    // just drawn.
    enableGains(m_vk->PISend);
}

void TFormVK64SimplePI::CBPISendClick(bool checked)
{
    // Stores the tick first and then enables or disables the gain widgets to match.
    T::SetPISend(*m_vk, checked);
    enableGains(checked);
}
