#pragma once
// A place in a layout whose content is built the first time it is shown. Pages hold panels that
// many users never see (options the unit lacks, a chart of a reading that is off); building them
// only when they first appear keeps a page that is merely opened small. The built content fills
// the panel and stays until the panel goes; until then the panel takes the size it is given.
#include <QWidget>
#include <functional>

class VKLazyPanel : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *panel)>;
    explicit VKLazyPanel(Builder build, QWidget *parent = nullptr);

    // The content, built now if it is not yet (for code that must reach it while hidden).
    QWidget *Content();
    bool IsBuilt() const { return m_content != nullptr; }

signals:
    void built(QWidget *content);

protected:
    void showEvent(QShowEvent *e) override;

private:
    Builder m_build;
    QWidget *m_content = nullptr;
};
