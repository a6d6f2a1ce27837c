// Pictures written as rows of letters, one letter per pixel, so that pixel-exact
// expectations read like the picture they describe.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Built once on the first call and shared by FromRows and ToRows, so a letter added here can be
// both read and written in pictures.
inline const std::map<char, std::uint32_t>& Palette()
{
    static const std::map<char, std::uint32_t> palette = {
        {'.', 0xFF000000}, {'W', 0xFFFFFFFF}, {'R', 0xFFFF0000}, {'G', 0xFF00FF00}, {'B', 0xFF0000FF},
        {'Y', 0xFFFFFF00}, {'M', 0xFFFF00FF}, {'C', 0xFF00FFFF}, {'o', 0x00000000},
    };
    return palette;
}

inline SurfacePtr FromRows(const std::vector<std::string>& rows)
{
    int height = static_cast<int>(rows.size());
    // Every row is taken to be as wide as the first; an empty list gives a zero by zero surface.
    int width = height ? static_cast<int>(rows[0].size()) : 0;
    auto picture = Surface::Create(width, height);
    for (int y = 0; y < height; ++y) {
        // Palette().at throws std::out_of_range for a letter not in the palette, so a mistyped
        // picture fails loudly instead of drawing a wrong colour.
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y, Palette().at(rows[y][x]));
    }
    return picture;
}

// Letters for the palette's colours, '?' for any other.
inline std::vector<std::string> ToRows(const Surface& picture)
{
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x) {
            char letter = '?';
            // The loop does not stop at a match; the palette's values are all distinct, so at most
            // one letter matches each pixel.
            for (const auto& [c, value] : Palette()) {
                if (value == picture.Pixel(x, y))
                    letter = c;
            }
            row.push_back(letter);
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::set<std::uint32_t> Colours(const Surface& picture)
{
    return std::set<std::uint32_t>(picture.Pixels().begin(), picture.Pixels().end());
}
