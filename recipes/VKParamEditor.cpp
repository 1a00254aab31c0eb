#include "VKParamEditor.h"

#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <cmath>
#include <utility>

namespace {
QString plain(double x) { return QString::number(x, 'g', 15); }
}

TVKEditorRule VKNumberEditor(const TVKValue &p, int decimals, long double value, double plainStep)
{
    TVKEditorRule s;
    // A scale without raw counts (Max 0) has no raw step: dividing by it would give nothing usable.
    const bool scaled = p.UMMax > p.Max && p.Max > 0;
    if (decimals == 0) {
        s.kind = TVKEditorKind::IntSpin;
        s.min = std::trunc(double(p.UMMin));
        s.max = std::trunc(double(p.UMMax));
        s.step = scaled ? std::floor(std::trunc(double(p.UMMax)) / p.Max) : 1;
        if (s.step < 1)
            s.step = 1;
        s.value = double(TVKValue::RoundHalfEven(value));
    } else {
        s.kind = TVKEditorKind::DecSpin;
        const double scale = double(TVKValue::Pow10(uint16_t(decimals)));
        s.min = double(p.UMMin) / scale;
        s.max = double(p.UMMax) / scale;
        s.step = scaled ? double(p.UMMax) / scale / p.Max : plainStep;
        s.decimals = decimals;
        s.value = double(value);
    }
    s.hint = QStringLiteral("Range=") + plain(s.min) + QLatin1Char('-') + plain(s.max) + QStringLiteral("-Inc=") +
             plain(s.step) + QStringLiteral("-Dec=") + QString::number(decimals);
    return s;
}

TVKEditorRule VKParamEditorRule(const TVKValue &p, const QString &tab, uint16_t word, int decimals, long double value,
                                double plainStep)
{
    if (!p.IsSwitch())
        return VKNumberEditor(p, decimals, value, plainStep);
    TVKEditorRule s;
    s.kind = TVKEditorKind::List;
    s.items = LNG_GetStringItems(tab, p.NumPar.trimmed());
    s.current = LNG_GetIndexItem(tab, p.NumPar.trimmed(), word);
    return s;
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
QString g_refusalText;

void showPendingRefusal()
{
    if (!g_refusalPending)
        return;
    g_refusalPending = false;
    VKShowMsg(std::exchange(g_refusalText, QString()), VKclAlarm, VKbtOk);
}

// Shows a refusal once the current event is over (a box must not open inside the commit of an
// editor); several refusals in one turn show one box. A spin box whose own event made the commit
// shows it as soon as that event is over (commitEventOver): left to the event queue, the box came
// a noticeable while after the old value was back, when the user had moved on.
void showRefusal(const QString &text)
{
    if (g_refusalPending)
        return;
    g_refusalPending = true;
    g_refusalText = text;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { showPendingRefusal(); }, Qt::QueuedConnection);
}

// After a spin box's own Enter or loss of focus, the value is committed (or refused and put back)
// and the box's handlers have run: a refusal made meanwhile is shown now.
void commitEventOver(const QEvent *e)
{
    const bool enter = e->type() == QEvent::KeyPress
                       && (static_cast<const QKeyEvent *>(e)->key() == Qt::Key_Return
                           || static_cast<const QKeyEvent *>(e)->key() == Qt::Key_Enter);
    if (enter || e->type() == QEvent::FocusOut)
        showPendingRefusal();
}

// The number before a trailing decimal point ("2." is 2 on its way to 2.5); empty when the text
// does not end so.
QString beforeTrailingPoint(const QAbstractSpinBox &box, const QString &bare)
{
    for (const QString &sep : {box.locale().decimalPoint(), QStringLiteral(".")}) {
        if (bare.size() <= sep.size() || !bare.endsWith(sep))
            continue;
        const QString number = bare.left(bare.size() - sep.size());
        double v = 0;
        int d = 0;
        if (VKSpinTypedNumber(box, number, QString(), QString(), &v, &d))
            return number;
    }
    return QString();
}

// A number on its way: a sign alone, or digits ending in the decimal point.
bool unfinishedNumber(const QAbstractSpinBox &box, const QString &text, const QString &prefix, const QString &suffix)
{
    const QString bare = bareText(text, prefix, suffix);
    return bare == QLatin1String("-") || bare == QLatin1String("+") || !beforeTrailingPoint(box, bare).isEmpty();
}

// A committed "2." is the number 2: the point alone adds no decimal.
void dropTrailingPoint(const QAbstractSpinBox &box, QString &text, const QString &prefix, const QString &suffix)
{
    const QString number = beforeTrailingPoint(box, bareText(text, prefix, suffix));
    if (!number.isEmpty())
        text = prefix + number + suffix;
}

