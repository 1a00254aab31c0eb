#pragma once
// Dependency rules of the table-driven recipes: a controlling parameter's recipe value decides
// which of its dependent parameters are shown (a firing mode hides the settings of the other
// modes, a zone count hides the zones beyond it). The upload, the parameter list, the guided pages
// and the wizards run them after changing a controlling value.
#include <cstdint>

class TVKRecipesSV3PH;
class QString;

// Applies the rules of the recipe's model that parameter parNum triggers. A parameter without a
// rule, or a model without rules, changes nothing; parameters the recipe does not have are skipped.
void VKSetDefForModify(TVKRecipesSV3PH &rec, uint16_t parNum);
// Sets the recipe value of parNum first, then applies its rules.
void VKSetDefForModify(TVKRecipesSV3PH &rec, uint16_t parNum, uint16_t value);

// True when the model has rules triggered by parNum (the grids use it to know when to re-filter).
bool VKHasDependentRule(const QString &modelKey, uint16_t parNum);
