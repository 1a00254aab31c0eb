#pragma once
// Settings facade on NUXAPP.ini in the program folder. Every read has a default and never fails;
// every write reaches the file at once. All functions are safe before OPT_Init (reads give the
// default, writes are dropped).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IniFile;

extern IniFile *OPT_File;           // the open NUXAPP.ini, or null
extern QString VKApplicationPath;   // program folder, with a trailing '/'
extern QString OptRecDir;
extern QString OptImgDir;
extern bool OptSVVisulData;
extern bool OptCalConfirm;
extern bool OptUnitNotFound;
extern bool OptShowCode;
extern bool OptTALIXUnChkModel;
extern bool VKEnableSpecialPar;

// Opens NUXAPP.ini in VKApplicationPath (set from the executable's folder when empty).
void OPT_Init();
// Opens a given file instead (tests, or a program folder other than the executable's).
void OPT_InitFile(const QString &path);
// Releases the settings object (main window's final close).
void OPT_Free();
// A settings file holds a few kilobytes of options: one larger than this is none.
constexpr long long OPT_MaxFileSize = 1 << 20;
// The settings file's size when it is larger than a settings file may be (OPT_MaxFileSize):
// such a file is not read (every setting takes its default) and nothing is written into it.
// 0 for a file of a fitting size, a missing file or no settings object.
qint64 OPT_FileTooLarge();
// The settings file's last line has no line end (edited by hand, or cut): it is read as it is,
// except that where the shipped defaults hold the key of that line their value is taken.
bool OPT_LastLineCut();
// The settings file is damaged: a folder, a link that reaches no file, not a plain file, unreadable,
// too large, empty, cut (its last line has no line end), or, against the shipped defaults beside
// it (NUXAPP.ini.default), short of the sections they hold or of keys of the section it ends in.
// What a damaged file lacks is read from the shipped defaults, so every model still finds its
// tables. Nothing is written into one that a save would harm (all but one that only ends early at
// a line end, or is empty): a change holds for the run, and one message says it cannot be kept.
// A missing file is no damage but a first start: the shipped defaults give what they hold, and
// no message. The first change to a missing or empty file writes the shipped defaults with it,
// so that the next start finds a whole file. Decided when the file is opened.
bool OPT_FileDamaged();
// The shipped defaults stand in for what the settings file lacks (damaged, or a first start).
bool OPT_ShippedDefaultsUsed();
// The one message start-up shows for a damaged settings file, in the language of the tables:
// the file, what is wrong with it, where what it lacks comes from. Empty when it is not damaged.
QString OPT_FileFaultMessage();
// Whether a change written now is kept for the next start: false while the settings file is
// read-only or damaged so that it is not written (the change holds for this run only, and a
// message has said so).
bool OPT_ChangesKept();

QString VKGetIniValue(const QString &section, const QString &key);
bool VKGetIniBool(const QString &section, const QString &key);
void VKPutIniValue(const QString &section, const QString &key, const QString &value);
void VKPutIniBool(const QString &section, const QString &key, bool value);

// Direct reads with a default (a missing key, or a non-number for integers and booleans, gives it).
QString OPT_ReadString(const QString &section, const QString &key, const QString &def);
int OPT_ReadInteger(const QString &section, const QString &key, int def);
bool OPT_ReadBool(const QString &section, const QString &key, bool def);
void OPT_WriteString(const QString &section, const QString &key, const QString &value);
void OPT_WriteInteger(const QString &section, const QString &key, int value);

// A write that could not reach the disk (read-only folder, full disk) is reported once per run: by
// default as a red message box, or through this handler (tests, tools). Setting a handler re-arms
// the report. A settings file made read-only (no write permission in its mode) is never rewritten:
// writes go on in memory, so a change holds for the run, and that is reported once too (reason
// "read-only" to the handler).
using VKIniWriteErrorHandler = std::function<void(const QString &file, const QString &reason)>;
void VKSetIniWriteErrorHandler(VKIniWriteErrorHandler h);

// Every key the program keeps in NUXAPP.ini with the default that applies when it is missing.
// A few keys are read elsewhere with another default (HideStatusBar false and recDir/ImgDir empty in
// the options dialog, Lang "2" where help files are looked up); those callers pass their own.
struct VKIniKey {
    enum Kind { Text, Integer, Bool };
    QString section;
    QString key;
    Kind kind;
    QString def;   // "<app>" stands for VKApplicationPath
};
const QList<VKIniKey> &VKIniKeys();
// The 22 model keys, in model-index order (navigator keys "Pag" + key, sections "REVISIONS_" + key).
const QStringList &VKModelKeys();
// Default of a key of the table ("" for unknown keys; "-" for the numbered keys of REVISIONS_<key>).
QString VKIniDefault(const QString &section, const QString &key);
// Reads with the table's default.
QString VKIniString(const QString &section, const QString &key);
int VKIniInteger(const QString &section, const QString &key);
bool VKIniBool(const QString &section, const QString &key);

// Sets the option globals (VKEnableSpecialPar, OptSVVisulData, OptCalConfirm, OptUnitNotFound,
// OptRecDir, OptImgDir, OptShowCode) from [OPT]. OptTALIXUnChkModel is left to the options dialog.
void OPT_LoadOptions();

// Serial device given on the command line (--device): it stands in for [DEV1] NUX_Com for this run
// and is never written to the file. Empty when none was given.
extern QString VKDeviceOverride;
// The port setting in effect: VKDeviceOverride when set, else [DEV1] NUX_Com.
QString VKPortSetting();
