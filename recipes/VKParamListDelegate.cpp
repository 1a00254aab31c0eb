#include "VKParamListDelegate.h"
#include "VKParamList.h"
#include "TVKValue.h"
#include "VKMsgBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLocale>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QLineEdit>

namespace {
const char *const kChosen = "vkChosen";     // a list item was picked
}

namespace {
// Parameter row of a grid cell: the grid may show the list through a grouping proxy.
QModelIndex sourceOf(const QModelIndex &index)
{
    if (auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        return proxy->mapToSource(index);
    return index;
}
}

TVKParamListDelegate::TVKParamListDelegate(TVKParamListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QWidget *TVKParamListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &gridIndex) const
{
    const QModelIndex index = sourceOf(gridIndex);
    if (!index.isValid())
        return nullptr;
    const int row = index.row();
    if (!m_model->CanEdit(row, index.column()))
        return nullptr;
    const TVKParamListModel::EditorRule ed = m_model->EditorFor(row);
    auto *self = const_cast<TVKParamListDelegate *>(this);
    switch (ed.kind) {
    case TVKParamListModel::EditorKind::List: {
        auto *cb = new QComboBox(parent);
        cb->setEditable(false);
        cb->addItems(ed.items);
        cb->view()->setMinimumWidth(200);
        // A choice in the list is the user's action: it is committed at once.
        connect(cb, QOverload<int>::of(&QComboBox::activated), self, [self, cb] {
            cb->setProperty(kChosen, true);
            emit self->commitData(cb);
            emit self->closeEditor(cb, QAbstractItemDelegate::SubmitModelCache);
        });
        return cb;
    }
    case TVKParamListModel::EditorKind::IntSpin: {
        auto *sb = VKCreateIntSpin(parent, ed);
        TVKParamListModel *model = m_model;
        connect(sb, &TVKStepSpinBox::stepped, self, [model, row](int v) { model->SpinClick(row, v); });
        return sb;
    }
    case TVKParamListModel::EditorKind::DecSpin:
        return VKCreateDecSpin(parent, ed);
    case TVKParamListModel::EditorKind::None:
    case TVKParamListModel::EditorKind::Text: break;
    }
    return nullptr;
}

void TVKParamListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once when it opens; later refreshes of the cell leave the user's text alone.
    VKLoadEditor(editor, m_model->EditorFor(sourceOf(index).row()));
}

void TVKParamListDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    // Only what the user changed is stored: moving through the cells stores nothing.
    const QModelIndex source = sourceOf(index);
    if (!source.isValid())
        return;
    const int row = source.row();
    if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        if (cb->currentIndex() < 0 || !cb->property(kChosen).toBool())
            return;
        m_model->ComboChange(row, cb->currentIndex());
        m_model->CellValidate(row, cb->currentText());
    } else if (auto *sb = qobject_cast<QSpinBox *>(editor)) {
        if (VKEditorChanged(sb))
            m_model->CellValidate(row, QString::number(sb->value()));
    } else if (auto *db = qobject_cast<QDoubleSpinBox *>(editor)) {
        if (VKEditorChanged(db))
            m_model->CellValidate(row, QString::number(db->value(), 'f', db->decimals()));
    }
}
