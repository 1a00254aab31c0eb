// The SOLVARA and VK58E new-recipe wizard on the shipped recipes: presets, firing offers, what every
// choice writes, the size lists, navigation and help.
#include "TFormSV3PHSimpleMain.h"
#include "TFormSVSelectModel3.h"
#include "TVKListSimplePage.h"
#include "VKSimplePageHost.h"
#include "TVKSVWizardLogic.h"
#include "wizard_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include "TVKWizardFrame.h"
#include <map>
#include <set>

using W = TVKSVWizardLogic;

namespace {

// Gives the tests the size lists' items directly.
class SvLogic : public TVKSVWizardLogic
{
public:
    // Replaces the named list's items and stores -1 beside them, so the list starts with nothing
    // chosen, as the wizard's own lists do after a reload.
    void SetItems(const QString &combo, const QStringList &items) { m_combos[combo] = {items, -1}; }
};

// One SvLogic serves a whole test: tests that show several models in a loop call Cancel before the
// next show() so no selection carries over.
class SvWizard : public ShippedRecipes
{
protected:
    SvLogic w;
    // Every HelpReader call is appended in order; a test clears it just before the action whose
    // help it wants as the last entry.
    std::vector<std::tuple<int, QString, bool>> help;   // page, section, refresh

    // Returns null without touching the wizard when fresh() finds no recipe for the model.
    // SetRecipe comes before Show so the presets are written into this recipe, and the reader is
    // installed first so help sent while showing is recorded too.
    TVKRecipesSV3PH *show(const QString &model)
    {
        TVKRecipesSV3PH *r = fresh(model);
        if (!r)
            return nullptr;
        w.SetRecipe(r);
        w.HelpReader = [this](int p, const QString &s, bool refresh) { help.emplace_back(p, s, refresh); };
        w.Show();
        return r;
    }
    // Presses the button as a user would, whatever it showed before.
    void choose(int page, int tag)
    {
        // Clicking a pressed button releases it, so a button already down is clicked twice:
        // released, then pressed again. Its write therefore always happens, e.g.
        // choose(OPFeedBack, 2) on the preset V.
        if (w.Group(page).IsDown(tag))
            w.ClickButton(page, tag);
        w.ClickButton(page, tag);
        // Fails unless the tag ends down.
        ASSERT_TRUE(w.Group(page).IsDown(tag));
    }
    // Tags of the firing buttons that are visible, as a set so their order on the page does not
    // matter.
    std::set<int> offered()
    {
        std::set<int> s;
        for (const TVKChoiceButton &b : w.Group(W::OPFiring).Buttons)
            if (b.Visible)
                s.insert(b.Tag);
        return s;
    }
};

// One model's presets, as written when the wizard is shown on a fresh recipe.
struct PresetCase {
    const char *model;
    std::map<int, int> values;    // recipe values the presets write (all others stay defaults)
    bool firingBF;                // BF preset (P83 := its default) rather than PA
    // Show flags expected after the second Show; parameters not listed are not checked.
    std::map<int, bool> shows;
    // Tag of the model button the preset presses.
    int modelButton;
};

class SvPresets : public SvWizard, public ::testing::WithParamInterface<PresetCase> {};

// Checks that Cancel removes no preset answers, that they match a defaulted recipe except where
// listed, and what a second Show sets.
TEST_P(SvPresets, ShowingAndCancellingLeavesExactlyThePresetAnswers)
{
    const PresetCase &c = GetParam();
    TVKRecipesSV3PH *r = show(c.model);
    ASSERT_NE(r, nullptr);
    std::vector<uint16_t> before;
    {
        // Cancel comes first, so what is read after it is exactly what survives cancelling.
        w.Cancel();
        const std::vector<uint16_t> after = values(*r);
        // Loading the defaults gives the baseline for every unlisted parameter, and leaves the
        // recipe defaulted for the second Show below.
        r->VKLoadDefault();
        before = values(*r);
        std::map<int, int> expected = c.values;
        // The BF preset writes P83's default, known only from the recipe, so it is added here
        // rather than in the table.
        if (c.firingBF)
            expected[83] = r->Par(83)->Def;
        for (int i = 0; i < static_cast<int>(after.size()); ++i) {
            auto e = expected.find(i);
            // Each index is compared: a listed one to its preset, any other to its default. For
            // SOLVARA1PH, P121 must read 29 while an unlisted parameter keeps its default.
            EXPECT_EQ(after[i], e == expected.end() ? before[i] : e->second) << c.model << " P" << i;
        }
    }
    // Showing again writes the same answers; the flags follow the model and the firing.
    w.Show();
    for (const auto &[n, s] : c.shows)
        EXPECT_EQ(r->Par(n)->Show, s) << c.model << " Show " << n;
    // Only the model's button shows, pressed, in the first position.
    const TVKChoiceGroup &m = w.Group(W::OPModel);
    // The model group is laid out with the preset model's button first, pressed and visible; every
    // later button is hidden.
    EXPECT_EQ(m.Buttons.front().Tag, c.modelButton);
    EXPECT_TRUE(m.Buttons.front().Down && m.Buttons.front().Visible);
    for (size_t i = 1; i < m.Buttons.size(); ++i)
        EXPECT_FALSE(m.Buttons[i].Visible);
    // The SM_ members hold the pressed tag of each page after Show: 2 for Feed-Back, Input and
    // Retrans, 3 for the current limit.
    EXPECT_EQ(w.SM_Model, c.modelButton);
    EXPECT_EQ(w.SM_FeedBack, 2);
    EXPECT_EQ(w.SM_InputType, 2);
    EXPECT_EQ(w.SM_CurrentLimit, 3);
    EXPECT_EQ(w.SM_Retrans, 2);
    EXPECT_EQ(w.ActivePage(), W::OPStart);
    // The wizard runs over 12 steps.
    EXPECT_EQ(static_cast<int>(w.Steps().size()), 12);
}

// Cases are named by model; only the two-phase models take the BF preset.
INSTANTIATE_TEST_SUITE_P(
    Models, SvPresets,
    ::testing::Values(
        PresetCase{"SOLVARA1PH", {{121, 29}, {23, 1}, {24, 0}, {25, 0}, {70, 1}, {90, 0}, {97, 1}}, false,
                   {{106, false}, {110, false}, {108, false}, {111, false}, {42, false}, {43, false}, {34, false},
                    {35, false}, {23, true}, {84, true}, {83, false}, {85, false}}, 1},
        PresetCase{"SOLVARA2PH", {{121, 45}, {98, 0}, {23, 0}, {84, 0}, {70, 1}, {90, 0}, {97, 1}}, true,
                   {{106, true}, {110, true}, {108, true}, {111, true}, {42, true}, {43, true}, {34, true},
                    {35, true}, {83, true}, {84, false}, {85, false}}, 2},
        PresetCase{"SOLVARA3PH", {{121, 61}, {98, 1}, {23, 1}, {24, 0}, {25, 0}, {70, 1}, {90, 0}, {97, 1}}, false,
                   {{106, true}, {108, true}, {111, true}, {83, false}, {84, false}, {85, false}}, 3},
        PresetCase{"VK58E2PH", {{98, 0}, {23, 0}, {84, 0}, {70, 1}, {90, 0}, {97, 1}}, true,
                   {{106, true}, {110, true}, {108, false}, {111, true}, {35, true}, {83, true}}, 2},
        PresetCase{"VK58E3PH", {{98, 0}, {23, 1}, {24, 0}, {25, 0}, {70, 1}, {90, 0}, {97, 1}}, false,
                   {{106, false}, {110, false}, {108, false}, {111, true}, {42, true}}, 3}),
    [](const auto &i) { return std::string(i.param.model); });

// A recipe marked as synchronised keeps the model code it holds in P121; one that is not gets the
// model's code.
TEST_F(SvWizard, ASynchronisedRecipeKeepsItsModelCode)
{
    TVKRecipesSV3PH *r = fresh("SOLVARA3PH");
    ASSERT_NE(r, nullptr);
    // A code that differs from the preset, so keeping it is visible.
    r->Par(121)->RecBinVal = 0x3D07;
    r->Syncronized = true;
    w.SetRecipe(r);
    w.Show();
    EXPECT_EQ(r->Par(121)->RecBinVal, 0x3D07);
    // P98 is the load-connection answer, preset to 1 on SOLVARA3PH.
    EXPECT_EQ(r->Par(98)->RecBinVal, 1);   // the other presets are written all the same
    w.Cancel();
    // One never read from a unit takes the model's code, whatever it held.
    TVKRecipesSV3PH *u = fresh("SOLVARA3PH");
    ASSERT_NE(u, nullptr);
    u->Par(121)->RecBinVal = 0x3D07;
    u->Syncronized = false;
    w.SetRecipe(u);
    w.Show();
    // 61 is the SOLVARA3PH code the presets write, as in the preset table.
    EXPECT_EQ(u->Par(121)->RecBinVal, 61);
}

// Visible load-connection tags per model, compared as a vector so their order on the page counts
// too.
TEST_F(SvWizard, ConnectionsOfferedByModel)
{
    const std::pair<const char *, std::vector<int>> cases[] = {
        {"SOLVARA1PH", {1}}, {"SOLVARA2PH", {2, 4}}, {"SOLVARA3PH", {2, 3, 4, 5}}, {"VK58E2PH", {2, 4}},
        {"VK58E3PH", {2, 3, 4, 5}}};
    for (const auto &[model, tags] : cases) {
        ASSERT_NE(show(model), nullptr);
        std::vector<int> shownTags;
        for (const TVKChoiceButton &b : w.Group(W::OPLoadConn).Buttons)
            if (b.Visible)
                shownTags.push_back(b.Tag);
        EXPECT_EQ(shownTags, tags) << model;
        // Cancel clears the selection before the next model is shown.
        w.Cancel();
    }
}

// The firing tags expected once the given load-type tag is pressed.
struct FiringCase {
    const char *model;
    int loadType;
    std::set<int> offered;
};

// The firing offers depend on the load type, so that page is answered before the firing page is
// opened.
TEST_F(SvWizard, FiringOffersByModelAndLoadType)
{
    const FiringCase cases[] = {
        {"SOLVARA1PH", 1, {2, 3, 4, 5, 6}}, {"SOLVARA1PH", 2, {5, 6, 7}}, {"SOLVARA3PH", 1, {2, 3, 4, 5, 6}},
        {"SOLVARA3PH", 2, {5, 6, 7}},       {"VK58E3PH", 2, {5, 6, 7}},    {"SOLVARA2PH", 1, {3, 4}},
        {"SOLVARA2PH", 2, {7}},             {"VK58E2PH", 1, {3, 4}},       {"VK58E2PH", 2, {7}},
    };
    for (const FiringCase &c : cases) {
        ASSERT_NE(show(c.model), nullptr);
        choose(W::OPLoadType, c.loadType);
        w.GoTo(W::OPFiring);
        EXPECT_EQ(offered(), c.offered) << c.model << " load type " << c.loadType;
        // Tag 1 is named ZC here; it is not visible for any of these models and load types.
        EXPECT_FALSE(w.Group(W::OPFiring).IsVisible(1)) << "ZC is never offered";
        w.Cancel();
    }
}

// Parameter values and Show flags a choice on a page must leave.
struct WriteCase {
    int page, tag;
    std::map<int, int> values;    // -1: the parameter's default
    // Show flags expected after the choice.
    std::map<int, bool> shows;
};

// Each case starts from a fresh SOLVARA3PH shown anew, so earlier choices cannot satisfy it.
TEST_F(SvWizard, EveryChoiceWritesItsParameters)
{
    const WriteCase cases[] = {
        {W::OPLoadConn, 2, {{98, 2}}, {}},
        {W::OPLoadConn, 3, {{98, 3}}, {}},
        {W::OPLoadConn, 4, {{98, 0}}, {}},
        {W::OPLoadConn, 5, {{98, 1}}, {}},
        {W::OPFiring, 2, {{23, 0}, {83, 1}, {84, 0}}, {{83, false}, {84, false}, {85, false}}},
        {W::OPFiring, 3, {{23, 0}, {83, -1}, {84, 0}}, {{83, true}, {84, false}, {85, false}}},
        {W::OPFiring, 4, {{23, 0}, {83, -1}, {84, -1}}, {{83, true}, {84, true}, {85, false}}},
        {W::OPFiring, 5, {{23, 1}, {24, 0}, {25, 0}}, {{83, false}, {84, false}, {85, false}}},
        {W::OPFiring, 6, {{23, 1}, {24, -1}, {25, -1}}, {{83, false}, {84, false}, {85, false}}},
        {W::OPFiring, 7, {{23, 2}, {85, -1}}, {{83, true}, {84, true}, {85, true}}},
        {W::OPFeedBack, 1, {{70, 0}}, {}},
        {W::OPFeedBack, 3, {{70, 2}}, {}},
        {W::OPFeedBack, 4, {{70, 3}}, {}},
        {W::OPCurrentLimit, 1, {{90, 0}}, {}},
        {W::OPCurrentLimit, 4, {{90, 1}}, {}},
        {W::OPRetrans, 1, {{97, 0}}, {}},
    };
    for (const WriteCase &c : cases) {
        TVKRecipesSV3PH *r = show("SOLVARA3PH");
        ASSERT_NE(r, nullptr);
        // Values the choice must overwrite.
        for (const auto &[n, v] : c.values)
            r->Par(n)->RecBinVal = 7;
        // Each listed value is first set to 7, which no case expects, and each listed flag to the
        // opposite of the expected one, so a choice that writes nothing fails.
        for (const auto &[n, s] : c.shows)
            r->Par(n)->Show = !s;
        // The choice is pressed even when it is already the preset, so its writes always run.
        choose(c.page, c.tag);
        // A negative expected value means the parameter's default: firing tag 3 must leave P83 at
        // its default and P84 at 0.
        for (const auto &[n, v] : c.values)
            EXPECT_EQ(r->Par(n)->RecBinVal, v < 0 ? r->Par(n)->Def : v) << "page " << c.page << " tag " << c.tag << " P" << n;
        for (const auto &[n, s] : c.shows)
            EXPECT_EQ(r->Par(n)->Show, s) << "page " << c.page << " tag " << c.tag << " Show " << n;
        w.Cancel();
    }
    // The RS485 current limit shows its percentage; the others hide it.
    show("SOLVARA3PH");
    // Tag 4 on the current-limit page is the RS485 limit.
    choose(W::OPCurrentLimit, 4);
    EXPECT_TRUE(w.ControlVisible("CBRSCurrentLimit"));
    choose(W::OPCurrentLimit, 2);
    EXPECT_FALSE(w.ControlVisible("CBRSCurrentLimit"));
}

// Spin edits write their number straight into the recipe value; the two after the loop also reach
// the live value.
TEST_F(SvWizard, SpinEditsWriteTheirParameters)
{
    TVKRecipesSV3PH *r = show("SOLVARA3PH");
    ASSERT_NE(r, nullptr);
    // Each of these spins writes the same number it shows, 17 in, 17 out.
    const std::pair<const char *, int> raw[] = {{"SEBurst", 83}, {"SESBurstCycle", 84}, {"SERumpUp", 24},
                                                {"SERumpDwn", 25}, {"SEDTime", 85}};
    for (const auto &[spin, n] : raw) {
        w.SpinEdited(spin, 17);
        EXPECT_EQ(r->Par(n)->RecBinVal, 17) << spin;
    }
    // The live answers reach the recipe value too.
    w.SpinEdited("SELoadVoltage", 380);
    EXPECT_EQ(r->Par(116)->RecBinVal, 380);
    EXPECT_EQ(r->Par(116)->BinVal(), 380);
    // P91 stores the spin with one decimal folded in: 55.5 becomes 555.
    w.SpinEdited("AdvSpinEdit8", 55.5);
    EXPECT_EQ(r->Par(91)->RecBinVal, 555);
    EXPECT_EQ(r->Par(91)->BinVal(), 555);
}

// On SOLVARA3PH with firing tag 4 pressed, the visible buttons stack from top 5, each h + 5 lower,
// and the pressed button's settings group sits under it and pushes the rest down.
TEST_F(SvWizard, SettingGroupsStandUnderThePressedFiringButton)
{
    show("SOLVARA3PH");   // RES: SC, BF, S+BF, PA, S+PA
    w.GoTo(W::OPFiring);
    choose(W::OPFiring, 4);
    const TVKFiringLayout &l = w.FiringLayout();
    const int h = TVKFiringLayout::ButtonHeight;
    // Tag 2 at 5, tag 3 at 5 + h + 5, tag 4 at 5 + 2(h + 5).
    EXPECT_EQ(l.ButtonTop.at(2), 5);
    EXPECT_EQ(l.ButtonTop.at(3), 5 + h + 5);
    EXPECT_EQ(l.ButtonTop.at(4), 5 + 2 * (h + 5));
    EXPECT_TRUE(l.GroupVisible.at(4));
    EXPECT_EQ(l.GroupTop.at(4), 5 + 3 * (h + 5));
    // The group of tag 4 starts at 5 + 3(h + 5), and tag 5 comes 60 below it, so that group takes
    // 60.
    EXPECT_EQ(l.ButtonTop.at(5), 5 + 3 * (h + 5) + 60);
    EXPECT_FALSE(l.GroupVisible.at(3));
    EXPECT_FALSE(l.GroupVisible.at(6));
    // A hidden button gets no entry at all in the layout.
    EXPECT_EQ(l.ButtonTop.count(1), 0u);   // ZC hidden takes no place
    choose(W::OPFiring, 3);
    EXPECT_TRUE(w.FiringLayout().GroupVisible.at(3));
    EXPECT_FALSE(w.FiringLayout().GroupVisible.at(4));
    // With tag 3 pressed its group opens under it instead, and tag 4 moves down by 30 from 5 + 2(h
    // + 5).
    EXPECT_EQ(w.FiringLayout().ButtonTop.at(4), 5 + 2 * (h + 5) + 30);
}

// A current-size text, the P125 value it must write and the spin maximum and value it must give.
struct SizeCase {
    const char *text;
    int p125;
    int size;
};

TEST_F(SvWizard, CurrentSizeTextsGiveDecimalsAndTheSpinMaximum)
{
    // "150A" gives P125 0 and maximum 150; "90A" gives 1 and 90; "MAX" gives 1 and 0.
    const SizeCase cases[] = {{"150A", 0, 150}, {"300A", 0, 300}, {"90A", 1, 90}, {"100A", 1, 100}, {"MAX", 1, 0}};
    for (const SizeCase &c : cases) {
        TVKRecipesSV3PH *r = show("SOLVARA3PH");
        ASSERT_NE(r, nullptr);
        // Two items, so index 1 chooses the case's text.
        w.SetItems("CBcurrent", {"25A", c.text});
        w.ChooseItem("CBcurrent", 1);
        EXPECT_EQ(r->Par(125)->RecBinVal, c.p125) << c.text;
        const TVKSpinState s = w.Spin("SELoadCurrent");
        EXPECT_EQ(s.Max, c.size) << c.text;
        EXPECT_EQ(s.Value, c.size) << c.text;
        for (const char *ret : {"SERet1", "SERet2", "SERet3", "SERet4"}) {
            // The retransmission spins take P125 as their decimals, stepping 0.1 with one decimal
            // and 1 without.
            EXPECT_EQ(w.Spin(ret).Decimals, c.p125) << c.text;
            EXPECT_DOUBLE_EQ(w.Spin(ret).Step, c.p125 ? 0.1 : 1.0) << c.text;
        }
        // The recipe's own decimals for these parameters follow P125 as well.
        for (int n : {104, 106, 108, 110})
            EXPECT_EQ(r->Par(n)->fUMDec, c.p125) << c.text;
        // The load current follows the spin, in the recipe with its decimals.
        EXPECT_DOUBLE_EQ(static_cast<double>(r->Par(119)->UMReadRecValue()), c.size) << c.text;
        // These recipes have no parameter 200: nothing is written beyond them.
        EXPECT_LT(r->ParamsSize(), 201);
        // Cancel before the next size so the earlier choice cannot carry over.
        w.Cancel();
    }
    // Voltage: the size is the spin's maximum and value, and goes to P116 and P123.
    TVKRecipesSV3PH *r = show("SOLVARA3PH");
    // "690V" is index 1, so the spin maximum becomes 690 and both P116 and P123 take it.
    w.SetItems("CBVMax", {"480V", "690V"});
    w.ChooseItem("CBVMax", 1);
    EXPECT_EQ(w.Spin("SELoadVoltage").Max, 690);
    EXPECT_EQ(r->Par(116)->RecBinVal, 690);
    EXPECT_EQ(r->Par(123)->RecBinVal, 690);
    EXPECT_EQ(r->Par(123)->BinVal(), 690);
}

// Walks the pages with Next and Back, checking when each page lets Next through, then how the
// model page and Finish reset the state.
TEST_F(SvWizard, NextWaitsForTheAnswerOfEachPage)
{
    show("SOLVARA3PH");
    // The start page needs no answer and has nothing before it.
    EXPECT_TRUE(w.CurrentButtons().next);
    EXPECT_FALSE(w.CurrentButtons().back);
    ASSERT_TRUE(w.Next());
    EXPECT_EQ(w.ActivePage(), W::OPModel);
    EXPECT_TRUE(w.CurrentButtons().next);    // the preset model
    ASSERT_TRUE(w.Next());
    EXPECT_EQ(w.ActivePage(), W::OPCurrent);
    // The current page has no preset size, so Next waits for a choice.
    EXPECT_FALSE(w.CurrentButtons().next);
    EXPECT_TRUE(w.CurrentButtons().back);
    ASSERT_GT(w.Combo("CBcurrent").Items.size(), 1);
    w.ChooseItem("CBcurrent", 1);
    EXPECT_TRUE(w.CurrentButtons().next);
    ASSERT_TRUE(w.Next());
    // The voltage page needs both its lists answered before Next.
    EXPECT_FALSE(w.CurrentButtons().next);
    w.ChooseItem("CBVMax", 0);
    EXPECT_FALSE(w.CurrentButtons().next);   // the auxiliary supply too
    w.ChooseItem("CBAux", 0);
    EXPECT_TRUE(w.CurrentButtons().next);
    ASSERT_TRUE(w.Next());
    EXPECT_EQ(w.ActivePage(), W::OPLoadConn);
    EXPECT_TRUE(w.CurrentButtons().next);
    w.ClickButton(W::OPLoadConn, 5);          // releases the preset
    EXPECT_FALSE(w.CurrentButtons().next);
    w.ClickButton(W::OPLoadConn, 2);
    EXPECT_TRUE(w.CurrentButtons().next);
    // Every page from the load connection to the end already holds an answer, so Next succeeds
    // each time until the end page.
    for (int p = W::OPLoadConn; p < W::OPEnd; ++p)
        ASSERT_TRUE(w.Next());
    EXPECT_EQ(w.ActivePage(), W::OPEnd);
    EXPECT_FALSE(w.CurrentButtons().next);
    EXPECT_TRUE(w.CurrentButtons().finish);
    // Back from the end page lands on the retransmission page.
    ASSERT_TRUE(w.Back());
    EXPECT_EQ(w.ActivePage(), W::OPRetrans);

    // Back on the model page: pressing the model button again reloads the lists, sizes cleared.
    w.GoTo(W::OPModel);
    // The first click releases the preset model and blocks Next; the second presses it again,
    // reloading the size lists with nothing chosen.
    w.ClickButton(W::OPModel, 3);
    EXPECT_FALSE(w.CurrentButtons().next);
    w.ClickButton(W::OPModel, 3);
    EXPECT_TRUE(w.CurrentButtons().next);
    EXPECT_EQ(w.Combo("CBcurrent").Index, -1);
    EXPECT_EQ(w.Combo("CBVMax").Index, -1);
    EXPECT_EQ(w.Combo("CBAux").Index, -1);
    EXPECT_GT(w.Combo("CBcurrent").Items.size(), 1);

    // Finish clears the selection.
    w.Finish();
    // Finish returns to the start page with every SM_ selection at 0 and no button pressed in any
    // group.
    EXPECT_EQ(w.ActivePage(), W::OPStart);
    EXPECT_EQ(w.SM_Model + w.SM_Load + w.SM_LoadType + w.SM_Firing + w.SM_FeedBack + w.SM_InputType +
                  w.SM_CurrentLimit + w.SM_Retrans,
              0);
    for (const auto &[page, g] : w.Groups())
        EXPECT_EQ(g.Pressed(), 0) << "page " << page;
}

// Help sections by page and by pressed button, then which control sends its help to which place on
// VK58E.
TEST_F(SvWizard, HelpByPageAndNumber)
{
    show("SOLVARA3PH");
    w.GoTo(W::OPModel);
    // With the preset model pressed, the help is that button's section.
    EXPECT_EQ(w.HelpSection(W::OPModel), "HELP_58_Phases3PH");
    w.ClickButton(W::OPModel, 3);   // released: the page's general help, refreshed
    EXPECT_EQ(w.HelpSection(W::OPModel), "HELP_SV_ConnType");
    EXPECT_TRUE(w.LastHelpRefresh());
    w.GoTo(W::OPCurrent);
    // Cleared so the last recorded call is the one ControlEntered sends.
    help.clear();
    w.ControlEntered("CBcurrent");
    ASSERT_FALSE(help.empty());
    // Entering the current list sends its section without a refresh.
    EXPECT_EQ(help.back(), std::make_tuple(int(W::OPCurrent), QString("HELP_SV_119"), false));
    w.GoTo(W::OPFiring);
    choose(W::OPFiring, 6);
    EXPECT_EQ(w.HelpSection(W::OPFiring), "HELP_58_FiringPA");
    choose(W::OPFiring, 7);
    EXPECT_EQ(w.HelpSection(W::OPFiring), "HELP_58_FiringOptDT");
    w.GoTo(W::OPLoadConn);
    choose(W::OPLoadConn, 3);
    EXPECT_EQ(w.HelpSection(W::OPLoadConn), "HELP_58_Load6D");
    w.GoTo(W::OPFeedBack);
    choose(W::OPFeedBack, 3);
    EXPECT_EQ(w.HelpSection(W::OPFeedBack), "HELP_64_Feed-BackVxi");
    // The pages whose buttons have no help of their own show the page's, refreshed.
    const std::pair<int, const char *> general[] = {
        {W::OPInput, "HELP_SV_InputType"}, {W::OPCurrentLimit, "HELP_SV_CurrentLimit"}, {W::OPRetrans, "HELP_SV_Retransm"}};
    // Each of these pages shows its general section and asks for a refresh.
    for (const auto &[page, key] : general) {
        w.GoTo(page);
        EXPECT_EQ(w.HelpSection(page), key) << page;
        EXPECT_TRUE(w.LastHelpRefresh()) << page;
    }
    w.Cancel();

    show("VK58E3PH");
    w.GoTo(W::OPModel);
    w.ClickButton(W::OPModel, 3);
    EXPECT_EQ(w.HelpSection(W::OPModel), "HELP_58E_ConnType");
    // EnterTarget names the control or page whose help is shown when the given control is entered.
    EXPECT_EQ(w.EnterTarget("SELoadVoltage"), "CBAux");
    EXPECT_EQ(w.EnterTarget("SEDTime"), "OPFiring");
    EXPECT_EQ(w.EnterTarget("SERet4"), "OPRetrans");
}

// A size list takes only a position it holds: one before the first or past the last chooses
// nothing, writes nothing and leaves Next blocked; the first and the last are taken.
TEST_F(SvWizard, ASizeListTakesOnlyAPositionItHolds)
{
    TVKRecipesSV3PH *r = show("SOLVARA3PH");
    ASSERT_NE(r, nullptr);
    // Two Next calls go from the start page over the model page to the current page.
    ASSERT_TRUE(w.Next());
    ASSERT_TRUE(w.Next());
    ASSERT_EQ(w.ActivePage(), W::OPCurrent);
    const int n = int(w.Combo("CBcurrent").Items.size());
    ASSERT_GT(n, 1);
    // Kept to show that a refused position changes neither the spin maximum nor P125.
    const double spinMax = w.Spin("SELoadCurrent").Max;
    const uint16_t p125 = r->Par(125)->RecBinVal;
    // One before the first item and one past the last.
    for (int index : {-1, n}) {
        w.ChooseItem("CBcurrent", index);
        EXPECT_EQ(w.Combo("CBcurrent").Index, -1) << index;
        EXPECT_FALSE(w.CurrentButtons().next) << index;
        EXPECT_EQ(w.Spin("SELoadCurrent").Max, spinMax) << index;
        EXPECT_EQ(r->Par(125)->RecBinVal, p125) << index;
    }
    for (int index : {0, n - 1}) {
        w.ChooseItem("CBcurrent", index);
        EXPECT_EQ(w.Combo("CBcurrent").Index, index);
        EXPECT_TRUE(w.CurrentButtons().next) << index;
    }
}

// Runs the wizard through its form: widgets must mirror the logic's state, and clicks must reach
// the logic.
TEST_F(SvWizard, FormShowsTheStateAndPassesClicks)
{
    TVKRecipesSV3PH *r = fresh("VK58E2PH");
    ASSERT_NE(r, nullptr);
    // The form is given no recipe; Recipe() below checks it reached the one fresh() returned.
    TFormSVSelectModel3 form;
    form.show();
    TVKSVWizardLogic &l = form.Wizard();
    // The start page offers one Next, the frame's.
    int nexts = 0;
    // Counts visible push buttons carrying the frame's Next text, so a page's own second Next
    // would show as 2.
    for (const QPushButton *b : form.findChildren<QPushButton *>())
        nexts += b->isVisible() && b->text() == form.Frame->BtnNext->text();
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(form.windowTitle(), r->ModelDisplay);
    EXPECT_EQ(l.Recipe(), r);
    EXPECT_TRUE(form.Button(W::OPModel, 2)->isChecked());
    // isVisibleTo checks the widget's own visibility relative to the form rather than whether it
    // is on screen.
    EXPECT_FALSE(form.Button(W::OPModel, 1)->isVisibleTo(&form));
    // VK58E: no line currents to retransmit.
    EXPECT_TRUE(form.SpinEdit("SERet2")->isHidden());
    EXPECT_FALSE(form.SpinEdit("SERet1")->isHidden());
    l.GoTo(W::OPFiring);
    form.Button(W::OPFiring, 4)->click();
    EXPECT_EQ(l.SM_Firing, 4);
    EXPECT_TRUE(form.FiringGroup(4)->isVisibleTo(&form));
    EXPECT_FALSE(form.FiringGroup(3)->isVisibleTo(&form));
    // The form places the group 2 above the layout's GroupTop.
    EXPECT_EQ(form.FiringGroup(4)->y(), l.FiringLayout().GroupTop.at(4) - 2);
    // A page in the middle offers no Finish: the page's controls shown by name leave the frame's alone.
    EXPECT_FALSE(form.Frame->BtnFinish->isVisible());
    EXPECT_TRUE(form.Frame->BtnBack->isVisible());
    // A committed spin value is written; the combo lists come from the model's table.
    form.SpinEdit("SESBurstCycle")->setValue(9);
    EXPECT_EQ(r->Par(84)->RecBinVal, 9);
    EXPECT_GT(form.ComboBox("CBcurrent")->count(), 1);
    EXPECT_EQ(form.ComboBox("CBcurrent")->currentIndex(), -1);
    // Cancel hides the form and clears the firing selection in the logic.
    form.Frame->BtnCancel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(l.SM_Firing, 0);
}

// "Operating load current" on a 40 A size: the spin's maximum is the size; 400 typed is refused in
// words and the load current stays as it was.
TEST_F(SvWizard, ALoadCurrentTypedOverTheSizeIsRefusedWithTheRange)
{
    // Checks that the load-current spin is capped at the chosen size and that a typed value above
    // it is refused with a range message.
    TVKRecipesSV3PH *r = fresh("SOLVARA3PH");
    ASSERT_NE(r, nullptr);
    TFormSVSelectModel3 form;
    form.show();
    TVKSVWizardLogic &l = form.Wizard();
    // Two Next calls reach the current page.
    l.Next();
    l.Next();
    l.ChooseItem("CBcurrent", 1);   // 40A
    QDoubleSpinBox *spin = form.SpinEdit("SELoadCurrent");
    ASSERT_NE(spin, nullptr);
    // The live value before the typing, which the refused entry must leave unchanged.
    const uint16_t before = r->Par(119)->BinVal();
    EXPECT_DOUBLE_EQ(spin->value(), 40);
    // shown collects the messages shown to the user; it is emptied so only this entry's message
    // counts.
    shown.clear();
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "400");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(spin->value(), 40);
    EXPECT_EQ(r->Par(119)->BinVal(), before);
    // The message arrives through the event loop, so events are processed in 20 ms slices for up
    // to 2000 ms until one appears.
    QDeadlineTimer deadline(2000);
    while (shown.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exactly one message, with the range 0 to the 40 A size.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Must be between 0 and 40"));
    form.Frame->BtnCancel->click();
}

} // namespace
