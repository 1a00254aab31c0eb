#include "VKParamEditor.h"

#include "TVKValue.h"
#include "VKMsgBox.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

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
