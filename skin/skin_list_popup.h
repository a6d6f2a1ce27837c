// The drop-down list of the skinned combo boxes: a pop-up window under (or
// above) its anchor with its own rows, scrolling, keyboard and mouse, optionally
// translucent. It owns itself: its window's end deletes it, and every pointer
// registered as one of its holders is cleared then.
#pragma once

#include "platform/window/cwnd.h"

#include <string>
#include <vector>

// The private messages the combo box family exchanges.
// An inner edit asks its box to commit the typed text (Enter).
constexpr UINT WM_SKINCOMBO_COMMIT = 0x7E8;
// A text was committed: wParam the selection, lParam the text (const wchar_t*).
constexpr UINT WM_SKINCOMBO_TEXTCOMMITTED = 0x7E9;
// A list closed: wParam the chosen row (-1 none), lParam the initial selection.
constexpr UINT WM_SKINLIST_CLOSED = 0x83E9;

namespace nsSkin {

// The five colours of a drop-down list.
struct ListColors {
    COLORREF text = RGB(146, 216, 211);
    COLORREF background = RGB(42, 88, 133);
    COLORREF selectedText = RGB(255, 255, 255);
    COLORREF selectedBackground = RGB(0, 38, 73);
    COLORREF frame = RGB(165, 208, 205);
};

}  // namespace nsSkin

class CSkinListPopup : public CWnd {
public:
    // The rows a list shows at once.
    static constexpr int kVisibleRows = 10;
    // Opacity of a translucent list, in percent.
    static constexpr int kAlphaPercent = 92;

    // Makes and shows a list for `items` at the anchor (screen rectangle) and
    // captures the mouse; `holder`, when given, is set to the list and cleared
    // when the list goes. Null when the window could not be made.
    static CSkinListPopup* Open(const RECT& anchor, const std::vector<std::wstring>& items, int initialSelection,
                                CWnd* owner, BOOL layered, const nsSkin::ListColors& colors, BOOL completion,
                                CSkinListPopup** holder);

    // Sets the scroll bar up to count the steps the list can move, one a page
    // (range 0 to count - 10, page 1), in place of its rows with a page of ten;
    // the rows scroll alike either way.
    void UseStepScrollRange();

    // Registers another pointer to clear when the list goes, or forgets one.
    void AddHolder(CSkinListPopup** holder);
    void RemoveHolder(CSkinListPopup** holder);

    // Closes the list (it reports its row to the owner as it goes).
    void Close();
    // Closes the list without a report: its owner has settled the choice itself.
    void Dismiss();
    bool IsClosing() const { return m_closing; }
    BOOL IsCompletion() const { return m_completion; }
    int GetHover() const { return m_hover; }
    int GetTopIndex() const { return m_top; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const std::wstring& GetItem(int index) const;
    int RowHeight() const { return m_rowHeight; }
    // Selects a row (-1 none): it becomes the list's value, a completion list
    // stops being one and the focus goes to the owner.
    void SelectRow(int index);

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

private:
    CSkinListPopup(const std::vector<std::wstring>& items, int initialSelection, HWND owner,
                   const nsSkin::ListColors& colors, BOOL completion);
    ~CSkinListPopup() override;

    bool Make(const RECT& anchor, BOOL layered);
    void Paint();
    void DrawItem(Painter& dc, int index);
    int LastTop() const;
    void ScrollTo(int top);
    void OnMouseMove(POINT client);
    void OnButtonUp(POINT client);
    void OnScroll(WORD code, int position);
    void OnKeyDown(UINT key);
    void OnFocusLost(HWND newFocus);

    std::vector<std::wstring> m_items;
    int m_hover = -1;
    int m_initial = 0;
    int m_top = 0;
    HWND m_owner = nullptr;
    nsSkin::ListColors m_colors;
    BOOL m_completion = FALSE;
    bool m_closing = false;
    bool m_report = true;
    int m_rowHeight = 0;
    int m_textMargin = 0;
    SIZE m_border{1, 1};
    std::vector<CSkinListPopup**> m_holders;
};
