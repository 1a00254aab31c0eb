#pragma once
// Behaviour of the guided Simple pages of the VK47 (VK58M) and VK64: the recipe's file commands,
// the topic items that dock one topic page each over the summary, the read and send dialogs, the
// name and note, the HTML summary built from the report rows and the menu level switched by a
// gesture on the title. The models differ only in the data of TVKGuidedModel; the forms show this
// state and forward clicks.
//
// Opening or showing the page never changes the recipe; only the user's commands do.
#include "TVKSimplePageBase.h"

#include <QString>
#include <Qt>
#include <array>
#include <cstdint>
#include <functional>

class TVKRecipes;

// What differs between the guided pages of the two models.
struct TVKGuidedModel
{
    int topicCount;                 // 7 or 8 topic items
    const char *keys[18];           // caption key of every item (Item order), topics included
    const char *design[10];         // caption of the non-topic items when the key has no text
    int images[10];                 // picture of the non-topic items (-1: none)
    bool noteFirstLine;             // the note stores its first line only (else the whole text)
    bool freeDialogsWithTopics;     // NascondiPannelli also frees the read and send dialogs
    bool keepUploadDialog;          // the read dialog stays for the next read unless it ended with OK
    const char *scaleTab;           // tab shown at menu level 1 ("OPScaleVK47")
    bool showRevision;              // lblVersion shows "Rev: " + ActiveRev + " (P121)"
};

class TVKGuidedSimplePage final : public TVKSimplePageBase
{
public:
    enum Item {
        PLMain1, PLNew, PLOpen, PLClose, PLSave, PLSaveAs, PLUpload, PLDownload, PLPRint, PLMain2,
        PLItem1, PLItem2, PLItem3, PLItem4, PLItem5, PLItem6, PLItem7, PLItem8,
        ItemCount
    };
    static constexpr int MaxTopics = 8;
    // Pictures of the topic items: not opened since the last VKInitTree, opened.
    static constexpr int ImageToDo = 8;
    static constexpr int ImageSeen = 1;

    static const TVKGuidedModel VK47;
    static const TVKGuidedModel VK64;

    TVKGuidedSimplePage(TVKRecipes &rec, const TVKGuidedModel &model);

    TVKRecipes &Recipe() const { return *m_rec; }
    const TVKGuidedModel &Model() const { return *m_model; }
    static bool IsHeader(Item i) { return i == PLMain1 || i == PLMain2; }
    static bool IsTopic(Item i) { return i >= PLItem1; }
    // Topic number 1.. of a topic item (0 for the others).
    static int TopicOf(Item i) { return IsTopic(i) ? int(i) - int(PLItem1) + 1 : 0; }

    // ---- what the page shows ----
    bool ItemVisible(Item i) const { return m_visible[i]; }
    int ItemImage(Item i) const;
    QString ItemCaption(Item i) const;
    int MenuItemCount() const override { return ItemCount; }
    bool MenuItemIsHeader(int i) const override { return IsHeader(Item(i)); }
    QString MenuItemCaption(int i) const override { return ItemCaption(Item(i)); }
    bool MenuItemVisible(int i) const override { return ItemVisible(Item(i)); }
    int MenuItemImage(int i) const override { return ItemImage(Item(i)); }
    // lblVersion: empty where the model shows no revision.
    QString VersionText() const;
    // Number of the docked topic page, 0 when the summary shows.
    int DockedTopic() const { return m_docked; }
    int16_t VKMenuLevel = 0;
    int16_t MenuLevel() const override { return VKMenuLevel; }

    // The form's side: create and dock topic page n over the summary; free the docked topic page
    // (freed, not closed).
    std::function<void(int topic)> OnDockTopic;
    std::function<void()> OnFreeTopic;

    // ---- operations ----
    void VKInitEmpityTree() override;
    void VKInitTree() override;
    void NascondiPannelli();
    void VKSetName(const QString &name) override;

    void ItemClick(Item i);
    void New();
    void Open();
    void Close();
    void Save();
    void SaveAs();
    void Upload();
    void Download();
    void Print();
    void SelectTopic(int topic);

    // Mouse press on the title: exactly left button with Ctrl+Shift or Ctrl+Alt toggles the menu
    // level between 0 and 1 and shows the Scale tab at 1. True when the level changed.
    bool TitleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;

private:
    void applyState(bool loaded) override;
    QString notesToStore(const QString &text) const override;

    TVKRecipes *m_rec;
    const TVKGuidedModel *m_model;
    std::array<bool, ItemCount> m_visible{};
    std::array<int, MaxTopics> m_topicImage{};
    int m_docked = 0;
};
