/*
 * Builds and owns one recipe object per instrument model from a fixed table of model rows, and
 * ties each one to its language table. Init first releases any earlier build, then opens the main
 * table and hands it to the language lookups. It then calls the Init<Model> methods in index
 * order; each looks up its row and passes it to buildModel, which creates the object, stores it in
 * its global variable, appends it to PRecipes and fills in names, groups, revision, language
 * table, defaults and file names. releaseAll undoes this, clearing every global pointer before the
 * objects are freed.
 */
#include "TVKConfigurator.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include <QCoreApplication>

TVKConfigurator *VKConfigurator = nullptr;

namespace {
using C = TVKRecipeClass;

// Rows are positional TVKModelInfo initialisers, and each row's Index equals its position (0..21),
// which model(i) and the Init methods rely on. The KWE row is the exception: it sits at position
// 22 with Index -1. Only class SV3PH rows carry an SvVar, because buildModel writes through it for
// that class alone; the two VK rows leave it null.
const std::vector<TVKModelInfo> kModels = {
    {0, "InitVK47", "VKRecipeVK47", C::VK47, "VK47", "VK58M", 16, vkRecTypeOther, true, false, 'A',
     "VK47_", false, "EXPERT_VK47", "SIMPLE_VK47", "TEST_VK47", "HLP_Simple.ini", false, "T_VK47", false, nullptr},
    {1, "InitVK64", "VKRecipeVK64", C::VK64, "VK64", "VK64", 16, vkRecTypeOther, true, false, 'B',
     "VK64_", false, "EXPERT_VK64", "SIMPLE_VK64", "TEST_VK64", "HLP_Simple.ini", false, "T_VK64", false, nullptr},
    {2, "InitSV1PH", "VKRecipeSV1PH", C::SV3PH, "SOLVARA1PH", "SOLVARA-1PH", 127, vkRecTypeSV, true, true, 'C',
     "SOLVARA1PH_", true, "EXPERT_SV1PH", "SIMPLE_SV1PH", "TEST_SV1PH", "HLP_SV1PH_", true, "T_SV1PH", false,
     &VKRecipeSV1PH},
    {3, "InitSV2PH", "VKRecipeSV2PH", C::SV3PH, "SOLVARA2PH", "SOLVARA-2PH", 127, vkRecTypeSV, true, true, 'C',
     "SOLVARA2PH_", true, "EXPERT_SV2PH", "SIMPLE_SV2PH", "TEST_SV2PH", "HLP_SV2PH_", true, "T_SV2PH", false,
     &VKRecipeSV2PH},
    {4, "InitSV3PH", "VKRecipeSV3PH", C::SV3PH, "SOLVARA3PH", "SOLVARA-3PH", 127, vkRecTypeSV, true, true, 'C',
     "SOLVARA3PH_", true, "EXPERT_SV3PH", "SIMPLE_SV3PH", "TEST_SV3PH", "HLP_SV3PH_", true, "T_SV3PH", false,
     &VKRecipeSV3PH},
    {5, "InitVK58E2PH", "VKRecipeVK58E2PH", C::SV3PH, "VK58E2PH", "VK58E-2PH", 127, vkRecTypeSV, true, true, 'C',
     "VK58E2PH_", true, "EXPERT_VK58E2PH", "SIMPLE_VK58E2PH", "TEST_VK58E2PH", "HLP_VK58E2PH_", true, "T_VK58E2PH",
     false, &VKRecipeVK58E2PH},
    {6, "InitVK58E3PH", "VKRecipeVK58E", C::SV3PH, "VK58E3PH", "VK58E-3PH", 127, vkRecTypeSV, true, true, 'C',
     "VK58E3PH_", true, "EXPERT_VK58E3PH", "SIMPLE_VK58E3PH", "TEST_VK58E3PH", "HLP_VK58E3PH_", true, "T_VK58E3PH",
     false, &VKRecipeVK58E},
    {7, "InitTalixMPH", "VKRecipeTalixM", C::SV3PH, "TALIXM", "TALIX-M", 127, vkRecTypeSV, true, false, 'C',
     "TALIXM_", true, "TALIXM", "SIMPLE_TALIXM", "TEST_TALIXM", "HLP_TalixM_", true, "T_TALIXM", false,
     &VKRecipeTalixM},
    {8, "InitTalixM3PH", "VKRecipeTalixM3PH", C::SV3PH, "TALIXM3PH", "TALIX-M 2/3PH", 127, vkRecTypeSV, true, false,
     'C', "TALIXM3PH_", true, "TALIXM3PH", "SIMPLE_TALIXM3PH", "TEST_TALIXM3PH", "HLP_TalixM3PH_", true,
     "T_TALIXM3PH", false, &VKRecipeTalixM3PH},
    {9, "InitTalixCL", "VKRecipeTalixCL", C::SV3PH, "TALIXCL", "TALIX-CL", 127, vkRecTypeSV, true, false, 'C',
     "TALIXCL_", true, "TALIXCL", "SIMPLE_TALIXCL", "TEST_TALIXCL", "HLP_TalixCL_", true, "T_TALIXCL", false,
     &VKRecipeTalixCL},
    {10, "InitTalixHP", "VKRecipeTalixHP", C::SV3PH, "TALIXHP", "TALIX-HP", 157, vkRecTypeSV, false, false, 'C',
     "TALIXHP_", true, "TALIXHP", "SIMPLE_TALIXHP", "TEST_TALIXHP", "HLP_TalixHP_", true, "T_TALIXHP", false,
     &VKRecipeTalixHP},
    {11, "InitTaleX", "VKRecipeTaleX", C::SV3PH, "TALEX", "TALE X", 200, vkRecTypePC, true, false, 'D', "TALEX_",
     true, "TAB", "SIMPLE", "TEST", "HLP_TALEX_", true, "T_TALEX", true, &VKRecipeTaleX},
    {12, "InitTaleX3PH", "VKRecipeTaleX3PH", C::SV3PH, "TALEX3PH", "TALE X 3PH", 200, vkRecTypePC, true, false, 'D',
     "TALEX3PH_", true, "TAB", "SIMPLE", "TEST", "HLP_TALEX3PH_", true, "T_TALEX3PH", true, &VKRecipeTaleX3PH},
    {13, "InitTaleX1x3", "VKRecipeTaleX1x3", C::SV3PH, "TALEX1x3", "TALEX 1x3", 200, vkRecTypePC, false, false,
     'D', "TALEX1x3_", true, "TAB", "SIMPLE", "TEST", "HLP_TALEX1x3_", true, "T_TALEX3PH", true,
     &VKRecipeTaleX1x3},
    {14, "InitTalixC", "VKRecipeTalixP", C::SV3PH, "TALIXC", "TALIX C", 200, vkRecTypePC, true, false, 'D',
     "TALIXC_", true, "TAB", "SIMPLE", "TEST", "HLP_TALIXC_", true, "T_TALIXP", true, &VKRecipeTalixP},
    {15, "InitTalixC2PH", "VKRecipeTalixP2PH", C::SV3PH, "TALIXC2PH", "TALIX C 2PH", 200, vkRecTypePC, true, false,
     'D', "TALIXC2PH_", true, "TAB", "SIMPLE", "TEST", "HLP_TALIXC2PH_", true, "T_TALIXP2PH", true,
     &VKRecipeTalixP2PH},
    {16, "InitTalixC3PH", "VKRecipeTalixP3PH", C::SV3PH, "TALIXC3PH", "TALIX C 3PH", 200, vkRecTypePC, true, false,
     'D', "TALIXC3PH_", true, "TAB", "SIMPLE", "TEST", "HLP_TALIXC3PH_", true, "T_TALIXP3PH", true,
     &VKRecipeTalixP3PH},
    {17, "InitTalixPC", "VKRecipeTalixPC", C::SV3PH, "TALIXPC", "Talix-PC", 2100, vkRecTypePC, true, false, 'D',
     "TalixPC_", true, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "HLP_TalixPC_", true, "T_TalixPC", false,
     &VKRecipeTalixPC},
    {18, "InitTalixPC3PH", "VKRecipeTalixPCRst", C::SV3PH, "TALIXPCRST", "Talix-PC-2/3PH", 2100, vkRecTypePC, true,
     false, 'D', "TalixPCRst_", true, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "HLP_TalixPCRst_", true,
     "T_TalixPCRst", false, &VKRecipeTalixPCRst},
    {19, "InitTalixPN", "VKRecipeTalixPN", C::SV3PH, "TALIXPN", "Talix-PN", 2100, vkRecTypePC, true, false, 'D',
     "TalixPN_", true, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "HLP_TalixPN_", true, "T_TalixPN", false,
     &VKRecipeTalixPN},
    {20, "InitTalixPN2", "VKRecipeTalixPN2", C::SV3PH, "TALIXPN2", "Talix-PN2", 2100, vkRecTypePC, false, false,
     'D', "TalixPN2_", true, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "HLP_TalixPN2_", true, "T_TalixPN2",
     false, &VKRecipeTalixPN2},
    {21, "InitTalixS", "VKRecipeTalixS", C::SV3PH, "TALIXS", "TALIX S", 200, vkRecTypePC, false, false, 'D',
     "TALIXS_", true, "TAB", "SIMPLE", "TEST", "HLP_TALIXS_", true, "T_TALIXS", true, &VKRecipeTalixS},
    {-1, "InitKWE", "VKRecipeKWE", C::SV3PH, "KWE", "KWE", 127, vkRecTypeSV, false, false, 'C', "KWE_", true,
     "EXPERT_KWE", "SIMPLE_KWE", "TEST_KWE", "HLP_KWE_", true, "T_KWE", false, &VKRecipeKWE},
};

// Position of the KWE row in kModels, one past the last model that Init builds.
constexpr int kBuiltModels = 22;

// Adds the ranges of set 'A', 'B' or 'C'; any other letter gets set D. The pairs go to Add exactly
// as listed, e.g. 'B' adds 1-10, 11-20 and 21-30.
void addGroupSet(TVKVisualGroups &g, char set)
{
    using P = std::pair<uint16_t, uint16_t>;
    static const std::vector<P> A = {{1, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 50}, {51, 60}, {61, 70}};
    static const std::vector<P> B = {{1, 10}, {11, 20}, {21, 30}};
    static const std::vector<P> Cs = {{1, 100}, {100, 150}, {150, 300}};
    static const std::vector<P> D = {{1, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 50}, {51, 300}};
    const std::vector<P> &pairs = set == 'A' ? A : set == 'B' ? B : set == 'C' ? Cs : D;
    for (const auto &[lo, hi] : pairs)
        g.Add(lo, hi);
}

// vector::at throws std::out_of_range for an index outside 0..22 instead of reading past the
// table.
const TVKModelInfo &model(int index) { return kModels.at(index); }

// The registry's tables live as long as the program: they are kept compact. They are read in the
// language the program starts in, so that no table is decoded twice at start-up.
std::unique_ptr<TLNGLang2System> openLangTable(const QString &name, bool onFirstUse, int language,
                                               bool compress = true)
{
    auto t = std::make_unique<TLNGLang2System>(name);
    t->SetCompact(true);
    t->SetCompressPacked(compress);
    t->ActiveLang = uint16_t(language);
    // A missing table is reported by the reader; the model goes on without texts.
    if (onFirstUse)
        t->CheckForFirstUse();
    else
        t->Read();
    return t;
}
}

