#pragma once
// The balloon hint: a light-yellow speech bubble that fades in and closes itself 5 s after it was
// first shown (a second show while it is up moves it and changes its text, not its time). While
// the pointer is on it, it waits for the pointer to leave before it closes itself.
//
// A balloon belongs to the window it points into. Over a modal window that is not its own, the
// toolkit blocks it: its "x" takes no click and the click lands on whatever lies below it. A
// blocked balloon therefore closes; a modal window that wants balloons owns one
// (`TFormBallon(window)`).
#include "BubbleWidget.h"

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

protected:
    bool event(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    int m_opacity = 0;
};

extern TFormBallon *FormBallon;
