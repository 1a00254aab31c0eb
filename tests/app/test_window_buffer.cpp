// The main window's buffer is made while the window is built and its pages are provided by a
// helper meanwhile. Whatever happens to the window before its first show (shown as it is, resized,
// freed unshown), the first picture comes out whole at the window's size.
#include "VKWindowBuffer.h"

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Painted : public QWidget
{
protected:
    void showEvent(QShowEvent *) override { VKPrefaultWindowBuffer(this); }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(WindowBuffer, ThePictureIsWholeWhateverHappensBeforeTheFirstShow)
{
    struct Case {
        const char *name;
        bool prepare;
        std::function<void(Painted &)> beforeShow;
        QSize size;
    } cases[] = {
        {"prepared, shown as it is", true, [](Painted &) {}, QSize(900, 700)},
        {"prepared, then made smaller", true, [](Painted &w) { w.resize(300, 200); }, QSize(300, 200)},
        {"prepared, then made larger", true, [](Painted &w) { w.resize(1200, 780); }, QSize(1200, 780)},
        {"prepared twice", true, [](Painted &w) { VKPrepareWindowBuffer(&w); }, QSize(900, 700)},
        {"not prepared", false, [](Painted &) {}, QSize(900, 700)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Painted w;
        w.resize(900, 700);
        if (c.prepare)
            VKPrepareWindowBuffer(&w);
        c.beforeShow(w);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.repaint();
        ASSERT_NE(w.backingStore(), nullptr);
        EXPECT_EQ(w.backingStore()->size(), c.size);
        const auto *image = dynamic_cast<const QImage *>(w.backingStore()->paintDevice());
        ASSERT_NE(image, nullptr);
        for (QPoint p : {QPoint(0, 0), QPoint(c.size.width() - 1, c.size.height() - 1), QPoint(c.size.width() / 2, c.size.height() / 2)})
            EXPECT_EQ(image->pixel(p) | 0xff000000u, QColor(Qt::red).rgb()) << p.x() << "," << p.y();
    }
}

// A window freed before it ever shows waits for its helper: nothing is left reading its buffer.
TEST(WindowBuffer, AWindowFreedUnshownWaitsForItsHelper)
{
    for (int i = 0; i < 10; ++i) {
        auto *w = new Painted;
        w->resize(1000, 800);
        VKPrepareWindowBuffer(w);
        delete w;
    }
    Painted last;
    last.resize(200, 100);
    VKPrepareWindowBuffer(&last);
    last.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&last));
    last.repaint();
    const auto *image = dynamic_cast<const QImage *>(last.backingStore()->paintDevice());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(10, 10) | 0xff000000u, QColor(Qt::red).rgb());
}

} // namespace
