// The gauge's half dial and the scale labels under it stay inside the widget at any size, so the
// "0" and maximum texts are never cut at the bottom edge.
#include "VKGauge.h"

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
