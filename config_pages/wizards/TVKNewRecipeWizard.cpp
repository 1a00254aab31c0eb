/*
 * Holds the state and rules both new-recipe wizards share, with no widgets. Choice groups keep
 * their buttons' visibility, pressed state and order, and VKArrangeFiringIcon turns the firing
 * group into pixel positions. The logic class takes the user's clicks, list choices and spin edits
 * and writes each answer straight into the recipe's parameters. It then recomputes the page
 * buttons and the help asked for through CheckBtnSts. Show starts a run for a model: it sets the
 * steps, applies the model start and loads the spin ranges from the recipe.
 */
#include "TVKNewRecipeWizard.h"

#include "TVKRecipes.h"
#include "TVKValue.h"

#include "VKFuncLang.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Button groups

TVKChoiceButton *TVKChoiceGroup::ByTag(int tag)
{
    // The first button with the tag wins; an unknown tag gives null, which every caller below
    // checks.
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
    // A tag not in the group reads as up here, and as hidden in IsVisible.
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
    // Every button not listed is hidden, and listed tags that are absent are ignored; pressed
    // states are left as they are, so a hidden button can stay down.
    for (TVKChoiceButton &b : Buttons)
        b.Visible = std::find(tags.begin(), tags.end(), b.Tag) != tags.end();
}

bool TVKChoiceGroup::Click(int tag)
{
    TVKChoiceButton *b = ByTag(tag);
    if (!b)
        return false;
    // A second click on a pressed button releases it and leaves an exclusive group with nothing
    // pressed; an unknown tag also returns false.
    if (b->Down) {
        b->Down = false;
        return false;
    }
    Press(tag);
    return true;
}

void TVKChoiceGroup::Press(int tag)
{
    // In an exclusive group even an unknown tag releases every button, since the release comes
    // before the lookup.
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
    // The first pressed button in position order is returned.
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
    // The copy is taken before erase invalidates it, and pos is clamped to the shortened list.
    // With buttons 1, 2, 3, MoveTo(3, 0) gives 3, 1, 2 and MoveTo(1, 9) gives 2, 3, 1.
    TVKChoiceButton b = *it;
    Buttons.erase(it);
    pos = std::clamp(pos, 0, static_cast<int>(Buttons.size()));
    Buttons.insert(Buttons.begin() + pos, b);
}

