/*
 * Checks the recipe registry that TVKConfigurator::Init builds: twenty-two models in a fixed index
 * order, their fields and global variables, group ranges, composed file names, revisions and
 * language tables. The Registry fixture puts counting loaders in place of the scale-table and
 * built-in-set readers, so a test sees how many loads Init made and how many parameters existed at
 * each load. The hooks and VKConfigurator must be set before Init runs. Several tests point
 * VKApplicationPath at a temporary folder of language tables written through TLNGLang2System and
 * then restore it. TearDown resets each hook and global a test may set.
 */
#include "IniFile.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace {
// A registry built with counting loaders in place of the scale-table and built-in-set code.
struct Registry : testing::Test
{
    // The configurator under test. SetUp registers it as VKConfigurator before calling Init.
    TVKConfigurator cfg;
    std::vector<QString> scaleLoads;   // ScaleFileName seen by each load
    // Maps a model key to ParamsSize at the moment its scale loader ran. This shows the parameters
    // are sized before any scale file would be read.
    std::map<QString, int> paramsAtLoad;
    // Counts built-in loader calls. Only VK47 and VK64 use the built-in set, so one Init gives 2.
    int builtInLoads = 0;

    void SetUp() override
    {
        // Every message box answers OK at once, so Init and the tests never wait on a dialog.
        TVKMsg::setResponder([](const VKMsgShown &) { return VKResOk; });
        // Records each load and reports success without touching a file, so Init runs with no scl/
        // folder.
        VKSetScaleLoader([this](TVKRecipesSV3PH &r) {
            scaleLoads.push_back(r.ScaleFileName);
            paramsAtLoad[r.Model] = r.ParamsSize();
            return true;
        });
        VKSetBuiltInLoader([this](TVKRecipes &) { ++builtInLoads; });
        // Set before Init, so code that reaches the configurator through the global sees this
        // object.
        VKConfigurator = &cfg;
        cfg.Init();
    }
    void TearDown() override
    {
        // Each hook goes back to nullptr, because the lambdas capture the fixture or a test's
        // locals and must not run after those are gone.
        VKSetScaleChecker(nullptr);
        VKSetScaleLoader(nullptr);
        VKSetBuiltInLoader(nullptr);
        VKSetListFormFactory(nullptr);
        VKConfigurator = nullptr;
        // Clears the active key so the next test starts with no model active.
        VKActiveRecipe.clear();
        TVKMsg::setResponder(nullptr);
    }
};

// The expected fields of one model, one row per registry index.
struct Expect
{
    const char *key, *display;
    uint16_t maxNumPar;
    VKSimpleMainType simple;
    bool show, wizard;
    int groups;
    // Several PC models share the tab names "TAB", "SIMPLE" and "TEST"; only the language file
    // tells them apart.
    const char *tabName, *tabSimple, *tabTest, *langFile;
    uint16_t nameDim;
    const char *font;
};

