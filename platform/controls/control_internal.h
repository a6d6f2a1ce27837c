// What the control classes share inside this folder: their per-window models,
// parent notification, fonts and the bevelled frames they draw.
#pragma once

#include "platform/controls/controls.h"
#include "platform/graphics/painter.h"
#include "platform/window/message_table.h"

#include <functional>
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

// A control's procedure: the handler its table names for the message, given the
// window's model, or DefWindowProc.
template <class Model, class Table>
LRESULT RouteControlMessage(const Table& table, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const WindowMessage m{hwnd, msg, wParam, lParam};
    if (auto handle = FindRoute(table, msg))
        return handle(m, ModelOf<Model>(hwnd));
    return m.Default();
}

// WM_PAINT of a control: `paint` draws on the target when there is one to draw on.
template <class Paint>
LRESULT PaintControl(HWND hwnd, Paint&& paint)
{
    PAINTSTRUCT ps;
    if (PaintTarget* target = BeginPaint(hwnd, &ps))
        paint(target);
    EndPaint(hwnd, &ps);
    return 0;
}

// Registers a control class under `name`.
void RegisterControlClass(const wchar_t* name, WNDPROC proc, UINT style = 0, HCURSOR cursor = nullptr);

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
void RegisterWindowScrollBars();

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

// The mouse on a scroll bar drawn at `bar` in `hwnd`'s client area: a held arrow or
// track part repeats on the window's timer kScrollRepeatTimer, the thumb drags.
// Every request goes to `send` as an SB_ code and a position. The scroll-bar
// control sends them to its parent, a control with its own bar to itself.
constexpr UINT_PTR kScrollRepeatTimer = 0x5C01;
using ScrollSink = std::function<void(WORD code, int pos)>;
class ScrollBarMouse {
public:
    ScrollBarMouse(HWND hwnd, ScrollBarState& state, const RECT& bar, ScrollSink send)
        : m_hwnd(hwnd), m_state(state), m_bar(bar), m_send(std::move(send))
    {
    }
    // Answers whether the press hit a part of the bar (and so was taken).
    bool Press(POINT pt);
    void Move(POINT pt);
    void Repeat(UINT_PTR timer);
    // The button goes up (`releaseCapture`) or the capture was lost.
    void Release(bool releaseCapture);
    bool Active() const { return m_state.dragging || m_state.pressedPart != kScrollNone; }

private:
    HWND m_hwnd;
    ScrollBarState& m_state;
    RECT m_bar;
    ScrollSink m_send;
};

// After SetScrollInfo on a window's own bar: shows a bar that can now scroll,
// hides one that cannot (unless SIF_DISABLENOSCROLL keeps it), redraws.
void WindowScrollInfoChanged(HWND hwnd, int bar, UINT mask, BOOL redraw);
