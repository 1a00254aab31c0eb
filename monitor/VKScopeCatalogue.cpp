/*
 * Turns the registers of the connected unit into scope channels. VKScopeFamily maps the unit type
 * to one of the families. VKScopeEntries lists that family's selectable channels as a rule number
 * with its label, and VKScopeInitialEntries gives the four rules to start with. VKScopeSample then
 * runs the family's rule function on an IScopeSource to get one sample. Each rule function reads
 * only the source, so one source can serve all four curves in turn.
 */
#include "VKScopeCatalogue.h"

#include "VKFuncLang.h"
#include "VKUtils.h"

#include <cmath>

namespace {

// Engineering value of parameter n: word * UMMax / Max / 10^Dec. For example, word 512, UMMax 400,
// Max 1024 and Dec 1 give 512 * 400 / 1024 / 10 = 20.
double scaled(const IScopeSource &s, int n)
{
    const double mx = s.Max(n);
    if (mx == 0)
        return 0;   // a parameter without range has no engineering scale
    return s.Word(n) * s.UMMax(n) / mx / std::pow(10.0, s.Dec(n));
}

// Truncates toward zero, so 69.8 becomes 69 and -1.7 becomes -1.
double trunc0(double v) { return std::trunc(v); }
// A full scale that computes to 0 draws 0: the curve stays visible and sampling goes on.
double pct(double v, double f) { return f != 0 ? v * 100 / f : 0; }
// Low and high byte of a register word: 0x1234 gives lo 0x34 (52) and hi 0x12 (18).
int lo(uint16_t w) { return w & 0xFF; }
int hi(uint16_t w) { return w >> 8; }

const QString kPct = QStringLiteral(" %");

// A channel's name the unit's tables do not give, in the user's language.
QString channelText(const char *key, const char *english)
{
    return LNG_Text(QStringLiteral("SCOPE"), QLatin1String(key), QLatin1String(english));
}

// Rules 1, 2, 4, 5, 6 and 8 divide by a full-scale register. When the guarding register reads 0,
// Display and Trend keep their defaults and only Decimals is set.
TScopeSample talixC(int rule, const IScopeSource &s)
{
    TScopeSample r;
    const QString um;
    switch (rule) {
    case 0: r.Display = scaled(s, 15); r.Trend = VKScopeRound(r.Display); r.Decimals = s.Dec(15); break;
    case 1:
        r.Decimals = s.Dec(10);
        if (s.Raw(37) != 0) { r.Display = s.Eng(10); r.Trend = VKScopeRound(r.Display * 100 / s.Raw(37)); }
        break;
    case 2:
        r.Decimals = 0;
        // Adding 0.5 before rounding to nearest makes halves go up. Eng(10) 50 over Eng(37) 200 is
        // 25, plus 0.5 is 25.5, which becomes 26 in the default rounding mode.
        if (s.Raw(37) != 0 && s.Eng(37) != 0) { r.Display = VKScopeRound(s.Eng(10) * 100 / s.Eng(37) + 0.5); r.Trend = r.Display; }
        break;
    case 3: r.Display = scaled(s, 12); r.Trend = VKScopeRound(r.Display); r.Decimals = s.Dec(12); break;
    case 4:
        r.Decimals = s.Dec(38);
        if (s.Raw(38) != 0) { r.Display = s.Eng(11); r.Trend = VKScopeRound(pct(r.Display, s.Eng(38))); }
        break;
    case 5:
        r.Decimals = 0;
        if (s.Raw(38) != 0 && s.Eng(38) != 0) { r.Display = VKScopeRound(s.Eng(11) * 100 / s.Eng(38) + 0.5); r.Trend = r.Display; }
        break;
    case 6:
        r.Decimals = s.Dec(53);
        if (s.Raw(53) != 0) { r.Display = VKScopeRound(s.Raw(46) * 100.0 / s.Raw(53)); r.Trend = r.Display; }
        break;
    // A constant full-height reference curve.
    case 7: r.Display = 100; r.Trend = 100; break;
    case 8:
        r.Decimals = s.Dec(46);
        if (s.Raw(53) != 0) {
            // The shown value is the raw register with its decimals applied. The trend is the same
            // register as a percentage of register 53.
            r.Display = s.Raw(46) / std::pow(10.0, s.Dec(46));
            r.Trend = VKScopeRound(s.Raw(46) * 100.0 / s.Raw(53));
        }
        break;
    default: break;
    }
    return r;
}

// Same rule numbers as TALIX C, but Decimals is never set. Rules 2, 5 and 6 clear HasValue when
// their divisor is 0.
TScopeSample talixM(int rule, const IScopeSource &s)
{
    TScopeSample r;
    switch (rule) {
    case 0: r.Display = scaled(s, 15); r.Trend = VKScopeRound(r.Display); break;
    case 1: {
        // The volts are shown as the TEST page shows them, whatever the full scale. Register 50
        // is no register of these units (they hold 0 there): without it the full scale is the
        // voltage full scale of register 42, the one the TEST page's voltage gauge uses.
        r.Display = s.Eng(10);
        // With register 50 set, the full scale is Raw(42) * Raw(50) / 1023. For example, 500 *
        // 1023 / 1023 = 500.
        const double f = s.Raw(50) != 0 ? s.Raw(42) * double(s.Raw(50)) / 1023 : s.Raw(42);
        r.Trend = f != 0 ? VKScopeRound(r.Display * 100 / f) : 0;
        break;
    }
    // Registers 50 and 51 hold 0 on these units: the percentages then have nothing to divide by,
    // and say so rather than show a 0 that looks like a reading.
    case 2:
        if (s.Raw(50) != 0) { r.Display = VKScopeRound(s.Eng(57) * 100 / s.Raw(50)); r.Trend = r.Display; }
        else r.HasValue = false;
        break;
    case 3: r.Display = scaled(s, 12); r.Trend = VKScopeRound(r.Display); break;
    case 4: if (s.Raw(38) != 0) { r.Display = s.Eng(11); r.Trend = VKScopeRound(pct(r.Display, s.Eng(38))); } break;
    case 5:
        if (s.Raw(51) != 0) { r.Display = VKScopeRound(s.Eng(58) * 100 / s.Raw(51)); r.Trend = r.Display; }
        else r.HasValue = false;
        break;
    // Register 53 is no register of these units either: the same.
    case 6:
        if (s.Raw(53) != 0) { r.Display = VKScopeRound(s.Raw(46) * 100.0 / s.Raw(53)); r.Trend = r.Display; }
        else r.HasValue = false;
        break;
    case 7: r.Display = 100; r.Trend = 100; break;
    default: break;
    }
    return r;
}

// TALIX HP: rule -> (parameter, full-scale parameter); rule 0 and 1 are special.
struct HpRow { int par; int fs; };
// Indexed by rule. The parameter of rule 1 and the full scale of rule 0 are never read, because
// those rules take their own paths.
const HpRow kHp[16] = {{117, 0}, {0, 65}, {97, 67}, {98, 67}, {99, 67}, {102, 66}, {103, 66}, {104, 66},
                       {112, 66}, {125, 68}, {126, 68}, {127, 68}, {65, 65}, {66, 66}, {67, 67}, {68, 68}};

TScopeSample talixHP(int rule, const IScopeSource &s)
{
    TScopeSample r;
    // A rule outside the table gives the default sample.
    if (rule < 0 || rule > 15)
        return r;
    if (rule == 0) {
        // Register 84 picks the source of rule 0: 1 selects parameter 46, 0 selects 119, and any
        // other value draws 0.
        const uint16_t w = s.Word(84);
        r.Display = w == 1 ? s.Eng(46) : w == 0 ? s.Eng(119) : 0;
        r.Trend = VKScopeRound(r.Display);
        return r;
    }
    if (rule == 1) {
        // Register 81 picks between parameters 124 and 123, as VKScopeEntries does for its label.
        // Any other mode draws 0.
        const uint16_t m = s.Raw(81);
        r.Display = m == 0 ? s.Eng(124) : m == 1 ? s.Eng(123) : 0;
    } else {
        r.Display = s.Eng(kHp[rule].par);
    }
    const double f = s.Eng(kHp[rule].fs);
    // Trend is the value as a percentage of its full-scale parameter: 30 over 120 gives 25. A zero
    // full scale draws 0.
    r.Trend = f != 0 ? VKScopeRound(r.Display / f * 100) : 0;
    return r;
}

TScopeSample solvara(int rule, const IScopeSource &s)
{
    TScopeSample r;
    switch (rule) {
    // Register 3 chooses which parameter gives the set-point: 8 when it is 0, otherwise 4.
    case 0: r.Display = s.Word(3) == 0 ? scaled(s, 8) : scaled(s, 4); r.Trend = VKScopeRound(r.Display); break;
    case 1:
        if (s.Word(123) != 0) {
            r.Display = s.Avg(31);
            // The full scale is cut to a whole number before the percentage is taken.
            const auto f = static_cast<uint16_t>(trunc0(scaled(s, 123)));
            r.Trend = pct(r.Display, f);
        }
        break;
    case 2:
        if (s.Word(116) != 0 && s.Word(119) != 0) {
            r.Display = s.Avg(32);
            // The full scale is the product of the two scaled parameters / 1000 * 1.73. For
            // example, 400 and 100 give 69.2, which the cast makes 69.
            const auto f = static_cast<uint16_t>(trunc0(scaled(s, 119) * scaled(s, 116) / 1000 * 1.73));
            r.Trend = trunc0(pct(r.Display, f));
        }
        break;
    case 3: case 4: case 5:
        if (s.Word(119) != 0) {
            // Rules 3 to 5 read averages 33 to 35. These are scaled by 10^Word(125) and taken
            // against the unscaled word 119.
            r.Display = s.Avg(30 + rule) / std::pow(10.0, s.Word(125));
            r.Trend = r.Display * 100 / s.Word(119);
        }
        break;
    default: break;
    }
    return r;
}

TScopeSample vk64(int rule, const IScopeSource &s)
{
    TScopeSample r;
    // A zero in register 127 is read as 1, so rule 1 never divides by zero.
    const double d = s.Word(127) == 0 ? 1 : s.Word(127);
    switch (rule) {
    // A byte as a percentage of 255: 128 gives 50.196, and Trend truncates this to 50.
    case 0: r.Display = lo(s.Word(5)) * 100.0 / 255; r.Trend = trunc0(r.Display); break;
    case 1: r.Display = s.VK64Avg(0) * 100 / d; r.Trend = trunc0(r.Display); break;
    case 2: {
        // Bytes are spread over the voltage span. The full scale is the low byte of register 2 on
        // the same span, and a zero full scale draws 0.
        r.Display = s.VK64Avg(1) * s.VSpan() / 255;
        const double f = lo(s.Word(2)) * s.VSpan() / 255;
        r.Trend = f > 0 ? trunc0(r.Display * 100 / f) : 0;
        break;
    }
    case 3: {
        r.Display = s.VK64Avg(2) * s.CTSpan() / 255;
        const double f = hi(s.Word(2)) * s.CTSpan() / 255;
        r.Trend = f > 0 ? trunc0(r.Display * 100 / f) : 0;
        break;
    }
    case 4: r.Display = hi(s.Word(5)) * 100.0 / 255; r.Trend = trunc0(r.Display); break;
    // Rules 5 to 9 give unscaled register bytes or words. VKScopeEntries labels them as the raw
    // forms of rules 0 to 4.
    case 5: r.Display = r.Trend = lo(s.Word(5)); break;
    case 6: r.Display = r.Trend = s.Word(124); break;
    case 7: r.Display = r.Trend = lo(s.Word(1)); break;
    case 8: r.Display = r.Trend = hi(s.Word(1)); break;
    case 9: r.Display = r.Trend = hi(s.Word(5)); break;
    default: break;
    }
    return r;
}

} // namespace

