/*
 * Keeps one global recipe pointer per model, the base recipe's parameter storage and default-load
 * steps, and the binding of the active recipe to its list form. Four call points (scale loader,
 * scale checker, built-in loader, list-form factory) live in function statics set through the
 * VKSet functions; a default load skips any that is unset. A table-driven recipe either loads its
 * scale table at once in VKLoadDefault, or checks it at start-up in VKDeferDefault and reads it on
 * first use through VKEnsureTables. VKSetActiveRecipe and AssegnaRicetta call VKEnsureTables
 * before they make a recipe active.
 */
#include "TVKRecipes.h"

#include "VKHelp.h"
#include "IniFile.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"

TVKRecipes *PActiveRec = nullptr;

TVKRecipesVK47 *VKRecipeVK47 = nullptr;
TVKRecipesVK64 *VKRecipeVK64 = nullptr;
TVKRecipesSV3PH *VKRecipeSV1PH = nullptr, *VKRecipeSV2PH = nullptr, *VKRecipeSV3PH = nullptr,
                *VKRecipeVK58E2PH = nullptr, *VKRecipeVK58E = nullptr, *VKRecipeTalixM = nullptr,
                *VKRecipeTalixM3PH = nullptr, *VKRecipeTalixCL = nullptr, *VKRecipeTalixHP = nullptr,
                *VKRecipeTaleX = nullptr, *VKRecipeTaleX3PH = nullptr, *VKRecipeTaleX1x3 = nullptr,
                *VKRecipeTalixP = nullptr, *VKRecipeTalixP2PH = nullptr, *VKRecipeTalixP3PH = nullptr,
                *VKRecipeTalixPC = nullptr, *VKRecipeTalixPCRst = nullptr, *VKRecipeTalixPN = nullptr,
                *VKRecipeTalixPN2 = nullptr, *VKRecipeTalixS = nullptr, *VKRecipeKWE = nullptr;

const QStringList VK64LabelVoltage = {"230V", "480V", "600V"};
const QStringList VK64LabelCurrent = {"15A",  "25A",  "35A",  "45A",  "55A",  "60A",  "75A",  "90A",
                                      "100A", "110A", "125A", "150A", "200A", "225A", "275A", "300A",
                                      "350A", "400A", "450A", "500A", "600A", "700A"};

// QStringList::value returns an empty string outside the list, so VK64LabelVoltageAt(3) or
// VK64LabelCurrentAt(-1) gives "" instead of failing.
QString VK64LabelVoltageAt(int idx) { return VK64LabelVoltage.value(idx); }
QString VK64LabelCurrentAt(int idx) { return VK64LabelCurrent.value(idx); }

namespace {
// Function statics are built on their first call, so a setter that runs during another file's
// static initialisation still finds its object constructed.
TVKScaleLoader &scaleLoader()
{
    static TVKScaleLoader l;
    return l;
}
TVKScaleLoader &scaleChecker()
{
    static TVKScaleLoader c;
    return c;
}
TVKBuiltInLoader &builtInLoader()
{
    static TVKBuiltInLoader l;
    return l;
}
TVKListFormFactory &listFormFactory()
{
    static TVKListFormFactory f;
    return f;
}
}

// An empty function assigned here unsets the call point, because every user tests it with its bool
// conversion before calling.
void VKSetScaleLoader(TVKScaleLoader loader) { scaleLoader() = std::move(loader); }
void VKSetScaleChecker(TVKScaleLoader checker) { scaleChecker() = std::move(checker); }
void VKSetBuiltInLoader(TVKBuiltInLoader loader) { builtInLoader() = std::move(loader); }
void VKSetListFormFactory(TVKListFormFactory factory) { listFormFactory() = std::move(factory); }

// ---- visual groups --------------------------------------------------------------------------

void TVKVisualGroups::Add(uint16_t min, uint16_t max)
{
    // The braces follow TVKVisualGroup's field order, Max then Min, so the arguments are given
    // reversed.
    Groups.push_back({max, min});
    Count = static_cast<int>(Groups.size());
}

// Groups are searched in insertion order and the first holder wins. With [0,10) and [10,20) added,
// grp 10 gives 1 and grp 20 gives -1.
int TVKVisualGroups::GroupOf(uint16_t grp) const
{
    for (int i = 0; i < Count; ++i)
        if (Holds(Groups[i], grp))
            return i;
    return -1;
}

// ---- base recipe ----------------------------------------------------------------------------

