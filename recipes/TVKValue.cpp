#include "TVKValue.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "TVKValueBuff.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include <QLocale>
#include <cmath>
#include <limits>

namespace {
constexpr uint16_t kAvgSamples = 10;

QLocale displayLocale()
{
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    return loc;
}

void showRangeRefusal(long double lo, long double hi)
{
    VKShowMsg(TVKValue::RangeMessage(lo, hi), VKclAlarm, VKbtOk);
}

// Every new parameter starts with blank texts of the table's widths. Tens of thousands of them
// exist once the models are in use: they share one blank of each width until a text is set.
template <int Width>
const QString &blank()
{
    static const QString text(Width, QLatin1Char(' '));
    return text;
}
}

TVKValue::TVKValue(TVKRecipes *owner)
    : Recipe(owner), Name(blank<SR_MAXCHAR_Name>()), NumPar(blank<SR_MAXCHAR_NumPar>()),
      UM(blank<SR_MAXCHAR_UM>())
{
}

TVKValue::~TVKValue() { delete AvgVal.load(); }

void TVKValue::VKInit(const QString &n, uint16_t v1Def, uint16_t v2Min, uint16_t v3Max, long double v4UMMin,
                      long double v5UMMax, const QString &s, uint16_t v6Dec, bool v7ReadOnly, bool v8Show,
                      uint16_t g1Grp, bool enab)
{
    Name = QString(SR_MAXCHAR_Name, QLatin1Char(' '));
    NumPar = n.leftJustified(SR_MAXCHAR_NumPar, QLatin1Char(' '), true);
    Def = v1Def;
    SetBinVal(v1Def);
    RecBinVal = v1Def;
    Min = v2Min;
    Max = v3Max;
    UMMin = v4UMMin;
    UMMax = v5UMMax;
    UM = s.leftJustified(SR_MAXCHAR_UM, QLatin1Char(' '), true);
    fUMDec = v6Dec;
    ReadOnly = v7ReadOnly;
    Show = v8Show;
    Grp = g1Grp;
    Enabled = enab;
    Changed.store(false);
}

void TVKValue::SetBinVal(uint16_t v)
{
    if (fBinVal.load() == v)
        return;
    // The value is published before the flag: a reader that takes the flag then finds the new
    // value, never the old one with the flag already cleared.
    fBinVal.store(v);
    Changed.store(true);
    if (TVKValueBuff *avg = AvgVal.load())
        avg->Add(v);
}

uint16_t TVKValue::decFromRef(bool recipeSide) const
{
    if (fUMDec <= 2)
        return fUMDec;
    if (!Recipe || fUMDec >= Recipe->MaxNumPar)
        return 0;
    const TVKValue *ref = Recipe->Par(fUMDec);
    if (!ref)
        return 0;
    const uint16_t w = recipeSide ? ref->RecBinVal : ref->BinVal();
    return (w >= 1 && w <= 3) ? w : 0;
}

uint16_t TVKValue::UMDecRead() const { return decFromRef(false); }
uint16_t TVKValue::RecUMDecRead() const { return decFromRef(true); }

long double TVKValue::Pow10(uint16_t d)
{
    static constexpr long double table[] = {1.0L, 10.0L, 100.0L, 1000.0L};
    return d < 4 ? table[d] : std::pow(10.0L, static_cast<long double>(d));
}

long double TVKValue::RoundHalfEven(long double x)
{
    if (!std::isfinite(x))
        return x;
    const long double f = std::floor(x);
    const long double diff = x - f;
    if (diff < 0.5L)
        return f;
    if (diff > 0.5L)
        return f + 1.0L;
    return std::fmod(f, 2.0L) == 0.0L ? f : f + 1.0L;
}

long double TVKValue::RawAsNumber(uint16_t w) const
{
    // A scale that goes below zero stores negative values as two's complement words.
    if (UMMin < 0)
        return static_cast<int16_t>(w);
    return w;
}

long double TVKValue::engValue(uint16_t w, uint16_t dScaled, uint16_t dPlain) const
{
    const long double x = RawAsNumber(w);
    if (Max != 0)
        return (x * UMMax) / Max / Pow10(dScaled);
    if (UMMax != 0)
        return 1.0L;
    return x / Pow10(dPlain);
}

long double TVKValue::UMReadValue() const
{
    const uint16_t d = UMDecRead();
    return engValue(BinVal(), d, d);
}

long double TVKValue::UMReadRecValue() const { return engValue(RecBinVal, RecUMDecRead(), UMDecRead()); }

