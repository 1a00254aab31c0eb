#pragma once
// Editors of the Expert tables' value column: a list for "Sw" parameters, two upper-case
// characters for "txt", an integer or a decimal spin for numbers (the parameter list's spin
// boxes). The table is live: an edit reaches the unit once, when it is committed (Enter, moving
// on to another cell or control of the page, a choice in the open list or by keys; a held key
// in the list is one choice), never on a keystroke or an arrow step; Escape, or leaving the page,
// drops it and the unit keeps its value (the application's policy for live controls leaves or
// drops a live grid's cell editors alike). An editor opens only on a value the grid shows of a
// unit that passed its check. The wheel changes no editor (the application's wheel
// policy). An open editor is filled once, and the table is told which row is being edited so
// the refresh leaves its text alone.
#include <QStyledItemDelegate>

class TVKExpertTable;

class TVKExpertDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TVKExpertDelegate(TVKExpertTable *table, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    TVKExpertTable *m_table;
};
