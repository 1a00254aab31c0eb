#pragma once
// Editors of the parameter list's value column: a drop-down list for list parameters, an integer
// or a decimal spin for numbers. The value reaches the recipe only when the edit is committed
// (Enter, leaving the cell, a choice in the list), never on a keystroke; an arrow step of the
// integer spin is passed on as it happens. An open editor is filled once, so a refresh of the
// grid never overwrites what the user is typing.
#include "VKParamEditor.h"

#include <QStyledItemDelegate>

class TVKParamListModel;

class TVKParamListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TVKParamListDelegate(TVKParamListModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TVKParamListModel *m_model;
};
