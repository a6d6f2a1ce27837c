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