// Row k must match cfg.PRecipes[k]. The order of the rows is the order Init registers the models
// in.
const Expect kExpect[22] = {
    {"VK47", "VK58M", 16, vkRecTypeOther, true, false, 7, "EXPERT_VK47", "SIMPLE_VK47", "TEST_VK47", "T_VK47", 0, ""},
    {"VK64", "VK64", 16, vkRecTypeOther, true, false, 3, "EXPERT_VK64", "SIMPLE_VK64", "TEST_VK64", "T_VK64", 0, ""},
    {"SOLVARA1PH", "SOLVARA-1PH", 127, vkRecTypeSV, true, true, 3, "EXPERT_SV1PH", "SIMPLE_SV1PH", "TEST_SV1PH", "T_SV1PH", 4, "7 Segment"},
    {"SOLVARA2PH", "SOLVARA-2PH", 127, vkRecTypeSV, true, true, 3, "EXPERT_SV2PH", "SIMPLE_SV2PH", "TEST_SV2PH", "T_SV2PH", 4, "7 Segment"},
    {"SOLVARA3PH", "SOLVARA-3PH", 127, vkRecTypeSV, true, true, 3, "EXPERT_SV3PH", "SIMPLE_SV3PH", "TEST_SV3PH", "T_SV3PH", 4, "7 Segment"},
    {"VK58E2PH", "VK58E-2PH", 127, vkRecTypeSV, true, true, 3, "EXPERT_VK58E2PH", "SIMPLE_VK58E2PH", "TEST_VK58E2PH", "T_VK58E2PH", 4, "7 Segment"},
    {"VK58E3PH", "VK58E-3PH", 127, vkRecTypeSV, true, true, 3, "EXPERT_VK58E3PH", "SIMPLE_VK58E3PH", "TEST_VK58E3PH", "T_VK58E3PH", 4, "7 Segment"},
    {"TALIXM", "TALIX-M", 127, vkRecTypeSV, true, false, 3, "TALIXM", "SIMPLE_TALIXM", "TEST_TALIXM", "T_TALIXM", 4, "7 Segment"},
    {"TALIXM3PH", "TALIX-M 2/3PH", 127, vkRecTypeSV, true, false, 3, "TALIXM3PH", "SIMPLE_TALIXM3PH", "TEST_TALIXM3PH", "T_TALIXM3PH", 4, "7 Segment"},
    {"TALIXCL", "TALIX-CL", 127, vkRecTypeSV, true, false, 3, "TALIXCL", "SIMPLE_TALIXCL", "TEST_TALIXCL", "T_TALIXCL", 4, "7 Segment"},
    {"TALIXHP", "TALIX-HP", 157, vkRecTypeSV, false, false, 3, "TALIXHP", "SIMPLE_TALIXHP", "TEST_TALIXHP", "T_TALIXHP", 4, "7 Segment"},
    {"TALEX", "TALE X", 200, vkRecTypePC, true, false, 6, "TAB", "SIMPLE", "TEST", "T_TALEX", 15, "Arial"},
    {"TALEX3PH", "TALE X 3PH", 200, vkRecTypePC, true, false, 6, "TAB", "SIMPLE", "TEST", "T_TALEX3PH", 15, "Arial"},
    {"TALEX1x3", "TALEX 1x3", 200, vkRecTypePC, false, false, 6, "TAB", "SIMPLE", "TEST", "T_TALEX3PH", 15, "Arial"},
    {"TALIXC", "TALIX C", 200, vkRecTypePC, true, false, 6, "TAB", "SIMPLE", "TEST", "T_TALIXP", 15, "Arial"},
    {"TALIXC2PH", "TALIX C 2PH", 200, vkRecTypePC, true, false, 6, "TAB", "SIMPLE", "TEST", "T_TALIXP2PH", 15, "Arial"},
    {"TALIXC3PH", "TALIX C 3PH", 200, vkRecTypePC, true, false, 6, "TAB", "SIMPLE", "TEST", "T_TALIXP3PH", 15, "Arial"},
    {"TALIXPC", "Talix-PC", 2100, vkRecTypePC, true, false, 6, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "T_TalixPC", 4, "7 Segment"},
    {"TALIXPCRST", "Talix-PC-2/3PH", 2100, vkRecTypePC, true, false, 6, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "T_TalixPCRst", 4, "7 Segment"},
    {"TALIXPN", "Talix-PN", 2100, vkRecTypePC, true, false, 6, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "T_TalixPN", 4, "7 Segment"},
    {"TALIXPN2", "Talix-PN2", 2100, vkRecTypePC, false, false, 6, "TalixPC", "SIMPLE_TalixPC", "TEST_TalixPC", "T_TalixPN2", 4, "7 Segment"},
    {"TALIXS", "TALIX S", 200, vkRecTypePC, false, false, 6, "TAB", "SIMPLE", "TEST", "T_TALIXS", 15, "Arial"},
};
}

// Compares every registered model with its kExpect row. It also checks that RecipeByKey and
// Recipe(k) return the same object.
TEST_F(Registry, BuildsTheTwentyTwoModelsInIndexOrder)
{
    ASSERT_EQ(cfg.RecipesCount, 22);
    ASSERT_EQ(cfg.PRecipes.size(), 22u);
    for (int k = 0; k < 22; ++k) {
        const Expect &e = kExpect[k];
        SCOPED_TRACE(e.key);
        TVKRecipes *r = cfg.PRecipes[k];
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Model, e.key);
        EXPECT_EQ(r->ModelDisplay, e.display);
        EXPECT_EQ(r->MaxNumPar, e.maxNumPar);
        EXPECT_EQ(r->SimpleType, e.simple);
        EXPECT_EQ(r->Show, e.show);
        EXPECT_EQ(r->NewRecWithWitz, e.wizard);
        EXPECT_EQ(r->VisualGroups.Count, e.groups);
        EXPECT_EQ(r->TabName, e.tabName);
        EXPECT_EQ(r->TabSimpleName, e.tabSimple);
        EXPECT_EQ(r->TabTestName, e.tabTest);
        EXPECT_EQ(r->LangFileName, e.langFile);
        EXPECT_EQ(r->ParNameDimension, e.nameDim);
        EXPECT_EQ(r->ParNameFont, e.font);
        EXPECT_EQ(r->WebManName, "WebMan.ini");
        EXPECT_EQ(r->WebRecName, "WebRec.ini");
        EXPECT_EQ(r->Name, "DefaultRecipe");
        EXPECT_TRUE(r->Change);
        EXPECT_EQ(cfg.RecipeByKey(e.key), r);
        EXPECT_EQ(cfg.Recipe(k), r);
        // The first two models use the built-in set: 21 parameters, and not a TVKRecipesSV3PH. The
        // other twenty hold MaxNumPar + 1 parameters. For example, TALIXPC has 2100 + 1 = 2101.
        if (k < 2) {
            EXPECT_EQ(r->ParamsSize(), 21);
            EXPECT_EQ(dynamic_cast<TVKRecipesSV3PH *>(r), nullptr);
        } else {
            EXPECT_EQ(r->ParamsSize(), e.maxNumPar + 1);
            ASSERT_NE(dynamic_cast<TVKRecipesSV3PH *>(r), nullptr);
            EXPECT_EQ(paramsAtLoad[e.key], e.maxNumPar + 1);   // sized before the scale file is read
        }
    }
    // An index one past the end gives nullptr rather than reading out of range.
    EXPECT_EQ(cfg.Recipe(22), nullptr);
    // 20 loads = 22 models minus the 2 built-in ones, each loaded once.
    EXPECT_EQ(scaleLoads.size(), 20u);
    EXPECT_EQ(builtInLoads, 2);

    // The variables hold the models of the table.
    EXPECT_EQ(cfg.PRecipes[0], VKRecipeVK47);
    EXPECT_EQ(cfg.PRecipes[1], VKRecipeVK64);
    EXPECT_EQ(cfg.PRecipes[6], VKRecipeVK58E);
    EXPECT_EQ(cfg.PRecipes[14], VKRecipeTalixP);
    EXPECT_EQ(cfg.PRecipes[18], VKRecipeTalixPCRst);
    EXPECT_EQ(cfg.PRecipes[21], VKRecipeTalixS);
    // KWE is a known model (ModelByKey finds it), but Init leaves its variable null.
    EXPECT_EQ(VKRecipeKWE, nullptr);   // never built by Init
    EXPECT_EQ(VKRecipeVK64->SetCurrentIdx, 1);
    EXPECT_EQ(VKRecipeVK64->SetVoltageIdx, 1);
    // Every order code of SOLVARA3PH is "___", while the first one of SOLVARA2PH is empty.
    for (const QString &c : VKRecipeSV3PH->OrderCode)
        EXPECT_EQ(c, "___");
    EXPECT_EQ(VKRecipeSV2PH->OrderCode[0], "");
}

