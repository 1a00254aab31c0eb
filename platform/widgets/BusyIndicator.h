#pragma once
// Small circular "working" indicator: a ring of dots whose bright dot moves one step per interval
// while the indicator is running and enabled. Stands in for the circular progress controls of the
// status bar (CPSearch) and the wait box (scanner).
#include <QTimer>
#include <QWidget>

class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    void setInterval(int ms);
    int interval() const { return m_timer.interval(); }
    void setStep(int degrees) { m_step = degrees; }
    bool isRunning() const { return m_timer.isActive(); }
    int position() const { return m_angle; }

    QSize sizeHint() const override { return {24, 24}; }

public slots:
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    int m_step = 30;
};
