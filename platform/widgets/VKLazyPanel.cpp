#include "VKLazyPanel.h"

#include <QVBoxLayout>

VKLazyPanel::VKLazyPanel(Builder build, QWidget *parent) : QWidget(parent), m_build(std::move(build))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

QWidget *VKLazyPanel::Content()
{
    if (m_content || !m_build)
        return m_content;
    // Taken out first: a builder that reaches Content() itself gets null rather than a loop.
    Builder build = std::move(m_build);
    m_build = nullptr;
    m_content = build(this);
    if (!m_content)
        return nullptr;
    layout()->addWidget(m_content);
    // Built from the panel's show event its children are already shown: the layout alone would
    // show the new content only on the next turn of the event loop, after a paint without it.
    // It first takes the panel's room: shown at the size it was made with, a content that sizes
    // itself after its first size (a chart) would ask the page for that much.
    if (isVisible() && !m_content->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        m_content->setGeometry(contentsRect());
        m_content->show();
    }
    emit built(m_content);
    return m_content;
}

void VKLazyPanel::showEvent(QShowEvent *e)
{
    Content();
    QWidget::showEvent(e);
}
