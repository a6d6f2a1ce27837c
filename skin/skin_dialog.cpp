/*
 * Carries the skinned dialog's runtime behaviour. It paints the whole client area itself, from the
 * skin frame or a state picture plus the painted strings. It also answers non-client messages so a
 * captionless window can still be sized and moved. Border sizing is a three-step handshake sharing
 * m_hitCode and m_lastCursor: WM_NCHITTEST records the zone from BorderHitTest, WM_NCLBUTTONDOWN
 * on that zone takes capture, and each captured WM_MOUSEMOVE runs TrackBorderResize until capture
 * ends. A background press is reposted as a caption press, and index-based control notifications
 * become name-based virtual calls for derived dialogs.
 */
#include "skin/skin_dialog.h"

#include "platform/graphics/font_handle.h"
#include "skin/enum_manager.h"
#include "skin/font_manager.h"
#include "skin/gdi_routines.h"
#include "skin/image_list_manager.h"
#include "skin/skin_paths.h"

#include <algorithm>
#include <filesystem>

namespace nsSkin {

namespace {

// Process-wide on purpose: the skin's pointer, loaded once for every skinned window.
HCURSOR g_skinCursor = nullptr;

// A zero inset still leaves a corner zone a hand can find.
int ZoneSize(int inset) { return inset > 0 ? inset : 5; }

// Half-open test: left and top are inside, right and bottom are not, matching the one-past-the-end
// right and bottom of a window rectangle.
bool Inside(POINT p, int left, int top, int right, int bottom)
{
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

// Gives the WMSZ_ edge that WM_SIZING expects for a border hit code; any other code, including 0,
// gives 0.
WPARAM SizingEdge(int hitCode)
{
    switch (hitCode) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return WMSZ_BOTTOMRIGHT;
    default: return 0;
    }
}

// Fills defaults and then lets the window adjust them through WM_GETMINMAXINFO; the maximum is the
// screen plus 16 each way, e.g. a 1920x1080 screen gives 1936x1096, copied into ptMaxSize too.
MINMAXINFO TrackingSizes(HWND hwnd)
{
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 16, GetSystemMetrics(SM_CYSCREEN) + 16};
    mmi.ptMaxSize = mmi.ptMaxTrackSize;
    ::SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// Save and Restore bracket the call so the font, colour and transparent mode do not leak into
// later painting; s.rect is copied because s is const.
void DrawString(Painter& dc, const _STRING_INFO& s)
{
    dc.Save();
    // When the handle yields no font, the text uses whatever font the painter already has
    // selected.
    if (FontPtr font = FontFromHandle(s.font))
        dc.SelectFont(font);
    dc.SetTextColor(s.color);
    dc.SetBkMode(TRANSPARENT);
    RECT r = s.rect;
    dc.DrawText(s.text, r, static_cast<UINT>(s.format));
    dc.Restore();
}

}  // namespace

HCURSOR GetSkinCursor()
{
    // With no skin cursor set, the system hand is loaded on each call; SetSkinCursor(nullptr)
    // brings this fallback back.
    return g_skinCursor ? g_skinCursor : ::LoadCursor(nullptr, IDC_HAND);
}

void SetSkinCursor(HCURSOR cursor)
{
    g_skinCursor = cursor;
}

// Each instance owns its font, and copying is deleted, so no two instances ever delete the same
// HFONT.
_STRING_INFO::~_STRING_INFO()
{
    if (font)
        DeleteFont(font);
}

void UseSkinFile(const std::wstring& skinIniPath)
{
    // The same path returns early, so the three process-wide managers are not reloaded; the path
    // is recorded only after all three loads.
    if (skinIniPath == SkinIniPath)
        return;
    ImageListManager().Load(skinIniPath);
    EnumManager().Load(skinIniPath);
    FontManager().Load(skinIniPath);
    SkinIniPath = skinIniPath;
}

void CSkinDialog::SetSkin(const std::wstring& skinIniPath, const std::wstring& section)
{
    UseSkinFile(skinIniPath);
    // Only records the section; nothing here rebuilds the skin.
    m_skinSection = section;
}

// A null pointer is ignored, and the rectangle is zeroed so a failed GetClientRect leaves it
// empty. For example, a 400x300 frame-skin client with insets 8,30,8,8 gives {8,30,392,292}.
void CSkinDialog::GetInnerClientRect(RECT* rect) const
{
    if (!rect)
        return;
    *rect = {};
    ::GetClientRect(m_hWnd, rect);
    if (m_windowType == 0) {
        rect->left += m_frame.LeftInset();
        rect->top += m_frame.TopInset();
        rect->right -= m_frame.RightInset();
        rect->bottom -= m_frame.BottomInset();
    }
}

BOOL CSkinDialog::LoadImageListBitmap(const std::wstring& spriteName, SurfacePtr& bitmap) const
{
    // On failure `bitmap` is left as it was.
    SurfacePtr image = ImageListManager().GetImage(spriteName);
    if (!image)
        return FALSE;
    bitmap = std::move(image);
    return TRUE;
}

RECT CSkinDialog::MapSkinRect(const RECT& rect) const
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The result depends on the current client size, so it changes after every resize.
    return m_frame.MapRect(rect, client.Width(), client.Height());
}