TVKConfigurator::TVKConfigurator() = default;

TVKConfigurator::~TVKConfigurator() { releaseAll(); }

const std::vector<TVKModelInfo> &TVKConfigurator::Models() { return kModels; }

// Exact, case-sensitive match on Key over every row, KWE included; the returned pointer stays
// valid for the program's life because the table is static.
const TVKModelInfo *TVKConfigurator::ModelByKey(const QString &key)
{
    for (const auto &m : kModels)
        if (key == QLatin1String(m.Key))
            return &m;
    return nullptr;
}

// VKApplicationPath is used when set; otherwise the executable's folder.
QString TVKConfigurator::ProgramPath()
{
    QString p = VKApplicationPath;
    if (p.isEmpty())
        p = QCoreApplication::applicationDirPath();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Worked example: the VK47 row (LangWithRev and HelpWithRev false, class VK47) gives "VK47_" and
// "HLP_Simple.ini" whatever rev is, and an empty ScaleFile, since only class SV3PH gets a scale
// path. An empty rev for a SV3PH row still yields names, e.g. "scl/KWEScale_.scl".
TVKModelNames TVKConfigurator::ComposeNames(const TVKModelInfo &m, const QString &rev)
{
    TVKModelNames n;
    n.LangTable = QString::fromLatin1(m.LangTable) + (m.LangWithRev ? rev : QString());
    n.HelpFile = m.HelpWithRev ? QString::fromLatin1(m.HelpFile) + rev + QStringLiteral(".ini")
                               : QString::fromLatin1(m.HelpFile);
    if (m.Class == TVKRecipeClass::SV3PH)
        n.ScaleFile = QStringLiteral("scl/") + QLatin1String(m.Key) + QStringLiteral("Scale_") + rev +
                      QStringLiteral(".scl");
    return n;
}

// An empty revision passes: the loop does nothing and it holds no "..". Characters are compared by
// code, so letters outside ASCII fail; a single '.' is allowed, two in a row are not.
bool TVKConfigurator::IsSafeRevision(const QString &rev)
{
    // Letters, digits, '.', '_' and '-' only (checked by hand: start-up runs this for every model).
    for (const QChar c : rev) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-');
        if (!ok)
            return false;
    }
    return !rev.contains(QStringLiteral(".."));
}

