#pragma once
// "Simple" page of the SOLVARA, VK58E, TALIX M, CL and HP models: the list Simple page with the
// Operator, Setup, Config, VK and ALL groups. One page per model.
#include "TVKListSimpleForm.h"

class TVKRecipes;

class TFormSV3PHSimpleMain : public TVKListSimpleForm
{
    Q_OBJECT
public:
    explicit TFormSV3PHSimpleMain(TVKRecipesSV3PH &rec, QWidget *parent = nullptr);

    QListWidgetItem *MenuItem(TVKListSimplePage::Item i) const { return TVKListSimpleForm::MenuItem(i); }
};

// The Simple page of a recipe (through its PSimpleMAin), or null.
TFormSV3PHSimpleMain *GetSimpleMain(TVKRecipes *rec);
