#pragma once
// The three recipe classes keep their files and their defaults each in their own way: the VK47
// and VK64 by named keys and built-in sets, every other model by parameter number and its scale
// table. Which way a recipe takes is decided here and nowhere else.
#include <QString>
#include <cstdint>

class TVKRecipes;

enum class VKRecipeClass { Other, VK47, VK64, TableDriven };

VKRecipeClass VKRecipeClassOf(const TVKRecipes *rec);
// The VK47 or the VK64: guided pages, built-in parameter sets, send and read of their own.
bool VKIsVKFamily(const TVKRecipes *rec);

struct VKRecipeClassOps
{
    // Recipe file save and read of the class (see TVKRecipeFile.h); the read says nothing when it
    // loaded the file (VKRecipeRead does).
    bool (*save)(TVKRecipes &rec, const QString &fileName);
    uint16_t (*read)(TVKRecipes &rec, const QString &fileName);
    // The built-in default set; null where the defaults come from the scale table.
    void (*loadBuiltIn)(TVKRecipes &rec);
    // What a file the user opened leaves to be found from what it holds (the VK64's sizes from
    // its scales); null where nothing is. The recipe is not marked changed.
    void (*afterOpen)(TVKRecipes &rec);
};

// The operations of rec's class; null for a recipe of none of the three.
const VKRecipeClassOps *VKRecipeOpsOf(const TVKRecipes &rec);
