#pragma once
// New-recipe wizard of the TALIX M, M 3PH, CL and HP (one instance per model, named
// "FormWitz_" + model key, which the Simple page's New shows modally). It works on the recipe it
// was made for, the active recipe when New shows it.
#include "TVKNewRecipeWizardForm.h"
#include "TVKTalixWizardLogic.h"

class TVKRecipes;

class TFormWitzTalixM : public TVKNewRecipeWizardForm
{
    Q_OBJECT
public:
    explicit TFormWitzTalixM(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormWitzTalixM() override;

    TVKRecipes *Recipe() const { return m_rec; }
    TVKTalixWizardLogic &Wizard() const { return *m_wizard; }

private:
    TVKRecipes *m_rec;
    TVKTalixWizardLogic *m_wizard;
};
