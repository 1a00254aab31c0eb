#include "VKSetValueModel.h"

#include "TVKRecipes.h"
#include "VKFuncLang.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

TVKSetValueModel::TVKSetValueModel(TextLookup texts) : m_texts(std::move(texts)) {}

QString TVKSetValueModel::text(const QString &section, const QString &key) const
{
    return m_texts ? m_texts(section, key) : LNG_GetString(section, key);
}

QString TVKSetValueModel::FormatScale(long double v, bool oneDecimal, bool leadingZero)
{
    const QLocale loc;
    const long double scale = oneDecimal ? 10.0L : 1.0L;
    // Halves away from zero, as the number formats of the labels always did.
    const long double scaled = std::round(std::fabs(v) * scale);
    const bool negative = v < 0 && scaled != 0;
    const long double whole = std::floor(scaled / scale);
    const int digit = oneDecimal ? static_cast<int>(scaled - whole * scale) : 0;

    QString intPart;
    if (whole != 0 || leadingZero) {
        const QString digits = QString::number(static_cast<double>(whole), 'f', 0);
        for (int i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                intPart += loc.groupSeparator();
            intPart += digits.at(i);
        }
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += intPart;
    if (oneDecimal)
        out += loc.decimalPoint() + QString::number(digit);
    return out;
}

void TVKSetValueModel::Init(const QString &title, const TVKValue &v, TVKRecipes *r)
{
    const uint16_t d = v.UMDecRead();

    // The copies read their decimals as v does: some parameters take them from another parameter
    // of the recipe.
    oldVal = std::make_unique<TVKValue>(v.Recipe);
    oldVal->CopyVal(v);

    // The whole description is taken at every opening, so nothing of an earlier parameter stays
    // in the working copy (a list without positions then answers the parameter's own value).
    Val.Recipe = v.Recipe;
    Val.CopyVal(v);

    const QString heading = text(QStringLiteral("MSG"), QStringLiteral("SetValueTitle"));
    m_caption = (heading.isEmpty() || heading == u"-" ? QStringLiteral("Set Value - %1") : heading).arg(title);
    if (r)
        r->VKChange(true);

    m_options.clear();
    m_selected = -1;
    m_memName.clear();

    if (!v.IsSwitch()) {
        m_panel = Panel::Number;
        m_wheelMin = v.Min;
        m_wheelMax = v.Max;
        m_precision = d;
        // The wheel cannot stand outside its range, and the working value follows the wheel.
        if (m_wheelMin <= m_wheelMax) {
            const int raw = Val.BinVal();
            if (raw < m_wheelMin)
                Val.SetBinVal(static_cast<uint16_t>(m_wheelMin));
            else if (raw > m_wheelMax)
                Val.SetBinVal(static_cast<uint16_t>(m_wheelMax));
        }
        if (d > 0) {
            const long double p = TVKValue::Pow10(d);
            m_lblHalf = FormatScale(v.UMMax / 2 / p, true, false);
            m_lblMin = FormatScale(v.UMMin / p, true, true);
            m_lblMax = FormatScale(v.UMMax / p, true, false);
        } else {
            m_lblMin = FormatScale(v.UMMin, false, true);
            m_lblHalf = FormatScale(std::trunc(v.UMMax / 2), false, false);
            m_lblMax = FormatScale(v.UMMax, false, false);
        }
        m_lblUM = v.UM.trimmed();
    } else {
        m_panel = Panel::Switch;
        const QString num = v.NumPar.trimmed();
        m_memName = num + QLatin1Char('-') + text(QLatin1String(TextSection), num);
        for (int i = 0;; ++i) {
            const QString t = text(QLatin1String(TextSection), num + QLatin1Char('_') + QString::number(i));
            if (t == QLatin1String("-"))
                break;
            m_options << t;
        }
        // A value no position names keeps its raw value and selects nothing, so OK changes nothing:
        // taking the last position instead would change the unit's setting without a word.
        if (v.BinVal() < m_options.size())
            OptionClicked(v.BinVal());
    }
    refreshText();
}

void TVKSetValueModel::refreshText() { m_txtVal = Val.UMReadText(); }

void TVKSetValueModel::WheelChanged(int position)
{
    if (m_panel != Panel::Number)
        return;
    if (m_wheelMin <= m_wheelMax)
        position = std::clamp(position, m_wheelMin, m_wheelMax);
    Val.SetBinVal(static_cast<uint16_t>(position));
    refreshText();
}

void TVKSetValueModel::SpinUp()
{
    if (m_panel != Panel::Number)
        return;
    Val.UMIncr();
    refreshText();
}

void TVKSetValueModel::SpinDown()
{
    if (m_panel != Panel::Number)
        return;
    Val.UMDecr();
    refreshText();
}

void TVKSetValueModel::OptionClicked(int index)
{
    if (m_panel != Panel::Switch || index < 0 || index >= m_options.size())
        return;
    m_selected = index;
    Val.SetBinVal(static_cast<uint16_t>(index));
    refreshText();
}

void TVKSetValueModel::Cancel()
{
    if (!oldVal)
        return;
    Val.Recipe = oldVal->Recipe;
    Val.CopyVal(*oldVal);
    refreshText();
}