QString TVKConfigurator::ReadActiveRev(const QString &key)
{
    // The section is per model, e.g. [REVISIONS_SOLVARA3PH]; surrounding blanks are dropped before
    // the check.
    const QString rev = OPT_ReadString(QStringLiteral("REVISIONS_") + key, QStringLiteral("Active"), QString()).trimmed();
    if (IsSafeRevision(rev))
        return rev;
    // The revision becomes part of file names: anything else could point outside scl/ and doc/.
    VKShowMsg(LNG_Text(QStringLiteral("MSG"), QStringLiteral("REC_Bad_Revision"), QStringLiteral("%1 is not a valid revision name"))
                  .arg(QStringLiteral("NUXAPP.ini [REVISIONS_%1] Active: <b>%2</b>").arg(key.toHtmlEscaped(), rev.toHtmlEscaped())),
              VKclAlarm, VKbtOk);
    // The model then goes on with an empty revision, so its names are composed without one.
    return QString();
}

// RecipesCount follows the list size, narrowed to 16 bits.
void TVKConfigurator::AddRecipe(TVKRecipes *r)
{
    PRecipes.push_back(r);
    RecipesCount = static_cast<uint16_t>(PRecipes.size());
}

TVKRecipes *TVKConfigurator::Recipe(int index) const
{
    // Out-of-range indexes, negative ones included, give null instead of throwing.
    if (index < 0 || index >= static_cast<int>(PRecipes.size()))
        return nullptr;
    return PRecipes[index];
}

