#pragma once
// The options dialog: language, serial port and baud with a connection test, the VK58M/VK64
// default addresses, option flags, folders, the status bar and which models the navigator shows.
// A tool window on top, opened without blocking on one of its pages and hidden on close.
//
// Its behaviour is VKOptionsModel's; this class lays out the controls, loads them with their
// signals blocked on every showing and forwards user actions only, so showing and closing the
// dialog never writes a setting.
#include "TVKAddressSpin.h"
#include "VKOptionsModel.h"

#include <QComboBox>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableWidget;

// Port list whose items are read again from the system each time it opens.
class VKPortComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToShowPopup();
};

class TFormOption : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOption(QWidget *parent = nullptr);
    ~TFormOption() override;

    // Wiring to the port, the registry and the main window; rebuilds the models grid.
    void SetHost(const VKOptionsHost &host);
    VKOptionsModel Model;

    // Shows the dialog (not modally) on a page: OPLanguage, OPSerialPort or OPOptions.
    void VKShowPage(QWidget *page);
    // Captions of the visible controls from the language tables.
    void VKLanguage();

    QTabWidget *Pager = nullptr;
    QWidget *OPSerialPort = nullptr;
    QWidget *OPVK_ORLA = nullptr;
    QWidget *OPDefAddress = nullptr;
    QWidget *OPLanguage = nullptr;
    QWidget *OPOptions = nullptr;
    QWidget *OPView = nullptr;
    QWidget *OPShowInstr = nullptr;
    QStatusBar *StatusBar = nullptr;
    QPushButton *GBScope = nullptr;   // "OK"

    QGroupBox *GBLanguages = nullptr;
    QRadioButton *RBLang[6] = {};     // RBLang1 .. RBLang6, tags 1..6
    QButtonGroup *LangGroup = nullptr;

    VKPortComboBox *CBCom = nullptr;
    QComboBox *CBBaud = nullptr;
    QCheckBox *CBAutoBaud = nullptr;
    QRadioButton *RBRS232 = nullptr;
    QGroupBox *GBTestConn = nullptr;
    QPushButton *Button6 = nullptr;   // "Test"
    QLabel *lblStsCom = nullptr;
    QLabel *lblAddTest = nullptr;
    QLabel *lblBaudRate = nullptr;   // the rate in use, beside "Baud rate"

    QCheckBox *CBVK47EddEnab = nullptr;
    QCheckBox *CBVK64EddEnab = nullptr;
    TVKAddressSpin *txtVK47Address = nullptr;
    TVKAddressSpin *txtVK64Address = nullptr;

    QGroupBox *GMListOpt = nullptr;
    QCheckBox *CBSVData = nullptr;
    QLabel *lblDefDir = nullptr;
    QLabel *lblDefDirImg = nullptr;
    QLineEdit *RecDirectory = nullptr;
    QLineEdit *ImgDirectory = nullptr;
    QPushButton *BtnRecDirectory = nullptr;
    QPushButton *BtnImgDirectory = nullptr;
    QCheckBox *CBTALIXUnChkModel = nullptr;

    QCheckBox *CBHideToolBar = nullptr;
    QCheckBox *CBHideStatusBar = nullptr;

    QTableWidget *SGActiveModel = nullptr;
    QLineEdit *txtIPAddr = nullptr;   // hidden network fields, kept and written on OK
    QLineEdit *txtIPPort = nullptr;

    // Handlers (public so that the main window and tests can drive them as the user would).
    void CBComSelect(const QString &text);
    void CommitTypedPort();
    void CBBaudSelect(int index);
    void Button6Click();
    void GBScopeClick();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void BuildSerialPage();
    void BuildDefAddressPage();
    void BuildLanguagePage();
    void BuildOptionsPage();
    void BuildViewPage();
    void BuildShowInstrPage();
    void FillGrid();
    void FillPortList(const QStringList &ports, const QString &current);
    void LoadControls();
    void ChooseDirectory(QLineEdit *field);
    void SetPageVisible(QWidget *page, bool visible);
};

extern TFormOption *FormOption;
