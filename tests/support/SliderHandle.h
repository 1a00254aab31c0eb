#pragma once
// Where a slider's handle is drawn: a press there takes the handle, one beside it the groove.
#include <QRect>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

inline QRect SliderHandleRect(QSlider *slider)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                            : !slider->invertedAppearance();
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
}
