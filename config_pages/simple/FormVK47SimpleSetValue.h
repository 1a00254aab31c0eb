#pragma once
// "Set Value": the modal editor of one parameter value. The caller hands it a parameter, the user
// turns the wheel, steps the spinner or picks a named position, and the caller reads the result
// with VKGetValue / VKGetBunValue. The dialog edits a working copy only; after Cancel the getters
// give the parameter's starting value.
#include "VKSetValueModel.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QDial;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TVKRecipes;
class TVKValue;

class TFormVK47SimpleSetValue : public QDialog
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleSetValue(QWidget *parent = nullptr);
    ~TFormVK47SimpleSetValue() override;

    // Prepares the dialog from v (N is the title text, r the recipe marked changed), shows it
    // modally and returns once it is closed: QDialog::Accepted for OK, Rejected otherwise.
    int VKInit(const QString &N, const TVKValue &v, TVKRecipes *r);
    long double VKGetValue() const { return Model.VKGetValue(); }
    uint16_t VKGetBunValue() const { return Model.VKGetBunValue(); }

    // Replaces the user (tests, tools): called instead of the modal loop with the prepared dialog;
    // it works the controls and closes the dialog with BitBtn1 (OK) or BitBtn2 (Cancel). A dialog
    // the responder leaves open counts as cancelled.
    using Responder = std::function<void(TFormVK47SimpleSetValue &)>;
    static void setResponder(Responder r);

    TVKSetValueModel Model;

    QFrame *pnlNorm = nullptr;
    QDial *Pot = nullptr;
    QProgressBar *POLevel = nullptr;
    QToolButton *VrSpinnerUp = nullptr;     // the spinner's two arrows
    QToolButton *VrSpinnerDown = nullptr;
    QLineEdit *txtVal = nullptr;
    QLabel *lblMin = nullptr;
    QLabel *lblHalf = nullptr;
    QLabel *lblMax = nullptr;
    QLabel *lblUM = nullptr;
    QLabel *lblPercent = nullptr;

    QFrame *PnlSwitch = nullptr;
    QPlainTextEdit *memName = nullptr;
    QGroupBox *PnlSwitchItems = nullptr;
    QButtonGroup *SwitchGroup = nullptr;

    QPushButton *BitBtn1 = nullptr;   // OK
    QPushButton *BitBtn2 = nullptr;   // Cancel

    // Event handlers (the controls' signals call them; tests may too).
    void PotChange(int position);
    void VrSpinner1UpClick();
    void VrSpinner1DownClick();
    void PnlSwitchItemsClick(int index);
    void BitBtn1Click();
    void BitBtn2Click();

    // Cancel, Esc and the close button put the starting value back.
    void reject() override;
    void done(int r) override;

private:
    void showState();
    void buildOptions();
    QVBoxLayout *m_switchItemsLayout = nullptr;
    bool m_closed = false;
};

extern TFormVK47SimpleSetValue *FormVK47SimpleSetValue;
// The dialog, created when it does not exist yet (callers may run before start-up made it).
TFormVK47SimpleSetValue *VKFormVK47SimpleSetValue();
