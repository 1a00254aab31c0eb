#include "ScaleRecipe.h"

#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKRecipeClass.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUtils.h"

#include <QDebug>
#include <QMutex>
#include <QSet>

namespace {

// The editor's own words around a fault, in the language of the tables.
QString text(const char *key, const char *english)
{
    return LNG_Text(QStringLiteral("EDITSCALE"), QString::fromLatin1(key), QString::fromLatin1(english));
}

// The file layer words its faults in English: they are shown in the user's language.
void showRed(const QString &text)
{
    VKShowMsg(VKFileReasonText(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<BR>")), VKclAlarm, VKbtOk);
}

// The texts of the scale tables repeat a great deal: parameter numbers and units recur in every
// table, and the models of one family carry the same table. Each distinct text is held once for
// every loaded parameter of every model (the copies share one buffer until one of them is
// changed), instead of once per parameter. The pool lives as long as the program, as the
// recipes do.
QString sharedText(const QString &text)
{
    static QMutex lock;
    static QSet<QString> pool;
    const QMutexLocker hold(&lock);
    const auto it = pool.constFind(text);
    if (it != pool.cend())
        return *it;
    pool.insert(text);
    return text;
}

int progressMax()
{
    return (VKConfigurator ? VKConfigurator->_SV_PAR_MAX : 199) + 20;
}

} // namespace

ScaleRecord VKScaleRecordOf(const TVKValue &p)
{
    ScaleRecord r;
    r.Show = p.Show;
    r.Enabled = p.Enabled;
    r.ReadOnly = p.ReadOnly;
    r.Changed = p.Changed.load();
    r.NumPar = p.NumPar;
    r.Name = p.Name;
    r.BinVal = p.fBinVal.load();
    r.Def = p.Def;
    r.Max = p.Max;
    r.Min = p.Min;
    r.UMMax = p.UMMax;
    r.UMMin = p.UMMin;
    r.UMDec = p.fUMDec;
    r.UM = p.UM;
    r.Grp = p.Grp;
    return r;
}

void VKApplyScaleRecord(TVKValue &p, const ScaleRecord &r)
{
    p.Show = r.Show;
    p.Enabled = r.Enabled;
    p.ReadOnly = r.ReadOnly;
    p.Changed.store(r.Changed);
    p.NumPar = sharedText(r.NumPar.trimmed());
    p.Name = sharedText(r.Name);
    p.fBinVal.store(r.Def);
    p.RecBinVal = r.Def;
    p.Def = r.Def;
    p.Max = r.Max;
    p.Min = r.Min;
    p.UMMax = r.UMMax;
    p.UMMin = r.UMMin;
    p.fUMDec = r.UMDec;
    p.UM = sharedText(r.UM.trimmed());
    p.Grp = r.Grp;
}

namespace {
// A refused table is told the same way by the start-up check and by the load.
void tellRefused(const QString &path, const QString &error)
{
    if (error == ScaleFile::notFoundText(path))
        VKShowMsg(VKFileReasonText(error).toHtmlEscaped(), VKclAlarm, VKbtOk);
    else
        showRed(error + QLatin1Char('\n') + text("TableNotLoaded", "The table was not loaded."));
}
} // namespace

bool CheckScaleBin(TVKRecipesSV3PH &rec)
{
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    QString error;
    if (!ScaleFile::check(path, rec.MaxNumPar + 1, &error)) {
        tellRefused(path, error);
        return false;
    }
    return true;
}

bool LoadScaleBin(TVKRecipesSV3PH &rec)
{
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    CircSet(0, progressMax(), false, QStringLiteral("%Load ") + rec.Model);
    ScaleFileContent content;
    QString error;
    // The whole table is checked before any parameter changes: a cut, short or damaged table is
    // refused whole and the parameters keep what they hold.
    if (!ScaleFile::read(path, rec.MaxNumPar + 1, &content, &error, rec.MaxNumPar)) {
        CircClose();
        tellRefused(path, error);
        return false;
    }
    for (int k = 0; k < content.records.size(); ++k) {
        CircInc();
        if (TVKValue *p = rec.Par(k))
            VKApplyScaleRecord(*p, content.records[k]);
    }
    CircClose();
    rec.ScaleTableLoaded();
    return true;
}

namespace {
void growForExtension(TVKRecipesSV3PH &rec, uint16_t wExtend)
{
    const int target = rec.MaxNumPar + 1 + wExtend;
    if (rec.ParamsSize() < target)
        rec.SizeParams(target);
}
} // namespace

void ExtendRecipe(TVKRecipesSV3PH &rec, uint16_t wExtend)
{
    if (wExtend == 0)
        return;
    growForExtension(rec, wExtend);
    VKShowMsg(text("ExtendedInMemory", "extended in memory to %1").arg(rec.MaxNumPar + wExtend), VKclInfo, VKbtOk);
}

bool SaveScaleBin(TVKRecipesSV3PH &rec, uint16_t wExtend)
{
    // Grown without a word: whoever asked for the extension hears of it once the file holds it,
    // and a save that fails says only that.
    growForExtension(rec, wExtend);
    const int last = rec.MaxNumPar + wExtend;
    QVector<ScaleRecord> records;
    records.reserve(last + 1);
    for (int k = 0; k <= last; ++k) {
        TVKValue *p = rec.Par(k);
        if (!p) {
            records.append(ScaleRecord());
            continue;
        }
        if (p->NumPar.trimmed().isEmpty())
            p->NumPar = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        records.append(VKScaleRecordOf(*p));
    }
    // A table its own load would refuse is not written: the editor could not open it again.
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    QStringList problems;
    for (int k = 0; k < records.size(); ++k)
        if (const QString fault = scaleRecordFault(records[k], last); !fault.isEmpty())
            problems << text("ParameterFault", "parameter %1: %2").arg(k).arg(fault);
    if (!problems.isEmpty()) {
        constexpr int Shown = 10;
        QString list = problems.mid(0, Shown).join(QLatin1Char('\n'));
        if (problems.size() > Shown)
            list += QLatin1Char('\n') + text("AndMore", "... and %1 more").arg(problems.size() - Shown);
        showRed(text("NotSaved", "%1: not saved").arg(path) + QLatin1Char('\n') + list);
        return false;
    }
    QString error;
    if (!ScaleFile::write(path, records, &error)) {
        showRed(error);
        return false;
    }
    return true;
}

bool VKInportScale(TVKRecipesSV3PH &rec)
{
    return VKInportScale(rec, rec.ScaleFileName + QStringLiteral(".ini"));
}

bool VKInportScale(TVKRecipesSV3PH &rec, const QString &iniPath)
{
    ScaleIniContent content;
    QString error;
    if (!ScaleIni::readFile(iniPath, &content, &error)) {
        showRed(error);
        return false;
    }
    if (!ScaleIni::check(content, rec.MaxNumPar + 1, &error)) {
        showRed(iniPath + QStringLiteral(": ") + error);
        return false;
    }
    // A file cut between two sections reads as one that names fewer parameters: what it leaves
    // out would be reset and disabled. Said, with the count, before anything changes.
    if (const int unnamed = ScaleIni::unnamedCount(content, rec.MaxNumPar + 1); unnamed > 0) {
        const QString question =
            text("ImportUnnamed", "%1 names %2 of the table's %3 parameters: the other %4 take the import's "
                                  "defaults and are disabled.<BR>Import it?")
                .arg(iniPath.toHtmlEscaped())
                .arg(rec.MaxNumPar + 1 - unnamed)
                .arg(rec.MaxNumPar + 1)
                .arg(unnamed);
        if (VKShowMsg(question, VKclInfo, VKbtYesNo) != VKResYes)
            return false;
    }
    const ScaleIniEntry defaults;
    for (int k = 0; k <= rec.MaxNumPar; ++k) {
        TVKValue *p = rec.Par(k);
        if (!p)
            continue;
        const ScaleIniEntry e = content.entries.value(k, defaults);
        p->VKInit(e.Num, e.Def, e.Min, e.Max, e.UMMin, e.UMMax, e.UM, e.UMDec, e.ReadOnly, e.Show, e.Grp,
                  e.Enab);
        if (!e.Name.isEmpty())
            p->Name = e.Name.leftJustified(scl::NameWidth, QLatin1Char(' '), true);
    }
    rec.ScaleTableLoaded();
    return true;
}

bool VKExportScale(const TVKRecipesSV3PH &rec, const QString &iniPath)
{
    QMap<int, ScaleIniEntry> entries;
    for (int k = 0; k <= rec.MaxNumPar; ++k)
        if (const TVKValue *p = rec.Par(k)) {
            const ScaleRecord record = VKScaleRecordOf(*p);
            const ScaleIniEntry e = ScaleIni::fromRecord(record);
            // A text the import would refuse or cut is refused here, before anything is written,
            // and so is a parameter the binary save refuses (a default outside its limits).
            QString fault = ScaleIni::exportFault(k, e);
            if (fault.isEmpty())
                if (const QString bad = scaleRecordFault(record, rec.MaxNumPar); !bad.isEmpty())
                    fault = text("ParameterFault", "parameter %1: %2").arg(k).arg(bad);
            if (!fault.isEmpty()) {
                showRed(text("NotExported", "%1: not exported, %2").arg(iniPath, fault));
                return false;
            }
            entries.insert(k, e);
        }
    QString error;
    // Every parameter gets its section, so an import can tell a file that leaves some out.
    if (!ScaleIni::writeFile(iniPath, entries, &error, ScaleIni::AllSections)) {
        showRed(error);
        return false;
    }
    return true;
}

void VKInstallScaleTables()
{
    VKSetScaleLoader([](TVKRecipesSV3PH &rec) { return LoadScaleBin(rec); });
    VKSetScaleChecker([](TVKRecipesSV3PH &rec) { return CheckScaleBin(rec); });
    VKSetBuiltInLoader([](TVKRecipes &rec) {
        if (const VKRecipeClassOps *ops = VKRecipeOpsOf(rec); ops && ops->loadBuiltIn)
            ops->loadBuiltIn(rec);
    });
}
