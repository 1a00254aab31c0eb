#pragma once
// A recipe as the polling threads see it (IPollRecipe): live raw values, changed flags and
// running averages of its parameters. The parameter objects are taken when the adapter is made
// (a thread binds its recipe at creation); they live as long as the recipe, so a thread never
// follows a parameter table that the GUI thread grows meanwhile.
#include "IPollRecipe.h"

#include <memory>
#include <vector>

class TVKRecipes;
class TVKValue;

class TPollRecipeAdapter : public IPollRecipe
{
public:
    explicit TPollRecipeAdapter(TVKRecipes *recipe);

    bool HasPar(int n) const override;
    void SetBinVal(int n, uint16_t v) override;
    uint16_t BinVal(int n) const override;
    void SetChanged(int n, bool c) override;
    bool IsChanged(int n) const override;
    TVKValueBuff *AvgVal(int n) const override;

    TVKRecipes *Recipe() const { return m_recipe; }

private:
    TVKValue *par(int n) const;
    TVKRecipes *m_recipe;
    std::vector<TVKValue *> m_par;
};

// The adapter of a recipe; null for no recipe.
std::shared_ptr<IPollRecipe> VKMakePollRecipe(TVKRecipes *recipe);
// Makes threads created without an explicit recipe bind the active one (PActiveRec). Start-up
// calls it once.
void VKInstallPollRecipeProvider();
