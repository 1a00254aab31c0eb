#include "TFormVK47SimpleMain.h"

#include "TFormVK47SimpleTopics.h"
#include "TVKRecipes.h"

TFormVK47SimpleMain *FormVK47SimpleMain = nullptr;

TFormVK47SimpleMain::TFormVK47SimpleMain(TVKRecipes *rec, QWidget *parent)
    : TVKGuidedSimpleForm(*rec, TVKGuidedSimplePage::VK47, parent), VKMenuLevel(Page.VKMenuLevel),
      m_vk(dynamic_cast<TVKRecipesVK47 *>(rec))
{
    setObjectName(QStringLiteral("FormVK47SimpleMain"));
    FormVK47SimpleMain = this;
}

TFormVK47SimpleMain::~TFormVK47SimpleMain()
{
    // A docked topic page is a child of the form and goes with it.
    if (FormVK47SimpleMain == this)
        FormVK47SimpleMain = nullptr;
}

QWidget *TFormVK47SimpleMain::CreateTopic(int topic)
{
    if (!m_vk)
        return nullptr;
    switch (topic) {
    case 1: return new TFormVK47SimpleLoad(*m_vk);
    case 2: return new TFormVK47SimplePhases(*m_vk);
    case 3: return new TFormVK47SimpleCommandType(*m_vk);
    case 4: return new TFormVK47SimpleFiringType(*m_vk);
    case 5: return new TFormVK47SimpleFiringOpt(*m_vk);
    case 6: return new TFormVK47SimpleOutPar(*m_vk);
    case 7: return new TFormVK47SimpleHB(*m_vk);
    default: return nullptr;
    }
}
