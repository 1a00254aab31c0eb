/*
 * Builds the two modal address dialogs that start a transfer of a table-driven recipe, each
 * created on first use through a global pointer and rebuilt after deletion. Both share one layout
 * from buildCommon. Committing an address in the spin writes it to the active instrument when it
 * lies in 1..247. On each show the labels come from the RECTOOLS language section and the spin
 * takes the instrument's current ID. Send first passes the spin's text to TVKSimpleAddress::Take
 * and only on success starts the upload or download through VKFormDownUpload.
 */
#include "TFormSV3PHUpDownLoad.h"

#include "TFormDownUpload.h"
#include "VKTransferEngine.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKHelpPanel.h"
#include "VKSimpleAddress.h"
#include "VKUtils.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TFormSV3PHUpLoad *FormSV3PHUpLoad = nullptr;
TFormSV3PHDownLoad *FormSV3PHDownLoad = nullptr;

namespace {

// Slave addresses a unit can have: 0 would be a broadcast, above 247 is reserved.
constexpr int MinAddress = 1;
// The range check uses both ends inclusively: 1 and 247 pass, while 0 and 248 fail.
constexpr int MaxAddress = 247;

bool validAddress(int v)
{
    return v >= MinAddress && v <= MaxAddress;
}

QString recTools(const char *key)
{
    return LNG_GetString(QStringLiteral("RECTOOLS"), QLatin1String(key));
}

// Null when there is no serial port object; otherwise the instrument at the port's active index.
TVKStrumMBus *activeStrum()
{
    return PortaSeriale ? PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex) : nullptr;
}

void loadHelp(TVKHelpPanelGroup *group, const char *section)
{
    // Without a Simple help object no help is loaded and the panel stays as it was.
    if (VKHLP_Simple)
        VKHLP_Simple->LoadHelpPanel(group, QLatin1String(section), false);
}

