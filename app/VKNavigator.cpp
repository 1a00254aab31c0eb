/*
 * Holds a table of the 22 models by index, with each model's page instance names, tab flags and
 * tab page names, plus helpers that look a row up by index or key and name its tabs. TVKNavigator
 * builds the left-hand list as one flat vector: a hidden group, Home, seven series sections each
 * followed by its model items, then System with its Message item. VKShowTabs reads [PAGES] through
 * an integer and a boolean source to enable or disable model items and to show or hide sections.
 * DoItemExpand2 and AllMenuCollaps then open and close sections. IsShown and ShownItems combine an
 * entry's own Visible flag with its section's Visible and Expanded flags.
 */
#include "VKNavigator.h"
#include "VKIni.h"

namespace {
using S = TVKSimpleKind;
using O = TVKSimpleOffline;
using E = TVKExpertKind;

// clang-format off
const TVKModelPages kModels[VKModelPagesCount] = {
 {0, "VK47", "ITVK58M", "VKRecipeVK47", S::VK47, "FormVK47SimpleMain", nullptr, nullptr,
  "FormVK47Test1", "TFormVK47Test1", false, -1, true, false, false, O::All,
  "FormExpertVK47", E::E, false, false, "FormEditScaleVK47", false,
  "TS47Simple", "TS47Test", "OPExpertVK47", "OPScaleVK47"},
 {1, "VK64", "ITVK64", "VKRecipeVK64", S::VK64, "FormVK64SimpleMain", nullptr, nullptr,
  "FormVK64Test1", "TFormVK64Test1", false, -1, true, false, false, O::All,
  "FormExpertVK64", E::E, false, false, "FormEditScaleVK64", false,
  "TS64Simple", "TS64Test", "OPExpertVK64", "OPScaleVK64"},
 {2, "SOLVARA1PH", "ITSOLVARA1PH", "VKRecipeSV1PH", S::SV, "FormSV1PHSimpleMain", "FormSV1PHList", "FormWitz_SOLVARA1PH",
  "FormSV1PHTest1", "TFormSV3PHTest1", false, -1, false, false, false, O::All,
  "FormExpertSV1PH", E::E, false, false, "FormEditScaleSV1PH", false,
  "TSSV1PHSimple", "TSSV1PHTest", "OPExpertSOLVARA1PH", "OPScaleSOLVARA1PH"},
 {3, "SOLVARA2PH", "ITSOLVARA2PH", "VKRecipeSV2PH", S::SV, "FormSV2PHSimpleMain", "FormSV2PHList", "FormWitz_SOLVARA2PH",
  "FormSV2PHTest1", "TFormSV3PHTest1", false, -1, false, false, false, O::All,
  "FormExpertSV2PH", E::E, false, false, "FormEditScaleSV2PH", false,
  "TSSV2PHSimple", "TSSV2PHTest", "OPExpertSOLVARA2PH", "OPScaleSOLVARA2PH"},
 {4, "SOLVARA3PH", "ITSOLVARA3PH", "VKRecipeSV3PH", S::SV, "FormSV3PHSimpleMain", "FormSV3PHList", "FormWitz_SOLVARA3PH",
  "FormSV3PHTest1", "TFormSV3PHTest1", false, -1, false, false, false, O::All,
  "FormExpertSV3PH", E::E, false, false, "FormEditScale", false,
  "TSSV3PHSimple", "TSSV3PHTest", "OPExpertSOLVARA3PH", "OPScaleSOLVARA3PH"},
 {5, "VK58E2PH", "ITVK58E2PH", "VKRecipeVK58E2PH", S::SV, "FormVK58E2PHSimpleMain", "FormVK58E2PHList", "FormWitz_VK58E2PH",
  "FormVK58E2PHTest1", "TFormSV3PHTest1", false, -1, false, false, false, O::All,
  "FormExpertVK58E2PH", E::E, false, false, "FormEditScale58E2PH", false,
  "TS58E2PHSimple", "TS58E2PHTest", "OPExpertVK58E2PH", "OPScaleVK58E2PH"},
 {6, "VK58E3PH", "ITVK58E3PH", "VKRecipeVK58E", S::SV, "FormVK58ESimpleMain", "FormVK58EList", "FormWitz_VK58E3PH",
  "FormVK58ETest1", "TFormSV3PHTest1", false, -1, false, false, false, O::All,
  "FormExpertVK58E", E::E, false, false, "FormEditScale58E", false,
  "TS58ESimple", "TS58ETest", "OPExpertVK58E3PH", "OPScaleVK58E3PH"},
 {7, "TALIXM", "ITTALIXM", "VKRecipeTalixM", S::SV, "FormTalixMSimpleMain", "FormTalixMList", "FormWitz_TALIXM",
  "FormTALIXTest1", "TFormTALIXTest1", true, 3, false, false, false, O::All,
  "FormExpertTALIXM", E::T, true, true, "FormEditScaleTalixM", false,
  "TSTalixMSimple", "TSTalixMTest", "OPExpertTalixM", "OPScaleTalixM"},
 {8, "TALIXM3PH", "ITTalixM3PH", "VKRecipeTalixM3PH", S::SV, "FormTalixM3PHSimpleMain", "FormTalixM3PHList", "FormWitz_TALIXM3PH",
  "FormTALIX3PHTest1", "TFormTALIXTest1", true, -1, false, false, false, O::All,
  "FormExpertTALIXM3PH", E::T, true, true, "FormEditScaleTalixM3PH", false,
  "TSTalixM3PHSimple", "TSTalixM3PHTest", "OPExpertTalixM3PH", "OPScaleTalixM3PH"},
 {9, "TALIXCL", "ITTalixCL", "VKRecipeTalixCL", S::SV, "FormTalixCLSimpleMain", "FormTalixCLList", "FormWitz_TALIXCL",
  "FormTALIXCLTest1", "TFormTALIXTest1", true, 6, false, false, false, O::All,
  "FormExpertTalixCL", E::T, true, true, "FormEditScaleTalixCL", false,
  "TSTALIXCLSimple", "TSTALIXCLTest", "OPExpertTALIXCL", "OPScaleTALIXCL"},
 {10, "TALIXHP", "ITTALIXHP", "VKRecipeTalixHP", S::SV, "FormTalixHPSimpleMain", "FormTalixHPList", "FormWitz_TALIXHP",
  "FormTALIXHPTest1", "TFormTALIXHPTest1", true, -1, false, false, false, O::AllAndOwn,
  "FormExpertTALIXHP", E::E, false, true, "FormEditScaleTalixHP", false,
  "TSTalixHPSimple", "TSTalixHPTest", "OPExpertTALIXHP", "OPScaleTALIXHP"},
 {11, "TALEX", "ITTaleX", "VKRecipeTaleX", S::PC, "FormTaleXSimpleMain", "FormTaleXList", nullptr,
  "FormTaleXTest1", "TFormTALIXZelTest1", true, 7, false, false, true, O::AllAndOwn,
  "FormExpertTaleX", E::E, true, true, "FormEditScaleTaleX", false,
  "TSTaleXSimple", "TSTaleXTest", "OPExpertTALEX", "OPScaleTALEX"},
 {12, "TALEX3PH", "ITTalex3PH", "VKRecipeTaleX3PH", S::PC, "FormTaleX3PHSimpleMain", "FormTaleX3PHList", nullptr,
  "FormTaleX3PHTest1", "TFormTALIXZelTest1", true, 7, false, false, true, O::AllAndOwn,
  "FormExpertTaleX3PH", E::E, true, true, "FormEditScaleTaleX3PH", false,
  "TSTaleX3PHSimple", "TSTaleX3PHTest", "OPExpertTALEX3PH", "OPScaleTALEX3PH"},
 {13, "TALEX1x3", "ITTalex1x3", "VKRecipeTaleX1x3", S::PC, "FormTaleX1x3SimpleMain", "FormTaleX1x3List", nullptr,
  "FormTALEX1x3Test1", "TFormTALEX1x3Test1", true, 7, false, false, true, O::AllAndOwn,
  "FormExpertTaleX1x3", E::E, true, true, "FormEditScaleTaleX1x3", false,
  "TSTaleX1x3Simple", "TSTaleX1x3Test", "OPExpertTALEX1x3", "OPScaleTALEX1x3"},
 {14, "TALIXC", "ITTalixC", "VKRecipeTalixP", S::PC, "FormTalixCSimpleMain", "FormTalixCList", nullptr,
  "FormTALIXZelTest1", "TFormTALIXZelTest1", true, 7, false, false, true, O::AllAndOwn,
  "FormExpertTalixC", E::E, true, true, "FormEditScaleTalixC", false,
  "TSTalixCSimple", "TSTalixCTest", "OPExpertTALIXC", "OPScaleTALIXC"},
 {15, "TALIXC2PH", "ITTalixC2PH", "VKRecipeTalixP2PH", S::PC, "FormTalixC2PHSimpleMain", "FormTalixC2PHList", nullptr,
  "FormTalixC2PHTest1", "TFormTALIXZelTest1", true, 8, false, false, true, O::AllAndOwn,
  "FormExpertTalixC2PH", E::E, true, true, "FormEditScaleTalixC2PH", false,
  "TSTalixC2PHSimple", "TSTalixC2PHTest", "OPExpertTALIXC2PH", "OPScaleTALIXC2PH"},
 {16, "TALIXC3PH", "ITTalixC3PH", "VKRecipeTalixP3PH", S::PC, "FormTalixC3PHSimpleMain", "FormTalixC3PHList", nullptr,
  "FormTalixC3PHTest1", "TFormTALIXZelTest1", true, 10, false, false, true, O::AllAndOwn,
  "FormExpertTalixC3PH", E::E, true, true, "FormEditScaleTalixC3PH", false,
  "TSTalixC3PHSimple", "TSTalixC3PHTest", "OPExpertTALIXC3PH", "OPScaleTALIXC3PH"},
 {17, "TALIXPC", "ITTalixPC", "VKRecipeTalixPC", S::PC, "FormTalixPCSimpleMain", "FormTalixPCList", nullptr,
  "FormTalixPCTest1", "TFormTalixPCTest1", true, -1, false, false, false, O::OwnOnly,
  "FormExpertTalixPC", E::E, false, true, "FormEditScaleTalixPC", true,
  "TSTalixPCSimple", "TSTalixPCTest", "OPExpertTALIXPc", "OPScaleTalixPC"},
 {18, "TALIXPCRST", "ITTalixPCRST", "VKRecipeTalixPCRst", S::PC, "FormTalixPCRstSimpleMain", "FormTalixPCRstList", nullptr,
  "FormTalixPC3PHTest1", "TFormTalixPC3PHTest1", true, -1, false, false, false, O::AllEveryTab,
  "FormExpertTalixPCRst", E::E, true, true, "FormEditScaleTalixPCRst", true,
  "TSTalixPCRstSimple", "TSTalixPCRstTest", "OPExpertTALIXPCRST", "OPScaleTALIXPCRST"},
 {19, "TALIXPN", "ITTalixPN", "VKRecipeTalixPN", S::PC, "FormTalixPNSimpleMain", "FormTalixPNList", nullptr,
  "FormTalixPNTest1", "TFormTalixPNTest1", true, -1, false, true, false, O::OwnOnly,
  "FormExpertTalixPN", E::E, false, true, "FormEditScaleTalixPN", true,
  "TSTalixPNSimple", "TSTalixPNTest", "OPExpertTALIXPN", "OPScaleTALIXPN"},
 {20, "TALIXPN2", "ITTalixPN2", "VKRecipeTalixPN2", S::PC, "FormTalixPN2SimpleMain", "FormTalixPN2List", nullptr,
  "FormTalixPN2Test1", "TFormTalixPN2Test1", true, -1, false, true, false, O::OwnOnly,
  "FormExpertTalixPN2", E::E, false, true, "FormEditScaleTalixPN2", true,
  "TSTalixPN2Simple", "TSTalixPN2Test", "OPExpertTALIXPN2", "OPScaleTALIXPN2"},
 {21, "TALIXS", "ITTalixS", "VKRecipeTalixS", S::PC, "FormTalixSSimpleMain", "FormTalixSList", nullptr,
  "FormTALIXSTest1", "TFormTalixSTest1", true, 7, false, false, true, O::AllAndOwn,
  "FormExpertTalixS", E::E, true, true, "FormEditScaleTalixS", false,
  "TSTalixSSimple", "TSTalixSTest", "OPExpertTALIXS", "OPScaleTALIXS"},
};
// clang-format on
} // namespace

