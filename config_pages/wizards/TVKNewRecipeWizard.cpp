#include "TVKNewRecipeWizard.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Button groups

TVKChoiceButton *TVKChoiceGroup::ByTag(int tag)
{
    for (TVKChoiceButton &b : Buttons)
        if (b.Tag == tag)
            return &b;
    return nullptr;
}

const TVKChoiceButton *TVKChoiceGroup::ByTag(int tag) const
{
    for (const TVKChoiceButton &b : Buttons)
        if (b.Tag == tag)
            return &b;
    return nullptr;
}

bool TVKChoiceGroup::IsDown(int tag) const
{
    const TVKChoiceButton *b = ByTag(tag);
    return b && b->Down;
}

bool TVKChoiceGroup::IsVisible(int tag) const
{
    const TVKChoiceButton *b = ByTag(tag);
    return b && b->Visible;
}

void TVKChoiceGroup::SetVisible(int tag, bool visible)
{
    if (TVKChoiceButton *b = ByTag(tag))
        b->Visible = visible;
}

void TVKChoiceGroup::ShowOnly(const std::vector<int> &tags)
{
    for (TVKChoiceButton &b : Buttons)
        b.Visible = std::find(tags.begin(), tags.end(), b.Tag) != tags.end();
}

bool TVKChoiceGroup::Click(int tag)
{
    TVKChoiceButton *b = ByTag(tag);
    if (!b)
        return false;
    if (b->Down) {
        b->Down = false;
        return false;
    }
    Press(tag);
    return true;
}

void TVKChoiceGroup::Press(int tag)
{
    if (Exclusive)
        for (TVKChoiceButton &o : Buttons)
            o.Down = false;
    if (TVKChoiceButton *b = ByTag(tag))
        b->Down = true;
}

void TVKChoiceGroup::ReleaseAll()
{
    for (TVKChoiceButton &b : Buttons)
        b.Down = false;
}

int TVKChoiceGroup::Pressed() const
{
    for (const TVKChoiceButton &b : Buttons)
        if (b.Down)
            return b.Tag;
    return 0;
}

void TVKChoiceGroup::MoveTo(int tag, int pos)
{
    auto it = std::find_if(Buttons.begin(), Buttons.end(), [tag](const TVKChoiceButton &b) { return b.Tag == tag; });
    if (it == Buttons.end())
        return;
    TVKChoiceButton b = *it;
    Buttons.erase(it);
    pos = std::clamp(pos, 0, static_cast<int>(Buttons.size()));
    Buttons.insert(Buttons.begin() + pos, b);
}

TVKFiringLayout VKArrangeFiringIcon(const TVKChoiceGroup &firing, const std::map<int, int> &groupExtra)
{
    TVKFiringLayout l;
    int top = TVKFiringLayout::Gap;
    for (const TVKChoiceButton &b : firing.Buttons) {
        const auto extra = groupExtra.find(b.Tag);
        if (extra != groupExtra.end())
            l.GroupVisible[b.Tag] = false;
        if (!b.Visible)
            continue;
        l.ButtonTop[b.Tag] = top;
        top += TVKFiringLayout::ButtonHeight + TVKFiringLayout::Gap;
        if (b.Down && extra != groupExtra.end()) {
            l.GroupVisible[b.Tag] = true;
            l.GroupTop[b.Tag] = top;
            top += extra->second;
        }
    }
    return l;
}

int VKSizeLeadNumber(const QString &text)
{
    bool ok = false;
    const int n = text.left(3).toInt(&ok);
    return ok ? n : 1;
}

int VKSizeValue(const QString &text)
{
    bool ok = false;
    const int n = text.left(text.size() - 1).toInt(&ok);
    return ok ? n : 0;
}

// ---------------------------------------------------------------------------------------------
// Wizard logic

TVKNewRecipeWizardLogic::TVKNewRecipeWizardLogic(int pageCount, const QString &section, QObject *parent)
    : TVKWizardLogic(pageCount, section, parent)
{
}

TVKSpinState TVKNewRecipeWizardLogic::Spin(const QString &name) const
{
    auto it = m_spins.find(name);
    return it == m_spins.end() ? TVKSpinState{} : it->second;
}

TVKComboState TVKNewRecipeWizardLogic::Combo(const QString &name) const
{
    auto it = m_combos.find(name);
    return it == m_combos.end() ? TVKComboState{} : it->second;
}

bool TVKNewRecipeWizardLogic::ControlVisible(const QString &name) const
{
    auto it = m_visible.find(name);
    return it == m_visible.end() || it->second;
}

QString TVKNewRecipeWizardLogic::HelpSection(int page) const
{
    auto it = m_help.find(page);
    return it == m_help.end() ? QString() : it->second;
}

TVKWizardLogic::Buttons TVKNewRecipeWizardLogic::ButtonsFor(int) const
{
    return m_buttons;
}

void TVKNewRecipeWizardLogic::PageEntered(int, Direction)
{
    CheckBtnSts();
}

QString TVKNewRecipeWizardLogic::StepTitle(int page) const
{
    return Text(QStringLiteral("P%1_Title").arg(page, 2, 10, QLatin1Char('0')));
}

QString TVKNewRecipeWizardLogic::StepSubtitle(int page) const
{
    return Text(QStringLiteral("P%1_Subtitle").arg(page, 2, 10, QLatin1Char('0')));
}

TVKValue *TVKNewRecipeWizardLogic::par(int n) const
{
    return m_rec ? m_rec->Par(n) : nullptr;
}

void TVKNewRecipeWizardLogic::setRec(int n, int value)
{
    if (TVKValue *p = par(n))
        p->RecBinVal = static_cast<uint16_t>(value);
}

