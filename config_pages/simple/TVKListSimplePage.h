#pragma once
// Behaviour of the list-based Simple pages of the table-driven models (SOLVARA, VK58E, TALIX M,
// CL and HP; TaleX, TALIX C, PC/PN and S): the recipe's file commands, the parameter-group items
// that show the recipe's parameter list filtered by group, New with the model's wizard, upload and
// download, the notes and the HTML summary built from the report rows, and the menu level switched
// by a gesture on the title. The form only shows this state and forwards clicks.
//
// The item set is data (a Layout): the SOLVARA-type page and the TALIX PC-type page differ in
// their items, group ranges and visibility rules, not in behaviour.
//
// Opening or showing the page never changes the recipe; only the user's commands do. A model whose
// parameter table is missing offers no command that makes, saves or transfers a recipe.
#include "TVKSimplePageBase.h"
#include "TVKMenu.h"

#include <QString>
#include <Qt>
#include <functional>
#include <vector>

class QWidget;
class TVKRecipesSV3PH;

class TVKListSimplePage final : public TVKSimplePageBase
{
public:
    // Items of the SOLVARA-type page (indexes into its layout).
    enum Item {
        PLMain1, PLNew, PLOpen, PLClose, PLSave, PLSaveAs, PLUpload, PLDownload, PLPRint, PLPrintReport,
        PLMain2, PLOperator, PLSetup, PLConf, PLVk, PLAll,
        ItemCount
    };
    enum class Action { Header, New, Open, Close, Save, SaveAs, Upload, Download, Print, PrintReport, FastSettings, Group };
    // When an item is visible: always; in both states; in the loaded state; loaded at the expert
    // or VK level; loaded at the VK level; as the model decides when the page is made.
    enum class Shown { Always, BothStates, Loaded, Expert, VK, ByModel };
    struct ItemDef
    {
        int id;               // index in its layout
        const char *name;     // the item's name ("PLNew")
        const char *key;      // caption key in the recipe's TabSimpleName section
        const char *design;   // caption when the key has no text
        Action action;
        Shown shown;
        bool captionTest;     // an empty caption hides the item
        int tag;
        int start, end;       // group range Start <= Grp < End of a group item; 0, 0 otherwise
        bool header() const { return action == Action::Header; }
    };
    struct Layout
    {
        const ItemDef *items;
        int count;
        // Every item, file commands too, reacts to its selection (not only the group items).
        bool selectAll;
        // Whether the items shown ByModel are shown for the model active when the page is made.
        bool (*byModel)();
    };
    static const Layout &SolvaraLayout();

    // Pictures of the group items: still to see, seen.
    static constexpr int ImageToDo = 8;
    static constexpr int ImageSeen = 1;

    explicit TVKListSimplePage(TVKRecipesSV3PH &rec, const Layout &layout = SolvaraLayout());

    TVKRecipesSV3PH &Recipe() const { return *m_rec; }
    TVKMenu VKMenus;

    // ---- the page's items ----
    int Count() const { return m_layout->count; }
    const ItemDef &DefAt(int i) const { return m_layout->items[i]; }
    bool IsGroupAt(int i) const { return DefAt(i).action == Action::Group; }
    bool SelectAll() const { return m_layout->selectAll; }
    int16_t MenuLevel() const override { return VKMenus.VKMenuLevel; }

    // ---- what the page shows ----
    bool ItemVisible(int i) const { return m_visible[size_t(i)]; }
    int ItemImage(int i) const { return m_image[size_t(i)]; }
    QString ItemCaption(int i) const;
    int MenuItemCount() const override { return Count(); }
    bool MenuItemIsHeader(int i) const override { return DefAt(i).header(); }
    QString MenuItemCaption(int i) const override { return ItemCaption(i); }
    bool MenuItemVisible(int i) const override { return ItemVisible(i); }
    int MenuItemImage(int i) const override { return ItemImage(i); }
    // A text of this page's section from its own model's table (then the main table).
    QString Text(const QString &key) const;
    // The summary in the program's markup (empty: nothing shown). For a model without its
    // parameter table: why New, Save, Upload and Download are not offered.
    QString Summary() const override;
    // The group item last chosen (-1 before any).
    int ShownGroup() const { return m_shownGroup; }

    // The form's side: dock the list form into the page's right-hand side (it covers the summary
    // until it is closed).
    std::function<void(QWidget *list)> OnDockList;

    // ---- operations ----
    void VKInitEmpityTree() override;
    void VKInitTree() override;
    void VKSetName(const QString &name) override;

    // A click on (or the selection of) an item: a file command, or the choice of a parameter group.
    void ItemClick(int i);
    void New();
    void Open();
    void Close();
    void Save();
    void SaveAs();
    void Upload();
    void Download();
    void Print();
    void PrintReport();
    void FastSettings();
    void SelectGroup(int i);

    // A mouse press on the title: Ctrl+Alt+left toggles the VK level, Ctrl+Shift+left the expert
    // level; the modifiers must match exactly. Returns true when the level was switched.
    bool TitleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;

private:
    void setGroupImages(int image);
    void applyState(bool loaded) override;
    QWidget *list() const;

    TVKRecipesSV3PH *m_rec;
    const Layout *m_layout;
    bool m_byModel = false;
    std::vector<bool> m_visible;
    std::vector<int> m_image;
    int m_shownGroup = -1;
};
