// The edit that renames a row of the title list in place: shown over the row's
// name, Enter keeps the text, Escape keeps the old name, losing the focus ends it.
#pragma once

#include "platform/window/cwnd.h"

#include <string>

class CTreeListCtrl;

class CHelperEdit : public CWnd {
public:
    static constexpr int kMaxName = 30;

    explicit CHelperEdit(CTreeListCtrl& owner) : m_owner(owner) {}

    // Made hidden, as a child of `parent`.
    BOOL CreateFor(HWND parent);
    // Shows `text` selected in full over `where` and takes the focus.
    void Begin(const std::wstring& text, const RECT& where);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CTreeListCtrl& m_owner;
    bool m_cancelled = false;
};
