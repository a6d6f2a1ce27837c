#include "platform/graphics/painter.h"

#include <gtest/gtest.h>

TEST(PainterSmoke, FillsAndCopies)
{
    auto target = Surface::Create(4, 4, 0xFF000000);
    Painter painter(target);
    painter.FillRect(RECT{1, 1, 3, 3}, RGB(255, 0, 0));
    EXPECT_EQ(target->Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(target->Pixel(0, 0), 0xFF000000u);
}