TVKFiringLayout VKArrangeFiringIcon(const TVKChoiceGroup &firing, const std::map<int, int> &groupExtra)
{
    TVKFiringLayout l;
    // Positions start one Gap below the top, and each visible button takes ButtonHeight + Gap, 53
    // pixels.
    int top = TVKFiringLayout::Gap;
    for (const TVKChoiceButton &b : firing.Buttons) {
        const auto extra = groupExtra.find(b.Tag);
        // Every button with a group starts with its group hidden, even an invisible button, so
        // GroupVisible has an entry for each group tag.
        if (extra != groupExtra.end())
            l.GroupVisible[b.Tag] = false;
        if (!b.Visible)
            continue;
        l.ButtonTop[b.Tag] = top;
        top += TVKFiringLayout::ButtonHeight + TVKFiringLayout::Gap;
        // Worked: visible button 1 up and button 3 down with extra 28 give ButtonTop 5 and 58 and
        // GroupTop 111 for tag 3, and a next button would start at 139.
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
    // Only the first three characters count: "125A" gives 125, while "40A" is not an integer and
    // gives 1.
    const int n = text.left(3).toInt(&ok);
    return ok ? n : 1;
}

int VKSizeValue(const QString &text)
{
    bool ok = false;
    // Drops the last character, so "125A" gives 125; an empty or non-numeric text gives 0.
    const int n = text.left(text.size() - 1).toInt(&ok);
    return ok ? n : 0;
}

// ---------------------------------------------------------------------------------------------
// Wizard logic

namespace {
template <typename T>
bool contains(const std::vector<T> &v, const T &x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}
} // namespace

// The base constructor runs before a wizard's, so these shared help rules come before any the
// wizard adds, and HelpKey takes the first match.
TVKNewRecipeWizardLogic::TVKNewRecipeWizardLogic(int pageCount, const QString &section, QObject *parent)
    : TVKWizardLogic(pageCount, section, parent)
{
    // The page of the model and the load connection ask the same help in both wizards.
    for (int n = 1; n <= 3; ++n)
        m_helpRules.push_back({SharedModel, {n}, n == 1 ? "HELP_58_Phases1PH" : n == 2 ? "HELP_58_Phases2PH" : "HELP_58_Phases3PH"});
    // Tags 0 and 5 share a section: 5 is Star 4 Wires, and 0 is the number asked when the page has
    // no answer (see CheckBtnSts).
    m_helpRules.push_back({SharedLoadConn, {0, 5}, "HELP_58_Load4S"});
    m_helpRules.push_back({SharedLoadConn, {1}, "HELP_58_Load1PH"});
    m_helpRules.push_back({SharedLoadConn, {2}, "HELP_58_Load3D"});
    m_helpRules.push_back({SharedLoadConn, {3}, "HELP_58_Load6D"});
    m_helpRules.push_back({SharedLoadConn, {4}, "HELP_58_Load3S"});
}

TVKSpinState TVKNewRecipeWizardLogic::Spin(const QString &name) const
{
    // Unknown names give a default state without adding an entry; setSpins and setSizeLists
    // register the known names in advance.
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
    // A control with no entry counts as visible, so only controls a rule has set need an entry.
    return it == m_visible.end() || it->second;
}

QString TVKNewRecipeWizardLogic::HelpSection(int page) const
{
    auto it = m_help.find(page);
    return it == m_help.end() ? QString() : it->second;
}

TVKWizardLogic::Buttons TVKNewRecipeWizardLogic::ButtonsFor(int) const
{
    // The page is ignored: m_buttons already holds what CheckBtnSts worked out for the active
    // page.
    return m_buttons;
}

void TVKNewRecipeWizardLogic::PageEntered(int, Direction)
{
    // Entering a page recomputes its buttons and help, which ButtonsFor then returns.
    CheckBtnSts();
}

QString TVKNewRecipeWizardLogic::StepTitle(int page) const
{
    // Page 6 asks for "P06_Title"; the page number is zero-padded to two digits.
    return Text(QStringLiteral("P%1_Title").arg(page, 2, 10, QLatin1Char('0')));
}

QString TVKNewRecipeWizardLogic::StepSubtitle(int page) const
{
    return Text(QStringLiteral("P%1_Subtitle").arg(page, 2, 10, QLatin1Char('0')));
}

QString TVKNewRecipeWizardLogic::model() const
{
    return m_rec ? m_rec->Model : QString();
}

TVKValue *TVKNewRecipeWizardLogic::par(int n) const
{
    // Without a recipe there is no parameter, and the setters below do nothing.
    return m_rec ? m_rec->Par(n) : nullptr;
}

void TVKNewRecipeWizardLogic::setRec(int n, int value)
{
    // The value is cast to 16 bits, so -1 is stored as 65535 and 70000 as 4464.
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
    // The recipe value is written only when UMWriteValue returns 1; any other result leaves it as
    // it was.
    TVKValue *p = par(n);
    // Each side with its own decimals (a size parameter may differ between them).
    if (p && p->UMWriteValue(value) == 1)
        p->UMWriteRecValue(value);
}

void TVKNewRecipeWizardLogic::writeLiveText(int n, const QString &text)
{
    TVKValue *p = par(n);
    // On the recipe side the text is read as a whole number; toLongLong gives 0 for text that is
    // not one, such as "1.5".
    if (p && p->UMWriteText(text) == 1)
        p->UMWriteRecValue(static_cast<long double>(text.toLongLong()));
}

void TVKNewRecipeWizardLogic::askHelp(int page, const QString &section, bool refresh)
{
    // An empty section changes nothing, so HelpSection keeps the last section asked for on that
    // page.
    if (section.isEmpty())
        return;
    m_help[page] = section;
    m_lastHelpRefresh = refresh;
    // HelpReader is optional; the section is recorded whether or not it is set.
    if (HelpReader)
        HelpReader(page, section, refresh);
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
        // Without tags, positions 0, 1 and 2 get tags 1, 2 and 3; when tags are given, there must
        // be one per caption.
        x.Tag = tags.empty() ? static_cast<int>(i) + 1 : tags[i];
        // Names number from 1 whatever the tags, for example TBConn1 to TBConn5.
        x.Name = QLatin1String(prefix) + QString::number(i + 1);
        x.Caption = QString::fromUtf8(captions[i]);
        b.push_back(x);
    }
    return b;
}

