/*
 * Gives Simple page widgets their look through palette colours and a list delegate that pads rows.
 */
#include "VKSimpleLook.h"

#include <QLabel>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QPalette>
#include <QTextBrowser>

void VKSetSimpleTitleColour(QLabel *title)
{
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x80));
    title->setPalette(p);
}

void VKSetSimplePanelColour(QTextBrowser *panel)
{
    const QColor ivory(0xFF, 0xFF, 0xF0);
    QPalette p = panel->palette();
    p.setColor(QPalette::Base, ivory);
    p.setColor(QPalette::Window, ivory);
    panel->setPalette(p);
}

namespace {
class PaddedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Each row gets four extra pixels of height; its width is unchanged.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
    }
};
} // namespace

void VKSetSimpleMenuLook(QListWidget *menu)
{
    // The delegate is parented to the menu because a view does not own the delegates it is given.
    menu->setItemDelegate(new PaddedRowDelegate(menu));
}
