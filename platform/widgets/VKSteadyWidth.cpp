/*
 * Sizes a label or button to its widest candidate text by showing each text in turn and reading
 * its size hint, then restores the shown text; also lets a widget keep its layout room while
 * hidden.
 */
#include "VKSteadyWidth.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>

void VKReserveWidthFor(QWidget *w, const QStringList &texts)
{
    auto *label = qobject_cast<QLabel *>(w);
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!label && !button)
        return;
    // Signals stay blocked so listeners never see the trial texts.
    const QSignalBlocker quiet(w);
    // Measured as drawn: with the padding its style sheet gives it.
    w->ensurePolished();
    const QString shown = label ? label->text() : button->text();
    auto show = [&](const QString &t) {
        if (label)
            label->setText(t);
        else
            button->setText(t);
    };
    int widest = 0;
    for (const QString &t : texts) {
        show(t);
        widest = qMax(widest, w->sizeHint().width());
    }
    // With hints of 40 and 48 for two texts, the minimum width becomes 48 whatever is shown.
    show(shown);
    w->setMinimumWidth(widest);
}

void VKKeepRoomWhenHidden(QWidget *w)
{
    if (!w)
        return;
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}
