#pragma once
// The two address dialogs that start a transfer of a table-driven recipe: "READ" (upload from the
// unit) and "Send" (download to the unit). Both are modal, created on first use (globals
// FormSV3PHUpLoad and FormSV3PHDownLoad) and freed when a recipe file is opened.
#include "TVKAddressSpin.h"

#include <QDialog>
#include <QSpinBox>

class QGroupBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class TVKHelpPanelGroup;

class TFormSV3PHUpLoad : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSV3PHUpLoad(QWidget *parent = nullptr);
    ~TFormSV3PHUpLoad() override;

    void btnSendRecClick();   // "READ": upload, then OK whatever the outcome
    void GBCancelClick();     // Cancel

    QLabel *lblTitolo = nullptr;
    QLabel *lblAddress = nullptr;
    TVKAddressSpin *SEIndirizzo = nullptr;
    QPushButton *btnSendRec = nullptr;
    QPushButton *GBCancel = nullptr;
    QGroupBox *GBCfg_HB = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    TVKHelpPanelGroup *PanelGroup = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TFormSV3PHDownLoad : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSV3PHDownLoad(QWidget *parent = nullptr);
    ~TFormSV3PHDownLoad() override;

    void btnSendRecClick();   // "Send": download, then close
    void GBCancelClick();

    QLabel *lblTitolo = nullptr;
    QLabel *lblAddress = nullptr;
    TVKAddressSpin *AdvSpinEdit1 = nullptr;
    QPushButton *btnSendRec = nullptr;
    QPushButton *GBCancel = nullptr;
    TVKHelpPanelGroup *PanelGroup = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};

extern TFormSV3PHUpLoad *FormSV3PHUpLoad;
extern TFormSV3PHDownLoad *FormSV3PHDownLoad;
TFormSV3PHUpLoad *VKFormSV3PHUpLoad();
TFormSV3PHDownLoad *VKFormSV3PHDownLoad();
// Frees both dialogs if they exist (opening a recipe file does this).
void VKFreeTransferDialogs();