// GroupOf returns the index of the group whose range holds the parameter, or -1 when none does.
// For SOLVARA3PH, 99 is in group 0, 100 and 149 are in group 1, and 150 is in group 2. So each
// range stops before the value that opens the next one. 0 and 300 lie outside every group.
TEST_F(Registry, GroupSetsAreHalfOpen)
{
    const TVKVisualGroups &c = VKRecipeSV3PH->VisualGroups;
    EXPECT_EQ(c.GroupOf(99), 0);
    EXPECT_EQ(c.GroupOf(100), 1);
    EXPECT_EQ(c.GroupOf(149), 1);
    EXPECT_EQ(c.GroupOf(150), 2);
    EXPECT_EQ(c.GroupOf(300), -1);
    EXPECT_EQ(c.GroupOf(0), -1);
    const TVKVisualGroups &a = VKRecipeVK47->VisualGroups;
    EXPECT_EQ(a.GroupOf(10), -1);   // (1,10) then (11,20): 10 is in neither
    EXPECT_EQ(a.GroupOf(61), 6);
    const TVKVisualGroups &d = VKRecipeTalixPC->VisualGroups;
    // For TALIXPC, 51 and 299 both fall in group 5.
    EXPECT_EQ(d.GroupOf(51), 5);
    EXPECT_EQ(d.GroupOf(299), 5);
}

// With an empty revision, each name ends at its "_" separator. The recipe's ScaleFileName has no
// ".scl" extension, unlike TVKModelNames::ScaleFile.
TEST_F(Registry, EmptyRevisionComposesNamesEndingInTheSeparator)
{
    // No REVISIONS_ sections: every model runs on an empty revision.
    EXPECT_EQ(VKRecipeSV3PH->ActiveRev, "");
    EXPECT_TRUE(VKRecipeSV3PH->ScaleFileName.endsWith("scl/SOLVARA3PHScale_"));
    // The scale file name is absolute, under the configurator's path, which ends in '/'.
    EXPECT_TRUE(VKRecipeSV3PH->ScaleFileName.startsWith(cfg.GetPath()));
    EXPECT_EQ(VKRecipeSV3PH->Lang2Name, "SOLVARA3PH_");
    EXPECT_EQ(VKRecipeSV3PH->HelpFileName, "HLP_SV3PH_.ini");
    EXPECT_EQ(VKRecipeVK47->Lang2Name, "VK47_");
    // Built-in models share the help file "HLP_Simple.ini" instead of one composed from the model.
    EXPECT_EQ(VKRecipeVK47->HelpFileName, "HLP_Simple.ini");
    // The main language table is named "MAIN", and its file is "T_MAIN.ini".
    EXPECT_EQ(cfg.Lang2Name, "MAIN");
    EXPECT_EQ(cfg.LangFileNameMain, "T_MAIN.ini");
    EXPECT_TRUE(cfg.GetPath().endsWith('/'));
}

