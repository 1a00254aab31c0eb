#pragma once
// What the two new-recipe wizards (SOLVARA/VK58E and TALIX M/CL/HP) share on top of the wizard
// frame: pages of choice buttons (one pressed at a time, a pressed one can be released), spin
// edits and size lists whose state the form shows, the firing page's stacked layout, the number
// rules of the size lists and the help asked for per page and number. No widgets: the forms show
// this state and pass the user's clicks and edits back.
//
// The way a wizard runs is here once: showing it for a model, model presets, clicks, size lists,
// spins, the buttons of each page, help lookup and the reset on Cancel and Finish. A wizard gives
// its differences as tables in its constructor (page rules, spins, presets, help sections) and a
// few hooks (what a choice writes, the firing offer, what a model or a size adds).
//
// Every answer goes into the active recipe at once, in the recipe value (RecBinVal), so it reaches
// files and downloads; the wizard keeps no copy of its own.
#include "TVKWizardLogic.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class TVKRecipes;
class TVKValue;

struct TVKChoiceButton {
    int Tag = 0;
    QString Name;      // object name of the button
    QString Caption;
    QString Hint;
    bool Visible = true;
    bool Down = false;
};

// The buttons of one page, in the order of their positions.
class TVKChoiceGroup
{
public:
    TVKChoiceGroup() = default;
    TVKChoiceGroup(std::vector<TVKChoiceButton> buttons, bool exclusive = true)
        : Buttons(std::move(buttons)), Exclusive(exclusive)
    {
    }

    std::vector<TVKChoiceButton> Buttons;
    // Exclusive: pressing one releases the others. Otherwise each button is on/off by itself.
    bool Exclusive = true;

    TVKChoiceButton *ByTag(int tag);
    const TVKChoiceButton *ByTag(int tag) const;
    bool IsDown(int tag) const;
    bool IsVisible(int tag) const;
    void SetVisible(int tag, bool visible);
    // Only the given tags visible.
    void ShowOnly(const std::vector<int> &tags);
    // A click: toggles the button; returns whether it is pressed now.
    bool Click(int tag);
    void Press(int tag);
    void ReleaseAll();
    // Tag of the pressed button of an exclusive group (0 none).
    int Pressed() const;
    // Moves the button to position pos; the others keep their order.
    void MoveTo(int tag, int pos);
};

// Stacked layout of the firing buttons: the visible ones from the top, each under the previous,
// the setting group of a pressed button under it.
struct TVKFiringLayout {
    static constexpr int Left = 5;
    static constexpr int Gap = 5;
    static constexpr int ButtonHeight = 48;
    std::map<int, int> ButtonTop;      // by tag; only the visible buttons
    std::map<int, bool> GroupVisible;  // by tag of the group's button
    std::map<int, int> GroupTop;
};
// groupExtra: per tag, how far the next button moves down under its pressed button's group
// (tags without an entry have no group).
TVKFiringLayout VKArrangeFiringIcon(const TVKChoiceGroup &firing, const std::map<int, int> &groupExtra);

// Number rules of the size lists: the first three characters of the text as an integer (1 when they
// are not one), and the text without its last character as an integer (0 when it is not one).
int VKSizeLeadNumber(const QString &text);
int VKSizeValue(const QString &text);

struct TVKSpinState {
    double Value = 0;
    double Min = 0;
    double Max = 0;
    int Decimals = 0;
    double Step = 1;
    bool Visible = true;
};

struct TVKComboState {
    QStringList Items;
    int Index = -1;
};

// A spin edit of a wizard and the parameter it writes: the raw integer into the recipe value (Raw),
// the engineering value into the live and the recipe value (Live), or the engineering value into
// the recipe value only (RecipeUnits). Its maximum is the parameter's (ParamMax), the parameter's
// until a size list gives one (ParamMaxFirst), or only what a size list gives (SizeMax).
struct TVKWizardSpin {
    enum Write { Raw, Live, RecipeUnits };
    enum Max { ParamMax, ParamMaxFirst, SizeMax };
    const char *spin;
    int par;
    Write write;
    Max max = ParamMax;
};

// How the buttons of a page follow its state (see CheckBtnSts).
enum class TVKPageRule {
    Plain,        // Back only
    Start,        // Next only
    End,          // Back and Finish
    Answer,       // Next once the page has an answer; help of the answer (0 for none)
    AnswerQuiet,  // Next once the page has an answer; help 0 whatever it is
    SizeLists,    // Next once every size list of the page has a chosen item
    Open,         // Next always; help 0
};

