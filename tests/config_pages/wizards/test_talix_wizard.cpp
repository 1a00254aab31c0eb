// The TALIX M, M 3PH, CL and HP new-recipe wizard on the shipped recipes: steps per model, presets,
// firing offers and codes with their dependent defaults, the DO bit rule, Finish and Cancel (a
// recipe made with it saved and opened again: test_wizard_round_trip.cpp).
#include "TFormSV3PHSimpleMain.h"
#include "TFormWitzTalixM.h"
#include "TVKListSimplePage.h"
#include "TVKTalixWizardLogic.h"
#include "TVKWizardFrame.h"
#include "VKDependentDefaults.h"
#include "VKSimplePageHost.h"
#include "wizard_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <map>
#include <set>

using W = TVKTalixWizardLogic;

namespace {

class TalixLogic : public TVKTalixWizardLogic
{
public:
    void SetItems(const QString &combo, const QStringList &items) { m_combos[combo] = {items, -1}; }
};

class TalixWizard : public ShippedRecipes
{
protected:
    TalixLogic w;

    // Makes a fresh recipe of the model, attaches it to the shared wizard and shows it, which
    // applies that model's presets; returns null when no recipe could be made, so each caller
    // asserts on the result before using it.
    TVKRecipesSV3PH *show(const QString &model)
    {
        TVKRecipesSV3PH *r = fresh(model);
        if (!r)
            return nullptr;
        w.SetRecipe(r);
        w.Show();
        return r;
    }
    // A button that is already down is clicked once first, so the second click is a fresh press
    // that runs its write again; the assert checks that the group ends with the button down.
    void choose(int page, int tag)
    {
        if (w.Group(page).IsDown(tag))
            w.ClickButton(page, tag);
        w.ClickButton(page, tag);
        ASSERT_TRUE(w.Group(page).IsDown(tag));
    }
    // Collects the tags of the firing buttons that are visible; hidden buttons are not offered,
    // even if they exist in the group.
    std::set<int> offered()
    {
        std::set<int> s;
        for (const TVKChoiceButton &b : w.Group(W::OPFiring).Buttons)
            if (b.Visible)
                s.insert(b.Tag);
        return s;
    }
    // The recipe at its defaults with firing code 18 and its dependent defaults, then the values.
    std::vector<uint16_t> expected(TVKRecipesSV3PH &r, int firingCode, const std::map<int, int> &v)
    {
        // Reloads the defaults into the same recipe, so callers must read the wizard's values
        // before calling this.
        r.VKLoadDefault();
        // A code of 0 leaves P18 at its default and skips the dependent defaults, as the TALIXHP
        // preset case needs.
        if (firingCode) {
            r.Par(18)->RecBinVal = static_cast<uint16_t>(firingCode);
            VKSetDefForModify(r, 18);
        }
        // The listed values are written after the dependent defaults, so they override anything
        // code 18 set.
        for (const auto &[n, x] : v)
            r.Par(n)->RecBinVal = static_cast<uint16_t>(x);
        return values(r);
    }
};

struct StepsCase {
    const char *model;
    std::vector<int> pages;
};

TEST_F(TalixWizard, NextAndBackVisitTheModelsSteps)
{
    // Each list holds the pages of the model's steps in order; a missing number is a page left out
    // for that model, e.g. TALIXM skips 1, 4, 9 and 12, while TALIXHP skips only 12.
    const StepsCase cases[] = {
        {"TALIXM", {0, 2, 3, 5, 6, 7, 8, 10, 11, 13}},
        {"TALIXM3PH", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13}},
        {"TALIXCL", {0, 2, 3, 6, 7, 8, 10, 11, 13}},
        {"TALIXHP", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}},
    };
    for (const StepsCase &c : cases) {
        ASSERT_NE(show(c.model), nullptr);
        // The forward path starts with the page that is active right after Show, which is the
        // first step.
        std::vector<int> steps, forward{w.ActivePage()}, backward;
        for (const auto &s : w.Steps())
            steps.push_back(s.page);
        EXPECT_EQ(steps, c.pages) << c.model;
        // Next returns false once the last step is reached, which ends the walk.
        while (w.Next())
            forward.push_back(w.ActivePage());
        EXPECT_EQ(forward, c.pages) << c.model;
        backward.push_back(w.ActivePage());
        // Each earlier page goes to the front, so the backward walk reads in step order and can be
        // compared with the same list.
        while (w.Back())
            backward.insert(backward.begin(), w.ActivePage());
        EXPECT_EQ(backward, c.pages) << c.model;
        w.Cancel();
    }
}

