#include "VKUnitIdentity.h"

#include "TVKConfigurator.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKInstrumentTable.h"

#include <QStringList>
#include <algorithm>

namespace {

enum class Rule { TypeTable, CodeExact, CodeOnly };

struct Family {
    std::vector<int> regs;   // read in this order
    int codeReg;             // the model-code register
    uint16_t mask;           // bits of the model code that count
    Rule rule;
};

const VKInstrumentRow *row(const QString &k)
{
    const int i = VKInstrumentIndex(k.toLatin1().constData());
    return i < 0 ? nullptr : &VKInstrumentTable[i];
}

bool isTalixC(const QString &k)
{
    return k == u"TALIXC" || k == u"TALIXC2PH" || k == u"TALIXC3PH" || k == u"TALEX" || k == u"TALEX3PH";
}

bool isTalixM(const QString &k)
{
    return k == u"TALIXM" || k == u"TALIXM3PH" || k == u"TALIXCL";
}

Family family(const QString &k)
{
    if (isTalixC(k))
        return {{101, 36, 121}, 121, 0xFFFF, Rule::TypeTable};
    if (k == u"TALIXS")
        return {{101, 36, 121}, 121, 0xFFFF, Rule::CodeExact};
    if (k == u"TALEX1x3")
        return {{101, 36, 121}, 121, 0xFFFF, Rule::CodeOnly};
    if (isTalixM(k))
        return {{36, 121}, 121, 0xFFFF, Rule::TypeTable};
    const VKInstrumentRow *r = row(k);
    const int code = r ? r->Par121 : 121;
    // The zone units compare the whole word; the byte units and the TALIX HP its low byte.
    const uint16_t mask = r ? r->Mask : 0x00FF;
    return {{code}, code, mask, Rule::CodeOnly};
}


// The model-code rule of the pages: a code of 0 (a unit that does not report one) or one of the
// model's codes, both masked.
bool codeOk(const QString &k, uint16_t code, uint16_t mask)
{
    const VKInstrumentRow *r = row(k);
    if (!r)
        return false;
    const uint16_t v = code & mask;
    return v == 0 || v == (r->Tp & mask) || v == (r->Tp2 & mask);
}

QString hex4(uint16_t v)
{
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
}

QString msg(const char *key)
{
    return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
}

// A model as the navigator names it (the main table's text of its key, which the navigator and
// the recipes' display names take at start-up), else the registry's name.
QString display(const char *key)
{
    const QString shown = LNG_GetString(QStringLiteral("MAIN"), QLatin1String(key));
    if (!shown.isEmpty() && shown != QLatin1String("-"))
        return shown;
    const TVKModelInfo *m = TVKConfigurator::ModelByKey(QLatin1String(key));
    return m ? QString::fromLatin1(m->Display) : QString::fromLatin1(key);
}

} // namespace

// Accepted unit types (register 36) of the models that check one.
std::vector<uint16_t> VKAcceptedUnitTypes(const QString &k)
{
    if (k == u"TALIXC" || k == u"TALEX")
        return {7};
    if (k == u"TALIXC2PH")
        return {8};
    if (k == u"TALIXC3PH")
        return {9, 10};
    if (k == u"TALEX3PH")
        return {8, 9};
    if (k == u"TALIXM")
        return {3};
    if (k == u"TALIXM3PH")
        return {4, 5};
    if (k == u"TALIXCL")
        return {6};
    return {};
}