TVKRecipes::TVKRecipes() = default;
TVKRecipes::~TVKRecipes()
{
    // Whatever still names this recipe as the active one or as its model's must not reach it once
    // it is gone.
    if (PActiveRec == this)
        PActiveRec = nullptr;
    if (VKRecipeVK47 == this)
        VKRecipeVK47 = nullptr;
    if (VKRecipeVK64 == this)
        VKRecipeVK64 = nullptr;
    // Each table-driven variable is compared in turn, so a recipe held by two variables leaves
    // both null.
    for (TVKRecipesSV3PH **var : {&VKRecipeSV1PH, &VKRecipeSV2PH, &VKRecipeSV3PH, &VKRecipeVK58E2PH, &VKRecipeVK58E,
                                  &VKRecipeTalixM, &VKRecipeTalixM3PH, &VKRecipeTalixCL, &VKRecipeTalixHP, &VKRecipeTaleX,
                                  &VKRecipeTaleX3PH, &VKRecipeTaleX1x3, &VKRecipeTalixP, &VKRecipeTalixP2PH,
                                  &VKRecipeTalixP3PH, &VKRecipeTalixPC, &VKRecipeTalixPCRst, &VKRecipeTalixPN,
                                  &VKRecipeTalixPN2, &VKRecipeTalixS, &VKRecipeKWE})
        if (*var == this)
            *var = nullptr;
}

// With 21 parameters, Par(20) is the last object and Par(21) or Par(-1) returns null.
TVKValue *TVKRecipes::Par(int n) const
{
    if (n < 0 || n >= static_cast<int>(Params.size()))
        return nullptr;
    return Params[n].get();
}

void TVKRecipes::SizeParams(int count)
{
    // A negative count empties Params.
    if (count < 0)
        count = 0;
    if (count < static_cast<int>(Params.size())) {
        // resize destroys the unique_ptrs beyond count, together with the values they own.
        Params.resize(count);
        return;
    }
    // Reallocating the vector moves only the unique_ptrs; the values keep their addresses, so
    // pointers that pages already hold stay valid while Params grows.
    Params.reserve(count);
    while (static_cast<int>(Params.size()) < count)
        Params.push_back(std::make_unique<TVKValue>(this));
}

QString TVKRecipes::VKGetIniPath() const
{
    // Read as a number so that the settings file cannot steer the path elsewhere.
    const int lang = OPT_ReadInteger("LNG", "Lang", 2);
    // With Lang 2 this gives ProgramPath() + "doc/hlp2/".
    return TVKConfigurator::ProgramPath() + QStringLiteral("doc/hlp") + QString::number(lang) +
           QLatin1Char('/');
}

QString TVKRecipes::VKGetName() const
{
    // Both separators are considered: "rec\\oven.rcp" gives "oven.rcp", and a name with neither
    // separator comes back whole.
    const int cut = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? FileName : FileName.mid(cut + 1);
}

IniFile *TVKRecipes::VKOpenHelpFile()
{
    // Replaces and destroys any help file opened before, so a pointer returned earlier becomes
    // invalid.
    HelpFile = std::make_unique<IniFile>(VKGetIniPath() + HelpFileName, VKHelpMaxFileSize);
    return HelpFile.get();
}

void TVKRecipes::VKCloseHelpFile() { HelpFile.reset(); }

void TVKRecipes::VKEnsureTables()
{
    // The flag is cleared first, so the deferred load runs at most once even when it refuses the
    // table.
    if (m_tablesPending) {
        m_tablesPending = false;
        loadDeferred();
    }
    // Read here rather than inside some lookup of a page being painted: a fault found now is
    // told in a box, which must not open in the middle of a paint.
    if (Lang2 && Lang2->IsPending())
        Lang2->rowCount();
}

void TVKRecipes::growParams(int count)
{
    // Never shrinks: a polling thread or a page may still hold a parameter beyond the new size
    // (after an extension of the table), so objects live as long as the recipe.
    if (ParamsSize() < count)
        SizeParams(count);
}

// Decided by the name alone: any recipe whose Name is "DefaultRecipe" counts as new.
bool TVKRecipes::IsNew() const { return Name == QLatin1String("DefaultRecipe"); }

// For a changed default recipe, MenuType 0 gives false and MenuType 2 gives true. An unchanged
// recipe never has unsaved edits.
bool TVKRecipes::HasUnsavedEdits() const { return Change && (!IsNew() || MenuType == 2); }

void TVKRecipes::resetToDefaultHeader()
{
    Change = true;
    Name = QStringLiteral("DefaultRecipe");
    // Notes and FileName are set to 255 spaces, not to empty strings.
    Notes = QString(255, QLatin1Char(' '));
    FileName = QString(255, QLatin1Char(' '));
    FileStamp.clear();
}

