#include "TFormSV3PHTest1.h"

#include "VKTestPollers.h"

#include "TPollingSV.h"
#include "TVKRecipes.h"
#include "VKUtils.h"

TFormSV3PHTest1::TFormSV3PHTest1(QWidget *parent) : TVKTestPageForm(parent)
{
    FormCreate();
}

TFormSV3PHTest1::~TFormSV3PHTest1() = default;

void TFormSV3PHTest1::FormCreate()
{
    TVKRecipes *rec = ActiveRecipe();
    if (!rec || !(IsSVxPH() || IsVK58ExPH()))
        return;
    for (int n : AveragedParams)
        if (TVKValue *v = rec->Par(n))
            v->fAvgEnab(true);
}

void TFormSV3PHTest1::GoOffLine()
{
    OnLine = false;
    ShowOnLine(false);
    SessionOffLine();
}

IVKTestPoller &TFormSV3PHTest1::Poller()
{
    return VKSVPollerInstance();
}
