#include "TFormMain.h"
#include "VKSteadyWidth.h"
#include "BusyIndicator.h"
#include "IUnsavedEdits.h"
#include "IniFile.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKHeapTrim.h"
#include "VKIni.h"
#include "VKMainCommands.h"
#include "VKMsgBox.h"
#include "VKNavigatorWidget.h"
#include "VKRichText.h"
#include "VKStartup.h"
#include "VKToolOpeners.h"
#include "VKUtils.h"
#include "VKWindowBuffer.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TFormMain *FormMain = nullptr;

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    FormCreate();
}

TFormMain::~TFormMain()
{
    VKSetProgressPanel(nullptr, nullptr);
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::BuildStatusBar()
{
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    setStatusBar(StatusBar);

    auto *box = new QWidget(StatusBar);
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    // Design widths, kept as proportions so that a smaller window still shows every panel.
    const int widths[6] = {435, 404, 195, 75, 75, 310};
    for (int i = 0; i < 6; ++i) {
        QWidget *panel = nullptr;
        if (i == 2) {
            StatusProgress = new QProgressBar(box);
            StatusProgress->setObjectName(QStringLiteral("StatusProgress"));
            StatusProgress->setTextVisible(true);
            StatusProgress->setRange(0, 100);
            StatusProgress->setValue(0);
            panel = StatusProgress;
        } else {
            auto *l = new QLabel(box);
            l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
            l->setFrameShape(QFrame::StyledPanel);
            StatusPanel[i] = l;
            panel = l;
        }
        panel->setMinimumWidth(i == 5 ? 130 : 30);
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lay->addWidget(panel, widths[i]);
        if (i == 1) {
            CPSearch = new BusyIndicator(box);
            CPSearch->setObjectName(QStringLiteral("CPSearch"));
            CPSearch->setStep(20);
            CPSearch->setInterval(100);
            CPSearch->setFixedSize(24, 24);
            CPSearch->setEnabled(false);
            // Its place is kept while it is hidden: a search that shows it moves no panel.
            VKKeepRoomWhenHidden(CPSearch);
            CPSearch->hide();
            lay->addWidget(CPSearch);
        }
    }
    StatusPanel[1]->setTextFormat(Qt::RichText);
    SetPortStatus(TVKSerPortMBus::StatusPortWord() + QStringLiteral(" <BR>Baud:"));
    StatusPanel[5]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusBar->addWidget(box, 1);
    StatusBar->setFixedHeight(35);
    VKSetProgressPanel(StatusProgress, this);

    connect(&m_clock, &QTimer::timeout, this, &TFormMain::UpdateClock);
    m_clock.start(1000);
    UpdateClock();
}

QString TFormMain::ClockText(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

void TFormMain::UpdateClock()
{
    StatusPanel[5]->setText(ClockText(QDateTime::currentDateTime()));
}

void TFormMain::SetPortStatus(const QString &markup)
{
    QLabel *panel = StatusPanel[1];
    // The port's state is read whole (a long device name, a timeout in any language): the panel
    // takes the width its text needs and the panels beside it give way. It takes it for every
    // state the port can show as it is set (answering, no answer, not opened, searching), so a
    // change of state moves nothing beside it; only another port or baud rate may.
    QStringList texts{markup};
    if (PortaSeriale)
        texts += PortaSeriale->StatusBarTexts();
    int width = 30;
    for (const QString &t : std::as_const(texts)) {
        panel->setText(VKRichText::toQtHtml(t));
        width = std::max(width, panel->sizeHint().width());
    }
    panel->setText(VKRichText::toQtHtml(markup));
    panel->setMinimumWidth(width);
}

void TFormMain::LoadCustomerIcon()
{
    const QString name = VKGetIniValue("CUSTOMER", "FormIcon");
    if (name.isEmpty())
        return;
    const QString path = VKApplicationPath + name;
    if (QFileInfo(path).isFile()) {
        QIcon icon(path);
        if (!icon.isNull())
            setWindowIcon(icon);
    }
}

void TFormMain::FormCreate()
{
    // Design: menu, navigator area, page area with the home page, record-load bar, status bar.
    mnuFile = menuBar()->addMenu(tr("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    actExit = new QAction(tr("Exit"), this);
    actExit->setObjectName(QStringLiteral("actExit"));
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    mnuFile->addAction(actExit);
    actSpecial = new QAction(tr("Special"), this);
    actSpecial->setObjectName(QStringLiteral("actSpecial"));
    actSpecial->setCheckable(true);
    actSpecial->setVisible(false);
    addAction(actSpecial);

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *h = new QHBoxLayout;
    APPPager = new QWidget(central);
    APPPager->setObjectName(QStringLiteral("APPPager"));
    APPPager->setFixedWidth(220);
    APPPages = new QStackedWidget(central);
    APPPages->setObjectName(QStringLiteral("APPPages"));
    APPHome = new QWidget(APPPages);
    APPHome->setObjectName(QStringLiteral("APPHome"));
    auto *hv = new QVBoxLayout(APPHome);
    imgMain = new QLabel(APPHome);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(APPHome);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    hv->addWidget(imgMain, 1);
    hv->addWidget(lblVersion);
    Button1 = new QPushButton(QStringLiteral("Data Log"), APPHome);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setVisible(false);
    connect(Button1, &QPushButton::clicked, this, [] { VKOpenTool(TVKTool::DataLog); });
    APPPages->addWidget(APPHome);
    h->addWidget(APPPager);
    h->addWidget(APPPages, 1);
    v->addLayout(h, 1);
    PBRecLoad = new QProgressBar(central);
    PBRecLoad->setObjectName(QStringLiteral("PBRecLoad"));
    PBRecLoad->setRange(0, 192);
    PBRecLoad->setTextVisible(false);
    PBRecLoad->setFixedHeight(6);
    PBRecLoad->hide();
    v->addWidget(PBRecLoad);
    setCentralWidget(central);
    BuildStatusBar();
    resize(1494, 837);
    // The window's buffer is made now, its pages provided while the rest is built.
    VKPrepareWindowBuffer(this);

    // 1. Navigator: items, series sections with their expand handlers, the model pages (whose
    // classes start-up installed).
    Navigator = new TVKNavigatorView(this, APPPager, APPPages);
    VKMainNavigator = Navigator;
    PageDock = &Navigator->Dock();
    // 2. Settings file.
    OPT_Init();
    // 3-4. Branding.
    LoadCustomerIcon();
    setWindowTitle(VKGetIniValue("CUSTOMER", "ApplicationName"));
    // 5. Model registry with every recipe, scale table and language table.
    const QList<VKMsgShown> heldBefore = VKHeldMessages();
    VKCreateConfigurator();
    if (const QString fault = OPT_FileFaultMessage(); !fault.isEmpty()) {
        // A damaged settings file is told once, before what follows from it. With the shipped
        // defaults standing in, every model finds its tables, and a table still missing is a fault
        // of its own; without them no model names its revision, and each table missing for that
        // one reason is not told again.
        const QList<VKMsgShown> held = VKHeldMessages();
        VKDropHeldMessages();
        for (const VKMsgShown &m : held.mid(0, heldBefore.size()))
            VKShowMsg(m.text, m.colour, m.kind);
        VKShowMsg(fault, VKclAlarm, VKbtOk);
        if (OPT_ShippedDefaultsUsed())
            for (const VKMsgShown &m : held.mid(heldBefore.size()))
                VKShowMsg(m.text, m.colour, m.kind);
    }
    // 6. Status bar: "HideStatusBar" set (or missing) means shown.
    StatusBar->setFixedHeight(35);
    StatusBar->setVisible(OPT_ReadBool("OPT", "HideStatusBar", true));
    // 7. Port object, closed.
    VKCreatePort(this);
    // 8. Window size: empty keeps the design size, a non-number gives 1024 x 768.
    const QString sx = VKGetIniValue("CUSTOMER", "SizeX");
    const QString sy = VKGetIniValue("CUSTOMER", "SizeY");
    if (!sx.isEmpty()) {
        int w = 1024;
        if (!IniFile::parseInteger(sx, &w))
            w = 1024;
        resize(w, height());
    }
    if (!sy.isEmpty()) {
        int hgt = 768;
        if (!IniFile::parseInteger(sy, &hgt))
            hgt = 768;
        resize(width(), hgt);
    }
    // The design size is wider than many laptop screens: a size the settings do not give is cut
    // to the screen when the window first shows (showEvent), so the pages' controls are not born
    // off screen.
    m_fitWidth = sx.isEmpty();
    m_fitHeight = sy.isEmpty();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // 9. Menus and actions, captioned by the next step.
    VKInstallMainCommands(this);
    // 10. Captions from the language tables.
    VKLoadMenuCaptions(this);
    // 11. Help panels.
    VKInitHelp(this);
    // 12. Expert and Scale tabs.
    VKHideExpertTabs(this, OPT_ReadBool("OPT", "Expert", false));
    // 13. Text of the single-instance guard.
    RunOnceMessage = LNG_GetString("MSG", "SYS_Already_running");
}

bool TFormMain::FormCloseQuery()
{
    // Unsaved edits, of recipes and of the editor windows, are never dropped without asking.
    if (!VKMainCommands::AskSaveUnsavedEdits())
        return false;
    if (VKShowMsg(LNG_GetString("MSG", "SYS_Exit"), VKclInfo, VKbtYesNo) != VKResYes)
        return false;
    // The tool windows close after this window, as the program ends: what was answered stands.
    VKSetUnsavedEditsSettled(true);
    VKFreePollingThreads();
    VKReleasePort();
    return true;
}

void TFormMain::FormClose()
{
    // The model-code check switched off for this run is on again at the next start.
    if (OptTALIXUnChkModel)
        VKPutIniBool("INSTRUM", "NoCheck121", false);
    OPT_Free();
    m_clock.stop();
    m_closed = true;
    emit closed();
}

namespace {
QObject *findByName(QObject *root, const QString &name)
{
    for (QObject *o : root->findChildren<QObject *>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}
} // namespace

void TFormMain::setCaption(const QString &name, const QString &text)
{
    QObject *o = findByName(this, name);
    if (auto *a = qobject_cast<QAction *>(o))
        a->setText(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(text);
    else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setWindowTitle(text);
}

void TFormMain::setHint(const QString &name, const QString &text)
{
    QObject *o = findByName(this, name);
    if (auto *a = qobject_cast<QAction *>(o)) {
        a->setToolTip(text);
        a->setStatusTip(text);
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
        w->setToolTip(text);
    }
}

void TFormMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Cut to the screen it shows on, frame included (the window manager's frame is known only now).
    if (!m_placed && !e->spontaneous()) {
        m_placed = true;
        if (QScreen *s = screen()) {
            const QRect avail = s->availableGeometry();
            const QRect frame = frameGeometry();
            const int w = m_fitWidth ? std::min(width(), width() - (frame.width() - avail.width())) : width();
            const int h = m_fitHeight ? std::min(height(), height() - (frame.height() - avail.height())) : height();
            if (w != width() || h != height())
                resize(w, h);
            QPoint at = frameGeometry().topLeft();
            if (m_fitWidth)
                at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - frameGeometry().width())));
            if (m_fitHeight)
                at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - frameGeometry().height())));
            if (at != frameGeometry().topLeft())
                move(at);
        }
        VKPrefaultWindowBuffer(this);
    }
    // Once the window is on screen (the next turn of the event loop), not from inside its
    // showing: a modal box must not run inside a show event.
    if (!VKHeldMessages().isEmpty())
        QTimer::singleShot(0, this, [] { VKShowHeldMessages(); });
    // Start-up's temporaries (table checks, captions) are freed by now.
    VKTrimHeapSoon();
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}
