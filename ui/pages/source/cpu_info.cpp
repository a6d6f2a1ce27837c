/*
 * Runs the source page's processor meter. Sample turns two successive readings of the cumulative
 * processor counters into a load in percent. AddPoint feeds a value into a deque of at most 60
 * points that shifts left one step per call, and it advances the grid offset by the same step so
 * the grid appears to scroll with the curve. Draw paints the background, then the grid, then the
 * curve, clipped to the rectangle. Both AddPoint and Draw need the rectangle set first and do
 * nothing while it is empty.
 */
#include "ui/pages/source/cpu_info.h"

#include <algorithm>
#include <vector>

void CRealtimeCurve::AddPoint(int load)
{
    int w = m_rect.Width(), h = m_rect.Height();
    if (w <= 0 || h <= 0)
        return;
    // Example: a width of 120 gives a step of 2 and a cell of 12, so the offset runs 2, 4, … 10,
    // 0.
    int step = w / kMaxPoints;
    int cell = w / 10;
    // Narrower than ten pixels the grid has no cells to scroll.
    m_gridOffset = cell > 0 ? (m_gridOffset + step) % cell : 0;
    for (POINT& p : m_points)
        p.x -= step;
    // Trimming before the push keeps the size at 60 or fewer once the new point is in.
    while (static_cast<int>(m_points.size()) >= kMaxPoints)
        m_points.pop_front();
    // The clamp keeps the new point inside the rectangle.
    load = std::clamp(load, 0, 100);
    // The last pixel column and row inside the rectangle: 0 % at the bottom, 100 % at the top.
    m_points.push_back({m_rect.right - 1, m_rect.bottom - 1 - load * (h - 1) / 100});
}

void CRealtimeCurve::Draw(Painter& painter) const
{
    int w = m_rect.Width(), h = m_rect.Height();
    if (w <= 0 || h <= 0)
        return;
    painter.Save();
    painter.IntersectClipRect(m_rect);
    painter.FillRect(m_rect, RGB(0, 0, 0));
    painter.SetPen(RGB(0, 128, 64), 1);
    int cellW = w / 10, cellH = h / 10;
    if (cellW > 0) {
        // The first vertical line sits a cell width minus the offset in. With a cell of 12 and an
        // offset of 4 it sits 8 pixels in, so the lines move left as the offset grows.
        int x = m_rect.left + (m_gridOffset > 0 ? cellW - m_gridOffset : 0);
        for (int i = 0; i < 10; ++i, x += cellW) {
            painter.MoveTo(x, m_rect.top);
            painter.LineTo(x, m_rect.bottom);
        }
    }
    if (cellH > 0) {
        int y = m_rect.top;
        for (int i = 0; i < 10; ++i, y += cellH) {
            painter.MoveTo(m_rect.left, y);
            painter.LineTo(m_rect.right, y);
        }
    }
    if (m_points.size() > 1) {
        // Polyline takes a vector, so the deque is copied into one.
        std::vector<POINT> line(m_points.begin(), m_points.end());
        painter.SetPen(RGB(0, 255, 0), 1);
        painter.Polyline(line);
    }
    painter.Restore();
}

int CCpuInfo::Sample()
{
    // On a failed read the previous counters stay, so the next good reading measures over the
    // whole gap.
    std::optional<CpuTimes> now = ReadCpuTimes(m_statFile);
    if (!now)
        return m_load;
    // A total that has grown keeps the division away from zero, and the idle counter must not have
    // gone backwards.
    if (m_havePrevious && now->total > m_previous.total && now->idle >= m_previous.idle) {
        double idle = static_cast<double>(now->idle - m_previous.idle);
        double total = static_cast<double>(now->total - m_previous.total);
        // Adding 0.5 rounds. Example: idle up 30 and total up 200 gives 100 − 15 + 0.5 = 85.5,
        // which is 85. A result at or below 0.5, negative included, becomes 0.
        double load = 100.0 - idle / total * 100.0 + 0.5;
        m_load = load <= 0.5 ? 0 : std::min(100, static_cast<int>(load));
    }
    // Equal counters (no tick between two readings) keep the last load.
    m_previous = *now;
    m_havePrevious = true;
    return m_load;
}
