#pragma once
// "Modbus Test Comm": a small service window for trying the serial line by hand. Opened by the
// "Test" buttons of the communication log window. Its behaviour is VKMBTestComm's.
#include "VKMBTestComm.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// A round lamp: lit or dark.
class VKLed : public QWidget
{
public:
    explicit VKLed(QWidget *parent = nullptr);
    void SetLit(bool lit);
    bool Lit() const { return m_lit; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_lit = false;
};

class TfrmMBTestComm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMBTestComm(QWidget *parent = nullptr);
    ~TfrmMBTestComm() override;

    VKMBTestComm Logic;

    VKLed *LedOpen = nullptr;
    QLabel *lblComNumber = nullptr;
    QLineEdit *SENumPorta = nullptr;      // port number, or a device name or path
    QSpinBox *SEReadPar = nullptr;
    QSpinBox *SEReadNumPar = nullptr;
    QSpinBox *SEReadValue = nullptr;
    QPlainTextEdit *memRead = nullptr;
    QSpinBox *SEWritePar = nullptr;
    QSpinBox *SEWriteVal = nullptr;
    QSpinBox *SECoil = nullptr;
    QSpinBox *SECoilNum = nullptr;
    QCheckBox *CBCoilVal = nullptr;
    QPlainTextEdit *memCoil = nullptr;
    QLabel *lblWriteResult = nullptr;     // how the last register or coil write ended
    QPushButton *BtnOpen = nullptr, *BtnClose = nullptr, *BtnReadSingle = nullptr, *BtnReadBlock = nullptr,
                *BtnWrite = nullptr, *BtnReadCoils = nullptr, *BtnWriteCoil = nullptr, *BtnOK = nullptr;
    QTimer tmrRefresh;

    void BtnOpenClick();
    void BtnCloseClick();
    void BtnReadSingleClick();
    void BtnReadBlockClick();
    void BtnWriteClick();
    void BtnReadCoilsClick();
    void BtnWriteCoilClick();
    void tmrRefreshTimer();

    void ShowWriteResult(VKMBTestComm::WriteResult r);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

extern TfrmMBTestComm *frmMBTestComm;
