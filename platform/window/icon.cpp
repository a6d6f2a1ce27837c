/*
 * Holds icon resources, each a set of pictures by size, and each window's big and small icon, in
 * process-wide maps under g_iconLock. LoadImage picks or scales a picture for the asked size and
 * caches it as a CursorData whose address is the HICON, so handles stay valid even after the
 * resource is registered again. DefaultSetIcon stores a window's icons and, for a top-level
 * window, hands their pictures to the backend.
 */
#include "platform/window/icon.h"

#include "platform/graphics/surface_ops.h"
#include "platform/window/window_system.h"

#include <map>
#include <mutex>

namespace {

struct IconResource {
    std::vector<SurfacePtr> sizes;
    // Icons handed out, by size: each handle stays valid for the process.
    std::map<int, std::unique_ptr<CursorData>> loaded;
    // Handles given out before the resource was registered again.
    std::vector<std::unique_ptr<CursorData>> retired;
};

struct WindowIcons {
    HICON big = nullptr;
    HICON small = nullptr;
};

// Process-wide on purpose: icon resources of the process and the icons of its windows.
std::mutex g_iconLock;
std::map<UINT, IconResource> g_resources;
std::map<HWND, WindowIcons> g_windowIcons;

SurfacePtr PictureOfSize(const std::vector<SurfacePtr>& sizes, int size)
{
    SurfacePtr best;
    for (const SurfacePtr& s : sizes) {
        if (!s || s->IsEmpty())
            continue;
        if (s->Width() == size)
            return s;
        // The nearest larger picture scales down best; else the largest there is.
        bool larger = s->Width() > size;
        // Example with widths 16, 48, 32 and size 24: 16 is taken first, 48 replaces it as larger,
        // 32 replaces 48 as the nearer larger, and 32 is scaled to 24. With size 64 the largest,
        // 48, is kept.
        if (!best || (larger && (best->Width() < size || s->Width() < best->Width())) ||
            (!larger && best->Width() < size && s->Width() > best->Width()))
            best = s;
    }
    if (!best)
        return nullptr;
    return ScaleSurface(*best, size, size, true);
}

} // namespace

void RegisterIconResource(UINT id, std::vector<SurfacePtr> sizes)
{
    std::lock_guard<std::mutex> g(g_iconLock);
    IconResource& r = g_resources[id];
    r.sizes = std::move(sizes);
    // Handles already given out keep their pictures; new loads see the new ones.
    for (auto& [size, icon] : r.loaded)
        r.retired.push_back(std::move(icon));
    r.loaded.clear();
}

HICON LoadImage(HMODULE, const wchar_t* name, UINT type, int width, int height, UINT)
{
    if (type != IMAGE_ICON || !IS_INTRESOURCE(name))
        return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    // Width wins, then height, then SM_CXICON; the size is the cache key, so each size gets its
    // own handle.
    int size = width > 0 ? width : (height > 0 ? height : GetSystemMetrics(SM_CXICON));
    std::lock_guard<std::mutex> g(g_iconLock);
    auto found = g_resources.find(id);
    if (found == g_resources.end())
        return nullptr;
    // operator[] makes an empty slot; if no picture can be made it stays empty and a later call
    // tries again.
    auto& slot = found->second.loaded[size];
    if (!slot) {
        SurfacePtr picture = PictureOfSize(found->second.sizes, size);
        if (!picture)
            return nullptr;
        slot = std::make_unique<CursorData>();
        slot->image = std::move(picture);
    }
    return reinterpret_cast<HICON>(slot.get());
}

HICON LoadIcon(HMODULE module, const wchar_t* name)
{
    return LoadImage(module, name, IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0);
}

SurfacePtr IconImage(HICON icon)
{
    auto* data = reinterpret_cast<CursorData*>(icon);
    // Data with a standard id is a cursor shape, not a picture, so it answers null.
    return data && !data->standardId ? data->image : nullptr;
}

BOOL DrawIcon(Painter& painter, int x, int y, HICON icon)
{
    SurfacePtr image = IconImage(icon);
    if (!image)
        return FALSE;
    return painter.AlphaBlend(x, y, image->Width(), image->Height(), *image, 0, 0, image->Width(), image->Height(), 255,
                              true)
               ? TRUE
               : FALSE;
}

LRESULT DefaultSetIcon(HWND hwnd, WPARAM which, HICON icon)
{
    HICON old;
    std::vector<SurfacePtr> pictures;
    {
        std::lock_guard<std::mutex> g(g_iconLock);
        WindowIcons& icons = g_windowIcons[hwnd];
        HICON& slot = which == ICON_BIG ? icons.big : icons.small;
        old = slot;
        slot = icon;
        // Pictures are gathered big first under the lock, and the backend is called only after the
        // lock is released.
        for (HICON h : {icons.big, icons.small})
            if (SurfacePtr p = IconImage(h))
                pictures.push_back(p);
    }
    // A child window only stores its icons.
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
        if (WindowBackend* b = CurrentWindowBackend())
            b->SetTopLevelIcon(hwnd, pictures);
    // The icon of that kind set before, null the first time.
    return reinterpret_cast<LRESULT>(old);
}

LRESULT DefaultGetIcon(HWND hwnd, WPARAM which)
{
    std::lock_guard<std::mutex> g(g_iconLock);
    // find rather than operator[], so asking never adds an entry for the window.
    auto found = g_windowIcons.find(hwnd);
    if (found == g_windowIcons.end())
        return 0;
    return reinterpret_cast<LRESULT>(which == ICON_BIG ? found->second.big : found->second.small);
}

void ForgetWindowIcons(HWND hwnd)
{
    std::lock_guard<std::mutex> g(g_iconLock);
    g_windowIcons.erase(hwnd);
}
