#pragma once
// Editors of the parameter list's value column: a drop-down list for list parameters, an integer
// or a decimal spin for numbers. The value reaches the recipe only when the edit is committed
// (Enter, leaving the cell, a choice in the list), never on a keystroke; an arrow step of the
// integer spin is passed on as it happens. An open editor is filled once, so a refresh of the
// grid never overwrites what the user is typing.
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStyledItemDelegate>

class TVKParamListModel;

// Spin boxes that report their arrow steps (buttons, arrow keys, wheel) and refuse a typed number
// outside their range in words: a plain spin box would drop the keystroke that leaves the range
// (500 becomes 50) or clamp on commit, changing the number without a word. Here the number can be
// typed; committing it (Enter, leaving the box) puts the old value back and shows the range
// message naming the range.
class TVKStepSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
signals:
    void stepped(int value);
};

class TVKStepDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    void stepBy(int steps) override;
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
signals:
    void stepped(double value);
};

// The typed number of a spin box's text (prefix and suffix taken off; the locale's separator or
// '.'), with its count of decimals; false when the text is no number.
bool VKSpinTypedNumber(const QAbstractSpinBox &box, const QString &text, const QString &prefix, const QString &suffix,
                       double *value, int *decimals);
// Shows the range message for lo..hi once the current event is over (a box must not open inside
// the commit of an editor); several refusals in one turn show one box.
void VKShowRangeRefusal(double lo, double hi);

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