// Rounds in the current rounding mode. By default, ties go to even, so 2.5 gives 2 and 3.5 gives
// 4.
double VKScopeRound(double v) { return std::nearbyint(v); }

// The checks run in this order and the first match wins.
TScopeFamily VKScopeFamily()
{
    if (IsVK64()) return TScopeFamily::VK64;
    if (IsSV1PH()) return TScopeFamily::SV1PH;
    if (IsSV2PH() || IsSV3PH() || IsVK58ExPH()) return TScopeFamily::SVxPH;
    if (IsTalixM() || IsTalixM3PH() || IsTalixCL()) return TScopeFamily::TalixM;
    if (IsTalixHP()) return TScopeFamily::TalixHP;
    if (IsTalixCx() || IsTaleXx()) return TScopeFamily::TalixC;
    return TScopeFamily::None;
}

// Each entry pairs a rule number, as VKScopeSample takes it, with its label. The list is empty for
// None.
QVector<TScopeEntry> VKScopeEntries(TScopeFamily f, const IScopeSource &s)
{
    QVector<TScopeEntry> e;
    switch (f) {
    case TScopeFamily::VK64: {
        // The unit's scaled values, then the same bytes raw.
        const QString t[5] = {channelText("ChSetPoint", "Set-Point"), channelText("ChPower", "Power"),
                              channelText("ChVoltage", "Voltage"), channelText("ChCurrent", "Current"),
                              channelText("ChRamp", "Ramp")};
        const char *units[5] = {" %", " %", " V", " A", " %"};
        // Ten VK64 entries: rules 0 to 4 scaled, then 5 to 9 with the raw suffix.
        const QString raw = QLatin1Char(' ') + channelText("ChRaw", "Row");
        for (int i = 0; i < 5; ++i) e.push_back({i, t[i] + QLatin1String(units[i])});
        for (int i = 0; i < 5; ++i) e.push_back({5 + i, t[i] + QLatin1String(units[i]) + raw});
        break;
    }
    case TScopeFamily::SV1PH:
    case TScopeFamily::SVxPH: {
        e.push_back({0, channelText("ChSetPoint", "Set-Point") + kPct});
        const QVector<int> rows = f == TScopeFamily::SV1PH ? QVector<int>{1, 2, 4} : QVector<int>{1, 2, 3, 4, 5};
        // Labels come from key texts numbered 030 plus the rule, zero-padded to three digits: rule
        // 1 gives "031". SV1PH omits rules 3 and 5.
        for (int r : rows) e.push_back({r, s.KeyText(QStringLiteral("%1").arg(30 + r, 3, 10, QLatin1Char('0')))});
        break;
    }
    case TScopeFamily::TalixM:
        e = {{0, s.Text(15)}, {1, s.Text(10)}, {2, s.Text(10) + kPct}, {3, s.Text(12)},
             {4, s.Text(11)}, {5, s.Text(11) + kPct}, {6, s.Text(46) + kPct}, {7, s.Text(53) + kPct}};
        break;
    case TScopeFamily::TalixHP:
        e.push_back({0, s.Text(117)});
        // Rule 1 is listed only when register 81 is 0 or 1. Other modes get no entry, since the
        // rule would draw 0.
        if (s.Raw(81) == 0) e.push_back({1, s.Text(124)});
        else if (s.Raw(81) == 1) e.push_back({1, s.Text(123)});
        // Rules 2 to 15 take the label of the parameter they draw.
        for (int r = 2; r < 16; ++r) e.push_back({r, s.Text(kHp[r].par)});
        break;
    case TScopeFamily::TalixC: {
        const QString um;   // label(n, UM): the tail is a blank and the unit, built by the source
        e = {{0, s.Label(15, QString())}, {1, s.Label(10, QString())}, {2, s.Label(10, kPct)},
             {3, s.Label(12, QString())}, {4, s.Label(11, QString())}, {5, s.Label(11, kPct)},
             {6, s.Label(46, kPct)}, {7, s.Label(53, kPct)}, {8, s.Label(46, QString())}};
        break;
    }
    case TScopeFamily::None: break;
    }
    return e;
}

// The four curves' starting rules. For TALIX M, HP and C, curves 2 to 4 all start on rule 1.
QVector<int> VKScopeInitialEntries(TScopeFamily f)
{
    switch (f) {
    case TScopeFamily::VK64:
    case TScopeFamily::SVxPH: return {0, 1, 2, 3};
    case TScopeFamily::None: return {};
    default: return {0, 1, 1, 1};
    }
}

// SV1PH and SVxPH share one rule set. None gives a default sample.
TScopeSample VKScopeSample(TScopeFamily f, int rule, const IScopeSource &s)
{
    switch (f) {
    case TScopeFamily::VK64: return vk64(rule, s);
    case TScopeFamily::SV1PH:
    case TScopeFamily::SVxPH: return solvara(rule, s);
    case TScopeFamily::TalixM: return talixM(rule, s);
    case TScopeFamily::TalixHP: return talixHP(rule, s);
    case TScopeFamily::TalixC: return talixC(rule, s);
    case TScopeFamily::None: break;
    }
    return {};
}
