#include "VKBallon.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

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
        close();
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
    if (!TimerHide.isActive())
        TimerHide.start(kShownMs);
    move(x, y);
    setPointerPosition(pos);
    setHtml(text);
    show();
}

bool TFormBallon::event(QEvent *e)
{
    if (e->type() == QEvent::WindowBlocked)
        QTimer::singleShot(0, this, &QWidget::close);
    return BubbleWidget::event(e);
}

void TFormBallon::hideEvent(QHideEvent *e)
{
    TimerHide.stop();
    BubbleWidget::hideEvent(e);
}
