// The edit that renames a row of the title list in place: shown over the row's
// name, Enter keeps the text, Escape keeps the old name, losing the focus ends it.
#pragma once

#include "platform/window/cwnd.h"

#include <functional>
#include <string>
#include <utility>

class CHelperEdit : public CWnd {
public:
    static constexpr int kMaxName = 30;

    // `ended` gets whether the text typed is to be kept.
    CHelperEdit(CWnd& owner, std::function<void(bool keep)> ended) : m_owner(owner), m_ended(std::move(ended)) {}

    // Made hidden, as a child of `parent`.
    BOOL CreateFor(HWND parent);
    // Shows `text` selected in full over `where` and takes the focus.
    void Begin(const std::wstring& text, const RECT& where);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CWnd& m_owner;
    std::function<void(bool keep)> m_ended;
    bool m_cancelled = false;
};
