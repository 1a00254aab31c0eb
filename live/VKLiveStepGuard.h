#pragma once
// Keeps a slider whose steps write to the unit from stepping when it must not.
//
// A slider steps on its own after a press on its track until the mouse is released. A message box opened from one of those steps takes the
// release, so the control would go on stepping behind the box, each step raising another box
// and, once writing is allowed, sending a write of its own. Guarded:
// - a press (mouse or key) while the page is off line steps nothing and raises exactly one
//   message, the page's own "not on line" text;
// - the wheel never reaches the control (the application's wheel policy passes every turn on to
//   the page), and a drag reports its value once, on release;
// - a step that arrives while a modal window is open, or while the control lacks the focus, is
//   refused: Allowed() is false, the stepping is stopped and the slider goes back to the value it
//   had before that step.
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractSlider;
class QWidget;

class VKLiveStepGuard : public QObject
{
    Q_OBJECT
public:
    // onLine: the page is on line (asked without any message); tellOffline: shows the page's
    // one message for an action made off line.
    VKLiveStepGuard(QAbstractSlider *slider, std::function<bool()> onLine, std::function<void()> tellOffline);

    // To be asked first by the control's change handler: false when this step must write nothing
    // (it has then been undone and the stepping stopped).
    bool Allowed();
    // Whether a step is allowed now (no side effect).
    bool CanStep() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopStepping();
    QPointer<QWidget> m_control;
    QAbstractSlider *m_slider = nullptr;
    std::function<bool()> m_onLine;
    std::function<void()> m_tellOffline;
    int m_last = 0;
    bool m_telling = false;
};
