/*
 * Implements the trend scope without widgets: channel switching, one sampling pass per tick,
 * panning, zoom with undo, window length and the display text. RefreshGraph reads each channel's
 * rule through a ReadingProbe that records which unit reading the words came from. A point is
 * stored only when that reading is newer than the channel's last one, and the time axis then
 * follows the injected clock. SwitchChannel, ShowWave and CheckScopeActive share TimerRunning,
 * which each of the first two leaves true exactly when some channel is Visible. The first zoom
 * saves the four ranges so that UndoZoom can restore them.
 */
#include "TVKScope.h"

#include <QLocale>
#include <Qt>
#include <algorithm>
#include <cmath>

// Takes the power of ten at or below raw and tries 1, 2, 5 and 10 times it. For raw 3.7: p = 1,
// and 1 and 2 are too small, so it returns 5. For raw 0.03: p = 0.01, so it returns 0.05. The 1e-9
// tolerance lets a raw of exactly 2 that is rounded slightly upward still give 2.
double VKScopeNiceStep(double raw)
{
    // Zero, negative, NaN and infinite inputs all give a step of 1.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-9))
            return m * p;
    return 10 * p;
}

TVKScope::TVKScope(Clock clock) : m_clock(std::move(clock))
{
    SeriesColour = {qRgb(98, 102, 163), qRgb(255, 255, 0), qRgb(255, 255, 0), qRgb(68, 102, 163)};
    const QRgb picker[Channels] = {qRgb(68, 102, 163), qRgb(255, 128, 64), qRgb(0, 215, 0), qRgb(0, 128, 128)};
    for (int i = 0; i < Channels; ++i)
        Ch[i].Colour = picker[i];
}

bool TVKScope::AnyOn() const
{
    for (const Channel &c : Ch)
        if (c.On)
            return true;
    return false;
}

bool TVKScope::SwitchChannel(int ch, bool on)
{
    if (ch < 0 || ch >= Channels)
        return CheckScopeActive();
    // A channel coming on from off starts a new stretch, so its first point is not joined to its
    // last point from before.
    if (on && !Ch[ch].On)
        Ch[ch].Gap = true;
    Ch[ch].On = on;
    if (on) {
        if (ch == 0)
            TimerRunning = true;
        // A channel only becomes visible again if its "Show" box is still on.
        if (Ch[ch].Shown)
            Ch[ch].Visible = true;
    } else if (!AnyOn()) {
        TimerRunning = false;
    }
    // The result depends on Visible, not On, so TimerRunning set just above is replaced by what
    // CheckScopeActive finds.
    return CheckScopeActive();
}

bool TVKScope::CheckScopeActive()
{
    bool any = false;
    for (const Channel &c : Ch)
        any = any || c.Visible;
    TimerRunning = any;
    return any;
}

// The range only slides forward. For now = 100000 and WindowMs = 20000 it becomes 80000..100000. A
// range that was moved past now is left alone.
void TVKScope::followNow(int64_t now)
{
    if (now > XMax) {
        XMax = double(now);
        XMin = XMax - WindowMs;
    }
}

namespace {
// The source as one rule sees it, noting which reading the words it read come from: the newest of
// them, so a rule over several words has a new value as soon as one of them was read again.
class ReadingProbe : public IScopeSource
{
public:
    explicit ReadingProbe(const IScopeSource &src) : m_src(src) {}
    uint16_t Word(int n) const override { note(n); return m_src.Word(n); }
    uint16_t Raw(int n) const override { note(n); return m_src.Raw(n); }
    double Eng(int n) const override { note(n); return m_src.Eng(n); }
    int Dec(int n) const override { return m_src.Dec(n); }
    double UMMax(int n) const override { return m_src.UMMax(n); }
    double Max(int n) const override { return m_src.Max(n); }
    double Avg(int n) const override { note(n); return m_src.Avg(n); }
    QString Text(int n) const override { return m_src.Text(n); }
    QString Label(int n, const QString &tail) const override { return m_src.Label(n, tail); }
    QString KeyText(const QString &key) const override { return m_src.KeyText(key); }
    // The VK64 buffers average register 124 (the first) and the two bytes of register 1.
    double VK64Avg(int which) const override { note(which == 0 ? 124 : 1); return m_src.VK64Avg(which); }
    double VSpan() const override { return m_src.VSpan(); }
    double CTSpan() const override { return m_src.CTSpan(); }
    bool Current() const override { return m_src.Current(); }

    // The reading the sample comes from; for a rule that read no word, the latest one.
    uint64_t Reading() const { return m_read ? m_newest : m_src.LatestReading(); }

private:
    void note(int n) const
    {
        const uint64_t r = m_src.ReadingOf(n);
        // The first word read takes its reading. After that, one unnumbered word makes the whole
        // sample unnumbered; otherwise the larger reading wins, so readings 5 and 7 give 7.
        m_newest = !m_read ? r : r == NotNumbered || m_newest == NotNumbered ? NotNumbered : std::max(m_newest, r);
        m_read = true;
    }
    const IScopeSource &m_src;
    mutable bool m_read = false;
    mutable uint64_t m_newest = 0;
};
} // namespace