void TVKNewRecipeWizardLogic::addCommonGroups(const std::vector<int> &loadTypeTags)
{
    auto models = choiceButtons("TBMod_", {"1PH", "2PH", "3PH"});
    // The model and load type names are replaced by their captions; this indexing needs the three
    // and two captions given here.
    models[0].Name = QStringLiteral("TBMod_1PH");
    models[1].Name = QStringLiteral("TBMod_2PH");
    models[2].Name = QStringLiteral("TBMod_3PH");
    m_groups[SharedModel] = TVKChoiceGroup(models);
    m_groups[SharedLoadConn] = TVKChoiceGroup(
        choiceButtons("TBConn", {"One Phase", "Delta 3 Wires", "Delta 6 Wires", "Star 3 Wires", "Star 4 Wires"}));
    auto loadTypes = choiceButtons("TBLoadType", {"RES", "TRA"}, loadTypeTags);
    loadTypes[0].Name = QStringLiteral("TBLoadTypeRES");
    loadTypes[1].Name = QStringLiteral("TBLoadTypeTRA");
    m_groups[SharedLoadType] = TVKChoiceGroup(loadTypes);
    // The firing tags run by position from 1 (ZC) to 7 (DT); hints is read by the same index and
    // has the same seven entries.
    auto firings = choiceButtons("TBFiring", {"ZC", "SC", "BF", "S+BF", "PA", "S+PA", "DT"});
    const char *hints[] = {"Zero Crossing", "Single Cycle", "Burst Firing", "Soft Start + Burst Firing",
                           "Phase Angle", "Soft start + Phase Angle", "Delay tiggering"};
    for (size_t i = 0; i < firings.size(); ++i)
        firings[i].Hint = QString::fromLatin1(hints[i]);
    m_groups[SharedFiring] = TVKChoiceGroup(firings);
}

void TVKNewRecipeWizardLogic::setSpins(std::vector<TVKWizardSpin> spins)
{
    m_spinRules = std::move(spins);
    // Each spin gets a default state, so Spin finds it before Show loads it; two rules with one
    // spin name share that state.
    for (const TVKWizardSpin &s : m_spinRules)
        m_spins[QLatin1String(s.spin)] = {};
}

void TVKNewRecipeWizardLogic::setSizeLists(std::vector<std::pair<QString, QString>> lists)
{
    m_sizeLists = std::move(lists);
    // Each list starts empty with no item chosen until TBModel loads it.
    for (const auto &l : m_sizeLists)
        m_combos[l.first] = {};
}

const TVKWizardSpin *TVKNewRecipeWizardLogic::spinRule(const QString &spin) const
{
    for (const TVKWizardSpin &s : m_spinRules)
        if (spin == QLatin1String(s.spin))
            return &s;
    return nullptr;
}

const TVKModelPreset *TVKNewRecipeWizardLogic::preset(int button) const
{
    const QString m = model();
    // A preset must match both the recipe's model string and the button tag.
    for (const TVKModelPreset &p : m_presets)
        if (m == QLatin1String(p.model) && p.button == button)
            return &p;
    return nullptr;
}

void TVKNewRecipeWizardLogic::VKHelp(int number)
{
    bool refresh = false;
    // Help always goes to the active page, whatever page the number came from.
    const int page = ActivePage();
    const QString key = HelpKey(page, number, &refresh);
    askHelp(page, key, refresh);
}

