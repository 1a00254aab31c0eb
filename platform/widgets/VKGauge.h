#pragma once
// A round dial: an arc from minimum to maximum with a split (limit) mark, a main needle and up to
// two extra needles whose opacity can be set (phase currents), the maximum written as text. Until
// it is given a value the dial shows no needle: a needle at 0 would read as a reading of 0.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class VKGauge : public QWidget
{
    Q_OBJECT
public:
    explicit VKGauge(QWidget *parent = nullptr);

    void setMaximum(double max);   // a maximum of 0 or below is taken as 1
    double maximum() const { return m_max; }
    void setPosition(double v);
    double position() const { return m_pos; }
    // A position has been given: the needles are drawn.
    bool hasValue() const { return m_hasValue; }
    void setMaxText(const QString &t);
    QString maxText() const { return m_maxText; }
    void setTitle(const QString &t);
    // Split: the part of the arc above this value is drawn in its colour (limit).
    void setSplitPosition(double v);
    double splitPosition() const { return m_split; }
    void setSplitColour(const QColor &c);
    QColor splitColour() const { return m_splitColour; }
    void setNeedleColour(const QColor &c);
    // Extra needles 1 and 2; a needle given no number (NaN) has no value and is not drawn.
    void setExtraNeedle(int i, double v);
    void setExtraOpacity(int alpha);   // 0 (hidden) .. 255
    int extraOpacity() const { return m_extraAlpha; }

    QSize sizeHint() const override { return {150, 120}; }

    // Where the half dial and the "0" / maximum labels under it are drawn.
    QRectF DialRect() const;
    QRectF ScaleLabelRect() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_max = 100;
    double m_pos = 0;
    bool m_hasValue = false;
    double m_split = -1;
    double m_extra[2] = {0, 0};
    int m_extraAlpha = 0;
    QString m_maxText;
    QString m_title;
    QColor m_splitColour{255, 128, 0};
    QColor m_needleColour{128, 128, 128};
};