// ModelByKey and ComposeNames are static, so this test needs no Init. The spelling of a name
// varies by model, for example TALIXPC gives "TalixPC_5043", so each row holds the names
// literally. The VK47 and VK64 rows show that built-in sets ignore the revision: the language
// table ends at "_", the help file is the shared one, and there is no scale file.
TEST(RegistryNames, ComposedForAGivenRevision)
{
    const struct { const char *key, *rev, *lang, *help, *scale; } cases[] = {
        {"SOLVARA3PH", "013D", "SOLVARA3PH_013D", "HLP_SV3PH_013D.ini", "scl/SOLVARA3PHScale_013D.scl"},
        {"VK58E3PH", "013E", "VK58E3PH_013E", "HLP_VK58E3PH_013E.ini", "scl/VK58E3PHScale_013E.scl"},
        {"TALIXM", "0103", "TALIXM_0103", "HLP_TalixM_0103.ini", "scl/TALIXMScale_0103.scl"},
        {"TALEX1x3", "0108", "TALEX1x3_0108", "HLP_TALEX1x3_0108.ini", "scl/TALEX1x3Scale_0108.scl"},
        {"TALIXPC", "5043", "TalixPC_5043", "HLP_TalixPC_5043.ini", "scl/TALIXPCScale_5043.scl"},
        {"TALIXPCRST", "5250", "TalixPCRst_5250", "HLP_TalixPCRst_5250.ini", "scl/TALIXPCRSTScale_5250.scl"},
        {"TALIXPN2", "7063", "TalixPN2_7063", "HLP_TalixPN2_7063.ini", "scl/TALIXPN2Scale_7063.scl"},
        {"KWE", "0101", "KWE_0101", "HLP_KWE_0101.ini", "scl/KWEScale_0101.scl"},
        {"VK47", "0101", "VK47_", "HLP_Simple.ini", ""},
        {"VK64", "0101", "VK64_", "HLP_Simple.ini", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.key);
        const TVKModelInfo *m = TVKConfigurator::ModelByKey(k.key);
        ASSERT_NE(m, nullptr);
        const TVKModelNames n = TVKConfigurator::ComposeNames(*m, k.rev);
        EXPECT_EQ(n.LangTable, k.lang);
        EXPECT_EQ(n.HelpFile, k.help);
        EXPECT_EQ(n.ScaleFile, k.scale);
    }
    // "HOME" is the key set when no recipe is active. It is not a model.
    EXPECT_EQ(TVKConfigurator::ModelByKey("HOME"), nullptr);
    // 23 = the 22 registered models plus KWE.
    EXPECT_EQ(TVKConfigurator::Models().size(), 23u);
}

// The empty string and names such as "v1.2_beta-3" pass. Anything with a slash or backslash fails,
// as do a bare "..", a space, a newline and a non-ASCII letter.
TEST(RegistryNames, RevisionsMustBePlainFileNameParts)
{
    for (const char *ok : {"", "013D", "0103", "v1.2_beta-3"})
        EXPECT_TRUE(TVKConfigurator::IsSafeRevision(ok)) << ok;
    for (const char *bad : {"../x", "..", "a/b", "a\\b", "01 3D", "0103\n", "r\u00e9v"})
        EXPECT_FALSE(TVKConfigurator::IsSafeRevision(bad)) << bad;
}

// A second Init rebuilds every recipe. It clears PActiveRec instead of leaving it on a destroyed
// object, and the scale loads add up to 40.
TEST_F(Registry, InitAgainRebuildsAndForgetsTheOldObjects)
{
    PActiveRec = VKRecipeTalixP3PH;
    cfg.Init();
    EXPECT_EQ(PActiveRec, nullptr);
    EXPECT_EQ(cfg.RecipesCount, 22);
    EXPECT_EQ(scaleLoads.size(), 40u);

    // InitKWE builds KWE outside the registry, so RecipesCount stays 22 and PRecipes does not
    // include it.
    cfg.InitKWE();
    ASSERT_NE(VKRecipeKWE, nullptr);
    EXPECT_EQ(cfg.RecipesCount, 22);   // built, not registered
    EXPECT_EQ(VKRecipeKWE->WebRecName, "WebRecKWE.ini");
    EXPECT_EQ(VKRecipeKWE->Show, false);
    EXPECT_EQ(VKRecipeKWE->TabName, "EXPERT_KWE");
}

// _SV_PAR_MAX is 199 after Init. VKSetSTD on one SV recipe sets it to 127, and VKSetEXT on another
// sets it back. So the value lives on the configurator, not on each recipe.
TEST_F(Registry, SvParMaxFollowsTheStandardOrExtendedSet)
{
    EXPECT_EQ(cfg._SV_PAR_MAX, 199);
    VKRecipeSV3PH->VKSetSTD();
    EXPECT_EQ(cfg._SV_PAR_MAX, 127);
    VKRecipeVK58E->VKSetEXT();
    EXPECT_EQ(cfg._SV_PAR_MAX, 199);
}

