#include "VKStartup.h"
#include <algorithm>
#include "SafeSaveFile.h"
#include "VKFuncLang.h"
#include "IUnsavedEdits.h"
#include "VKComposition.h"
#include "TFormGatrel.h"
#include "VKMainCommands.h"
#include "FormCallFunction.h"
#include "FormMSG.h"
#include "FormOption.h"
#include "FormTalReport.h"
#include "FormVK47SimpleSetValue.h"
#include "TFormSecurity.h"
#include "TFormSVSelectModel3.h"
#include "frmMBTestCom.h"
#include "TFormDataLog.h"
#include "TFormDownUpload.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TFormMain.h"
#include "TLNGLang2System.h"
#include "TFormScopeExport.h"
#include "TFormVKScope.h"
#include "TformTALIXZelScope.h"
#include "TVKCommLog.h"
#include "TVKConfigurator.h"
#include "TVKSerPortMBus.h"
#include "VKHelp.h"
#include "VKBallon.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "TFormTalixZelTune.h"
#include "TFormWitzFastSet.h"
#include "VKToolOpeners.h"
#include "VKToolkitTranslation.h"
#include "VKWait.h"
#include "VKWheelPolicy.h"
#include "VKWindowPlacement.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start-up balloon sits on the main window's lower left corner. It is placed and shown once the
// window is on screen: the window manager's frame, part of where the balloon goes, is known only
// then, and mapping a second window first would keep the main window off screen the longer. The
// balloon fades in from transparent, so nothing of it could be seen earlier anyway.
class BalloonOnMainWindow : public QObject
{
public:
    explicit BalloonOnMainWindow(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    static void show(QWidget *window)
    {
        if (!FormBallon || !window)
            return;
        const QRect g = window->frameGeometry();
        FormBallon->VKShow(g.left() + 10, g.top() + g.height() - FormBallon->height() - 30, BubbleWidget::TopLeft,
                           LNG_Text(QStringLiteral("MAIN"), QStringLiteral("SelectTheModel"), QStringLiteral("Select the model")));
    }

private:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                show(m_window);
                deleteLater();
            });
        }
        return false;
    }

    QWidget *m_window;
};

void ShowBalloonOnMainWindow(QWidget *window)
{
    if (window && window->isVisible())
        BalloonOnMainWindow::show(window);
    else if (window)
        new BalloonOnMainWindow(window);
}

QStringList g_order;
QList<QPointer<QObject>> g_owned;   // in creation order
std::unique_ptr<VKRunOnce> g_runOnce;

template <class T>
T *createHidden(T *&global, const char *className)
{
    global = new T();
    g_order << QString::fromLatin1(className);
    g_owned << global;
    return global;
}
#define VK_CREATE_HIDDEN(global, T) createHidden<T>(global, #T)

QString withSlash(const QString &dir)
{
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString RunOnceFaultText(const VKRunOnce &guard)
{
    switch (guard.fault()) {
    case VKRunOnce::Fault::Link:
        return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("SYS_RunOnce_Link"));
    case VKRunOnce::Fault::Folder:
        return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("SYS_RunOnce_Folder"));
    default:
        return guard.systemError();
    }
}

} // namespace

// ---- single-instance guard ----

// The system's own lock on an open file: it goes with the copy that holds it, however that copy
// ends, so a crashed copy leaves nothing to take over and no process number to misread. A lock
// file planted as a link elsewhere is not followed. A guard that cannot even open its file lets
// the copy run as the first, and says why.
VKRunOnce::VKRunOnce(const QString &lockFile)
{
    m_path = lockFile.isEmpty() ? defaultLockFile() : lockFile;
    const QByteArray native = QFile::encodeName(m_path);
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool found = ::lstat(native.constData(), &st) == 0;
        if (found && S_ISLNK(st.st_mode))
            m_fault = Fault::Link;
        else if (found && S_ISDIR(st.st_mode))
            m_fault = Fault::Folder;
        else
            m_fault = Fault::Other;
        m_systemError = QString::fromLocal8Bit(::strerror(error));
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_first = false;
        ::close(m_fd);
        m_fd = -1;
    }
}

VKRunOnce::~VKRunOnce()
{
    if (m_fd >= 0)
        ::close(m_fd);   // releases the lock
}

QString VKRunOnce::defaultLockFile()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/ampora.lock");
}

bool VKIsFirstInstance() { return !g_runOnce || g_runOnce->isFirst(); }

void VKOwnUntilEnd(QObject *window) { g_owned << window; }

// ---- start-up ----

QStringList VKStartupWindowOrder() { return g_order; }