void CSkinDialog::NotifyProgressChanged(int index, int position)
{
    // An index that no progress bar carries gets a null name, and the notification is dropped.
    if (const wchar_t* name = ProgressName(index))
        OnProgressChanged(name, position);
}

// --- notifications ------------------------------------------------------------

void CSkinDialog::OnProgressChanged(const wchar_t*, int) {}
void CSkinDialog::OnButtonClicked(const wchar_t*) {}

void CSkinDialog::OnButtonClickedIndex(int index)
{
    if (const wchar_t* name = ButtonName(index))
        OnButtonClicked(name);
}

void CSkinDialog::OnSliderChanged(const wchar_t*, UINT, int) {}

void CSkinDialog::OnSliderChangedIndex(int index, UINT code, int position)
{
    if (const wchar_t* name = SliderName(index))
        OnSliderChanged(name, code, position);
}

void CSkinDialog::OnLabelClicked(const wchar_t*) {}

void CSkinDialog::OnLabelClickedIndex(int index)
{
    if (const wchar_t* name = LabelName(index))
        OnLabelClicked(name);
}

void CSkinDialog::OnComboSelChanged(const wchar_t*, int, const wchar_t*) {}

// ComboSelection fills name, selection and text; on false no notification is sent, so the -1 start
// value is never passed on.
void CSkinDialog::OnComboSelChangedIndex(int index)
{
    std::wstring name, text;
    int selection = -1;
    if (ComboSelection(index, name, selection, text))
        OnComboSelChanged(name.c_str(), selection, text.c_str());
}

void CSkinDialog::OnControlMouseMove(const wchar_t*, int, int) {}
void CSkinDialog::OnEditChanged(const wchar_t*, const wchar_t*) {}
void CSkinDialog::OnEditSetFocus() {}
void CSkinDialog::OnEditKillFocus() {}

std::wstring CSkinDialog::GetToolTipText(const wchar_t*)
{
    // The base appends nothing to a button's tooltip.
    return L"";
}

void CSkinDialog::TranslateText(std::wstring&, const wchar_t*) {}

// --- window -------------------------------------------------------------------

BOOL CSkinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_windowType == 0) {
        // Frame skins lose the caption; SWP_FRAMECHANGED makes the system recompute the non-client
        // area before the controls are placed for the new client size.
        ModifyStyle(WS_CAPTION, WS_SYSMENU, SWP_FRAMECHANGED);
        RepositionControls();
    }
    // If the tooltip cannot be created, the dialog still opens; PreTranslateMessage then skips
    // relaying because GetSafeHwnd is null.
    if (m_toolTip.Create(this, TTS_ALWAYSTIP)) {
        m_toolTip.Activate(TRUE);
        m_toolTip.SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        m_toolTip.SetDelayTime(TTDT_AUTOMATIC, 100);
    }
    return TRUE;
}

BOOL CSkinDialog::PreTranslateMessage(MSG* msg)
{
    // The base result is returned unchanged, since relaying to the tooltip only observes the
    // message.
    BOOL result = CDialog::PreTranslateMessage(msg);
    if (m_toolTip.GetSafeHwnd() && msg) {
        // A copy is retargeted so the message itself still goes to its original window.
        MSG copy = *msg;
        if (copy.message >= WM_MOUSEFIRST && copy.message <= WM_MOUSELAST) {
            // Mouse messages are readdressed to the window under the pointer, with lParam
            // recomputed in that window's client coordinates, so the tip shown belongs to the
            // control under the pointer.
            if (HWND under = m_toolTip.WindowFromPoint(copy.pt)) {
                POINT client = copy.pt;
                ::ScreenToClient(under, &client);
                copy.hwnd = under;
                copy.lParam = PointToLParam(client);
            }
        }
        m_toolTip.RelayEvent(&copy);
    }
    return result;
}

