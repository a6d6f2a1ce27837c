// The skinned slider's track, painting, mouse handling and reports.
#include "skin/skin_slider.h"

#include "platform/controls/controls.h"
#include "platform/graphics/painter.h"
#include "skin/control_reports.h"
#include "skin/gdi_routines.h"
#include "skin/skin_dialog.h"

#include <algorithm>

namespace nsSkin {

namespace {

// Thumb pictures key out pure blue.
constexpr COLORREF kThumbKey = RGB(0, 0, 255);

// Copies the `part` rectangle of `source` into a new surface. A null source or a failed copy gives
// null, which leaves that image slot empty. Painting then skips the slot or falls back to another
// picture.
SurfacePtr CutPart(const Surface* source, const RECT& part)
{
    SurfacePtr out;
    if (!source || !CreateBitmapFromRect(source, &out, &part))
        return nullptr;
    return out;
}

}  // namespace

// The window is a track bar that holds the range and position. After creation, the track ends are
// computed from its size and from any thumb picture already set.
BOOL CBitmapSlider::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(TRACKBAR_CLASS, L"", style, rect, parent, id))
        return FALSE;
    UpdateTrack();
    return TRUE;
}

int CBitmapSlider::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
int CBitmapSlider::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CBitmapSlider::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }

void CBitmapSlider::SetRange(int minimum, int maximum, BOOL redraw)
{
    // The minimum is set without a redraw, and only the maximum call passes `redraw`. A requested
    // repaint therefore happens once, after both ends are set.
    SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
    SendMessage(TBM_SETRANGEMAX, redraw, maximum);
}

// Example with range 0 to 100: (10 << 24) | (20 << 16) | 50 lies above the range, its high word is
// nonzero and its low word 50 is inside. The mark becomes 10 to 20 and the position 50. By
// contrast, 150 has a zero high word and is clamped to 100.
void CBitmapSlider::SetPosEx(int value)
{
    const int minimum = GetRangeMin(), maximum = GetRangeMax();
    int position = value;
    const auto bits = static_cast<std::uint32_t>(value);
    const int low = static_cast<int>(bits & 0xFFFF);
    // Zero clears the mark and is then sent unchanged. Any other value inside the range leaves the
    // mark as it was.
    if (value == 0) {
        m_markStart = m_markEnd = -1;
    } else if (value < minimum || value > maximum) {
        // Only a value that carries a marked range is read as one; a plain value
        // beyond the range (a loud volume, say) is held at the range's end.
        if ((bits >> 16) != 0 && low >= minimum && low <= maximum) {
            m_markStart = static_cast<int>(bits >> 24);
            m_markEnd = static_cast<int>((bits >> 16) & 0xFF);
            position = low;
        } else {
            position = std::clamp(value, minimum, maximum);
        }
    }
    SendMessage(TBM_SETPOS, TRUE, position);
    Invalidate(FALSE);
}

bool CBitmapSlider::Vertical() const { return (GetStyle() & TBS_VERT) != 0; }

// The ends are the extreme positions of the thumb's centre, inset by half the thumb so the picture
// stays inside the window. For example, a horizontal slider 200 wide with a 20-wide thumb gets
// ends at x 10 and 190 on its middle row.
void CBitmapSlider::UpdateTrack()
{
    // SetImages also calls this, possibly before the window exists, when there is nothing to
    // measure.
    if (!m_hWnd)
        return;
    RECT window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    const int tw = m_images[IMG_THUMB] ? m_images[IMG_THUMB]->Width() : 0;
    const int th = m_images[IMG_THUMB] ? m_images[IMG_THUMB]->Height() : 0;
    // On a vertical slider the maximum is at the top, so m_maxEnd has the smaller y.
    if (Vertical()) {
        m_maxEnd = {w / 2, th / 2};
        m_minEnd = {w / 2, h - th / 2};
    } else {
        m_minEnd = {tw / 2, h / 2};
        m_maxEnd = {w - tw / 2, h / 2};
    }
}

// Drawing the position and handling the mouse both depend on this check. OnMove divides by the
// track length, and GetThumbRect and Paint divide by the range's width.
bool CBitmapSlider::Usable() const
{
    const int length = Vertical() ? m_minEnd.y - m_maxEnd.y : m_maxEnd.x - m_minEnd.x;
    return length > 0 && GetRangeMax() > GetRangeMin();
}

