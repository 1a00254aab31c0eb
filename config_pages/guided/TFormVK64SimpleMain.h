#pragma once
// "Simple" page of the VK64: the guided editor of the VK64 recipe, one topic page per subject
// (load, phases, command type, firing, tuning, feedback, heater break, PI gains) docked over the
// recipe's summary.
#include "TVKGuidedSimpleForm.h"

class TVKRecipes;
class TVKRecipesVK64;

class TFormVK64SimpleMain : public TVKGuidedSimpleForm
{
    Q_OBJECT
public:
    // rec must be the VK64 recipe.
    explicit TFormVK64SimpleMain(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormVK64SimpleMain() override;

protected:
    QWidget *CreateTopic(int topic) override;

private:
    TVKRecipesVK64 *m_vk;
};

extern TFormVK64SimpleMain *FormVK64SimpleMain;
