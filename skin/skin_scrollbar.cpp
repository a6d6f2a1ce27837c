// The skinned scroll bars: the section's pictures, the windows that show them,
// and the drawing of each part over the window layer's plain bar.
#include "skin/skin_scrollbar.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "skin/ini_file.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// States lie in the picture left to right in this order; StateOf uses the number as a multiple of
// the part's width.
enum State { kNormal, kHover, kPressed, kDisabled };
// Parts as GetScrollBarParts numbers them.
constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 4;

// Each part is absent when its key is missing or holds an empty or negative rectangle; DrawBar
// leaves absent parts plain.
struct BarPictures {
    std::optional<RECT> lineUp, lineDown, thumb, track, grip;
};

struct ScrollSkin {
    SurfacePtr image;
    // Indexed directly by SB_HORZ and SB_VERT.
    BarPictures bars[2];  // SB_HORZ, SB_VERT
    std::optional<RECT> corner;
    // These defaults match the ones SkinSB_LoadSkin passes to GetInt.
    int thumbEnds = 4;
    int trackEnds = 0;
    bool trackPressed = false;
};

// A bar of -1 means the pointer is over no bar. A part of -1 means it is over a bar but not over
// an arrow or the thumb.
struct Hot {
    int bar = -1;
    int part = -1;
    bool operator==(const Hot&) const = default;
};

struct Skinned {
    // The window's procedure before skinning. Every message is passed on to it, and it is put back
    // when skinning stops.
    WNDPROC previous = nullptr;
    Hot hot;
};

struct Library {
    std::optional<ScrollSkin> skin;
    std::map<HWND, Skinned> windows;
};

Library& Lib()
{
    // A function-local static, created on the first call.
    static Library lib;
    return lib;
}

// A part's rectangle x,y,w,h; nothing for a missing key or an empty rectangle.
std::optional<RECT> ReadPart(const CIniFile& ini, const std::wstring& section, const wchar_t* key)
{
    std::wstring value = ini.GetString(section, key, L"");
    RECT r = ExtractRect(value);
    // A negative origin or an empty size counts as no part.
    if (r.left < 0 || r.top < 0 || r.IsEmpty())
        return std::nullopt;
    return r;
}

// The picture of state `state` of a part whose states lie side by side.
RECT StateOf(const RECT& normal, int state)
{
    // For example, normal {10,0,26,16} in state 2 gives {42,0,58,16}.
    return OffsetRectBy(normal, normal.Width() * state, 0);
}

void Blit(Painter& p, const Surface& image, const RECT& to, const RECT& from)
{
    if (to.IsEmpty() || from.IsEmpty())
        return;
    p.StretchBlt(to.left, to.top, to.Width(), to.Height(), image, from.left, from.top, from.Width(), from.Height());
}

// Draws `from` into `to` along the bar: `ends` pixels at each end kept, the middle stretched.
void DrawSliced(Painter& p, const Surface& image, const RECT& to, const RECT& from, bool vertical, int ends)
{
    int toLength = vertical ? to.Height() : to.Width();
    int fromLength = vertical ? from.Height() : from.Width();
    // Ends are limited to half the shorter length. For example, a 6-pixel thumb drawn from a
    // 20-pixel picture with ends 4 keeps 3 pixels at each end.
    ends = std::clamp(ends, 0, std::min(toLength, fromLength) / 2);
    if (ends == 0) {
        Blit(p, image, to, from);
        return;
    }
    auto cut = [vertical](const RECT& r, int a, int b) {
        return vertical ? RECT{r.left, r.top + a, r.right, r.top + b} : RECT{r.left + a, r.top, r.left + b, r.bottom};
    };
    Blit(p, image, cut(to, 0, ends), cut(from, 0, ends));
    Blit(p, image, cut(to, ends, toLength - ends), cut(from, ends, fromLength - ends));
    Blit(p, image, cut(to, toLength - ends, toLength), cut(from, fromLength - ends, fromLength));
}

int PartState(const ScrollBarParts& parts, const Hot& hot, int bar, int part)
{
    if (!parts.enabled)
        return kDisabled;
    // Pressed wins over hover, and hover shows only while nothing is pressed.
    if (parts.pressedPart == part)
        return kPressed;
    if (hot.bar == bar && hot.part == part && parts.pressedPart < 0)
        return kHover;
    return kNormal;
}