// Maps a client point to the nearest value on the track. Points before the minimum end or past the
// maximum end are held at the range's ends. Example: ends at x 10 and 110 give length 100, and
// with range 0 to 50, x 61 gives along 51 and 0 + (51 * 50 + 50) / 100 = 26.
int CBitmapSlider::ValueAt(POINT pt) const
{
    const long long minimum = GetRangeMin(), maximum = GetRangeMax();
    const bool vertical = Vertical();
    const long long length = vertical ? m_minEnd.y - m_maxEnd.y : m_maxEnd.x - m_minEnd.x;
    const long long along = vertical ? m_minEnd.y - pt.y : pt.x - m_minEnd.x;
    if (along <= 0)
        return static_cast<int>(minimum);
    if (along >= length)
        return static_cast<int>(maximum);
    // Adding half the length before dividing rounds to the nearest value instead of down.
    return static_cast<int>(minimum + (along * (maximum - minimum) + length / 2) / length);
}

// The inverse of ValueAt. Example: ends at 10 and 190 with range 0 to 90 put position 45 at centre
// 10 + 180 * 45 / 90 = 100, and the thumb picture's size is laid around it. With no thumb picture
// the rectangle is empty.
RECT CBitmapSlider::GetThumbRect() const
{
    const Surface* thumb = m_images[IMG_THUMB].get();
    if (!thumb)
        return {};
    POINT at = m_minEnd;
    // An unusable slider leaves the thumb at the minimum end rather than dividing by a zero range.
    if (Usable()) {
        const long long minimum = GetRangeMin(), maximum = GetRangeMax();
        // The position is clamped first, so a value outside the range never puts the thumb past an
        // end.
        const long long done = std::clamp<long long>(GetPos(), minimum, maximum) - minimum;
        if (Vertical())
            at.y = m_minEnd.y - static_cast<LONG>((m_minEnd.y - m_maxEnd.y) * done / (maximum - minimum));
        else
            at.x = m_minEnd.x + static_cast<LONG>((m_maxEnd.x - m_minEnd.x) * done / (maximum - minimum));
    }
    const int left = at.x - thumb->Width() / 2, top = at.y - thumb->Height() / 2;
    return {left, top, left + thumb->Width(), top + thumb->Height()};
}

// Paints in layers, each over the one before: the channel stretched over the whole client area,
// the filled share up to the position, the marked range, then the thumb in its current state.
void CBitmapSlider::Paint(Painter& dc)
{
    RECT client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    const bool enabled = IsWindowEnabled();
    dc.SetStretchBltMode(HALFTONE);
    auto stretch = [&](const Surface& picture, const RECT& to, const RECT& from) {
        dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), picture, from.left, from.top, from.Width(),
                      from.Height());
    };
    const Surface* channel = !enabled && m_images[IMG_CHANNEL_DISABLED] ? m_images[IMG_CHANNEL_DISABLED].get()
                                                                       : m_images[IMG_CHANNEL].get();
    if (channel)
        stretch(*channel, client, {0, 0, channel->Width(), channel->Height()});
    // Without a range or a track there is no position to show.
    if (!Usable() || client.IsEmpty())
        return;
    // done is the distance from the minimum, held to 0..span, so the fill never exceeds the client
    // area.
    const long long minimum = GetRangeMin(), span = GetRangeMax() - minimum;
    const long long done = std::clamp<long long>(GetPos() - minimum, 0, span);
    const bool vertical = Vertical();
    if (const Surface* filled = m_images[IMG_FILLED].get()) {
        // A vertical slider fills from its bottom, where its minimum is.
        if (vertical) {
            // The drawn height and the source height are the same share of their wholes. Example:
            // h 100, span 50 and done 20 draw the bottom 40 rows from the bottom two fifths of the
            // picture.
            const int part = static_cast<int>(filled->Height() * done / span);
            stretch(*filled, {0, h - static_cast<LONG>(h * done / span), w, h},
                    {0, filled->Height() - part, filled->Width(), filled->Height()});
        } else {
            const int part = static_cast<int>(filled->Width() * done / span);
            stretch(*filled, {0, 0, static_cast<LONG>(w * done / span), h}, {0, 0, part, filled->Height()});
        }
    }
    // The mark is drawn only when its picture exists and SetPosEx set both ends to different
    // values. Its ends are scaled by span to client pixels and copied unstretched from the same
    // place in the marked picture.
    if (const Surface* marked = m_images[IMG_MARKED].get();
        marked && m_markStart >= 0 && m_markEnd >= 0 && m_markStart != m_markEnd) {
        if (vertical) {
            const int y = h - static_cast<int>(h * static_cast<long long>(m_markEnd) / span);
            const int height = static_cast<int>(static_cast<long long>(m_markEnd - m_markStart) * h / span);
            dc.BitBlt(0, y, w, height, *marked, 0, y);
        } else {
            const int x = static_cast<int>(w * static_cast<long long>(m_markStart) / span);
            const int width = static_cast<int>(static_cast<long long>(m_markEnd - m_markStart) * w / span);
            dc.BitBlt(x, 0, width, h, *marked, x, 0);
        }
    }
    // Disabled takes precedence over pressed, and pressed over hover. A missing state picture
    // falls back to the normal thumb below.
    int which = IMG_THUMB;
    if (!enabled)
        which = IMG_THUMB_DISABLED;
    else if (m_dragging)
        which = IMG_THUMB_PRESSED;
    else if (m_hover)
        which = IMG_THUMB_HOVER;
    const Surface* thumb = m_images[which] ? m_images[which].get() : m_images[IMG_THUMB].get();
    RECT at = GetThumbRect();
    if (thumb)
        DrawTransparentBitmap(dc, thumb, kThumbKey, at.left, at.top);
}

