// Icons: pictures registered as icon resources by id (a program draws its own
// at start-up), a window's big and small icon (WM_SETICON, shown by the desktop
// as the window's icon) and drawing an icon.
#pragma once

#include "platform/graphics/painter.h"
#include "platform/window/window.h"

#include <vector>

constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT IMAGE_ICON = 1;

// Registers the pictures of icon resource `id`, one per size (square pictures);
// a later registration of the id replaces them for icons loaded afterwards.
void RegisterIconResource(UINT id, std::vector<SurfacePtr> sizes);
// The icon of the resource in the size SM_CXICON (the nearest registered size,
// scaled when none fits); null for an unknown id. The icon lives for the process.
HICON LoadIcon(HMODULE module, const wchar_t* name);
// The same in a chosen size (LoadImage with IMAGE_ICON).
HICON LoadImage(HMODULE module, const wchar_t* name, UINT type, int width, int height, UINT flags);
// The picture of an icon; null for a cursor or null icon.
SurfacePtr IconImage(HICON icon);
// Draws the icon at its own size with its transparency.
BOOL DrawIcon(Painter& painter, int x, int y, HICON icon);