const TVKModelPages &VKModelPagesAt(int index)
{
    // Q_ASSERT checks only in debug builds, so keeping the index in 0..VKModelPagesCount-1 is the
    // caller's precondition.
    Q_ASSERT(index >= 0 && index < VKModelPagesCount);
    return kModels[index];
}

// Linear scan with an exact, case-sensitive match on Key, and the first match wins: "TALIXM"
// yields row 7, while "talixm" yields null.
const TVKModelPages *VKModelPagesByKey(const QString &key)
{
    for (const TVKModelPages &m : kModels)
        if (key == QLatin1String(m.Key))
            return &m;
    return nullptr;
}

// Every row in kModels has all four tab names, so the switch returns a name for each of the four
// enumerators.
QString VKTabName(const TVKModelPages &m, TVKTab tab)
{
    switch (tab) {
    case TVKTab::Simple: return QString::fromLatin1(m.TabSimple);
    case TVKTab::Test: return QString::fromLatin1(m.TabTest);
    case TVKTab::Expert: return QString::fromLatin1(m.TabExpert);
    case TVKTab::Scale: return QString::fromLatin1(m.TabScale);
    }
    // Reached only for a value outside the four enumerators. The navigator widget skips a tab
    // whose name is empty, so no page is made for it.
    return QString();
}