// Title, address row, buttons and the help column shared by both dialogs.
QVBoxLayout *buildCommon(QDialog *d, QLabel *&title, QLabel *&address, QWidget *spin, QPushButton *&send,
                         QPushButton *&cancel, TVKHelpPanelGroup *&help)
{
    // The widgets are returned through the reference parameters, so each dialog's own members end
    // up pointing at them.
    title = new QLabel(d);
    title->setObjectName(QStringLiteral("lblTitolo"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    address = new QLabel(d);
    address->setObjectName(QStringLiteral("lblAddress"));
    send = new QPushButton(d);
    send->setObjectName(QStringLiteral("btnSendRec"));
    send->setAutoDefault(false);
    cancel = new QPushButton(d);
    cancel->setObjectName(QStringLiteral("GBCancel"));
    cancel->setAutoDefault(false);
    help = new TVKHelpPanelGroup(d);
    help->setObjectName(QStringLiteral("PanelGroup"));
    help->setMinimumWidth(280);   // the help text is meant to be read beside the address
    help->setMinimumHeight(240);  // and below its heading, though the address side is short

    auto *left = new QVBoxLayout;
    left->addWidget(title);
    auto *row = new QHBoxLayout;
    row->addWidget(address);
    row->addWidget(spin);
    row->addStretch(1);
    left->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    left->addLayout(buttons);
    // The outer layout is installed on the dialog by its constructor argument; the help panel
    // takes its minimum width beside the stretched left column.
    auto *outer = new QHBoxLayout(d);
    outer->addLayout(left, 1);
    outer->addWidget(help);
    // The left column is returned so that each dialog can append its own content under the
    // buttons: a group box for the upload, a stretch for the download.
    return left;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFormSV3PHUpLoad::TFormSV3PHUpLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSV3PHUpLoad"));
    setModal(true);
    SEIndirizzo = new TVKAddressSpin(this);
    SEIndirizzo->setObjectName(QStringLiteral("SEIndirizzo"));
    QVBoxLayout *left = buildCommon(this, lblTitolo, lblAddress, SEIndirizzo, btnSendRec, GBCancel, PanelGroup);
    GBCfg_HB = new QGroupBox(this);
    GBCfg_HB->setObjectName(QStringLiteral("GBCfg_HB"));
    GBCfg_HB->setMouseTracking(true);
    // Mouse tracking plus this filter deliver move events over the box even with no button
    // pressed; eventFilter uses them to load the side page.
    GBCfg_HB->installEventFilter(this);
    WebBrowser1 = new QTextBrowser(GBCfg_HB);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    (new QVBoxLayout(GBCfg_HB))->addWidget(WebBrowser1);
    left->addWidget(GBCfg_HB, 1);

    // Typed addresses outside 1..247, or a missing instrument, are ignored, so the unit's address
    // only changes for a valid slave number.
    connect(SEIndirizzo, &TVKAddressSpin::addressCommitted, this, [](int v) {
        if (TVKStrumMBus *s = activeStrum(); s && validAddress(v))
            s->SetAddress(static_cast<uint16_t>(v));
    });
    connect(btnSendRec, &QPushButton::clicked, this, &TFormSV3PHUpLoad::btnSendRecClick);
    connect(GBCancel, &QPushButton::clicked, this, &TFormSV3PHUpLoad::GBCancelClick);
}

TFormSV3PHUpLoad::~TFormSV3PHUpLoad()
{
    // The global is cleared only when it points at this object, so deleting a dialog leaves no
    // stale pointer and VKFormSV3PHUpLoad builds a new one next time.
    if (FormSV3PHUpLoad == this)
        FormSV3PHUpLoad = nullptr;
}

void TFormSV3PHUpLoad::showEvent(QShowEvent *e)
{
    // AssegnaRicetta runs before the captions and address are filled in, on every show.
    AssegnaRicetta();
    lblTitolo->setText(recTools("Pag2Title"));
    btnSendRec->setText(recTools("Pag2Item3"));
    lblAddress->setText(recTools("Pag2Item2"));
    GBCancel->setText(recTools("Pag2Item4"));
    if (TVKStrumMBus *s = activeStrum()) {
        // The spin's signals are blocked while it takes the unit's ID, so the addressCommitted
        // handler does not run for a value the code set itself.
        const QSignalBlocker block(SEIndirizzo);
        SEIndirizzo->setValue(s->ID);
    }
    // The side page is shown only when the language table names one.
    GBCfg_HB->setVisible(recTools("Pag2Help2") != QLatin1String("-"));
    loadHelp(PanelGroup, "HELP_SVUpload");
    QDialog::showEvent(e);
}

bool TFormSV3PHUpLoad::eventFilter(QObject *o, QEvent *e)
{
    if (o == GBCfg_HB && e->type() == QEvent::MouseMove) {
        const QString page = recTools("Pag2Help2");
        // This runs on every mouse move over the box; the page is only handed to VKFindAddress
        // when VKCheckAddres returns true for it and the browser.
        if (VKCheckAddres(page, WebBrowser1))
            VKFindAddress(page, WebBrowser1);
    }
    // The base filter is still called, so the move event is not consumed here.
    return QDialog::eventFilter(o, e);
}

void TFormSV3PHUpLoad::btnSendRecClick()
{
    // What the box shows is the address read from, typed or not.
    if (!TVKSimpleAddress::Take(activeStrum(), SEIndirizzo->cleanText()))
        return;
    VKFormDownUpload()->VKUpload();
    // The dialog closes with accept after VKUpload returns, whatever that call's outcome.
    accept();
}

void TFormSV3PHUpLoad::GBCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------------

TFormSV3PHDownLoad::TFormSV3PHDownLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSV3PHDownLoad"));
    setModal(true);
    AdvSpinEdit1 = new TVKAddressSpin(this);
    AdvSpinEdit1->setObjectName(QStringLiteral("AdvSpinEdit1"));
    QVBoxLayout *left = buildCommon(this, lblTitolo, lblAddress, AdvSpinEdit1, btnSendRec, GBCancel, PanelGroup);
    left->addStretch(1);

    connect(AdvSpinEdit1, &TVKAddressSpin::addressCommitted, this, [](int v) {
        if (TVKStrumMBus *s = activeStrum(); s && validAddress(v))
            s->SetAddress(static_cast<uint16_t>(v));
    });
    connect(btnSendRec, &QPushButton::clicked, this, &TFormSV3PHDownLoad::btnSendRecClick);
    connect(GBCancel, &QPushButton::clicked, this, &TFormSV3PHDownLoad::GBCancelClick);
}

TFormSV3PHDownLoad::~TFormSV3PHDownLoad()
{
    if (FormSV3PHDownLoad == this)
        FormSV3PHDownLoad = nullptr;
}

void TFormSV3PHDownLoad::showEvent(QShowEvent *e)
{
    lblTitolo->setText(recTools("Pag1Title"));
    lblAddress->setText(recTools("Pag1Item2"));
    btnSendRec->setText(recTools("Pag1Item3"));
    GBCancel->setText(recTools("Pag1Item4"));
    if (TVKStrumMBus *s = activeStrum()) {
        const QSignalBlocker block(AdvSpinEdit1);
        AdvSpinEdit1->setValue(s->ID);
    }
    // The help says what the send of this model does: the dialog serves every table-driven model,
    // so the panel is built again for the model it shows now.
    if (VKHLP_Simple) {
        // EnabRefresh is set before the panel is loaded, with the refresh argument true, so the
        // same dialog can show the help of another model on its next show.
        VKHLP_Simple->EnabRefresh = true;
        // The section depends on the active recipe's Model; with no active recipe an empty model
        // name is passed.
        VKHLP_Simple->LoadHelpPanel(PanelGroup, TVKTransferEngine::DownloadHelpSection(PActiveRec ? PActiveRec->Model : QString()),
                                    true);
    }
    QDialog::showEvent(e);
}

void TFormSV3PHDownLoad::btnSendRecClick()
{
    // What the box shows is the address sent to, typed or not.
    if (!TVKSimpleAddress::Take(activeStrum(), AdvSpinEdit1->cleanText()))
        return;
    VKFormDownUpload()->VKDownLoad();
    // Unlike the upload, this dialog leaves through close rather than accept.
    close();
}

void TFormSV3PHDownLoad::GBCancelClick()
{
    close();
}

// ---------------------------------------------------------------------------------------------

TFormSV3PHUpLoad *VKFormSV3PHUpLoad()
{
    if (!FormSV3PHUpLoad)
        FormSV3PHUpLoad = new TFormSV3PHUpLoad();
    // Created without a parent, so the dialog lives until freed explicitly or deleted.
    return FormSV3PHUpLoad;
}

TFormSV3PHDownLoad *VKFormSV3PHDownLoad()
{
    if (!FormSV3PHDownLoad)
        FormSV3PHDownLoad = new TFormSV3PHDownLoad();
    return FormSV3PHDownLoad;
}

void VKFreeTransferDialogs()
{
    // Both globals are passed to VKFreeForm, whether or not the dialogs were ever created.
    VKFreeForm(FormSV3PHUpLoad);
    VKFreeForm(FormSV3PHDownLoad);
}
