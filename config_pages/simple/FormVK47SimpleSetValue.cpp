/*
 * Modal dialog that edits one recipe value through a TVKSetValueModel. It uses either a number
 * panel (dial, level bar, spinner arrows and read-only value text) or a list panel of radio
 * buttons. VKInit fills the model, picks the panel, rebuilds the radio buttons and loads the
 * controls. Control events go to the model, and the dialog then reads the model back into the
 * controls. When a responder is installed, it runs instead of exec, and the dialog is rejected if
 * the responder leaves it open.
 */
#include "FormVK47SimpleSetValue.h"
#include "VKFuncLang.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

#include <QButtonGroup>
#include <QDial>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

// Single shared instance, created on demand by VKFormVK47SimpleSetValue and cleared by the
// destructor.
TFormVK47SimpleSetValue *FormVK47SimpleSetValue = nullptr;

namespace {
TFormVK47SimpleSetValue::Responder &responderSlot()
{
    // Function-local static, so the slot exists on first use. An empty responder makes VKInit run
    // exec.
    static TFormVK47SimpleSetValue::Responder r;
    return r;
}
}

void TFormVK47SimpleSetValue::setResponder(Responder r) { responderSlot() = std::move(r); }

TFormVK47SimpleSetValue *VKFormVK47SimpleSetValue()
{
    if (!FormVK47SimpleSetValue)
        FormVK47SimpleSetValue = new TFormVK47SimpleSetValue();
    return FormVK47SimpleSetValue;
}