QString VKTabDesignCaption(const TVKModelPages &m, TVKTab tab)
{
    switch (tab) {
    case TVKTab::Simple: return QStringLiteral("Simple");
    case TVKTab::Test: return QStringLiteral("TEST");
    // Only rows 0 and 1 (VK47, VK64) get the mixed-case caption; every other row gets "EXPERT".
    case TVKTab::Expert: return m.Index <= 1 ? QStringLiteral("Expert") : QStringLiteral("EXPERT");
    case TVKTab::Scale: return QStringLiteral("Scale");
    }
    return QString();
}

// ---- navigator --------------------------------------------------------------------------------

const char *const TVKNavigator::SeriesSections[7] = {
    "ESVK58Serie", "ESSOLVARASerie", "ESTalixESerie", "ESTalixSerie",
    "ESTalixCSerie", "ESTalixPCSerie", "ESTaleXSerie",
};

void TVKNavigator::add(const QString &name, TVKNavKind kind, int listLevel, const QString &caption,
                       const QString &section, int model)
{
    TVKNavItem it;
    it.Name = name;
    it.Kind = kind;
    it.ListLevel = listLevel;
    it.DesignCaption = caption;
    it.Section = section;
    it.Model = model;
    if (listLevel == 1) {
        // Series items start collapsed; the Message item sits in the always-open System section.
        it.Level = 1;
        it.Visible = section == QLatin1String("ESSystem");
    }
    // Sections start collapsed except ESSystem. Its Message item therefore shows as soon as
    // VKShowTabs makes System visible.
    if (kind == TVKNavKind::Section)
        it.Expanded = name == QLatin1String("ESSystem");
    m_items.append(it);
}

