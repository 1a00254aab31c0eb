/*
 * Implements the SOLVARA rules as pure functions of register words, with every rounded result
 * going through RoundEven. The scale functions give nothing when the gauge keeps its scale, and
 * StartStopPlan gives the writes the caller performs in order, each followed by its pause.
 */
#include "VKSolvaraRegs.h"

#include "TVKValue.h"

#include <cfenv>
#include <cmath>

namespace VKSolvara {

// nearbyint follows the current floating-point rounding mode, so 2.5 gives 2 and 3.5 gives 4 under
// the default round-to-nearest.
double RoundEven(double x) { return std::nearbyint(x); }

VoltageScale VoltageScaleFor(double ratedLineVoltage)
{
    VoltageScale s;
    // Zero keeps 600 and "600V"; 230.5 gives 230 and "230V".
    if (ratedLineVoltage != 0) {
        s.max = static_cast<int>(RoundEven(ratedLineVoltage));
        s.text = QString::number(s.max) + QLatin1Char('V');
    }
    return s;
}

std::optional<int> PowerScaleFor(uint16_t r116, uint16_t r119, double p116, double p119, uint16_t r125)
{
    if (r116 == 0 || r119 == 0)
        return std::nullopt;
    // With 400 and 50, S is 34600; with d = 1 the limit is 10000, and 34600 / 1000 / 10 = 3.46
    // rounds to 3.
    const double s = p119 * p116 * 1.73;
    const double scale = std::pow(10.0, r125);   // an absurd 125 gives infinity: the scale stays
    if (!(s > 1000.0 * scale))
        return std::nullopt;
    return static_cast<int>(RoundEven(s / 1000.0 / scale));
}

std::optional<int> CurrentScaleFor(uint16_t r119, uint16_t r125)
{
    // 10^5 already exceeds any word: the quotient is 0 from there on.
    if (r125 >= 5)
        return std::nullopt;
    int div = 1;
    // r125 is below 5 here, so div stays at most 10000 and fits an int.
    for (int i = 0; i < r125; ++i)
        div *= 10;
    const int m = r119 / div;
    // Register 119 at 250 with 125 at 1 gives 25; a quotient of 0 or 1 gives nothing.
    if (m >= 2)
        return m;
    return std::nullopt;
}

QString CurrentScaleText(double max) { return QString::asprintf("%0.0fA", max); }

int PercentPosition(uint16_t word, const TVKValue *p)
{
    if (!p || p->Max == 0)
        return 0;
    // Word 500 with Max 1000 and no decimals gives 500 on the 0..1000 scale.
    return static_cast<int>(RoundEven(word * 1000.0 / p->Max / std::pow(10.0, p->UMDecRead())));
}

int ScaledPosition(uint16_t word, const TVKValue *p)
{
    if (!p || p->Max == 0)
        return 0;
    return static_cast<int>(
        RoundEven(static_cast<double>(word * p->UMMax / p->Max) / std::pow(10.0, p->UMDecRead())));
}

int CurrentPosition(uint16_t raw, uint16_t r125)
{
    // Raw 1234 with register 125 at 1 gives 123.4, rounded to 123.
    return static_cast<int>(RoundEven(raw / std::pow(10.0, r125)));
}

std::optional<int> LoadPicture(uint16_t r98)
{
    if (r98 <= 3)
        return r98;
    return std::nullopt;
}

Lights DecodeLights(uint16_t r1, uint16_t r2, uint16_t r48, uint16_t r49)
{
    auto bit = [](uint16_t w, int b) { return ((w >> b) & 1u) != 0; };
    Lights l;
    l.phaseLost = bit(r1, 0);
    l.externalAlarm = bit(r1, 4);
    l.overTemperature = bit(r1, 5);
    l.scrFault = bit(r2, 0);
    l.heaterBreak = bit(r2, 1);
    l.unbalancedLoad = bit(r2, 2);
    for (int i = 0; i < 6; ++i)
        l.inputs[i] = bit(r48, i);
    for (int i = 0; i < 4; ++i)
        l.outputs[i] = bit(r49, i);
    return l;
}

std::vector<DirectWrite> StartStopPlan(uint16_t r5, uint16_t r45)
{
    // Register 45 at 1 (running) writes 0; any other value writes 1.
    const uint16_t toggled = r45 == 1 ? 0 : 1;
    if (r5 == 0)
        return {{RegSerialCommands, 1, StartStopPauseMs},
                {RegRunState, toggled, StartStopPauseMs},
                {RegSerialCommands, 0, StartStopPauseMs}};
    if (r5 == 1)
        return {{RegRunState, toggled, StartStopPauseMs}};
    return {};
}

} // namespace VKSolvara