TVKRecipes *TVKConfigurator::RecipeByKey(const QString &key) const
{
    // First recipe whose Model equals key exactly (case-sensitive); null entries are skipped. The
    // KWE recipe is never found here, since buildModel keeps it out of PRecipes.
    for (TVKRecipes *r : PRecipes)
        if (r && r->Model == key)
            return r;
    return nullptr;
}

// Clears every outside pointer to an owned recipe or its table before anything is destroyed: the
// main table in the lookups, each recipe's model table, PActiveRec, the two VK variables and each
// row's SvVar. PRecipes owns nothing and is emptied first. fOwned is cleared last, and that is
// when the recipe objects are freed. The main Lang2 itself is kept until Init replaces it or the
// configurator is destroyed.
void TVKConfigurator::releaseAll()
{
    if (Lang2 && LNG_MainTable() == Lang2.get())
        LNG_SetMainTable(nullptr);
    for (const auto &owned : fOwned) {
        TVKRecipes *r = owned.get();
        if (r->Lang2 && LNG_ModelTable() == r->Lang2.get())
            LNG_SetModelTable(nullptr, 0);
        if (PActiveRec == r)
            PActiveRec = nullptr;
        if (VKRecipeVK47 == r)
            VKRecipeVK47 = nullptr;
        if (VKRecipeVK64 == r)
            VKRecipeVK64 = nullptr;
        for (const auto &m : kModels)
            if (m.SvVar && *m.SvVar == r)
                *m.SvVar = nullptr;
    }
    PRecipes.clear();
    RecipesCount = 0;
    fOwned.clear();
}

