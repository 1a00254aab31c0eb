#include "TVKRecipeFile.h"

#include "IniFile.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKRecipeClass.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKUtils.h"
#include "SafeSaveFile.h"
#include "WholeFileReader.h"

#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QVector>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

const QString Sec = QStringLiteral("RECIPE");

QString msg(const char *key)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
}

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// The name part of a path written with either separator.
QString baseName(const QString &path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Notes come from a multi-line memo; an INI value is one trimmed line, so line breaks and other
// control characters travel escaped ("\n", "\xHH", "\uHHHH"), and so does the backslash itself,
// or "C:\new folder" would come back broken in two. Blanks at either end and a pair of enclosing
// quotes would be eaten by the INI reader: they are written as "\xHH" too.
QString encodeNotes(const QString &notes)
{
    QString s;
    s.reserve(notes.size() + 8);
    const auto hex = [&s](QChar c) {
        if (c.unicode() <= 0xFF)
            s += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    };
    for (int i = 0; i < notes.size(); ++i) {
        const QChar c = notes.at(i);
        const bool edge = i == 0 || i == notes.size() - 1;
        if (c == QLatin1Char('\\'))
            s += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            s += QLatin1String("\\n");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || (edge && c.isSpace()))
            hex(c);
        else if (i == 0 && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
            hex(c);
        else
            s += c;
    }
    return s;
}

// Unknown escapes stay as written, so a lone backslash of an older file reads as it did.
QString decodeNotes(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            s += c;
            continue;
        }
        const QChar n = text.at(i + 1);
        if (n == QLatin1Char('\\')) {
            s += QLatin1Char('\\');
            ++i;
        } else if (n == QLatin1Char('n')) {
            s += QLatin1Char('\n');
            ++i;
        } else if ((n == QLatin1Char('x') || n == QLatin1Char('u')) && i + 2 < text.size()) {
            const int digits = n == QLatin1Char('x') ? 2 : 4;
            const QString h = text.mid(i + 2, digits);
            bool ok = h.size() == digits;
            const int code = ok ? h.toInt(&ok, 16) : 0;
            if (ok) {
                s += QChar(code);
                i += 1 + digits;
            } else {
                s += c;
            }
        } else {
            s += c;
        }
    }
    return s;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Sizes and other decimals are written with '.', whatever the locale.
QString decimalText(long double v)
{
    return QString::number(static_cast<double>(v), 'g', 15);
}

// ---------------------------------------------------------------------------------------------
// Writing

// Keys of [RECIPE] in writing order.
class Entries
{
public:
    void add(const QString &key, const QString &value) { m_list.append({key, value}); }
    void raw(const QString &key, const std::unique_ptr<TVKValue> &p) { add(key, QString::number(p ? p->RecBinVal : 0)); }
    const QVector<QPair<QString, QString>> &list() const { return m_list; }

private:
    QVector<QPair<QString, QString>> m_list;
};

// What identifies the file at path as this recipe last read or wrote it: its size, time and
// content. Empty when there is no such file.
QByteArray fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray();
    // A file larger than any recipe is known by its size and time alone.
    QByteArray bytes;
    const WholeFileReader::Result read = WholeFileReader::read(path, VKRecipeMaxFileSize, &bytes);
    if (!read.ok() && read.fault != WholeFileReader::Fault::TooLarge)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(bytes);
    return QFileInfo(path).absoluteFilePath().toUtf8() + '|' + QByteArray::number(qlonglong(st.st_size)) + '|'
           + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec))
           + '|' + hash.result().toHex();
}

// The display name of a model key (below).
QString modelDisplayOf(const QString &key);
// The model key a recipe file names; empty when it names none.
QString fileModel(const QString &fileName)
{
    const QString model = IniFile(fileName, VKRecipeMaxFileSize).readString(Sec, QStringLiteral("Model"), QString()).trimmed();
    return model.isEmpty() || model == u"-" ? QString() : model;
}

