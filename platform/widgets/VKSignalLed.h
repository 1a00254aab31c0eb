#pragma once
// A round signal light: lit in its colour, dark grey when off; an optional caption beside it.
#include <QColor>
#include <QString>
#include <QWidget>

class VKSignalLed : public QWidget
{
    Q_OBJECT
public:
    explicit VKSignalLed(QWidget *parent = nullptr, const QColor &onColour = QColor(0, 200, 0));

    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setOnColour(const QColor &c);
    QColor onColour() const { return m_colour; }
    void setCaption(const QString &t);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_on = false;
    QColor m_colour;
    QString m_caption;
};
