#pragma once
// "Simple" page of the VK47 (VK58M): the guided editor of the VK47 recipe, one topic page per
// subject (load, phases, command type, firing type, firing options, output parameters, heater
// break) docked over the recipe's summary.
#include "TVKGuidedSimpleForm.h"

class TVKRecipes;
class TVKRecipesVK47;

class TFormVK47SimpleMain : public TVKGuidedSimpleForm
{
    Q_OBJECT
public:
    // rec must be the VK47 recipe.
    explicit TFormVK47SimpleMain(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleMain() override;

protected:
    QWidget *CreateTopic(int topic) override;

private:
    TVKRecipesVK47 *m_vk;
};

extern TFormVK47SimpleMain *FormVK47SimpleMain;
