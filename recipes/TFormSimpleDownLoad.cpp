/*
 * Send dialog of the VK47 and VK64 recipes, built on TVKSimpleTransferForm, which supplies the
 * address widgets, buttons and help panel. Prepare fills the captions and address, loads the help
 * and updates the buttons. Send takes the typed address and picks the routine by VKActiveRecipe.
 * Each static routine starts a send on the shared VKSimpleTransfer engine and runs it with
 * VKRunSimpleTransfer.
 */
#include "TFormSimpleDownLoad.h"

#include "DipSwitch8.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKSimpleTransfer.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSimpleDownLoad *FormSimpleDownLoad = nullptr;

namespace {
QString recTools(const char *key)
{
    return LNG_GetString(QStringLiteral("RECTOOLS"), QLatin1String(key));
}
} // namespace

TFormSimpleDownLoad::TFormSimpleDownLoad(QWidget *parent) : TVKSimpleTransferForm(parent)
{
    setObjectName(QStringLiteral("FormSimpleDownLoad"));
    rbSingle = new QRadioButton(this);
    rbSingle->setObjectName(QStringLiteral("rbSingle"));
    rbSingle->setChecked(true);
    Body()->addWidget(rbSingle);
    connect(rbSingle, &QRadioButton::clicked, this, &TFormSimpleDownLoad::rbSingleClick);
    connect(btnSendRec, &QPushButton::clicked, this, &TFormSimpleDownLoad::btnSendRecClick);
}

TFormSimpleDownLoad::~TFormSimpleDownLoad()
{
    // Clearing only a matching global lets VKFormSimpleDownLoad build a fresh dialog after this
    // one is deleted.
    if (FormSimpleDownLoad == this)
        FormSimpleDownLoad = nullptr;
}

void TFormSimpleDownLoad::Prepare()
{
    lblTitolo->setText(recTools("Pag1Title"));
    rbSingle->setText(recTools("Pag1Item1"));
    lblAddress->setText(recTools("Pag1Item2"));
    btnSendRec->setText(recTools("Pag1Item3"));
    GBCancel->setText(recTools("Pag1Item4"));
    VKShowAddress();
    LoadHelp("HELP_58_DownLoadSingle");
    UpdateButtons();
}

void TFormSimpleDownLoad::PanelHelp()
{
    LoadHelp("HELP_58_DownLoadSingle");
}

void TFormSimpleDownLoad::rbSingleClick()
{
    SEIndirizzo->setEnabled(true);
    // Selecting the single-unit choice makes both the address spin and ASDip1 editable again.
    ASDip1->setEnabled(true);
}

void TFormSimpleDownLoad::btnSendRecClick()
{
    // A rejected address stops here, and no send starts.
    if (!TakeTypedAddress())
        return;
    // Only the VK47 and VK64 recipes are sent; for any other active recipe the click does nothing
    // after the address is taken.
    if (VKActiveRecipe == QLatin1String("VK47"))
        VK47ScriviConf(true);
    else if (VKActiveRecipe == QLatin1String("VK64"))
        VK64ScriviConf(true);
}

bool TFormSimpleDownLoad::VK47ScriviConf(bool MsgMode)
{
    if (!PortaSeriale || !VKRecipeVK47)
        return false;
    TVKSimpleTransfer &e = VKSimpleTransfer();
    // Nothing is run when the engine refuses to begin the send, and the result is false.
    if (!e.BeginSend47(*VKRecipeVK47, *PortaSeriale, MsgMode, !e.HasDelay()))
        return false;
    const bool ok = VKRunSimpleTransfer(e);
    // FormSimpleDownLoad is checked because a direct call from the main window may come before the
    // dialog exists.
    if (ok && MsgMode && FormSimpleDownLoad)
        FormSimpleDownLoad->close();
    return ok;
}

bool TFormSimpleDownLoad::VK64ScriviConf(bool MsgMode)
{
    if (!PortaSeriale || !VKRecipeVK64)
        return false;
    TVKSimpleTransfer &e = VKSimpleTransfer();
    if (!e.BeginSend64(*VKRecipeVK64, *PortaSeriale, MsgMode, !e.HasDelay()))
        return false;
    return VKRunSimpleTransfer(e);
}

TFormSimpleDownLoad *VKFormSimpleDownLoad()
{
    if (!FormSimpleDownLoad)
        FormSimpleDownLoad = new TFormSimpleDownLoad();
    return FormSimpleDownLoad;
}