struct PresetCase {
    const char *model;
    int firingCode;
    std::map<int, int> values;
};

TEST_F(TalixWizard, ShowingAndCancellingLeavesExactlyThePresetAnswers)
{
    // Per model, the firing code and the parameter values that Show presets; TALIXHP presets
    // nothing, so its expected recipe is just the defaults.
    const PresetCase cases[] = {
        {"TALIXM", 4, {{121, 3}, {19, 32}, {44, 2}, {32, 0}}},
        {"TALIXM3PH", 3, {{121, 3}, {45, 0}, {19, 32}, {44, 2}, {32, 0}}},
        {"TALIXCL", 4, {{121, 3}, {19, 32}, {44, 2}, {32, 0}}},
        {"TALIXHP", 0, {}},
    };
    for (const PresetCase &c : cases) {
        TVKRecipesSV3PH *r = show(c.model);
        ASSERT_NE(r, nullptr);
        // Cancelling straight after Show leaves on the recipe only what Show wrote.
        w.Cancel();
        // Taken before expected(), which reloads defaults into this same recipe.
        const std::vector<uint16_t> after = values(*r);
        const std::vector<uint16_t> want = expected(*r, c.firingCode, c.values);
        ASSERT_EQ(after.size(), want.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], want[i]) << c.model << " P" << i;
    }
    // A recipe read from a unit keeps its model code.
    TVKRecipesSV3PH *r = fresh("TALIXM");
    // A recipe marked as synchronized keeps the P121 value it came with, yet Show still presets
    // firing code 4 in P18.
    r->Par(121)->RecBinVal = 0x0103;
    r->Syncronized = true;
    w.SetRecipe(r);
    w.Show();
    EXPECT_EQ(r->Par(121)->RecBinVal, 0x0103);
    EXPECT_EQ(r->Par(18)->RecBinVal, 4);
}

TEST_F(TalixWizard, PresetButtonsPerModel)
{
    show("TALIXM");
    // On TALIXM all three DO buttons start down, but button 3 is hidden, since only the CL shows
    // it.
    EXPECT_TRUE(w.Group(W::OPDO).IsDown(1) && w.Group(W::OPDO).IsDown(2) && w.Group(W::OPDO).IsDown(3));
    EXPECT_FALSE(w.Group(W::OPDO).IsVisible(3));
    EXPECT_TRUE(w.Group(W::OPLoadType).IsDown(11));
    EXPECT_EQ(w.SM_DI1, 1);
    w.Cancel();
    show("TALIXCL");
    EXPECT_TRUE(w.Group(W::OPDO).IsVisible(3));
    EXPECT_EQ(w.SM_LoadType, 0);
    w.Cancel();
    show("TALIXM3PH");
    // On TALIXM3PH the model group lists tags 2 and 3, keeps tag 1 hidden and starts with 2 down.
    const TVKChoiceGroup &m = w.Group(W::OPModel);
    EXPECT_EQ(m.Buttons[0].Tag, 2);
    EXPECT_EQ(m.Buttons[1].Tag, 3);
    EXPECT_FALSE(m.IsVisible(1));
    EXPECT_TRUE(m.IsDown(2));
    EXPECT_FALSE(w.Group(W::OPLoadType).IsVisible(12));
    // 3PH: four connections, Star 4 Wires preset, ZC and BF offered.
    TVKRecipes *r = w.Recipe();
    w.GoTo(W::OPModel);
    // Choosing model 3 writes 1 to P45 and widens the load connections to tags 2 to 5.
    w.ClickButton(W::OPModel, 3);
    EXPECT_EQ(r->Par(45)->RecBinVal, 1);
    std::vector<int> conns;
    for (const TVKChoiceButton &b : w.Group(W::OPLoadConn).Buttons)
        if (b.Visible)
            conns.push_back(b.Tag);
    EXPECT_EQ(conns, (std::vector<int>{2, 3, 4, 5}));
    w.GoTo(W::OPFiring);
    EXPECT_EQ(offered(), (std::set<int>{1, 3}));
    w.Cancel();
    // HP (a wizard of its own, as each model has): nothing preset.
    TalixLogic hp;
    hp.SetRecipe(fresh("TALIXHP"));
    hp.Show();
    // A sum of zero here is the check that the HP starts with no model, firing or DI answer.
    EXPECT_EQ(hp.SM_Model + hp.SM_Firing + hp.SM_DI1, 0);
    for (int p : {W::OPLoadConn, W::OPFiring, W::OPFeedBack, W::OPInput, W::OPDI, W::OPDO})
        EXPECT_EQ(hp.Group(p).Pressed(), 0) << p;
}

