// The skinned button: an owner-drawn button showing one of four state pictures
// (normal, hover, pressed, disabled), with hover and press tracking, a checked
// state, a cross-fade between states, an optional window shape and a caption
// with per-state colours, offsets and a shadow. A button that is a tab stop
// shows a focus look once the keyboard is used and is pressed by Space or
// Enter. The label, the progress bar and the combo box build on it.
#pragma once

#include "platform/graphics/font_handle.h"
#include "platform/graphics/region.h"
#include "platform/graphics/surface.h"
#include "platform/window/cwnd.h"
#include "skin/font_manager.h"

#include <optional>
#include <string>

class Painter;

namespace nsSkin {

class CBitmapBtn : public CWnd {
public:
    enum State { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };
    // Fade timer id and period.
    static constexpr UINT_PTR kFadeTimer = 0;
    static constexpr UINT kFadeMs = 30;

    CBitmapBtn();
    ~CBitmapBtn() override;

    // A button window (BS_OWNERDRAW is added) bound to this object.
    BOOL Create(const wchar_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Each state shows its own picture at the same part (x, y)-(right, bottom).
    void SetStateImages(int x, int y, int right, int bottom, SurfacePtr normal, SurfacePtr hover,
                        SurfacePtr pressed, SurfacePtr disabled);
    // Every state shows its own part of one sheet.
    void SetSheetImages(SurfacePtr sheet, const RECT& normal, const RECT& hover, const RECT& pressed,
                        const RECT& disabled);
    // One picture holding the four states: stacked when it is as wide as the
    // window, else side by side. FALSE when it cannot be loaded.
    BOOL LoadImageFile(const std::wstring& path);
    // Every state shows quarter `part` (0-3) of such a picture.
    BOOL LoadImageFilePart(const std::wstring& path, int part);

    void SetChecked(BOOL checked);
    BOOL GetChecked() const { return m_checked; }
    // Whether the picture follows the checked flag (pressed or normal) instead of the state.
    void SetCheckedDisplay(BOOL display) { m_checkedDisplay = display; }
    // Keeps a copy of the region and makes it the window's shape; null removes it.
    void SetButtonRgn(const Region* region, BOOL redraw);
    // Non-zero: states cross-fade.
    void SetAlpha(int alpha) { m_fadeEnable = alpha; }

    void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled, COLORREF shadow);
    void SetTextShadow(BOOL shadow) { m_shadow = shadow; }
    void SetShadowOffset(POINT offset) { m_shadowOffset = offset; }
    void SetTextFormat(UINT format) { m_format = format; }
    UINT GetTextFormat() const { return m_format; }
    void SetTextMargins(const RECT& margins) { m_margins = margins; }
    void SetStateTextOffsets(const RECT& hover, const RECT& pressed);
    void SetFontKey(const FontKey& key) { m_fontKey = key; }
    const FontKey& GetFontKey() const { return m_fontKey; }
    void SetLogFont(const LOGFONT& font);
    void SetTextFont(int pixelHeight, const std::wstring& face);
    // Whether the window text is drawn, and whether the skin cursor is shown.
    void SetDrawCaption(BOOL draw) { m_drawCaption = draw; }
    void SetUseSkinCursor(BOOL use) { m_useCursor = use; }
    // Every skinned style at once (a [FONTSINFO] entry).
    void ApplyFontStyle(const SkinFontStyle& style);

    int GetState() const { return m_state; }
    BOOL IsFading() const { return m_fading; }
    // The button's own tooltip window, if its user made one; mouse messages are relayed to it.
    void SetToolTipWindow(HWND tooltip) { m_toolTip = tooltip; }
    HWND GetToolTipWindow() const { return m_toolTip; }

    BOOL PreTranslateMessage(MSG* msg) override;

    // Whether Tab stops at the control; its style keeps no WS_TABSTOP.
    virtual bool IsKeyboardStop() const { return false; }

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PreSubclassWindow() override;
    // What Space or Enter on the focused control does after the button's own
    // BN_CLICKED; last, as a click's report is.
    virtual void PressFromKeyboard() {}
    // A dotted frame inside the face while the control has the keyboard focus.
    void DrawFocusLook(Painter& dc, const RECT& client) const;

    virtual void DrawItem(const DRAWITEMSTRUCT& item);
    // The caption: nothing for an empty window text; the shadow first when set and enabled.
    virtual void DrawText(Painter& dc, int left, int top, int right, int bottom, COLORREF color, UINT format);

    // The picture and its part for a state (the normal picture stands in for a missing one).
    virtual const Surface* StateImage(int state, RECT* part) const;
    // Copies a state's part to the client area.
    void DrawStateImage(Painter& dc, int state, const RECT& client) const;
    // Clips the painter to the button's shape when it has one.
    void ClipToRegion(Painter& dc) const;
    bool CursorOver() const;
    // The font of the font key, or the default GUI font without one.
    virtual FontPtr CaptionFont() const;

    // The handlers the derived controls call before their own reports.
    void OnMouseMoveBase(UINT flags, POINT pt);
    void OnMouseLeaveBase();
    void OnLButtonDownBase();
    void OnLButtonUpBase(POINT pt);

    void Repaint();
    void StartFade();
    void StopFade();
    void FadeStep();

    SurfacePtr m_images[4];
    RECT m_parts[4]{};
    int m_state = STATE_NORMAL;
    int m_previous = STATE_NORMAL;
    BOOL m_checked = FALSE;
    BOOL m_checkedDisplay = FALSE;
    BOOL m_fading = FALSE;
    int m_fadeStep = 0;
    int m_fadeEnable = 0;
    std::optional<Region> m_region;
    BOOL m_drawCaption = TRUE;
    BOOL m_useCursor = TRUE;
    COLORREF m_textColors[4];
    COLORREF m_shadowColor;
    BOOL m_shadow = FALSE;
    POINT m_shadowOffset{0, 0};
    UINT m_format = 37;  // DT_CENTER | DT_VCENTER | DT_SINGLELINE
    RECT m_margins{};
    RECT m_hoverOffsets{};
    RECT m_pressedOffsets{};
    FontKey m_fontKey;
    HWND m_toolTip = nullptr;
    bool m_leaveTracked = false;
    bool m_spaceDown = false;
};

// A button of a skin section: reports clicks and mouse moves to its dialog.
class CSkinButton : public CBitmapBtn {
public:
    int m_nIndex = -1;                // the dialog's index (key number minus one)
    std::wstring m_strName;           // upper-cased skin name
    std::wstring m_strImageEnum;      // enumeration of state pictures
    std::wstring m_strToolTipEnum;    // enumeration of tooltips
    std::wstring m_strCaptionEnum;    // enumeration of captions
    BOOL m_bGroup = FALSE;
    int m_nStateValue = -1;           // kept for the program's dialog base
    RECT m_rcSkin{};                  // rectangle in the dialog's skin coordinates
    // A button that says what it does (caption or tip) is a tab stop; one
    // without either only shows a state picture.
    BOOL m_bKeyboardStop = TRUE;

    bool IsKeyboardStop() const override { return m_bKeyboardStop != FALSE; }

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PressFromKeyboard() override;
};

}  // namespace nsSkin
