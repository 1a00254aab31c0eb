#pragma once
// The parameter sets of the VK47 (shown as VK58M) and VK64, which have no scale table: the named
// parameters are the recipe proper, the numbered ones the unit's registers (byte registers carry
// "H"/"L" in their identifier). Loading reuses the existing objects, so pages keep their pointers.
#include <cstdint>

class TVKRecipesVK47;
class TVKRecipesVK64;

// Steps 3 and 4 of the default load: the named parameters in their order (the VK47's HBSet then
// disabled), then Params. Params must already hold 21 entries; entries the set leaves out keep
// what they hold (blank and disabled after creation).
void VKLoadBuiltInVK47(TVKRecipesVK47 &rec);
void VKLoadBuiltInVK64(TVKRecipesVK64 &rec);
