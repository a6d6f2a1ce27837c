/*
 * Draws the dialogs' own look: fonts in one face at fixed point sizes, each cached in a function
 * static, and shapes with smooth edges built from 1-pixel fills whose alpha is the share of 16
 * sub-samples inside the shape. FillRounded paints a border-coloured rounded rectangle, then the
 * fill inset by one pixel with a radius one smaller, leaving a 1-pixel ring. Buttons, drop-downs,
 * glyphs and message icons are built from these fills and from centred or clipped DrawText.
 */
#include "platform/controls/dialog_look.h"

#include "platform/controls/control_codes.h"
#include "platform/graphics/color.h"

#include <cmath>
#include <cwchar>

namespace dialog_look {

namespace {

constexpr const wchar_t* kFace = L"DejaVu Sans";
constexpr double kRadius = 4.0;

FontPtr FaceAt(int points, int weight)
{
    FontSpec spec;
    spec.face = kFace;
    spec.height = PointsToHeight(points);
    spec.weight = weight;
    return Font::Create(spec);
}

Argb WithCoverage(COLORREF color, int covered, int samples)
{
    // Alpha is covered * 255 / samples, e.g. 8 of 16 samples gives 127 and all 16 give 255.
    return Argb{MakeArgb(static_cast<BYTE>(covered * 255 / samples), GetRValue(color), GetGValue(color), GetBValue(color))};
}

// Blends the shape's colour over each pixel of `area` by the share of 4 x 4
// samples inside it: smooth edges on any background.
template <typename Inside>
void FillSmooth(Painter& p, const RECT& area, COLORREF color, Inside inside)
{
    // The samples are the centres of a 4 x 4 grid in each pixel; a pixel with no sample inside is
    // skipped rather than painted transparent.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    covered += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
            if (covered)
                p.FillRect({x, y, x + 1, y + 1}, WithCoverage(color, covered, 16));
        }
}

void FillRoundedArea(Painter& p, const RECT& r, double radius, COLORREF color)
{
    // Each corner is a box of ceil(radius) pixels, e.g. 4 for kRadius and 2 for a radius of 1.5.
    const int rad = static_cast<int>(std::ceil(radius));
    // Too small for four corner boxes, e.g. 6 px wide with rad 4: a plain square fill.
    if (r.Width() < 2 * rad || r.Height() < 2 * rad) {
        p.FillRect(r, color);
        return;
    }
    // A full-height middle column and two side strips between the corners, leaving four rad x rad
    // boxes for the arcs.
    p.FillRect({r.left + rad, r.top, r.right - rad, r.bottom}, color);
    p.FillRect({r.left, r.top + rad, r.left + rad, r.bottom - rad}, color);
    p.FillRect({r.right - rad, r.top + rad, r.right, r.bottom - rad}, color);
    const double cx[2] = {r.left + radius, r.right - radius}, cy[2] = {r.top + radius, r.bottom - radius};
    const RECT corners[4] = {{r.left, r.top, r.left + rad, r.top + rad},
                             {r.right - rad, r.top, r.right, r.top + rad},
                             {r.left, r.bottom - rad, r.left + rad, r.bottom},
                             {r.right - rad, r.bottom - rad, r.right, r.bottom}};
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the left or right centre and i / 2 the top or bottom one, matching the order
        // of corners.
        const double ox = cx[i % 2], oy = cy[i / 2];
        FillSmooth(p, corners[i], color, [&](double x, double y) {
            return (x - ox) * (x - ox) + (y - oy) * (y - oy) <= radius * radius;
        });
    }
}

