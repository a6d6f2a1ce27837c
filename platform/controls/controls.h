// The native controls of the window layer: push and owner-drawn buttons, static
// texts, single-line edits, list boxes, track bars, tooltips and scroll bars.
// Each is a window class whose procedure does the control's default behaviour
// and reports to its parent with the platform's notifications.
#pragma once

#include "platform/controls/control_codes.h"
#include "platform/window/window.h"

// Registers every control class; safe to call more than once and from any thread.
void InitCommonControls();

// The system colours the controls draw with.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
COLORREF GetSysColor(int index);

// Brushes a parent answers to WM_CTLCOLOR* with (wParam there is the control's
// Painter, lParam the control): a solid colour, or the hollow stock brush that
// leaves the background undrawn. 0 lets the control draw its own background.
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
constexpr int WHITE_BRUSH = 0;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
HBRUSH GetStockBrush(int which);
HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteBrush(HBRUSH brush);
// False for the hollow brush; the brush's colour otherwise.
bool BrushColor(HBRUSH brush, COLORREF* color);

// Scroll bars: SB_CTL addresses a scroll-bar control; SB_HORZ and SB_VERT keep
// the bars of a window that draws them itself (the list box does).
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
// Shows or hides a window's own scroll bar; the client area gives or takes the room.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// A window's own scroll bar (WS_HSCROLL, WS_VSCROLL) as it is drawn and hit, in
// window coordinates: the whole bar, the two arrows, the track between them and
// the thumb (empty when the bar cannot scroll). pressedPart is the part held
// down: 0 the up or left arrow, 1 the down or right arrow, 2 and 3 the track
// before and after the thumb, 4 the thumb, -1 none.
struct ScrollBarParts {
    RECT bar;
    RECT lineUp;
    RECT lineDown;
    RECT track;
    RECT thumb;
    int pressedPart = -1;
    bool enabled = false;
};
BOOL GetScrollBarParts(HWND hwnd, int bar, ScrollBarParts* parts);
RECT GetScrollBarRect(HWND hwnd, int bar);  // empty when the window shows no such bar
RECT ScrollBarCorner(HWND hwnd);            // the box where both bars meet, or empty
