#pragma once
// The communication log window: the port, read and write lines of the port object, the data-logger
// trace, the Modbus master's status, the PC's memory and a hex/decimal converter. Docked into the
// main window's Message page, or shown as a window of its own.
//
// Its behaviour is in VKCommLogModel; this class lays out the pages and shows the lists.
#include "TVKCommLog.h"
#include "VKCommLogModel.h"

#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// An HTML list showing a log list: lines appear in the list's order whichever thread added them,
// and the oldest go once the list holds TVKLogList::MaxLines.
class VKLogListView : public QTextBrowser
{
public:
    explicit VKLogListView(TVKLogList *list, QWidget *parent = nullptr);
    TVKLogList *List() const { return m_list; }
    // Lines shown, as plain text (tests, saving what is on screen).
    int LineCount() const;
    // Brings the view up to date with its list at once (normally done by queued notifications).
    void CatchUp();

private:
    void Reset();
    TVKLogList *m_list;
    quint64 m_mark = 0;
};

class TFormMSG : public QWidget
{
    Q_OBJECT
public:
    // The lists of the port object's log (VKCommLog() by default) and the port (PortaSeriale when
    // none is set).
    explicit TFormMSG(QWidget *parent = nullptr);
    explicit TFormMSG(TVKCommLog &log, QWidget *parent = nullptr);
    ~TFormMSG() override;

    void SetPort(TVKSerPortMBus *port) { m_flags.SetPort(port); }
    TVKSerPortMBus *Port() const { return m_flags.Port(); }
    TVKCommLog &Log() const { return m_log; }

    // Docking: borderless, filling the page; undocking: a sizeable window of its own, of the given
    // size (the main window's).
    void VKDock(QWidget *page);
    void VKUndock(const QSize &size);
    bool IsDocked() const { return m_docked; }

    // The data-logger client's trace: added (from any thread) while "En Polling Log" of the Log
    // Msg page is ticked.
    void VKAddLogMsg(const QString &line);
    TVKLogList LogMsgList{QStringLiteral("memoLogMsg")};
    TVKLogList ActionsList{QStringLiteral("MemoActions")};

    // Shows the Modbus test window ("Test" buttons); by default frmMBTestComm.
    std::function<void()> ShowTestWindow;
    // Language tables of the registry's recipes for the memory page (file names).
    std::function<QStringList()> LanguageFiles;
    QString MainLanguageFile = QStringLiteral("LNG_MAIN.lng");

    // Actions as the user triggers them.
    void SelectPage(QWidget *page);   // one of the page panels below
    void GetRSPortStatus();           // the status memo
    void VKRefreshMem();
    // Save Log: asks for the file (Logs.txt in the program folder proposed); false when cancelled
    // or not written.
    bool SaveLog();

    QListWidget *AdvVerticalPolyList1 = nullptr;
    QListWidgetItem *LIPortCom = nullptr, *LIPortEth = nullptr, *LIModbusRead = nullptr, *LIModbusWrite = nullptr,
                    *LIModbusLogMsg = nullptr, *LIModbusStatus = nullptr, *LISysMem = nullptr;
    QStackedWidget *pnlMsg = nullptr;
    QWidget *pnlCom = nullptr, *pnlRead = nullptr, *pnlWrite = nullptr, *pnlLogFunction = nullptr, *pnlStatus = nullptr,
            *APMem = nullptr;

    VKLogListView *MemoMsgDev = nullptr;
    VKLogListView *MemoActions = nullptr;
    VKLogListView *MemoMsgLog = nullptr;
    VKLogListView *MemoMsgWriteLog = nullptr;
    VKLogListView *memoLogMsg = nullptr;

    QCheckBox *CBLog = nullptr;                  // En Log
    QCheckBox *zcCheckBox2 = nullptr;            // Only Error
    QCheckBox *CheckBox1 = nullptr;              // En Detail
    QCheckBox *zcCheckBox1 = nullptr;            // En Polling Log (WRITE)
    QCheckBox *CBLogLoggingFunc = nullptr;       // En Polling Log (Log Msg)
    QCheckBox *CBLogLoggingFuncShowData = nullptr;   // Show Data
    QPushButton *BtnSaveLogRead = nullptr, *BtnSaveLogWrite = nullptr;
    QPushButton *BtnTestCom = nullptr, *BtnTestRead = nullptr;

    QPlainTextEdit *memoSettings = nullptr;
    QPushButton *BtnRefreshStatus = nullptr;

    QLabel *lblMemCaption = nullptr;
    QTextBrowser *MemText = nullptr;
    QProgressBar *VrScope = nullptr;
    QCheckBox *CBScopeEnable = nullptr;
    QTimer ScopeTimer;

    QLineEdit *txtHex = nullptr, *txtDec = nullptr, *txtHex2 = nullptr;
    QSpinBox *txtDec2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Build();
    QWidget *BuildComPage();
    QWidget *BuildReadPage();
    QWidget *BuildWritePage();
    QWidget *BuildLogMsgPage();
    QWidget *BuildStatusPage();
    QWidget *BuildMemPage();
    QWidget *BuildConverter();
    VKLogListView *NewList(TVKLogList *list, const char *name, QWidget *parent);
    void ShowHint(const QUrl &link);
    void ScopeTick();

    TVKCommLog &m_log;
    VKCommLogFlags m_flags;
    std::atomic<bool> m_logMsgOn{false};
    bool m_docked = false;
};

extern TFormMSG *FormMSG;
