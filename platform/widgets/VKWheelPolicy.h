#pragma once
// Controls that change a value (spin boxes, sliders and dials, combo boxes, tab bars) never take
// the wheel, focused or not: over any of them the wheel scrolls whatever holds them, as it does
// over a label, or does nothing.
//
// On a live page every change of such a control is a write to the unit, and neither the pointer
// nor the keyboard focus says the user meant one: a page scrolled with the wheel slides its
// controls under the pointer, and the focus comes unasked (a tab switch hands it to the tab's
// first control, a click that selects a table row opens the cell's editor). So:
// - a wheel turn over one of them is passed on to its parents unseen by it, with or without the
//   focus; the arrows, the keys and a choice in an open list remain the deliberate steps;
// - these controls no longer take the focus from the wheel (a click or the Tab key gives it),
//   which also keeps the keys away from a control the user has not chosen;
// - a slider dragged with the mouse reports its new value once, when the mouse is released,
//   not at every position it passes on the way (keys and clicks on its track step at once).
// Scroll bars are sliders too, but scrolling is what they are for: they keep the wheel.
//
// One filter on the application governs every window, page, dialog and cell editor.
#include <QObject>

class QWidget;

class VKWheelPolicy : public QObject
{
    Q_OBJECT
public:
    // Puts the policy in force for the whole application (a QApplication must exist); a second
    // call changes nothing.
    static void Install();
    // Whether w is one of the controls the policy holds back.
    static bool Governs(const QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VKWheelPolicy(QObject *parent);
    static void fit(QWidget *w);
};
