/*
 * Composes a unit's ordering code into the recipe's fourteen OrderCode cells and their link copies
 * in OrderCodeHTML, then joins them. Both public builders rebuild every cell first, so the joined
 * text always matches the recipe's current values. For any model other than the two accepted ones,
 * they return an empty string and leave the cells untouched. Cells reads live parameter values and
 * looks up words in the SIMPLESV3PH and EXPERTSV3PH sections of the language tables, keeping only
 * the first word of each entry.
 */
#include "VKOrderCode.h"

#include "TVKRecipes.h"
#include "VKFuncLang.h"

namespace {

// build writes indexes 0 to 13 of both cell arrays and join reads the same span, so each array
// must hold at least this many.
constexpr int OrderCodeCells = 14;

bool hasOrderCode(const QString &model)
{
    return model == u"SOLVARA3PH" || model == u"VK58E3PH";
}

class Cells
{
public:
    explicit Cells(TVKRecipesSV3PH &rec) : m_rec(rec) {}

    // Live value of parameter n, when the recipe has it.
    bool live(int n, uint16_t *v) const
    {
        const TVKValue *p = m_rec.Par(n);
        if (!p)
            return false;
        *v = p->BinVal();
        return true;
    }
    QString textWithUnit(int n) const
    {
        const TVKValue *p = m_rec.Par(n);
        return p ? p->UMReadText() + p->UM.trimmed() : QString();
    }
    QString word(const QString &section, const QString &key) const
    {
        return VKFirstWord(LNG_GetString(section, key));
    }
    // First word of "SIMPLESV3PH" <prefix>Code<k>_<value of n>.
    QString simpleCode(const QString &prefix, int k, int n) const
    {
        uint16_t v;
        if (!live(n, &v))
            return QString();
        return word(QStringLiteral("SIMPLESV3PH"), prefix + QStringLiteral("Code%1_%2").arg(k).arg(v));
    }
    // First word of "EXPERTSV3PH" <NumPar of n>_<value of n>.
    QString expertCode(int n) const
    {
        const TVKValue *p = m_rec.Par(n);
        if (!p)
            return QString();
        return word(QStringLiteral("EXPERTSV3PH"), p->NumPar.trimmed() + QLatin1Char('_') + QString::number(p->BinVal()));
    }
    // Chosen by parameter 23. With 0 the result is "SC" when parameter 83 is 1; otherwise it is
    // "BF" plus parameter 83's read text, preceded by "S + " when parameter 84 is above 0. With 1
    // it is "PA", preceded by "S + " when parameter 24 is above 0. With 2 it is "DT".
    QString firing() const
    {
        uint16_t p23;
        if (!live(23, &p23))
            return QString();
        uint16_t v = 0;
        switch (p23) {
        case 0:
            if (live(83, &v) && v == 1)
                return QStringLiteral("SC");
            return (live(84, &v) && v > 0 ? QStringLiteral("S + ") : QString()) + QStringLiteral("BF")
                + (m_rec.Par(83) ? m_rec.Par(83)->UMReadText() : QString());
        case 1:
            return (live(24, &v) && v > 0 ? QStringLiteral("S + ") : QString()) + QStringLiteral("PA");
        case 2:
            return QStringLiteral("DT");
        default:
            return QString();   // an unknown mode has no code
        }
    }

private:
    TVKRecipesSV3PH &m_rec;
};

bool build(TVKRecipesSV3PH &rec)
{
    if (!hasOrderCode(rec.Model))
        return false;
    const Cells c(rec);
    uint16_t type = 0;
    const bool hasType = c.live(121, &type);
    const QString prefix = hasType ? VKOrderCodePrefix(type) : QString();

    QString *cell = rec.OrderCode;
    // Takes the first digit of the type in upper-case hex, padded to two digits; type 61 is "3D",
    // so the cell reads "<Model> - 3PH".
    cell[0] = rec.Model.trimmed() + QStringLiteral(" - ")
        + (hasType ? QString::number(type, 16).toUpper().rightJustified(2, QLatin1Char('0')).left(1) : QString())
        + QStringLiteral("PH");
    cell[1] = c.simpleCode(prefix, 2, 200);
    cell[2] = c.textWithUnit(119);
    cell[3] = c.textWithUnit(123);
    cell[4] = c.textWithUnit(116);
    cell[5] = c.expertCode(98);
    cell[6] = c.simpleCode(prefix, 6, 201);
    cell[7] = c.simpleCode(prefix, 7, 206);
    cell[8] = c.firing();
    cell[9] = c.expertCode(70);
    // Cells 10 to 13 read parameters 202 to 205, and each key number equals its cell index.
    for (int k = 10; k <= 13; ++k)
        cell[k] = c.simpleCode(prefix, k, 202 + (k - 10));
    // Each link's href is "_" plus the cell index, for example "_5", so a page can tell which cell
    // was clicked.
    for (int i = 0; i < OrderCodeCells; ++i)
        rec.OrderCodeHTML[i] = QStringLiteral("<A href=\"_%1\">").arg(i) + cell[i] + QStringLiteral("</A>");
    return true;
}

QString join(const QString *cells, const QString &sep)
{
    // Empty cells still get their separators, so every cell keeps its position in the joined text.
    const QString s = sep.isEmpty() ? QStringLiteral(" / ") : sep;
    QString out;
    for (int i = 0; i < OrderCodeCells; ++i) {
        if (i)
            out += s;
        out += cells[i];
    }
    return out;
}

} // namespace

QString VKOrderCodePrefix(uint16_t typeCode)
{
    // Only the low byte counts, so 317 (0x13D) maps to "M3PH" just as 61 does.
    switch (typeCode & 0xFF) {
    case 29: return QStringLiteral("M1PH");
    case 45: return QStringLiteral("M2PH");
    case 46: return QStringLiteral("E2PH");
    case 61: return QStringLiteral("M3PH");
    case 62: return QStringLiteral("E3PH");
    default: return QString();
    }
}

QString VKFirstWord(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.left(blank)).trimmed();
}

QString VKComponiCodice(TVKRecipesSV3PH &rec, const QString &sep)
{
    return build(rec) ? join(rec.OrderCode, sep) : QString();
}

QString VKComponiCodiceHTML(TVKRecipesSV3PH &rec, const QString &sep)
{
    return build(rec) ? join(rec.OrderCodeHTML, sep) : QString();
}

// The global-scope call is needed because this member's own name hides the free function.
QString TVKRecipesSV3PH::VKComponiCodice(const QString &Separatore)
{
    return ::VKComponiCodice(*this, Separatore);
}