// How a wizard starts for a model: the model buttons it shows (the ones listed in front moved to
// the first positions, in that order), the one it presses (0 none) and the pages it takes out of
// the steps.
struct TVKModelStart {
    const char *model;
    std::vector<int> shown;
    std::vector<int> front;
    int pressed = 0;
    std::vector<int> outOfSteps;
};

// What pressing a model button presets: the model code P121 (-1 none; never over a recipe read
// from a unit), the load connections offered (the first moved to the first position) and the
// answers pressed and run as clicks (page, tag; tag 0 presses nothing).
struct TVKModelPreset {
    const char *model;
    int button;
    int modelCode;
    std::vector<int> connections;
    std::vector<std::pair<int, int>> answers;
};

// A help section of a page, asked for with any of the numbers.
struct TVKHelpRule {
    int page;
    std::vector<int> numbers;
    const char *section;
    bool refresh = false;
};

class TVKNewRecipeWizardLogic : public TVKWizardLogic
{
    Q_OBJECT
public:
    // The pages both wizards ask, numbered alike in both.
    enum SharedPage {
        SharedStart = 0, SharedModel = 1, SharedCurrent, SharedVoltage, SharedLoadConn, SharedLoadType, SharedFiring,
        SharedFeedBack, SharedInput, SharedCurrentLimit
    };
    TVKNewRecipeWizardLogic(int pageCount, const QString &section, QObject *parent = nullptr);

    // The recipe the answers go to (the active recipe when the wizard is shown).
    void SetRecipe(TVKRecipes *rec) { m_rec = rec; }
    TVKRecipes *Recipe() const { return m_rec; }

    // Shows the wizard: START active, the model's presets applied to the recipe, the spins loaded
    // from the recipe.
    void Show();
    // The user clicked button tag of page's group.
    void ClickButton(int page, int tag);
    // The user chose item index of a size list.
    void ChooseItem(const QString &combo, int index);
    // The user changed a spin edit (committed value).
    void SpinEdited(const QString &spin, double value);
    // The control the Enter key in a spin moves the focus to: a control name, or a page's name
    // (empty for a spin without one).
    QString EnterTarget(const QString &spin) const;
    // A control got the focus (some ask for help).
    void ControlEntered(const QString &name);

    bool HasGroup(int page) const { return m_groups.count(page) != 0; }
    TVKChoiceGroup &Group(int page) { return m_groups[page]; }
    const TVKChoiceGroup &Group(int page) const { return m_groups.at(page); }
    const std::map<int, TVKChoiceGroup> &Groups() const { return m_groups; }
    TVKSpinState Spin(const QString &name) const;
    TVKComboState Combo(const QString &name) const;
    // Visibility of named controls the rules show and hide (labels, setting groups).
    bool ControlVisible(const QString &name) const;
    const TVKFiringLayout &FiringLayout() const { return m_firingLayout; }
    int FiringPage() const { return m_firingPage; }

    // Help asked for by the page and number (empty: none), and whether it is a refresh.
    QString HelpKey(int page, int number, bool *refresh = nullptr) const;

    // Help section asked for last on a page and whether it was a refresh.
    QString HelpSection(int page) const override;
    bool LastHelpRefresh() const { return m_lastHelpRefresh; }

    // The answers of the pages both wizards ask: the pressed button's tag, 0 for none.
    int SM_Model = 0, SM_Load = 0, SM_LoadType = 0, SM_Firing = 0, SM_FeedBack = 0, SM_InputType = 0,
        SM_CurrentLimit = 0, SM_Retrans = 0;
    // Receives every help request (page, section, refresh); tests record them.
    std::function<void(int page, const QString &section, bool refresh)> HelpReader;

signals:
    void focusRequested(const QString &name);

protected:
    Buttons ButtonsFor(int page) const override;
    void PageEntered(int page, Direction dir) override;
    QString StepTitle(int page) const override;
    QString StepSubtitle(int page) const override;

    // Buttons and help of the active page, by its rule; the firing page lays out its buttons
    // around the wizard's offer.
    void CheckBtnSts();
    // The answer kept for page (null: the page keeps none); a wizard adds its own pages.
    virtual int *field(int page);
    // Cancel, Finish and closing the window all start the wizard afresh: no answer kept, every
    // button released but those the wizard keeps.
    void reset();
    void OnCancel() override { reset(); }
    void OnFinish() override { reset(); }
    void OnClosed() override { reset(); }
    // A model button pressed (by the user or a preset): its presets, the size lists reloaded.
    void TBModel(int tag);

