// A 32-bit picture in memory: the target of every painter and the form in which
// pictures, window frames and menu images travel. Pixels are 0xAARRGGBB, rows top
// to bottom. Surfaces are shared: a holder keeps a picture alive as long as it needs it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Surface {
public:
    Surface(int width, int height, std::uint32_t fill = 0);

    static std::shared_ptr<Surface> Create(int width, int height, std::uint32_t fill = 0)
    {
        return std::make_shared<Surface>(width, height, fill);
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }

    std::uint32_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    const std::uint32_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, std::uint32_t argb) { Row(y)[x] = argb; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    std::vector<std::uint32_t>& Pixels() { return m_pixels; }
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

using SurfacePtr = std::shared_ptr<Surface>;
