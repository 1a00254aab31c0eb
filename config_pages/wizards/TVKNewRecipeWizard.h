#pragma once
// What the two new-recipe wizards (SOLVARA/VK58E and TALIX M/CL/HP) share on top of the wizard
// frame: pages of choice buttons (one pressed at a time, a pressed one can be released), spin
// edits and size lists whose state the form shows, the firing page's stacked layout, the number
// rules of the size lists and the help asked for per page and number. No widgets: the forms show
// this state and pass the user's clicks and edits back.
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

class TVKNewRecipeWizardLogic : public TVKWizardLogic
{
    Q_OBJECT
public:
    // The pages both wizards ask, numbered alike in both.
    enum SharedPage {
        SharedModel = 1, SharedLoadConn = 4, SharedLoadType, SharedFiring, SharedFeedBack, SharedInput,
        SharedCurrentLimit
    };
    TVKNewRecipeWizardLogic(int pageCount, const QString &section, QObject *parent = nullptr);

    // The recipe the answers go to (the active recipe when the wizard is shown).
    void SetRecipe(TVKRecipes *rec) { m_rec = rec; }
    TVKRecipes *Recipe() const { return m_rec; }

    // Shows the wizard: START active, the model's presets applied to the recipe.
    virtual void Show() = 0;
    // The user clicked button tag of page's group.
    virtual void ClickButton(int page, int tag) = 0;
    // The user chose item index of a size list.
    virtual void ChooseItem(const QString &combo, int index) = 0;
    // The user changed a spin edit (committed value).
    virtual void SpinEdited(const QString &spin, double value) = 0;
    // The control the Enter key in a spin moves the focus to: a control name, or a page's name
    // (empty for a spin without one).
    QString EnterTarget(const QString &spin) const;
    // A control got the focus (some ask for help).
    virtual void ControlEntered(const QString &) {}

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
    virtual QString HelpKey(int page, int number, bool *refresh = nullptr) const = 0;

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

    virtual void CheckBtnSts() = 0;
    // The answer kept for page (null: the page keeps none); a wizard adds its own pages.
    virtual int *field(int page);
    // Every answer of the shared pages back to none.
    void clearAnswers();
    // Cancel, Finish and closing the window all start the wizard afresh: no answer kept.
    virtual void reset() = 0;
    void OnCancel() override { reset(); }
    void OnFinish() override { reset(); }
    void OnClosed() override { reset(); }

    // Buttons named prefix + their position (from 1), tagged 1.. or with tags.
    static std::vector<TVKChoiceButton> choiceButtons(const char *prefix, const std::vector<const char *> &captions,
                                                      const std::vector<int> &tags = {});
    // The groups both wizards ask alike: the model (1PH, 2PH, 3PH), the load connection, the load
    // type (RES, TRA, tagged with loadTypeTags) and the firing mode (ZC to DT, with their hints).
    void addCommonGroups(int modelPage, int connPage, int loadTypePage, int firingPage,
                         const std::vector<int> &loadTypeTags);
    // Takes index of size list combo: false when there is no such list or item.
    bool takeComboIndex(const QString &combo, int index);
    // Asks the help of number on the active page (see HelpKey).
    void VKHelp(int number);
    // Help keys the wizards share: the model page's phases and the load connection page's.
    static QString phasesHelpKey(int n);
    static QString loadConnHelpKey(int n);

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
    void clearSelection();

    std::map<int, TVKChoiceGroup> m_groups;
    std::map<QString, TVKSpinState> m_spins;
    std::map<QString, TVKComboState> m_combos;
    std::map<QString, bool> m_visible;
    std::map<int, QString> m_help;
    bool m_lastHelpRefresh = false;
    Buttons m_buttons;
    TVKFiringLayout m_firingLayout;
    int m_firingPage = -1;
    // Spin -> what Enter moves the focus to.
    std::map<QString, QString> m_enterTargets;

private:
    TVKRecipes *m_rec = nullptr;
};