TEST_F(TalixWizard, FiringOffersByModelAndLoadType)
{
    const struct {
        const char *model;
        int loadType;   // 0: keep the preset
        std::set<int> offered;
    } cases[] = {
        {"TALIXM", 0, {1, 2, 3, 4, 5, 6}},
        {"TALIXM", 12, {5, 6, 7}},
        {"TALIXCL", 0, {5, 6, 7}},
        {"TALIXM3PH", 0, {1, 3}},
    };
    for (const auto &c : cases) {
        ASSERT_NE(show(c.model), nullptr);
        // Only a non-zero load type is clicked; e.g. type 12 on TALIXM narrows the firing offer
        // from 1–6 to 5–7.
        if (c.loadType)
            choose(W::OPLoadType, c.loadType);
        w.GoTo(W::OPFiring);
        EXPECT_EQ(offered(), c.offered) << c.model << " " << c.loadType;
        w.Cancel();
    }
}

TEST_F(TalixWizard, EveryChoiceWritesItsParameter)
{
    const struct {
        const char *model;
        int page, tag, par, value;
    } cases[] = {
        {"TALIXM3PH", W::OPLoadConn, 2, 45, 2}, {"TALIXM3PH", W::OPLoadConn, 4, 45, 0},
        {"TALIXHP", W::OPLoadConn, 3, 45, 3},   {"TALIXHP", W::OPLoadConn, 5, 45, 1},
        {"TALIXHP", W::OPFiring, 1, 18, 1},     {"TALIXHP", W::OPFiring, 2, 18, 2},
        {"TALIXHP", W::OPFiring, 3, 18, 3},     {"TALIXHP", W::OPFiring, 4, 18, 19},
        {"TALIXHP", W::OPFiring, 5, 18, 4},     {"TALIXHP", W::OPFiring, 6, 18, 20},
        {"TALIXHP", W::OPFiring, 7, 18, 35},    {"TALIXM", W::OPFeedBack, 1, 19, 64},
        {"TALIXM", W::OPFeedBack, 3, 19, 128},  {"TALIXM", W::OPFeedBack, 4, 19, 0},
        {"TALIXM", W::OPFeedBack, 5, 19, 1},    {"TALIXM", W::OPInput, 1, 44, 0},
        {"TALIXM", W::OPInput, 2, 44, 1},       {"TALIXM", W::OPInput, 4, 44, 1},
        {"TALIXM", W::OPDI, 2, 32, 2},          {"TALIXM", W::OPDI, 3, 32, 3},
        {"TALIXM", W::OPDI, 4, 32, 4},
    };
    for (const auto &c : cases) {
        // Each case seeds the parameter with 7 first, so a match proves the click wrote it; the
        // firing tags do not map one-to-one to codes, e.g. tag 4 writes 19, tag 6 writes 20 and
        // tag 7 writes 35.
        TVKRecipesSV3PH *r = show(c.model);
        ASSERT_NE(r, nullptr);
        r->Par(c.par)->RecBinVal = 7;
        choose(c.page, c.tag);
        EXPECT_EQ(r->Par(c.par)->RecBinVal, c.value) << c.model << " page " << c.page << " tag " << c.tag;
        w.Cancel();
    }
    // Digit. writes nothing.
    TVKRecipesSV3PH *r = show("TALIXM");
    r->Par(44)->RecBinVal = 2;
    choose(W::OPInput, 5);
    EXPECT_EQ(r->Par(44)->RecBinVal, 2);
}