QString TVKNewRecipeWizardLogic::HelpKey(int page, int n, bool *refresh) const
{
    bool r = false;
    // The wizard's model-specific key is tried first. The tables are read only when it gives
    // nothing, and their refresh flag then applies.
    QString key = modelHelpKey(page, n, &r);
    if (key.isEmpty()) {
        for (const TVKHelpRule &h : m_helpRules) {
            if (h.page == page && contains(h.numbers, n)) {
                key = QLatin1String(h.section);
                r = h.refresh;
                break;
            }
        }
    }
    // refresh may be null for callers that want only the key.
    if (refresh)
        *refresh = r;
    return key;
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
    // Pages without a shared answer give null, and callers then skip recording; SM_Retrans has no
    // page in this mapping.
    default: return nullptr;
    }
}

// ---- showing, clicks, lists and spins ----

void TVKNewRecipeWizardLogic::Show()
{
    // The wizard starts on the start page each time it is shown.
    GoTo(SharedStart);
    // Steps are reset from m_neverInSteps on each show, so pages an earlier model took out come
    // back.
    for (int p = 0; p < PageCount(); ++p)
        SetInSteps(p, !contains(m_neverInSteps, p));
    const QString m = model();
    // Only the first start entry for the model applies.
    for (const TVKModelStart &s : m_starts) {
        if (m != QLatin1String(s.model))
            continue;
        TVKChoiceGroup &g = Group(SharedModel);
        g.ShowOnly(s.shown);
        // front is applied in order, so front {3, 1} leaves 3 first and 1 second.
        for (size_t i = 0; i < s.front.size(); ++i)
            g.MoveTo(s.front[i], static_cast<int>(i));
        for (int p : s.outOfSteps)
            SetInSteps(p, false);
        // A pressed model runs TBModel with its presets; the step list is rebuilt once, at the end
        // of Show.
        if (s.pressed) {
            g.Press(s.pressed);
            TBModel(s.pressed);
        }
        break;
    }
    // The spins show the recipe as it is now.
    for (const TVKWizardSpin &s : m_spinRules) {
        TVKSpinState &st = m_spins[QLatin1String(s.spin)];
        const TVKValue *p = par(s.par);
        // Spins whose parameter the recipe lacks keep their state unchanged.
        if (!p)
            continue;
        const bool raw = s.write == TVKWizardSpin::Raw;
        // Raw spins use the stored range and the others the engineering range; Min is refreshed on
        // every show.
        st.Min = raw ? p->Min : static_cast<double>(p->UMMin);
        const double max = raw ? p->Max : static_cast<double>(p->UMMax);
        // SizeMax never takes the parameter's maximum, and ParamMaxFirst takes it only while no
        // size has set Max.
        if (s.max == TVKWizardSpin::ParamMax || (s.max == TVKWizardSpin::ParamMaxFirst && st.Max == 0))
            st.Max = max;
        // Only raw spins reload their value from the recipe; the others keep the last value set.
        if (raw)
            st.Value = p->RecBinVal;
        if (s.write == TVKWizardSpin::RecipeUnits)
            st.Decimals = p->RecUMDecRead();
    }
    CheckBtnSts();
    RebuildSteps();
}

void TVKNewRecipeWizardLogic::TBModel(int tag)
{
    // The answer is recorded even for a button with no preset.
    SM_Model = tag;
    if (const TVKModelPreset *m = preset(tag)) {
        // A code of -1 or a synchronized recipe leaves P121 untouched.
        if (m->modelCode >= 0 && m_rec && !m_rec->Syncronized)
            setRec(121, m->modelCode);
        TVKChoiceGroup &conn = Group(SharedLoadConn);
        conn.ShowOnly(m->connections);
        // The first offered connection is moved to the front; an empty list hides every connection
        // button.
        if (!m->connections.empty())
            conn.MoveTo(m->connections.front(), 0);
        // Each answer is pressed, recorded and written as a click would be; buttons and help are
        // recomputed once afterwards, not per answer.
        for (const auto &[page, t] : m->answers) {
            if (t == 0)
                continue;
            Group(page).Press(t);
            if (int *f = field(page))
                *f = t;
            writeChoice(page, t);
        }
        // The hook runs after the answers, so it sees them pressed and written.
        presetApplied(tag);
    }
    // A reload leaves no item chosen.
    const QString table = m_rec ? m_rec->TabSimpleName : QString();
    // Lists reload for every model button, preset or not, and Index -1 keeps Next off on a
    // SizeLists page until the user chooses again.
    for (const auto &[combo, key] : m_sizeLists)
        m_combos[combo] = {LNG_GetStringItems(table, key), -1};
    CheckBtnSts();
    VKHelp(tag);
}

