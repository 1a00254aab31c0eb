#include "ScaleRecipe.h"

#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VK47VK64BuiltIn.h"
#include "VKMsgBox.h"
#include "VKUtils.h"

#include <QDebug>
#include <utility>

namespace {

void showRed(const QString &text)
{
    VKShowMsg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<BR>")), VKclAlarm, VKbtOk);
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
    p.NumPar = r.NumPar.trimmed();
    p.Name = r.Name;
    p.fBinVal.store(r.Def);
    p.RecBinVal = r.Def;
    p.Def = r.Def;
    p.Max = r.Max;
    p.Min = r.Min;
    p.UMMax = r.UMMax;
    p.UMMin = r.UMMin;
    p.fUMDec = r.UMDec;
    p.UM = r.UM.trimmed();
    p.Grp = r.Grp;
}

namespace {
// What the size of a table of `whole` records and `trailing` bytes beyond them is worth: false
// when nothing can be loaded; *said is what to tell the user (empty: nothing). The load and the
// start-up check both judge by it, so they say the same.
bool judgeSize(const QString &path, qint64 whole, int trailing, int expected, QString *said)
{
    if (whole == 0) {
        // Nothing whole to apply: the parameters keep what they hold.
        *said = trailing ? QStringLiteral("%1: %2 bytes, shorter than one record of %3 bytes; nothing loaded")
                               .arg(path).arg(trailing).arg(scl::RecordSize)
                         : QStringLiteral("%1: the file is empty; nothing loaded").arg(path);
        return false;
    }
    // A short or cut table loads what it holds, and says so: the parameters without a record
    // keep their previous content.
    QStringList shortfall;
    if (whole < expected)
        shortfall << QStringLiteral("%1: %2 whole records for %3 parameters; parameters %2 to %4 keep their values")
                         .arg(path).arg(whole).arg(expected).arg(expected - 1);
    if (trailing)
        shortfall << QStringLiteral("%1: a partial record of %2 bytes at the end was ignored").arg(path).arg(trailing);
    *said = shortfall.join(QLatin1Char('\n'));
    return true;
}
} // namespace

bool CheckScaleBin(TVKRecipesSV3PH &rec)
{
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    qint64 size = 0;
    QString error;
    if (!ScaleFile::probe(path, &size, &error)) {
        VKShowMsg(error.toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    }
    QString said;
    const bool loadable =
        judgeSize(path, size / scl::RecordSize, int(size % scl::RecordSize), rec.MaxNumPar + 1, &said);
    if (!said.isEmpty())
        showRed(said);
    // Only a table that is loaded at first use has a load that must not say it again.
    rec.ScaleSizeSaid = loadable && !said.isEmpty();
    return loadable;
}

bool LoadScaleBin(TVKRecipesSV3PH &rec)
{
    const QString path = rec.ScaleFileName + QStringLiteral(".scl");
    // What the start-up check told about this table is not told again.
    const bool sizeSaid = std::exchange(rec.ScaleSizeSaid, false);
    CircSet(0, progressMax(), false, QStringLiteral("%Load ") + rec.Model);
    ScaleFileContent content;
    QString error;
    if (!ScaleFile::read(path, rec.MaxNumPar + 1, &content, &error, rec.MaxNumPar)) {
        CircClose();
        VKShowMsg(error.toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    }
    QString said;
    if (!judgeSize(path, content.records.size(), content.trailingBytes, rec.MaxNumPar + 1, &said)) {
        CircClose();
        if (!sizeSaid)
            showRed(said);
        return false;
    }
    for (int k = 0; k < content.records.size(); ++k) {
        CircInc();
        if (TVKValue *p = rec.Par(k))
            VKApplyScaleRecord(*p, content.records[k]);
    }
    CircClose();
    if (!said.isEmpty() && !sizeSaid)
        showRed(said);
    if (!content.problems.isEmpty())
        showRed(QStringLiteral("Parameters disabled:\n") + content.problems.join(QLatin1Char('\n')));
    return true;
}

void ExtendRecipe(TVKRecipesSV3PH &rec, uint16_t wExtend)
{
    if (wExtend == 0)
        return;
    const int target = rec.MaxNumPar + 1 + wExtend;
    if (rec.ParamsSize() < target)
        rec.SizeParams(target);
    VKShowMsg(QStringLiteral("extended in memory to ") + QString::number(rec.MaxNumPar + wExtend), VKclInfo, VKbtOk);
}

bool SaveScaleBin(TVKRecipesSV3PH &rec, uint16_t wExtend)
{
    ExtendRecipe(rec, wExtend);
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
    QString error;
    if (!ScaleFile::write(rec.ScaleFileName + QStringLiteral(".scl"), records, &error)) {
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
    return true;
}

bool VKExportScale(const TVKRecipesSV3PH &rec, const QString &iniPath)
{
    QMap<int, ScaleIniEntry> entries;
    for (int k = 0; k <= rec.MaxNumPar; ++k)
        if (const TVKValue *p = rec.Par(k)) {
            const ScaleIniEntry e = ScaleIni::fromRecord(VKScaleRecordOf(*p));
            // A text the import would refuse or cut is refused here, before anything is written.
            const QString fault = ScaleIni::exportFault(k, e);
            if (!fault.isEmpty()) {
                showRed(iniPath + QStringLiteral(": not exported, ") + fault);
                return false;
            }
            entries.insert(k, e);
        }
    QString error;
    if (!ScaleIni::writeFile(iniPath, entries, &error)) {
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
        if (auto *vk47 = dynamic_cast<TVKRecipesVK47 *>(&rec))
            VKLoadBuiltInVK47(*vk47);
        else if (auto *vk64 = dynamic_cast<TVKRecipesVK64 *>(&rec))
            VKLoadBuiltInVK64(*vk64);
    });
}