TEST_F(TalixWizard, ZeroCrossingKeepsTheDependentParametersOfTheFiringBeforeIt)
{
    TVKRecipesSV3PH *r = show("TALIXM");
    ASSERT_NE(r, nullptr);
    // Firing BF fills in its dependent parameters and their Show flags; both are recorded to
    // compare against after switching to ZC.
    choose(W::OPFiring, 3);   // BF
    std::vector<uint16_t> bf = values(*r);
    std::vector<bool> bfShow;
    for (int i = 0; i < r->ParamsSize(); ++i)
        bfShow.push_back(r->Par(i)->Show);
    // Switching to ZC changes only P18 to 1; every other value and every Show flag stays as BF
    // left it.
    choose(W::OPFiring, 1);   // ZC
    EXPECT_EQ(r->Par(18)->RecBinVal, 1);
    bf[18] = 1;
    EXPECT_EQ(values(*r), bf);
    for (int i = 0; i < r->ParamsSize(); ++i)
        EXPECT_EQ(r->Par(i)->Show, bfShow[static_cast<size_t>(i)]) << "Show " << i;
    // Another firing recomputes them as the dependent defaults of its code say.
    choose(W::OPFiring, 6);   // S+PA
    const std::vector<uint16_t> spa = values(*r);
    TVKRecipesSV3PH &ref = *r;
    for (int i = 0; i < ref.ParamsSize(); ++i)
        ref.Par(i)->RecBinVal = spa[static_cast<size_t>(i)];
    // Reapplying code 20's dependent defaults must leave every value unchanged, which proves S+PA
    // already applied them.
    ref.Par(18)->RecBinVal = 20;
    VKSetDefForModify(ref, 18);
    EXPECT_EQ(values(ref), spa);
}

TEST_F(TalixWizard, DigitalOutputBitRule)
{
    const struct {
        const char *model;
        // Each released button t counts as bit t-1 in P34: on the CL, releasing {2, 3} gives
        // 2+4=6, and releasing all three gives 7.
        std::vector<int> release;   // DO buttons clicked (released) from all pressed
        int p34;
    } cases[] = {
        {"TALIXCL", {2, 3}, 6}, {"TALIXCL", {3}, 4},      {"TALIXCL", {1, 2, 3}, 7},
        {"TALIXM", {1}, 1},     {"TALIXM", {2}, 2},       {"TALIXM", {1, 2}, 3},
        {"TALIXM3PH", {2}, 2},  {"TALIXM", {3}, 0},       // CL counts on the CL only
    };
    for (const auto &c : cases) {
        TVKRecipesSV3PH *r = show(c.model);
        ASSERT_NE(r, nullptr);
        w.GoTo(W::OPDO);
        // The DO page allows Next with all three buttons pressed.
        EXPECT_TRUE(w.CurrentButtons().next);
        for (int t : c.release)
            w.ClickButton(W::OPDO, t);
        EXPECT_EQ(r->Par(34)->RecBinVal, c.p34) << c.model;
        // SM_DO1 tracks the rule one above P34, e.g. 7 when P34 is 6.
        EXPECT_EQ(w.SM_DO1, c.p34 + 1) << c.model;
        w.Cancel();
    }
    // All three pressed again after a release writes 0.
    TVKRecipesSV3PH *r = show("TALIXCL");
    // Releasing button 1 and pressing it again brings all three back down, which writes 0 rather
    // than restoring any earlier value.
    w.ClickButton(W::OPDO, 1);
    w.ClickButton(W::OPDO, 1);
    EXPECT_EQ(r->Par(34)->RecBinVal, 0);
    w.Cancel();
    // The HP has no rule: its DO buttons write nothing.
    // (a wizard of its own: DI and DO keep their answers from one showing to the next)
    TalixLogic hp;
    r = fresh("TALIXHP");
    hp.SetRecipe(r);
    hp.Show();
    // P34 is seeded with 5, so an unchanged value after the click shows that the HP's DO buttons
    // write nothing.
    r->Par(34)->RecBinVal = 5;
    hp.ClickButton(W::OPDO, 1);
    EXPECT_TRUE(hp.Group(W::OPDO).IsDown(1));
    EXPECT_EQ(r->Par(34)->RecBinVal, 5);
}