void TVKNewRecipeWizardLogic::ClickButton(int page, int tag)
{
    // HasGroup is checked first because the non-const Group would insert an empty group for an
    // unknown page.
    if (!HasGroup(page) || !Group(page).ByTag(tag))
        return;
    const bool down = Group(page).Click(tag);
    if (!Group(page).Exclusive) {
        // On/off buttons: no single answer; the wizard writes what they say together.
        flagsChanged(page);
        CheckBtnSts();
        Refresh();
        return;
    }
    if (!down) {
        // Released: the page has no answer any more; what was written stays.
        if (int *f = field(page))
            *f = 0;
        CheckBtnSts();
        Refresh();
        return;
    }
    // A model click runs the presets and rebuilds the steps; any other page records the tag and
    // lets the wizard write it.
    if (page == SharedModel) {
        TBModel(tag);
        RebuildSteps();
    } else {
        if (int *f = field(page))
            *f = tag;
        writeChoice(page, tag);
    }
    CheckBtnSts();
    // The help asked for is the one for the tag just pressed.
    VKHelp(tag);
    Refresh();
}

void TVKNewRecipeWizardLogic::ChooseItem(const QString &combo, int index)
{
    auto it = m_combos.find(combo);
    // Unknown lists and out-of-range indexes, -1 included, are ignored.
    if (it == m_combos.end() || index < 0 || index >= it->second.Items.size())
        return;
    it->second.Index = index;
    const QString text = it->second.Items.value(index);
    const int size = VKSizeValue(text);
    // For a list bound to a parameter, the index itself is stored there, not the size.
    if (const auto p = m_listIndexPars.find(combo); p != m_listIndexPars.end())
        setRec(p->second, index);
    if (combo == QLatin1String("CBcurrent")) {
        // A size over 100 A is shown without decimals.
        setRec(m_sizeDecimalsPar, VKSizeLeadNumber(text) > 100 ? 0 : 1);
        // Worked: "125A" sets decimals 0 and the load current spin to 125; "40A" sets decimals 1
        // and the spin to 40.
        takeSize(QStringLiteral("SELoadCurrent"), size);
        sizeChosen(combo, index, size);
        CheckBtnSts();
        emit focusRequested(QStringLiteral("SELoadCurrent"));
    } else if (combo == QLatin1String("CBVMax")) {
        takeSize(QStringLiteral("SELoadVoltage"), size);
        sizeChosen(combo, index, size);
        emit focusRequested(QStringLiteral("SELoadVoltage"));
        CheckBtnSts();
    } else {
        sizeChosen(combo, index, size);
        CheckBtnSts();
    }
    Refresh();
}

void TVKNewRecipeWizardLogic::takeSize(const QString &spin, int size)
{
    TVKSpinState &s = m_spins[spin];
    // Max and value follow the size even for a spin with no rule; the write below needs a rule.
    s.Max = size;
    s.Value = size;
    const TVKWizardSpin *rule = spinRule(spin);
    if (!rule)
        return;
    if (rule->write == TVKWizardSpin::RecipeUnits)
        if (const TVKValue *p = par(rule->par))
            s.Decimals = p->RecUMDecRead();
    // As if the spin had been set to the size.
    writeSpin(*rule, size);
}

void TVKNewRecipeWizardLogic::SpinEdited(const QString &spin, double value)
{
    // Unknown spins are ignored and cause no Refresh.
    if (const TVKWizardSpin *s = spinRule(spin)) {
        writeSpin(*s, value);
        Refresh();
    }
}

