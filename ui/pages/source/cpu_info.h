// The processor meter of the source page: the load in percent, sampled once a
// second, and a curve of the last 60 samples over a scrolling grid.
#pragma once

#include "platform/graphics/painter.h"
#include "platform/system/cpu_times.h"

#include <deque>
#include <filesystem>

// The last 60 values drawn as a scrolling curve inside a rectangle.
class CRealtimeCurve {
public:
    static constexpr int kMaxPoints = 60;

    virtual ~CRealtimeCurve() = default;

    void SetRect(const RECT& rect) { m_rect = rect; }
    const RECT& Rect() const { return m_rect; }
    // Moves the curve and the grid left by one step and adds `load` (0-100) at
    // the right edge; nothing while the rectangle is empty.
    void AddPoint(int load);
    void Draw(Painter& painter) const;

    const std::deque<POINT>& Points() const { return m_points; }
    int GridOffset() const { return m_gridOffset; }

private:
    std::deque<POINT> m_points;  // oldest first, client coordinates
    int m_gridOffset = 0;
    RECT m_rect{};
};

class CCpuInfo : public CRealtimeCurve {
public:
    explicit CCpuInfo(std::filesystem::path statFile = "/proc/stat") : m_statFile(std::move(statFile)) {}

    // Reads the counters again: the load over the time since the last reading.
    // The first reading gives 0; an unreadable source keeps the last value.
    int Sample();
    int Load() const { return m_load; }

private:
    std::filesystem::path m_statFile;
    CpuTimes m_previous;
    bool m_havePrevious = false;
    int m_load = 0;
};
