// The inner edit of an editable skinned combo box: Enter commits the typed text
// to its box, or picks the completion row under the mouse; the completion list
// it belongs to reports back through it.
#pragma once

#include "platform/controls/edit_ctrl.h"

class CSkinListPopup;

class CSearchEdit : public CEdit {
public:
    CSearchEdit() = default;
    ~CSearchEdit() override;

    // Records the open completion list (null forgets it); the pointer is
    // cleared when that list goes.
    void SetPopup(CSkinListPopup* popup);
    CSkinListPopup* GetPopup() const { return m_pPopup; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    HWND Box() const;

    CSkinListPopup* m_pPopup = nullptr;
};