void DrawBar(Painter& p, const ScrollSkin& skin, const ScrollBarParts& parts, const Hot& hot, int bar)
{
    const BarPictures& pics = skin.bars[bar];
    const Surface& image = *skin.image;
    bool vertical = bar == SB_VERT;
    if (pics.track) {
        DrawSliced(p, image, parts.track, *pics.track, vertical, skin.trackEnds);
        // The part of the track held down, between its end and the thumb.
        if (skin.trackPressed && !parts.thumb.IsEmpty() &&
            (parts.pressedPart == kPageUp || parts.pressedPart == kPageDown)) {
            RECT held = parts.track;
            if (parts.pressedPart == kPageUp)
                (vertical ? held.bottom : held.right) = vertical ? parts.thumb.top : parts.thumb.left;
            else
                (vertical ? held.top : held.left) = vertical ? parts.thumb.bottom : parts.thumb.right;
            p.Save();
            p.IntersectClipRect(held);
            // The whole track is drawn again in its pressed copy; the clip keeps only the held
            // stretch.
            DrawSliced(p, image, parts.track, StateOf(*pics.track, 1), vertical, skin.trackEnds);
            p.Restore();
        }
    }
    if (pics.lineUp)
        Blit(p, image, parts.lineUp, StateOf(*pics.lineUp, PartState(parts, hot, bar, kLineUp)));
    if (pics.lineDown)
        Blit(p, image, parts.lineDown, StateOf(*pics.lineDown, PartState(parts, hot, bar, kLineDown)));
    if (pics.thumb && !parts.thumb.IsEmpty()) {
        DrawSliced(p, image, parts.thumb, StateOf(*pics.thumb, PartState(parts, hot, bar, kThumb)), vertical,
                   skin.thumbEnds);
        if (pics.grip) {
            int along = vertical ? parts.thumb.Height() : parts.thumb.Width();
            int gripAlong = vertical ? pics.grip->Height() : pics.grip->Width();
            // The grip is drawn only when the thumb is at least 4 pixels longer than the grip
            // along the bar.
            if (along >= gripAlong + 4) {
                int x = (parts.thumb.left + parts.thumb.right - pics.grip->Width()) / 2;
                int y = (parts.thumb.top + parts.thumb.bottom - pics.grip->Height()) / 2;
                Blit(p, image, {x, y, x + pics.grip->Width(), y + pics.grip->Height()}, *pics.grip);
            }
        }
    }
}

void PaintSkinned(HWND hwnd, const Hot& hot)
{
    const Library& lib = Lib();
    if (!lib.skin)
        return;
    // Painting goes to a target over the whole window, not only its client area.
    std::unique_ptr<PaintTarget> target = GetWindowPaintTarget(hwnd);
    if (!target)
        return;
    Painter p = MakePainter(*target);
    p.SetStretchBltMode(HALFTONE);
    for (int bar : {SB_HORZ, SB_VERT}) {
        ScrollBarParts parts;
        if (GetScrollBarParts(hwnd, bar, &parts))
            DrawBar(p, *lib.skin, parts, hot, bar);
    }
    RECT corner = ScrollBarCorner(hwnd);
    if (lib.skin->corner && !corner.IsEmpty())
        Blit(p, *lib.skin->image, corner, *lib.skin->corner);
    ReleasePaintTarget(hwnd, std::move(target));
}

Hot HotAt(HWND hwnd, POINT screen)
{
    RECT window;
    GetWindowRect(hwnd, &window);
    // The point is made window-relative, like the parts GetScrollBarParts reports.
    POINT at{screen.x - window.left, screen.y - window.top};
    auto inside = [&](const RECT& r) { return at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom; };
    for (int bar : {SB_HORZ, SB_VERT}) {
        ScrollBarParts parts;
        if (!GetScrollBarParts(hwnd, bar, &parts) || !inside(parts.bar))
            continue;
        if (inside(parts.lineUp))
            return {bar, kLineUp};
        if (inside(parts.lineDown))
            return {bar, kLineDown};
        if (inside(parts.thumb))
            return {bar, kThumb};
        // Track and page areas give part -1, so they never show hover.
        return {bar, -1};
    }
    return {};
}

void RedrawBars(HWND hwnd) { RedrawWindow(hwnd, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE); }

void SetHot(HWND hwnd, const Hot& hot)
{
    auto it = Lib().windows.find(hwnd);
    if (it == Lib().windows.end() || it->second.hot == hot)
        return;
    it->second.hot = hot;
    // Leave tracking is requested only while over a bar, so the WM_MOUSELEAVE branch can clear the
    // hover.
    if (hot.bar >= 0) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd;
        TrackMouseEvent(&tme);
    }
    // RDW_FRAME causes a WM_NCPAINT, which repaints the skinned bars with the new hover.
    RedrawBars(hwnd);
}

