// The skinned progress bar's layers, painting and seeking by mouse.
#include "skin/skin_progress.h"

#include "platform/graphics/painter.h"
#include "skin/control_reports.h"
#include "skin/gdi_routines.h"
#include "skin/image_file_cache.h"

#include <algorithm>

namespace nsSkin {

namespace {

// `part` of a layer cut to the first `amount` of `total` along the bar: from the
// left for a horizontal bar, from the bottom for a vertical one.
RECT LeadingPart(const RECT& part, long long amount, long long total, bool horizontal)
{
    // Scales the part by amount/total in 64-bit arithmetic. For example, a 200-pixel-wide part at
    // 30 of 120 keeps its first 50 pixels. Callers pass a positive total, which Measurable
    // guarantees.
    if (horizontal)
        return {part.left, part.top, part.left + static_cast<LONG>(part.Width() * amount / total), part.bottom};
    return {part.left, part.bottom - static_cast<LONG>(part.Height() * amount / total), part.right, part.bottom};
}

}  // namespace

void CBitmapProgress::SetRange(int maximum)
{
    // Only the maximum changes. A stored position above a lowered maximum is not rewritten here;
    // Paint and the drag handlers clamp it instead.
    m_maximum = maximum;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CBitmapProgress::SetPos(unsigned int position)
{
    // While a drag is under way, the drag owns the position, so outside updates are dropped. A
    // position past a set limit is dropped, not clamped.
    if (m_dragging || position == m_position || (HasLimit() && position > m_limit))
        return;
    // A negative maximum counts as 0 here, so the position then becomes 0.
    m_position = std::min<unsigned int>(position, static_cast<unsigned int>(std::max(m_maximum, 0)));
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CBitmapProgress::LoadImageFile(const std::wstring& path)
{
    SurfacePtr picture = LoadCachedBitmap(path);
    if (!picture || !m_hWnd)
        return FALSE;
    RECT window;
    GetWindowRect(&window);
    const int w = picture->Width(), h = picture->Height();
    // The height is compared with the window rectangle, not the client. For example, a 400x20
    // picture in a 20-pixel-high window gives background 0..200 and bar 200..400. The w / 2 * 2
    // form drops an odd last column or row.
    if (h == window.Height()) {
        SetLayer(LAYER_BACKGROUND, picture, {0, 0, w / 2, h});
        SetLayer(LAYER_BAR, picture, {w / 2, 0, w / 2 * 2, h});
    } else {
        SetLayer(LAYER_BACKGROUND, picture, {0, 0, w, h / 2});
        SetLayer(LAYER_BAR, picture, {0, h / 2, w, h / 2 * 2});
    }
    return TRUE;
}

void CBitmapProgress::SetLayer(int layer, SurfacePtr picture, const RECT& part)
{
    // Only the four Layer values index the inherited picture arrays.
    if (layer < 0 || layer > 3)
        return;
    // An empty part clears the picture but is still stored as the layer's part.
    m_images[layer] = part.IsEmpty() ? nullptr : std::move(picture);
    m_parts[layer] = part;
}

bool CBitmapProgress::Measurable() const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    return m_maximum > 0 && !client.IsEmpty();
}

void CBitmapProgress::Paint(Painter& dc)
{
    RECT client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    dc.SetStretchBltMode(HALFTONE);
    // The background is stretched over the whole client even when the bar cannot be measured.
    if (const Surface* background = m_images[LAYER_BACKGROUND].get()) {
        const RECT& part = m_parts[LAYER_BACKGROUND];
        dc.StretchBlt(0, 0, w, h, *background, part.left, part.top, part.Width(), part.Height());
    }
    // Without a positive maximum or a size there is nothing to measure against.
    if (!Measurable())
        return;
    const long long maximum = m_maximum;
    const bool horizontal = m_horizontal != FALSE;
    auto drawLayer = [&](int layer, long long amount) {
        const Surface* picture = m_images[layer].get();
        if (!picture || amount <= 0)
            return;
        RECT from = LeadingPart(m_parts[layer], amount, maximum, horizontal);
        // The destination grows from the left or the bottom by the same ratio. For example, with
        // w=300, maximum 100 and amount 40, it spans x 0..120.
        RECT to = horizontal ? RECT{0, 0, static_cast<LONG>(w * amount / maximum), h}
                             : RECT{0, h - static_cast<LONG>(h * amount / maximum), w, h};
        dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), *picture, from.left, from.top, from.Width(),
                      from.Height());
    };
    // The limit layer is drawn before the bar, so the bar covers it where they overlap. A limit
    // above the maximum is not drawn.
    if (HasLimit() && m_limit <= static_cast<unsigned int>(m_maximum))
        drawLayer(LAYER_LIMIT, m_limit);
    drawLayer(LAYER_BAR, std::min<long long>(m_position, maximum));
    // The thumb rectangle is reset on every paint, so a thumb that is not drawn (no picture, or a
    // disabled window) cannot be hit by OnPress.
    m_thumbRect = {};
    if (const Surface* thumb = m_images[LAYER_THUMB].get(); thumb && IsWindowEnabled()) {
        const RECT& part = m_parts[LAYER_THUMB];
        const long long p = std::min<long long>(m_position, maximum);
        int x = 0, y = 0;
        if (horizontal) {
            const int room = std::max(w - part.Width(), 0);
            // The thumb slides over the width left beside it. For example, w=300, thumb 20 and p
            // 50 of 100 give room 280 and x=140.
            x = static_cast<int>(room * p / maximum);
        } else {
            // Like the bar, the thumb climbs from the bottom.
            const int room = std::max(h - part.Height(), 0);
            // For example, h=200, thumb 20 and p 25 of 100 give room 180 and y=135.
            y = room - static_cast<int>(room * p / maximum);
        }
        // Pure black in the thumb picture is drawn as transparent.
        DrawTransparent(dc, x, y, part.Width(), part.Height(), *thumb, part.left, part.top, part.Width(),
                        part.Height(), RGB(0, 0, 0));
        m_thumbRect = {x, y, x + part.Width(), y + part.Height()};
    }
    if (m_drawCaption) {
        RECT text = client;
        // The caption is drawn over the whole client in the normal-state colour.
        DrawText(dc, text.left, text.top, text.right, text.bottom, m_textColors[STATE_NORMAL], m_format);
    }
}