int TVKNewRecipeWizardLogic::rec(int n) const
{
    const TVKValue *p = par(n);
    return p ? p->RecBinVal : 0;
}

void TVKNewRecipeWizardLogic::setShow(int n, bool show)
{
    if (TVKValue *p = par(n))
        p->Show = show;
}

void TVKNewRecipeWizardLogic::writeLive(int n, long double value)
{
    TVKValue *p = par(n);
    // Each side with its own decimals (a size parameter may differ between them).
    if (p && p->UMWriteValue(value) == 1)
        p->UMWriteRecValue(value);
}

void TVKNewRecipeWizardLogic::writeLiveText(int n, const QString &text)
{
    TVKValue *p = par(n);
    if (p && p->UMWriteText(text) == 1)
        p->UMWriteRecValue(static_cast<long double>(text.toLongLong()));
}

void TVKNewRecipeWizardLogic::askHelp(int page, const QString &section, bool refresh)
{
    if (section.isEmpty())
        return;
    m_help[page] = section;
    m_lastHelpRefresh = refresh;
    if (HelpReader)
        HelpReader(page, section, refresh);
}

void TVKNewRecipeWizardLogic::clearSelection()
{
    for (auto &g : m_groups)
        g.second.ReleaseAll();
}

QString TVKNewRecipeWizardLogic::EnterTarget(const QString &spin) const
{
    const auto it = m_enterTargets.find(spin);
    return it == m_enterTargets.end() ? QString() : it->second;
}

std::vector<TVKChoiceButton> TVKNewRecipeWizardLogic::choiceButtons(const char *prefix,
                                                                    const std::vector<const char *> &captions,
                                                                    const std::vector<int> &tags)
{
    std::vector<TVKChoiceButton> b;
    for (size_t i = 0; i < captions.size(); ++i) {
        TVKChoiceButton x;
        x.Tag = tags.empty() ? static_cast<int>(i) + 1 : tags[i];
        x.Name = QLatin1String(prefix) + QString::number(i + 1);
        x.Caption = QString::fromUtf8(captions[i]);
        b.push_back(x);
    }
    return b;
}

void TVKNewRecipeWizardLogic::addCommonGroups(int modelPage, int connPage, int loadTypePage, int firingPage,
                                              const std::vector<int> &loadTypeTags)
{
    m_firingPage = firingPage;
    auto models = choiceButtons("TBMod_", {"1PH", "2PH", "3PH"});
    models[0].Name = QStringLiteral("TBMod_1PH");
    models[1].Name = QStringLiteral("TBMod_2PH");
    models[2].Name = QStringLiteral("TBMod_3PH");
    m_groups[modelPage] = TVKChoiceGroup(models);
    m_groups[connPage] = TVKChoiceGroup(
        choiceButtons("TBConn", {"One Phase", "Delta 3 Wires", "Delta 6 Wires", "Star 3 Wires", "Star 4 Wires"}));
    auto loadTypes = choiceButtons("TBLoadType", {"RES", "TRA"}, loadTypeTags);
    loadTypes[0].Name = QStringLiteral("TBLoadTypeRES");
    loadTypes[1].Name = QStringLiteral("TBLoadTypeTRA");
    m_groups[loadTypePage] = TVKChoiceGroup(loadTypes);
    auto firings = choiceButtons("TBFiring", {"ZC", "SC", "BF", "S+BF", "PA", "S+PA", "DT"});
    const char *hints[] = {"Zero Crossing", "Single Cycle", "Burst Firing", "Soft Start + Burst Firing",
                           "Phase Angle", "Soft start + Phase Angle", "Delay tiggering"};
    for (size_t i = 0; i < firings.size(); ++i)
        firings[i].Hint = QString::fromLatin1(hints[i]);
    m_groups[firingPage] = TVKChoiceGroup(firings);
}

bool TVKNewRecipeWizardLogic::takeComboIndex(const QString &combo, int index)
{
    auto it = m_combos.find(combo);
    if (it == m_combos.end() || index < 0 || index >= it->second.Items.size())
        return false;
    it->second.Index = index;
    return true;
}

void TVKNewRecipeWizardLogic::VKHelp(int number)
{
    bool refresh = false;
    const int page = ActivePage();
    const QString key = HelpKey(page, number, &refresh);
    askHelp(page, key, refresh);
}

QString TVKNewRecipeWizardLogic::phasesHelpKey(int n)
{
    return n >= 1 && n <= 3 ? QStringLiteral("HELP_58_Phases%1PH").arg(n) : QString();
}

QString TVKNewRecipeWizardLogic::loadConnHelpKey(int n)
{
    static const char *k[] = {"Load4S", "Load1PH", "Load3D", "Load6D", "Load3S", "Load4S"};
    return n >= 0 && n <= 5 ? QStringLiteral("HELP_58_") + k[n] : QString();
}

int *TVKNewRecipeWizardLogic::field(int page)
{
    switch (page) {
    case SharedModel: return &SM_Model;
    case SharedLoadConn: return &SM_Load;
    case SharedLoadType: return &SM_LoadType;
    case SharedFiring: return &SM_Firing;
    case SharedFeedBack: return &SM_FeedBack;
    case SharedInput: return &SM_InputType;
    case SharedCurrentLimit: return &SM_CurrentLimit;
    default: return nullptr;
    }
}

void TVKNewRecipeWizardLogic::clearAnswers()
{
    SM_Model = SM_Load = SM_LoadType = SM_Firing = SM_FeedBack = SM_InputType = SM_CurrentLimit = SM_Retrans = 0;
}
