// The skinned button's pictures, states, hover tracking, cross-fade and caption.
#include "skin/skin_button.h"

#include "platform/controls/controls.h"
#include "platform/graphics/painter.h"
#include "platform/window/dialog.h"
#include "skin/control_reports.h"
#include "skin/image_file_cache.h"
#include "skin/skin_dialog.h"

#include <algorithm>

namespace nsSkin {

namespace {

// Each margin pulls its own edge inward; for example {0,0,100,30} with margins {4,2,4,2} gives
// {4,2,96,28}.
RECT Inset(const RECT& r, const RECT& insets)
{
    return {r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
}

// Each offset is added to its own edge, so equal left and right offsets move the rectangle while
// unequal ones also resize it.
RECT Shifted(const RECT& r, const RECT& offsets)
{
    return {r.left + offsets.left, r.top + offsets.top, r.right + offsets.right, r.bottom + offsets.bottom};
}

// A state's picture and the part of it the button shows.
struct StatePicture {
    const Surface* picture = nullptr;
    RECT part{};
};

// One frame of a cross-fade over the client area: the first half of the steps
// fades `from` out, the second fades `to` in. False when the picture to draw
// is missing.
bool BlendStateBitmaps(Painter& dc, const StatePicture& from, const StatePicture& to, int step, const RECT& client)
{
    // With FadeStep's steps 0, 60, 120, 180 and 240, the alphas are 255, 135 and 15 for the old
    // picture, then (362 % 256) = 106 and (482 % 256) = 226 for the new one. Each frame is blended
    // over what the window already shows.
    const bool outgoing = step < 128;
    const StatePicture& shown = outgoing ? from : to;
    if (!shown.picture)
        return false;
    const BYTE alpha = static_cast<BYTE>(outgoing ? 255 - 2 * step : (2 * step + 2) % 256);
    dc.AlphaBlend(0, 0, client.Width(), client.Height(), *shown.picture, shown.part.left, shown.part.top,
                  client.Width(), client.Height(), alpha);
    return true;
}

// Dark dots on a light face, light dots on a dark one: the face's mean
// brightness under the frame decides.
COLORREF FocusColourOn(const Surface* face, const RECT& part, const RECT& frame)
{
    if (!face)
        return RGB(32, 32, 32);
    long long sum = 0, count = 0;
    auto sample = [&](int x, int y) {
        x += part.left;
        y += part.top;
        if (x < 0 || y < 0 || x >= face->Width() || y >= face->Height())
            return;
        const std::uint32_t p = face->Pixel(x, y);
        // Weighted brightness of the channel bytes at bits 16, 8 and 0, in thousandths; pure white
        // gives (299+587+114)·255/1000 = 255.
        sum += (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000;
        ++count;
    };
    // Samples every second pixel along the frame, the same positions DrawFocusLook dots. Points
    // outside the picture are skipped, and with no sample taken the result is the dark colour.
    for (int x = frame.left; x < frame.right; x += 2) {
        sample(x, frame.top);
        sample(x, frame.bottom - 1);
    }
    for (int y = frame.top; y < frame.bottom; y += 2) {
        sample(frame.left, y);
        sample(frame.right - 1, y);
    }
    return count && sum / count < 128 ? RGB(255, 255, 255) : RGB(32, 32, 32);
}

}  // namespace

// The three active states start with the system button-text colour, disabled with gray text, and
// the shadow with the highlight colour.
CBitmapBtn::CBitmapBtn()
    : m_textColors{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT),
                   GetSysColor(COLOR_GRAYTEXT)},
      m_shadowColor(GetSysColor(COLOR_BTNHIGHLIGHT))
{
}

CBitmapBtn::~CBitmapBtn()
{
    // The timer is killed only while a window still exists for it.
    if (m_hWnd && m_fading)
        KillTimer(kFadeTimer);
}

BOOL CBitmapBtn::Create(const wchar_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // BS_OWNERDRAW makes painting arrive as the reflected WM_DRAWITEM. PreSubclassWindow is called
    // here so a button created this way also loses WS_TABSTOP.
    if (!CWnd::Create(WC_BUTTON, caption, style | BS_OWNERDRAW, rect, parent, id))
        return FALSE;
    PreSubclassWindow();
    return TRUE;
}

void CBitmapBtn::PreSubclassWindow() { ModifyStyle(WS_TABSTOP, 0); }

void CBitmapBtn::SetStateImages(int x, int y, int right, int bottom, SurfacePtr normal, SurfacePtr hover,
                                SurfacePtr pressed, SurfacePtr disabled)
{
    // The four pictures may differ, but every one of them shows the same rectangle.
    SurfacePtr pictures[4] = {std::move(normal), std::move(hover), std::move(pressed), std::move(disabled)};
    for (int i = 0; i < 4; ++i) {
        m_images[i] = std::move(pictures[i]);
        m_parts[i] = {x, y, right, bottom};
    }
    ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
    Repaint();
}

void CBitmapBtn::SetSheetImages(SurfacePtr sheet, const RECT& normal, const RECT& hover, const RECT& pressed,
                                const RECT& disabled)
{
    const RECT parts[4] = {normal, hover, pressed, disabled};
    for (int i = 0; i < 4; ++i) {
        // All four states share one sheet and differ only in the part shown.
        m_images[i] = sheet;
        m_parts[i] = parts[i];
    }
    ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
    Repaint();
}

BOOL CBitmapBtn::LoadImageFile(const std::wstring& path)
{
    SurfacePtr picture = LoadCachedBitmap(path);
    // Fails before touching any state when the file does not load or there is no window, because
    // the window's size decides the layout.
    if (!picture || !m_hWnd)
        return FALSE;
    RECT window;
    GetWindowRect(&window);
    // With the picture as wide as the window, the states are stacked. A 122-high picture gives
    // rows 0–30, 30–61, 61–91 and 91–122. Otherwise they sit side by side, each a quarter of the
    // width and the window's height.
    const int w = picture->Width(), h = picture->Height();
    for (int i = 0; i < 4; ++i) {
        m_images[i] = picture;
        if (w == window.Width())
            m_parts[i] = {0, i * h / 4, w, (i + 1) * h / 4};
        else
            m_parts[i] = {i * w / 4, 0, (i + 1) * w / 4, window.Height()};
    }
    Repaint();
    return TRUE;
}

BOOL CBitmapBtn::LoadImageFilePart(const std::wstring& path, int part)
{
    if (!LoadImageFile(path))
        return FALSE;
    // No second Repaint is needed: the one in LoadImageFile only invalidates, and the paint it
    // causes reads the parts set here.
    part = std::clamp(part, 0, 3);
    const RECT chosen = m_parts[part];
    for (RECT& r : m_parts)
        r = chosen;
    return TRUE;
}

void CBitmapBtn::SetChecked(BOOL checked)
{
    // Any nonzero value becomes TRUE, so it compares equal to the stored flag.
    checked = checked ? TRUE : FALSE;
    if (checked == m_checked)
        return;
    // No fade runs on a change of check. Unchecking leaves both states normal, which FadeStep
    // would read as a fade from pressed.
    StopFade();
    if (checked) {
        m_previous = m_state;
        m_state = STATE_PRESSED;
    } else {
        m_previous = STATE_NORMAL;
        m_state = STATE_NORMAL;
    }
    m_checked = checked;
    Repaint();
}

void CBitmapBtn::SetButtonRgn(const Region* region, BOOL redraw)
{
    // The button keeps its own copy of the region, while SetWindowRgn is handed the caller's
    // region.
    if (region)
        m_region = *region;
    else
        m_region.reset();
    if (m_hWnd)
        ::SetWindowRgn(m_hWnd, region, redraw);
}

void CBitmapBtn::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled,
                               COLORREF shadow)
{
    m_textColors[STATE_NORMAL] = normal;
    m_textColors[STATE_HOVER] = hover;
    m_textColors[STATE_PRESSED] = pressed;
    m_textColors[STATE_DISABLED] = disabled;
    m_shadowColor = shadow;
}

void CBitmapBtn::SetStateTextOffsets(const RECT& hover, const RECT& pressed)
{
    m_hoverOffsets = hover;
    m_pressedOffsets = pressed;
}

void CBitmapBtn::SetLogFont(const LOGFONT& font)
{
    m_fontKey = FontKey(font.lfFaceName, HeightToPoints(font.lfHeight), font.lfWeight, font.lfUnderline != 0,
                        font.lfItalic != 0);
}

void CBitmapBtn::SetTextFont(int pixelHeight, const std::wstring& face)
{
    // Keeps the current weight, or FW_NORMAL when it is zero, along with the underline and italic
    // flags; only the face and size change.
    int weight = m_fontKey.Weight() ? m_fontKey.Weight() : FW_NORMAL;
    m_fontKey = FontKey(face, HeightToPoints(pixelHeight), weight, m_fontKey.Underline(), m_fontKey.Italic());
}

void CBitmapBtn::ApplyFontStyle(const SkinFontStyle& style)
{
    SetTextColors(style.normalColor, style.hoverColor, style.pressedColor, style.disabledColor, style.shadowColor);
    m_fontKey = style.fontKey;
    m_shadow = style.shadow ? TRUE : FALSE;
    m_format = static_cast<UINT>(style.format);
    m_margins = style.margins;
    m_hoverOffsets = style.hoverOffsets;
    m_pressedOffsets = style.pressedOffsets;
    m_shadowOffset = {style.shadowOffsetX, style.shadowOffsetY};
}

BOOL CBitmapBtn::PreTranslateMessage(MSG* msg)
{
    // Mouse messages are copied to the tooltip so it can tell hover from leave.
    if (m_toolTip && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        ::SendMessage(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CWnd::PreTranslateMessage(msg);
}

const Surface* CBitmapBtn::StateImage(int state, RECT* part) const
{
    // A state without a picture falls back to the normal picture and its part. The result can
    // still be null when normal has none either.
    state = std::clamp(state, 0, 3);
    if (!m_images[state])
        state = STATE_NORMAL;
    *part = m_parts[state];
    return m_images[state].get();
}

void CBitmapBtn::DrawStateImage(Painter& dc, int state, const RECT& client) const
{
    RECT part;
    if (const Surface* picture = StateImage(state, &part))
        dc.BitBlt(client.left, client.top, client.Width(), client.Height(), *picture, part.left, part.top);
}

bool CBitmapBtn::CursorOver() const
{
    POINT pt;
    GetCursorPos(&pt);
    // Compares against the topmost window under the pointer, so a window covering the button
    // counts as outside it.
    return ::WindowFromPoint(pt) == m_hWnd;
}

// A state change is drawn in the next paint, never at once: a paint of the
// parent still due would otherwise cover the button drawn before it.
void CBitmapBtn::Repaint()
{
    if (m_hWnd)
        Invalidate(FALSE);
}

FontPtr CBitmapBtn::CaptionFont() const
{
    // Falls back to the default GUI font when the cache returns no font for the key.
    FontPtr font = FontFromHandle(FontCache::GetFont(m_fontKey));
    return font ? font : Font::DefaultGui();
}

void CBitmapBtn::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (!item.hDC)
        return;
    Painter dc = MakePainter(*item.hDC);
    // A disabled draw pins m_state to disabled until WM_ENABLE sets it again.
    if (item.itemState & ODS_DISABLED)
        m_state = STATE_DISABLED;
    const RECT client = item.rcItem;
    // While fading, the picture comes only from FadeStep's direct draws; the caption is still
    // drawn here.
    if (!m_fading) {
        // A check-display button shows pressed or normal by its check alone, ignoring hover.
        int shown = m_checkedDisplay ? (m_checked ? STATE_PRESSED : STATE_NORMAL) : m_state;
        DrawStateImage(dc, shown, client);
    }
    if (!m_fading && IsKeyboardStop() && (item.itemState & ODS_FOCUS) && KeyboardCuesShown(m_hWnd))
        DrawFocusLook(dc, client);
    if (!m_drawCaption)
        return;
    RECT text = Inset(client, m_margins);
    COLORREF color = m_textColors[STATE_NORMAL];
    // The caption follows m_state, not the picture shown. Normal and any other state keep the
    // normal colour with no shift.
    switch (m_state) {
    case STATE_HOVER:
        text = Shifted(text, m_hoverOffsets);
        color = m_textColors[STATE_HOVER];
        break;
    case STATE_PRESSED:
        text = Shifted(text, m_pressedOffsets);
        color = m_textColors[STATE_PRESSED];
        break;
    case STATE_DISABLED:
        color = m_textColors[STATE_DISABLED];
        break;
    default:
        break;
    }
    DrawText(dc, text.left, text.top, text.right, text.bottom, color, m_format);
}

void CBitmapBtn::DrawText(Painter& dc, int left, int top, int right, int bottom, COLORREF color, UINT format)
{
    std::wstring text = GetWindowText();
    if (text.empty())
        return;
    // Skinned texts are names and values as written ("Strand & Wandern"): an
    // '&' is shown, never taken as a mark for the next letter.
    format |= DT_NOPREFIX;
    int saved = dc.Save();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(CaptionFont());
    // The shadow is drawn first, so the text lands on top of it, and only while the window is
    // enabled.
    if (m_shadow && IsWindowEnabled()) {
        RECT shadow{left + m_shadowOffset.x, top + m_shadowOffset.y, right + m_shadowOffset.x,
                    bottom + m_shadowOffset.y};
        dc.SetTextColor(m_shadowColor);
        dc.DrawText(text, shadow, format);
    }
    RECT rect{left, top, right, bottom};
    dc.SetTextColor(color);
    dc.DrawText(text, rect, format);
    dc.Restore(saved - 1);
}

void CBitmapBtn::DrawFocusLook(Painter& dc, const RECT& client) const
{
    // The inset is 3 when both sides are at least 20, otherwise 1: 80×24 gives 3, 80×16 gives 1. A
    // frame under 2 pixels either way gets no dots.
    const int inset = std::min(client.Width(), client.Height()) >= 20 ? 3 : 1;
    const RECT frame{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
    if (frame.Width() < 2 || frame.Height() < 2)
        return;
    RECT part{};
    const COLORREF colour = FocusColourOn(StateImage(m_state, &part), part, frame);
    // Dots every second pixel along the top and bottom rows, then along the left and right
    // columns.
    for (int x = frame.left; x < frame.right; x += 2) {
        dc.SetPixel(x, frame.top, colour);
        dc.SetPixel(x, frame.bottom - 1, colour);
    }
    for (int y = frame.top; y < frame.bottom; y += 2) {
        dc.SetPixel(frame.left, y, colour);
        dc.SetPixel(frame.right - 1, y, colour);
    }
}

void CBitmapBtn::StartFade()
{
    // No fade when checked, when fading is turned off, or without a window, so FadeStep never runs
    // then.
    if (m_checked || !m_fadeEnable || !m_hWnd)
        return;
    m_fading = TRUE;
    m_fadeStep = 0;
    SetTimer(kFadeTimer, kFadeMs);
}

void CBitmapBtn::StopFade()
{
    if (m_fading && m_hWnd)
        KillTimer(kFadeTimer);
    m_fading = FALSE;
    m_fadeStep = 0;
}

// One frame: the old picture fading out over the first half of the steps, the
// new one coming in over the second. Once past the last step the fade ends with
// the new picture drawn whole.
void CBitmapBtn::FadeStep()
{
    int from = -1, to = -1;
    // Normal to pressed and every change involving disabled are not listed. For those the first
    // tick finds no source, ends the fade and repaints.
    const bool fades = (m_state == STATE_HOVER && m_previous == STATE_NORMAL) ||
                       (m_state == STATE_PRESSED && m_previous == STATE_HOVER) ||
                       (m_state == STATE_NORMAL && m_previous == STATE_PRESSED) ||
                       (m_state == STATE_NORMAL && m_previous == STATE_HOVER) ||
                       (m_state == STATE_HOVER && m_previous == STATE_PRESSED);
    if (fades) {
        from = m_previous;
        to = m_state;
    } else if (m_state == STATE_NORMAL && m_previous == STATE_NORMAL) {
        from = STATE_PRESSED;  // after unchecking
        to = STATE_NORMAL;
    }
    // At 60 a tick, the steps run 0, 60, 120, 180 and 240; at 300 the fade ends and the invalidate
    // draws the new state whole.
    if (m_fadeStep >= 256 || from < 0) {
        StopFade();
        Repaint();
        return;
    }
    // Draws straight to the window outside any WM_PAINT, then hands the target back.
    if (std::unique_ptr<PaintTarget> target = ::GetPaintTarget(m_hWnd)) {
        Painter dc = MakePainter(*target);
        RECT client;
        GetClientRect(&client);
        StatePicture outgoing, incoming;
        outgoing.picture = StateImage(from, &outgoing.part);
        incoming.picture = StateImage(to, &incoming.part);
        BlendStateBitmaps(dc, outgoing, incoming, m_fadeStep, client);
        ::ReleasePaintTarget(m_hWnd, std::move(target));
    }
    m_fadeStep += 60;
}

// Moves are ignored while the left button is held (unless already hovering), while checked, or
// while disabled. Nothing happens when already hovering, with no active window, or without a
// parent.
void CBitmapBtn::OnMouseMoveBase(UINT flags, POINT)
{
    if (((flags & MK_LBUTTON) && m_state != STATE_HOVER) || m_checked || m_state == STATE_DISABLED)
        return;
    if (m_state == STATE_HOVER || !::GetActiveWindow() || !::GetParent(m_hWnd))
        return;
    // Hover ends with WM_MOUSELEAVE: under X11 a capture would grab the pointer.
    m_previous = STATE_NORMAL;
    m_state = STATE_HOVER;
    // Asks for one WM_MOUSELEAVE, which OnMouseLeaveBase turns back into normal.
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&tme);
    StartFade();
    Repaint();
}

void CBitmapBtn::OnMouseLeaveBase()
{
    // Only a hovering, unchecked button returns to normal on leave.
    if (m_state != STATE_HOVER || m_checked)
        return;
    m_previous = STATE_HOVER;
    m_state = STATE_NORMAL;
    StartFade();
    Repaint();
}

void CBitmapBtn::OnLButtonDownBase()
{
    if (m_checked || m_state == STATE_DISABLED)
        return;
    // The old state is recorded so that hover to pressed fades, while normal to pressed does not.
    m_previous = m_state;
    m_state = STATE_PRESSED;
    StartFade();
    Repaint();
}

void CBitmapBtn::OnLButtonUpBase(POINT)
{
    if (m_state != STATE_PRESSED || m_checked)
        return;
    m_previous = STATE_PRESSED;
    // Released over the button, it hovers again and leave tracking is armed anew. Released
    // elsewhere, both states become normal, which FadeStep fades from pressed.
    if (CursorOver()) {
        m_state = STATE_HOVER;
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&tme);
    } else {
        m_state = STATE_NORMAL;
        m_previous = STATE_NORMAL;
    }
    StartFade();
    Repaint();
}

BOOL CBitmapBtn::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_REFLECT_BASE + WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MOUSEMOVE:
        *result = DefWindowProc(msg, wParam, lParam);
        OnMouseMoveBase(static_cast<UINT>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_MOUSELEAVE:
        OnMouseLeaveBase();
        *result = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDownBase();
        *result = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_LBUTTONUP:
        *result = DefWindowProc(msg, wParam, lParam);
        OnLButtonUpBase({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_GETDLGCODE:
        *result = DefWindowProc(msg, wParam, lParam) | (IsKeyboardStop() ? DLGC_KEYBOARDSTOP : 0);
        return TRUE;
    case WM_KEYDOWN:
        *result = DefWindowProc(msg, wParam, lParam);
        // m_spaceDown makes a held space press the button once, ignoring key repeats.
        if (wParam == VK_SPACE && !m_spaceDown && IsWindowEnabled()) {
            m_spaceDown = true;
            OnLButtonDownBase();
        }
        return TRUE;
    case WM_KEYUP:
        *result = DefWindowProc(msg, wParam, lParam);
        // Only a space release that follows a space press counts. The point passed is unused,
        // because CursorOver decides hover or normal.
        if (wParam == VK_SPACE && m_spaceDown) {
            m_spaceDown = false;
            POINT none{-1, -1};
            OnLButtonUpBase(none);
            PressFromKeyboard();
        }
        return TRUE;
    case BM_CLICK:
        *result = DefWindowProc(msg, wParam, lParam);
        // BM_CLICK reports a press only for an enabled button and changes no state.
        if (IsWindowEnabled())
            PressFromKeyboard();
        return TRUE;
    case WM_SETFOCUS:
        *result = DefWindowProc(msg, wParam, lParam);
        Repaint();
        return TRUE;
    case WM_KILLFOCUS:
        *result = DefWindowProc(msg, wParam, lParam);
        // Losing focus drops a pending space press and returns an unchecked, enabled button to
        // normal at once, with no fade.
        m_spaceDown = false;
        if (!m_checked && m_state != STATE_DISABLED) {
            m_previous = m_state;
            m_state = STATE_NORMAL;
            StopFade();
        }
        Repaint();
        return TRUE;
    case WM_ENABLE:
        // Enabling restores pressed for a checked button, normal otherwise.
        if (wParam) {
            m_state = m_checked ? STATE_PRESSED : STATE_NORMAL;
        } else {
            m_state = STATE_DISABLED;
            StopFade();
        }
        *result = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_SETCURSOR:
        // The skin cursor is used only when one exists and the button is set to use it.
        if (HCURSOR cursor = GetSkinCursor(); cursor && m_useCursor) {
            ::SetCursor(cursor);
            *result = TRUE;
            return TRUE;
        }
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    case WM_ERASEBKGND:
        *result = FALSE;
        return TRUE;
    case WM_TIMER:
        // Timers other than the fade go to the base handler.
        if (wParam != kFadeTimer)
            return CWnd::OnWndMsg(msg, wParam, lParam, result);
        FadeStep();
        *result = 0;
        return TRUE;
    default:
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CSkinButton::PressFromKeyboard()
{
    // Invalidates so the next paint shows the new state.
    Repaint();
    // Last: the dialog may reload its skin and so destroy this button.
    ReportButtonClicked(*this, m_nIndex);
}

BOOL CSkinButton::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_LBUTTONUP: {
        // The base updates the state first. The click is then reported for any release inside the
        // client area, whether the button is checked or not.
        CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
        RECT client;
        GetClientRect(&client);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (RectContains(client, pt)) {
            Repaint();
            // Last: the dialog may reload its skin and so destroy this button.
            ReportButtonClicked(*this, m_nIndex);
        }
        return TRUE;
    }
    case WM_RBUTTONUP:
        // A right-button release only repaints; no click is reported.
        Repaint();
        *result = DefWindowProc(msg, wParam, lParam);
        return TRUE;
    case WM_MOUSEMOVE:
        CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
        // The base's hover handling runs before the pointer position is reported with the button's
        // name.
        ReportMouseMove(*this, m_strName, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return TRUE;
    default:
        return CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
    }
}

}  // namespace nsSkin
