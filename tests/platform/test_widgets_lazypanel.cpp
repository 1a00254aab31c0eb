// A lazily built panel: nothing is built while it has not been shown; the first show builds the
// content once, inside the panel and visible with it; code may ask for the content earlier.
#include "VKLazyPanel.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Host {
    QWidget window;
    VKLazyPanel *panel = nullptr;
    int builds = 0;

    Host()
    {
        auto *l = new QVBoxLayout(&window);
        panel = new VKLazyPanel([this](QWidget *) {
            ++builds;
            auto *label = new QLabel(QStringLiteral("content"));
            label->setObjectName(QStringLiteral("content"));
            return label;
        });
        l->addWidget(panel);
    }
};

TEST(LazyPanel, BuiltOnFirstShowOnly)
{
    Host h;
    EXPECT_FALSE(h.panel->IsBuilt());
    EXPECT_EQ(h.window.findChild<QLabel *>(QStringLiteral("content")), nullptr);

    h.window.show();
    ASSERT_TRUE(h.panel->IsBuilt());
    auto *content = h.window.findChild<QLabel *>(QStringLiteral("content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->parentWidget(), h.panel);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->text(), QStringLiteral("content"));

    // Hidden and shown again: the same content, not a second one.
    h.window.hide();
    h.window.show();
    EXPECT_EQ(h.builds, 1);
    EXPECT_EQ(h.window.findChildren<QLabel *>().size(), 1);
}

TEST(LazyPanel, ContentAskedForWhileHidden)
{
    Host h;
    QWidget *early = h.panel->Content();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->parentWidget(), h.panel);
    EXPECT_EQ(h.panel->Content(), early);
    h.window.show();
    EXPECT_EQ(h.builds, 1);
    EXPECT_TRUE(early->isVisible());
}

// A content that, like a chart, takes its first size as the size it asks for from then on.
class FirstSize : public QWidget
{
public:
    QSize first;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        if (!first.isValid())
            first = e->size();
        QWidget::resizeEvent(e);
    }
};

TEST(LazyPanel, ContentBuiltOnShowStartsAtThePanelsSize)
{
    QWidget window;
    auto *l = new QVBoxLayout(&window);
    FirstSize *content = nullptr;
    // Made without a parent, as pages make their controls: such a widget starts out window-sized.
    auto *panel = new VKLazyPanel([&](QWidget *) { return content = new FirstSize; });
    l->addWidget(panel);
    window.resize(300, 200);
    window.show();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->first, panel->contentsRect().size());
}

} // namespace
