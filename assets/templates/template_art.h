// Drawing helpers for our menu templates: gradients, panels, button symbols and
// title frames, all plain shapes in the graphics layer.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

// What a navigation button shows.
enum class ButtonSymbol { Previous, Next, Play, Front, Back };

struct Palette {
    COLORREF top;         // background gradient, top
    COLORREF bottom;      // background gradient, bottom
    COLORREF accent;      // stripes on the background
    COLORREF buttonFill;
    COLORREF buttonEdge;
    COLORREF symbol;
    COLORREF frameOuter;
    COLORREF frameInner;
};

// A vertical gradient with a few soft horizontal stripes.
SurfacePtr DrawBackground(int width, int height, const Palette& palette);
// A button face of the given size with its symbol centred.
SurfacePtr DrawButton(int width, int height, ButtonSymbol symbol, const Palette& palette);
// A title frame: a two-tone border around a dark middle that the thumbnail covers.
SurfacePtr DrawTitleFrame(int width, int height, const Palette& palette);
// The picture a title shows before it has a thumbnail of its own.
SurfacePtr DrawDefaultSnapshot(int width, int height);

// A filled triangle pointing left or right inside the rectangle.
void FillArrow(const SurfacePtr& target, const RECT& box, bool pointsRight, COLORREF color);
// `picture` copied onto `target` with its top-left corner at (x, y), scaled to w x h.
void Place(const SurfacePtr& target, const Surface& picture, const RECT& where);
