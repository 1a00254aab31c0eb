#pragma once
// The main window: navigator on the left, model pages on the right (home page first), a thin
// progress bar above the status bar, and the six-panel status bar.
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "VKFuncLang.h"
#include "VKHelpPanel.h"

class QAction;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class BusyIndicator;
class TVKNavigatorView;

class QPushButton;

class TFormMain : public QMainWindow, public LNGCaptionSink
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Status bar: panel 0 spare, 1 port and baud (rich text), 2 progress, 3 picture, 4 Num Lock
    // (no portable state: left empty), 5 clock "dd/mm/yyyy hh:mm:ss".
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanel[6] = {};
    QProgressBar *StatusProgress = nullptr;   // panel 2
    BusyIndicator *CPSearch = nullptr;        // shown while a unit is searched
    QProgressBar *PBRecLoad = nullptr;        // thin bar above the status bar (scale editor)

    QWidget *APPPager = nullptr;              // navigator area
    QStackedWidget *APPPages = nullptr;       // model pages; APPHome first
    QWidget *APPHome = nullptr;
    // Navigator list and the model pages with their tabs (VKNavigatorWidget.h).
    TVKNavigatorView *Navigator = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *Button1 = nullptr;           // hidden: opens the data-logger window
    QLabel *imgMain = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *actExit = nullptr;
    QAction *actSpecial = nullptr;            // hidden; checked when special parameters are on

    // Look of the help panels the pages show.
    TVKHelpPanelStyler HelpStyler;

    // Message of the single-instance guard, set at creation from the language tables.
    QString RunOnceMessage;

    // Sets status panel 1 (the port text of the port object, in the program's markup).
    void SetPortStatus(const QString &markup);
    void UpdateClock();
    static QString ClockText(const QDateTime &t);

    // Close steps, also callable directly: true when the user answered Yes and the threads and the
    // port were released.
    bool FormCloseQuery();
    void FormClose();

    // Captions from the language tables, by component name (names compare without case).
    void setCaption(const QString &name, const QString &text) override;
    void setHint(const QString &name, const QString &text) override;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;
    // The first showing brings up the messages held during start-up.
    void showEvent(QShowEvent *e) override;

private:
    void FormCreate();
    void BuildStatusBar();
    void LoadCustomerIcon();
    QTimer m_clock;
    bool m_closed = false;
    // Dimensions taken from the design size, cut to the screen at start; set once placed.
    bool m_fitWidth = true;
    bool m_fitHeight = true;
    bool m_placed = false;
};

extern TFormMain *FormMain;