TEST_F(TalixWizard, FinishAndCancelClearTheSelectionButDIAndDO)
{
    for (bool finish : {true, false}) {
        show("TALIXHP");
        choose(W::OPFeedBack, 5);   // NO
        choose(W::OPInput, 1);      // SSR
        choose(W::OPFiring, 3);
        choose(W::OPDI, 3);
        w.ClickButton(W::OPDO, 2);
        choose(W::OPCurrentLimit, 2);
        // Both Finish and Cancel return the wizard to OPStart and zero the listed selection
        // fields, yet the feedback, input, DI and DO groups keep their pressed buttons, while the
        // firing and current-limit buttons are released.
        finish ? w.Finish() : w.Cancel();
        EXPECT_EQ(w.ActivePage(), W::OPStart);
        EXPECT_EQ(w.SM_FeedBack + w.SM_InputType + w.SM_Firing + w.SM_CurrentLimit + w.SM_Model, 0);
        EXPECT_TRUE(w.Group(W::OPFeedBack).IsDown(5));
        EXPECT_TRUE(w.Group(W::OPInput).IsDown(1));
        EXPECT_FALSE(w.Group(W::OPFiring).IsDown(3));
        EXPECT_FALSE(w.Group(W::OPCurrentLimit).IsDown(2));
        EXPECT_TRUE(w.Group(W::OPDI).IsDown(3));
        EXPECT_EQ(w.SM_DI1, 3);
        EXPECT_TRUE(w.Group(W::OPDO).IsDown(2));
        EXPECT_EQ(w.LastButtonPressed(), finish ? TVKWizardLogic::BtnFinish : TVKWizardLogic::BtnCancel);
        // Released for the next round.
        w.Group(W::OPDI).ReleaseAll();
        w.Group(W::OPDO).ReleaseAll();
        w.Group(W::OPFeedBack).ReleaseAll();
        w.Group(W::OPInput).ReleaseAll();
    }
}

