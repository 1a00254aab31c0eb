#include "TFormVK47SimpleMain.h"

#include "TFormVK47SimpleTopics.h"
#include "TVKRecipes.h"

TFormVK47SimpleMain *FormVK47SimpleMain = nullptr;

TFormVK47SimpleMain::TFormVK47SimpleMain(TVKRecipes *rec, QWidget *parent)
    : TVKGuidedSimpleForm(*rec, TVKGuidedSimplePage::VK47, parent),
      m_vk(dynamic_cast<TVKRecipesVK47 *>(rec))
{
    setObjectName(QStringLiteral("FormVK47SimpleMain"));
    FormVK47SimpleMain = this;
}

TFormVK47SimpleMain::~TFormVK47SimpleMain()
{
    // A docked topic page is a child of the form and goes with it.
    VKForgetPage(FormVK47SimpleMain, this);
}

QWidget *TFormVK47SimpleMain::CreateTopic(int topic)
{
    // Topics 1.. in the order of the menu items.
    return makeTopic<TVKRecipesVK47,
                     TFormVK47SimpleLoad, TFormVK47SimplePhases, TFormVK47SimpleCommandType,
                     TFormVK47SimpleFiringType, TFormVK47SimpleFiringOpt, TFormVK47SimpleOutPar,
                     TFormVK47SimpleHB>(m_vk, topic);
}