// Returns the new recipe; fOwned owns it from the moment it is created, while the global variable
// and PRecipes only point at it.
TVKRecipes *TVKConfigurator::buildModel(const TVKModelInfo &m)
{
    // 1-2: the object, its variable and its place in the index order.
    TVKRecipes *r = nullptr;
    switch (m.Class) {
    case TVKRecipeClass::VK47:
        r = VKRecipeVK47 = new TVKRecipesVK47;
        break;
    case TVKRecipeClass::VK64:
        r = VKRecipeVK64 = new TVKRecipesVK64;
        break;
    case TVKRecipeClass::SV3PH:
        // The row's SvVar decides which SV3PH variable receives the object, e.g. VKRecipeTalixHP
        // for row 10.
        r = *m.SvVar = new TVKRecipesSV3PH;
        break;
    }
    fOwned.emplace_back(r);
    // KWE (Index -1) is owned but not indexed, so it stays out of PRecipes, RecipesCount,
    // Recipe(), RecipeByKey and ChangneLang.
    if (m.Index >= 0)
        AddRecipe(r);

    // 3-5: names, groups and sizes.
    if (m.WideNames) {
        r->ParNameDimension = 15;
        r->ParNameFont = QStringLiteral("Arial");
    }
    // m.Groups picks the set, e.g. 'A' for VK47 adds seven ranges, 1-10 through 61-70.
    addGroupSet(r->VisualGroups, m.Groups);
    r->SimpleType = m.Simple;
    r->Show = m.Show;
    r->MaxNumPar = m.MaxNumPar;
    r->Model = QString::fromLatin1(m.Key);
    // Table-driven models get ModelDisplay before the revision and defaults are read. VK47 and
    // VK64 get it only after VKLoadDefault or VKDeferDefault, so the table's Display is the value
    // they end with.
    const bool builtIn = m.Class != TVKRecipeClass::SV3PH;
    if (!builtIn)
        r->ModelDisplay = QString::fromLatin1(m.Display);

    // 6-7: revision and the file names it selects.
    r->ActiveRev = ReadActiveRev(r->Model);
    // The revision must be read before ComposeNames, because it is part of the language, help and
    // scale names.
    const TVKModelNames names = ComposeNames(m, r->ActiveRev);
    r->Lang2Name = names.LangTable;
    // With ReadOnFirstUse the table is only checked now; otherwise it is read at once in
    // m_startLang, which Init reads before any model is built.
    r->Lang2 = openLangTable(names.LangTable, ReadOnFirstUse, m_startLang);

    // 8: parameters (built-in set or scale file).
    if (ReadOnFirstUse)
        r->VKDeferDefault();
    else
        r->VKLoadDefault();
    if (builtIn)
        r->ModelDisplay = QString::fromLatin1(m.Display);

    // 9: sections and file names.
    r->TabName = QString::fromLatin1(m.TabName);
    r->TabSimpleName = QString::fromLatin1(m.TabSimpleName);
    r->TabTestName = QString::fromLatin1(m.TabTestName);
    r->HelpFileName = names.HelpFile;
    r->LangFileName = QString::fromLatin1(m.LangFileName);
    r->WebManName = QStringLiteral("WebMan.ini");
    // Only the KWE row gets its own web recipe file.
    r->WebRecName = m.Index < 0 ? QStringLiteral("WebRecKWE.ini") : QStringLiteral("WebRec.ini");
    r->NewRecWithWitz = m.Wizard;
    return r;
}