// VKLoadDefault resets name, change flag and notes but keeps the TVKValue objects. Pointers taken
// before the load stay valid.
TEST_F(Registry, DefaultLoadKeepsParameterObjects)
{
    TVKValue *p5 = VKRecipeTalixM->Params[5].get();
    TVKValue *named = VKRecipeVK47->SoftStart.get();
    // Grows TALIXM from 128 to 131 parameters. The default load must keep all 131.
    VKRecipeTalixM->SizeParams(131);   // a table extended in memory
    TVKValue *extra = VKRecipeTalixM->Params[130].get();
    VKRecipeTalixM->Name = "mine";
    VKRecipeTalixM->Change = false;
    VKRecipeTalixM->VKLoadDefault();
    VKRecipeVK47->VKLoadDefault();
    EXPECT_EQ(VKRecipeTalixM->Params[5].get(), p5);
    ASSERT_EQ(VKRecipeTalixM->ParamsSize(), 131);   // never shrunk under a holder's feet
    EXPECT_EQ(VKRecipeTalixM->Params[130].get(), extra);
    EXPECT_EQ(VKRecipeVK47->SoftStart.get(), named);
    EXPECT_EQ(VKRecipeTalixM->Name, "DefaultRecipe");
    EXPECT_TRUE(VKRecipeTalixM->Change);
    // Notes are reset to 255 spaces.
    EXPECT_EQ(VKRecipeTalixM->Notes, QString(255, ' '));
}

// AssegnaRicetta asks the factory for a list form only while the active recipe has no PSimpleList.
// A second call with the form bound makes nothing.
TEST_F(Registry, AssegnaRicettaBindsTheActiveModelsListFormOnce)
{
    int made = 0;
    QString lastForm;
    QWidget listForm;
    VKSetListFormFactory([&](TVKRecipesSV3PH &, const QString &form) {
        ++made;
        lastForm = form;
        return &listForm;
    });

    PActiveRec = nullptr;
    AssegnaRicetta();   // nothing active: nothing happens
    EXPECT_EQ(made, 0);

    PActiveRec = VKRecipeSV3PH;
    VKActiveRecipe = "SOLVARA3PH";
    // The second call finds PSimpleList already set, so made stays 1.
    AssegnaRicetta();
    AssegnaRicetta();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(lastForm, "FormSV3PHList");
    EXPECT_EQ(VKRecipeSV3PH->PSimpleList, &listForm);
    // Unbinds the form so no recipe points at the stack QWidget after the test.
    VKRecipeSV3PH->PSimpleList = nullptr;

    // The VK58E 3PH and C-family models are recognised by the active key.
    PActiveRec = VKRecipeTalixHP;
    VKActiveRecipe = "TALIXC2PH";
    AssegnaRicetta();
    EXPECT_EQ(PActiveRec, VKRecipeTalixP2PH);
    EXPECT_EQ(lastForm, "FormTalixC2PHList");
    VKRecipeTalixP2PH->PSimpleList = nullptr;

    // Models without a list form of their own are left alone.
    PActiveRec = VKRecipeTalixHP;
    VKActiveRecipe = "TALIXHP";
    AssegnaRicetta();
    EXPECT_EQ(PActiveRec, VKRecipeTalixHP);
    EXPECT_EQ(made, 2);

    // The recipe's own key is asked first: SOLVARA1PH wins over an active key of TALIXC.
    PActiveRec = VKRecipeSV1PH;
    VKActiveRecipe = "TALIXC";
    AssegnaRicetta();
    EXPECT_EQ(PActiveRec, VKRecipeSV1PH);
    EXPECT_EQ(lastForm, "FormSV1PHList");
    EXPECT_EQ(made, 3);
    PActiveRec = nullptr;
}

// VKGetName keeps the part after the last '/' or '\'. With neither, it keeps the whole name.
TEST(Recipes, NamesAndHelpFolder)
{
    TVKRecipesSV3PH r;
    r.FileName = "/home/u/rec/oven 3.rec";
    EXPECT_EQ(r.VKGetName(), "oven 3.rec");
    r.FileName = "C:\\rec\\oven.rec";
    EXPECT_EQ(r.VKGetName(), "oven.rec");
    r.FileName = "plain.rec";
    EXPECT_EQ(r.VKGetName(), "plain.rec");
    // No settings: language 2.
    EXPECT_EQ(r.VKGetIniPath(), TVKConfigurator::ProgramPath() + "doc/hlp2/");
    // Index 21 has a current label; 22 and -1 are out of range and give "".
    EXPECT_EQ(VK64LabelCurrentAt(21), "700A");
    EXPECT_EQ(VK64LabelCurrentAt(22), "");
    EXPECT_EQ(VK64LabelVoltageAt(-1), "");
    // VKListFormName maps a key to its list form, and gives "" for a model without one, such as
    // TALEX3PH.
    EXPECT_EQ(VKListFormName("TALEX"), "FormTaleXList");
    EXPECT_EQ(VKListFormName("TALEX3PH"), "");
}

// Par(i) returns a parameter for 0 to ParamsSize() - 1 and nullptr otherwise. Each parameter
// points back at its recipe.
TEST(Recipes, ParGuardsTheIndex)
{
    TVKRecipesSV3PH r;
    r.MaxNumPar = 3;
    r.SizeParams(4);
    EXPECT_NE(r.Par(3), nullptr);
    EXPECT_EQ(r.Par(4), nullptr);
    EXPECT_EQ(r.Par(-1), nullptr);
    EXPECT_EQ(r.Par(2)->Recipe, &r);
}

