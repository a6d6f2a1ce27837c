// Skinned edits: native edits with a text colour, a background cut from the
// dialog's picture, a tooltip of their own, and their changes, focus and loss
// of focus reported to their skinned dialog.
#pragma once

#include "platform/controls/edit_ctrl.h"
#include "platform/graphics/surface.h"

#include <string>

namespace nsSkin {

class CBitmapEdit : public CEdit {
public:
    CBitmapEdit();
    ~CBitmapEdit() override;

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    // Gives the edit its own tooltip (made on first use) with this text, shown
    // or not.
    void SetToolTipText(const wchar_t* text, BOOL activate);
    std::wstring GetToolTipText() const;
    HWND GetToolTip() const { return m_hToolTip; }
    // The number an /EDITS line keeps with the edit.
    void SetKeptValue(int value) { m_nKeptValue = value; }
    int GetKeptValue() const { return m_nKeptValue; }
    const SurfacePtr& GetBackgroundBitmap() const { return m_pBkBitmap; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // Every paint starts from the background picture, so removed characters
    // leave nothing behind.
    LRESULT OnCtlColor(Painter* dc);
    void EnsureToolTip();

    SurfacePtr m_pBkBitmap;
    COLORREF m_crText = RGB(0, 0, 255);
    HWND m_hToolTip = nullptr;
    int m_nKeptValue = 1;
};

class CSkinEdit : public CBitmapEdit {
public:
    // The skin identity the dialog gives the edit: index (line number less one),
    // name (upper case) and rectangle on the Main picture.
    int m_nIndex = -1;
    std::wstring m_strName;
    RECT m_rcSkin{};
    std::wstring m_strLastText;

    // The background becomes `rect` of the source; the edit loses its border and tab stop.
    void SetBackgroundImage(const RECT& rect, const Surface* source);

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

}  // namespace nsSkin
