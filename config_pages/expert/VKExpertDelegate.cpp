#include "VKExpertDelegate.h"

#include "VKExpertTable.h"
#include "VKParamListDelegate.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
const char *const kTyped = "vkTyped";   // the text editor's text when it opened

// Table row of a grid cell: the grid shows the table through the search filter.
QModelIndex sourceOf(const QModelIndex &index)
{
    if (auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        return proxy->mapToSource(index);
    return index;
}
} // namespace

TVKExpertDelegate::TVKExpertDelegate(TVKExpertTable *table, QObject *parent) : QStyledItemDelegate(parent), m_table(table) {}

QWidget *TVKExpertDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &gridIndex) const
{
    const QModelIndex index = sourceOf(gridIndex);
    // No editor while no checked unit's value is shown: it would start from a value the grid
    // does not show (a unit refused, or nothing read yet).
    if (!index.isValid() || index.column() != TVKExpertTable::ColValue || !m_table->CanOpenEditor(index.row()))
        return nullptr;
    const int row = index.row();
    const TVKExpertTable::EditorRule ed = m_table->EditorFor(row);
    auto *self = const_cast<TVKExpertDelegate *>(this);
    TVKExpertTable *table = m_table;
    QWidget *editor = nullptr;
    using K = TVKExpertTable::EditorKind;
    switch (ed.kind) {
    case K::List: {
        auto *cb = new QComboBox(parent);
        cb->addItems(ed.items);
        cb->view()->setMinimumWidth(200);   // the value column is narrow
        // A choice in the open list, or by keys, commits the edit; the wheel never reaches it.
        connect(cb, QOverload<int>::of(&QComboBox::activated), self, [self, cb, table, row](int i) {
            table->ComboChange(row, i);
            emit self->commitData(cb);
            emit self->closeEditor(cb, QAbstractItemDelegate::SubmitModelCache);
        });
        editor = cb;
        break;
    }
    case K::Text: {
        auto *le = new QLineEdit(parent);
        le->setMaxLength(2);
        connect(le, &QLineEdit::textEdited, le, [le](const QString &t) {
            const int pos = le->cursorPosition();
            le->setText(t.toUpper());
            le->setCursorPosition(pos);
        });
        editor = le;
        break;
    }
    // The arrows only move the number in the cell: it reaches the unit once, when the edit is
    // committed, and Escape leaves the unit as it was.
    case K::IntSpin: editor = VKCreateIntSpin(parent, ed); break;
    case K::DecSpin: editor = VKCreateDecSpin(parent, ed); break;
    case K::None: return nullptr;
    }
    m_table->SetEditingRow(row);
    return editor;
}

void TVKExpertDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_table->EditingRow() == sourceOf(index).row())
        m_table->SetEditingRow(-1);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TVKExpertDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int row = sourceOf(index).row();
    if (!VKLoadEditor(editor, m_table->EditorFor(row)))
        return;
    if (auto *le = qobject_cast<QLineEdit *>(editor)) {
        le->setText(m_table->Cell(row, TVKExpertTable::ColValue));
        editor->setProperty(kTyped, le->text());
    }
}

void TVKExpertDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    // Only what the user changed is written: moving through the cells writes nothing.
    const QModelIndex source = sourceOf(index);
    if (!source.isValid())
        return;
    const int row = source.row();
    if (qobject_cast<QComboBox *>(editor)) {
        return;   // the choice was written when it was made
    } else if (auto *sb = qobject_cast<QSpinBox *>(editor)) {
        if (VKEditorChanged(sb))
            m_table->CellValidate(row, QString::number(sb->value()));
    } else if (auto *db = qobject_cast<QDoubleSpinBox *>(editor)) {
        if (VKEditorChanged(db))
            m_table->CellValidate(row, QString::number(db->value(), 'f', db->decimals()));
    } else if (auto *le = qobject_cast<QLineEdit *>(editor)) {
        if (le->text() != editor->property(kTyped).toString())
            m_table->CellValidate(row, le->text());
    }
}
