/*
 * Builds the list Simple page on the VKTalixPC layout, named by model, and finds it back from a
 * recipe.
 */
#include "TFormTalixPCSimpleMain.h"

#include "TVKRecipes.h"

TFormTalixPCSimpleMain::TFormTalixPCSimpleMain(TVKRecipesSV3PH &rec, QWidget *parent)
    : TVKListSimpleForm(rec, VKTalixPC::Layout(), QStringLiteral("FormTalixPCSimpleMain") + rec.Model, parent)
{
}

TFormTalixPCSimpleMain *TPC_GetSimpleMain(TVKRecipes *rec)
{
    if (!rec || !rec->PSimpleMAin)
        return nullptr;
    // An empty slot or another form kind gives null.
    return qobject_cast<TFormTalixPCSimpleMain *>(*rec->PSimpleMAin);
}
