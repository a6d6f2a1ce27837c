// Fonts by handle: a LOGFONT record made into an HFONT that windows carry
// (WM_SETFONT, WM_GETFONT) and painters draw with. A handle stays valid until
// DeleteFont; a deleted or unknown handle resolves to no font, never to freed memory.
#pragma once

#include "platform/graphics/font.h"
#include "platform/system/types.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;  // negative: character height in pixels; positive: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // 0: FW_NORMAL
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    wchar_t lfFaceName[LF_FACESIZE] = {};
};

// Null for a null record.
HFONT CreateFontIndirect(const LOGFONT* logFont);
// FALSE for a stock font or a handle that is not (or no longer) a font.
BOOL DeleteFont(HFONT font);
// Copies the font's record; answers the bytes copied, 0 for an unknown handle.
int GetObject(HFONT font, int size, LOGFONT* out);

// The stock fonts; never deleted.
constexpr int DEFAULT_GUI_FONT = 17;
HFONT GetStockFont(int which);

// The font a handle stands for; null for a null, deleted or unknown handle.
FontPtr FontFromHandle(HFONT font);
