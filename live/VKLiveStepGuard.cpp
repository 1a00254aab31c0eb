/*
 * Filters a slider's mouse presses and step keys: it swallows them while a modal window is open or
 * the page is off line, and it records the value before each press it passes on. The slider's
 * change handler calls Allowed(), which checks the focus, the modal state and the on-line state
 * again. On a refusal, Allowed sends a release to end the stepping and puts back the recorded
 * value with the slider's signals blocked. Parented to the slider, the guard is deleted with it.
 */
#include "VKLiveStepGuard.h"
#include "VKWheelPolicy.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

VKLiveStepGuard::VKLiveStepGuard(QAbstractSlider *slider, std::function<bool()> onLine, std::function<void()> tellOffline)
    : QObject(slider), m_control(slider), m_slider(slider), m_onLine(std::move(onLine)),
      m_tellOffline(std::move(tellOffline)), m_last(slider->value())
{
    slider->installEventFilter(this);
}

bool VKLiveStepGuard::CanStep() const
{
    // m_control is a QPointer, so once the slider is gone no step is allowed.
    return m_control && m_control->hasFocus() && !QApplication::activeModalWidget();
}

bool VKLiveStepGuard::Allowed()
{
    // Off line the press has had its one message already.
    if (CanStep() && (!m_onLine || m_onLine())) {
        if (m_slider)
            m_last = m_slider->value();
        return true;
    }
    stopStepping();
    if (m_slider) {
        // With the signals blocked, putting back the value does not reach the change handler and
        // Allowed again.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_last);
    }
    return false;
}

void VKLiveStepGuard::stopStepping()
{
    if (!m_control)
        return;
    // The release the message box took: the control ends its repeat (and a drag) on it.
    const QPointF at(-1, -1);
    // The release carries no held buttons, at a point just outside the control.
    QMouseEvent release(QEvent::MouseButtonRelease, at, m_control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(m_control, &release);
    if (m_slider)
        m_slider->setSliderDown(false);
}

bool VKLiveStepGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    const QEvent::Type t = event->type();
    const bool press = m_slider && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick);
    const bool key = t == QEvent::KeyPress && VKWheelPolicy::IsStepKey(static_cast<const QKeyEvent *>(event)->key());
    if (!press && !key)
        return false;
    // A press while a modal window is open is swallowed without a message.
    if (QApplication::activeModalWidget())
        return true;
    if (m_onLine && !m_onLine()) {
        // One message for the action; a press repeated while it is shown adds none.
        if (!m_telling && m_tellOffline) {
            // m_telling stops a nested call from raising a second message while tellOffline is
            // still running.
            m_telling = true;
            m_tellOffline();
            m_telling = false;
        }
        return true;
    }
    if (m_slider)
        m_last = m_slider->value();
    return false;
}