void TVKNewRecipeWizardLogic::writeSpin(const TVKWizardSpin &s, double value)
{
    // The shown value is stored as given, before any rounding below.
    m_spins[QLatin1String(s.spin)].Value = value;
    switch (s.write) {
    case TVKWizardSpin::Live: writeLive(s.par, value); break;
    case TVKWizardSpin::RecipeUnits:
        if (TVKValue *p = par(s.par))
            p->UMWriteRecValue(value);
        break;
    case TVKWizardSpin::Raw:
        // The value is rounded half away from zero, so 2.5 writes 3. The spins then show the value
        // read back, so -1 shows as 65535.
        setRec(s.par, static_cast<int>(std::lround(value)));
        // Spins that share a parameter show the same value.
        for (const TVKWizardSpin &o : m_spinRules)
            if (o.par == s.par && o.write == TVKWizardSpin::Raw)
                m_spins[QLatin1String(o.spin)].Value = rec(s.par);
        break;
    }
}

void TVKNewRecipeWizardLogic::ControlEntered(const QString &name)
{
    // Only controls listed in m_entryHelp ask for help when they get the focus.
    if (const auto it = m_entryHelp.find(name); it != m_entryHelp.end())
        VKHelp(it->second);
}

void TVKNewRecipeWizardLogic::arrangeFiring()
{
    // Group inserts an empty group when m_firingPage has none, which gives an empty layout.
    m_firingLayout = VKArrangeFiringIcon(Group(m_firingPage), m_firingGroupExtra);
}

void TVKNewRecipeWizardLogic::CheckBtnSts()
{
    Buttons b;
    // Cancel and Back start on for every page; each rule below only adjusts them.
    b.cancel = true;
    b.back = true;
    const int page = ActivePage();
    // On the firing page the wizard's offer runs between two layouts, the first taken with the
    // current press state.
    if (page == m_firingPage) {
        arrangeFiring();
        offerFiring();
    }
    const auto it = m_pageRules.find(page);
    // Pages without a rule are Plain: Back and Cancel only.
    switch (it == m_pageRules.end() ? TVKPageRule::Plain : it->second) {
    case TVKPageRule::Start:
        b.back = false;
        b.next = true;
        break;
    case TVKPageRule::End: b.finish = true; break;
    case TVKPageRule::Answer: {
        const int *f = field(page);
        const int value = f ? *f : 0;
        // With the shared rules, an Answer rule on the load connection page with answer 2 asks for
        // HELP_58_Load3D.
        b.next = value != 0;
        VKHelp(value);
        break;
    }
    case TVKPageRule::AnswerQuiet: {
        const int *f = field(page);
        VKHelp(0);
        // A page with no field never allows Next here.
        b.next = f && *f != 0;
        break;
    }
    case TVKPageRule::SizeLists:
        b.next = true;
        // A page with no lists passes, since next starts true; m_pageLists[page] adds an empty
        // entry for it.
        for (const QString &c : m_pageLists[page])
            b.next = b.next && Combo(c).Index >= 0;
        // The missing-list help is asked for only while Next is off.
        if (!b.next)
            VKHelp(m_listMissingHelp);
        break;
    case TVKPageRule::Open:
        b.next = true;
        VKHelp(0);
        break;
    case TVKPageRule::Plain: break;
    }
    // The firing buttons are laid out again once the offer is known.
    arrangeFiring();
    // Stored for ButtonsFor, which returns it whatever page is asked.
    m_buttons = b;
}

void TVKNewRecipeWizardLogic::reset()
{
    // Every answer goes back to 0, SM_Retrans included.
    SM_Model = SM_Load = SM_LoadType = SM_Firing = SM_FeedBack = SM_InputType = SM_CurrentLimit = SM_Retrans = 0;
    for (auto &[page, g] : m_groups) {
        // Spins, lists and control visibility are untouched; only answers and pressed states
        // change.
        if (contains(m_pagesKeptOnReset, page))
            continue;
        for (TVKChoiceButton &b : g.Buttons)
            if (!contains(m_buttonsKeptOnReset, std::pair<int, int>(page, b.Tag)))
                b.Down = false;
    }
    // Buttons are recomputed for the page that is still active.
    CheckBtnSts();
}
