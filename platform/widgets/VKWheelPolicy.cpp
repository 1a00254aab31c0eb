#include "VKWheelPolicy.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

VKWheelPolicy::VKWheelPolicy(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VKWheelPolicy"));
}

void VKWheelPolicy::Install()
{
    if (!qApp || qApp->findChild<VKWheelPolicy *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new VKWheelPolicy(qApp));
    // Widgets made before the policy came into force have had their polish already.
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *w : all)
        fit(w);
}

bool VKWheelPolicy::Governs(const QWidget *w)
{
    if (!w)
        return false;
    if (qobject_cast<const QAbstractSlider *>(w))
        return !qobject_cast<const QScrollBar *>(w);
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTabBar *>(w);
}

void VKWheelPolicy::fit(QWidget *w)
{
    // The text field inside a spin box or an editable list is part of it and must not take the
    // focus from the wheel on its behalf.
    if (w->focusPolicy() == Qt::WheelFocus && (Governs(w) || Governs(w->parentWidget())))
        w->setFocusPolicy(Qt::StrongFocus);
    // A drag is one act: its value counts where the mouse lets go.
    if (auto *slider = qobject_cast<QAbstractSlider *>(w); slider && Governs(slider))
        slider->setTracking(false);
}

bool VKWheelPolicy::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (watched->isWidgetType())
            fit(static_cast<QWidget *>(watched));
        return false;
    case QEvent::Wheel: {
        if (!watched->isWidgetType())
            return false;
        const auto *w = static_cast<QWidget *>(watched);
        if (!Governs(w))
            return false;
        // Not taken: the application offers the turn to the parents, up to the scrolling area.
        event->ignore();
        return true;
    }
    default:
        return false;
    }
}
