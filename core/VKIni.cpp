#include "VKIni.h"

#include "IniFile.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

IniFile *OPT_File = nullptr;
QString VKApplicationPath;
QString OptRecDir;
QString OptImgDir;
bool OptSVVisulData = false;
bool OptCalConfirm = false;
bool OptUnitNotFound = false;
bool OptShowCode = false;
bool OptTALIXUnChkModel = false;
bool VKEnableSpecialPar = false;

namespace {

std::atomic<bool> g_writeErrorReported{false};
std::atomic<bool> g_readOnlyReported{false};
std::atomic<bool> g_damagedReported{false};
VKIniWriteErrorHandler g_writeErrorHandler;

// What the settings file was found to be when it was opened. A damaged file (one that cannot be
// read as a settings file, or that was cut) would leave every setting after the damage at its
// built-in default: no model revision, so no model's tables, and an empty navigator. Then what it
// lacks comes from the shipped defaults beside it. Nothing is written into one that a save would
// harm: it would make a cut last line look whole (ending it with a line end), or replace what is
// there (a folder, a link) with a file that holds only the changes. A file that only ends early,
// at a line end (or is older than the shipped defaults), takes a change as a whole file does.
struct SettingsState {
    enum class Fault { None, Folder, Loop, NoTarget, NotAFile, Unreadable, TooLarge, Cut, Incomplete, Empty };
    Fault fault = Fault::None;
    QString detail;    // the system's reason or the link's target
    QStringList lacks;   // what an incomplete file lacks, told in the language of the message
    // No settings file yet: a first start, which the shipped defaults set up.
    bool firstStart = false;
    qint64 size = 0;   // of a file too large to read
    bool linesUsed = true;   // its own lines are read (a regular file of a size that can be read)
    std::unique_ptr<IniFile> shipped;   // the shipped defaults, when there are
    // The cut last line, read from the shipped defaults instead when they hold its key.
    QString cutSection, cutKey;
    // Changes made during the run to a damaged file: they hold until the program ends.
    mutable QMutex runLock;
    QHash<QString, QString> run;   // folded "section]key" -> value

    bool damaged() const { return fault != Fault::None; }
    // What the file does not hold is read from the shipped defaults.
    bool filledFromShipped() const { return shipped && (damaged() || firstStart); }
    // A change goes into the file: it is whole up to where it ends.
    bool takesChanges() const { return fault == Fault::None || fault == Fault::Incomplete || fault == Fault::Empty; }
    // The first change to a file that holds nothing starts it from the shipped defaults, so that
    // the next start finds them in it and no settings file to complain of.
    bool seedsFromShipped() const { return shipped && (firstStart || fault == Fault::Empty); }
};
SettingsState g_state;

QString fold(const QString &section, const QString &key)
{
    return section.trimmed().toLower() + QLatin1Char(']') + key.trimmed().toLower();
}

QString shippedDefaultsPath(const QString &settingsFile) { return settingsFile + QStringLiteral(".default"); }

void showOnGuiThread(const QString &text, const QColor &colour)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        VKShowMsg(text, colour, VKbtOk);
    else
        QMetaObject::invokeMethod(app, [text, colour] { VKShowMsg(text, colour, VKbtOk); }, Qt::QueuedConnection);
}

void reportWriteError(const QString &file, const QString &reason)
{
    // Once per run: a read-only program folder would otherwise raise one message per setting.
    if (g_writeErrorReported.exchange(true))
        return;
    qWarning().noquote() << "settings not saved to" << file << ":" << reason;
    if (g_writeErrorHandler) {
        g_writeErrorHandler(file, reason);
        return;
    }
    showOnGuiThread(QStringLiteral("<B>%1</B><BR>%2<BR>%3")
                        .arg(LNG_Text(QStringLiteral("MSG"), QStringLiteral("SYS_Settings_NotSaved"),
                                      QStringLiteral("Settings could not be saved")),
                             file.toHtmlEscaped(), reason.toHtmlEscaped()),
                    VKclAlarm);
}