LRESULT CSkinDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // No non-client area to repaint on activation.
    if (msg == WM_NCACTIVATE)
        return TRUE;
    return CDialog::WindowProc(msg, wParam, lParam);
}

BOOL CSkinDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Checked before the switch: the value comes from a function call, so it cannot be a case
    // label.
    if (msg == FreeRetiredMessage()) {
        FreeRetiredControls();
        *result = 0;
        return TRUE;
    }
    switch (msg) {
    case WM_PAINT: {
        // Only validates the area; the drawing happens in WM_ERASEBKGND, which BeginPaint
        // triggers. Without BeginPaint and EndPaint, WM_PAINT would keep arriving.
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
    case WM_ERASEBKGND:
        // wParam is taken as the paint target; answering TRUE tells the system the background is
        // done.
        if (auto* target = reinterpret_cast<PaintTarget*>(wParam)) {
            Painter dc = MakePainter(*target);
            PaintBackground(dc);
        }
        *result = TRUE;
        return TRUE;
    case WM_NCPAINT:
        // The skin draws the whole window; only the window's own scroll bars
        // live outside the client area.
        if (GetStyle() & (WS_HSCROLL | WS_VSCROLL))
            break;
        *result = 0;
        return TRUE;
    case WM_NCHITTEST: {
        // Child windows and mask skins (type 1) keep default hit testing; otherwise m_hitCode is
        // overwritten on every test, and 0 falls through to the base.
        if ((GetStyle() & WS_CHILD) || m_windowType == 1)
            break;
        m_hitCode = static_cast<int>(BorderHitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        if (m_hitCode == 0)
            break;
        *result = m_hitCode;
        return TRUE;
    }
    case WM_NCLBUTTONDOWN:
        // Our own borders: follow the pointer in WM_MOUSEMOVE instead of the
        // window system's sizing loop.
        if (m_hitCode != 0 && static_cast<int>(wParam) == m_hitCode) {
            SetCapture();
            // A sentinel position, so the first WM_MOUSEMOVE is not skipped as unchanged.
            m_lastCursor = {0xFFFFFF, 0xFFFFFF};
            *result = 0;
            return TRUE;
        }
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        // Releasing capture sends WM_CAPTURECHANGED, which clears m_hitCode and so ends any border
        // resize.
        if (::GetCapture() == m_hWnd) {
            m_lastCursor = {0xFFFFFF, 0xFFFFFF};
            ::ReleaseCapture();
        }
        break;
    case WM_MOUSEMOVE:
        // Capture without a recorded zone falls through to the base handler.
        if (::GetCapture() == m_hWnd && m_hitCode != 0) {
            TrackBorderResize();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_CAPTURECHANGED:
        m_hitCode = 0;
        break;
    case WM_SETCURSOR: {
        const wchar_t* shape = nullptr;
        // The low word of lParam is the hit code, read as signed because codes such as HTERROR are
        // negative; only the eight border codes get sizing arrows.
        switch (static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)))) {
        case HTLEFT:
        case HTRIGHT: shape = IDC_SIZEWE; break;
        case HTTOP:
        case HTBOTTOM: shape = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
        default: break;
        }
        if (!shape)
            break;
        ::SetCursor(::LoadCursor(nullptr, shape));
        *result = TRUE;
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        // A press on a disabled control reaches the dialog, yet it was not
        // meant for the background: the control swallows it. A disabled
        // label is text on the background with no click to take (a title's
        // text): a press on it drags like one beside it.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // ChildWindowFromPoint answers the dialog itself when no child is at the point, and that
        // case is treated as background.
        const HWND under = ::ChildWindowFromPoint(m_hWnd, at);
        if (under && under != m_hWnd && ::IsWindowVisible(under) && !::IsWindowEnabled(under) &&
            !IsLabelWindow(under)) {
            *result = 0;
            return TRUE;
        }
        // The drag is posted, and the press still goes on to the base handler.
        DragFromBackground(at);
        break;
    }
    case WM_SIZE:
        if (m_windowType == 0) {
            RepositionControls();
            Invalidate(TRUE);  // the frame is laid out for the whole width and height
            // Minimizing reports a 0x0 client, so the mask is not rescaled then; the low and high
            // words are the new client width and height.
            if (m_resizingMask && wParam != SIZE_MINIMIZED)
                RescaleWindowRegion(LOWORD(static_cast<std::uintptr_t>(lParam)),
                                    HIWORD(static_cast<std::uintptr_t>(lParam)));
        }
        break;
    case WM_DESTROY:
        ClearSkinControls();
        break;
    case WM_NCDESTROY:
        // The controls retired while the dialog went were still windows then;
        // their windows are gone now, and the message posted to free them
        // never comes. A dialog kept and shown again would otherwise keep
        // every earlier showing's controls, and with them its skin pictures.
        FreeRetiredControls();
        break;
    default:
        break;
    }
    return CDialog::OnWndMsg(msg, wParam, lParam, result);
}