// Edits a user would lose: a changed recipe, except the default a model starts with while it is
// not on its page; on its page (New, an open or a read), a changed new recipe counts too.
TEST(Recipes, UnsavedEditsSpareOnlyTheDefaultOffItsPage)
{
    // Each case lists Change, Name and MenuType, then the expected HasUnsavedEdits. With Change
    // false, nothing is unsaved. A changed "DefaultRecipe" counts only at MenuType 2. A changed
    // recipe of another name counts at both 0 and 2.
    const struct {
        bool change;
        const char *name;
        uint16_t menuType;
        bool unsaved;
    } cases[] = {
        {false, "oven", 2, false},
        {false, "DefaultRecipe", 2, false},
        {true, "oven", 0, true},
        {true, "oven", 2, true},
        {true, "DefaultRecipe", 0, false},
        {true, "DefaultRecipe", 1, false},
        {true, "DefaultRecipe", 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.change << " " << c.name << " " << c.menuType);
        TVKRecipesSV3PH r;
        r.Change = c.change;
        r.Name = QString::fromLatin1(c.name);
        r.MenuType = c.menuType;
        EXPECT_EQ(r.HasUnsavedEdits(), c.unsaved);
    }
}

namespace {
// Builds one row of a language table. Ln[0] holds the language 1 text and Ln[1] the language 2
// text: ChangneLang(2) later reads "On" and ChangneLang(1) reads "Acceso".
TLNGRecord row(const char *section, const char *key, const char *type, uint16_t value, const char *it,
               const char *en)
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = type;
    r.Value = value;
    r.Ln[0] = it;
    r.Ln[1] = en;
    return r;
}

// Writes the rows to <dir>/doc/LNG_<name>.lng, where Init looks for the table called name.
void writeTable(const QString &dir, const QString &name, const QVector<TLNGRecord> &rows)
{
    TLNGLang2System t(name);
    ASSERT_TRUE(t.SetRows(rows));
    QString err;
    ASSERT_TRUE(t.SaveFile(dir + "/doc/LNG_" + name + ".lng", &err)) << err.toStdString();
}
}

// Init opens the "MAIN" table and each model's table, named by its Lang2Name, from doc/ under
// VKApplicationPath.
TEST_F(Registry, OpensEachModelsLanguageTableFromTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("doc"));
    writeTable(dir.path(), "MAIN", {row("MSG", "REC_Loaded", "txt", 0, "Caricata", "Loaded")});
    writeTable(dir.path(), "SOLVARA3PH_",
               {row("EXPERT_SV3PH", "010", "item", 0, "Spento", "Off"),
                row("EXPERT_SV3PH", "010", "item", 1, "Acceso", "On"),
                row("SIMPLE_SV3PH", "Mode", "txt_010", 0, "Modo spento", "Mode off"),
                row("SIMPLE_SV3PH", "Mode", "txt_010", 1, "Modo acceso", "Mode on")});
    const QString savedPath = VKApplicationPath;
    VKApplicationPath = dir.path() + "/";
    VKInstallRecipeTextValues();   // as start-up does
    cfg.Init();

    ASSERT_TRUE(cfg.Lang2);
    // The main table holds its one row.
    EXPECT_EQ(cfg.Lang2->Count, 1);
    EXPECT_EQ(LNG_MainTable(), cfg.Lang2.get());
    ASSERT_TRUE(VKRecipeSV3PH->Lang2);
    EXPECT_EQ(VKRecipeSV3PH->Lang2->Count, 4);
    EXPECT_EQ(VKRecipeSV3PH->Lang2->TabName, "SOLVARA3PH_");
    EXPECT_TRUE(VKRecipeSV3PH->ScaleFileName.startsWith(dir.path() + "/scl/"));
    // Every recipe gets a Lang2 object, even though only MAIN and SOLVARA3PH_ exist as files.
    for (TVKRecipes *r : cfg.PRecipes)
        ASSERT_TRUE(r->Lang2) << r->Model.toStdString();

    // Making a recipe active sets the key and points LNG_ModelTable at that recipe's table.
    VKSetActiveRecipe(VKRecipeSV3PH);
    EXPECT_EQ(VKActiveRecipe, "SOLVARA3PH");
    EXPECT_EQ(LNG_ModelTable(), VKRecipeSV3PH->Lang2.get());

    cfg.ChangneLang(2);
    // A NumPar with trailing blanks still finds the "010" item rows. A value with no row gives
    // "-".
    TVKValue &p10 = *VKRecipeSV3PH->Params[10];
    p10.NumPar = "010  ";
    EXPECT_EQ(p10.GetDescription(1), "On");
    EXPECT_EQ(p10.GetDescription(7), "-");
    EXPECT_EQ(LNG_GetString("MSG", "REC_Loaded"), "Loaded");
    // "txt_010" rows follow the active recipe's value of parameter 10.
    p10.RecBinVal = 1;
    EXPECT_EQ(LNG_GetString("SIMPLE_SV3PH", "Mode"), "Mode on");
    p10.RecBinVal = 0;
    EXPECT_EQ(LNG_GetString("SIMPLE_SV3PH", "Mode"), "Mode off");

    // ChangneLang passes the language to the main table and to every model table.
    cfg.ChangneLang(3);
    EXPECT_EQ(cfg.Lang2->ActiveLang, 3);
    for (TVKRecipes *r : cfg.PRecipes)
        EXPECT_EQ(r->Lang2->ActiveLang, 3) << r->Model.toStdString();
    cfg.ChangneLang(1);
    EXPECT_EQ(p10.GetDescription(1), "Acceso");

    // A rebuild drops the lookups' pointers to the old tables.
    cfg.Init();
    EXPECT_EQ(LNG_ModelTable(), nullptr);
    EXPECT_EQ(LNG_MainTable(), cfg.Lang2.get());
    VKSetActiveRecipe(nullptr);
    // A null recipe sets the key to "HOME".
    EXPECT_EQ(VKActiveRecipe, "HOME");
    VKApplicationPath = savedPath;
}

