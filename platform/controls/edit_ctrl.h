// The class-library edit: a CWnd bound to a native single-line edit, with the
// edit's messages as member functions.
#pragma once

#include "platform/controls/controls.h"
#include "platform/window/cwnd.h"

#include <string>

class CEdit : public CWnd {
public:
    // Makes the edit window as a child of `parent`.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        InitCommonControls();
        return CWnd::CreateEx(0, WC_EDIT, L"", style, rect, parent, id);
    }
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
        if (!noScroll)
            SendMessage(EM_SCROLLCARET);
    }
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void ReplaceSel(const wchar_t* text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
    }
    void LimitText(int count = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(count)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
};