// ---- VK47 / VK64 ----------------------------------------------------------------------------

TVKRecipesVK47::TVKRecipesVK47()
{
    for (auto *p : {&LoadType, &Phases, &ControllType, &FiringType, &FiringOpt, &NumBurst, &SoftStart,
                    &DelayTrig, &PowerScal, &SsrOn, &CycleTime, &HBSet, &HBSens, &HBDelay})
        *p = std::make_unique<TVKValue>(this);
}

void TVKRecipesVK47::VKLoadDefault()
{
    // The VK47 and VK64 use a fixed 21 parameters, whatever MaxNumPar holds.
    growParams(21);
    resetToDefaultHeader();
    Model = QStringLiteral("VK47");
    // Without a built-in loader the parameters keep their values; on the first load these are the
    // blank objects.
    if (const auto &load = builtInLoader())
        load(*this);
}

TVKRecipesVK64::TVKRecipesVK64()
{
    for (auto *p : {&LoadType, &Phases, &ControllType, &SoftStart, &PowerScal, &CurrentSize, &SetCurrent,
                    &SetVoltage, &SetPower, &HBSens, &HBDelay, &Itegral, &Prop, &FeedBack})
        *p = std::make_unique<TVKValue>(this);
}

void TVKRecipesVK64::VKLoadDefault()
{
    // Params is grown before the header and flags are reset, and the loader runs last, so it sees
    // the reset recipe.
    growParams(21);
    resetToDefaultHeader();
    SetSend = false;
    PISend = false;
    SetCurrentIdx = 1;
    SetVoltageIdx = 1;
    Model = QStringLiteral("VK64");
    if (const auto &load = builtInLoader())
        load(*this);
}

// ---- table-driven recipes -------------------------------------------------------------------

TVKRecipesSV3PH::TVKRecipesSV3PH()
{
    // ParNameDimension reaches LNG_SetModelTable when this recipe becomes active.
    ParNameDimension = 4;
    ParNameFont = QStringLiteral("7 Segment");
}

QString TVKRecipesSV3PH::ComposeScaleFileName() const
{
    // For Model "KWE" and ActiveRev "R1" this gives ProgramPath() + "scl/KWEScale_R1".
    return TVKConfigurator::ProgramPath() + QStringLiteral("scl/") + Model + QStringLiteral("Scale_") + ActiveRev;
}

void TVKRecipesSV3PH::VKLoadDefault()
{
    // Cleared so that a later VKEnsureTables does not read the table a second time.
    m_tablesPending = false;
    // MaxNumPar + 1 entries make every parameter number from 0 to MaxNumPar a valid index.
    growParams(MaxNumPar + 1);
    resetToDefaultHeader();
    ScaleFileName = ComposeScaleFileName();
    if (const auto &load = scaleLoader())
        scaleLoadOutcome(load(*this));
}

void TVKRecipesSV3PH::VKDeferDefault()
{
    resetToDefaultHeader();
    ScaleFileName = ComposeScaleFileName();
    const auto &check = scaleChecker();
    // An unset checker counts as finding a loadable table.
    m_scaleLoadable = !check || check(*this);
    // A refusal is recorded at once, so HasScaleTable is already false before first use.
    if (!m_scaleLoadable)
        scaleLoadOutcome(false);
    // Set even after a refusal: loadDeferred must still size Params.
    m_tablesPending = true;
}

void TVKRecipesSV3PH::loadDeferred()
{
    growParams(MaxNumPar + 1);
    // A table the check refused was reported then and would only be refused again.
    if (m_scaleLoadable)
        if (const auto &load = scaleLoader())
            scaleLoadOutcome(load(*this));
}

// Never loaded and refused: m_scaleRefused is true. Loaded once and later refused: it stays false,
// because m_scaleLoaded never goes back to false.
void TVKRecipesSV3PH::scaleLoadOutcome(bool loaded)
{
    // A refused load changes no parameter: a table loaded before is still there.
    if (loaded)
        m_scaleLoaded = true;
    m_scaleRefused = !m_scaleLoaded;
}

QString VKNoScaleTableText(const TVKRecipes *rec)
{
    // A null recipe, a VK47 or a VK64, or a table-driven recipe that has its table, all give an
    // empty text.
    const auto *sv = dynamic_cast<const TVKRecipesSV3PH *>(rec);
    if (!sv || sv->HasScaleTable())
        return {};
    // The model and file part is HTML-escaped because the message joins it with "<br>" markup.
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_No_ScaleTable")) + QStringLiteral("<br>")
        + (sv->ModelDisplay + QStringLiteral(": ") + sv->ScaleFileName + QStringLiteral(".scl")).toHtmlEscaped();
}

