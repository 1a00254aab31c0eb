#pragma once
// The editor of one parameter's value, as every grid and dialog that edits parameters offers it:
// a list for a parameter chosen by name ("Sw"), otherwise an integer or a decimal spin whose
// limits, step, precision and hint follow from the parameter's scale. Built here once so that
// the grids cannot drift apart.
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;
class TVKValue;

enum class TVKEditorKind { None, List, IntSpin, DecSpin, Text };   // Text: two upper-case characters

struct TVKEditorRule
{
    TVKEditorKind kind = TVKEditorKind::None;
    QStringList items;   // List: the item texts
    int current = -1;    // List: index of the value's item
    double min = 0, max = 0, step = 1;
    int decimals = 0;
    double value = 0;    // spins: the value the editor opens with
    QString hint;        // "Range=0-100-Inc=1-Dec=0"
};

// Spin editor of a number parameter shown with `decimals` decimals, opening at the engineering
// value `value`. An integer spin steps by as many engineering units as one raw count covers (1
// when the scale has none); a decimal spin steps by one raw count's worth when the scale has raw
// counts coarser than its units, otherwise by `plainStep`.
TVKEditorRule VKNumberEditor(const TVKValue &p, int decimals, long double value, double plainStep = 0.1);
// The editor of parameter p as every grid offers it: for a list parameter ("Sw") the items of its
// key in language section `tab`, the item of `word` current; otherwise VKNumberEditor.
TVKEditorRule VKParamEditorRule(const TVKValue &p, const QString &tab, uint16_t word, int decimals, long double value,
                                double plainStep = 0.1);

// Spin boxes that report their arrow steps (buttons, arrow keys, wheel) and refuse in words a typed
// number outside their range or with more decimals than they take: a plain spin box would drop
// the keystroke (500 becomes 50, 2.57 becomes 2.5) or clamp on commit, changing the number
// without a word. Here the number can be typed; committing it (Enter, leaving the box) puts the
// old value back and shows the range message, or the message that names the step.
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

protected:
    bool event(QEvent *e) override;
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

protected:
    bool event(QEvent *e) override;
};

// The typed number of a spin box's text (prefix and suffix taken off; the locale's separator or
// '.'), with its count of decimals; false when the text is no number.
bool VKSpinTypedNumber(const QAbstractSpinBox &box, const QString &text, const QString &prefix, const QString &suffix,
                       double *value, int *decimals);
// Shows the range message for lo..hi once the current event is over (a box must not open inside
// the commit of an editor); several refusals in one turn show one box. A refusal made by one of
// the spin boxes above in its own commit (Enter, leaving it) shows as soon as that commit is over,
// together with the old value it put back.
void VKShowRangeRefusal(double lo, double hi);

// The spin box of an IntSpin or DecSpin editor rule, with its limits, step, precision and hint; the
// caller connects its `stepped` signal. Values are typed in full: nothing is taken on a keystroke.
TVKStepSpinBox *VKCreateIntSpin(QWidget *parent, const TVKEditorRule &rule);
TVKStepDoubleSpinBox *VKCreateDecSpin(QWidget *parent, const TVKEditorRule &rule);

// Fills a grid's list or spin editor from its rule, once: a refresh of the grid while it is open
// must not overwrite what the user is typing. The value it opened with is kept for
// VKEditorChanged. False when the editor had been filled already (other editors are only marked).
bool VKLoadEditor(QWidget *editor, const TVKEditorRule &rule);
// Whether a list or spin editor filled by VKLoadEditor now holds another value than it opened
// with, its typed text taken first: moving through the cells changes nothing.
bool VKEditorChanged(QWidget *editor);