// The parent gets a scroll message whose wParam holds the code in its low word and the value in
// its high word. lParam is this window, so the parent can tell its sliders apart.
void CBitmapSlider::SendScroll(WORD code, int value)
{
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL,
                      static_cast<WPARAM>(static_cast<std::uint32_t>(value) * 65536u + code),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

// A press on the thumb keeps the current position as the drag's base. A press elsewhere first
// jumps to the value under the pointer, and the drag starts from there. Capture then delivers
// later moves and the release even outside the window.
void CBitmapSlider::OnPress(POINT pt)
{
    m_pressPoint = pt;
    SetFocus();
    m_dragging = FALSE;
    m_hover = FALSE;
    if (RectContains(GetThumbRect(), pt)) {
        m_pressPos = GetPos();
    } else {
        const int value = ValueAt(pt);
        SetPosEx(value);
        m_pressPos = value;
    }
    m_dragging = TRUE;
    SetCapture();
    m_captured = TRUE;
    Invalidate(FALSE);
}

// While dragging, the position follows the pointer's distance from the press point, not its
// absolute place, so an off-centre grab does not make the thumb jump. Example: length 100, range 0
// to 200, base 50 and a move 25 pixels right give 25 * 200 / 100 + 50 = 100.
void CBitmapSlider::OnMove(POINT pt)
{
    if (m_dragging) {
        const long long minimum = GetRangeMin(), maximum = GetRangeMax();
        const bool vertical = Vertical();
        const long long length = vertical ? m_minEnd.y - m_maxEnd.y : m_maxEnd.x - m_minEnd.x;
        // Up is towards the maximum on a vertical slider.
        const long long delta = vertical ? m_pressPoint.y - pt.y : pt.x - m_pressPoint.x;
        // length is positive here, because OnWndMsg calls OnMove only on a usable slider.
        const long long value = std::clamp(delta * (maximum - minimum) / length + m_pressPos, minimum, maximum);
        SetPosEx(static_cast<int>(value));
        SendScroll(SB_THUMBTRACK, static_cast<int>(value));
        Invalidate(FALSE);
        return;
    }
    // Without a drag, moves only track whether the pointer is over the thumb, and a repaint
    // happens only when that changes.
    const BOOL over = RectContains(GetThumbRect(), pt) ? TRUE : FALSE;
    if (over == m_hover)
        return;
    m_hover = over;
    if (over) {
        // Hover ends with WM_MOUSELEAVE: under X11 a capture would grab the pointer.
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&tme);
    }
    Invalidate(FALSE);
}

