#pragma once
// Editors of the Expert tables' value column: a list for "Sw" parameters, two upper-case
// characters for "txt", an integer or a decimal spin for numbers (the parameter list's spin
// boxes). A typed value is committed on Enter or on leaving the cell, never on a keystroke; an
// arrow step or a list choice is the user's action and writes at once. An open editor is filled
// once, and the table is told which row is being edited so the refresh leaves its text alone.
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