long long CBitmapProgress::ValueAt(POINT pt) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // For example, x=150 in a 300-wide bar with maximum 100 gives 50. Points outside the client
    // can give values below 0 or above the maximum, which the callers clamp.
    if (m_horizontal)
        return static_cast<long long>(pt.x) * m_maximum / client.Width();
    // Vertical bars fill from the bottom, so a press counts from there too.
    return static_cast<long long>(client.Height() - pt.y) * m_maximum / client.Height();
}

void CBitmapProgress::OnPress(POINT pt)
{
    m_dragging = TRUE;
    // A press on the thumb keeps the current value; a press elsewhere takes the value under the
    // point. The position itself changes only on drag or release.
    long long value = RectContains(m_thumbRect, pt) ? static_cast<long long>(m_position) : ValueAt(pt);
    // A press past the limit refuses the whole gesture, so later drags and the release leave the
    // position alone.
    m_accept = !(HasLimit() && value > static_cast<long long>(m_limit));
    Invalidate(FALSE);
}

void CBitmapProgress::OnDrag(POINT pt)
{
    if (!m_dragging || !m_accept)
        return;
    long long value = std::max(ValueAt(pt), 0LL);
    if (HasLimit())
        value = std::min<long long>(value, m_limit);
    // The value is clamped to 0 first, then to the limit, then to the maximum.
    m_position = static_cast<unsigned int>(std::min<long long>(value, m_maximum));
    Invalidate(FALSE);
}

void CBitmapProgress::OnRelease(POINT pt)
{
    if (m_accept) {
        long long value = std::max(ValueAt(pt), 0LL);
        if (HasLimit())
            value = std::min<long long>(value, m_limit);
        m_position = static_cast<unsigned int>(std::min<long long>(value, m_maximum));
    }
    // A refused press ends its drag too, or the bar would ignore SetPos for good.
    m_dragging = FALSE;
    m_accept = TRUE;
    Invalidate(FALSE);
}

BOOL CBitmapProgress::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The point is only meaningful for mouse messages.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = BeginPaint(m_hWnd, &ps)) {
            Painter dc = MakePainter(*target);
            Paint(dc);
        }
        EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
    case WM_ERASEBKGND:
        *result = TRUE;
        return TRUE;
    case WM_LBUTTONDOWN:
        if (m_seekable && Measurable())
            OnPress(pt);
        *result = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_MOUSEMOVE:
        // The base class handles the move first, then the drag follows the pointer.
        CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
        if (m_seekable && Measurable())
            OnDrag(pt);
        return TRUE;
    case WM_LBUTTONUP:
        *result = DefWindowProc(msg, wParam, lParam);
        // Only a drag begun by a press is finished here.
        if (m_seekable && Measurable() && m_dragging)
            OnRelease(pt);
        return TRUE;
    default:
        return CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CSkinProgress::SetImages(const RECT& part, SurfacePtr background, SurfacePtr bar, SurfacePtr limit)
{
    SetLayer(LAYER_BACKGROUND, std::move(background), part);
    SetLayer(LAYER_BAR, std::move(bar), part);
    SetLayer(LAYER_LIMIT, std::move(limit), part);
    SetLayer(LAYER_THUMB, nullptr, {});
    // The border and tab-stop styles are removed.
    ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
}

BOOL CSkinProgress::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_LBUTTONUP: {
        // This is worked out before the base handler runs, because OnRelease clears m_dragging and
        // resets m_accept.
        const bool reports = m_seekable && m_dragging && m_accept && Measurable();
        CBitmapProgress::OnWndMsg(msg, wParam, lParam, result);
        if (reports)
            ReportProgressChanged(*this, m_nIndex, static_cast<int>(m_position));
        return TRUE;
    }
    case WM_MOUSEMOVE:
        CBitmapProgress::OnWndMsg(msg, wParam, lParam, result);
        // When enabled, each accepted drag move reports the new position at once.
        if (m_dragging && m_accept && m_notifyWhileDragging)
            ReportProgressChanged(*this, m_nIndex, static_cast<int>(m_position));
        return TRUE;
    default:
        return CBitmapProgress::OnWndMsg(msg, wParam, lParam, result);
    }
}

}  // namespace nsSkin
