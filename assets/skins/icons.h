// Line and solid symbols drawn into a square box: the pictures on the skin's
// buttons, tabs and tree rows. Symbols carry no text, so every caption stays
// translatable.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

namespace skinart {

enum class Glyph {
    Play,
    Pause,
    Stop,
    Speaker,
    SpeakerMuted,
    Plus,
    Minus,
    AddVideo,
    AddTitles,
    NewTitle,
    Clear,
    Open,
    Save,
    Trash,
    ChevronRight,
    ChevronDown,
    ArrowUp,
    ArrowDown,
    Pencil,
    Close,
    Minimize,
    Upgrade,
    Check,
    Disc,
    Film,
    MenuGrid,
    Gear,
    First,
    Previous,
    Next,
    Last,
    Return,
    Folder,
    Music,
    Picture,
};

// Draws the symbol centred in `box` in `color`. Hard-edged symbols (smooth false)
// go on pictures that are cut out by a key colour.
void DrawGlyph(Surface& target, Glyph glyph, const RECT& box, COLORREF color, bool smooth = true);

}  // namespace skinart
