/*
 * Maps parameter 68's retransmission configuration to a scale of decimals, maximum and step. It
 * applies the decimals to parameter 124 and, when a spin box is given, the whole scale to the
 * SE124 editor.
 */
#include "VKTalixCSExOverride.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>

namespace {
constexpr int RegRetransmissionType = 68;
constexpr int RegRetransmissionGain = 124;
} // namespace

std::optional<VKRetransmissionScale> VKRetransmissionScaleFor(uint16_t p68)
{
    switch (p68) {
    case 0: return VKRetransmissionScale{0, 999.9, 0.1};
    case 10:
    case 11: return VKRetransmissionScale{1, 999.9, 0.1};
    case 12: return VKRetransmissionScale{0, 100.0, 1.0};
    case 15: return VKRetransmissionScale{1, 100.0, 0.1};
    default: return std::nullopt;
    }
}

void VKTalixCSExOverride(const QString &name, QDoubleSpinBox *spin, TVKRecipes *recipe)
{
    if (name != u"SE124" || !recipe)
        return;
    const TVKValue *p68 = recipe->Par(RegRetransmissionType);
    if (!p68)
        return;
    const auto scale = VKRetransmissionScaleFor(p68->BinVal());
    if (!scale)
        return;
    if (TVKValue *p124 = recipe->Par(RegRetransmissionGain))
        p124->SetUMDecReal(scale->decimals);
    if (!spin)
        return;
    // Blocked signals keep the reconfiguration, which can round or clamp the value, from reporting
    // a change to the page. Each setter runs only when its setting differs.
    QSignalBlocker b(spin);
    if (spin->decimals() != scale->decimals)
        spin->setDecimals(scale->decimals);
    if (spin->maximum() != scale->maximum)
        spin->setMaximum(scale->maximum);
    if (spin->singleStep() != scale->step)
        spin->setSingleStep(scale->step);
}
