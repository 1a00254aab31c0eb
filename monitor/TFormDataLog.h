#pragma once
// The data-logger window: the left panel (clock, logging on/off and period, connection, file list,
// download, delete), the configuration and clock popups, the service "Commands" page, and the log
// file viewer on the right. Its behaviour lives in TVKDataLog; the form shows its state.
#include "TVKDataLog.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TFrameLogViewer;

class TFormDataLog : public QWidget
{
    Q_OBJECT
public:
    // line / poller: replaced by tests (defaults: a serial line, the C-family thread).
    explicit TFormDataLog(IVKDataLogLine *line = nullptr, IVKTestPoller *poller = nullptr, QWidget *parent = nullptr);
    ~TFormDataLog() override;

    void VKLanguage();
    TVKDataLog &Logic() { return *m_logic; }

    // Handlers, public so that tests drive them as the user does.
    void TBConnectClick() { m_logic->Connect(); }
    void TBDisconnectClick() { m_logic->Disconnect(); }
    void TBDownloadClick();
    void TBDeleteClick();
    void TBSetDateTimeClick();
    void TBConfigClick();
    void BtnSendCustomTimeClick();
    void AdvToolButton14Click() { close(); }
    void TBDataExplorerClick(bool down);

    QWidget *PGDownload = nullptr;
    QLabel *Label1 = nullptr, *lblDtetime = nullptr;
    QPushButton *TBSetDateTime = nullptr;
    QSlider *SS_LogEnabled = nullptr;
    QLabel *lblLogEnabled = nullptr;
    QLabel *lblLogTime = nullptr;
    QSpinBox *SE70 = nullptr;
    QPushButton *TBConfig = nullptr;
    QToolButton *AdvToolButton17 = nullptr;
    QLabel *lbl1 = nullptr;
    QListWidget *ListBox = nullptr;
    QPushButton *TBConnect = nullptr, *TBDisconnect = nullptr, *TBDownload = nullptr, *TBDelete = nullptr;
    QPushButton *AdvToolButton14 = nullptr;
    QToolButton *TBDataExplorer = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *ProgressText = nullptr;

    QWidget *AdvPanel1 = nullptr;
    TFrameLogViewer *LogViewer = nullptr;
    QWidget *OPCommands = nullptr;
    QList<QPushButton *> CommandButtons;

    // Configuration popup.
    QFrame *SPConfig = nullptr;
    QPushButton *AdvToolButton15 = nullptr, *btnRefresh = nullptr, *btnWriteLogConf = nullptr;
    QPushButton *btnAddRow = nullptr, *btnDelRow = nullptr, *btnConfigClose = nullptr;
    QLabel *lblNumFieldLog = nullptr;
    QTableWidget *SGLogConfTable = nullptr;
    QProgressBar *PBWriteLogConf = nullptr;

    // Clock popup.
    QFrame *SPDateTime = nullptr;
    QSpinBox *SEDay = nullptr, *SEMonth = nullptr, *SEYear = nullptr, *SEHour = nullptr, *SEMin = nullptr, *SESec = nullptr;
    QList<QLabel *> DateTimeLabels;
    QPushButton *btnSendCustom = nullptr, *btnSendPC = nullptr, *btnDateTimeClose = nullptr;

    // Shows the logic's state (public for tests).
    void ShowState();
    void ShowTable();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Build();
    void BuildConfigPopup();
    void BuildClockPopup();
    void CellChanged(int row, int col);
    QString T(const char *key) const;

    TVKDataLog *m_logic = nullptr;
    bool m_loading = false;
    bool m_shown = false;
    // A close asked for while the logic waits inside a handler, carried out once it is out.
    QTimer *m_deferredClose = nullptr;
};

extern TFormDataLog *FormDataLog;
