/*
 * Builds the list Simple page on the SOLVARA layout, named by model, and finds it back from a
 * recipe.
 */
#include "TFormSV3PHSimpleMain.h"

#include "TVKRecipes.h"

TFormSV3PHSimpleMain::TFormSV3PHSimpleMain(TVKRecipesSV3PH &rec, QWidget *parent)
    : TVKListSimpleForm(rec, TVKListSimplePage::SolvaraLayout(), QStringLiteral("FormSV3PHSimpleMain") + rec.Model,
                        parent)
{
}

TFormSV3PHSimpleMain *GetSimpleMain(TVKRecipes *rec)
{
    if (!rec || !rec->PSimpleMAin)
        return nullptr;
    // A page of another form kind also gives null.
    return qobject_cast<TFormSV3PHSimpleMain *>(*rec->PSimpleMAin);
}
