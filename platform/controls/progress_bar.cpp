/*
 * Implements the progress-bar window class. ProgressProc fetches the window's ProgressModel
 * through ModelOf and updates it from the PBM_ messages. SetRange and MoveTo keep the position
 * inside the range and invalidate the window when needed. Paint then fills the channel from the
 * left in proportion to the position.
 */
#include "platform/controls/progress_bar.h"

#include "platform/controls/control_internal.h"

#include <algorithm>

namespace {

struct ProgressModel : WindowClassData {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
    int step = 10;
};

// Sets the position within the range; answers the previous one.
LRESULT MoveTo(HWND hwnd, ProgressModel& m, long long pos)
{
    int previous = m.pos;
    // Taking std::max keeps clamp's bounds ordered when max is below min, which parks the position
    // at min; with 0..100, a request of 150 gives 100.
    m.pos = static_cast<int>(std::clamp<long long>(pos, m.minPos, std::max(m.minPos, m.maxPos)));
    if (m.pos != previous)
        InvalidateRect(hwnd, nullptr, FALSE);
    return previous;
}

void SetRange(HWND hwnd, ProgressModel& m, int minPos, int maxPos)
{
    m.minPos = minPos;
    m.maxPos = maxPos;
    // Re-clamps the current position into the new range; for example, position 80 under a new
    // range of 0..50 becomes 50.
    MoveTo(hwnd, m, m.pos);
    // Redraws even when the position stays, since the filled share changes with the range.
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd, const ProgressModel& m, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.FillRect(rc, GetSysColor(COLOR_BTNFACE));
    DrawSunkenFrame(p, rc);
    RECT inner{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    long long range = static_cast<long long>(m.maxPos) - m.minPos;
    // An empty or reversed range draws only the channel and avoids dividing by zero.
    if (range <= 0 || inner.Width() <= 0)
        return;
    // Computed in 64 bits so position times width cannot overflow; position 50 of 0..100 in 200
    // pixels fills 100.
    long long filled = (static_cast<long long>(m.pos) - m.minPos) * inner.Width() / range;
    RECT bar = inner;
    bar.right = inner.left + static_cast<int>(filled);
    p.FillRect(bar, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
}

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ProgressModel& m = ModelOf<ProgressModel>(hwnd);
    switch (msg) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case PBM_SETRANGE: {
        // The previous range is answered as two 16-bit words, so wider values are truncated.
        LRESULT previous = MAKELONG(static_cast<WORD>(m.minPos), static_cast<WORD>(m.maxPos));
        auto packed = static_cast<std::uintptr_t>(lParam);
        SetRange(hwnd, m, LOWORD(packed), HIWORD(packed));
        return previous;
    }
    case PBM_SETRANGE32: {
        LRESULT previous = MAKELONG(static_cast<WORD>(m.minPos), static_cast<WORD>(m.maxPos));
        SetRange(hwnd, m, static_cast<int>(wParam), static_cast<int>(lParam));
        return previous;
    }
    case PBM_GETRANGE:
        return wParam ? m.minPos : m.maxPos;
    case PBM_SETPOS:
        return MoveTo(hwnd, m, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return MoveTo(hwnd, m, static_cast<long long>(m.pos) + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        int previous = m.step;
        m.step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT: {
        // Stepping past the end starts again from the beginning.
        long long next = static_cast<long long>(m.pos) + m.step;
        // Example: range 0..100, step 10, position 95 gives 105, which wraps to 5.
        if (next > m.maxPos)
            next = m.minPos + (next - m.maxPos);
        return MoveTo(hwnd, m, next);
    }
    case PBM_GETPOS:
        return m.pos;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Paint covers the whole client area itself.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](PaintTarget* target) { Paint(hwnd, m, target); });
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void RegisterProgressBarClass() { RegisterControlClass(PROGRESS_CLASS, ProgressProc); }