VKPortStartSettings VKReadPortStartSettings()
{
    VKPortStartSettings s;
    s.waitAfterCall = VKIniInteger("DEV1", "WaitAfterCall");
    s.port = VKPortSetting();
    s.pollDelay = VKIniInteger("DEV1", "PollDelay");
    s.timeOut = VKIniInteger("DEV1", "TimeOut");
    s.guardTime = VKIniInteger("DEV1", "GuardTime");
    return s;
}

TFormMain *VKStartApplication(const VKStartOptions &options)
{
    // A write over the file-size limit (ulimit -f) must fail as a write (EFBIG), reported as any
    // failed save, not end the program with every unsaved edit: the toolkit's own writes (its
    // file dialog's settings) included.
    ::signal(SIGXFSZ, SIG_IGN);
    // 1. Application title.
    QApplication::setApplicationName(QStringLiteral("Ampora"));
    // The style keeps rendered control parts for reuse. Its default allowance (10 MB) fills up
    // once a few pages with many spin boxes, sliders and lists have been shown, and is then held
    // for good. The parts of the page on screen (a few sizes of each control) fit in half a
    // megabyte; what falls out is drawn again when next needed.
    QPixmapCache::setCacheLimit(512);   // kB
    // A control that writes to a unit takes the wheel only once the user has chosen it: a page
    // scrolled under the pointer must not step whatever slides beneath it.
    VKWheelPolicy::Install();
    // Every window and dialog opens inside the screen and no dialog opens under a window that
    // stays on top.
    VKWindowPlacement::Install();
    VKApplicationPath = withSlash(options.applicationPath.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    : options.applicationPath);
    VKDeviceOverride = options.device;
    g_runOnce = std::make_unique<VKRunOnce>(options.lockFile);
    g_order.clear();
    g_owned.clear();
    // Messages of the start-up wait for the main window (shown by its first showing).
    VKDropHeldMessages();
    VKHoldMessages(true);
    // What the lower layers ask of the program, before anything asks.
    VKInstallCompositionHooks();

    // 2. Main window (its creation opens the settings and prepares the window).
    FormMain = new TFormMain();
    g_order << QStringLiteral("TFormMain");
    // The toolkit's own texts (file dialogs, standard buttons) in the language of the tables.
    VKInstallToolkitTranslation(LNG_MainTable() ? int(LNG_MainTable()->ActiveLang)
                                                : VKIniInteger("LNG", "Lang"));

    // 3. Long-lived windows, hidden, in this order: the log-in, the message box and the wait box,
    // which anything may need at any time. The others (set-value dialog, communication log,
    // options, scope export, report, trend scope, Modbus test window, raw function sender) are
    // built at their first use, each by the command or opener that shows it; the spare SOLVARA
    // wizard of the global FormSVSelectModel3 has no use and is not built.
    VK_CREATE_HIDDEN(FormSecurity, TFormSecurity);
    VK_CREATE_HIDDEN(VKMsg, TVKMsg);
    VK_CREATE_HIDDEN(FormWait2, TFormWait2);

    // 4. User initialisation.
    NUXUserInitialization();
    // Once the folders are known from the settings.
    if (g_runOnce->isFirst() && g_runOnce->fault() == VKRunOnce::Fault::None)
        VKRemoveSaveLeftovers();

    // A second copy says so and carries on: both copies run on the same settings, whose writes
    // replace the file atomically.
    if (!g_runOnce->isFirst())
        VKShowMsg(FormMain->RunOnceMessage, VKclInfo, VKbtOk);
    else if (g_runOnce->fault() != VKRunOnce::Fault::None)
        VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("SYS_RunOnce_NoGuard"))
                      .arg(g_runOnce->lockFile().toHtmlEscaped(), RunOnceFaultText(*g_runOnce).toHtmlEscaped()),
                  VKclAlarm, VKbtOk);
    VKHoldMessages(false);
    return FormMain;
}