TFormVK47SimpleSetValue::TFormVK47SimpleSetValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleSetValue"));
    // The placeholder is filled with an empty string here; VKInit later replaces the title from
    // the model.
    setWindowTitle(LNG_Text(QStringLiteral("MSG"), QStringLiteral("SetValueTitle"), QStringLiteral("Set Value - %1")).arg(QString()));
    setModal(true);
    setFixedWidth(235);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // Number: wheel with its scale, gauge, spinner and the value.
    pnlNorm = new QFrame(this);
    pnlNorm->setObjectName(QStringLiteral("pnlNorm"));
    auto *norm = new QGridLayout(pnlNorm);
    norm->setContentsMargins(0, 0, 0, 0);
    lblHalf = new QLabel(pnlNorm);
    lblHalf->setAlignment(Qt::AlignCenter);
    norm->addWidget(lblHalf, 0, 0, 1, 3);
    Pot = new QDial(pnlNorm);
    Pot->setObjectName(QStringLiteral("Pot"));
    Pot->setNotchesVisible(true);
    Pot->setWrapping(false);
    Pot->setMinimumSize(150, 150);
    norm->addWidget(Pot, 1, 0, 1, 3);
    POLevel = new QProgressBar(pnlNorm);
    POLevel->setObjectName(QStringLiteral("POLevel"));
    POLevel->setOrientation(Qt::Vertical);
    POLevel->setTextVisible(false);
    POLevel->setFixedWidth(14);
    POLevel->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #00C000; }"));
    norm->addWidget(POLevel, 1, 3);
    lblPercent = new QLabel(QStringLiteral("%"), pnlNorm);
    lblPercent->setAlignment(Qt::AlignCenter);
    norm->addWidget(lblPercent, 0, 3);
    lblMin = new QLabel(pnlNorm);
    lblMin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    norm->addWidget(lblMin, 2, 0);
    lblMax = new QLabel(pnlNorm);
    lblMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    norm->addWidget(lblMax, 2, 2);

    auto *valueRow = new QHBoxLayout;
    auto *spinner = new QVBoxLayout;
    spinner->setSpacing(0);
    VrSpinnerUp = new QToolButton(pnlNorm);
    VrSpinnerUp->setObjectName(QStringLiteral("VrSpinner1Up"));
    VrSpinnerUp->setArrowType(Qt::UpArrow);
    VrSpinnerUp->setAutoRepeat(true);
    VrSpinnerDown = new QToolButton(pnlNorm);
    VrSpinnerDown->setObjectName(QStringLiteral("VrSpinner1Down"));
    VrSpinnerDown->setArrowType(Qt::DownArrow);
    VrSpinnerDown->setAutoRepeat(true);
    spinner->addWidget(VrSpinnerUp);
    spinner->addWidget(VrSpinnerDown);
    valueRow->addLayout(spinner);
    txtVal = new QLineEdit(pnlNorm);
    txtVal->setObjectName(QStringLiteral("txtVal"));
    txtVal->setAlignment(Qt::AlignCenter);
    txtVal->setReadOnly(true);
    QFont big = txtVal->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    txtVal->setFont(big);
    valueRow->addWidget(txtVal, 1);
    lblUM = new QLabel(pnlNorm);
    valueRow->addWidget(lblUM);
    norm->addLayout(valueRow, 3, 0, 1, 4);
    root->addWidget(pnlNorm);

    // List parameter: its number and name, one button per named position.
    PnlSwitch = new QFrame(this);
    PnlSwitch->setObjectName(QStringLiteral("PnlSwitch"));
    auto *sw = new QVBoxLayout(PnlSwitch);
    sw->setContentsMargins(4, 0, 0, 0);
    memName = new QPlainTextEdit(PnlSwitch);
    memName->setObjectName(QStringLiteral("memName"));
    memName->setReadOnly(true);
    memName->setMaximumHeight(60);
    sw->addWidget(memName);
    PnlSwitchItems = new QGroupBox(PnlSwitch);
    PnlSwitchItems->setObjectName(QStringLiteral("PnlSwitchItems"));
    m_switchItemsLayout = new QVBoxLayout(PnlSwitchItems);
    SwitchGroup = new QButtonGroup(this);
    SwitchGroup->setExclusive(true);
    sw->addWidget(PnlSwitchItems);
    root->addWidget(PnlSwitch);
    // The list panel stays hidden until VKInit chooses it.
    PnlSwitch->hide();

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(LNG_Text(QStringLiteral("MSGBOX"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);

    // idClicked passes the button id, which buildOptions sets to the option's index.
    connect(Pot, &QDial::valueChanged, this, &TFormVK47SimpleSetValue::PotChange);
    connect(VrSpinnerUp, &QToolButton::clicked, this, &TFormVK47SimpleSetValue::VrSpinner1UpClick);
    connect(VrSpinnerDown, &QToolButton::clicked, this, &TFormVK47SimpleSetValue::VrSpinner1DownClick);
    connect(SwitchGroup, &QButtonGroup::idClicked, this, &TFormVK47SimpleSetValue::PnlSwitchItemsClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVK47SimpleSetValue::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVK47SimpleSetValue::BitBtn2Click);
}

TFormVK47SimpleSetValue::~TFormVK47SimpleSetValue()
{
    // Clears the global pointer only when it points at this dialog, so destroying another instance
    // leaves the shared one registered.
    if (FormVK47SimpleSetValue == this)
        FormVK47SimpleSetValue = nullptr;
}

int TFormVK47SimpleSetValue::VKInit(const QString &N, const TVKValue &v, TVKRecipes *r)
{
    Model.Init(N, v, r);
    setWindowTitle(Model.caption());
    const bool number = Model.panel() == TVKSetValueModel::Panel::Number;
    pnlNorm->setVisible(number);
    PnlSwitch->setVisible(!number);
    if (!number)
        buildOptions();
    showState();
    // Re-lays out after switching panels so that the fixed-width dialog takes the height of the
    // visible panel.
    layout()->invalidate();
    layout()->activate();
    resize(width(), sizeHint().height());

    // Rejected is the default result on the responder path. done sets m_closed, so if the
    // responder never closes the dialog, reject cancels the model and Rejected is returned.
    setResult(QDialog::Rejected);
    if (const Responder &respond = responderSlot()) {
        m_closed = false;
        respond(*this);
        if (!m_closed)
            reject();
        return result();
    }
    return exec();
}

void TFormVK47SimpleSetValue::buildOptions()
{
    // Old buttons are removed and deleted before rebuilding, so that ids 0..n-1 match the current
    // option list.
    const auto old = SwitchGroup->buttons();
    for (QAbstractButton *b : old) {
        SwitchGroup->removeButton(b);
        delete b;
    }
    const QStringList options = Model.options();
    for (int i = 0; i < options.size(); ++i) {
        auto *rb = new QRadioButton(options.at(i), PnlSwitchItems);
        rb->setObjectName(QStringLiteral("PnlSwitchItem%1").arg(i));
        SwitchGroup->addButton(rb, i);
        m_switchItemsLayout->addWidget(rb);
    }
}

// Loads the controls from the model with their signals blocked: filling them is not a user action.
void TFormVK47SimpleSetValue::showState()
{
    if (Model.panel() == TVKSetValueModel::Panel::Number) {
        const QSignalBlocker b1(Pot);
        const QSignalBlocker b2(POLevel);
        Pot->setRange(Model.wheelMin(), Model.wheelMax());
        Pot->setValue(Model.wheelPosition());
        POLevel->setRange(Model.wheelMin(), Model.wheelMax());
        POLevel->setValue(Model.wheelPosition());
        lblMin->setText(Model.lblMin());
        lblHalf->setText(Model.lblHalf());
        lblMax->setText(Model.lblMax());
        lblUM->setText(Model.lblUM());
        txtVal->setText(Model.txtVal());
    } else {
        memName->setPlainText(Model.memName());
        const int sel = Model.selectedOption();
        // If the selected index matches no button, for example -1, no button is checked.
        if (QAbstractButton *b = SwitchGroup->button(sel)) {
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
    }
}

void TFormVK47SimpleSetValue::PotChange(int position)
{
    // Dial moves update only the gauge and the value text and leave the dial where the user put
    // it; the spinner handlers instead reload every control through showState.
    Model.WheelChanged(position);
    const QSignalBlocker block(POLevel);
    POLevel->setValue(Model.wheelPosition());
    txtVal->setText(Model.txtVal());
}

void TFormVK47SimpleSetValue::VrSpinner1UpClick()
{
    Model.SpinUp();
    showState();
}

void TFormVK47SimpleSetValue::VrSpinner1DownClick()
{
    Model.SpinDown();
    showState();
}

void TFormVK47SimpleSetValue::PnlSwitchItemsClick(int index) { Model.OptionClicked(index); }

void TFormVK47SimpleSetValue::BitBtn1Click() { accept(); }

void TFormVK47SimpleSetValue::done(int r)
{
    // Every close path passes through done, which is how VKInit's responder path learns that the
    // dialog was closed.
    m_closed = true;
    QDialog::done(r);
}

void TFormVK47SimpleSetValue::BitBtn2Click() { reject(); }

// Cancel, Esc and the window's close button all leave the caller's starting value.
void TFormVK47SimpleSetValue::reject()
{
    // Model.Cancel runs before the dialog closes.
    Model.Cancel();
    QDialog::reject();
}