LRESULT SkinnedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = Lib().windows.find(hwnd);
    if (it == Lib().windows.end())
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // The procedure is copied out because the map entry may be erased before the message is passed
    // on.
    WNDPROC previous = it->second.previous;
    switch (msg) {
    case WM_NCPAINT: {
        // The window's own procedure draws the plain bars first and the skin is painted over them.
        // The window is looked up again in case that call removed it.
        LRESULT r = CallWindowProc(previous, hwnd, msg, wParam, lParam);
        auto again = Lib().windows.find(hwnd);
        if (again != Lib().windows.end())
            PaintSkinned(hwnd, again->second.hot);
        return r;
    }
    case WM_NCMOUSEMOVE:
        SetHot(hwnd, HotAt(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        break;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        // A move in the client area means the pointer has left the bars.
        SetHot(hwnd, {});
        break;
    case WM_NCDESTROY:
        // The entry goes and the old procedure is put back before WM_NCDESTROY is passed on, so
        // the map keeps no dead handle.
        Lib().windows.erase(hwnd);
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        break;
    default:
        break;
    }
    return CallWindowProc(previous, hwnd, msg, wParam, lParam);
}

}  // namespace

// Everything the library keeps is made on first use.
BOOL SkinSB_InitializeApp() { return TRUE; }

BOOL SkinSB_UninitializeApp()
{
    Library& lib = Lib();
    // Handles are copied first, because SkinSB_UnInitializeScrollBar erases map entries while they
    // are walked.
    std::vector<HWND> all;
    for (const auto& [hwnd, skinned] : lib.windows)
        all.push_back(hwnd);
    for (HWND hwnd : all)
        SkinSB_UnInitializeScrollBar(hwnd);
    lib.skin.reset();
    return TRUE;
}

BOOL SkinSB_LoadSkin(const char* skinIniPath, const char* section)
{
    Library& lib = Lib();
    if (!skinIniPath || !section)
        return FALSE;
    const CIniFile ini(Utf8ToWide(skinIniPath));
    const std::wstring name = Utf8ToWide(section);
    std::wstring picture = ini.GetString(name, L"Image", L"");
    SurfacePtr image;
    if (!picture.empty())
        image = LoadPicture(WidePath(nsSkin::SkinFilePath(nsSkin::SkinFolderOf(ini.Path()), picture)));
    if (!image || image->IsEmpty()) {
        // Windows stay subclassed, but PaintSkinned returns early with no skin, so their bars stay
        // plain.
        lib.skin.reset();
    } else {
        ScrollSkin skin;
        skin.image = image;
        BarPictures& v = skin.bars[SB_VERT];
        BarPictures& h = skin.bars[SB_HORZ];
        v.lineUp = ReadPart(ini, name, L"UpArrow");
        v.lineDown = ReadPart(ini, name, L"DownArrow");
        v.thumb = ReadPart(ini, name, L"VThumb");
        v.track = ReadPart(ini, name, L"VTrack");
        v.grip = ReadPart(ini, name, L"VGrip");
        h.lineUp = ReadPart(ini, name, L"LeftArrow");
        h.lineDown = ReadPart(ini, name, L"RightArrow");
        h.thumb = ReadPart(ini, name, L"HThumb");
        h.track = ReadPart(ini, name, L"HTrack");
        h.grip = ReadPart(ini, name, L"HGrip");
        skin.corner = ReadPart(ini, name, L"Corner");
        skin.thumbEnds = static_cast<int>(ini.GetInt(name, L"ThumbEnds", 4));
        skin.trackEnds = static_cast<int>(ini.GetInt(name, L"TrackEnds", 0));
        // Only the value 2 turns on the pressed track copy.
        skin.trackPressed = static_cast<int>(ini.GetInt(name, L"TrackStates", 1)) == 2;
        lib.skin = std::move(skin);
    }
    for (const auto& [hwnd, skinned] : lib.windows)
        RedrawBars(hwnd);
    return lib.skin ? TRUE : FALSE;
}

LRESULT SkinSB_ParentWndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL SkinSB_InitializeScrollBar(HWND hwnd)
{
    Library& lib = Lib();
    // A window that is already skinned returns TRUE without being subclassed again. A handle that
    // is not a window returns FALSE.
    if (!IsWindow(hwnd) || lib.windows.count(hwnd))
        return IsWindow(hwnd);
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    // The entry is stored before the procedure is swapped, so the first message routed to
    // SkinnedProc finds it.
    lib.windows[hwnd] = Skinned{previous, {}};
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinnedProc));
    RedrawBars(hwnd);
    return TRUE;
}

BOOL SkinSB_UnInitializeScrollBar(HWND hwnd)
{
    Library& lib = Lib();
    auto it = lib.windows.find(hwnd);
    if (it == lib.windows.end())
        return FALSE;
    WNDPROC previous = it->second.previous;
    lib.windows.erase(it);
    // The window may already be gone; then only the map entry is dropped.
    if (IsWindow(hwnd)) {
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RedrawBars(hwnd);
    }
    return TRUE;
}
