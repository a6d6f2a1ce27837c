// The class-library dialog: a window made from a registered template, shown
// modeless or modal. In a modal loop Enter presses the default button (IDOK
// unless set) and Escape presses IDCANCEL; OnOK and OnCancel end the dialog.
#pragma once

#include "platform/window/cwnd.h"
#include "platform/window/dialog_template.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Runs the dialog modally with its owner disabled; answers the EndDialog
    // result, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Makes the dialog modeless: a child when the template says WS_CHILD,
    // otherwise a pop-up owned by `parent`.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    BOOL CreateFromTemplate(UINT templateId, HWND parent, bool modal);
    bool m_modal = false;
    HWND m_focusOnShow = nullptr;
};

// A dialog code of this window system: the control is a tab stop although its
// style has no WS_TABSTOP (skinned controls keep the styles their skins give).
constexpr LRESULT DLGC_KEYBOARDSTOP = 0x4000;

// The dialog keyboard, for the dialog's whole top-level window: Tab and
// Shift+Tab move the focus round the shown, enabled tab stops (WS_TABSTOP or
// DLGC_KEYBOARDSTOP) in z-order, into pages; Enter presses a focused push
// button, else the default button; Escape presses IDCANCEL. TRUE when it took
// the message.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Whether the window's top-level window draws focus cues: once the keyboard
// has moved the focus in it, as the system's dialogs do.
bool KeyboardCuesShown(HWND window);
