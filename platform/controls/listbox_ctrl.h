// The class-library list box: a CWnd bound to a native list box, with the list
// box's messages as member functions.
#pragma once

#include "platform/controls/controls.h"
#include "platform/window/cwnd.h"

#include <string>

// Every member forwards one LB_ message to the list box window through SendMessage and returns its
// answer narrowed to int, so counts, indexes and error results come back unchanged.
class CListBox : public CWnd {
public:
    // Makes the list box window as a child of `parent`.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        InitCommonControls();
        return CWnd::CreateEx(0, WC_LISTBOX, L"", style, rect, parent, id);
    }
    int AddString(const wchar_t* text) { return Int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int InsertString(int index, const wchar_t* text)
    {
        return Int(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return Int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return Int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return Int(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return Int(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetTopIndex() const { return Int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return Int(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    int GetItemHeight(int index = 0) const { return Int(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    std::wstring GetText(int index) const
    {
        // GetText asks for the length first, so the buffer fits the item. For example, an item
        // "abc" gives 3 and a buffer of 4 wide chars, the last one for the terminator. A negative
        // length gives an empty string.
        int length = Int(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
        if (length < 0)
            return {};
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        int got = Int(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
        // The string is trimmed to the count LB_GETTEXT reports, which drops the terminator. A
        // zero or negative count leaves it empty.
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return text;
    }

private:
    // LRESULT values within int range, negative ones included, keep their value in this narrowing.
    static int Int(LRESULT r) { return static_cast<int>(r); }
};
