// What the control classes share inside this folder: their per-window models,
// parent notification, fonts and the bevelled frames they draw.
#pragma once

#include "platform/controls/controls.h"
#include "platform/graphics/painter.h"

#include <memory>

template <class Model>
Model& ModelOf(HWND hwnd)
{
    auto* data = dynamic_cast<Model*>(GetWindowClassData(hwnd));
    if (!data) {
        auto made = std::make_unique<Model>();
        data = made.get();
        SetWindowClassData(hwnd, std::move(made));
    }
    return *data;
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// WM_COMMAND (id, code) with the control's handle, sent to the parent.
void NotifyParent(HWND hwnd, WORD code);
// WM_CTLCOLOR* to the parent; answers whether the control should fill its background and with what.
bool AskBackground(HWND hwnd, UINT message, Painter& painter, COLORREF fallback, COLORREF* fill);
FontPtr ControlFont(HWND hwnd);
void DrawBevel(Painter& p, const RECT& r, bool raised);
void DrawSunkenFrame(Painter& p, const RECT& r);
bool PointIn(const RECT& r, int x, int y);
POINT PointFromLParam(LPARAM lp);

// Registration of each class (called by InitCommonControls).
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();
void RegisterTrackBarClass();
void RegisterToolTipClass();

// A scroll bar drawn inside a control's client area (list box, scroll-bar control).
struct ScrollBarState {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    bool vertical = true;
    bool dragging = false;
    int dragOffset = 0;  // pointer to thumb start, along the bar
    int pressedPart = -1;
};
enum ScrollPart { kScrollNone = -1, kScrollLineUp, kScrollLineDown, kScrollPageUp, kScrollPageDown, kScrollThumb };
int ClampScrollPos(const SCROLLINFO& info, int pos);
ScrollPart ScrollHitTest(const ScrollBarState& s, const RECT& bar, POINT p);
RECT ScrollThumbRect(const ScrollBarState& s, const RECT& bar);
int ScrollPosFromThumb(const ScrollBarState& s, const RECT& bar, int thumbStart);
void DrawScrollBar(Painter& p, const ScrollBarState& s, const RECT& bar, bool enabled);
// The window scroll bar of a window (SB_HORZ or SB_VERT).
ScrollBarState& WindowScrollBar(HWND hwnd, int bar);
void ForgetWindowScrollBars(HWND hwnd);
