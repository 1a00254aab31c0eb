#pragma once
// What the trend scope does, without widgets: four channels (ON/OFF, chosen rule, colour, shown),
// the time and value axes, pause, the window length and the point store. The form binds controls
// to it and draws what it says; tests drive it with a fake clock and a fake source.
#include "VKScopeCatalogue.h"
#include "VKScopeStore.h"

#include <QRgb>
#include <array>
#include <functional>

// A round step (1, 2 or 5 times a power of ten) not below `raw`, for axis labels.
double VKScopeNiceStep(double raw);

class TVKScope
{
public:
    static constexpr int Channels = 4;
    using Clock = std::function<int64_t()>;   // ms since the epoch

    explicit TVKScope(Clock clock);

    struct Channel
    {
        bool On = false;
        int Rule = -1;        // rule id of the selected entry, -1 none
        QRgb Colour = 0;      // the picker's colour: colour of new points
        bool Shown = true;    // "Show"
        bool Visible = false; // series visible (from first switching ON until hidden)
        double Display = 0;
        bool HasValue = true;   // false: the entry has no value now ("-", no trend point)
        int Decimals = 1;
        bool Gap = false;       // a tick since the last point sampled nothing: the next one breaks the curve
        uint64_t Reading = 0;   // the reading of the unit the last point was drawn from
    };

    std::array<Channel, Channels> Ch;
    std::array<QRgb, Channels> SeriesColour{};   // series colours (used by the export)
    TVKScopeStore Store;
    bool PauseDataLog = false;
    int NumWaweVisible = 4;
    bool TimerRunning = false;
    double XMin = 0, XMax = 0;   // ms since the epoch
    double YMin = -1, YMax = 120;
    int WindowMs = 20000;
    TScopeFamily Family = TScopeFamily::None;   // family the lists were built for

    // Switching: the state has already changed to on. Returns CheckScopeActive(). A channel
    // switched on starts a new stretch of curve: nothing was sampled while it was off.
    bool SwitchChannel(int ch, bool on);
    bool CheckScopeActive();
    bool AnyOn() const;
    // One sampling pass with the rules of family f over src. A channel adds a point only for a
    // value read from the unit since its last point: ticks between two polls add nothing, and
    // neither does the time a silent unit takes to be noticed. While src is not current (link
    // down, page off line, unit not checked) no point is added and every channel that is on shows
    // no value; the time axis still follows now, so the silence shows as a gap.
    void RefreshGraph(TScopeFamily f, const IScopeSource &src);
    void TogglePause() { PauseDataLog = !PauseDataLog; }
    void MoveLater();    // one second later
    void MoveEarlier();  // one second earlier
    // Window length; false (and nothing changed) for 0 s.
    bool SetWindow(int minutes, int seconds);
    // Left-axis maximum; false for a value not above the minimum.
    bool SetYMax(double v);
    void ResetY() { YMin = -1; YMax = 120; }
    void Clear() { Store.Clear(); }
    // "Show" clicked to the new state; false when refused (the last shown curve stays shown).
    bool ShowWave(int ch, bool checked);
    // The window's keys (arrows, Page Up/Down, Space; Shift+arrows zoom). False for a key the scope
    // does not use, so it can go on to the control that has the focus.
    bool Key(int qtKey, bool shift);
    // Zoom around the middle of both axes: 110 shows 1/1.1 of each range, 90 shows 1/0.9.
    void ZoomPercent(double percent);
    // Back to the ranges before the first zoom; nothing when not zoomed.
    void UndoZoom();
    bool Zoomed() const { return m_zoomed; }
    // Close: timer stopped, channels off; points and everything else stay.
    void Close();
    // The text a channel's display shows: its value, or "-" while its entry has none.
    QString DisplayText(int ch) const;
    // Display decimals a channel uses (TALIX C family: the entry's; others at least 1).
    int DisplayDecimals(int ch) const;
    int64_t Now() const { return m_clock(); }

private:
    void followNow(int64_t now);
    Clock m_clock;
    bool m_zoomed = false;
    double m_unzoomed[4] = {};   // XMin, XMax, YMin, YMax before the first zoom
};
