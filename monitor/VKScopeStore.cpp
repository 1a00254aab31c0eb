#include "VKScopeStore.h"

#include <algorithm>

uint8_t TVKScopeStore::colourIndex(QRgb c)
{
    for (size_t i = 0; i < m_palette.size(); ++i)
        if (m_palette[i] == c)
            return static_cast<uint8_t>(i);
    if (m_palette.size() >= 256)
        return 255;   // more colours than ever picked in practice: the last slot is reused
    m_palette.push_back(c);
    return static_cast<uint8_t>(m_palette.size() - 1);
}

TVKScopeStore::TVKScopeStore()
{
    for (auto &v : m_pts)
        v = std::make_shared<std::vector<TScopePoint>>();
}

void TVKScopeStore::Add(int ch, int64_t timeMs, double value, QRgb colour, bool afterGap)
{
    if (ch < 0 || ch >= Channels)
        return;
    const uint8_t idx = colourIndex(colour);
    if (idx == 255 && m_palette.size() >= 256)
        m_palette[255] = colour;
    m_pts[ch]->push_back({timeMs, static_cast<float>(value), idx, afterGap && !m_pts[ch]->empty()});
}

void TVKScopeStore::Clear()
{
    // A new list rather than an emptied one: an export made before keeps the points it shows.
    for (auto &v : m_pts)
        v = std::make_shared<std::vector<TScopePoint>>();
}

TScopePoints TVKScopeStore::Points(int ch) const
{
    TScopePoints p;
    if (ch < 0 || ch >= Channels)
        return p;
    p.m_pts = m_pts[ch];
    p.m_count = Count(ch);
    return p;
}

QVector<TScopeRun> TVKScopeStore::Visible(int ch, int64_t t0, int64_t t1, int columns) const
{
    QVector<TScopeRun> runs;
    if (ch < 0 || ch >= Channels || t1 <= t0 || columns <= 0)
        return runs;
    const auto &p = *m_pts[ch];
    auto byTime = [](const TScopePoint &a, int64_t t) { return a.TimeMs < t; };
    auto first = std::lower_bound(p.begin(), p.end(), t0, byTime);
    auto last = std::lower_bound(p.begin(), p.end(), t1 + 1, byTime);
    if (first != p.begin()) --first;
    if (last != p.end()) ++last;
    const double colW = double(t1 - t0) / columns;
    // The neighbours outside the window get columns of their own: reduced with the first or the
    // last column they could be dropped, and the line would stop short of the edge.
    auto columnOf = [&](const TScopePoint &pt) -> int64_t {
        if (pt.TimeMs < t0)
            return -1;
        if (pt.TimeMs > t1)
            return columns;
        return std::min<int64_t>(static_cast<int64_t>((pt.TimeMs - t0) / colW), columns - 1);
    };

    auto push = [&](const TScopePoint &pt, bool afterGap) {
        const QRgb c = m_palette[pt.Colour];
        if (runs.isEmpty() || runs.back().Colour != c || afterGap) {
            TScopeRun r;
            r.Colour = c;
            if (!runs.isEmpty() && !afterGap)
                r.Points.push_back(runs.back().Points.back());   // a new colour goes on from the last point
            runs.push_back(r);
        }
        runs.back().Points.push_back(QPointF(double(pt.TimeMs), pt.Value));
    };

    auto it = first;
    while (it != last) {
        const int64_t col = columnOf(*it);
        auto end = it;
        auto mn = it, mx = it;
        while (end != last && columnOf(*end) == col
               && end->Colour == it->Colour && (end == it || !end->AfterGap)) {
            if (end->Value < mn->Value) mn = end;
            if (end->Value > mx->Value) mx = end;
            ++end;
        }
        // Keep the column's extremes in time order; a single point stays a single point. A group
        // starts with the point after a gap, if any, so the break falls before its first point.
        const bool gap = it->AfterGap;
        if (mn == mx) {
            push(*mn, gap);
        } else if (mn < mx) {
            push(*mn, gap); push(*mx, false);
        } else {
            push(*mx, gap); push(*mn, false);
        }
        it = end;
    }
    return runs;
}

QVector<QPointF> VKScopeMarkPoints(const QVector<QPointF> &points, int maxMarks)
{
    QVector<QPointF> marks;
    const qsizetype n = points.size();
    if (maxMarks <= 0 || n == 0)
        return marks;
    const qsizetype step = (n + maxMarks - 1) / maxMarks;
    for (qsizetype i = 0; i < n; i += step)
        marks.push_back(points[i]);
    return marks;
}
