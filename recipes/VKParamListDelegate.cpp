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
const char *const kLoaded = "vkLoaded";
const char *const kInitial = "vkInitial";   // value shown when the editor opened
const char *const kChosen = "vkChosen";     // a list item was picked
}

void TVKStepSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    emit stepped(value());
}

void TVKStepDoubleSpinBox::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    emit stepped(value());
}

namespace {
// The text without the box's prefix and suffix.
QString bareText(const QString &text, const QString &prefix, const QString &suffix)
{
    QString t = text;
    if (!prefix.isEmpty() && t.startsWith(prefix))
        t.remove(0, prefix.size());
    if (!suffix.isEmpty() && t.endsWith(suffix))
        t.chop(suffix.size());
    return t.trimmed();
}
} // namespace

bool VKSpinTypedNumber(const QAbstractSpinBox &box, const QString &text, const QString &prefix, const QString &suffix,
                       double *value, int *decimals)
{
    QString t = bareText(text, prefix, suffix);
    if (t.isEmpty())
        return false;
    const QLocale loc = box.locale();
    bool ok = false;
    double v = loc.toDouble(t, &ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&ok);
    } else {
        t.replace(loc.decimalPoint(), QStringLiteral("."));
    }
    if (!ok)
        return false;
    const int dot = t.indexOf(QLatin1Char('.'));
    *value = v;
    *decimals = dot < 0 ? 0 : int(t.size() - dot - 1);
    return true;
}

namespace {
bool g_refusalPending = false;

// A number out of range is worth finishing: the commit refuses it in words.
QValidator::State relaxed(QValidator::State base, const QAbstractSpinBox &box, const QString &text,
                          const QString &prefix, const QString &suffix, double lo, double hi, int maxDecimals)
{
    if (base != QValidator::Invalid)
        return base;
    // A sign may start a number the range does not hold (-5 on 0..100): refused on commit, not
    // dropped while typing.
    const QString bare = bareText(text, prefix, suffix);
    if (bare == QLatin1String("-") || bare == QLatin1String("+"))
        return QValidator::Intermediate;
    double v = 0;
    int d = 0;
    if (VKSpinTypedNumber(box, text, prefix, suffix, &v, &d) && d <= maxDecimals && (v < lo || v > hi))
        return QValidator::Intermediate;
    return base;
}

// On commit: a number out of range is refused (the old value's text back) and reported.
bool refuseOutOfRange(const QAbstractSpinBox &box, QString &text, const QString &prefix, const QString &suffix,
                      double lo, double hi, const QString &oldText)
{
    double v = 0;
    int d = 0;
    if (!VKSpinTypedNumber(box, text, prefix, suffix, &v, &d) || (v >= lo && v <= hi))
        return false;
    text = oldText;
    VKShowRangeRefusal(lo, hi);
    return true;
}
} // namespace

void VKShowRangeRefusal(double lo, double hi)
{
    if (g_refusalPending)
        return;
    g_refusalPending = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [lo, hi] {
            g_refusalPending = false;
            VKShowMsg(TVKValue::RangeMessage(lo, hi), VKclAlarm, VKbtOk);
        },
        Qt::QueuedConnection);
}

QValidator::State TVKStepSpinBox::validate(QString &text, int &pos) const
{
    return relaxed(QSpinBox::validate(text, pos), *this, text, prefix(), suffix(), minimum(), maximum(), 0);
}

void TVKStepSpinBox::fixup(QString &text) const
{
    if (!refuseOutOfRange(*this, text, prefix(), suffix(), minimum(), maximum(),
                          prefix() + textFromValue(value()) + suffix()))
        QSpinBox::fixup(text);
}

QValidator::State TVKStepDoubleSpinBox::validate(QString &text, int &pos) const
{
    return relaxed(QDoubleSpinBox::validate(text, pos), *this, text, prefix(), suffix(), minimum(), maximum(),
                   decimals());
}

void TVKStepDoubleSpinBox::fixup(QString &text) const
{
    if (!refuseOutOfRange(*this, text, prefix(), suffix(), minimum(), maximum(),
                          prefix() + textFromValue(value()) + suffix()))
        QDoubleSpinBox::fixup(text);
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
    const TVKParamListModel::EditorSpec ed = m_model->EditorFor(row);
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
        auto *sb = new TVKStepSpinBox(parent);
        sb->setRange(int(ed.min), int(ed.max));
        sb->setSingleStep(int(ed.step));
        sb->setKeyboardTracking(false);
        sb->setToolTip(ed.hint);
        TVKParamListModel *model = m_model;
        connect(sb, &TVKStepSpinBox::stepped, self, [model, row](int v) { model->SpinClick(row, v); });
        return sb;
    }
    case TVKParamListModel::EditorKind::DecSpin: {
        auto *sb = new TVKStepDoubleSpinBox(parent);
        sb->setDecimals(ed.decimals);
        sb->setRange(ed.min, ed.max);
        sb->setSingleStep(ed.step);
        sb->setKeyboardTracking(false);
        sb->setToolTip(ed.hint);
        return sb;
    }
    case TVKParamListModel::EditorKind::None:
    case TVKParamListModel::EditorKind::Text: break;
    }
    return nullptr;
}

void TVKParamListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Filled once when it opens; later refreshes of the cell leave the user's text alone.
    if (editor->property(kLoaded).toBool())
        return;
    editor->setProperty(kLoaded, true);
    const TVKParamListModel::EditorSpec ed = m_model->EditorFor(sourceOf(index).row());
    if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        cb->setCurrentIndex(ed.current);
    } else if (auto *sb = qobject_cast<QSpinBox *>(editor)) {
        sb->setValue(int(ed.value));
        editor->setProperty(kInitial, sb->value());
    } else if (auto *db = qobject_cast<QDoubleSpinBox *>(editor)) {
        db->setValue(ed.value);
        editor->setProperty(kInitial, db->value());
    }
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
        sb->interpretText();
        if (sb->value() != editor->property(kInitial).toInt())
            m_model->CellValidate(row, QString::number(sb->value()));
    } else if (auto *db = qobject_cast<QDoubleSpinBox *>(editor)) {
        db->interpretText();
        if (db->value() != editor->property(kInitial).toDouble())
            m_model->CellValidate(row, QString::number(db->value(), 'f', db->decimals()));
    }
}