    // ---- what each wizard says for itself ----
    // What choice tag of page writes into the recipe (the answer is already recorded).
    virtual void writeChoice(int page, int tag) = 0;
    // The firing buttons offered for the model and load type answered.
    virtual void offerFiring() = 0;
    // After a model button's presets: what else that model shows or hides.
    virtual void presetApplied(int) {}
    // After a size list's item was taken (the load current or voltage already follows the size).
    virtual void sizeChosen(const QString &, int /*index*/, int /*size*/) {}
    // A click on a button of an on/off group (not exclusive): what it writes.
    virtual void flagsChanged(int) {}
    // A help section that depends on the model (empty: the tables say).
    virtual QString modelHelpKey(int, int, bool *) const { return {}; }

    // ---- the data each wizard gives in its constructor ----
    void setSpins(std::vector<TVKWizardSpin> spins);
    // Size lists and the key of their items in the recipe's Simple table.
    void setSizeLists(std::vector<std::pair<QString, QString>> lists);
    std::map<int, TVKPageRule> m_pageRules;
    // Size lists a SizeLists page needs chosen; the help asked for while one is not.
    std::map<int, std::vector<QString>> m_pageLists;
    int m_listMissingHelp = 0;
    // Parameter that takes the current size's lead-number decimals rule.
    int m_sizeDecimalsPar = -1;
    // Parameter that stores a size list's chosen index.
    std::map<QString, int> m_listIndexPars;
    // Help number asked for when a control gets the focus.
    std::map<QString, int> m_entryHelp;
    std::vector<TVKHelpRule> m_helpRules;
    std::vector<TVKModelStart> m_starts;
    std::vector<TVKModelPreset> m_presets;
    // Pages never in the steps.
    std::vector<int> m_neverInSteps;
    // How far the next firing button moves down under a pressed button's setting group, by tag.
    std::map<int, int> m_firingGroupExtra;
    // Kept by reset: every button of these pages, and these (page, tag) buttons as they are.
    std::vector<int> m_pagesKeptOnReset;
    std::vector<std::pair<int, int>> m_buttonsKeptOnReset;

    // Buttons named prefix + their position (from 1), tagged 1.. or with tags.
    static std::vector<TVKChoiceButton> choiceButtons(const char *prefix, const std::vector<const char *> &captions,
                                                      const std::vector<int> &tags = {});
    // The groups both wizards ask alike: the model (1PH, 2PH, 3PH), the load connection, the load
    // type (RES, TRA, tagged with loadTypeTags) and the firing mode (ZC to DT, with their hints).
    void addCommonGroups(const std::vector<int> &loadTypeTags);
    // Asks the help of number on the active page (see HelpKey).
    void VKHelp(int number);

    QString model() const;
    const TVKModelPreset *preset(int button) const;
    TVKValue *par(int n) const;
    // Recipe value of parameter n (parameters the recipe does not have are left alone).
    void setRec(int n, int value);
    int rec(int n) const;
    void setShow(int n, bool show);
    // Engineering value into the live value and the recipe value alike.
    void writeLive(int n, long double value);
    void writeLiveText(int n, const QString &text);
    void askHelp(int page, const QString &section, bool refresh);
    void setSpin(const QString &name, double value) { m_spins[name].Value = value; }
    void setControlVisible(const QString &name, bool visible) { m_visible[name] = visible; }

    std::map<int, TVKChoiceGroup> m_groups;
    std::map<QString, TVKSpinState> m_spins;
    std::map<QString, TVKComboState> m_combos;
    std::map<QString, bool> m_visible;
    std::map<int, QString> m_help;
    bool m_lastHelpRefresh = false;
    Buttons m_buttons;
    TVKFiringLayout m_firingLayout;
    int m_firingPage = SharedFiring;
    // Spin -> what Enter moves the focus to.
    std::map<QString, QString> m_enterTargets;

private:
    // The spin takes a committed value and writes it; raw spins of the same parameter show it.
    void writeSpin(const TVKWizardSpin &s, double value);
    // A size chosen: the spin's maximum and value, written as the spin writes.
    void takeSize(const QString &spin, int size);
    const TVKWizardSpin *spinRule(const QString &spin) const;
    void arrangeFiring();

    TVKRecipes *m_rec = nullptr;
    std::vector<TVKWizardSpin> m_spinRules;
    std::vector<std::pair<QString, QString>> m_sizeLists;
};

// A wizard's page enum numbers the shared pages as the base does.
template <typename W>
constexpr bool VKSharesWizardPages()
{
    using B = TVKNewRecipeWizardLogic;
    const int pages[] = {W::OPStart,  W::OPModel,   W::OPCurrent,  W::OPVOltage, W::OPLoadConn,
                         W::OPLoadType, W::OPFiring, W::OPFeedBack, W::OPInput,  W::OPCurrentLimit};
    for (int i = 0; i <= B::SharedCurrentLimit; ++i)
        if (pages[i] != i)
            return false;
    return true;
}