static int32_t toInt32(long double v)
{
    const long double r = TVKValue::RoundHalfEven(v);
    if (!(r >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

int32_t TVKValue::UMReadValueInt() const { return toInt32(UMReadValue()); }

int32_t TVKValue::RecUMReadValueInt() const
{
    const uint16_t d = UMDecRead();
    return toInt32(engValue(RecBinVal, d, d));
}

QString TVKValue::FormatDec(long double v, uint16_t d)
{
    // No "-0.0" for a value that rounds to zero.
    if (std::fabs(v) * Pow10(d) < 0.5L)
        v = 0;
    return displayLocale().toString(static_cast<double>(v), 'f', d);
}

QString TVKValue::FormatGeneral(long double v)
{
    if (v == 0)
        v = 0;   // no "-0"
    return displayLocale().toString(static_cast<double>(v), 'g', 15);
}

namespace {
// A message of the language tables in the chosen language. A table made elsewhere may lack our
// keys: the English wording then, never another language's.
QString tableText(const char *key, const char *english)
{
    const QString t = LNG_GetString(QStringLiteral("MSG"), QLatin1String(key));
    return t.isEmpty() || t == u"-" ? QLatin1String(english) : t;
}
} // namespace

QString TVKValue::RangeMessage(long double lo, long double hi)
{
    return tableText("REC_ValueRange", "Must be between %1 and %2").arg(FormatGeneral(lo), FormatGeneral(hi));
}

QString TVKValue::StepMessage(long double step)
{
    return tableText("REC_ValueStep", "Too many decimals: the step is %1").arg(FormatGeneral(step));
}

QString TVKValue::UMReadText() const { return FormatDec(UMReadValue(), UMDecRead()); }
QString TVKValue::UMReadRecText() const { return FormatDec(UMReadRecValue(), RecUMDecRead()); }

bool TVKValue::inEngRange(long double v, uint16_t d) const
{
    // Compared in double: the limits divided in double are the same numbers a user's typed
    // "0.3" parses to, so a value on a limit is never refused for a last-bit difference.
    const double p = static_cast<double>(Pow10(d));
    const double vd = static_cast<double>(v);
    const double lo = static_cast<double>(UMMin) / p;
    const double hi = static_cast<double>(UMMax) / p;
    return lo <= vd && vd <= hi;
}

uint16_t TVKValue::toRaw(long double v, uint16_t d, bool oneToOne, uint16_t *raw) const
{
    if (UMMax == 0)
        return 0;
    long double e = v * Pow10(d) * Max / UMMax;
    if (e < Max && !oneToOne)
        e += 0.5L;
    const long double r = RoundHalfEven(e);
    if (!std::isfinite(r) || std::fabs(r) > 1e15L)
        return 0;
    *raw = static_cast<uint16_t>(static_cast<int64_t>(r) & 0xFFFF);
    return 1;
}

uint16_t TVKValue::UMWriteValue(long double v)
{
    const uint16_t d = UMDecRead();
    const long double p = Pow10(d);
    uint16_t raw = 0;
    if (!inEngRange(v, d) || !toRaw(v, d, RoundHalfEven(UMMax) == Max, &raw)) {
        showRangeRefusal(UMMin / p, UMMax / p);
        return 0;
    }
    SetBinVal(raw);
    return 1;
}

uint16_t TVKValue::UMWriteRecValue(long double v)
{
    const uint16_t d = RecUMDecRead();
    const long double p = Pow10(d);
    uint16_t raw = 0;
    if (!inEngRange(v, d) || !toRaw(v, d, UMMax == static_cast<long double>(Max), &raw)) {
        showRangeRefusal(UMMin / p, UMMax / p);
        return 0;
    }
    RecBinVal = raw;
    return 1;
}

uint16_t TVKValue::UMWriteText(const QString &t)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return 0;
    bool ok = false;
    double v = QLocale().toDouble(s, &ok);
    if (!ok)
        v = QLocale::c().toDouble(s, &ok);
    // The text goes in without decimals, so its range is the stored one: UMMax gives raw Max.
    if (!ok || !(UMMin <= v && v <= UMMax) || UMMax == 0) {
        showRangeRefusal(UMMin, UMMax);
        return 0;
    }
    const long double e = std::trunc(static_cast<long double>(v) * Max / UMMax);
    if (!std::isfinite(e) || std::fabs(e) > 1e15L)
        return 0;
    SetBinVal(static_cast<uint16_t>(static_cast<int64_t>(e) & 0xFFFF));
    return 1;
}

void TVKValue::UMIncr()
{
    const int v = BinVal();
    if (v + 1 <= Max)
        SetBinVal(static_cast<uint16_t>(v + 1));
}

void TVKValue::UMDecr()
{
    const int v = BinVal();
    if (v - 1 >= static_cast<int>(Min))
        SetBinVal(static_cast<uint16_t>(v - 1));
}

void TVKValue::CopyVal(const TVKValue &v)
{
    NumPar = v.NumPar;
    Grp = v.Grp;
    Enabled = v.Enabled;
    ReadOnly = v.ReadOnly;
    Name = v.Name;
    SetBinVal(v.BinVal());
    Max = v.Max;
    Min = v.Min;
    UMMax = v.UMMax;
    UMMin = v.UMMin;
    fUMDec = v.fUMDec;
    UM = v.UM;
}

void TVKValue::fAvgEnab(bool s)
{
    TVKValueBuff *avg = AvgVal.load();
    if (!avg) {
        auto *fresh = new TVKValueBuff(kAvgSamples);
        if (AvgVal.compare_exchange_strong(avg, fresh))
            avg = fresh;
        else
            delete fresh;   // another caller won; avg now holds its buffer
    }
    avg->FiltEnab.store(s);
}

QString TVKValue::GetDescription(uint16_t v) const
{
    if (!Recipe)
        return QString();
    // The owner's own table: a page may describe a parameter of a recipe that is not active.
    if (Recipe->Lang2)
        return Recipe->Lang2->GetStringItem(Recipe->TabName, NumPar.trimmed(), v);
    return LNG_GetStringItem(Recipe->TabName, NumPar.trimmed(), v);
}
