// Cursors: the standard shapes and pictures read from .cur files (.ani files
// stand in with the hand).
#include "platform/window/window_system.h"

#include "platform/system/utf8.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// Process-wide on purpose: the standard cursors, made once and shared by every window.
std::mutex g_standardLock;
// Keyed by resource id. Entries are created on first request and never erased in this file, so
// each standard handle stays valid for the life of the process.
std::map<int, std::unique_ptr<CursorData>> g_standard;

// These little-endian reads answer 0 when the field runs past the data, so a truncated file yields
// zeros instead of out-of-range reads. The callers reject those zeros; for example, a header size
// of 0 fails the 40-byte check.
std::uint32_t Read32(const std::vector<std::uint8_t>& d, size_t at)
{
    return at + 4 <= d.size() ? d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24) : 0;
}

std::uint16_t Read16(const std::vector<std::uint8_t>& d, size_t at)
{
    return at + 2 <= d.size() ? static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8)) : 0;
}

// A device-independent bitmap as stored in cursor files: colour rows then a
// one-bit mask, both bottom-up, rows padded to four bytes; the height counts both.
SurfacePtr DecodeCursorBitmap(const std::vector<std::uint8_t>& d, size_t at, size_t size)
{
    if (size < 40 || at + size > d.size() || Read32(d, at) < 40)
        return nullptr;
    int width = static_cast<std::int32_t>(Read32(d, at + 4));
    // The stored height counts colour rows and mask rows together, so a stored 64 gives 32 visible
    // rows.
    int height = static_cast<std::int32_t>(Read32(d, at + 8)) / 2;
    int bpp = Read16(d, at + 14);
    std::uint32_t compression = Read32(d, at + 16);
    std::uint32_t colours = Read32(d, at + 32);
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || compression != 0)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    size_t header = Read32(d, at);
    // A palette count of 0 means the full 2^bpp entries, for example 16 at 4 bits per pixel.
    if (bpp <= 8 && colours == 0)
        colours = 1u << bpp;
    size_t palette = at + header;
    size_t pixels = palette + (bpp <= 8 ? colours * 4 : 0);
    // Rows round up to 32 bits. At 24 bits per pixel, width 10 needs 30 bytes and is padded to 32;
    // its 1-bit mask row needs 2 bytes and is padded to 4.
    size_t rowBytes = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
    size_t mask = pixels + rowBytes * height;
    // Makes sure the colour rows and the mask both end inside the image's declared byte range
    // before any pixel is read.
    if (mask + maskRow * height > at + size)
        return nullptr;
    auto surface = Surface::Create(width, height, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Surface row y = 0 is the top, so it is read from the last stored row.
        const std::uint8_t* row = d.data() + pixels + rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            if (bpp == 32) {
                argb = row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) | (static_cast<std::uint32_t>(row[x * 4 + 3]) << 24);
                anyAlpha = anyAlpha || (argb >> 24);
            } else if (bpp == 24) {
                argb = 0xFF000000u | row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
            } else {
                int perByte = 8 / bpp;
                // Pixels pack from the high bits. At 4 bits per pixel, x = 0 is the high nibble
                // (shift 4) and x = 1 the low nibble (shift 0).
                int shift = (perByte - 1 - x % perByte) * bpp;
                std::uint32_t index = (row[x / perByte] >> shift) & ((1u << bpp) - 1);
                // An index past the palette leaves the pixel at 0, which is fully transparent.
                if (index < colours)
                    argb = 0xFF000000u | (Read32(d, palette + index * 4) & 0xFFFFFF);
            }
            surface->SetPixel(x, y, argb);
        }
    }
    // Only a 32-bit image with some nonzero alpha keeps its own alpha. For every other image the
    // mask decides: a set bit makes the pixel 0, and a clear bit makes it opaque.
    if (!anyAlpha)
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = d.data() + mask + maskRow * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
                std::uint32_t px = surface->Pixel(x, y);
                surface->SetPixel(x, y, transparent ? 0 : (px | 0xFF000000u));
            }
        }
    return surface;
}

}  // namespace

HCURSOR LoadCursor(HMODULE, const wchar_t* name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    // Standard cursors are integer resources. Each id maps to one shared CursorData that carries
    // only standardId, so repeated calls return the same handle.
    int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    std::lock_guard<std::mutex> g(g_standardLock);
    auto& slot = g_standard[id];
    if (!slot) {
        slot = std::make_unique<CursorData>();
        slot->standardId = id;
    }
    return reinterpret_cast<HCURSOR>(slot.get());
}

HCURSOR LoadCursorFromFile(const wchar_t* path)
{
    if (!path)
        return nullptr;
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Animated cursors are not played: a skin that names one gets the hand.
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(d.data() + 8, "ACON", 4) == 0)
        return LoadCursor(nullptr, IDC_HAND);
    // Checks the directory header: reserved field 0, type 2, at least one image. The 22 bytes
    // cover the 6-byte header plus the first 16-byte entry.
    if (d.size() < 22 || Read16(d, 0) != 0 || Read16(d, 2) != 2 || Read16(d, 4) == 0)
        return nullptr;
    // The first image of the file; its entry carries the hot spot.
    auto cursor = std::make_unique<CursorData>();
    // Entry bytes 10 and 12 hold the hot spot's x and y; bytes 14 and 18 give the image's byte
    // size and file offset.
    cursor->hotspot = {Read16(d, 10), Read16(d, 12)};
    cursor->image = DecodeCursorBitmap(d, Read32(d, 18), Read32(d, 14));
    if (!cursor->image)
        return nullptr;
    // The caller owns the returned handle; DestroyCursor deletes it.
    return reinterpret_cast<HCURSOR>(cursor.release());
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto* data = reinterpret_cast<CursorData*>(cursor);
    // Refuses null and cursors with a nonzero standardId, because those are shared from
    // g_standard.
    if (!data || data->standardId)
        return FALSE;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.lock);
        // Clears the current cursor under the window system's lock, so GetCursor does not hand
        // back the deleted pointer.
        if (ws.cursor == cursor)
            ws.cursor = nullptr;
    }
    delete data;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    WindowSystem& ws = WindowSystem::Get();
    HCURSOR old;
    HWND top = nullptr;
    WindowBackend* backend;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        old = ws.cursor;
        // The window holding the capture comes before the one under the pointer. The shape goes to
        // that window's top-level, or to none when neither is found.
        WindowObject* under = ws.Find(ws.capture);
        if (!under)
            under = ws.Find(ws.mouseWindow);
        if (under)
            top = ws.TopLevelOf(under)->handle;
        // Each top-level window carries its own shape: the same cursor over
        // another window (a pop-up, a message box) must still be set there.
        if (old == cursor && top == ws.cursorTop)
            return old;
        ws.cursor = cursor;
        ws.cursorTop = top;
        backend = ws.backend.get();
    }
    // The backend is called only after the lock is released. ws.cursor records the new cursor even
    // when no top-level window was found.
    if (backend && top)
        backend->SetCursorShape(top, reinterpret_cast<const CursorData*>(cursor));
    return old;
}

HCURSOR GetCursor()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.cursor;
}
