// The class-library tooltip control: a CWnd over the tooltip class, with the
// operations a window uses to give its controls tips and relay mouse messages.
#pragma once

#include "platform/controls/controls.h"
#include "platform/window/cwnd.h"

#include <string>

class CToolTipCtrl : public CWnd {
public:
    // A pop-up tooltip owned by `parent`'s window.
    BOOL Create(CWnd* parent, DWORD style = 0);

    void Activate(BOOL activate);
    // Delay in milliseconds: TTDT_AUTOMATIC sets all three from one value.
    void SetDelayTime(DWORD which, int milliseconds);
    // A tool over `rect` of `window`'s client area (all of it when null) with id `id`.
    BOOL AddTool(CWnd* window, const wchar_t* text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void UpdateTipText(const wchar_t* text, CWnd* window, UINT_PTR id = 0);
    void SetToolRect(CWnd* window, UINT_PTR id, const RECT& rect);
    std::wstring GetText(CWnd* window, UINT_PTR id = 0) const;
    int GetToolCount() const;
    // Passes a mouse message of another window on to the tooltip.
    void RelayEvent(MSG* msg);
    // The window under a point (screen coordinates).
    HWND WindowFromPoint(POINT screen) const;
};