bool VKIdentityMatches(const QString &k, uint16_t code, uint16_t type)
{
    const Family f = family(k);
    if (!codeOk(k, code, f.mask))
        return false;
    switch (f.rule) {
    case Rule::TypeTable: {
        const std::vector<uint16_t> types = VKAcceptedUnitTypes(k);
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    case Rule::CodeExact:
        return code == (row(k) ? row(k)->Tp : 0);
    case Rule::CodeOnly:
        return true;
    }
    return false;
}

bool VKIdentitySkippable(const QString &k)
{
    return k != u"VK47" && k != u"VK64";
}

QString VKIdentityUnitName(uint16_t code, uint16_t type, bool hasType, const QString &familyOf)
{
    // Only models that read the same registers can be told from these words; a code of 0 names
    // no model.
    const Family own = family(familyOf);
    QStringList names;
    for (const VKInstrumentRow &r : VKInstrumentTable) {
        const QString k = QString::fromLatin1(r.Key);
        const Family f = family(k);
        if (f.codeReg != own.codeReg || (code & f.mask) == 0)
            continue;
        // Without the unit type (a family that reads none) a family that tells its models by the
        // type is named by every model its code fits: the unit is one of them.
        const bool fits = f.rule == Rule::TypeTable && !hasType ? codeOk(k, code, f.mask) : VKIdentityMatches(k, code, type);
        if (fits) {
            const QString name = display(r.Key);
            if (!names.contains(name))
                names << name;
        }
    }
    return names.join(QStringLiteral(" / "));
}

namespace {
bool readsType(const Family &f) { return std::find(f.regs.begin(), f.regs.end(), 36) != f.regs.end(); }
} // namespace

QString VKUnitFoundText(const QString &k, uint16_t code, uint16_t type)
{
    QString found = VKIdentityUnitName(code, type, readsType(family(k)), k);
    if (found.isEmpty())
        found = msg("REC_Unit_Unknown");
    return msg("REC_Unit_Found") + QStringLiteral(" <B>") + found.toHtmlEscaped() + QStringLiteral("</B>");
}

QString VKNameUnitFound(const QString &message, const QString &k, uint16_t code, uint16_t type)
{
    const bool lineEnded = message.endsWith(QLatin1String("<BR>"), Qt::CaseInsensitive);
    return message + (lineEnded ? QString() : QStringLiteral("<BR>")) + VKUnitFoundText(k, code, type);
}

TVKUnitIdentity VKUnitIdentityFromWords(const QString &k, const QString &modelDisplay, uint16_t code, uint16_t type,
                                        bool skip)
{
    const Family f = family(k);
    TVKUnitIdentity id;
    id.readsOk = true;
    id.modelCode = code;
    id.unitType = type;
    id.hasType = readsType(f);
    id.passed = (skip && VKIdentitySkippable(k)) || VKIdentityMatches(k, code, type);
    if (id.passed)
        return id;
    QString words = QStringLiteral("(Par%1 = %2 Hex").arg(f.codeReg, 3, 10, QLatin1Char('0')).arg(hex4(code));
    if (id.hasType)
        words += QStringLiteral(", Par036 = %1 Hex").arg(hex4(type));
    words += QLatin1Char(')');
    // A recipe built in, not read from a file, may carry no display name: the model's own.
    const QString wanted = modelDisplay.isEmpty() ? display(k.toLatin1().constData()) : modelDisplay;
    id.message = msg("TST_No_Valid_UnitType") + QStringLiteral(" <B>") + wanted.toHtmlEscaped()
        + QStringLiteral("</B><HR><BR>") + VKUnitFoundText(k, code, type) + QLatin1Char(' ') + words;
    return id;
}

TVKUnitIdentity VKCheckUnitIdentity(TVKStrumMBus &s, const QString &k, const QString &modelDisplay, bool skip)
{
    if (skip && VKIdentitySkippable(k)) {
        TVKUnitIdentity id;
        id.readsOk = id.passed = true;
        return id;
    }
    const Family f = family(k);
    bool ok = true;
    for (int reg : f.regs)
        ok = !s.Par[reg].ReadVal() && ok;
    const uint16_t code = s.ParVal[f.codeReg];
    const uint16_t type = s.ParVal[36];
    if (!ok) {
        // A unit that did not answer is of no model: the words are the previous unit's.
        TVKUnitIdentity id;
        id.modelCode = code;
        id.message = msg("REC_ID_Not_Found");
        return id;
    }
    return VKUnitIdentityFromWords(k, modelDisplay, code, type, false);
}