void TVKConfigurator::InitVK47() { buildModel(model(0)); }
void TVKConfigurator::InitVK64() { buildModel(model(1)); }
void TVKConfigurator::InitSV1PH() { buildModel(model(2)); }
void TVKConfigurator::InitSV2PH() { buildModel(model(3)); }
void TVKConfigurator::InitSV3PH() { buildModel(model(4)); }
void TVKConfigurator::InitVK58E2PH() { buildModel(model(5)); }
void TVKConfigurator::InitVK58E3PH() { buildModel(model(6)); }
void TVKConfigurator::InitTalixMPH() { buildModel(model(7)); }
void TVKConfigurator::InitTalixM3PH() { buildModel(model(8)); }
void TVKConfigurator::InitTalixCL() { buildModel(model(9)); }
void TVKConfigurator::InitTalixHP() { buildModel(model(10)); }
void TVKConfigurator::InitTaleX() { buildModel(model(11)); }
void TVKConfigurator::InitTaleX3PH() { buildModel(model(12)); }
void TVKConfigurator::InitTaleX1x3() { buildModel(model(13)); }
void TVKConfigurator::InitTalixC() { buildModel(model(14)); }
void TVKConfigurator::InitTalixC2PH() { buildModel(model(15)); }
void TVKConfigurator::InitTalixC3PH() { buildModel(model(16)); }
void TVKConfigurator::InitTalixPC() { buildModel(model(17)); }
void TVKConfigurator::InitTalixPC3PH() { buildModel(model(18)); }
void TVKConfigurator::InitTalixPN() { buildModel(model(19)); }
void TVKConfigurator::InitTalixPN2() { buildModel(model(20)); }
void TVKConfigurator::InitTalixS() { buildModel(model(21)); }
// Uses the KWE row; Init does not call this.
void TVKConfigurator::InitKWE() { buildModel(model(kBuiltModels)); }

void VKInstallRecipeTextValues()
{
    // The lambda reads PActiveRec at each call, so texts follow whichever recipe is active at that
    // moment. It gives no value when there is no active recipe or that recipe has no parameter n,
    // and the raw word RecBinVal otherwise.
    LNG_SetRecipeValueSource([](int n) -> std::optional<uint16_t> {
        const TVKValue *p = PActiveRec ? PActiveRec->Par(n) : nullptr;
        if (!p)
            return std::nullopt;
        return p->RecBinVal;
    });
}

void TVKConfigurator::Init()
{
    // Releasing first makes a second Init rebuild from scratch instead of appending more recipes
    // to PRecipes.
    releaseAll();
    LangFileNameMain = QStringLiteral("T_MAIN.ini");
    Lang2Name = QStringLiteral("MAIN");
    // Defaults to language 1 when [LNG] Lang is missing; kept so that every model's table is
    // opened in it.
    m_startLang = OPT_ReadInteger(QStringLiteral("LNG"), QStringLiteral("Lang"), 1);
    // The captions of the main window need it now. Its packed records stay uncompressed (80 KB
    // more): compressing them would hold back the window by a couple of milliseconds, and only the
    // language editor ever asks for them.
    Lang2 = openLangTable(Lang2Name, false, m_startLang, false);
    LNG_SetMainTable(Lang2.get());

    // Called in index order: AddRecipe appends, so PRecipes[i] ends up as the model whose row
    // Index is i.
    InitVK47();
    InitVK64();
    InitSV1PH();
    InitSV2PH();
    InitSV3PH();
    InitVK58E2PH();
    InitVK58E3PH();
    InitTalixMPH();
    InitTalixM3PH();
    InitTalixCL();
    InitTalixHP();
    InitTaleX();
    InitTaleX3PH();
    InitTaleX1x3();
    InitTalixC();
    InitTalixC2PH();
    InitTalixC3PH();
    InitTalixPC();
    InitTalixPC3PH();
    InitTalixPN();
    InitTalixPN2();
    InitTalixS();

    // Every order code of the SOLVARA-3PH recipe is reset to "___" once all models exist.
    for (QString &c : VKRecipeSV3PH->OrderCode)
        c = QStringLiteral("___");

    // Applied after every table is open, so the main table and the tables of all indexed recipes
    // switch to the start language together.
    ChangneLang(m_startLang);
}

// Absent tables are skipped. Only recipes in PRecipes are switched, so KWE, which is kept out of
// that list, keeps its language.
void TVKConfigurator::ChangneLang(int l)
{
    if (Lang2)
        Lang2->ChangeLang(l);
    for (TVKRecipes *r : PRecipes)
        if (r && r->Lang2)
            r->Lang2->ChangeLang(l);
}