void DrawCentred(Painter& p, const RECT& r, const std::wstring& text, COLORREF color)
{
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(color);
    RECT box = r;
    p.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace

FontPtr BodyFont()
{
    // Built on first call, thread-safely; every caller shares the same font.
    static const FontPtr font = FaceAt(9, FW_NORMAL);
    return font;
}

HFONT BodyFontHandle()
{
    // Created on first call and shared by every later caller.
    static const HFONT handle = [] {
        LOGFONT spec;
        spec.lfHeight = PointsToHeight(9);
        std::wcsncpy(spec.lfFaceName, kFace, LF_FACESIZE - 1);
        return CreateFontIndirect(&spec);
    }();
    return handle;
}

FontPtr StrongFont()
{
    static const FontPtr font = FaceAt(9, FW_BOLD);
    return font;
}

FontPtr CaptionFont()
{
    static const FontPtr font = FaceAt(10, FW_BOLD);
    return font;
}

void FillRounded(Painter& p, const RECT& r, COLORREF fill, COLORREF border)
{
    // E.g. kRadius 4: a border shape of radius 4, then the fill 1 px in on each side with radius
    // 3.
    FillRoundedArea(p, r, kRadius, border);
    FillRoundedArea(p, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kRadius - 1, fill);
}

void DrawButton(Painter& p, const RECT& r, const std::wstring& text, const ButtonState& state)
{
    using namespace look;
    COLORREF fill, border, ink;
    // For a primary button the border equals the fill and the text stays on-accent even when
    // disabled; only a secondary button greys its text.
    if (state.primary) {
        fill = state.disabled ? kAccentDisabled : state.pushed ? kAccentPressed : kAccent;
        border = fill;
        ink = kTextOnAccent;
    } else {
        fill = state.pushed ? kButtonPressed : kButton;
        border = kButtonBorder;
        ink = state.disabled ? kTextDisabled : kText;
    }
    // Focus replaces the border with an accent ring; a primary button gets a second, soft ring one
    // pixel inside, making the ring two pixels wide.
    if (state.focused && !state.disabled) {
        FillRounded(p, r, fill, state.primary ? kAccentPressed : kAccent);
        if (state.primary)
            FillRounded(p, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, fill, kAccentSoft);
    } else {
        FillRounded(p, r, fill, border);
    }
    p.SelectFont(state.primary ? StrongFont() : BodyFont());
    DrawCentred(p, r, text, ink);
}

void DrawDropDown(Painter& p, const RECT& r, const std::wstring& text, bool focused)
{
    using namespace look;
    FillRounded(p, r, kField, focused ? kAccent : kFieldBorder);
    p.SelectFont(BodyFont());
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(kText);
    // The text keeps 10 px on the left and 30 on the right, which leaves room for the chevron
    // centred 16 px in from the right edge.
    RECT box{r.left + 10, r.top, r.right - 30, r.bottom};
    p.DrawText(text, box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The chevron: two short strokes meeting below.
    const int cx = r.right - 16, cy = (r.top + r.bottom) / 2;
    p.SetPen(kTextSecondary, 2);
    p.MoveTo(cx - 4, cy - 2);
    p.LineTo(cx, cy + 2);
    p.LineTo(cx + 4, cy - 2);
}

void DrawFolderGlyph(Painter& p, const RECT& r, bool onAccent)
{
    using namespace look;
    const int w = 16, h = 12;
    // Centred with integer division, so odd slack puts the extra pixel on the right and below.
    const int x = r.left + (r.Width() - w) / 2, y = r.top + (r.Height() - h) / 2;
    const COLORREF body = onAccent ? kTextOnAccent : RGB(245, 179, 66);
    const COLORREF tab = onAccent ? kAccentSoft : RGB(222, 150, 40);
    // The body starts 2 px lower and is drawn over the tab, so only the tab's top two rows show.
    FillRoundedArea(p, {x, y, x + 7, y + 4}, 1.5, tab);
    FillRoundedArea(p, {x, y + 2, x + w, y + h}, 1.5, body);
}

void DrawFileGlyph(Painter& p, const RECT& r, bool onAccent)
{
    using namespace look;
    const int w = 12, h = 15;
    const int x = r.left + (r.Width() - w) / 2, y = r.top + (r.Height() - h) / 2;
    const COLORREF line = onAccent ? kTextOnAccent : kTextMuted;
    FillRounded(p, {x, y, x + w, y + h}, onAccent ? kAccent : kPanel, line);
    // Three 1-px lines at 5, 8 and 11 px below the top, each inset 3 px from both sides.
    for (int row = 0; row < 3; ++row)
        p.FillRect({x + 3, y + 5 + row * 3, x + w - 3, y + 6 + row * 3}, line);
}

void DrawMessageIcon(Painter& p, const RECT& r, unsigned kind)
{
    using namespace look;
    COLORREF fill = kAccent;
    const wchar_t* sign = L"i";
    // Only the icon bits count; any other kind keeps the accent fill and "i".
    switch (kind & MB_ICONMASK) {
    case MB_ICONHAND:
        fill = kDanger;
        sign = L"\u00D7";
        break;
    case MB_ICONEXCLAMATION:
        fill = RGB(217, 119, 6);
        sign = L"!";
        break;
    case MB_ICONQUESTION:
        sign = L"?";
        break;
    default:
        break;
    }
    // The radius comes from the width alone, so a box taller than it is wide still gets a circle
    // as wide as the box.
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, radius = r.Width() / 2.0;
    FillSmooth(p, r, fill, [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; });
    FontSpec spec;
    spec.face = kFace;
    // Five-eighths of the box height, e.g. a 32 px box gives -20.
    spec.height = -r.Height() * 5 / 8;
    spec.weight = FW_BOLD;
    // A new font is created on every call.
    p.SelectFont(Font::Create(spec));
    DrawCentred(p, r, sign, kTextOnAccent);
}

}  // namespace dialog_look
