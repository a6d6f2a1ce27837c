// The base of the common dialogs: a modal dialog that lays out its own
// controls, draws its own caption strip (it can be dragged by it) and tells the
// shown hook when it is up.
#pragma once

#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/graphics/painter.h"
#include "platform/window/dialog.h"

class PlainDialog : public CDialog {
public:
    PlainDialog(CommonDialogRequest request, CWnd* parent);

    INT_PTR DoModal() override;

protected:
    static constexpr int kCaptionHeight = 24;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 24;

    // Makes a child control; answers its handle.
    HWND AddControl(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect);
    // Sizes the dialog's client area and centres it over its owner.
    void SetClientSize(int width, int height);
    virtual void PaintBody(Painter&) {}

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CommonDialogRequest m_request;
};

// Answers the hook's answer to the request, if it gives one.
std::optional<CommonDialogAnswer> AskCommonDialogHook(const CommonDialogRequest& request);
// Wildcard match without regard to case ('*' and '?').
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);
