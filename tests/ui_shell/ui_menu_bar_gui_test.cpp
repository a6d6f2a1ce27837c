// The menu bar's item look from its skin section: a "BackColor" that is empty
// or starts with a comma leaves normal items unfilled and unframed, while the
// hot item is always filled and framed.
#include "support/shell_fixture.h"

#include "skin/skin_paths.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

class MenuBarLook : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        std::ifstream in{std::filesystem::path(SkinIniPath)};
        baseSkin.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(baseSkin.empty());
        bar = module->MenuBar();
        ASSERT_TRUE(bar && !bar->Items().empty());
    }

    // The bar's section with the given "BackColor" line (none when null), re-applied.
    void ApplyBackColor(const char* backColor)
    {
        std::ofstream out{std::filesystem::path(SkinIniPath), std::ios::trunc};
        out << baseSkin << "[MenuBar]\nFirstBtnRect=2,2,0,26\nBtnHSpan=16\n"
            << "TextColor=0,0,0,0,0,0,0,0,0,0,0,0\n"
            << "BorderColor=255,0,0,0,160,0,0,0,255,0,0,0\n";
        if (backColor)
            out << "BackColor=" << backColor << "\n";
        out.close();
        bar->ApplySection(L"MenuBar");
        Pump();
    }

    // A pixel of the bar, in its client coordinates, as the screen shows it.
    std::uint32_t BarPixel(int x, int y)
    {
        SurfacePtr frame = CaptureWindowFrame(module->MainWindow()->GetHwnd());
        RECT window{};
        module->MainWindow()->GetWindowRect(&window);
        POINT p{x, y};
        bar->ClientToScreen(&p);
        return frame->Pixel(p.x - window.left, p.y - window.top) & 0xFFFFFF;
    }

    RECT FirstItem() const { return bar->Items().front().rect; }

    std::string baseSkin;
    CMainDlgMenu* bar = nullptr;
};

TEST_F(MenuBarLook, ABackColourThatIsEmptyOrStartsWithACommaDrawsNormalItemsBare)
{
    const std::uint32_t red = Rgb(255, 0, 0);
    struct Case {
        const char* backColor;
        bool framed;
        std::uint32_t fill;  // inside a framed item
    } cases[] = {
        {nullptr, false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {",200,200,255,180,255,180,255,255,200,0,0", false, 0},
        {"200,200,255,180,255,180,255,255,200,0,0,0", true, Rgb(200, 200, 255)},
    };
    for (const Case& c : cases) {
        ApplyBackColor(c.backColor);
        RECT item = FirstItem();
        int mid = (item.top + item.bottom) / 2;
        std::uint32_t edge = BarPixel(item.left, mid);
        std::string what = c.backColor ? std::string("\"") + c.backColor + "\"" : "no key";
        if (c.framed) {
            EXPECT_EQ(edge, red) << what;
            EXPECT_EQ(BarPixel(item.left + 2, item.top + 2), c.fill) << what;
        } else {
            // The item's edge is the bar's own background, as left of the item.
            EXPECT_NE(edge, red) << what;
            EXPECT_EQ(edge, BarPixel(0, mid)) << what;
        }
    }
}

TEST_F(MenuBarLook, TheHotItemIsFilledAndFramedEvenWhenNormalItemsAreBare)
{
    ApplyBackColor(",1,2,3");
    RECT item = FirstItem();
    int mid = (item.top + item.bottom) / 2;
    ASSERT_EQ(BarPixel(item.left, mid), BarPixel(0, mid));
    POINT centre{(item.left + item.right) / 2, mid};
    bar->ClientToScreen(&centre);
    backend->MoveMouse(centre);
    Pump();
    ASSERT_EQ(bar->HotIndex(), 0);
    EXPECT_EQ(BarPixel(item.left, mid), Rgb(0, 160, 0));
    EXPECT_NE(BarPixel(item.left + 2, item.top + 2), BarPixel(0, mid));
}

} // namespace