TVKNavigator::TVKNavigator()
{
    using K = TVKNavKind;
    // The selection group is the first entry and is hidden at once, so IsShown never reports it.
    add("GISelectionType", K::Group, 0, QString());
    m_items.last().Visible = false;
    add("ITHome", K::Item, 0, "HOME");
    // Each series lists up to four model indexes, and -1 ends a shorter list. Captions pair with
    // models by position. Note that the Talix C section holds model 21, so list order is not model
    // order.
    const struct { const char *section, *caption; int models[4]; const char *captions[4]; } series[] = {
        {"ESVK58Serie", "VK58 Series", {0, 1, -1, -1}, {"VK58M", "VK64"}},
        {"ESSOLVARASerie", "SOLVARA Series", {2, 3, 4, -1}, {"SOLVARA 1PH", "SOLVARA 2PH", "SOLVARA 3PH"}},
        {"ESTalixESerie", "VK58E/TALIX E Series", {5, 6, -1, -1}, {"VK58E/TALIX E 2PH", "VK58E/TALIX E 3PH"}},
        {"ESTalixSerie", "Talix Series", {7, 8, 9, 10}, {"TALIX M", "TALIX M 3PH", "TALIX CL", "TALIX HP"}},
        {"ESTalixCSerie", "Talix C Series", {14, 15, 16, 21}, {"TALIX C 1PH", "TALIX C 2PH", "TALIX C 3PH", "TALIX S"}},
        {"ESTalixPCSerie", "Talix PC/PN Series", {17, 18, 19, 20},
         {"TALIX PC 1PH", "TALIX PC 2/3PH", "TALIX PN", "TALIX PN v2"}},
        {"ESTaleXSerie", "TALEX Series", {11, 12, 13, -1}, {"TALEX 1PH", "TALEX 2/3PH", "TALEX 1x3"}},
    };
    for (const auto &s : series) {
        add(s.section, K::Section, 0, s.caption);
        // Stops at the first -1 or after four entries. Item names come from the table's Item
        // field, and Find ignores case: key "TALIXC" gives "ITTALIXC", which finds "ITTalixC".
        for (int i = 0; i < 4 && s.models[i] >= 0; ++i)
            add(VKModelPagesAt(s.models[i]).Item, K::Item, 1, s.captions[i], s.section, s.models[i]);
    }
    // System and its Message item come after every series, so they end the list.
    add("ESSystem", K::Section, 0, "System");
    add("ITSystemMessage", K::Item, 1, "Message", "ESSystem");

    // The default sources read the PAGES section of the settings file. SetPagesSource can replace
    // both, for example to feed fixed values.
    m_ints = [](const QString &key, int def) { return OPT_ReadInteger("PAGES", key, def); };
    m_bools = [](const QString &key, bool def) { return OPT_ReadBool("PAGES", key, def); };
}

