/*
 * Builds the dialog that the VK47 and VK64 send and read forms share: a title, an address panel
 * with a spin box and eight switches, the button pair and a help column. Box and switches are kept
 * in step through Address: a committed box value or a switch change goes into Address, and the
 * other widget is redrawn with its signals blocked so the change does not echo back. Derived
 * dialogs add their controls through Body, fill the texts in Prepare, which runs just before
 * showing, and let UpdateButtons follow the shared transfer's running state.
 */
#include "TVKSimpleTransferForm.h"

#include "DipSwitch8.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKHelpPanel.h"
#include "VKSimpleTransfer.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
TVKStrumMBus *activeStrum()
{
    // Null when there is no serial port; Address is given this function itself rather than an
    // instrument.
    return PortaSeriale ? PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
}
} // namespace

TVKSimpleTransferForm::TVKSimpleTransferForm(QWidget *parent) : QDialog(parent), Address(activeStrum)
{
    setModal(true);
    lblTitolo = new QLabel(this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont f = lblTitolo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitolo->setFont(f);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    // Mouse tracking makes moves without a pressed button raise events, which the filter turns
    // into PanelHelp.
    Panel4->setMouseTracking(true);
    Panel4->installEventFilter(this);
    lblAddress = new QLabel(Panel4);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    SEIndirizzo = new TVKAddressSpin(Panel4);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    ASDip1 = new DipSwitch8(Panel4);
    ASDip1->setObjectName(QStringLiteral("ASDip1"));
    ASDip1->setCaptions(LNG_Text(QStringLiteral("LIVE"), QStringLiteral("DipOn"), QStringLiteral("On")), QStringLiteral(" "));
    auto *panel = new QVBoxLayout(Panel4);
    auto *row = new QHBoxLayout;
    row->addWidget(lblAddress);
    row->addWidget(SEIndirizzo);
    row->addStretch(1);
    panel->addLayout(row);
    panel->addWidget(ASDip1);

    btnSendRec = new QPushButton(this);
    btnSendRec->setObjectName(QStringLiteral("btnSendRec"));
    // With auto-default off, Enter typed in the address box does not press Send or Cancel.
    btnSendRec->setAutoDefault(false);
    GBCancel = new QPushButton(this);
    GBCancel->setObjectName(QStringLiteral("GBCancel"));
    GBCancel->setAutoDefault(false);
    HlpPanelGroup = new TVKHelpPanelGroup(this);
    HlpPanelGroup->setObjectName(QStringLiteral("HlpPanelGroup"));
    HlpPanelGroup->setMinimumWidth(280);

    // Derived dialogs fill this column through Body; it sits between the address panel and the
    // buttons.
    m_body = new QVBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(lblTitolo);
    left->addWidget(Panel4);
    left->addLayout(m_body);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSendRec);
    buttons->addWidget(GBCancel);
    buttons->addStretch(1);
    left->addLayout(buttons);
    left->addStretch(1);
    auto *outer = new QHBoxLayout(this);
    outer->addLayout(left, 1);
    outer->addWidget(HlpPanelGroup);

    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, [this](int v) {
        if (Address.AddressCommitted(v))
            VKRefreshDip1();
    });
    // The switches show what the box shows, typed or not: that is the address a transfer uses.
    connect(SEIndirizzo, &QSpinBox::textChanged, this, [this](const QString &) {
        // Text that does not parse leaves the switches as they were.
        if (const std::optional<int> v = TVKSimpleAddress::Parse(SEIndirizzo->cleanText()))
            ASDip1->setValue(*v);   // a redraw raises no switch event
    });
    connect(ASDip1, &DipSwitch8::switchChanged, this, [this](int k, bool on) {
        if (Address.SwitchChanged(k, on)) {
            // Blocking stops the box's change signals from running the text handler during
            // setValue.
            const QSignalBlocker block(SEIndirizzo);
            SEIndirizzo->setValue(Address.Address());
        }
        VKRefreshDip1();
    });
    connect(GBCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each start or end of a transfer re-enables or disables the buttons and the address panel.
    connect(&VKSimpleTransfer(), &TVKSimpleTransfer::runningChanged, this, [this] { UpdateButtons(); });
}

TVKSimpleTransferForm::~TVKSimpleTransferForm() = default;

void TVKSimpleTransferForm::VKRefreshDip1()
{
    Address.VKRefreshDip1();
    // Dip1[1] to Dip1[8] become bits 0 to 7, so with Dip1[1] and Dip1[3] on the value is 5.
    int v = 0;
    for (int k = 1; k <= 8; ++k)
        if (Address.Dip1[k])
            v |= 1 << (k - 1);
    ASDip1->setValue(v);   // a redraw raises no switch event
}

void TVKSimpleTransferForm::VKShowAddress()
{
    {
        // The blocker ends with this scope, before the switches are redrawn.
        const QSignalBlocker block(SEIndirizzo);
        SEIndirizzo->setValue(Address.Address());
    }
    VKRefreshDip1();
}

bool TVKSimpleTransferForm::TakeTypedAddress()
{
    // When the text is refused, box and switches are left as they are.
    if (!Address.CommitText(SEIndirizzo->cleanText()))
        return false;
    VKShowAddress();
    return true;
}

void TVKSimpleTransferForm::setVisible(bool visible)
{
    // Filled in the show event instead, the dialog would be sized and centred with the texts of
    // the opening before (empty at the first) and then grow downwards on screen.
    if (visible && !isVisible())
        Prepare();
    QDialog::setVisible(visible);
}

void TVKSimpleTransferForm::LoadHelp(const char *section)
{
    // Without a help system the help column stays as it is.
    if (VKHLP_Simple)
        VKHLP_Simple->LoadHelpPanel(HlpPanelGroup, QLatin1String(section), true);
}

void TVKSimpleTransferForm::UpdateButtons()
{
    const bool busy = VKSimpleTransfer().Running();
    // Send also needs SendEnabled from the derived dialog; Cancel depends only on whether a
    // transfer is running.
    btnSendRec->setEnabled(!busy && SendEnabled());
    GBCancel->setEnabled(!busy);
    Panel4->setEnabled(!busy);
}

bool TVKSimpleTransferForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == Panel4 && e->type() == QEvent::MouseMove)
        PanelHelp();
    return QDialog::eventFilter(o, e);
}
