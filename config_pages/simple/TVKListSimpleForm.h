#pragma once
// Form of the list-based Simple pages: the Simple page frame (TVKSimpleFrame) with the page's file
// commands and parameter groups, over whose summary the recipe's parameter list is docked when a
// group is chosen. The behaviour and the item set are TVKListSimplePage's; this form shows them.
#include "TVKListSimplePage.h"
#include "TVKSimpleFrame.h"

#include <QPointer>

class TVKRecipesSV3PH;

class TVKListSimpleForm : public TVKSimpleFrame
{
    Q_OBJECT
public:
    // Records itself in the recipe (PSimpleMAin) and makes the transfers and the report ask it
    // for its menu level.
    TVKListSimpleForm(TVKRecipesSV3PH &rec, const TVKListSimplePage::Layout &layout, const QString &name,
                      QWidget *parent = nullptr);
    ~TVKListSimpleForm() override;

    TVKListSimplePage Page;

    // The menu item of an entry, and a click on it (as the user's).
    QListWidgetItem *MenuItem(int i) const { return ItemAt(i); }
    void ClickItem(int i);

    // The list form docked over the summary, while it is.
    QWidget *DockedList() const { return m_list; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void dockList(QWidget *list);
    void itemClicked(QListWidgetItem *item);
    void currentItemChanged(QListWidgetItem *current);

    TVKRecipesSV3PH *m_rec;
    QPointer<QWidget> m_list;
};
