#pragma once
// Form of the guided Simple pages (VK47, VK64): the Simple page frame (TVKSimpleFrame) with the
// file commands and topic items, a note caption and the version, over whose summary one topic
// page is docked at a time. The behaviour is TVKGuidedSimplePage's; a model's form adds the
// creation of its topic pages.
#include "TVKGuidedSimplePage.h"
#include "TVKSimpleFrame.h"

#include <QPointer>
#include <cstdint>

class TVKGuidedSimpleForm : public TVKSimpleFrame
{
    Q_OBJECT
public:
    // Records itself in the recipe (PSimpleMAin) and hooks the transfers to it.
    TVKGuidedSimpleForm(TVKRecipes &rec, const TVKGuidedModel &model, QWidget *parent = nullptr);
    ~TVKGuidedSimpleForm() override;

    TVKGuidedSimplePage Page;

    void FormShow() { Page.FormShow(); }
    void NascondiPannelli() { Page.NascondiPannelli(); }

    QListWidgetItem *MenuItem(TVKGuidedSimplePage::Item i) const { return ItemAt(i); }
    // A click on an item, as the user's (hidden items do nothing).
    void ClickItem(TVKGuidedSimplePage::Item i);
    // The docked topic page, or null.
    QWidget *DockedTopic() const { return m_topic; }

    QLabel *lblNoteRec = nullptr;
    QLabel *lblVersion = nullptr;
    // Menu level of the option list (0 or 1), switched by the title gesture.
    int16_t &VKMenuLevel;

protected:
    // Creates topic page n of the model (the form records it in its global).
    virtual QWidget *CreateTopic(int topic) = 0;
    // Topic n (from 1) is the n-th of Pages, made on the model's recipe; none for another number
    // or when the recipe is not of the model's kind.
    template <class Rec, class... Pages>
    static QWidget *makeTopic(Rec *rec, int topic)
    {
        if (!rec)
            return nullptr;
        QWidget *made = nullptr;
        int n = 0;
        ((++n == topic ? (made = new Pages(*rec)) : nullptr), ...);
        return made;
    }
    void showMore() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void dockTopic(int topic);
    void freeTopic();
    void itemClicked(QListWidgetItem *item);

    QPointer<QWidget> m_topic;
};
