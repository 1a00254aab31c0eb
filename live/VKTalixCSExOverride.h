#pragma once
// The retransmission gain editor (SE124) of the TALIX C-family, TALIX S and TaleX 1x3 pages and of
// their service pages follows the retransmission configuration (parameter 68): its decimals,
// maximum and step change with it, and the decimals go into parameter 124 itself, so that every
// page shows the gain alike.
#include <QString>
#include <cstdint>
#include <optional>

class QDoubleSpinBox;
class TVKRecipes;

struct VKRetransmissionScale {
    uint16_t decimals;
    double maximum;
    double step;
};
// The scale for a value of parameter 68; nothing for a configuration that keeps the editor as it is.
std::optional<VKRetransmissionScale> VKRetransmissionScaleFor(uint16_t p68);

// For name "SE124": applies the scale of the recipe's parameter 68 to spin and to the decimals of
// the recipe's parameter 124. Any other name, or a value of 68 without a scale, changes nothing.
// Spin may be null (the decimals are set all the same).
void VKTalixCSExOverride(const QString &name, QDoubleSpinBox *spin, TVKRecipes *recipe);
