#pragma once
// Controls that change a value (spin boxes, sliders and dials, combo boxes, tab bars) take the
// wheel only once the user has put the focus on them; over any other of them the wheel scrolls
// whatever holds them, as it does over a label.
//
// A page scrolled with the wheel slides its controls under the pointer. Left to the toolkit,
// the first one to pass under it takes the focus from the wheel and the remaining steps as
// value changes, and on a live page every such change is a write to the unit. So:
// - these controls no longer take the focus from the wheel (a click or the Tab key gives it),
//   which also keeps the keys away from a control the user has not chosen;
// - a wheel turn over one that lacks the focus is passed on to its parents unseen by it.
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
    static void fitFocusPolicy(QWidget *w);
};