// A settings file its user made read-only is meant to stay as it is. Asked before a write, not
// left to the save's refusal: the change is then kept for this run, and said once.
bool readOnlyFile(const QString &path) { return !SafeSaveFile::WriteFault(path).isEmpty(); }

void reportReadOnly(const QString &file)
{
    if (g_readOnlyReported.exchange(true))
        return;
    qWarning().noquote() << "settings file" << file << "is read-only: changes are kept for this run only";
    if (g_writeErrorHandler) {
        g_writeErrorHandler(file, QStringLiteral("read-only"));
        return;
    }
    showOnGuiThread(LNG_Text(QStringLiteral("MSG"), QStringLiteral("SYS_Settings_ReadOnly"),
                             QStringLiteral("The settings file <b>%1</b> is read-only: the change holds until the "
                                            "program ends, and cannot be kept."))
                        .arg(file.toHtmlEscaped()),
                    VKclAlarm);
}

void reportDamaged(const QString &file)
{
    if (g_damagedReported.exchange(true))
        return;
    qWarning().noquote() << "settings file" << file << "is damaged: changes are kept for this run only";
    if (g_writeErrorHandler) {
        g_writeErrorHandler(file, QStringLiteral("damaged"));
        return;
    }
    showOnGuiThread(LNG_Text(QStringLiteral("MSG"), QStringLiteral("SYS_Settings_DamagedNotKept"),
                             QStringLiteral("The settings file <b>%1</b> is damaged: the change holds until the "
                                            "program ends, and cannot be kept."))
                        .arg(file.toHtmlEscaped()),
                    VKclAlarm);
}

// The value a damaged file gives a key: a change of this run, else the file's own line (unless it
// is the cut last line and the shipped defaults hold the key), else the shipped default.
bool damagedLookup(const QString &section, const QString &key, QString *value)
{
    {
        QMutexLocker lock(&g_state.runLock);
        const auto it = g_state.run.constFind(fold(section, key));
        if (it != g_state.run.cend()) {
            *value = *it;
            return true;
        }
    }
    const bool cutLine = !g_state.cutKey.isEmpty() && fold(section, key) == fold(g_state.cutSection, g_state.cutKey);
    if (g_state.linesUsed && !cutLine && OPT_File->valueExists(section, key)) {
        *value = OPT_File->readString(section, key);
        return true;
    }
    if (g_state.shipped && g_state.shipped->valueExists(section, key)) {
        *value = g_state.shipped->readString(section, key);
        return true;
    }
    return false;
}

