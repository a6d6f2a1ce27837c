// Colour conversions between the platform's COLORREF (0x00BBGGRR) and the surfaces'
// 0xAARRGGBB pixels, and the Argb type through which callers pass colours with alpha.
#pragma once

#include "platform/system/types.h"

#include <cstdint>

// A colour with alpha, 0xAARRGGBB, not premultiplied. A distinct type so that an
// ARGB value is never taken for a COLORREF by mistake.
struct Argb {
    std::uint32_t value = 0;
    friend constexpr bool operator==(const Argb&, const Argb&) = default;
};

constexpr std::uint32_t MakeArgb(BYTE a, BYTE r, BYTE g, BYTE b)
{
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}
constexpr BYTE AlphaOf(std::uint32_t argb) { return static_cast<BYTE>(argb >> 24); }
constexpr BYTE RedOf(std::uint32_t argb) { return static_cast<BYTE>(argb >> 16); }
constexpr BYTE GreenOf(std::uint32_t argb) { return static_cast<BYTE>(argb >> 8); }
constexpr BYTE BlueOf(std::uint32_t argb) { return static_cast<BYTE>(argb); }

// An opaque pixel of the colour.
constexpr std::uint32_t ArgbFromColorRef(COLORREF color, BYTE alpha = 255)
{
    return MakeArgb(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}
constexpr COLORREF ColorRefFromArgb(std::uint32_t argb)
{
    return RGB(RedOf(argb), GreenOf(argb), BlueOf(argb));
}
