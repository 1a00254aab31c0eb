#pragma once
// What the send and read dialogs of the VK47 and VK64 share: title, the address box and the eight
// address switches of the active instrument, the button pair and the help column. The switches
// and the box go through TVKSimpleAddress; while a transfer runs both buttons are disabled.
#include "VKSimpleAddress.h"

#include <QDialog>

class DipSwitch8;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TVKAddressSpin;
class TVKHelpPanelGroup;

class TVKSimpleTransferForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVKSimpleTransferForm(QWidget *parent = nullptr);
    ~TVKSimpleTransferForm() override;

    // Sets the eight switches from the active instrument's address, without raising their events.
    void VKRefreshDip1();
    // Shows the address of the active instrument in the box and on the switches.
    void VKShowAddress();
    // Send or Read pressed: the instrument takes the address the box shows; false (message shown,
    // nothing to transfer) when its text is no address.
    bool TakeTypedAddress();
    // Opening: the texts, address and help of this opening are in place before the dialog takes
    // its size and its place, so it opens at one size and place and does not grow once on screen.
    void setVisible(bool visible) override;

    QLabel *lblTitolo = nullptr;
    QFrame *Panel4 = nullptr;       // address panel; moving over it shows the dialog's help
    QLabel *lblAddress = nullptr;
    TVKAddressSpin *SEIndirizzo = nullptr;
    DipSwitch8 *ASDip1 = nullptr;   // ASDip1_1 .. AsDip1_8
    QPushButton *btnSendRec = nullptr;
    QPushButton *GBCancel = nullptr;
    TVKHelpPanelGroup *HlpPanelGroup = nullptr;
    TVKSimpleAddress Address;

protected:
    // Layout column the derived dialogs add their own controls to (after the address panel).
    QVBoxLayout *Body() const { return m_body; }
    void LoadHelp(const char *section);
    // Whether the send or read button may be pressed when no transfer runs.
    virtual bool SendEnabled() const { return true; }
    void UpdateButtons();
    bool eventFilter(QObject *o, QEvent *e) override;
    virtual void PanelHelp() {}
    // What an opening shows (texts in the language of the moment, the address, the help).
    virtual void Prepare() {}

private:
    QVBoxLayout *m_body = nullptr;
};