// Writes the shipped defaults as the settings file, which holds nothing (it is missing or empty).
// Their text is written as it is: what was chosen before this change is what they hold.
bool seedFromShipped(QString *why)
{
    const QString path = OPT_File->fileName();
    struct stat st {};
    const bool holdsNothing = ::stat(QFile::encodeName(path).constData(), &st) != 0
                              ? errno == ENOENT
                              : S_ISREG(st.st_mode) && st.st_size == 0;
    const auto seeded = [] {
        g_state.firstStart = false;
        if (g_state.fault == SettingsState::Fault::Empty)
            g_state.fault = SettingsState::Fault::None;
        return true;
    };
    if (!holdsNothing)
        return seeded();   // made meanwhile by someone else: what it holds stands
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(g_state.shipped->fileName(), IniFile::MaxFileSize, &bytes);
    if (!read.ok()) {
        *why = g_state.shipped->fileName() + QStringLiteral(": ") + read.reason;
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        text = QString::fromLatin1(bytes);
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString error;
    if (!IniFile::writeWholeFile(path, text, &error)) {
        *why = error.startsWith(path + QStringLiteral(": ")) ? error.mid(path.size() + 2) : error;
        return false;
    }
    OPT_File->reload();
    return seeded();
}

bool put(const QString &section, const QString &key, const QString &value)
{
    if (!OPT_File)
        return false;
    if (!g_state.takesChanges()) {
        // Held for this run; the file stays as it was found.
        QString now;
        const bool same = damagedLookup(section, key, &now) && now == value.trimmed();
        {
            QMutexLocker lock(&g_state.runLock);
            g_state.run.insert(fold(section, key), value.trimmed());
        }
        if (!same)
            reportDamaged(OPT_File->fileName());
        return true;
    }
    // Read-only: the change stays in memory for this run (reads see it), the file is not touched.
    const bool readOnly = readOnlyFile(OPT_File->fileName());
    if (!readOnly && g_state.seedsFromShipped()) {
        QString now;
        if (damagedLookup(section, key, &now) && now == value.trimmed())
            return true;   // nothing changes: the file is not made for it
        QString why;
        if (!seedFromShipped(&why)) {
            reportWriteError(OPT_File->fileName(), why);
            return false;
        }
    }
    const bool same = OPT_File->valueExists(section, key) && OPT_File->readString(section, key) == value.trimmed();
    OPT_File->setAutoSave(!readOnly);
    if (!OPT_File->writeString(section, key, value)) {
        reportWriteError(OPT_File->fileName(), OPT_File->lastError());
        return false;
    }
    if (readOnly && !same)
        reportReadOnly(OPT_File->fileName());
    return true;
}

QString withSlash(const QString &dir)
{
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

// Section and key of the last line when it is an entry ("key=value" after "[section]").
bool lastEntry(const QByteArray &bytes, QString *section, QString *key)
{
    const qsizetype start = bytes.lastIndexOf('\n') + 1;
    const QString line = QString::fromLatin1(bytes.mid(start)).trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
        return false;
    *key = line.left(eq).trimmed();
    // The section it is in: the last header above it.
    for (const QByteArray &raw : bytes.left(start).split('\n')) {
        const QString t = QString::fromLatin1(raw).trimmed();
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (t.startsWith(QLatin1Char('[')) && close > 0)
            *section = t.mid(1, close - 1).trimmed();
    }
    return !section->isEmpty() && !key->isEmpty();
}

// A file cut at a line end reads as whole. Against the shipped defaults it is short: it lacks
// sections they hold, or the section it ends in lacks some of their keys. (A key left out of a
// section further up is a choice of its editor: it takes the key's built-in default, as always.)
QStringList lacking(const IniFile &file, const IniFile &shipped)
{
    const QStringList have = file.sections();
    QStringList missing;
    for (const QString &s : shipped.sections()) {
        const bool found = std::any_of(have.cbegin(), have.cend(),
                                       [&](const QString &h) { return h.compare(s, Qt::CaseInsensitive) == 0; });
        if (!found)
            missing << QLatin1Char('[') + s + QLatin1Char(']');
    }
    if (!have.isEmpty() && shipped.sectionExists(have.last())) {
        for (const QString &k : shipped.keys(have.last()))
            if (!file.valueExists(have.last(), k))
                missing << QStringLiteral("[%1] %2").arg(have.last(), k);
    }
    return missing;
}

// What an incomplete file lacks, as the message tells it: the first three and how many more.
QString lackingText(const QStringList &missing)
{
    if (missing.size() > 3)
        return LNG_Text(QStringLiteral("MSG"), QStringLiteral("SYS_Settings_AndMore"), QStringLiteral("%1 and %2 more"))
            .arg(missing.mid(0, 3).join(QStringLiteral(", ")))
            .arg(missing.size() - 3);
    return missing.join(QStringLiteral(", "));
}

// Looks at the settings file once, as it is opened (without opening anything that is not a plain
// file: a pipe would hold the program until someone writes into it).
void examine()
{
    {
        QMutexLocker lock(&g_state.runLock);
        g_state.run.clear();
    }
    g_state.fault = SettingsState::Fault::None;
    g_state.detail.clear();
    g_state.lacks.clear();
    g_state.firstStart = false;
    g_state.size = 0;
    g_state.linesUsed = true;
    g_state.cutSection.clear();
    g_state.cutKey.clear();
    g_state.shipped.reset();
    g_damagedReported = false;
    if (!OPT_File)
        return;
    const QString path = OPT_File->fileName();
    const QString shippedPath = shippedDefaultsPath(path);
    struct stat sst {};
    if (::stat(QFile::encodeName(shippedPath).constData(), &sst) == 0 && S_ISREG(sst.st_mode))
        g_state.shipped = std::make_unique<IniFile>(shippedPath, OPT_MaxFileSize);
    using F = SettingsState::Fault;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int err = errno;
        struct stat lst {};
        const bool link = ::lstat(native.constData(), &lst) == 0 && S_ISLNK(lst.st_mode);
        if (err == ENOENT && !link) {
            // No settings file: a first start. The shipped defaults give every setting they hold
            // (the program's own default the others), and the first change makes the file.
            g_state.firstStart = true;
            return;
        }
        g_state.linesUsed = false;
        if (err == ELOOP) {
            g_state.fault = F::Loop;
        } else if (err == ENOENT) {
            g_state.fault = F::NoTarget;
            g_state.detail = QFileInfo(path).symLinkTarget();
        } else {
            g_state.fault = F::Unreadable;
            g_state.detail = QString::fromLocal8Bit(std::strerror(err));
        }
        return;
    }
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
        g_state.linesUsed = false;
        g_state.fault = S_ISDIR(st.st_mode) ? F::Folder : F::NotAFile;
        return;
    }
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(path, OPT_MaxFileSize, &bytes);
    if (read.fault == WholeFileReader::Fault::TooLarge) {
        g_state.linesUsed = false;   // the settings file does not read it either
        g_state.fault = F::TooLarge;
        g_state.size = qMax<qint64>(st.st_size, read.size);
    } else if (!read.ok()) {
        g_state.linesUsed = false;
        g_state.fault = F::Unreadable;
        g_state.detail = read.reason;
    } else if (bytes.isEmpty()) {
        // Emptied (a full disk, a copy that failed): not a first start, though it holds nothing.
        g_state.fault = F::Empty;
    } else if (!IniFile::lastLineFault(bytes).isEmpty()) {
        g_state.fault = F::Cut;
        // The line the cut went through lacks its end: where the shipped defaults hold its key,
        // its value is theirs (a cut "Active=01" of "Active=0109" names no tables).
        QString section, key;
        if (g_state.shipped && lastEntry(bytes, &section, &key) && g_state.shipped->valueExists(section, key)) {
            g_state.cutSection = section;
            g_state.cutKey = key;
        }
    } else if (g_state.shipped) {
        const QStringList missing = lacking(*OPT_File, *g_state.shipped);
        if (!missing.isEmpty()) {
            g_state.fault = F::Incomplete;
            g_state.lacks = missing;
        }
    }
}

} // namespace

