#pragma once
// Program start and end: the long-lived windows in their fixed order, the user initialisation after
// them, the single-instance guard, and the steps that hand over to the port, the model registry and
// the polling threads.
#include <QString>
#include <QStringList>
#include <memory>

class QObject;
class TFormMain;

struct VKStartOptions {
    QString applicationPath;   // program folder; empty: the executable's folder
    QString device;            // --device: serial device for this run ([DEV1] NUX_Com is not changed)
    QString lockFile;          // single-instance lock; empty: in the user's runtime folder
};

// Start-up up to the message loop: application title, main window, the long-lived windows hidden
// and in order, NUXUserInitialization, then the "already running" message of a second copy.
TFormMain *VKStartApplication(const VKStartOptions &options);
// Deletes the long-lived windows and the main window once the message loop has ended.
void VKEndApplication();

void NUXUserInitialization();

// Copies that a save killed before its rename left (SafeSaveFile) in the folders the program's
// own saves write to, of the kinds of file it writes there: the program folder (settings), doc/
// and its help folders, scl/, rec/, logs/ and the recipe folder of the settings. Start-up runs it
// in the first copy of the program only. Returns the paths removed.
struct VKSaveFolder {
    QString folder;      // with a trailing slash
    QStringList kinds;   // extensions of the files the program writes there
};
QList<VKSaveFolder> VKSaveFolders();
QStringList VKRemoveSaveLeftovers();

// Class names of the long-lived windows in the order they were created (the main window first).
QStringList VKStartupWindowOrder();

// Single-instance guard: the first copy holds the lock; a second copy is told and carries on.
class VKRunOnce
{
public:
    explicit VKRunOnce(const QString &lockFile = QString());
    ~VKRunOnce();
    VKRunOnce(const VKRunOnce &) = delete;
    VKRunOnce &operator=(const VKRunOnce &) = delete;
    bool isFirst() const { return m_first; }
    // Why the guard could not take its lock file. The copy then runs as the first, but cannot
    // tell whether another one runs.
    enum class Fault { None, Link, Folder, Other };
    Fault fault() const { return m_fault; }
    QString systemError() const { return m_systemError; }   // for Other: the system's words
    QString lockFile() const { return m_path; }
    static QString defaultLockFile();

private:
    int m_fd = -1;   // holds the lock while open
    bool m_first = true;
    QString m_path;
    Fault m_fault = Fault::None;
    QString m_systemError;
};
bool VKIsFirstInstance();
// A window made on first use that VKEndApplication deletes, in the order of creation.
void VKOwnUntilEnd(QObject *window);

// Settings of the port as start-up reads them from [DEV1].
struct VKPortStartSettings {
    int waitAfterCall = 50;
    QString port;        // the --device path, or [DEV1] NUX_Com
    int pollDelay = 50;
    int timeOut = 1000;
    int guardTime = 0;   // silence after a time-out before the next request; 0: the time-out
};
VKPortStartSettings VKReadPortStartSettings();

// Steps handed to other subsystems (see VKStartupSteps.cpp): each does nothing until its
// subsystem provides the work.
void VKCreateConfigurator();                     // model registry and its Init
void VKCreatePort(TFormMain *main);              // PortaSeriale, not connected
// Port name of a [DEV1] NUX_Com value: a number n is "COMn" ("COM" when empty), anything else a
// device name or path as it is.
QString VKPortNameFromSetting(const QString &value);
void VKSetupPort(const VKPortStartSettings &s);  // settings, log lists, the 22 instruments
QString VKPortStatusText();                      // port text of the status bar
// The options dialog on the port, the registry, the status bar and the navigator, so that its
// changes apply at once.
void VKWireOptions(TFormMain *main);
void VKApplySolvaraType(bool extended);          // SOLVARA 3PH / VK58E 3PH parameter count
void VKLoadMenuCaptions(TFormMain *main);        // menu, navigator and tab captions
void VKInitHelp(TFormMain *main);                // help-panel reader on HLP_Simple.ini
void VKHideExpertTabs(TFormMain *main, bool expert);
void VKShowTabs(TFormMain *main);                // navigator visibility from [PAGES], collapsed
void VKFreePollingThreads();                     // every polling thread, in the fixed order
void VKReleasePort();                            // VKFree, then Disconnect when connected
