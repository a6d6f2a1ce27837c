/*
 * Paints an opaque-black picture with one solid BarColour rectangle per part and state, saves it
 * as scrollbar.png, then writes a skin.ini that names it. The ini gives each part's normal-state
 * rectangle as x, y, width, height, which must agree with kPlaces; a part's other states lie side
 * by side to the right of its normal rectangle.
 */
#include "support/scrollbar_skin.h"

#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace test_support {

namespace {

struct PartPlace {
    BarPart part;
    RECT normal;  // the normal state
    int states;   // side by side
};

// The picture's width of 160 is the widest row, a 40-pixel thumb in four states; its height of 199
// is the corner's bottom.
const PartPlace kPlaces[] = {
    {BarPart::Up, {0, 0, 17, 17}, 4},        {BarPart::Down, {0, 17, 17, 34}, 4},
    {BarPart::Left, {0, 34, 17, 51}, 4},     {BarPart::Right, {0, 51, 17, 68}, 4},
    {BarPart::VThumb, {0, 68, 17, 108}, 4},  {BarPart::HThumb, {0, 108, 40, 125}, 4},
    {BarPart::VTrack, {0, 125, 17, 165}, 2}, {BarPart::HTrack, {0, 165, 40, 182}, 2},
    {BarPart::Corner, {0, 182, 17, 199}, 1},
};

}  // namespace

std::uint32_t BarColour(BarPart part, int state)
{
    auto index = static_cast<std::uint32_t>(part);
    // Red is 20 + 25 × part, green 40 + 50 × state, blue 200 − 15 × part; each stays within a byte
    // for nine parts and four states, and green is never 0. Up in hover gives 20, 90, 200.
    return ((20 + index * 25) << 16) | ((40 + static_cast<std::uint32_t>(state) * 50) << 8) | (200 - index * 15);
}

ScrollBarSkin::ScrollBarSkin()
{
    SurfacePtr image = Surface::Create(160, 199, 0xFF000000u);
    Painter p(image);
    for (const PartPlace& place : kPlaces)
        for (int s = 0; s < place.states; ++s) {
            std::uint32_t c = BarColour(place.part, s);
            RECT r = place.normal;
            int w = r.right - r.left;
            // State s sits s widths right of the normal rectangle; c is split back into red, green
            // and blue for FillRect.
            p.FillRect({r.left + s * w, r.top, r.right + s * w, r.bottom}, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
        }
    if (!SavePng(*image, m_folder.Path() / "scrollbar.png"))
        throw std::runtime_error("cannot write the scroll-bar picture");
    // TrackStates=2 matches the two track states painted above.
    WriteFile("skin.ini", "[SCROLLBAR]\n"
                          "Image=scrollbar.png\n"
                          "UpArrow=0,0,17,17\n"
                          "DownArrow=0,17,17,17\n"
                          "LeftArrow=0,34,17,17\n"
                          "RightArrow=0,51,17,17\n"
                          "VThumb=0,68,17,40\n"
                          "HThumb=0,108,40,17\n"
                          "VTrack=0,125,17,40\n"
                          "HTrack=0,165,40,17\n"
                          "TrackStates=2\n"
                          "Corner=0,182,17,17\n"
                          "ThumbEnds=4\n");
}

std::string ScrollBarSkin::WriteFile(const std::string& name, const std::string& text) const
{
    m_folder.WriteFile(name, text);
    return (m_folder / name).string();
}

}  // namespace test_support