bool VKRefusedWithoutScaleTable(const TVKRecipes *rec)
{
    const QString why = VKNoScaleTableText(rec);
    if (why.isEmpty())
        return false;
    VKShowMsg(why, VKclAlarm, VKbtOk);
    return true;
}

void TVKRecipesSV3PH::VKSetSTD()
{
    // Sets the configurator's highest parameter number to 127 for STD and 199 for EXT; nothing is
    // done when there is no configurator.
    if (VKConfigurator)
        VKConfigurator->_SV_PAR_MAX = 127;
}

void TVKRecipesSV3PH::VKSetEXT()
{
    if (VKConfigurator)
        VKConfigurator->_SV_PAR_MAX = 199;
}

// ---- binding of the active recipe -----------------------------------------------------------

namespace {
struct ListBinding
{
    const char *key;
    bool byActiveKey;   // matched on VKActiveRecipe (the model predicates) instead of the recipe's key
    TVKRecipesSV3PH **var;
    const char *form;
};

// Order matters: the first match wins.
const ListBinding kListBindings[] = {
    {"SOLVARA3PH", false, &VKRecipeSV3PH, "FormSV3PHList"},
    {"SOLVARA2PH", false, &VKRecipeSV2PH, "FormSV2PHList"},
    {"SOLVARA1PH", false, &VKRecipeSV1PH, "FormSV1PHList"},
    {"VK58E3PH", true, &VKRecipeVK58E, "FormVK58EList"},
    {"VK58E2PH", false, &VKRecipeVK58E2PH, "FormVK58E2PHList"},
    {"KWE", false, &VKRecipeKWE, "FormKWEList"},
    {"TALIXM", false, &VKRecipeTalixM, "FormTalixMList"},
    {"TALIXM3PH", false, &VKRecipeTalixM3PH, "FormTalixM3PHList"},
    {"TALIXCL", false, &VKRecipeTalixCL, "FormTalixCLList"},
    {"TALEX", true, &VKRecipeTaleX, "FormTaleXList"},
    {"TALIXC", true, &VKRecipeTalixP, "FormTalixCList"},
    {"TALIXC2PH", true, &VKRecipeTalixP2PH, "FormTalixC2PHList"},
    {"TALIXC3PH", true, &VKRecipeTalixP3PH, "FormTalixC3PHList"},
    {"TALIXPC", false, &VKRecipeTalixPC, "FormTalixPCList"},
};

// Entries with byActiveKey compare VKActiveRecipe, the others the recipe's Model. For example,
// "VK58E3PH" binds through the active key even when the recipe's own key differs.
const ListBinding *findBinding(const QString &recipeKey, const QString &activeKey)
{
    for (const auto &b : kListBindings) {
        const QString &k = b.byActiveKey ? activeKey : recipeKey;
        if (k == QLatin1String(b.key))
            return &b;
    }
    return nullptr;
}
}

QString VKListFormName(const QString &modelKey)
{
    // The same key is passed for both, so the byActiveKey distinction plays no part here.
    const ListBinding *b = findBinding(modelKey, modelKey);
    return b ? QString::fromLatin1(b->form) : QString();
}

void VKSetActiveRecipe(TVKRecipes *r)
{
    // Tables are read before the recipe becomes active, so lookups never meet a pending recipe.
    if (r)
        r->VKEnsureTables();
    PActiveRec = r;
    VKActiveRecipe = r ? r->Model : QStringLiteral("HOME");
    // With no recipe, the language lookups get a null table and dimension 0.
    LNG_SetModelTable(r ? r->Lang2.get() : nullptr, r ? r->ParNameDimension : 0);
}

void AssegnaRicetta()
{
    if (!PActiveRec)
        return;
    // Matches on the current recipe's Model and on the active key.
    const ListBinding *b = findBinding(PActiveRec->Model, VKActiveRecipe);
    if (!b || !*b->var)
        return;
    TVKRecipesSV3PH *rec = *b->var;
    rec->VKEnsureTables();
    // PActiveRec may change to a different object: the one the model's variable holds.
    PActiveRec = rec;
    // Created once. With no factory set, PSimpleList stays null and the next call tries again.
    if (!rec->PSimpleList) {
        if (const auto &make = listFormFactory())
            rec->PSimpleList = make(*rec, QString::fromLatin1(b->form));
    }
}