// Case-insensitive, and the first match wins. The pointer refers into m_items, so changes made
// through it change the navigator's state.
TVKNavItem *TVKNavigator::Find(const QString &name)
{
    for (TVKNavItem &it : m_items)
        if (it.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &it;
    return nullptr;
}

const TVKNavItem *TVKNavigator::Find(const QString &name) const
{
    // The const overload reuses the non-const search. That search only reads, so no entry is
    // changed here.
    return const_cast<TVKNavigator *>(this)->Find(name);
}

// Returns the first entry whose Model matches, for example 0 gives "ITVK58M". An index with no
// item gives an empty string. A negative argument matches the hidden group, the first entry with
// Model -1.
QString TVKNavigator::ItemOfModel(int model) const
{
    for (const TVKNavItem &it : m_items)
        if (it.Model == model)
            return it.Name;
    return QString();
}

void TVKNavigator::SetPagesSource(IntSource ints, BoolSource bools)
{
    // Both sources are replaced together. Each must be callable when VKShowTabs runs, because it
    // calls them without a check.
    m_ints = std::move(ints);
    m_bools = std::move(bools);
}

// An unknown name is ignored. A nonzero pag makes the item enabled (Level 1) and visible, for
// example Pag 3. Zero makes it Level 2 and hidden, which DoItemExpand2 never undoes.
void TVKNavigator::setModelItem(const QString &name, int pag)
{
    TVKNavItem *it = Find(name);
    if (!it)
        return;
    it->Level = pag != 0 ? 1 : 2;
    it->Visible = pag != 0;
}

void TVKNavigator::VKShowTabs(const QStringList &registryKeys)
{
    // Entries from the third on are found by "IT" + key and set from the integer "Pag" + key. For
    // example, key "TALIXHP" with PagTALIXHP=1 makes ITTALIXHP Level 1 and visible.
    for (int i = 2; i < registryKeys.size(); ++i)
        setModelItem(QStringLiteral("IT") + registryKeys[i], m_ints(QStringLiteral("Pag") + registryKeys[i], 0));
    // The TALIX PC 2/3PH item is never offered: hidden, and disabled so that no expand shows it.
    if (TVKNavItem *rst = Find("ITTalixPCRST")) {
        // This runs after the loop, so a nonzero PagTALIXPCRST read there cannot re-enable the
        // item.
        rst->Visible = false;
        rst->Level = 2;
    }
    // The first two keys map to fixed item names whatever their text, while the Pag lookup still
    // uses that text. The size guards let a short or empty list through: sections are set in any
    // case.
    if (registryKeys.size() > 0)
        setModelItem("ITVK58M", m_ints(QStringLiteral("Pag") + registryKeys[0], 0));
    if (registryKeys.size() > 1)
        setModelItem("ITVK64", m_ints(QStringLiteral("Pag") + registryKeys[1], 0));

    // Each section is visible only when its boolean is true, and the default is false. A settings
    // file without these keys therefore hides every section, System included.
    const struct { const char *section, *key; } groups[] = {
        {"ESVK58Serie", "Grp58"},      {"ESSOLVARASerie", "GrpSOLVARA"}, {"ESTalixESerie", "GrpTalixE"},
        {"ESTalixSerie", "GrpTalix"},  {"ESTalixCSerie", "GrpTalixC"},   {"ESTalixPCSerie", "GrptalixPC"},
        {"ESTaleXSerie", "GrpTalex"},  {"ESSystem", "Grpsystem"},
    };
    // This sets only the section's Visible flag. Expanded and the items' own flags are left as
    // they are, so a section made visible again reopens in its previous state.
    for (const auto &g : groups)
        if (TVKNavItem *s = Find(g.section))
            s->Visible = m_bools(g.key, false);
}

void TVKNavigator::DoItemExpand2(const QString &section, bool expand)
{
    // Names that are not sections, and unknown names, change nothing.
    TVKNavItem *s = Find(section);
    if (!s || s->Kind != TVKNavKind::Section)
        return;
    s->Expanded = expand;
    // For System only Expanded is recorded. Its Message item keeps the Visible flag set by add,
    // and IsShown hides it through the section's Expanded flag instead.
    if (s->Name == QLatin1String("ESSystem"))
        return;
    // The whole list is scanned for level-1 entries whose Section equals this section's name.
    // Collapsing hides them all. Expanding shows only Level 1 items, so disabled ones (Pag 0,
    // TALIX PC 2/3PH) stay hidden.
    for (TVKNavItem &it : m_items) {
        if (it.ListLevel != 1 || it.Section != s->Name)
            continue;
        if (!expand)
            it.Visible = false;
        else if (it.Level == 1)
            it.Visible = true;
    }
}

// The flag is ignored. ESSystem is not in SeriesSections, so it keeps its Expanded state.
void TVKNavigator::AllMenuCollaps(bool)
{
    for (const char *s : SeriesSections)
        DoItemExpand2(s, false);
}

// A main-level entry needs only its own flag. A level-1 entry also needs its section both visible
// and expanded. For example, ITSystemMessage shows only once Grpsystem is true, since ESSystem
// starts expanded.
bool TVKNavigator::IsShown(const QString &name) const
{
    const TVKNavItem *it = Find(name);
    if (!it || !it->Visible)
        return false;
    if (it->ListLevel == 0)
        return true;
    const TVKNavItem *s = Find(it->Section);
    return s && s->Visible && s->Expanded;
}

// Names come out in m_items order, which is the order add built them in, and each is filtered
// through IsShown.
QStringList TVKNavigator::ShownItems() const
{
    QStringList out;
    for (const TVKNavItem &it : m_items)
        if (IsShown(it.Name))
            out << it.Name;
    return out;
}