QList<VKSaveFolder> VKSaveFolders()
{
    const QString app = VKApplicationPath;
    QList<VKSaveFolder> folders = {
        {app, {QStringLiteral("ini")}},                                      // the settings
        {app + QStringLiteral("doc/"), {QStringLiteral("lng")}},              // the language tables
        {app + QStringLiteral("scl/"), {QStringLiteral("scl"), QStringLiteral("ini")}},
        {app + QStringLiteral("rec/"), {QStringLiteral("rec"), QStringLiteral("ini")}},   // and the logger's
        {app + QStringLiteral("logs/"), {QStringLiteral("txt")}},
    };
    // The help texts, one folder per language.
    const QDir doc(app + QStringLiteral("doc/"));
    for (const QString &hlp : doc.entryList({QStringLiteral("hlp*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        folders.append({doc.filePath(hlp) + QLatin1Char('/'), {QStringLiteral("ini")}});
    // The recipe folder of the settings, when it names one (a relative one lies in the program's).
    if (const QString rec = OptRecDir.trimmed(); !rec.isEmpty()) {
        const QString folder = withSlash(QDir::isAbsolutePath(rec) ? rec : app + rec);
        auto same = std::find_if(folders.begin(), folders.end(), [&](const VKSaveFolder &f) { return f.folder == folder; });
        if (same == folders.end())
            folders.append({folder, {QStringLiteral("rec")}});
        else if (!same->kinds.contains(QStringLiteral("rec")))
            same->kinds << QStringLiteral("rec");
    }
    return folders;
}

QStringList VKRemoveSaveLeftovers()
{
    QStringList removed;
    for (const VKSaveFolder &f : VKSaveFolders()) {
        // The tables folder also holds the copies earlier versions' table saves left.
        const QStringList names = f.folder == VKApplicationPath + QStringLiteral("doc/")
                                      ? TLNGLang2System::RemoveSaveLeftovers(f.folder)
                                      : SafeSaveFile::RemoveLeftovers(f.folder, f.kinds);
        for (const QString &name : names)
            removed << f.folder + name;
    }
    return removed;
}

void NUXUserInitialization()
{
    // 1-5. Port settings, log lists and instruments.
    VKSetupPort(VKReadPortStartSettings());
    // 6. Port status.
    FormMain->SetPortStatus(VKPortStatusText());
    // 7. Parameter count of the 3-phase SOLVARA and VK58E: exactly "EXT" is the extended one.
    VKApplySolvaraType(VKGetIniValue("SOLVARA3PH", "Type") == QLatin1String("EXT"));
    // 8. Version.
    FormMain->lblVersion->setText(QStringLiteral("Ver:") + QStringLiteral(AMPORA_VERSION));
    // 9. Home-page picture.
    const QString splash = VKGetIniValue("CUSTOMER", "Splash");
    if (QPixmap pm; !splash.isEmpty() && VKLoadPicture(VKApplicationPath + splash, &pm))
        FormMain->imgMain->setPixmap(pm);
    // 10-11. Option flags and folders.
    OPT_LoadOptions();
    if (VKEnableSpecialPar)
        FormMain->actSpecial->setChecked(true);
    // 12. No model active.
    VKActiveRecipe.clear();
    GRP_StartAddress = 1;
    GRP_EndAddress = 2;
    // 13. Navigator.
    VKShowTabs(FormMain);
    // 14. Balloon near the navigator.
    if (!FormBallon) {
        FormBallon = new TFormBallon();
        g_owned << FormBallon;
    }
    ShowBalloonOnMainWindow(FormMain);
    // 15. The options dialog acts on the running program once it is built (on first use).
    VKWireOptions(FormMain);
}

void VKEndApplication()
{
    VKRemoveToolkitTranslation();
    VKHoldMessages(false);
    VKDropHeldMessages();
    for (int i = int(g_owned.size()) - 1; i >= 0; --i)
        delete g_owned[i].data();
    g_owned.clear();
    VKRemoveCompositionHooks();
    // The windows built on first use by the commands (each clears its global).
    delete FormCallFunction;
    delete frmMBTestComm;
    delete FormTalReport;
    delete FormOption;
    delete FormMSG;
    delete FormVK47SimpleSetValue;
    delete FormScopeExport;
    FormSecurity = nullptr;
    FormVK47SimpleSetValue = nullptr;
    FormMSG = nullptr;
    FormOption = nullptr;
    FormScopeExport = nullptr;
    FormTalReport = nullptr;
    delete FormDataLog;
    FormDataLog = nullptr;
    delete formTALIXZelScope;   // nulls the global
    FormVKScope = nullptr;
    delete FormTalixZelTune;   // each clears its global
    delete FormTalixSTune;
    // The communication log is this run's: a program started again in this process starts with
    // an empty one, as a new process does.
    VKCommLog().MemoMsgDev.Clear();
    VKCommLog().MemoMsgLog.Clear();
    VKCommLog().MemoMsgWriteLog.Clear();
    // The recipe transfers' windows: a program started again shows none of this one's transfers.
    VKFreeTransferDialogs();
    delete FormDownUpload;
    delete FormSimpleDownLoad;
    delete FormSimpleUpLoad;
    FormSVSelectModel3 = nullptr;
    frmMBTestComm = nullptr;
    FormCallFunction = nullptr;
    delete FormMain;
    FormMain = nullptr;
    delete PortaSeriale;
    PortaSeriale = nullptr;
    delete VKHLP_Simple;
    VKHLP_Simple = nullptr;
    delete VKConfigurator;
    VKConfigurator = nullptr;
    OPT_Free();
    g_runOnce.reset();
    // A program started again in this process asks about its windows' edits afresh.
    VKSetUnsavedEditsSettled(false);
}
