#pragma once
// "FormCallFunction": sends any Modbus function code with hand-typed data bytes and shows the raw
// answer. Opened from the Expert pages. Its behaviour is VKCallFunction's.
#include "TVKAddressSpin.h"
#include "VKCallFunction.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TFormCallFunction : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCallFunction(QWidget *parent = nullptr);
    ~TFormCallFunction() override;

    VKCallFunction Logic;

    TVKAddressSpin *SEId2 = nullptr;
    QSpinBox *SEFunc2 = nullptr;
    QSpinBox *SENumTXDataByte = nullptr;
    QLineEdit *D[VKCallFunction::MaxTxBytes] = {};   // D1 .. D20
    QLineEdit *SETxtToSend = nullptr;
    QSpinBox *SENumRxDataByte = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *BtnFunc3 = nullptr, *BtnFunc6 = nullptr, *BtnFunc8 = nullptr;
    QPushButton *BtnConnectd = nullptr, *BtnClear = nullptr;

    // Handlers, callable as the user's actions.
    void DataEditDone(int i);   // leaving D(i+1) or Enter in it
    void MacroClick(int function);
    void ConnectdClick();
    void btnSendClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The title is the menu command's text in the language of the moment.
    void showEvent(QShowEvent *event) override;

private:
    void FromControls();   // control values into the logic
    void ToControls();     // logic into the controls, signals blocked
    void RebuildRequest();
    bool m_checking = false;
};

extern TFormCallFunction *FormCallFunction;
