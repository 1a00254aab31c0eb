/*
 * Wraps a recipe as IPollRecipe for polling threads. The constructor copies raw pointers to the
 * recipe's parameters into m_par, and every accessor goes through par(). An index outside that
 * snapshot is ignored on writes and reads as 0, false or null.
 */
#include "PollRecipeAdapter.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

TPollRecipeAdapter::TPollRecipeAdapter(TVKRecipes *recipe) : m_recipe(recipe)
{
    // A null recipe leaves m_par empty, so every index is out of range.
    if (!recipe)
        return;
    m_par.reserve(recipe->Params.size());
    for (const auto &p : recipe->Params)
        m_par.push_back(p.get());
}

TVKValue *TPollRecipeAdapter::par(int n) const
{
    return n >= 0 && n < static_cast<int>(m_par.size()) ? m_par[n] : nullptr;
}

bool TPollRecipeAdapter::HasPar(int n) const { return par(n) != nullptr; }

void TPollRecipeAdapter::SetBinVal(int n, uint16_t v)
{
    if (TVKValue *p = par(n))
        p->SetBinVal(v);
}

uint16_t TPollRecipeAdapter::BinVal(int n) const
{
    const TVKValue *p = par(n);
    return p ? p->BinVal() : 0;
}

void TPollRecipeAdapter::SetChanged(int n, bool c)
{
    if (TVKValue *p = par(n))
        p->SetChanged(c);
}

bool TPollRecipeAdapter::IsChanged(int n) const
{
    const TVKValue *p = par(n);
    return p && p->IsChanged();
}

TVKValueBuff *TPollRecipeAdapter::AvgVal(int n) const
{
    const TVKValue *p = par(n);
    return p ? p->GetAvgVal() : nullptr;
}

std::shared_ptr<IPollRecipe> VKMakePollRecipe(TVKRecipes *recipe)
{
    return recipe ? std::make_shared<TPollRecipeAdapter>(recipe) : nullptr;
}

void VKInstallPollRecipeProvider()
{
    // The lambda reads PActiveRec each time it runs, not once at install time.
    VKSetPollRecipeProvider([] { return VKMakePollRecipe(PActiveRec); });
}
