/*
 * Shared helpers for the controls: a fixed system-colour table, brushes as small objects behind
 * the HBRUSH handle, parent notification and background negotiation through WM_COMMAND and
 * WM_CTLCOLOR*, font lookup, bevel drawing and one-time class registration. Brushes from
 * CreateSolidBrush belong to the caller and go back through DeleteBrush, which refuses the two
 * static stock brushes. AskBackground turns a parent's answer into a fill colour through
 * BrushColor, so a hollow brush means the control leaves its background undrawn.
 */
#include "platform/controls/control_internal.h"
#include "platform/controls/page_view.h"
#include "platform/controls/progress_bar.h"

#include "platform/graphics/font_handle.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// The object an HBRUSH points at; when hollow is set, color is never read.
struct BrushObject {
    COLORREF color = 0;
    bool hollow = false;
};

// Process-wide on purpose: the stock brushes, never changed and never freed.
BrushObject g_nullBrush{0, true};
BrushObject g_whiteBrush{RGB(255, 255, 255), false};

}  // namespace

// Fixed colours, not read from any theme; an index outside the listed ones, e.g. 99, falls to the
// button-face grey.
COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(51, 102, 170);
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    case COLOR_SCROLLBAR:
        return RGB(220, 220, 220);
    case COLOR_BTNFACE:
    default:
        return RGB(240, 240, 240);
    }
}

HBRUSH GetStockBrush(int which)
{
    // Only NULL_BRUSH, which is also HOLLOW_BRUSH, gets the hollow brush; any other index,
    // WHITE_BRUSH or not, gets the white one.
    BrushObject* b = which == NULL_BRUSH ? &g_nullBrush : &g_whiteBrush;
    return reinterpret_cast<HBRUSH>(b);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // A heap object owned by the caller and freed through DeleteBrush.
    return reinterpret_cast<HBRUSH>(new BrushObject{color, false});
}

BOOL DeleteBrush(HBRUSH brush)
{
    auto* b = reinterpret_cast<BrushObject*>(brush);
    // Null and both stock brushes are refused with FALSE, so static storage is never deleted.
    if (!b || b == &g_nullBrush || b == &g_whiteBrush)
        return FALSE;
    delete b;
    return TRUE;
}

bool BrushColor(HBRUSH brush, COLORREF* color)
{
    auto* b = reinterpret_cast<BrushObject*>(brush);
    // Null counts as hollow: false, and *color is left untouched.
    if (!b || b->hollow)
        return false;
    *color = b->color;
    return true;
}

void RegisterControlClass(const wchar_t* name, WNDPROC proc, UINT style, HCURSOR cursor)
{
    WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void NotifyParent(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                    reinterpret_cast<LPARAM>(hwnd));
}

// *fill is set to the fallback first so every early return yields it. No parent or a 0 answer
// means fill with the fallback (true). A solid brush overwrites *fill and returns true. The hollow
// brush returns false, so the control draws no background.
bool AskBackground(HWND hwnd, UINT message, Painter& painter, COLORREF fallback, COLORREF* fill)
{
    *fill = fallback;
    HWND parent = GetParent(hwnd);
    if (!parent)
        return true;
    LRESULT r = SendMessage(parent, message, reinterpret_cast<WPARAM>(&painter), reinterpret_cast<LPARAM>(hwnd));
    if (!r)
        return true;
    return BrushColor(reinterpret_cast<HBRUSH>(r), fill);
}

FontPtr ControlFont(HWND hwnd)
{
    // Default processing answers the font WM_SETFONT stored; asking the control's
    // own procedure could come back here while its model is being made.
    FontPtr font = FontFromHandle(reinterpret_cast<HFONT>(DefWindowProc(hwnd, WM_GETFONT, 0, 0)));
    // Used when WM_SETFONT stored nothing.
    return font ? font : Font::DefaultGui();
}

void DrawBevel(Painter& p, const RECT& r, bool raised)
{
    // Raised gives light top and left edges and dark bottom and right; sunken swaps them. Each
    // edge is one pixel, and the bottom and right strips are drawn last, so they win the corners
    // they share.
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    COLORREF tl = raised ? light : dark, br = raised ? dark : light;
    p.FillRect({r.left, r.top, r.right, r.top + 1}, tl);
    p.FillRect({r.left, r.top, r.left + 1, r.bottom}, tl);
    p.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, br);
    p.FillRect({r.right - 1, r.top, r.right, r.bottom}, br);
}

void DrawSunkenFrame(Painter& p, const RECT& r)
{
    p.FrameRect(r, GetSysColor(COLOR_BTNSHADOW));
}

bool PointIn(const RECT& r, int x, int y)
{
    // Half-open: a rect with left 0 and right 10 holds x from 0 to 9.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

POINT PointFromLParam(LPARAM lp)
{
    // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so negative coordinates, e.g. a captured pointer
    // left of the window, stay negative.
    return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

void InitCommonControls()
{
    // call_once registers every class exactly once, however many threads call; later callers wait
    // until the first has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterButtonClass();
        RegisterStaticClass();
        RegisterEditClass();
        RegisterListBoxClass();
        RegisterScrollBarClass();
        RegisterTrackBarClass();
        RegisterProgressBarClass();
        RegisterPageViewClass();
        RegisterToolTipClass();
        RegisterWindowScrollBars();
    });
}