void VKSetIniWriteErrorHandler(VKIniWriteErrorHandler h)
{
    g_writeErrorHandler = std::move(h);
    g_writeErrorReported = false;
    g_readOnlyReported = false;
    g_damagedReported = false;
}

void OPT_Init()
{
    if (OPT_File)
        return;
    if (VKApplicationPath.isEmpty())
        VKApplicationPath = withSlash(QCoreApplication::applicationDirPath());
    OPT_File = new IniFile(VKApplicationPath + QStringLiteral("NUXAPP.ini"), OPT_MaxFileSize);
    examine();
}

void OPT_InitFile(const QString &path)
{
    OPT_Free();
    OPT_File = new IniFile(path, OPT_MaxFileSize);
    examine();
}

qint64 OPT_FileTooLarge()
{
    return OPT_File && g_state.fault == SettingsState::Fault::TooLarge ? g_state.size : 0;
}

bool OPT_ChangesKept()
{
    return OPT_File && g_state.takesChanges() && !readOnlyFile(OPT_File->fileName());
}

bool OPT_LastLineCut()
{
    return OPT_File && g_state.fault == SettingsState::Fault::Cut;
}

bool OPT_FileDamaged() { return OPT_File && g_state.damaged(); }

bool OPT_ShippedDefaultsUsed() { return OPT_File && g_state.filledFromShipped(); }

