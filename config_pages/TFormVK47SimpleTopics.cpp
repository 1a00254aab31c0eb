/*
 * Three VK47 topic pages, each a set of options whose tags run from 1 upward. RefreshData takes a
 * view from VK47Topics, checks the stored option and enables only the tags that the view allows. A
 * click passes its tag to VK47Topics::Choose and then shows the help for that option. Each
 * constructor records its page in a global pointer, which its destructor clears only if the
 * pointer still points at that page.
 */
#include "TFormVK47SimpleTopics.h"

#include "TVKRecipes.h"
#include "VK47SimpleTopics.h"

#include <QRadioButton>

TFormVK47SimpleLoad *FormVK47SimpleLoad = nullptr;
TFormVK47SimplePhases *FormVK47SimplePhases = nullptr;
TFormVK47SimpleCommandType *FormVK47SimpleCommandType = nullptr;

namespace {
// Indexed by page number: entry 0 is empty, and entries 1 to 3 give the title keys of the three
// pages.
const char *titleKey(int page)
{
    static const char *const keys[] = {"", "Pag1Title", "Pag2Title", "Pag3Title"};
    return keys[page];
}
// Fallback captions, in the same order as the title keys.
const char *titleDesign(int page)
{
    static const char *const designs[] = {"", "Load", "Phases", "Command type"};
    return designs[page];
}
} // namespace

TVK47OptionTopic::TVK47OptionTopic(TVKRecipesVK47 &rec, int page, QWidget *parent)
    : TVKTopicPage(rec, titleKey(page), titleDesign(page), parent), m_vk(&rec), m_page(page)
{
}

void TVK47OptionTopic::RefreshData()
{
    const TVKTopicView v = VK47Topics::View(m_page, *m_vk);
    // A tag is enabled only if it lies inside the view's enabled list and is set there; with three
    // entries, tag 5 stays disabled.
    ShowOptions(v.checked, [&v](int tag) { return tag >= 0 && tag < int(v.enabled.size()) && v.enabled[tag]; });
    // The stored choice's help, without its handler: opening a page changes nothing.
    if (v.checked)
        VKHelp(v.checked);
}

QString TVK47OptionTopic::HelpSection(int n) const { return VK47Topics::HelpSection(m_page, n); }

void TVK47OptionTopic::OptionClicked(int tag)
{
    // The choice is stored first, then the help of the clicked option is shown.
    VK47Topics::Choose(m_page, *m_vk, tag);
    VKHelp(tag);
}

TFormVK47SimpleLoad::TFormVK47SimpleLoad(TVKRecipesVK47 &rec, QWidget *parent) : TVK47OptionTopic(rec, VK47Topics::Load, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleLoad"));
    // Tags 1 to 5 are what a click passes to Choose; a checked value of 0 in the view means no
    // option is chosen.
    AddOption(1, "RDCfg_Wiring1", "Pag1Item1", "One Phase", "ImgLoad1", QStringLiteral("1~"));
    AddOption(2, "RDCfg_Wiring2", "Pag1Item2", "Delta 3 Wires", "ImgLoad2", QStringLiteral("\u0394 3"));
    AddOption(3, "RDCfg_Wiring3", "Pag1Item3", "Delta 6 Wires", "ImgLoad3", QStringLiteral("\u0394 6"));
    AddOption(4, "RDCfg_Wiring4", "Pag1Item4", "Star 3 wires", "ImgLoad4", QStringLiteral("Y 3"));
    AddOption(5, "RDCfg_Wiring5", "Pag1Item5", "Star 4 Wires", "ImgLoad5", QStringLiteral("Y 4"));
    FormVK47SimpleLoad = this;
}

TFormVK47SimpleLoad::~TFormVK47SimpleLoad()
{
    // Cleared only while it still points here, so a newer page of the same kind stays recorded.
    if (FormVK47SimpleLoad == this)
        FormVK47SimpleLoad = nullptr;
}

TFormVK47SimplePhases::TFormVK47SimplePhases(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47OptionTopic(rec, VK47Topics::Phases, parent)
{
    setObjectName(QStringLiteral("FormVK47SimplePhases"));
    AddOption(1, "RBCfg_Phases1", "Pag2Item1", "1", "Img1", QStringLiteral("1 \u03A6"));
    AddOption(2, "RBCfg_Phases2", "Pag2Item2", "2", "Img2", QStringLiteral("2 \u03A6"));
    AddOption(3, "RBCfg_Phases3", "Pag2Item3", "3", "Img3", QStringLiteral("3 \u03A6"));
    FormVK47SimplePhases = this;
}

TFormVK47SimplePhases::~TFormVK47SimplePhases()
{
    if (FormVK47SimplePhases == this)
        FormVK47SimplePhases = nullptr;
}

TFormVK47SimpleCommandType::TFormVK47SimpleCommandType(TVKRecipesVK47 &rec, QWidget *parent)
    : TVK47OptionTopic(rec, VK47Topics::CommandType, parent)
{
    setObjectName(QStringLiteral("FormVK47SimpleCommandType"));
    AddOption(1, "RBCfg_CtrlType1", "Pag3Item1", "RS485", "ImgLoad1", QStringLiteral("RS485"));
    AddOption(2, "RBCfg_CtrlType2", "Pag3Item2", "Analog", "Image1", QStringLiteral("0-10V"));
    AddOption(3, "RBCfg_CtrlType3", "Pag3Item3", "SSR", "Image2", QStringLiteral("SSR"));
    FormVK47SimpleCommandType = this;
}

TFormVK47SimpleCommandType::~TFormVK47SimpleCommandType()
{
    if (FormVK47SimpleCommandType == this)
        FormVK47SimpleCommandType = nullptr;
}
