// The skinned slider: a track bar drawn entirely from skin pictures (a channel,
// the part filled up to the position, an optional marked range and a thumb in
// four states), moved by the mouse and the wheel but not by the keyboard.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/window/cwnd.h"

#include <string>

class Painter;

namespace nsSkin {

class CBitmapSlider : public CWnd {
public:
    enum Image {
        IMG_CHANNEL_DISABLED, IMG_CHANNEL, IMG_FILLED, IMG_MARKED,
        IMG_THUMB, IMG_THUMB_PRESSED, IMG_THUMB_HOVER, IMG_THUMB_DISABLED, IMG_COUNT
    };

    // A track-bar window (TBS_HORZ or TBS_VERT in `style`) bound to this object.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // A value inside the range is the position (0 also clears the marked range).
    // A value outside it whose high word is set and whose low word lies in the
    // range carries a marked range: bits 24-31 its start, 16-23 its end, 0-15 the
    // position. Any other value outside the range is clamped to it.
    void SetPosEx(int value);
    int GetPos() const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRange(int minimum, int maximum, BOOL redraw = TRUE);
    int GetMarkStart() const { return m_markStart; }
    int GetMarkEnd() const { return m_markEnd; }
    BOOL IsDragging() const { return m_dragging; }
    BOOL IsHovering() const { return m_hover; }

    void SetImage(int which, SurfacePtr picture) { m_images[which] = std::move(picture); }
    // Recomputes the track ends from the window and the thumb picture.
    void UpdateTrack();
    // The thumb picture's rectangle at the current position (client coordinates).
    RECT GetThumbRect() const;
    // The slider's own tooltip window, if its user made one.
    void SetToolTipWindow(HWND tooltip) { m_toolTip = tooltip; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool Vertical() const;
    // A track of some length and a range of more than one value.
    bool Usable() const;
    int ValueAt(POINT pt) const;
    void Paint(Painter& dc);
    void OnPress(POINT pt);
    void OnMove(POINT pt);
    void OnRelease();
    void SendScroll(WORD code, int value);

    SurfacePtr m_images[IMG_COUNT];
    POINT m_pressPoint{};
    int m_pressPos = 0;
    POINT m_minEnd{};
    POINT m_maxEnd{};
    BOOL m_dragging = FALSE;
    BOOL m_hover = FALSE;
    BOOL m_captured = FALSE;
    int m_markStart = -1;
    int m_markEnd = -1;
    HWND m_toolTip = nullptr;
};

// A slider of a skin section: reports presses, drags and releases to its dialog.
class CSkinSlider : public CBitmapSlider {
public:
    // The channel is the background's `part`; the four thumbs are whole
    // pictures of the first thumb's size.
    void SetImages(SurfacePtr background, const RECT& part, SurfacePtr normal, SurfacePtr pressed,
                   SurfacePtr hover, SurfacePtr disabled);
    // The three channel pictures cut at `part`.
    void SetChannelImages(const RECT& part, SurfacePtr channel, SurfacePtr filled, SurfacePtr marked);

    std::wstring m_strName;  // upper-cased skin name
    int m_nIndex = -1;       // the dialog's index (key number minus one)
    RECT m_rcSkin{};
    BOOL m_bPressed = FALSE;

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

}  // namespace nsSkin