// Corners are tested before edges, so they win where the zones overlap. Corner width comes from
// the side insets, and corner height from the bottom inset at both top and bottom. A zero inset
// gives a 5 px zone, and edge strips use the system dialog-frame thickness.
LRESULT CSkinDialog::BorderHitTest(POINT p) const
{
    RECT w{};
    ::GetWindowRect(m_hWnd, &w);
    const int left = ZoneSize(m_frame.LeftInset()), right = ZoneSize(m_frame.RightInset());
    const int bottom = ZoneSize(m_frame.BottomInset());
    const int cx = GetSystemMetrics(SM_CXDLGFRAME), cy = GetSystemMetrics(SM_CYDLGFRAME);
    if (Inside(p, w.right - right, w.bottom - bottom, w.right, w.bottom))
        return HTBOTTOMRIGHT;
    if (Inside(p, w.right - right, w.top, w.right, w.top + bottom))
        return HTTOPRIGHT;
    if (Inside(p, w.left, w.top, w.left + left, w.top + bottom))
        return HTTOPLEFT;
    if (Inside(p, w.left, w.bottom - bottom, w.left + left, w.bottom))
        return HTBOTTOMLEFT;
    if (Inside(p, w.right - cx, w.top, w.right, w.bottom))
        return HTRIGHT;
    if (Inside(p, w.left, w.bottom - cy, w.right, w.bottom))
        return HTBOTTOM;
    if (Inside(p, w.left, w.top, w.right, w.top + cy))
        return HTTOP;
    if (Inside(p, w.left, w.top, w.left + cx, w.bottom))
        return HTLEFT;
    return 0;
}

