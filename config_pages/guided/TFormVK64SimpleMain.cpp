#include "TFormVK64SimpleMain.h"

#include "TFormVK64SimpleTopics.h"
#include "TVKRecipes.h"

TFormVK64SimpleMain *FormVK64SimpleMain = nullptr;

TFormVK64SimpleMain::TFormVK64SimpleMain(TVKRecipes *rec, QWidget *parent)
    : TVKGuidedSimpleForm(*rec, TVKGuidedSimplePage::VK64, parent), VKMenuLevel(Page.VKMenuLevel),
      m_vk(dynamic_cast<TVKRecipesVK64 *>(rec))
{
    setObjectName(QStringLiteral("FormVK64SimpleMain"));
    FormVK64SimpleMain = this;
}

TFormVK64SimpleMain::~TFormVK64SimpleMain()
{
    // A docked topic page is a child of the form and goes with it.
    if (FormVK64SimpleMain == this)
        FormVK64SimpleMain = nullptr;
}

QWidget *TFormVK64SimpleMain::CreateTopic(int topic)
{
    if (!m_vk)
        return nullptr;
    switch (topic) {
    case 1: return new TFormVK64SimpleLoad(*m_vk);
    case 2: return new TFormVK64SimplePhases(*m_vk);
    case 3: return new TFormVK64SimpleCommandType(*m_vk);
    case 4: return new TFormVK64SimpleFiringType(*m_vk);
    case 5: return new TFormVK64SimpleTuning(*m_vk);
    case 6: return new TFormVK64SimpleFeedBack(*m_vk);
    case 7: return new TFormVK64SimpleHB(*m_vk);
    case 8: return new TFormVK64SimplePI(*m_vk);
    default: return nullptr;
    }
}