QString OPT_FileFaultMessage()
{
    if (!OPT_FileDamaged())
        return QString();
    const QString file = OPT_File->fileName().toHtmlEscaped();
    const auto text = [](const char *key, const char *builtIn) {
        return LNG_Text(QStringLiteral("MSG"), QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    using F = SettingsState::Fault;
    QString what;
    switch (g_state.fault) {
    case F::Folder:
        what = text("SYS_Settings_Folder", "The settings file <b>%1</b> is a folder, not a file.").arg(file);
        break;
    case F::Loop:
        what = text("SYS_Settings_Loop", "The settings file <b>%1</b> is a link that leads round in a circle and "
                                         "reaches no file.")
                   .arg(file);
        break;
    case F::NoTarget:
        what = text("SYS_Settings_NoTarget", "The settings file <b>%1</b> is a link to <b>%2</b>, which does not exist.")
                   .arg(file, g_state.detail.toHtmlEscaped());
        break;
    case F::NotAFile:
        what = text("SYS_Settings_NotAFile", "The settings file <b>%1</b> is not a plain file (a device, a pipe or a "
                                             "socket).")
                   .arg(file);
        break;
    case F::Unreadable:
        what = text("SYS_Settings_Unreadable", "The settings file <b>%1</b> cannot be read: %2.")
                   .arg(file, VKFileReasonText(g_state.detail).toHtmlEscaped());
        break;
    case F::TooLarge:
        what = LNG_GetString(QStringLiteral("MSG"), QStringLiteral("SYS_Settings_TooLarge"))
                   .arg(file)
                   .arg(g_state.size)
                   .arg(OPT_MaxFileSize);
        break;
    case F::Cut:
        what = text("SYS_Settings_Cut", "The settings file <b>%1</b> is cut: its last line has no line end.").arg(file);
        break;
    case F::Incomplete:
        what = text("SYS_Settings_Incomplete", "The settings file <b>%1</b> is cut or incomplete: it lacks %2.")
                   .arg(file, lackingText(g_state.lacks).toHtmlEscaped());
        break;
    case F::Empty:
        what = text("SYS_Settings_Empty", "The settings file <b>%1</b> is empty.").arg(file);
        break;
    case F::None:
        return QString();
    }
    const QString from = g_state.shipped
        ? text("SYS_Settings_FromShipped", "What it lacks is taken from the shipped settings <b>%1</b>; the file "
                                           "is not changed.")
              .arg(g_state.shipped->fileName().toHtmlEscaped())
        : text("SYS_Settings_NoShipped", "The shipped settings <b>%1</b> are missing too: settings take the "
                                         "program's defaults.")
              .arg(shippedDefaultsPath(OPT_File->fileName()).toHtmlEscaped());
    if (g_state.takesChanges())
        return what + QStringLiteral("<BR>") + from;
    return what + QStringLiteral("<BR>") + from + QStringLiteral("<BR>")
         + text("SYS_Settings_Repair", "Changes hold until the program ends. To keep them, repair the file or "
                                       "replace it with a copy of the shipped one.");
}

void OPT_Free()
{
    delete OPT_File;
    OPT_File = nullptr;
    // What was said once of this file is said again of the next one opened.
    g_writeErrorReported = false;
    g_readOnlyReported = false;
    g_damagedReported = false;
    examine();
}

QString VKGetIniValue(const QString &section, const QString &key)
{
    return OPT_ReadString(section, key, QString());
}

bool VKGetIniBool(const QString &section, const QString &key)
{
    return OPT_ReadBool(section, key, false);
}

void VKPutIniValue(const QString &section, const QString &key, const QString &value)
{
    put(section, key, value);
}

void VKPutIniBool(const QString &section, const QString &key, bool value)
{
    put(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString OPT_ReadString(const QString &section, const QString &key, const QString &def)
{
    if (!OPT_File)
        return def;
    if (g_state.damaged() || g_state.filledFromShipped()) {
        QString v;
        return damagedLookup(section, key, &v) ? v : def;
    }
    return OPT_File->readString(section, key, def);
}

int OPT_ReadInteger(const QString &section, const QString &key, int def)
{
    if (!OPT_File)
        return def;
    if (g_state.damaged() || g_state.filledFromShipped()) {
        QString v;
        int n = def;
        return damagedLookup(section, key, &v) && IniFile::parseInteger(v, &n) ? n : def;
    }
    return OPT_File->readInteger(section, key, def);
}

bool OPT_ReadBool(const QString &section, const QString &key, bool def)
{
    if (!OPT_File)
        return def;
    if (g_state.damaged() || g_state.filledFromShipped()) {
        QString v;
        int n = 0;
        return damagedLookup(section, key, &v) && IniFile::parseInteger(v, &n) ? n != 0 : def;
    }
    return OPT_File->readBool(section, key, def);
}

void OPT_WriteString(const QString &section, const QString &key, const QString &value)
{
    put(section, key, value);
}

void OPT_WriteInteger(const QString &section, const QString &key, int value)
{
    put(section, key, QString::number(value));
}

// ---- the key table ----

const QList<VKIniKey> &VKIniKeys()
{
    using K = VKIniKey;
    static const QList<VKIniKey> keys = [] {
        QList<VKIniKey> k = {
            {"CUSTOMER", "ApplicationName", K::Text, ""},
            {"CUSTOMER", "FormIcon", K::Text, ""},
            {"CUSTOMER", "Splash", K::Text, ""},
            {"CUSTOMER", "SizeX", K::Text, ""},
            {"CUSTOMER", "SizeY", K::Text, ""},
            {"CUSTOMER", "AboutName", K::Text, ""},
            {"CUSTOMER", "TalixTest1Logo", K::Text, ""},
            {"CUSTOMER", "TalixCTest1Logo", K::Text, ""},
            {"CUSTOMER", "TaleXTest1Logo", K::Text, ""},
            {"CUSTOMER", "TalixPCTestImage", K::Text, ""},
            {"OPT", "Expert", K::Bool, "0"},
            {"OPT", "HideStatusBar", K::Bool, "1"},
            {"OPT", "HideTollBar", K::Bool, "0"},
            {"OPT", "Special", K::Bool, "0"},
            {"OPT", "VisualData", K::Bool, "0"},
            {"OPT", "CalConfirm", K::Bool, "0"},
            {"OPT", "UnitNotFound", K::Bool, "0"},
            {"OPT", "ShowCode", K::Bool, "0"},
            {"OPT", "recDir", K::Text, "<app>rec/"},
            {"OPT", "ImgDir", K::Text, "<app>img/"},
            {"DEV1", "NUX_Com", K::Text, ""},
            {"DEV1", "NUX_BaudRate", K::Integer, "9600"},
            {"DEV1", "AutoBaud", K::Bool, "0"},
            {"DEV1", "TimeOut", K::Integer, "1000"},
            {"DEV1", "GuardTime", K::Integer, "0"},
            {"DEV1", "PollDelay", K::Integer, "50"},
            {"DEV1", "WaitAfterCall", K::Integer, "50"},
            {"DEV1", "CommType", K::Integer, "0"},
            {"DEV1", "IPAddr", K::Text, ""},
            {"DEV1", "IPPort", K::Text, "502"},
            {"DEV1", "PollDelayVK64", K::Integer, "50"},
            {"DEV1", "PollDelaySOLVARA", K::Integer, "50"},
            {"DEV1", "PollDelayTalixx", K::Integer, "50"},
            {"DEV1", "PollDelayHP", K::Integer, "50"},
            {"DEV1", "PollDelayTALIXPC", K::Integer, "50"},
            {"DEV1", "PollDelayTALIXPCRST", K::Integer, "50"},
            {"LNG", "Lang", K::Integer, "1"},
            {"PAGES", "Grp58", K::Bool, "0"},
            {"PAGES", "GrpSOLVARA", K::Bool, "0"},
            {"PAGES", "GrpTalixE", K::Bool, "0"},
            {"PAGES", "GrpTalix", K::Bool, "0"},
            {"PAGES", "GrpTalixC", K::Bool, "0"},
            {"PAGES", "GrptalixPC", K::Bool, "0"},
            {"PAGES", "GrpTalex", K::Bool, "0"},
            {"PAGES", "Grpsystem", K::Bool, "0"},
            {"PAGES", "RunTimeSelection", K::Bool, "0"},
            {"INSTRUM", "47_Enab", K::Bool, "0"},
            {"INSTRUM", "64_Enab", K::Bool, "0"},
            {"INSTRUM", "47_Add", K::Integer, "1"},
            {"INSTRUM", "64_Add", K::Integer, "1"},
            {"INSTRUM", "NoCheck121", K::Bool, "0"},
            {"SOLVARA3PH", "Type", K::Text, ""},
            {"SECURITY", "Force", K::Integer, "-1"},
            {"LOGS", "TPC_LogMasterError_FileName", K::Text, ""},
            {"LOGS", "TPC_LogMasterError_Enable", K::Bool, "0"},
        };
        for (int i = 1; i <= 6; ++i) {
            k.append({"CUSTOMER", QStringLiteral("AboutLine%1").arg(i), K::Text, ""});
            k.append({"LNG", QStringLiteral("L%1").arg(i), K::Text, "-"});
            k.append({"DOC", QStringLiteral("Lang%1_Enab").arg(i), K::Text, ""});
        }
        for (const QString &m : VKModelKeys())
            k.append({"PAGES", QStringLiteral("Pag") + m, K::Integer, "0"});
        return k;
    }();
    return keys;
}

const QStringList &VKModelKeys()
{
    static const QStringList keys = {
        "VK47",      "VK64",     "SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH", "VK58E2PH",   "VK58E3PH", "TALIXM",
        "TALIXM3PH", "TALIXCL",  "TALIXHP",    "TALEX",      "TALEX3PH",   "TALEX1x3",   "TALIXC",   "TALIXC2PH",
        "TALIXC3PH", "TALIXPC",  "TALIXPCRST", "TALIXPN",    "TALIXPN2",   "TALIXS"};
    return keys;
}

QString VKIniDefault(const QString &section, const QString &key)
{
    for (const VKIniKey &k : VKIniKeys()) {
        if (k.section.compare(section, Qt::CaseInsensitive) == 0 && k.key.compare(key, Qt::CaseInsensitive) == 0) {
            QString d = k.def;
            if (d.startsWith(QLatin1String("<app>")))
                d = VKApplicationPath + d.mid(5);
            return d;
        }
    }
    if (section.startsWith(QLatin1String("REVISIONS_"), Qt::CaseInsensitive) && key.compare("Active", Qt::CaseInsensitive) != 0)
        return QStringLiteral("-");
    return QString();
}

QString VKIniString(const QString &section, const QString &key)
{
    return OPT_ReadString(section, key, VKIniDefault(section, key));
}

int VKIniInteger(const QString &section, const QString &key)
{
    int def = 0;
    IniFile::parseInteger(VKIniDefault(section, key), &def);
    return OPT_ReadInteger(section, key, def);
}

bool VKIniBool(const QString &section, const QString &key)
{
    int def = 0;
    IniFile::parseInteger(VKIniDefault(section, key), &def);
    return OPT_ReadBool(section, key, def != 0);
}

void OPT_LoadOptions()
{
    VKEnableSpecialPar = VKIniBool("OPT", "Special");
    OptSVVisulData = VKIniBool("OPT", "VisualData");
    OptCalConfirm = VKIniBool("OPT", "CalConfirm");
    OptUnitNotFound = VKIniBool("OPT", "UnitNotFound");
    OptRecDir = VKIniString("OPT", "recDir");
    OptImgDir = VKIniString("OPT", "ImgDir");
    OptShowCode = VKIniBool("OPT", "ShowCode");
}

QString VKDeviceOverride;

QString VKPortSetting()
{
    return VKDeviceOverride.isEmpty() ? VKGetIniValue("DEV1", "NUX_Com") : VKDeviceOverride;
}
