#pragma once
// New-recipe wizard of the SOLVARA 1PH/2PH/3PH and VK58E 2PH/3PH: the navigator creates one per
// model, named "FormWitz_" + model key, which the Simple page's New shows modally; start-up creates
// one more, unused, in the global FormSVSelectModel3. It works on the active recipe.
#include "TVKNewRecipeWizardForm.h"
#include "TVKSVWizardLogic.h"

class TFormSVSelectModel3 : public TVKNewRecipeWizardForm
{
    Q_OBJECT
public:
    explicit TFormSVSelectModel3(QWidget *parent = nullptr);
    ~TFormSVSelectModel3() override;

    TVKSVWizardLogic &Wizard() const { return *m_wizard; }

private:
    TVKSVWizardLogic *m_wizard;
};

extern TFormSVSelectModel3 *FormSVSelectModel3;
