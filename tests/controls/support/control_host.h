// A top-level window for control tests that writes down the notifications its
// children send (WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM), and helpers
// to make controls and reach points on them.
#pragma once

#include "platform/controls/controls.h"
#include "platform/window/cwnd.h"
#include "platform/window/headless_backend.h"

#include <functional>
#include <vector>

struct Note {
    UINT message = 0;
    WORD id = 0;    // control id (WM_COMMAND) or 0
    WORD code = 0;  // notification or scroll code
    WORD pos = 0;   // scroll position (high word of wParam)
    HWND from = nullptr;
    friend bool operator==(const Note&, const Note&) = default;
};

class ControlHost : public CWnd {
public:
    std::vector<Note> notes;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Sees every message first (menu tests watch WM_MENUSELECT with it).
    std::function<void(UINT, WPARAM, LPARAM)> watch;

    bool Make(const RECT& screen);
    HWND Add(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect);
    // Notifications of one message kind, or all.
    std::vector<WORD> Codes(UINT message) const;
    void Clear() { notes.clear(); drawn.clear(); }

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The screen point at (x, y) of the control's client area.
POINT At(HWND control, int x, int y);
POINT Centre(HWND control);
// Destroys every top-level window and pumps what is left.
void CloseAll();
// Types the text as key presses with their characters.
void Type(HeadlessBackend& b, const std::wstring& text);
