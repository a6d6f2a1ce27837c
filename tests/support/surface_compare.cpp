/*
 * Counts pixels whose low 24 bits differ between two equal-sized surfaces, walking row by row;
 * surfaces of different size give -1.
 */
#include "tests/support/surface_compare.h"

int DifferingPixels(const Surface& a, const Surface& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint32_t* rowA = a.Row(y);
        const std::uint32_t* rowB = b.Row(y);
        for (int x = 0; x < a.Width(); ++x)
            differing += (rowA[x] & 0xFFFFFFu) != (rowB[x] & 0xFFFFFFu);
    }
    return differing;
}