void CSkinDialog::TrackBorderResize()
{
    POINT pt;
    ::GetCursorPos(&pt);
    // Repeated moves to the same position do nothing, which avoids needless SetWindowPos calls.
    if (pt.x == m_lastCursor.x && pt.y == m_lastCursor.y)
        return;
    m_lastCursor = pt;

    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    const MINMAXINFO mmi = TrackingSizes(m_hWnd);
    const bool leftMoves = m_hitCode == HTLEFT || m_hitCode == HTTOPLEFT || m_hitCode == HTBOTTOMLEFT;
    const bool rightMoves = m_hitCode == HTRIGHT || m_hitCode == HTTOPRIGHT || m_hitCode == HTBOTTOMRIGHT;
    const bool topMoves = m_hitCode == HTTOP || m_hitCode == HTTOPLEFT || m_hitCode == HTTOPRIGHT;
    const bool bottomMoves = m_hitCode == HTBOTTOM || m_hitCode == HTBOTTOMLEFT || m_hitCode == HTBOTTOMRIGHT;
    if (leftMoves)
        r.left = pt.x;
    if (rightMoves)
        r.right = pt.x;
    if (topMoves)
        r.top = pt.y;
    if (bottomMoves)
        r.bottom = pt.y;
    // A moving left or top edge stops at the minimum with the opposite edge in place.
    if (leftMoves && r.Width() < mmi.ptMinTrackSize.x)
        r.left = r.right - mmi.ptMinTrackSize.x;
    if (topMoves && r.Height() < mmi.ptMinTrackSize.y)
        r.top = r.bottom - mmi.ptMinTrackSize.y;

    ::SendMessage(m_hWnd, WM_SIZING, SizingEdge(m_hitCode), reinterpret_cast<LPARAM>(&r));

    // Unless the window is a child with a parent, the size is clamped between the minimum and
    // maximum tracking sizes (never below the minimum), and the left and top edges stay fixed. For
    // example, with a 1936 maximum, a width of 2000 becomes 1936.
    if (!::GetParent(m_hWnd) || !(GetStyle() & WS_CHILD)) {
        int width = std::max<int>(r.Width(), mmi.ptMinTrackSize.x);
        int height = std::max<int>(r.Height(), mmi.ptMinTrackSize.y);
        if (mmi.ptMaxTrackSize.x > 0)
            width = std::min<int>(width, std::max<int>(mmi.ptMaxTrackSize.x, mmi.ptMinTrackSize.x));
        if (mmi.ptMaxTrackSize.y > 0)
            height = std::min<int>(height, std::max<int>(mmi.ptMaxTrackSize.y, mmi.ptMinTrackSize.y));
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
}

void CSkinDialog::DragFromBackground(POINT client)
{
    // A child page drags its top-level window; a pop-up drags itself.
    HWND target = m_hWnd;
    // Posting WM_NCLBUTTONDOWN with HTCAPTION lets the system run its move loop after the current
    // press has been handled.
    if (!(GetStyle() & WS_POPUP))
        if (HWND root = ::GetAncestor(m_hWnd, GA_ROOT))
            target = root;
    ::PostMessage(target, WM_NCLBUTTONDOWN, HTCAPTION, PointToLParam(client));
}

void CSkinDialog::RescaleWindowRegion(int width, int height)
{
    std::vector<RECT> rects;
    // A window without a rectangle shape, or a size beyond the maximum tracking size, keeps its
    // current region.
    if (!::GetWindowShape(m_hWnd, &rects) || rects.empty())
        return;
    const MINMAXINFO mmi = TrackingSizes(m_hWnd);
    if ((mmi.ptMaxTrackSize.x > 0 && width > mmi.ptMaxTrackSize.x) ||
        (mmi.ptMaxTrackSize.y > 0 && height > mmi.ptMaxTrackSize.y))
        return;
    const Region old = Region::FromRects(rects);
    const RECT box = old.Bounds();
    // dx and dy are how far the new size exceeds the region's bounds; e.g. bounds 0..400 and width
    // 500 give dx 100.
    const int dx = box.left + width - box.right;
    const int dy = box.top + height - box.bottom;
    // Rectangles crossing the bottom-left corner's width stretch, those right of
    // it move; likewise downwards about the left edge's first tile.
    const int splitX = m_frame.GetPieces().bottomLeft ? m_frame.GetPieces().bottomLeft->Width() : 0;
    const int splitY = m_frame.Params().left[2];
    // With splitX 40 and dx 100, {0,0,60,10} widens to {0,0,160,10}, {60,0,80,10} shifts to
    // {160,0,180,10}, and {0,0,30,10} stays.
    for (RECT& r : rects) {
        if (r.left <= splitX && splitX < r.right)
            r.right += dx;
        else if (r.left >= splitX)
            r.left += dx, r.right += dx;
        if (r.top <= splitY && splitY < r.bottom)
            r.bottom += dy;
        else if (r.top >= splitY)
            r.top += dy, r.bottom += dy;
    }
    const Region scaled = Region::FromRects(rects);
    ::SetWindowRgn(m_hWnd, &scaled, TRUE);
}

void CSkinDialog::PaintBackground(Painter& dc)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Mask skins draw one picture, using the no-advanced-panel one only when the panel is off and
    // that picture exists, and strings go without their background pieces.
    if (m_windowType == 1) {
        const SurfacePtr& back = (!m_advancedPanel && m_normalNoAdvancedPanel) ? m_normalNoAdvancedPanel : m_main;
        if (back)
            DrawBitmapAt(dc, *back, client);
        for (const auto& s : m_strings)
            DrawString(dc, *s);
        return;
    }
    // Without a Main picture, a frame skin is filled with the plain background colour.
    if (m_main) {
        m_frame.Paint(dc, client.Width(), client.Height(), m_otherColor);
    } else {
        dc.FillRect(client, m_bkColor);
    }
    for (const auto& s : m_strings) {
        // Each string's piece of Main is drawn under it first, so repainted text does not pile up
        // on the old text.
        if (s->background)
            DrawBitmapAt(dc, *s->background, s->rect);
        DrawString(dc, *s);
    }
}

std::wstring GetSkinFolder(const std::wstring& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
    // Falls back to the path as given when making it absolute fails.
    std::wstring folder = SkinFolderOf(ec ? path : full.wstring());
    // Only '/' is checked: "x/blue" becomes "x/blue/", a folder ending in '\' also gets '/', and
    // an empty result stays empty.
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

}  // namespace nsSkin
