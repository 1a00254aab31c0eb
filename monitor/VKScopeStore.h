#pragma once
// Every point the scope sampled, per channel, until Clear: compact (time, value, colour index),
// 64-bit indexes. The chart only ever receives the visible window, reduced to the minimum and the
// maximum of each pixel column, split into runs of one colour.
#include <QPointF>
#include <QRgb>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

struct TScopePoint
{
    int64_t TimeMs;    // ms since the epoch
    float Value;
    uint8_t Colour;    // index into the store's palette
    bool AfterGap;     // nothing was sampled between the point before and this one: no line joins them
};

// The points a channel held at one moment. Points are only ever appended and Clear starts a new
// list, so this keeps exactly what there was whatever the scope does afterwards, without copying.
class TScopePoints
{
public:
    int64_t Count() const { return m_count; }
    const TScopePoint &At(int64_t i) const { return (*m_pts)[static_cast<size_t>(i)]; }

private:
    friend class TVKScopeStore;
    std::shared_ptr<const std::vector<TScopePoint>> m_pts;
    int64_t m_count = 0;
};

struct TScopeRun
{
    QRgb Colour = 0;
    QVector<QPointF> Points;   // x = ms since the epoch
};

class TVKScopeStore
{
public:
    static constexpr int Channels = 4;
    TVKScopeStore();
    // afterGap: the channel sampled nothing since its last point (the unit was silent, the page
    // off line): the curve breaks there rather than draw a line over values never read.
    void Add(int ch, int64_t timeMs, double value, QRgb colour, bool afterGap = false);
    void Clear();
    int64_t Count(int ch) const { return static_cast<int64_t>(m_pts[ch]->size()); }
    const TScopePoint &At(int ch, int64_t i) const { return (*m_pts[ch])[static_cast<size_t>(i)]; }
    // The channel's points as they are now.
    TScopePoints Points(int ch) const;
    QRgb Colour(uint8_t idx) const { return m_palette[idx]; }
    // Points of [t0, t1] reduced to min and max per column of (t1 - t0) / columns, the two in the
    // order they were sampled. The last point before t0 and the first after t1 are kept as they
    // are, so the line runs to both edges. A colour change starts a new run joined to the one
    // before, a gap starts one that is not.
    QVector<TScopeRun> Visible(int ch, int64_t t0, int64_t t1, int columns) const;

private:
    uint8_t colourIndex(QRgb c);
    std::shared_ptr<std::vector<TScopePoint>> m_pts[Channels];
    std::vector<QRgb> m_palette;
};

// The points of a curve that carry a value label when marks are shown: at most maxMarks, spread
// evenly from the first point on (a label on every point of a dense curve is unreadable).
QVector<QPointF> VKScopeMarkPoints(const QVector<QPointF> &points, int maxMarks);
