#include "VKParamEditor.h"

#include "TVKValue.h"

#include <cmath>

namespace {
QString plain(double x) { return QString::number(x, 'g', 15); }
}

TVKEditorSpec VKNumberEditor(const TVKValue &p, int decimals, long double value, double plainStep)
{
    TVKEditorSpec s;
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

TVKStepSpinBox *VKCreateIntSpin(QWidget *parent, const TVKEditorSpec &spec)
{
    auto *sb = new TVKStepSpinBox(parent);
    sb->setRange(int(spec.min), int(spec.max));
    sb->setSingleStep(int(spec.step));
    sb->setKeyboardTracking(false);
    sb->setToolTip(spec.hint);
    return sb;
}

TVKStepDoubleSpinBox *VKCreateDecSpin(QWidget *parent, const TVKEditorSpec &spec)
{
    auto *sb = new TVKStepDoubleSpinBox(parent);
    sb->setDecimals(spec.decimals);
    sb->setRange(spec.min, spec.max);
    sb->setSingleStep(spec.step);
    sb->setKeyboardTracking(false);
    sb->setToolTip(spec.hint);
    return sb;
}
