// The gauge's half dial and the scale labels under it stay inside the widget at any size, so the
// "0" and maximum texts are never cut at the bottom edge.
#include "VKGauge.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

TEST(Gauge, DialAndScaleLabelsStayInsideTheWidget)
{
    const QSize sizes[] = {{220, 110}, {220, 200}, {110, 60}, {300, 300}, {80, 200}, {400, 120}};
    for (const QSize &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width() << "x" << s.height());
        VKGauge g;
        g.resize(s);
        const QRectF inside(g.rect());   // the size the widget accepted
        const QRectF labels = g.ScaleLabelRect();
        EXPECT_TRUE(inside.contains(labels)) << labels.bottom();
        EXPECT_GE(labels.height(), g.fontMetrics().height());
        const QRectF dial = g.DialRect();
        EXPECT_GE(dial.top(), 0);
        EXPECT_LE(dial.center().y(), labels.top());   // the half dial ends above its labels
        EXPECT_LE(dial.right(), g.width());
    }
}

namespace {

// Pixels of a colour on the needle's path at a position (the needle runs from the dial's centre).
int needlePixels(VKGauge &g, double position, const QColor &colour)
{
    QImage img(g.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    g.render(&img);
    const QRectF dial = g.DialRect();
    const double a = 3.14159265358979 * (1.0 - position / g.maximum());
    int hits = 0;
    for (double r = 0.2; r <= 0.8; r += 0.05) {
        const QPoint p = (dial.center() + QPointF(std::cos(a), -std::sin(a)) * dial.width() / 2 * r).toPoint();
        if (img.rect().contains(p) && img.pixelColor(p) == colour)
            ++hits;
    }
    return hits;
}

} // namespace

// A gauge that has been given no value draws no needle (a needle lying at 0 reads as a reading of
// 0); from its first position on, the needle shows, at 0 as anywhere else.
TEST(Gauge, DrawsItsNeedleOnlyOnceItHasAValue)
{
    const QColor green(0, 128, 0);
    VKGauge g;
    g.resize(200, 140);
    g.setMaximum(40);
    g.setNeedleColour(green);
    g.setExtraOpacity(255);
    EXPECT_FALSE(g.hasValue());
    EXPECT_EQ(needlePixels(g, 0, green), 0);
    EXPECT_EQ(needlePixels(g, 20, green), 0);
    g.setPosition(0);
    EXPECT_TRUE(g.hasValue());
    EXPECT_GT(needlePixels(g, 0, green), 5);
    g.setPosition(20);
    EXPECT_GT(needlePixels(g, 20, green), 5);
    EXPECT_EQ(needlePixels(g, 0, green), 0);
}

// An extra needle given no number has no value: it is not drawn, while the other one is.
TEST(Gauge, AnExtraNeedleWithoutAValueIsNotDrawn)
{
    const QColor first(0, 0, 200), second(200, 0, 200);
    VKGauge g;
    g.resize(200, 140);
    g.setMaximum(40);
    g.setExtraOpacity(255);
    g.setPosition(30);
    g.setExtraNeedle(1, 10);
    g.setExtraNeedle(2, std::nan(""));
    EXPECT_GT(needlePixels(g, 10, first), 5);
    EXPECT_EQ(needlePixels(g, 0, second), 0);
    g.setExtraNeedle(2, 20);
    EXPECT_GT(needlePixels(g, 20, second), 5);
    g.setExtraNeedle(2, std::nan(""));
    EXPECT_EQ(needlePixels(g, 20, second), 0);
}
