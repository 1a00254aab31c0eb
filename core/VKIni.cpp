#include "VKIni.h"

#include "IniFile.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <atomic>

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
VKIniWriteErrorHandler g_writeErrorHandler;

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

bool put(const QString &section, const QString &key, const QString &value)
{
    if (!OPT_File)
        return false;
    // Read-only: the change stays in memory for this run (reads see it), the file is not touched.
    const bool readOnly = readOnlyFile(OPT_File->fileName());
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

} // namespace

void VKSetIniWriteErrorHandler(VKIniWriteErrorHandler h)
{
    g_writeErrorHandler = std::move(h);
    g_writeErrorReported = false;
    g_readOnlyReported = false;
}

void OPT_Init()
{
    if (OPT_File)
        return;
    if (VKApplicationPath.isEmpty())
        VKApplicationPath = withSlash(QCoreApplication::applicationDirPath());
    OPT_File = new IniFile(VKApplicationPath + QStringLiteral("NUXAPP.ini"));
}

void OPT_InitFile(const QString &path)
{
    OPT_Free();
    OPT_File = new IniFile(path);
}

qint64 OPT_FileTooLarge()
{
    if (!OPT_File)
        return 0;
    const qint64 size = QFileInfo(OPT_File->fileName()).size();
    return size > IniFile::MaxFileSize ? size : 0;
}

bool OPT_ChangesKept()
{
    return OPT_File && !readOnlyFile(OPT_File->fileName());
}

bool OPT_LastLineCut()
{
    if (!OPT_File)
        return false;
    QByteArray bytes;
    if (!WholeFileReader::read(OPT_File->fileName(), IniFile::MaxFileSize, &bytes).ok())
        return false;
    return !IniFile::lastLineFault(bytes).isEmpty();
}

void OPT_Free()
{
    delete OPT_File;
    OPT_File = nullptr;
}

QString VKGetIniValue(const QString &section, const QString &key)
{
    return OPT_File ? OPT_File->readString(section, key) : QString();
}

bool VKGetIniBool(const QString &section, const QString &key)
{
    return OPT_File ? OPT_File->readBool(section, key, false) : false;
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
    return OPT_File ? OPT_File->readString(section, key, def) : def;
}

int OPT_ReadInteger(const QString &section, const QString &key, int def)
{
    return OPT_File ? OPT_File->readInteger(section, key, def) : def;
}

bool OPT_ReadBool(const QString &section, const QString &key, bool def)
{
    return OPT_File ? OPT_File->readBool(section, key, def) : def;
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
