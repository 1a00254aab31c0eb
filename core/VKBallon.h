#pragma once
// The balloon hint: a light-yellow speech bubble that fades in and closes itself 5 s after it was
// shown; a new text shown while it is up gets its whole time (the same text again moves it, not
// its time). While the pointer is on it, it waits for the pointer to leave before it closes
// itself. A balloon that closes itself just as the user clicks at it (its "x" above all) does not
// hand that click to what lay under it: a press where it was, within a second of its going, is
// taken by the balloon's place, not by the control below.
//
// A balloon belongs to the window it points into. Over a modal window that is not its own, the
// toolkit blocks it: its "x" takes no click and the click lands on whatever lies below it. A
// blocked balloon therefore closes; a modal window that wants balloons owns one
// (`TFormBallon(window)`).
#include "BubbleWidget.h"

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>

class TFormBallon : public BubbleWidget
{
    Q_OBJECT
public:
    explicit TFormBallon(QWidget *parent = nullptr);
    ~TFormBallon() override;

    // Pointer at the top left, the bubble's body at y + pointer indent.
    void VKShow(int x, int y, const QString &text);
    // Top-left corner at the screen point (x, y).
    void VKShow(int x, int y, PointerPos pos, const QString &text);

    int opacity() const { return m_opacity; }   // 0..250, raised by 10 every 100 ms while below 245
    QTimer TimerHide;
    QTimer TimerFade;

    // How long after closing itself the balloon's place still takes a press.
    static constexpr int ShieldMs = 1000;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // Closes the balloon without the user asking (its time is up, a modal window blocks it).
    void closeUnasked();
    int m_opacity = 0;
    QRect m_shieldArea;          // where the balloon was when it closed itself
    QElapsedTimer m_shieldSince;
    bool m_swallowRelease = false;
};

extern TFormBallon *FormBallon;
