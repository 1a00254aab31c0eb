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

#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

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

// A new file is written in one go (a table of two thousand parameters would otherwise be added
// key by key); an existing one goes through the INI editor, which keeps what else it holds.
bool writeNewFile(const QString &path, const Entries &e, QString *error)
{
    QString text = QLatin1Char('[') + Sec + QStringLiteral("]\r\n");
    for (const auto &kv : e.list()) {
        QString v = kv.second;
        v.replace(QLatin1Char('\r'), QLatin1Char(' '));
        v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += kv.first + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    const QByteArray bytes = text.toUtf8();
    // A file over the limit would never open again.
    if (bytes.size() > IniFile::MaxFileSize) {
        *error = QStringLiteral("not written, it would be %1 bytes, larger than any recipe file (at most %2)")
                     .arg(bytes.size())
                     .arg(IniFile::MaxFileSize);
        return false;
    }
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool saveKeys(TVKRecipes &rec, const QString &fileName, const std::function<void(Entries &, const QString &name)> &fill)
{
    const QString path = fileName.isEmpty() ? rec.FileName.trimmed() : fileName;
    if (path.isEmpty())
        return VKReportFileError(path, QStringLiteral("no file name"));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return VKReportFileError(path, QStringLiteral("not a file"));
    // A file the user made read-only stays as it is, whoever runs the program (the replacing
    // rename would pass for the administrator).
    if (info.exists() && !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return VKReportFileError(path, QStringLiteral("the file is read-only"));
    const QString name = baseName(path);
    Entries e;
    fill(e, name);
    if (!info.exists()) {
        QString error;
        if (!writeNewFile(path, e, &error))
            return VKReportFileError(path, error);
    } else {
        IniFile ini(path);
        ini.setAutoSave(false);
        for (const auto &kv : e.list())
            ini.writeString(Sec, kv.first, kv.second);
        if (!ini.save())
            return VKReportFileError(path, ini.lastError());
    }
    rec.FileName = path;
    rec.Name = name;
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
    RecReader(const QString &path) : m_path(path), m_ini(path) {}

    // A file that is not there or cannot be read is a file error, not an empty recipe; nor is a
    // file whose last line has no line end (cut while written).
    bool open()
    {
        QFile f(m_path);
        const QFileInfo info(m_path);
        if (!info.exists())
            return VKReportFileError(m_path, QStringLiteral("the file does not exist"));
        if (!info.isFile())
            return VKReportFileError(m_path, QStringLiteral("not a file"));
        if (!f.open(QIODevice::ReadOnly))
            return VKReportFileError(m_path, f.errorString());
        // Read whole: a file far larger than any recipe is not one, and is not loaded.
        if (f.size() > IniFile::MaxFileSize)
            return VKReportFileError(m_path, QStringLiteral("%1 bytes, larger than any recipe file (at most %2)")
                                                 .arg(f.size())
                                                 .arg(IniFile::MaxFileSize));
        if (const QString cut = m_ini.wholeFault({}); !cut.isEmpty())
            return VKReportFileError(m_path, cut);
        return true;
    }
    // A file of the right model that lacks a key every save of its kind writes was cut at a line
    // end: it would show defaults it does not hold. Refused whole.
    bool complete(const QVector<IniFile::Key> &required)
    {
        if (const QString cut = m_ini.wholeFault(required); !cut.isEmpty())
            return VKReportFileError(m_path, cut);
        return true;
    }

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

uint16_t VKRead(TVKRecipesVK47 &rec, const QString &fileName)
{
    RecReader r(fileName);
    if (!r.open())
        return 0;
    QString name, notes;
    if (!readVKHeader(r, QStringLiteral("VK47"), "REC_No_Valid_VK47", &name, &notes))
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
    // Every value key of the format but HBSet_enabled, which files of older versions lack (it then
    // reads as disabled); HBDelay is written last, so a file cut at a line end lacks it.
    if (!r.complete(recipeKeys({"LoadType", "Phases", "ControlType", "FyringType", "NumBurst", "SoftStart",
                                "DelayTrig", "PowerScal", "SsrOn", "CycleTime", "HBSet", "HBSens", "HBDelay"})))
        return 0;

    rec.Model = QStringLiteral("VK47");
    rec.Name = name;
    rec.Notes = notes;
    for (const Pending &v : values)
        v.p->RecBinVal = v.v;
    if (rec.HBSet)
        rec.HBSet->Enabled = *hbEnabled;
    rec.FileName = fileName;
    VKShowMsg(msg("REC_Loaded"), VKclInfo, VKbtOk);
    return 1;
}

uint16_t VKRead(TVKRecipesVK64 &rec, const QString &fileName)
{
    RecReader r(fileName);
    if (!r.open())
        return 0;
    QString name, notes;
    if (!readVKHeader(r, QStringLiteral("VK64"), "REC_No_Valid_VK64", &name, &notes))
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
    // Every value key of the format; Prop is written last, so a file cut at a line end lacks it.
    if (!r.complete(recipeKeys({"LoadType", "Phases", "ControlType", "SoftStart", "SetSend", "SetVSize",
                                "SetVoltage", "SetASize", "SetCurrent", "SetPower", "FeedBack", "HBDel", "HBSens",
                                "PISend", "Int", "Prop"})))
        return 0;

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
    VKShowMsg(QStringLiteral("VK64:") + msg("REC_Loaded"), VKclInfo, VKbtOk);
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
    IniFile ini(fileName);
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

uint16_t VKRead(TVKRecipesSV3PH &rec, const QString &fileName)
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
    for (int i = 0; i <= rec.MaxNumPar; ++i) {
        TVKValue *p = rec.Par(i);
        if (!p || !p->Enabled)
            continue;
        const auto v = r.word(QString::number(i), p);
        const auto s = v ? r.flag(QStringLiteral("Show%1").arg(i), true) : std::nullopt;
        if (!s)
            return r.reportRefusal();
        rows.push_back({p, *v, *s, i});
    }
    // The value and Show key of every parameter this read takes (and 125): every save writes them
    // all, the last ones last, so a file cut at a line end lacks some. The header is not asked
    // for: files of older versions lack Type, Uploaded or Notes.
    QVector<IniFile::Key> required;
    if (rec.Par(125))
        required << IniFile::Key{Sec, QStringLiteral("125")};
    for (const Row &row : rows)
        required << IniFile::Key{Sec, QString::number(row.index)}
                 << IniFile::Key{Sec, QStringLiteral("Show%1").arg(row.index)};
    if (!r.complete(required))
        return 0;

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
    rec.FileName = fileName;
    VKShowMsg(rec.ModelDisplay + QStringLiteral(":") + msg("REC_Loaded"), VKclInfo, VKbtOk);
    return 1;
}

bool VKRecipeSave(TVKRecipes &rec, const QString &fileName)
{
    const VKRecipeClassOps *ops = VKRecipeOpsOf(rec);
    return ops && ops->save(rec, fileName);
}

uint16_t VKRecipeRead(TVKRecipes &rec, const QString &fileName)
{
    const VKRecipeClassOps *ops = VKRecipeOpsOf(rec);
    return ops ? ops->read(rec, fileName) : 0;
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
    req.filter = QStringLiteral("Recipe Files (*.rec)");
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
    req.describeExisting = [&rec](const QString &file) { return VKRecipeFileOtherModel(rec, file); };
    return VKAskFile(req).fileName;
}

QString VKRecipeFileOtherModel(const TVKRecipes &rec, const QString &fileName)
{
    const QString model = IniFile(fileName).readString(Sec, QStringLiteral("Model"), QString()).trimmed();
    if (model.isEmpty() || model == u"-" || model.compare(rec.Model, Qt::CaseInsensitive) == 0)
        return QString();
    return msg("FILE_Holds_Recipe") + QStringLiteral(" <b>") + esc(modelDisplayOf(model)) + QStringLiteral("</b>");
}
