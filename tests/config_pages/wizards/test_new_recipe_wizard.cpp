// What the two new-recipe wizards run alike, table over the SOLVARA/VK58E and the TALIX wizard:
// spins that share a parameter, a released answer, and the help while a size is not chosen.
#include "TVKSVWizardLogic.h"
#include "TVKTalixWizardLogic.h"
#include "wizard_fixture.h"

#include <functional>
#include <memory>

namespace {

using SV = TVKSVWizardLogic;
using TX = TVKTalixWizardLogic;

struct SharedCase {
    const char *name;
    const char *model;                     // a model whose presets leave the burst parameter alone
    const char *presetModel;               // a model whose presets answer V on the Feed-Back page
    std::function<TVKNewRecipeWizardLogic *()> make;
    int burstPar;                          // SEBurst, SESBurst and SEDBurst write it
    int feedBackPar, feedBackV;            // what the preset V of the Feed-Back page wrote
    const char *currentHelp;               // Current page without a size
    bool currentRefresh;
    const char *voltageHelp;               // Voltage page without a size
};

void PrintTo(const SharedCase &c, std::ostream *os) { *os << c.name; }

class NewRecipeWizards : public ShippedRecipes, public ::testing::WithParamInterface<SharedCase>
{
protected:
    std::unique_ptr<TVKNewRecipeWizardLogic> w;

    TVKRecipesSV3PH *show(const char *model)
    {
        TVKRecipesSV3PH *r = fresh(model);
        if (!r)
            return nullptr;
        w.reset(GetParam().make());
        w->SetRecipe(r);
        return r;
    }
};

TEST_P(NewRecipeWizards, SpinsOfOneParameterShowWhatTheRecipeHolds)
{
    const SharedCase &c = GetParam();
    TVKRecipesSV3PH *r = show(c.model);
    ASSERT_NE(r, nullptr);
    r->Par(c.burstPar)->RecBinVal = 9;
    w->Show();
    for (const char *spin : {"SEBurst", "SESBurst", "SEDBurst"})
        EXPECT_EQ(w->Spin(spin).Value, 9) << spin;
    w->SpinEdited("SESBurst", 12);
    EXPECT_EQ(r->Par(c.burstPar)->RecBinVal, 12);
    for (const char *spin : {"SEBurst", "SESBurst", "SEDBurst"})
        EXPECT_EQ(w->Spin(spin).Value, 12) << spin;
}

TEST_P(NewRecipeWizards, AReleasedAnswerHidesNextAndKeepsWhatItWrote)
{
    const SharedCase &c = GetParam();
    TVKRecipesSV3PH *r = show(c.presetModel);
    ASSERT_NE(r, nullptr);
    w->Show();
    w->GoTo(TVKNewRecipeWizardLogic::SharedFeedBack);
    ASSERT_EQ(w->SM_FeedBack, 2);   // V, preset
    EXPECT_TRUE(w->CurrentButtons().next);
    w->ClickButton(TVKNewRecipeWizardLogic::SharedFeedBack, 2);
    EXPECT_EQ(w->SM_FeedBack, 0);
    EXPECT_FALSE(w->CurrentButtons().next);
    EXPECT_EQ(r->Par(c.feedBackPar)->RecBinVal, c.feedBackV);
}

TEST_P(NewRecipeWizards, SizePagesAskTheirHelpUntilASizeIsChosen)
{
    const SharedCase &c = GetParam();
    ASSERT_NE(show(c.model), nullptr);
    w->Show();
    w->GoTo(TVKNewRecipeWizardLogic::SharedCurrent);
    EXPECT_FALSE(w->CurrentButtons().next);
    EXPECT_EQ(w->HelpSection(TVKNewRecipeWizardLogic::SharedCurrent), c.currentHelp);
    EXPECT_EQ(w->LastHelpRefresh(), c.currentRefresh);
    w->GoTo(TVKNewRecipeWizardLogic::SharedVoltage);
    EXPECT_FALSE(w->CurrentButtons().next);
    EXPECT_EQ(w->HelpSection(TVKNewRecipeWizardLogic::SharedVoltage), c.voltageHelp);
}

INSTANTIATE_TEST_SUITE_P(
    Wizards, NewRecipeWizards,
    ::testing::Values(SharedCase{"Solvara", "SOLVARA3PH", "SOLVARA3PH", [] { return new SV; }, 83, 70, 1, "HELP_SV_119", true,
                                 "HELP_SV_116"},
                      SharedCase{"Talix", "TALIXHP", "TALIXM", [] { return new TX; }, 20, 19, 32, "HELP_TAL_Amax", false,
                                 "HELP_TAL_Vmax"}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
