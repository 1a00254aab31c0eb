#pragma once
// Behaviour of the list-based Simple page of the table-driven models (SOLVARA, VK58E, TALIX M,
// CL and HP): the recipe's file commands, the parameter-group items that show the recipe's
// parameter list filtered by group, New with the model's wizard, upload and download, the notes
// and the HTML summary built from the report rows, and the menu level switched by a gesture on
// the title. The form only shows this state and forwards clicks.
//
// Opening or showing the page never changes the recipe; only the user's commands do.
#include "TVKMenu.h"

#include <QString>
#include <Qt>
#include <array>
#include <functional>

class QWidget;
class TVKRecipesSV3PH;

class TVKListSimplePage
{
public:
    enum Item {
        PLMain1, PLNew, PLOpen, PLClose, PLSave, PLSaveAs, PLUpload, PLDownload, PLPRint, PLPrintReport,
        PLMain2, PLOperator, PLSetup, PLConf, PLVk, PLAll,
        ItemCount
    };
    struct ItemDef
    {
        Item id;
        const char *name;     // the item's name ("PLNew")
        const char *key;      // caption key in the recipe's TabSimpleName section
        const char *design;   // caption when the key has no text
        bool header;
        int start, end;       // group range Start <= Grp < End of a group item; 0, 0 otherwise
    };
    static const ItemDef &Def(Item i);
    static bool IsGroupItem(Item i) { return Def(i).end > 0; }

    // Pictures of the group items: still to see, seen.
    static constexpr int ImageToDo = 8;
    static constexpr int ImageSeen = 1;

    explicit TVKListSimplePage(TVKRecipesSV3PH &rec);

    TVKRecipesSV3PH &Recipe() const { return *m_rec; }
    TVKMenu VKMenus;

    // ---- what the page shows ----
    bool ItemVisible(Item i) const { return m_visible[i]; }
    int ItemImage(Item i) const { return m_image[i]; }
    QString ItemCaption(Item i) const;
    // A text of this page's section from its own model's table (then the main table).
    QString Text(const QString &key) const;
    QString Title() const { return m_title; }
    QString NameText() const { return m_name; }
    QString NoteText() const { return m_note; }
    // The summary in the program's markup (empty: nothing shown).
    QString Summary() const { return m_summary; }
    // The group item last chosen (ItemCount before any).
    Item ShownGroup() const { return m_shownGroup; }

    // The form's side: re-read the state above / dock the list form into the page's right-hand
    // side (it covers the summary until it is closed).
    std::function<void()> OnChanged;
    std::function<void(QWidget *list)> OnDockList;

    // ---- operations ----
    void FormShow();
    void VKInitEmpityTree();
    void VKInitTree();
    void VKPrintSummary();
    void VKClearSummary();
    // With chapter 0 and item 0: frees the transfer address dialogs, so the next transfer makes
    // them afresh.
    void VKFRLoadFrame(int chapter, int item);
    void VKSetNotes(const QString &notes);
    void VKSetName(const QString &name);

    // A click on an item: a file command, or the choice of a parameter group.
    void ItemClick(Item i);
    void New();
    void Open();
    void Close();
    void Save();
    void SaveAs();
    void Upload();
    void Download();
    void Print();
    void PrintReport();
    void SelectGroup(Item i);

    // The user edited the notes box (the box takes at most NoteMaxTyped typed characters).
    void NoteChanged(const QString &text);
    static constexpr int NoteMaxTyped = 200;
    // A click on the notes box: the notes editor; OK copies its text back.
    void NoteClick();
    // A mouse press on the title: Ctrl+Alt+left toggles the VK level, Ctrl+Shift+left the expert
    // level; the modifiers must match exactly. Returns true when the level was switched.
    bool TitleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

private:
    void activate() const;
    void setGroupImages(int image);
    void applyState(bool loaded);
    void changed();
    QWidget *list() const;

    TVKRecipesSV3PH *m_rec;
    std::array<bool, ItemCount> m_visible{};
    std::array<int, ItemCount> m_image{};
    QString m_title;
    QString m_name;
    QString m_note;
    QString m_summary;
    Item m_shownGroup = ItemCount;
};
