// The program's own extensions of a dialog's skin section: extended looks of
// the bitmap-button family ("<section>/BUTTONSEX": a picture file from the
// default skin folder, caption font, format, margins and colours) and picture
// files of progress bars ("<section>/PROGRESSINFOEX").
#pragma once

#include "platform/system/types.h"

#include <string>
#include <string_view>

// A colour (or any number of up to four bytes) written as hexadecimal digit
// pairs, first pair lowest: "FF0000" is red. An optional 0x prefix is skipped;
// a single last digit gives the high half of its byte.
COLORREF ParseHexColor(std::wstring_view text);

// The extended look a control of the bitmap-button family took from its
// BUTTONSEX line; the control's window carries its address as user data.
struct ExtendedSkinRecord {
    BYTE flag = 0;          // the image holds one state per quarter, chosen by value
    std::wstring imagePath; // full path of the picture file
};
