#pragma once
// The dialog both new-recipe wizards share: the wizard frame with its pages, the choice buttons of
// each page (laid out in position order, the firing page stacked with the setting groups under
// the pressed button), the size lists and spin edits. It shows the logic's state and passes the
// user's clicks, list choices, committed spin values, Enter and focus to it. A wizard's form adds
// its own controls to the pages with the helpers below.
#include <QDialog>
#include <map>

#include "TVKNewRecipeWizard.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TVKRecipes;
class TVKWizardFrame;

class TVKNewRecipeWizardForm : public QDialog
{
    Q_OBJECT
public:
    // rec: the recipe the answers go to; null: the active recipe at every showing.
    TVKNewRecipeWizardForm(TVKNewRecipeWizardLogic *logic, TVKRecipes *rec, QWidget *parent);
    ~TVKNewRecipeWizardForm() override;

    TVKNewRecipeWizardLogic &Logic() const { return *m_logic; }
    TVKWizardFrame *Frame = nullptr;

    QToolButton *Button(int page, int tag) const;
    QDoubleSpinBox *SpinEdit(const QString &name) const;
    QComboBox *ComboBox(const QString &name) const;
    QGroupBox *FiringGroup(int tag) const;
    // Texts of the wizard's section on its controls, action captions.
    virtual void VKLanguage();
    // Shows the logic's state.
    void ShowState();

protected:
    // Creates the pages in index order (called once from the derived constructor).
    void buildPages(const std::vector<QString> &pageNames, int firstHelpPage, int lastHelpPage);
    // Page content helpers.
    QWidget *page(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    QVBoxLayout *pageColumn(int index) const;
    QLabel *addLabel(int pageIndex, const QString &name, const QString &key, QWidget *into = nullptr);
    QComboBox *addCombo(int pageIndex, const QString &name);
    QDoubleSpinBox *addSpin(const QString &name, QWidget *into);
    // What both wizards show alike: the start page's subtitle, the current page's size list and
    // load current, the voltage page's size list and load voltage.
    void addStartAndSizes(int startPage, int currentPage, int voltagePage);
    // A setting group shown under its firing button.
    QGroupBox *addFiringGroup(int tag, const QString &name, const QString &caption, int height);
    // Label + spin row in a setting group (or on a page).
    QDoubleSpinBox *addSpinRow(QWidget *into, const QString &label, const QString &spinName, const QString &unit);
    // One label + spin row of a firing setting group: the label's text is a key of the wizard's
    // section (keyed) or a text of its own; its name is labelName, or "lbl" + the spin's name.
    struct SettingRow {
        const char *label;
        bool keyed;
        const char *labelName;
        const char *spin;
        const char *unit;
    };
    // A setting group under firing button tag with its rows one under the other.
    void addFiringSettings(int tag, const char *name, int height, std::initializer_list<SettingRow> rows);
    // The pages' columns closed, the texts and the state shown (the end of a wizard's constructor).
    void finishPages();

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // Keys of label texts in the wizard's section, refreshed by VKLanguage.
    std::map<QLabel *, QString> m_labelKeys;
    std::vector<QLabel *> m_titles;

private:
    void layoutButtons();

    TVKNewRecipeWizardLogic *m_logic;
    TVKRecipes *m_rec;
    std::vector<QWidget *> m_pages;
    std::vector<QWidget *> m_areas;
    std::map<std::pair<int, int>, QToolButton *> m_buttons;
    std::map<QString, QDoubleSpinBox *> m_spins;
    std::map<QString, QComboBox *> m_combos;
    std::map<int, QGroupBox *> m_firingGroups;
    bool m_showing = false;
};
