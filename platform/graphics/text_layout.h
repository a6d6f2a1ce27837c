// DrawText-style layout: lines broken at line feeds and between words, aligned in a
// rectangle, shortened with ellipses, '&' prefixes, and the measured rectangle.
#pragma once

#include "platform/graphics/font.h"
#include "platform/system/types.h"

#include <string>
#include <string_view>
#include <vector>

struct TextLine {
    std::wstring text;
    int x = 0;  // left of the line's first character
    int y = 0;  // top of the line's cell
    int width = 0;
    int underlined = -1;  // index in text of the '&'-marked character, -1 when none
};

struct TextLayout {
    std::vector<TextLine> lines;
    // The rectangle DT_CALCRECT answers: left and top kept, right and bottom bounding
    // the widest line and the last line.
    RECT measured{};
    // What DrawText returns: the text's height, or with DT_VCENTER / DT_BOTTOM the
    // distance from the rectangle's top to the bottom of the text.
    int result = 0;
};

TextLayout LayoutText(const Font& font, std::wstring_view text, const RECT& rect, UINT format);
