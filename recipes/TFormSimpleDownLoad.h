#pragma once
// Send dialog of the VK47 (VK58M) and VK64 recipes: the unit's address and "Send". Created on
// first use and kept (global FormSimpleDownLoad). The send routines work without the dialog too;
// the main window's Download calls them directly.
#include "TVKSimpleTransferForm.h"

class QRadioButton;

class TFormSimpleDownLoad : public TVKSimpleTransferForm
{
    Q_OBJECT
public:
    explicit TFormSimpleDownLoad(QWidget *parent = nullptr);
    ~TFormSimpleDownLoad() override;

    // Send the VK47 / VK64 recipe. MsgMode: show the success message (the VK47 send then also
    // closes the dialog). True when every transaction succeeded.
    static bool VK47ScriviConf(bool MsgMode);
    static bool VK64ScriviConf(bool MsgMode);

    void btnSendRecClick();
    void rbSingleClick();

    QRadioButton *rbSingle = nullptr;

protected:
    void Prepare() override;
    void PanelHelp() override;
};

extern TFormSimpleDownLoad *FormSimpleDownLoad;
TFormSimpleDownLoad *VKFormSimpleDownLoad();
