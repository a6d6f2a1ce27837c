// The default skin's pictures: the four state pictures of every dialog (each
// control drawn in its normal, hover, pressed and disabled look at its place),
// window masks, the sprites of the image list, the tree list's guide picture and
// the hand cursor.
#pragma once

#include "assets/skins/layout.h"

#include "platform/graphics/surface.h"

#include <string>
#include <vector>

namespace skinart {

struct StatePictures {
    SurfacePtr main;
    SurfacePtr over;
    SurfacePtr down;
    SurfacePtr disabled;
    SurfacePtr mask;  // white outside the window, black inside; null for rectangular windows
};

StatePictures DrawDialog(const Dialog& dialog);

struct Sprite {
    std::string name;  // upper case, as the image list keeps it
    SurfacePtr picture;
};

// Every sprite the skin's enumerations and lines name.
std::vector<Sprite> DrawSprites();

// The skinned scroll bars' picture: every part at the bars' thickness, the four
// states of arrows and thumbs side by side, the tracks with a pressed copy.
struct ScrollBarParts {
    static constexpr int kThickness = 17;
    static constexpr int kThumbLength = 40;
    RECT upArrow, downArrow, leftArrow, rightArrow;  // normal state; the others follow to the right
    RECT vThumb, hThumb;
    RECT vTrack, hTrack;  // the pressed copy follows to the right
    RECT corner;
    int thumbEnds;
};
SurfacePtr DrawScrollBar(ScrollBarParts& parts);

// What the empty title tree shows: an invitation to add videos, without words.
SurfacePtr DrawTreeGuide(int width, int height);

// A 32 x 32 pointing hand with its hot spot at the finger tip.
SurfacePtr DrawHandCursor(POINT& hotspot);

}  // namespace skinart
