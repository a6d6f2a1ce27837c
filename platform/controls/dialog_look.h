// How the common dialogs look: the program's own colours, face and sizes, and
// the few shapes their controls are drawn with.
#pragma once

#include "platform/graphics/font.h"
#include "platform/graphics/font_handle.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/palette.h"

#include <string>

namespace dialog_look {

constexpr int kCaptionHeight = 36;
constexpr int kMargin = 16;
constexpr int kGap = 8;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 32;
constexpr int kFieldHeight = 28;
constexpr int kRowHeight = 24;

// DejaVu Sans at 9 points, as the skin's texts; the caption's bold at 10.
FontPtr BodyFont();
FontPtr StrongFont();
FontPtr CaptionFont();
// The body font as a handle the controls carry.
HFONT BodyFontHandle();

// A rectangle with softly cut corners, filled and framed.
void FillRounded(Painter& p, const RECT& r, COLORREF fill, COLORREF border);

struct ButtonState {
    bool primary = false;  // the dialog's default action: the accent colour
    bool pushed = false;
    bool focused = false;
    bool disabled = false;
};
void DrawButton(Painter& p, const RECT& r, const std::wstring& text, const ButtonState& state);
// A field that opens a list: its text and a chevron at the right.
void DrawDropDown(Painter& p, const RECT& r, const std::wstring& text, bool focused);

// Small pictures at the start of a list row.
void DrawFolderGlyph(Painter& p, const RECT& r, bool onAccent);
void DrawFileGlyph(Painter& p, const RECT& r, bool onAccent);

// The message kind's sign in a disc (MB_ICON* of a message box's type).
void DrawMessageIcon(Painter& p, const RECT& r, unsigned kind);

}  // namespace dialog_look
