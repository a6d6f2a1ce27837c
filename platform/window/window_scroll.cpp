// The hook through which the controls layer gives windows their non-client
// scroll bars, and scrolling of a window's client area.
#include "platform/window/window_system.h"

#include <atomic>

namespace {

// Process-wide on purpose: the controls layer installs its window scroll bars once for every window.
std::atomic<NonClientScrollBarHandler> g_scrollBars{nullptr};

}  // namespace

void SetNonClientScrollBarHandler(NonClientScrollBarHandler handler) { g_scrollBars.store(handler); }

bool OfferToScrollBars(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NonClientScrollBarHandler handler = g_scrollBars.load();
    return handler && handler(hwnd, msg, wParam, lParam, result);
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    std::vector<std::pair<HWND, RECT>> moves;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        if (!scroll)
            for (WindowObject* c : w->children)
                moves.emplace_back(c->handle, OffsetRectBy(c->rect, dx, dy));
    }
    for (const auto& [child, r] : moves)
        SetWindowPos(child, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The contents are drawn again rather than moved: every part shows what its
    // owner paints at the new position.
    RECT area;
    GetClientRect(hwnd, &area);
    if (clip)
        area = IntersectRects(area, *clip);
    RedrawWindow(hwnd, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return TRUE;
}