// Ends a press: both flags are cleared, SB_ENDSCROLL gives the parent the final position, and the
// thumb is repainted in its normal state.
void CBitmapSlider::OnRelease()
{
    m_dragging = FALSE;
    m_hover = FALSE;
    if (m_captured) {
        m_captured = FALSE;
        // Capture is released only while this window still holds it, so another window's capture
        // is left alone.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    SendScroll(SB_ENDSCROLL, GetPos());
    Invalidate(FALSE);
}

BOOL CBitmapSlider::PreTranslateMessage(MSG* msg)
{
    // If a tooltip window was set, mouse messages are passed to it before the usual handling.
    if (m_toolTip && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        ::SendMessage(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CWnd::PreTranslateMessage(msg);
}

BOOL CBitmapSlider::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // EndPaint runs even when no paint target was obtained, so every BeginPaint gets its
        // partner.
        if (PaintTarget* target = BeginPaint(m_hWnd, &ps)) {
            Painter dc = MakePainter(*target);
            Paint(dc);
        }
        EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
    // Reporting the erase as handled skips the default background erase.
    case WM_ERASEBKGND:
        *result = FALSE;
        return TRUE;
    case WM_LBUTTONDOWN:
        // Presses and moves on an unusable slider are swallowed, so no drag starts on a
        // zero-length track or a single-value range.
        if (Usable())
            OnPress(pt);
        *result = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        if (Usable())
            OnMove(pt);
        *result = 0;
        return TRUE;
    case WM_MOUSELEAVE:
        if (m_hover && !m_dragging) {
            m_hover = FALSE;
            Invalidate(FALSE);
        }
        *result = 0;
        return TRUE;
    case WM_LBUTTONUP:
        // A release after the capture was lost still ends the drag, because m_dragging stays set
        // through WM_CAPTURECHANGED.
        if (m_dragging || m_captured)
            OnRelease();
        *result = 0;
        return TRUE;
    case WM_CAPTURECHANGED:
        // Losing the capture mid-drag only clears the flag, so OnRelease will not release a
        // capture the window no longer holds.
        if (m_dragging && m_captured) {
            m_captured = FALSE;
            Invalidate(FALSE);
        }
        *result = 0;
        return TRUE;
    case WM_SETCURSOR:
        if (HCURSOR cursor = GetSkinCursor()) {
            ::SetCursor(cursor);
            *result = TRUE;
            return TRUE;
        }
        // Without a skin cursor the base class picks the cursor.
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    default:
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CSkinSlider::SetImages(SurfacePtr background, const RECT& part, SurfacePtr normal, SurfacePtr pressed,
                            SurfacePtr hover, SurfacePtr disabled)
{
    m_images[IMG_CHANNEL] = CutPart(background.get(), part);
    // Every thumb is cut whole at the first one's size.
    const RECT thumb = normal ? RECT{0, 0, normal->Width(), normal->Height()} : RECT{};
    m_images[IMG_THUMB] = CutPart(normal.get(), thumb);
    m_images[IMG_THUMB_PRESSED] = CutPart(pressed.get(), thumb);
    m_images[IMG_THUMB_HOVER] = CutPart(hover.get(), thumb);
    m_images[IMG_THUMB_DISABLED] = CutPart(disabled.get(), thumb);
    // The thumb's size decides the track ends, so the track is recomputed after the thumbs change.
    UpdateTrack();
    // The skin draws the whole face, so the window border and tab stop are removed.
    ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
}

// Replaces the channel that SetImages cut and adds the filled and marked pictures. The track is
// not recomputed, since it depends only on the window and the thumb.
void CSkinSlider::SetChannelImages(const RECT& part, SurfacePtr channel, SurfacePtr filled, SurfacePtr marked)
{
    m_images[IMG_CHANNEL] = CutPart(channel.get(), part);
    m_images[IMG_FILLED] = CutPart(filled.get(), part);
    m_images[IMG_MARKED] = CutPart(marked.get(), part);
}

// Adds reports to the dialog on top of the base slider's handling. The wheel, size and scroll
// messages first get the default window handling, then the current position is read and reported.
BOOL CSkinSlider::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        CBitmapSlider::OnWndMsg(msg, wParam, lParam, result);
        // The base handler starts a drag only on a usable slider. If no drag started, nothing is
        // reported.
        if (!m_dragging)
            return TRUE;
        m_bPressed = TRUE;
        ReportSliderChanged(*this, m_nIndex, SB_THUMBPOSITION, GetPos());
        return TRUE;
    case WM_LBUTTONUP: {
        // The flag is read and cleared before the base handling, so only a reported press gets a
        // matching SB_ENDSCROLL report.
        const bool wasPressed = m_bPressed;
        m_bPressed = FALSE;
        CBitmapSlider::OnWndMsg(msg, wParam, lParam, result);
        if (wasPressed)
            ReportSliderChanged(*this, m_nIndex, SB_ENDSCROLL, GetPos());
        return TRUE;
    }
    case WM_MOUSEMOVE:
        CBitmapSlider::OnWndMsg(msg, wParam, lParam, result);
        // Moves during a reported press report the position. Other moves report the pointer's
        // place under the skin name.
        if (m_bPressed)
            ReportSliderChanged(*this, m_nIndex, SB_THUMBPOSITION, GetPos());
        else
            ReportMouseMove(*this, m_strName, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return TRUE;
    case WM_MOUSEWHEEL:
        *result = DefWindowProc(msg, wParam, lParam);
        ReportSliderChanged(*this, m_nIndex, SB_THUMBPOSITION, GetPos());
        Invalidate(FALSE);
        return TRUE;
    case WM_SIZE:
        *result = DefWindowProc(msg, wParam, lParam);
        UpdateTrack();
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        *result = DefWindowProc(msg, wParam, lParam);
        // The low word of wParam is the scroll code, passed on together with the current position.
        ReportSliderChanged(*this, m_nIndex, LOWORD(wParam), GetPos());
        return TRUE;
    case WM_KEYDOWN:
        // The keyboard does not move a skinned slider.
        *result = 0;
        // Swallowing key presses keeps them from the default handling.
        return TRUE;
    default:
        return CBitmapSlider::OnWndMsg(msg, wParam, lParam, result);
    }
}

}  // namespace nsSkin