// The program's registry: start-up checks every table and reads none; a model's first use (it
// becomes active, or a page of it is built) reads its tables, once.
TEST_F(Registry, OnFirstUseStartUpOnlyChecksAndTheModelsFirstUseReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("doc"));
    writeTable(dir.path(), "MAIN", {row("MSG", "REC_Loaded", "txt", 0, "Caricata", "Loaded")});
    writeTable(dir.path(), "TalixPC_", {row("TalixPC", "010", "item", 1, "Acceso", "On")});
    const QString savedPath = VKApplicationPath;
    VKApplicationPath = dir.path() + "/";
    std::vector<QString> checks;
    // At start-up the checker takes the place of reading. It returns false for TALIXM, which marks
    // that scale table missing.
    VKSetScaleChecker([&](TVKRecipesSV3PH &r) {
        checks.push_back(r.Model);
        return r.Model != "TALIXM";   // as if its table were missing
    });
    // Clears what the fixture's eager Init counted, so only the deferred run is counted.
    scaleLoads.clear();
    paramsAtLoad.clear();
    builtInLoads = 0;
    cfg.ReadOnFirstUse = true;
    cfg.Init();

    // One check per table-backed model: 22 - 2 = 20.
    EXPECT_EQ(checks.size(), 20u);
    EXPECT_TRUE(scaleLoads.empty());
    EXPECT_EQ(builtInLoads, 2);   // the built-in sets read no file
    EXPECT_EQ(cfg.Lang2->GetString("MSG", "REC_Loaded"), "Caricata");   // the main table is read now
    // Table-backed models stay pending with no parameters yet. The built-in VK47 and VK64 are
    // filled at once.
    for (TVKRecipes *r : cfg.PRecipes) {
        const bool table = r->Model != "VK47" && r->Model != "VK64";
        EXPECT_EQ(r->TablesPending(), table) << r->Model.toStdString();
        EXPECT_EQ(r->ParamsSize() == 0, table) << r->Model.toStdString();
        EXPECT_EQ(r->Name, "DefaultRecipe") << r->Model.toStdString();
        EXPECT_TRUE(r->Change) << r->Model.toStdString();
    }
    EXPECT_TRUE(VKRecipeTalixPC->Lang2->IsPending());
    EXPECT_EQ(VKRecipeTalixPC->Lang2->Count, 1);
    EXPECT_FALSE(VKRecipeSV3PH->Lang2->IsPending());   // no file: said at the check, never read

    // The first activation reads the scale table once, after sizing the parameters to 2100 + 1 =
    // 2101.
    VKSetActiveRecipe(VKRecipeTalixPC);
    ASSERT_EQ(scaleLoads.size(), 1u);
    EXPECT_TRUE(scaleLoads[0].endsWith("/scl/TALIXPCScale_"));
    EXPECT_EQ(paramsAtLoad["TALIXPC"], 2101);
    EXPECT_FALSE(VKRecipeTalixPC->TablesPending());
    EXPECT_FALSE(VKRecipeTalixPC->Lang2->IsPending());
    EXPECT_EQ(LNG_GetStringItem("TalixPC", "010", 1), "Acceso");
    // Activating SOLVARA3PH reads its table. Going back to TALIXPC reads nothing, so the count is
    // 2.
    VKSetActiveRecipe(VKRecipeSV3PH);
    VKSetActiveRecipe(VKRecipeTalixPC);
    EXPECT_EQ(scaleLoads.size(), 2u);   // SOLVARA 3PH once, TALIX PC not again

    // A table the check found missing is not read (nor told again); the parameters exist, blank.
    VKSetActiveRecipe(VKRecipeTalixM);
    EXPECT_EQ(scaleLoads.size(), 2u);
    EXPECT_EQ(VKRecipeTalixM->ParamsSize(), 128);
    EXPECT_FALSE(VKRecipeTalixM->HasScaleTable());
    EXPECT_TRUE(VKRecipeTalixPC->HasScaleTable());

    // The list binding of the active model reads the recipe it binds.
    VKSetListFormFactory([](TVKRecipesSV3PH &, const QString &) { return static_cast<QWidget *>(nullptr); });
    VKActiveRecipe = "VK58E3PH";
    PActiveRec = VKRecipeVK58E;
    AssegnaRicetta();
    EXPECT_FALSE(VKRecipeVK58E->TablesPending());
    EXPECT_EQ(scaleLoads.back(), VKRecipeVK58E->ScaleFileName);
    VKSetActiveRecipe(nullptr);
    VKApplicationPath = savedPath;
}

