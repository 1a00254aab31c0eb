#include "TFormVK64SimpleMain.h"

#include "TFormVK64SimpleTopics.h"
#include "TVKRecipes.h"

TFormVK64SimpleMain *FormVK64SimpleMain = nullptr;

TFormVK64SimpleMain::TFormVK64SimpleMain(TVKRecipes *rec, QWidget *parent)
    : TVKGuidedSimpleForm(*rec, TVKGuidedSimplePage::VK64, parent),
      m_vk(dynamic_cast<TVKRecipesVK64 *>(rec))
{
    setObjectName(QStringLiteral("FormVK64SimpleMain"));
    FormVK64SimpleMain = this;
}

TFormVK64SimpleMain::~TFormVK64SimpleMain()
{
    // A docked topic page is a child of the form and goes with it.
    VKForgetPage(FormVK64SimpleMain, this);
}

QWidget *TFormVK64SimpleMain::CreateTopic(int topic)
{
    // Topics 1.. in the order of the menu items.
    return makeTopic<TVKRecipesVK64,
                     TFormVK64SimpleLoad, TFormVK64SimplePhases, TFormVK64SimpleCommandType,
                     TFormVK64SimpleFiringType, TFormVK64SimpleTuning, TFormVK64SimpleFeedBack,
                     TFormVK64SimpleHB, TFormVK64SimplePI>(m_vk, topic);
}