// A number out of range, or with more decimals than the box takes, is worth finishing: the
// commit refuses it in words. The box's own validator would drop the keystroke instead (500
// becomes 50, 2.57 becomes 2.5).
QValidator::State relaxed(QValidator::State base, const QAbstractSpinBox &box, const QString &text,
                          const QString &prefix, const QString &suffix, double lo, double hi, int maxDecimals)
{
    if (base != QValidator::Invalid)
        return base;
    if (unfinishedNumber(box, text, prefix, suffix))
        return QValidator::Intermediate;
    double v = 0;
    int d = 0;
    if (VKSpinTypedNumber(box, text, prefix, suffix, &v, &d) && (d > maxDecimals || v < lo || v > hi))
        return QValidator::Intermediate;
    return base;
}

// On commit: a number out of range, or finer than the box's step of one last decimal, is refused
// (the old value's text back) and reported. Nothing is rounded or clamped without a word.
bool refuseTyped(const QAbstractSpinBox &box, QString &text, const QString &prefix, const QString &suffix, double lo,
                 double hi, int maxDecimals, const QString &oldText)
{
    double v = 0;
    int d = 0;
    if (!VKSpinTypedNumber(box, text, prefix, suffix, &v, &d))
        return false;
    if (v < lo || v > hi)
        VKShowRangeRefusal(lo, hi);
    else if (d > maxDecimals)
        showRefusal(TVKValue::StepMessage(1 / TVKValue::Pow10(uint16_t(maxDecimals))));
    else
        return false;
    text = oldText;
    return true;
}
} // namespace

void VKShowRangeRefusal(double lo, double hi) { showRefusal(TVKValue::RangeMessage(lo, hi)); }

bool TVKStepSpinBox::event(QEvent *e)
{
    const bool done = QSpinBox::event(e);
    commitEventOver(e);
    return done;
}

bool TVKStepDoubleSpinBox::event(QEvent *e)
{
    const bool done = QDoubleSpinBox::event(e);
    commitEventOver(e);
    return done;
}

QValidator::State TVKStepSpinBox::validate(QString &text, int &pos) const
{
    return relaxed(QSpinBox::validate(text, pos), *this, text, prefix(), suffix(), minimum(), maximum(), 0);
}

void TVKStepSpinBox::fixup(QString &text) const
{
    dropTrailingPoint(*this, text, prefix(), suffix());
    if (!refuseTyped(*this, text, prefix(), suffix(), minimum(), maximum(), 0,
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
    // A trailing point needs no dropping here: the decimal box reads "2." as 2 itself.
    if (!refuseTyped(*this, text, prefix(), suffix(), minimum(), maximum(), decimals(),
                     prefix() + textFromValue(value()) + suffix()))
        QDoubleSpinBox::fixup(text);
}

TVKStepSpinBox *VKCreateIntSpin(QWidget *parent, const TVKEditorRule &rule)
{
    auto *sb = new TVKStepSpinBox(parent);
    sb->setRange(int(rule.min), int(rule.max));
    sb->setSingleStep(int(rule.step));
    sb->setKeyboardTracking(false);
    sb->setToolTip(rule.hint);
    return sb;
}

TVKStepDoubleSpinBox *VKCreateDecSpin(QWidget *parent, const TVKEditorRule &rule)
{
    auto *sb = new TVKStepDoubleSpinBox(parent);
    sb->setDecimals(rule.decimals);
    sb->setRange(rule.min, rule.max);
    sb->setSingleStep(rule.step);
    sb->setKeyboardTracking(false);
    sb->setToolTip(rule.hint);
    return sb;
}

namespace {
const char *const kLoaded = "vkLoaded";
const char *const kInitial = "vkInitial";   // the value the editor opened with
} // namespace

bool VKLoadEditor(QWidget *editor, const TVKEditorRule &rule)
{
    if (editor->property(kLoaded).toBool())
        return false;
    editor->setProperty(kLoaded, true);
    if (auto *cb = qobject_cast<QComboBox *>(editor)) {
        cb->setCurrentIndex(rule.current);
        editor->setProperty(kInitial, cb->currentIndex());
    } else if (auto *sb = qobject_cast<QSpinBox *>(editor)) {
        sb->setValue(int(rule.value));
        editor->setProperty(kInitial, sb->value());
    } else if (auto *db = qobject_cast<QDoubleSpinBox *>(editor)) {
        db->setValue(rule.value);
        editor->setProperty(kInitial, db->value());
    }
    return true;
}

bool VKEditorChanged(QWidget *editor)
{
    if (auto *cb = qobject_cast<QComboBox *>(editor))
        return cb->currentIndex() >= 0 && cb->currentIndex() != editor->property(kInitial).toInt();
    if (auto *sb = qobject_cast<QSpinBox *>(editor)) {
        sb->interpretText();
        return sb->value() != editor->property(kInitial).toInt();
    }
    if (auto *db = qobject_cast<QDoubleSpinBox *>(editor)) {
        db->interpretText();
        return db->value() != editor->property(kInitial).toDouble();
    }
    return false;
}
