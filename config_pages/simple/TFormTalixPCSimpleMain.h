#pragma once
// "Simple" page of the TaleX, TALIX C, TALIX PC/PN and TALIX S models: the list Simple page with
// the fast-settings wizard and up to eight overlapping parameter-group windows (the model's
// language table decides how many it offers), then the VK and ALL groups. One page per model.
#include "TVKListSimpleForm.h"
#include "VKTalixPCSimpleItems.h"

class TVKRecipes;

class TFormTalixPCSimpleMain : public TVKListSimpleForm
{
    Q_OBJECT
public:
    explicit TFormTalixPCSimpleMain(TVKRecipesSV3PH &rec, QWidget *parent = nullptr);
};

// The Simple page of a recipe (through its PSimpleMAin), or null.
TFormTalixPCSimpleMain *TPC_GetSimpleMain(TVKRecipes *rec);
