#include "VKBallon.h"

#include <QCursor>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {
// Platforms without window opacity (offscreen, minimal) only complain about it.
bool opacitySupported()
{
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

constexpr int kShownMs = 5000;
constexpr int kPointerLookMs = 300;   // how often a balloon whose time is up looks for the pointer
} // namespace

TFormBallon *FormBallon = nullptr;

TFormBallon::TFormBallon(QWidget *parent) : BubbleWidget(parent)
{
    setObjectName(QStringLiteral("FormBallon"));
    setBubbleColor(QColor(255, 255, 202));
    resize(290, 96);
    if (opacitySupported())
        setWindowOpacity(0.0);
    TimerHide.setInterval(kShownMs);
    TimerHide.setSingleShot(true);
    TimerFade.setInterval(100);
    connect(&TimerHide, &QTimer::timeout, this, [this] {
        TimerHide.stop();
        // The user may be aiming at its close button: a balloon gone from under the pointer
        // would hand that click to the control below it.
        if (frameGeometry().contains(QCursor::pos())) {
            TimerHide.start(kPointerLookMs);
            return;
        }
        closeUnasked();
    });
    connect(&TimerFade, &QTimer::timeout, this, [this] {
        TimerFade.stop();
        if (m_opacity < 245) {
            m_opacity += 10;
            if (opacitySupported())
                setWindowOpacity(m_opacity / 255.0);
            TimerFade.start();
        }
    });
    TimerHide.start();
    TimerFade.start();
    qApp->installEventFilter(this);
}

TFormBallon::~TFormBallon()
{
    if (FormBallon == this)
        FormBallon = nullptr;
}

void TFormBallon::VKShow(int x, int y, const QString &text)
{
    VKShow(x, y + PointerIndent, TopLeft, text);
}

void TFormBallon::VKShow(int x, int y, PointerPos pos, const QString &text)
{
    // A new hint is given its whole time to be read (and its "x" to be reached).
    if (!TimerHide.isActive() || text != html())
        TimerHide.start(kShownMs);
    m_shieldSince.invalidate();
    move(x, y);
    setPointerPosition(pos);
    setHtml(text);
    show();
}

bool TFormBallon::event(QEvent *e)
{
    if (e->type() == QEvent::WindowBlocked)
        QTimer::singleShot(0, this, &TFormBallon::closeUnasked);
    return BubbleWidget::event(e);
}

void TFormBallon::closeUnasked()
{
    if (!isVisible())
        return;
    m_shieldArea = frameGeometry();
    m_shieldSince.start();
    close();
}

bool TFormBallon::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!m_shieldSince.isValid())
            return false;
        const bool recent = m_shieldSince.elapsed() < ShieldMs;
        m_shieldSince.invalidate();   // one press at most
        const QPoint at = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        if (!recent || !m_shieldArea.contains(at))
            return false;
        // Aimed at the balloon, which went just before: nothing under it takes the click.
        m_swallowRelease = true;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_swallowRelease)
            return false;
        m_swallowRelease = false;
        return true;
    default:
        return BubbleWidget::eventFilter(o, e);
    }
}

void TFormBallon::hideEvent(QHideEvent *e)
{
    TimerHide.stop();
    BubbleWidget::hideEvent(e);
}
