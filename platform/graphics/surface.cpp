/*
 * Builds a pixel buffer holding one fill value per pixel; negative sizes become zero.
 */
#include "platform/graphics/surface.h"

#include <algorithm>

Surface::Surface(int width, int height, std::uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<size_t>(m_width) * m_height, fill)
{
}
