#pragma once
// Link indicator of the TEST pages: a ring of segments turning while enabled; the active segment
// shows the link state in its colour (normal, just connected, link error).
#include <QColor>
#include <QTimer>
#include <QWidget>

class VKScanner : public QWidget
{
    Q_OBJECT
public:
    explicit VKScanner(QWidget *parent = nullptr);

    void setActiveColour(const QColor &c);
    QColor activeColour() const { return m_colour; }
    // Colour of the segment the turn just left; none (invalid) leaves it in the idle colour.
    void setTransitionColour(const QColor &c);
    QColor transitionColour() const { return m_transition; }
    // Turning (enabled) or still.
    void setRunning(bool on);
    bool isRunning() const { return m_timer.isActive(); }
    void setInterval(int ms) { m_timer.setInterval(ms); }

    QSize sizeHint() const override { return {28, 28}; }
    // Never squeezed away: a crowded head row (a long link-status text beside it) must still show
    // the link's colour.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer m_timer;
    QColor m_colour{0xA6, 0xDC, 0xA3};
    QColor m_transition;
    int m_pos = 0;
};