// The settings file gives the language under [LNG] and a revision per model under REVISIONS_<key>,
// key Active.
TEST_F(Registry, RevisionsAndLanguageComeFromTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("NUXAPP.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LNG]\nLang=3\n"
            "[REVISIONS_SOLVARA3PH]\nActive=013D\n1=0103\n"
            "[REVISIONS_TALIXPC]\nActive=5043\n"
            "[REVISIONS_VK47]\nActive=0101\n"
            "[REVISIONS_TALIXM]\nActive=../../etc/x\n");
    f.close();
    // Points settings reads at this file. OPT_Free at the end undoes it.
    OPT_InitFile(ini);

    std::vector<VKMsgShown> shown;
    TVKMsg::setResponder([&](const VKMsgShown &m) {
        shown.push_back(m);
        return VKResOk;
    });
    // The program folder of the build, whose tables hold the texts of the messages.
    const QString programBefore = VKApplicationPath;
    // Init runs with the program folder set to the build folder, whose tables hold the message
    // texts. The old path is restored right after.
    VKApplicationPath = QStringLiteral(AMPORA_BUILD_DIR "/");
    cfg.Init();
    VKApplicationPath = programBefore;

    EXPECT_EQ(VKRecipeSV3PH->ActiveRev, "013D");
    EXPECT_TRUE(VKRecipeSV3PH->ScaleFileName.endsWith("/scl/SOLVARA3PHScale_013D"));
    EXPECT_EQ(VKRecipeSV3PH->Lang2Name, "SOLVARA3PH_013D");
    EXPECT_EQ(VKRecipeSV3PH->Lang2->FileName, "LNG_SOLVARA3PH_013D");
    EXPECT_EQ(VKRecipeSV3PH->HelpFileName, "HLP_SV3PH_013D.ini");
    EXPECT_EQ(VKRecipeTalixPC->Lang2Name, "TalixPC_5043");
    EXPECT_EQ(VKRecipeTalixPC->HelpFileName, "HLP_TalixPC_5043.ini");
    EXPECT_TRUE(VKRecipeTalixPC->ScaleFileName.endsWith("/scl/TALIXPCScale_5043"));
    EXPECT_EQ(VKRecipeVK47->ActiveRev, "0101");
    EXPECT_EQ(VKRecipeVK47->Lang2Name, "VK47_");   // built-in sets take no revision
    // SOLVARA1PH has no section, so its revision is empty.
    EXPECT_EQ(VKRecipeSV1PH->ActiveRev, "");

    // A revision that would lead out of scl/ is refused and named, in the language of the
    // settings (German here).
    EXPECT_EQ(VKRecipeTalixM->ActiveRev, "");
    EXPECT_TRUE(VKRecipeTalixM->ScaleFileName.endsWith("/scl/TALIXMScale_"));
    // Counts the messages that name the section and the refused value. There must be exactly one,
    // shown in the alarm colour.
    int refusals = 0;
    for (const VKMsgShown &m : shown)
        if (m.text.contains("REVISIONS_TALIXM]") && m.text.contains("../../etc/x")) {
            ++refusals;
            EXPECT_EQ(m.colour, VKclAlarm);
            EXPECT_EQ(m.text.toStdString(),
                      "NUXAPP.ini [REVISIONS_TALIXM] Active: <b>../../etc/x</b> ist kein gültiger Revisionsname");
        }
    EXPECT_EQ(refusals, 1);

    // Lang=3 sets the active language of every table, and the help folder becomes doc/hlp3/.
    EXPECT_EQ(cfg.Lang2->ActiveLang, 3);
    for (TVKRecipes *r : cfg.PRecipes)
        EXPECT_EQ(r->Lang2->ActiveLang, 3) << r->Model.toStdString();
    EXPECT_TRUE(VKRecipeSV3PH->VKGetIniPath().endsWith("/doc/hlp3/"));

    // The help file of the revision, from the language's help folder.
    const QString savedPath = VKApplicationPath;
    VKApplicationPath = dir.path() + "/";
    ASSERT_TRUE(QDir(dir.path()).mkpath("doc/hlp3"));
    QFile help(dir.filePath("doc/hlp3/HLP_SV3PH_013D.ini"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("[Help_010]\nT1=Soft start time\n");
    help.close();
    // VKOpenHelpFile opens HelpFileName from the language's help folder under VKApplicationPath.
    // VKCloseHelpFile sets HelpFile back to nullptr.
    IniFile *h = VKRecipeSV3PH->VKOpenHelpFile();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->readString("Help_010", "T1"), "Soft start time");
    VKRecipeSV3PH->VKCloseHelpFile();
    EXPECT_EQ(VKRecipeSV3PH->HelpFile, nullptr);
    VKApplicationPath = savedPath;
    OPT_Free();
}