// A recipe is written whole, every time: a file it replaces keeps nothing of its own, so no key of
// another model or an older save can outlive the save.
bool writeWholeFile(const QString &path, const Entries &e, QString *error)
{
    QString text = QLatin1Char('[') + Sec + QStringLiteral("]\r\n");
    for (const auto &kv : e.list()) {
        QString v = kv.second;
        v.replace(QLatin1Char('\r'), QLatin1Char(' '));
        v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += kv.first + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    return IniFile::writeWholeFile(path, text, error, VKRecipeMaxFileSize);
}

// A save onto the recipe's own file that another page or program replaced or edited since this
// recipe read or wrote it asks first, naming the model the file holds now. False: not to be
// replaced.
bool replaceChangedFileAgreed(const TVKRecipes &rec, const QString &path)
{
    if (!VKRecipeFileChangedOnDisk(rec))
        return true;
    return VKShowMsg(VKRecipeFileChangedText(path), VKclAlarm, VKbtYesNo) == VKResYes;
}

bool saveKeys(TVKRecipes &rec, const QString &fileName, const std::function<void(Entries &, const QString &name)> &fill)
{
    const QString path = fileName.isEmpty() ? rec.FileName.trimmed() : fileName;
    if (path.isEmpty())
        return VKReportFileError(path, QStringLiteral("no file name"));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return VKReportFileError(path, QStringLiteral("not a file"));
    // A file the user made read-only stays as it is: told before the question below, which it
    // would make pointless.
    if (const QString why = SafeSaveFile::WriteFault(path); !why.isEmpty())
        return VKReportFileError(path, why);
    // Save As asked its own question when it chose the file.
    if (fileName.isEmpty() && !replaceChangedFileAgreed(rec, path))
        return false;
    const QString name = baseName(path);
    Entries e;
    fill(e, name);
    QString error;
    if (!writeWholeFile(path, e, &error)) {
        // The writer names the file itself; the message names it once.
        if (error.startsWith(path + QStringLiteral(": ")))
            error = error.mid(path.size() + 2);
        return VKReportFileError(path, error);
    }
    rec.FileName = path;
    rec.Name = name;
    rec.FileStamp = fileStamp(path);
    return true;
}

void writeHeader(Entries &e, const TVKRecipes &rec, const QString &name)
{
    e.add(QStringLiteral("Model"), rec.Model);
    e.add(QStringLiteral("Name"), name);
    // A new recipe's notes are a run of blanks that nobody typed: the file gets no notes then.
    e.add(QStringLiteral("Notes"), rec.Notes.trimmed().isEmpty() ? QString() : encodeNotes(rec.Notes));
}

// ---------------------------------------------------------------------------------------------
// Reading: every value is checked first and kept aside; nothing reaches the recipe until the
// whole file has passed.

class RecReader
{
public:
    // The stamp is taken before the file is read: a change made while it is read makes the next
    // save ask, never the other way round.
    RecReader(const QString &path) : m_path(path), m_stamp(fileStamp(path)), m_ini(path, VKRecipeMaxFileSize) {}
    QByteArray stamp() const { return m_stamp; }

    // A file that is not there or cannot be read is a file error, not an empty recipe; nor is a
    // file whose last line has no line end (cut while written).
    bool open()
    {
        // Looked at as the reader opens it: no file, something else than a file (a folder, a
        // pipe, links that lead round in a circle), a file far larger than any recipe.
        const WholeFileReader::Result read = WholeFileReader::check(m_path, VKRecipeMaxFileSize);
        if (read.fault == WholeFileReader::Fault::Missing)
            return notLoaded(QStringLiteral("the file does not exist"));
        if (!read.ok())
            return notLoaded(read.reason);
        if (const QString cut = m_ini.wholeFault({}); !cut.isEmpty())
            return notLoaded(cut);
        return true;
    }
    // A file of the right model that lacks a key every save of its kind writes was cut at a line
    // end: it would show defaults it does not hold. Refused whole.
    bool complete(const QVector<IniFile::Key> &required)
    {
        if (const QString cut = m_ini.wholeFault(required); !cut.isEmpty())
            return notLoaded(cut);
        return true;
    }
    // A file that is not read, told under the headline every refused recipe file has.
    bool notLoaded(const QString &why) const { return VKReportFileError(m_path, why, msg("REC_Not_Loaded")); }

    QString text(const char *key, const QString &def = QStringLiteral("-")) const
    {
        return m_ini.readString(Sec, QLatin1String(key), def);
    }
    bool has(const QString &key) const { return m_ini.valueExists(Sec, key); }

    // An integer key; def when missing. Anything else than a decimal integer refuses the file.
    std::optional<long long> integer(const QString &key, long long def)
    {
        if (!has(key))
            return def;
        const QString t = m_ini.readString(Sec, key).trimmed();
        bool ok = false;
        const long long v = t.toLongLong(&ok, 10);
        if (!ok) {
            refuse(key, t, QString());
            return std::nullopt;
        }
        return v;
    }
    std::optional<bool> flag(const QString &key, bool def)
    {
        const auto v = integer(key, def ? 1 : 0);
        if (!v)
            return std::nullopt;
        return *v != 0;
    }

    // Raw recipe word of parameter p (0 when missing). p == null accepts any 16-bit word.
    std::optional<uint16_t> word(const QString &key, const TVKValue *p)
    {
        const auto v = integer(key, 0);
        if (!v)
            return std::nullopt;
        QString range;
        if (!inRange(*v, p, &range)) {
            // A missing key takes the default 0, which this parameter does not allow.
            refuse(key, has(key) ? QString::number(*v) : QString(), range);
            return std::nullopt;
        }
        return static_cast<uint16_t>(*v);
    }

    // A positive decimal number written with '.' or ','.
    std::optional<long double> size(const QString &key)
    {
        const QString t = m_ini.readString(Sec, key, QStringLiteral("0")).trimmed();
        QString n = t;
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = n.toDouble(&ok);
        if (!ok || !std::isfinite(v) || v <= 0 || v > 65535) {
            refuse(key, t, QStringLiteral("> 0 - 65535"));
            return std::nullopt;
        }
        return static_cast<long double>(v);
    }

    bool failed() const { return !m_error.isEmpty(); }
    // Shows the first refusal (red) and gives 0.
    uint16_t reportRefusal() const
    {
        VKShowMsg(m_error, VKclAlarm, VKbtOk);
        return 0;
    }

private:
    static bool inRange(long long v, const TVKValue *p, QString *range)
    {
        return VKRecipeWordInRange(p, v, range);
    }

    void refuse(const QString &key, const QString &value, const QString &range)
    {
        if (failed())
            return;
        m_error = msg("REC_Bad_Value") + QStringLiteral("<br><b>") + esc(m_path) + QStringLiteral("</b><br>[")
            + Sec + QStringLiteral("] ") + esc(key);
        if (!value.isNull())
            m_error += QStringLiteral(" = ") + esc(value);
        if (!range.isEmpty())
            m_error += QStringLiteral(" (") + esc(range) + QStringLiteral(")");
    }

    QString m_path;
    QByteArray m_stamp;
    IniFile m_ini;
    QString m_error;
};

// A value read and checked, waiting for the whole file to pass.
struct Pending
{
    TVKValue *p;
    uint16_t v;
};

bool readNamed(RecReader &r, const char *key, TVKValue *p, std::vector<Pending> &out)
{
    const auto v = r.word(QLatin1String(key), p);
    if (!v)
        return false;
    if (p)
        out.push_back({p, *v});
    return true;
}

QVector<IniFile::Key> recipeKeys(std::initializer_list<const char *> keys)
{
    QVector<IniFile::Key> out;
    for (const char *k : keys)
        out << IniFile::Key{Sec, QString::fromLatin1(k)};
    return out;
}

// Model, Name and Notes of a VK file whose model key must be model.
bool readVKHeader(RecReader &r, const QString &model, const char *refusalKey, QString *name, QString *notes)
{
    // Every VK file starts with its model (a file without it was never whole).
    if (!r.complete(recipeKeys({"Model"})))
        return false;
    if (r.text("Model") != model) {
        VKShowMsg(msg(refusalKey), VKclInfo, VKbtOk);
        return false;
    }
    *name = r.text("Name");
    *notes = decodeNotes(r.text("Notes"));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool VKSave(TVKRecipesVK47 &rec, const QString &fileName)
{
    return saveKeys(rec, fileName, [&rec](Entries &e, const QString &name) {
        writeHeader(e, rec, name);
        e.raw(QStringLiteral("LoadType"), rec.LoadType);
        e.raw(QStringLiteral("Phases"), rec.Phases);
        e.raw(QStringLiteral("ControlType"), rec.ControllType);
        e.raw(QStringLiteral("FyringType"), rec.FiringType);
        e.raw(QStringLiteral("NumBurst"), rec.NumBurst);
        e.raw(QStringLiteral("SoftStart"), rec.SoftStart);
        e.raw(QStringLiteral("DelayTrig"), rec.DelayTrig);
        e.raw(QStringLiteral("PowerScal"), rec.PowerScal);
        e.raw(QStringLiteral("SsrOn"), rec.SsrOn);
        e.raw(QStringLiteral("CycleTime"), rec.CycleTime);
        e.add(QStringLiteral("HBSet_enabled"), boolText(rec.HBSet && rec.HBSet->Enabled));
        e.raw(QStringLiteral("HBSet"), rec.HBSet);
        e.raw(QStringLiteral("HBSens"), rec.HBSens);
        e.raw(QStringLiteral("HBDelay"), rec.HBDelay);
    });
}

bool VKSave(TVKRecipesVK64 &rec, const QString &fileName)
{
    return saveKeys(rec, fileName, [&rec](Entries &e, const QString &name) {
        writeHeader(e, rec, name);
        e.raw(QStringLiteral("LoadType"), rec.LoadType);
        e.raw(QStringLiteral("Phases"), rec.Phases);
        e.raw(QStringLiteral("ControlType"), rec.ControllType);
        e.raw(QStringLiteral("SoftStart"), rec.SoftStart);
        e.add(QStringLiteral("SetSend"), boolText(rec.SetSend));
        e.add(QStringLiteral("SetVSize"), decimalText(rec.SetVoltage ? rec.SetVoltage->UMMax : 0));
        e.raw(QStringLiteral("SetVoltage"), rec.SetVoltage);
        e.add(QStringLiteral("SetASize"), decimalText(rec.SetCurrent ? rec.SetCurrent->UMMax : 0));
        e.raw(QStringLiteral("SetCurrent"), rec.SetCurrent);
        e.raw(QStringLiteral("SetPower"), rec.SetPower);
        e.raw(QStringLiteral("FeedBack"), rec.FeedBack);
        e.raw(QStringLiteral("HBDel"), rec.HBDelay);
        e.raw(QStringLiteral("HBSens"), rec.HBSens);
        e.add(QStringLiteral("PISend"), boolText(rec.PISend));
        e.raw(QStringLiteral("Int"), rec.Itegral);
        e.raw(QStringLiteral("Prop"), rec.Prop);
    });
}

bool VKSave(TVKRecipesSV3PH &rec, const QString &fileName)
{
    return saveKeys(rec, fileName, [&rec](Entries &e, const QString &name) {
        writeHeader(e, rec, name);
        e.add(QStringLiteral("Uploaded"), boolText(rec.Uploaded));
        e.add(QStringLiteral("Type"), rec.ActiveRev);
        for (int i = 0; i <= rec.MaxNumPar; ++i) {
            const TVKValue *p = rec.Par(i);
            e.add(QString::number(i), QString::number(p ? p->RecBinVal : 0));
            e.add(QStringLiteral("Show%1").arg(i), boolText(p && p->Show));
        }
    });
}

uint16_t VKLoad(TVKRecipesVK47 &rec, const QString &fileName)
{
    RecReader r(fileName);
    if (!r.open())
        return 0;
    QString name, notes;
    if (!readVKHeader(r, QStringLiteral("VK47"), "REC_No_Valid_VK47", &name, &notes))
        return 0;
    // Every value key of the format but HBSet_enabled, which files of older versions lack (it then
    // reads as disabled); HBDelay is written last, so a file cut at a line end lacks it. Asked
    // before any value, so that a cut file is called cut, not a file of a wrong value.
    if (!r.complete(recipeKeys({"LoadType", "Phases", "ControlType", "FyringType", "NumBurst", "SoftStart",
                                "DelayTrig", "PowerScal", "SsrOn", "CycleTime", "HBSet", "HBSens", "HBDelay"})))
        return 0;
    std::vector<Pending> values;
    const struct {
        const char *key;
        TVKValue *p;
    } keys[] = {
        {"LoadType", rec.LoadType.get()},   {"Phases", rec.Phases.get()},       {"ControlType", rec.ControllType.get()},
        {"FyringType", rec.FiringType.get()}, {"NumBurst", rec.NumBurst.get()}, {"SoftStart", rec.SoftStart.get()},
        {"DelayTrig", rec.DelayTrig.get()}, {"PowerScal", rec.PowerScal.get()}, {"SsrOn", rec.SsrOn.get()},
        {"CycleTime", rec.CycleTime.get()}, {"HBSet", rec.HBSet.get()},         {"HBSens", rec.HBSens.get()},
        {"HBDelay", rec.HBDelay.get()},
    };
    for (const auto &k : keys)
        if (!readNamed(r, k.key, k.p, values))
            return r.reportRefusal();
    const auto hbEnabled = r.flag(QStringLiteral("HBSet_enabled"), false);
    if (!hbEnabled)
        return r.reportRefusal();

    rec.Model = QStringLiteral("VK47");
    rec.Name = name;
    rec.Notes = notes;
    for (const Pending &v : values)
        v.p->RecBinVal = v.v;
    if (rec.HBSet)
        rec.HBSet->Enabled = *hbEnabled;
    rec.FileName = fileName;
    rec.FileStamp = r.stamp();
    return 1;
}

uint16_t VKLoad(TVKRecipesVK64 &rec, const QString &fileName)
{
    RecReader r(fileName);
    if (!r.open())
        return 0;
    QString name, notes;
    if (!readVKHeader(r, QStringLiteral("VK64"), "REC_No_Valid_VK64", &name, &notes))
        return 0;
    // Every value key of the format; Prop is written last, so a file cut at a line end lacks it.
    if (!r.complete(recipeKeys({"LoadType", "Phases", "ControlType", "SoftStart", "SetSend", "SetVSize",
                                "SetVoltage", "SetASize", "SetCurrent", "SetPower", "FeedBack", "HBDel", "HBSens",
                                "PISend", "Int", "Prop"})))
        return 0;
    std::vector<Pending> values;
    const struct {
        const char *key;
        TVKValue *p;
    } keys[] = {
        {"LoadType", rec.LoadType.get()}, {"Phases", rec.Phases.get()},       {"ControlType", rec.ControllType.get()},
        {"SoftStart", rec.SoftStart.get()}, {"SetVoltage", rec.SetVoltage.get()}, {"SetCurrent", rec.SetCurrent.get()},
        {"SetPower", rec.SetPower.get()}, {"FeedBack", rec.FeedBack.get()},   {"HBDel", rec.HBDelay.get()},
        {"HBSens", rec.HBSens.get()},     {"Int", rec.Itegral.get()},         {"Prop", rec.Prop.get()},
    };
    for (const auto &k : keys)
        if (!readNamed(r, k.key, k.p, values))
            return r.reportRefusal();
    const auto setSend = r.flag(QStringLiteral("SetSend"), false);
    const auto piSend = setSend ? r.flag(QStringLiteral("PISend"), false) : std::nullopt;
    const auto vSize = piSend ? r.size(QStringLiteral("SetVSize")) : std::nullopt;
    const auto aSize = vSize ? r.size(QStringLiteral("SetASize")) : std::nullopt;
    if (!aSize)
        return r.reportRefusal();

    rec.Model = QStringLiteral("VK64");
    rec.Name = name;
    rec.Notes = notes;
    for (const Pending &v : values)
        v.p->RecBinVal = v.v;
    rec.SetSend = *setSend;
    rec.PISend = *piSend;
    if (rec.SetVoltage)
        rec.SetVoltage->UMMax = *vSize;
    if (rec.SetCurrent)
        rec.SetCurrent->UMMax = *aSize;
    rec.FileName = fileName;
    rec.FileStamp = r.stamp();
    return 1;
}

bool VKRecipeWordInRange(const TVKValue *p, long long v, QString *range)
{
    QString dummy;
    QString &r = range ? *range : dummy;
    if (!p) {
        r = QStringLiteral("0 - 65535");
        return v >= 0 && v <= 65535;
    }
    if (p->UMMin < 0) {
        // A scale that goes below zero keeps negative values as two's complement words.
        r = TVKValue::FormatGeneral(p->UMMin) + QStringLiteral(" - ") + TVKValue::FormatGeneral(p->UMMax);
        if (v < 0 || v > 65535)
            return false;
        if (p->Max == 0)
            return true;
        const long double eng = static_cast<long double>(static_cast<int16_t>(v)) * p->UMMax / p->Max;
        const long double tol = 1e-9L * std::max<long double>(1, std::fabs(p->UMMax) + std::fabs(p->UMMin));
        return eng >= p->UMMin - tol && eng <= p->UMMax + tol;
    }
    r = QStringLiteral("%1 - %2").arg(p->Min).arg(p->Max);
    return v >= p->Min && v <= p->Max;
}

QString VKRecipeFileRevision(const QString &fileName)
{
    IniFile ini(fileName, VKRecipeMaxFileSize);
    const QString type = ini.readString(Sec, QStringLiteral("Type"), QStringLiteral("-"));
    if (type != u"-")
        return type;
    const int v = ini.readInteger(Sec, QStringLiteral("121"), 0);
    return QString::number(static_cast<uint32_t>(v), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString VKRevisionMismatchText(const QString &activeRev, const QString &fileRev, const QString &modelDisplay)
{
    if (fileRev == activeRev)
        return QString();
    // Characters 3-4 are the model code, 1-2 the version (texts shorter than that compare as such).
    if (fileRev.mid(2, 2) != activeRev.mid(2, 2))
        return msg("REC_No_ValidModel") + QStringLiteral(" <b>") + esc(modelDisplay) + QStringLiteral("</B>");
    if (fileRev.left(2) != activeRev.left(2))
        return msg("REC_ActualVersion") + QStringLiteral(" <b>") + esc(activeRev) + QStringLiteral("</b>, ")
            + msg("REC_RecipeVersion") + QStringLiteral(" <b>") + esc(fileRev) + QStringLiteral("</b>");
    return QStringLiteral("___");
}

uint16_t VKLoad(TVKRecipesSV3PH &rec, const QString &fileName)
{
    RecReader r(fileName);
    if (!r.open())
        return 0;
    // Every version wrote the revision, as Type or (older ones) as the type code 121: a file
    // with neither was cut before it.
    if (!r.has(QStringLiteral("121")) && !r.complete(recipeKeys({"Type"})))
        return 0;
    const QString fileRev = VKRecipeFileRevision(fileName);
    QString mismatch = VKRevisionMismatchText(rec.ActiveRev, fileRev, rec.ModelDisplay);
    // Models that share a revision (the TALIX C family, for one) tell their files apart only by
    // the model key: a file naming another model is refused as a file of another model.
    const QString fileModel = r.text("Model");
    if (mismatch.isEmpty() && fileModel != u"-" && fileModel.compare(rec.Model, Qt::CaseInsensitive) != 0)
        mismatch = msg("REC_No_ValidModel") + QStringLiteral(" <b>") + esc(rec.ModelDisplay) + QStringLiteral("</B>");
    if (!mismatch.isEmpty()) {
        VKShowMsg(mismatch, VKclAlarm, VKbtOk);
        return 0;
    }

    // The value and Show key of every parameter, enabled or not: every save writes them all, the
    // last ones last, so a file cut at a line end lacks some. The header is not asked for: files of
    // older versions lack Type, Uploaded or Notes.
    QVector<IniFile::Key> required;
    if (rec.Par(125))
        required << IniFile::Key{Sec, QStringLiteral("125")};
    for (int i = 0; i <= rec.MaxNumPar; ++i)
        if (rec.Par(i))
            required << IniFile::Key{Sec, QString::number(i)} << IniFile::Key{Sec, QStringLiteral("Show%1").arg(i)};
    if (!r.complete(required))
        return 0;

    const QString name = r.text("Name");
    const QString notes = decodeNotes(r.text("Notes"));
    const auto uploaded = r.flag(QStringLiteral("Uploaded"), false);
    if (!uploaded)
        return r.reportRefusal();
    // P125 is taken whether or not the table enables it; its range counts only when it does.
    const TVKValue *p125 = rec.Par(125);
    const auto v125 = r.word(QStringLiteral("125"), p125 && p125->Enabled ? p125 : nullptr);
    if (!v125)
        return r.reportRefusal();
    struct Row
    {
        TVKValue *p;
        uint16_t v;
        bool show;
        int index;
    };
    std::vector<Row> rows;
    // Parameters the table leaves disabled still hold what the program stored in them (the fast
    // settings keep the current-limit companion and the load type there) and every save writes
    // them: they come back as the file holds them, or the next save would put defaults in their
    // place. Having no range of their own, they take any word. One the file lacks keeps its value.
    struct Kept
    {
        TVKValue *p;
        std::optional<uint16_t> v;
        std::optional<bool> show;
    };
    std::vector<Kept> kept;
    for (int i = 0; i <= rec.MaxNumPar; ++i) {
        TVKValue *p = rec.Par(i);
        if (!p)
            continue;
        const QString key = QString::number(i), showKey = QStringLiteral("Show%1").arg(i);
        if (!p->Enabled) {
            Kept k{p, std::nullopt, std::nullopt};
            // P125's value is taken above, enabled or not.
            if (i != 125 && r.has(key) && !(k.v = r.word(key, nullptr)))
                return r.reportRefusal();
            if (r.has(showKey) && !(k.show = r.flag(showKey, true)))
                return r.reportRefusal();
            kept.push_back(k);
            continue;
        }
        const auto v = r.word(key, p);
        const auto s = v ? r.flag(showKey, true) : std::nullopt;
        if (!s)
            return r.reportRefusal();
        rows.push_back({p, *v, *s, i});
    }

    rec.Name = name;
    rec.Notes = notes;
    rec.Uploaded = *uploaded;
    if (TVKValue *p = rec.Par(125))
        p->RecBinVal = *v125;
    for (const Row &row : rows) {
        row.p->RecBinVal = row.v;
        row.p->Show = row.show;
        row.p->SetChanged(false);
    }
    for (const Kept &k : kept) {
        if (k.v)
            k.p->RecBinVal = *k.v;
        if (k.show)
            k.p->Show = *k.show;
    }
    rec.FileName = fileName;
    rec.FileStamp = r.stamp();
    return 1;
}

uint16_t VKRead(TVKRecipesVK47 &rec, const QString &fileName) { return VKRecipeRead(rec, fileName); }
uint16_t VKRead(TVKRecipesVK64 &rec, const QString &fileName) { return VKRecipeRead(rec, fileName); }
uint16_t VKRead(TVKRecipesSV3PH &rec, const QString &fileName) { return VKRecipeRead(rec, fileName); }

QString VKRecipeLoadedText(const TVKRecipes &rec)
{
    // The VK47 says it plainly; every other model names itself first.
    if (VKRecipeClassOf(&rec) == VKRecipeClass::VK47)
        return msg("REC_Loaded");
    return (rec.ModelDisplay.isEmpty() ? rec.Model : rec.ModelDisplay) + QStringLiteral(": ") + msg("REC_Loaded");
}

bool VKRecipeSave(TVKRecipes &rec, const QString &fileName)
{
    const VKRecipeClassOps *ops = VKRecipeOpsOf(rec);
    return ops && ops->save(rec, fileName);
}

uint16_t VKRecipeRead(TVKRecipes &rec, const QString &fileName, const std::function<void()> &beforeLoadedMessage)
{
    const VKRecipeClassOps *ops = VKRecipeOpsOf(rec);
    if (!ops || ops->read(rec, fileName) != 1)
        return 0;
    if (beforeLoadedMessage)
        beforeLoadedMessage();
    VKShowMsg(VKRecipeLoadedText(rec), VKclInfo, VKbtOk);
    return 1;
}

bool TVKRecipes::VKSave(const QString &F)
{
    return ::VKRecipeSave(*this, F);
}

uint16_t TVKRecipes::VKRead(const QString &F)
{
    return ::VKRecipeRead(*this, F);
}

namespace {
VKFileRequest recipeRequest(VKFileRequest::Mode mode, const QString &caption, QWidget *parent)
{
    VKFileRequest req;
    req.mode = mode;
    req.parent = parent;
    req.caption = caption;
    req.dir = OptRecDir;
    req.filter = LNG_Text(QStringLiteral("MSG"), QStringLiteral("FILE_Filter_Recipe"), QStringLiteral("Recipe Files"))
                 + QStringLiteral(" (*.rec)");
    req.defaultSuffix = QStringLiteral("rec");
    return req;
}

QString modelDisplayOf(const QString &key)
{
    QList<TVKRecipes *> all;
    if (VKConfigurator)
        all = QList<TVKRecipes *>(VKConfigurator->PRecipes.begin(), VKConfigurator->PRecipes.end());
    all << VKRecipeVK47 << VKRecipeVK64;
    for (const TVKRecipes *r : all)
        if (r && r->Model.compare(key, Qt::CaseInsensitive) == 0 && !r->ModelDisplay.isEmpty())
            return r->ModelDisplay;
    return key;   // a model this program does not know is still named
}
} // namespace

QString VKAskRecipeOpenFile(const QString &caption, QWidget *parent)
{
    return VKAskFile(recipeRequest(VKFileRequest::Open, caption, parent)).fileName;
}

QString VKAskRecipeSaveFile(const TVKRecipes &rec, const QString &caption, QWidget *parent)
{
    VKFileRequest req = recipeRequest(VKFileRequest::Save, caption, parent);
    req.describeExisting = [&rec](const QString &file) {
        // The recipe's own file, changed on disk since: said with the model it holds now.
        if (!rec.FileStamp.isEmpty() && QFileInfo(file).absoluteFilePath() == QFileInfo(rec.FileName.trimmed()).absoluteFilePath()
            && fileStamp(file) != rec.FileStamp)
            return VKRecipeFileChangedNote(file);
        return VKRecipeFileOtherModel(rec, file);
    };
    return VKAskFile(req).fileName;
}

QString VKRecipeFileOtherModel(const TVKRecipes &rec, const QString &fileName)
{
    const QString model = fileModel(fileName);
    if (model.isEmpty() || model.compare(rec.Model, Qt::CaseInsensitive) == 0)
        return QString();
    return msg("FILE_Holds_Recipe") + QStringLiteral(" <b>") + esc(modelDisplayOf(model)) + QStringLiteral("</b>");
}

QString VKRecipeFileChangedNote(const QString &fileName)
{
    QString note = msg("REC_File_Changed");
    if (const QString model = fileModel(fileName); !model.isEmpty())
        note += QStringLiteral("<br>") + msg("FILE_Holds_Recipe") + QStringLiteral(" <b>") + esc(modelDisplayOf(model))
                + QStringLiteral("</b>");
    return note;
}

QString VKRecipeFileChangedText(const QString &fileName)
{
    return VKRecipeFileChangedNote(fileName) + QStringLiteral("<br><b>") + esc(fileName) + QStringLiteral("</b><br>")
           + msg("REC_Ask_Replace_Changed");
}

bool VKRecipeFileChangedOnDisk(const TVKRecipes &rec)
{
    const QString path = rec.FileName.trimmed();
    return !path.isEmpty() && QFileInfo::exists(path) && (rec.FileStamp.isEmpty() || fileStamp(path) != rec.FileStamp);
}