void TVKScope::RefreshGraph(TScopeFamily f, const IScopeSource &src)
{
    // While paused or with every channel off, no point is added and the axis does not follow the
    // clock.
    if (PauseDataLog || !AnyOn())
        return;
    const bool current = src.Current();
    for (int i = 0; i < Channels; ++i) {
        const int64_t now = m_clock();
        Channel &c = Ch[i];
        // A source that is not current clears the value and marks a gap for the next point.
        if (c.On && !current) {
            c.HasValue = false;
            c.Gap = true;
        } else if (c.On && f == TScopeFamily::None) {
            c.Display = 0;
            c.HasValue = true;
        } else if (c.On) {
            const ReadingProbe probe(src);
            const TScopeSample s = VKScopeSample(f, c.Rule, probe);
            const uint64_t reading = probe.Reading();
            if (!s.HasValue) {
                c.Gap = true;
                c.HasValue = false;
            } else if (reading == IScopeSource::NotNumbered || reading > c.Reading) {
                Store.Add(i, now, s.Trend, c.Colour, c.Gap);
                c.Gap = false;
                if (reading != IScopeSource::NotNumbered)
                    c.Reading = reading;
                c.Display = s.Display;
                c.HasValue = true;
            }
            // Otherwise nothing was read since the last point: the display keeps that value.
            if (s.Decimals >= 0)
                c.Decimals = s.Decimals;
        }
        // Runs after every channel, including channels that are off, so the axis keeps moving on
        // each pass.
        followNow(now);
    }
}

void TVKScope::MoveLater()
{
    // This only acts while the range does not reach past now. While sampling runs, the next
    // RefreshGraph's followNow moves the range back to now.
    if (m_clock() > XMax) {
        XMin += 1000;
        XMax += 1000;
    }
}

void TVKScope::MoveEarlier()
{
    if (m_clock() > XMax) {
        XMax -= 1000;
        XMin -= 1000;
    }
}

// Each half-range is multiplied by 100/percent. At 110, X 0..1000 becomes 45.45..954.55. A percent
// of 0 or less is ignored.
void TVKScope::ZoomPercent(double percent)
{
    if (percent <= 0)
        return;
    // Only the first zoom saves the ranges, so UndoZoom returns to the view before any zooming.
    if (!m_zoomed) {
        m_unzoomed[0] = XMin; m_unzoomed[1] = XMax;
        m_unzoomed[2] = YMin; m_unzoomed[3] = YMax;
        m_zoomed = true;
    }
    const double f = 100.0 / percent;
    const double xc = (XMin + XMax) / 2, xh = (XMax - XMin) / 2 * f;
    const double yc = (YMin + YMax) / 2, yh = (YMax - YMin) / 2 * f;
    XMin = xc - xh; XMax = xc + xh;
    YMin = yc - yh; YMax = yc + yh;
}

void TVKScope::UndoZoom()
{
    if (!m_zoomed)
        return;
    XMin = m_unzoomed[0]; XMax = m_unzoomed[1];
    YMin = m_unzoomed[2]; YMax = m_unzoomed[3];
    m_zoomed = false;
}

// Left and Right pan by 1% of the X range, and Up and Down by 1% of the Y range. Page Up and Page
// Down move Y by 10%. Shift with Page keys is taken but moves nothing. Space undoes the zoom only
// without Shift, but it is taken either way.
bool TVKScope::Key(int qtKey, bool shift)
{
    const double xr = XMax - XMin, yr = YMax - YMin;
    double dx = 0, dy = 0;
    switch (qtKey) {
    case Qt::Key_Left: case Qt::Key_Up:
        if (shift) { ZoomPercent(110); return true; }
        if (qtKey == Qt::Key_Left) dx = -xr / 100; else dy = yr / 100;
        break;
    case Qt::Key_Right: case Qt::Key_Down:
        if (shift) { ZoomPercent(90); return true; }
        if (qtKey == Qt::Key_Right) dx = xr / 100; else dy = -yr / 100;
        break;
    case Qt::Key_PageUp: case Qt::Key_PageDown:
        if (!shift)
            dy = qtKey == Qt::Key_PageUp ? yr / 10 : -yr / 10;
        break;
    case Qt::Key_Space:
        if (!shift)
            UndoZoom();
        return true;
    default:
        return false;
    }
    XMin += dx; XMax += dx;
    YMin += dy; YMax += dy;
    return true;
}

bool TVKScope::SetWindow(int minutes, int seconds)
{
    // For example, 1 min 30 s gives 90000 ms. A negative total is refused just like zero.
    const int ms = (minutes * 60 + seconds) * 1000;
    if (ms <= 0)
        return false;
    WindowMs = ms;
    if (m_clock() > XMax)
        XMin = XMax - WindowMs;
    return true;
}

bool TVKScope::SetYMax(double v)
{
    if (v <= YMin)
        return false;
    YMax = v;
    return true;
}

// NumWaweVisible counts the shown curves, starting from 4. Hiding a curve is refused when the
// count is 1 or less, but showing one is always accepted.
bool TVKScope::ShowWave(int ch, bool checked)
{
    if (ch < 0 || ch >= Channels)
        return false;
    if (NumWaweVisible > 1 || checked) {
        NumWaweVisible += checked ? 1 : -1;
        Ch[ch].Shown = checked;
        Ch[ch].Visible = checked;
        return true;
    }
    return false;
}

void TVKScope::Close()
{
    TimerRunning = false;
    for (Channel &c : Ch)
        c.On = false;
}

QString TVKScope::DisplayText(int ch) const
{
    if (ch < 0 || ch >= Channels)
        return QString();
    if (!Ch[ch].HasValue)
        return QStringLiteral("-");
    // QLocale gives the user's decimal separator.
    return QLocale().toString(Ch[ch].Display, 'f', DisplayDecimals(ch));
}

// ch must be in range: unlike DisplayText, this does not check it. For TalixC, a negative count
// becomes 0; for other families, 0 or a negative count becomes 1.
int TVKScope::DisplayDecimals(int ch) const
{
    const int d = Ch[ch].Decimals;
    if (Family == TScopeFamily::TalixC)
        return d < 0 ? 0 : d;
    return d > 0 ? d : 1;
}
