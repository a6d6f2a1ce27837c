// The skinned progress and seek bar: a background, a bar up to the position, an
// optional limit layer and an optional thumb, all cut from skin pictures; the
// user may click or drag it to a position.
#pragma once

#include "skin/skin_button.h"

namespace nsSkin {

class CBitmapProgress : public CBitmapBtn {
public:
    // The layers are the four inherited state pictures.
    enum Layer { LAYER_BACKGROUND = 0, LAYER_LIMIT = 1, LAYER_BAR = 2, LAYER_THUMB = 3 };

    // Ignored while dragging, when unchanged, or beyond a set limit; else kept
    // (at most the range maximum) and shown.
    void SetPos(unsigned int position);
    unsigned int GetPos() const { return m_position; }
    // 0 or 0xFFFF: no limit.
    void SetLimit(unsigned int limit) { m_limit = limit; }
    unsigned int GetLimit() const { return m_limit; }
    void SetRange(int maximum);
    int GetRangeMax() const { return m_maximum; }
    void SetHorizontal(BOOL horizontal) { m_horizontal = horizontal; }
    BOOL IsHorizontal() const { return m_horizontal; }
    void SetSeekable(BOOL seekable) { m_seekable = seekable; }
    void SetNotifyWhileDragging(BOOL notify) { m_notifyWhileDragging = notify; }
    BOOL IsDragging() const { return m_dragging; }
    // Background and bar from one picture: side by side halves when it is as tall
    // as the window, else stacked halves. FALSE when it cannot be loaded.
    BOOL LoadImageFile(const std::wstring& path);
    // A layer's picture and part; an empty part removes the layer.
    void SetLayer(int layer, SurfacePtr picture, const RECT& part);

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void Paint(Painter& dc);
    bool HasLimit() const { return m_limit != 0 && m_limit != 0xFFFF; }
    // The value under a client point (vertical bars count from the bottom).
    long long ValueAt(POINT pt) const;
    // Whether the bar can be drawn and hit: a positive maximum and a non-empty window.
    bool Measurable() const;
    void OnPress(POINT pt);
    void OnDrag(POINT pt);
    void OnRelease(POINT pt);

    BOOL m_horizontal = FALSE;
    unsigned int m_position = 0;
    unsigned int m_limit = 0;
    BOOL m_seekable = TRUE;
    int m_maximum = 100;
    BOOL m_dragging = FALSE;
    BOOL m_accept = TRUE;
    BOOL m_notifyWhileDragging = TRUE;
    RECT m_thumbRect{};
};

// A progress bar of a skin section: reports the position the user chose to its dialog.
class CSkinProgress : public CBitmapProgress {
public:
    // Background, bar and limit layer cut at the same part; no thumb.
    void SetImages(const RECT& part, SurfacePtr background, SurfacePtr bar, SurfacePtr limit);

    std::wstring m_strName;  // skin name, case kept
    int m_nIndex = -1;       // the dialog's index (key number minus one)
    RECT m_rcSkin{};

protected:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

}  // namespace nsSkin
