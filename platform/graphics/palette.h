// The program's own look: a light work area under a dark title band, one blue
// accent, and the key colours the skin library cuts out of pictures. The default
// skin is drawn with these colours, and so are the layer's common dialogs.
#pragma once

#include "platform/system/types.h"

namespace look {

// Title band and menu bar.
constexpr COLORREF kBand = RGB(30, 41, 59);
constexpr COLORREF kBandHover = RGB(51, 65, 85);
constexpr COLORREF kBandPressed = RGB(71, 85, 105);
constexpr COLORREF kBandText = RGB(241, 245, 249);
constexpr COLORREF kBandMuted = RGB(148, 163, 184);

// Work area.
constexpr COLORREF kWindow = RGB(241, 245, 249);
constexpr COLORREF kPanel = RGB(255, 255, 254);  // never pure white: white is the window masks' outside
constexpr COLORREF kPanelBorder = RGB(218, 224, 232);
constexpr COLORREF kDivider = RGB(232, 236, 241);
constexpr COLORREF kField = RGB(255, 255, 254);
constexpr COLORREF kFieldBorder = RGB(196, 204, 215);
constexpr COLORREF kFieldHoverBorder = RGB(120, 150, 205);
constexpr COLORREF kFieldDisabled = RGB(241, 244, 247);

// Text.
constexpr COLORREF kText = RGB(15, 23, 42);
constexpr COLORREF kTextSecondary = RGB(71, 85, 105);
constexpr COLORREF kTextMuted = RGB(126, 139, 156);
constexpr COLORREF kTextDisabled = RGB(160, 170, 184);
constexpr COLORREF kTextOnAccent = RGB(250, 251, 253);

// Accent (actions, selection, progress).
constexpr COLORREF kAccent = RGB(37, 99, 235);
constexpr COLORREF kAccentHover = RGB(59, 122, 246);
constexpr COLORREF kAccentPressed = RGB(29, 78, 200);
constexpr COLORREF kAccentSoft = RGB(219, 234, 254);
constexpr COLORREF kAccentSofter = RGB(239, 246, 255);
constexpr COLORREF kAccentDisabled = RGB(172, 190, 222);

// Neutral buttons.
constexpr COLORREF kButton = RGB(248, 250, 252);
constexpr COLORREF kButtonHover = RGB(236, 242, 250);
constexpr COLORREF kButtonPressed = RGB(220, 229, 242);
constexpr COLORREF kButtonBorder = RGB(196, 204, 215);

constexpr COLORREF kDanger = RGB(220, 38, 38);
constexpr COLORREF kSuccess = RGB(22, 163, 74);
constexpr COLORREF kVideo = RGB(12, 14, 20);  // video areas

// Key colours: exact values the skin library cuts out.
constexpr COLORREF kMaskOutside = RGB(255, 255, 255);  // window masks: outside the window
constexpr COLORREF kMaskInside = RGB(0, 0, 0);
constexpr COLORREF kButtonMaskKey = RGB(255, 0, 0);  // button masks: outside the button
constexpr COLORREF kSliderThumbKey = RGB(0, 0, 255);
constexpr COLORREF kProgressThumbKey = RGB(0, 0, 0);

}  // namespace look