TEST_F(TalixWizard, SizeListsAndSpins)
{
    const struct {
        const char *text;
        int p40;
        int size;
    } cases[] = {{"150A", 0, 150}, {"90A", 1, 90}, {"45A", 1, 45}, {"MAX", 1, 0}};
    for (const auto &c : cases) {
        TVKRecipesSV3PH *r = show("TALIXM");
        ASSERT_NE(r, nullptr);
        w.GoTo(W::OPCurrent);
        // Next stays disabled on the current page until a current is chosen from the list.
        EXPECT_FALSE(w.CurrentButtons().next);
        // The list is replaced so that index 1 is the case's text, which the next line then
        // selects.
        w.SetItems("CBcurrent", {"15A", c.text});
        w.ChooseItem("CBcurrent", 1);
        EXPECT_TRUE(w.CurrentButtons().next);
        EXPECT_EQ(r->Par(40)->RecBinVal, c.p40) << c.text;
        EXPECT_EQ(w.Spin("SELoadCurrent").Max, c.size) << c.text;
        EXPECT_EQ(w.Spin("SELoadCurrent").Value, c.size) << c.text;
        EXPECT_DOUBLE_EQ(static_cast<double>(r->Par(38)->UMReadRecValue()), c.size) << c.text;
        w.Cancel();
    }
    TVKRecipesSV3PH *r = show("TALIXM");
    w.SetItems("CBVMax", {"480V", "600V"});
    // Choosing 600V raises the voltage spin's maximum and writes 600 raw into P37.
    w.ChooseItem("CBVMax", 1);
    EXPECT_EQ(w.Spin("SELoadVoltage").Max, 600);
    EXPECT_EQ(r->Par(37)->RecBinVal, 600);
    const std::pair<const char *, int> raw[] = {{"SELoadVoltage", 37}, {"SEBurst", 20}, {"SESBurstCycle", 23},
                                                {"SEDTime", 22}, {"SEFiringZC_CT", 39}};
    for (const auto &[spin, n] : raw) {
        // Each of these spins writes the edited number as the raw value of its parameter, with no
        // unit conversion.
        w.SpinEdited(spin, 12);
        EXPECT_EQ(r->Par(n)->RecBinVal, 12) << spin;
    }
    EXPECT_EQ(w.Spin("SEDBurst").Value, 12);   // the spins of P20 show the same value
    // The spins are loaded from the recipe on show.
    r->Par(39)->RecBinVal = 33;
    r->Par(22)->RecBinVal = 44;
    // Show rereads the spins from the recipe, so values changed in the recipe between showings
    // appear.
    w.Show();
    EXPECT_EQ(w.Spin("SEFiringZC_CT").Value, 33);
    EXPECT_EQ(w.Spin("SEDTime").Value, 44);
}

TEST_F(TalixWizard, HelpByPageAndNumber)
{
    show("TALIXCL");
    std::vector<QString> asked;
    // Records each help section the wizard asks to open, only to check that some request was made.
    w.HelpReader = [&](int, const QString &s, bool) { asked.push_back(s); };
    w.GoTo(W::OPCurrent);
    EXPECT_EQ(w.HelpSection(W::OPCurrent), "HELP_TAL_Amax");
    // Entering a control switches the page's help from the page section to the control's own
    // section.
    w.ControlEntered("SELoadCurrent");
    EXPECT_EQ(w.HelpSection(W::OPCurrent), "HELP_TAL_A_Lo");
    w.GoTo(W::OPVOltage);
    w.ControlEntered("SELoadVoltage");
    EXPECT_EQ(w.HelpSection(W::OPVOltage), "HELP_TAL_V_op");
    w.GoTo(W::OPFiring);
    // On the firing, feedback and input pages the help section follows the button that is chosen
    // or preset.
    choose(W::OPFiring, 6);
    EXPECT_EQ(w.HelpSection(W::OPFiring), "HELP_58_FiringSPA");
    w.GoTo(W::OPFeedBack);
    choose(W::OPFeedBack, 4);
    EXPECT_EQ(w.HelpSection(W::OPFeedBack), "HELP_TAL_Feed-BackV2");
    w.GoTo(W::OPInput);
    EXPECT_EQ(w.HelpSection(W::OPInput), "HELP_TAL_Input-4-20mA");
    w.GoTo(W::OPDI);
    EXPECT_EQ(w.HelpSection(W::OPDI), "HELP_TALM_DI_0");
    w.GoTo(W::OPDO);
    EXPECT_EQ(w.HelpSection(W::OPDO), "HELP_TALCL_D0");
    EXPECT_TRUE(w.LastHelpRefresh());
    EXPECT_FALSE(asked.empty());
    w.Cancel();
    // The DO help section depends on the model: the CL and the M get different sections.
    show("TALIXM");
    w.GoTo(W::OPDO);
    EXPECT_EQ(w.HelpSection(W::OPDO), "HELP_TALM_D0");
    w.GoTo(W::OPLoadType);
    EXPECT_EQ(w.HelpSection(W::OPLoadType), "HELP_SV_LoadRES");
    // EnterTarget maps a control to the target named for it, here a page name for one spin and a
    // sibling spin for another.
    EXPECT_EQ(w.EnterTarget("SEFiringZC_CT"), "OPFiring");
    EXPECT_EQ(w.EnterTarget("SESBurst"), "SESBurstCycle");
}

} // namespace
