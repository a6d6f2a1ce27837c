// The menu page on an X display with the real player: a title clicked in the
// preview plays in the pre-player, and the preview comes back when it ends.
// With the built default skin, pictures of the page as the screen shows it go
// to screenshots/ui/ in the test output folder.
#include "support/menu_page_fixture.h"
#include "tests/support/event_wait.h"
#include "support/player_fixture.h"

#include "tests/support/x_probe.h"

#include "platform/graphics/picture.h"
#include "platform/window/message_queue.h"
#include "platform/window/x11_backend.h"
#include "ui/shell/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;

namespace {

class MenuPageX11Test : public MenuPageTest {
protected:
    bool UseBackend() override
    {
        static bool ready = [] {
            std::string error;
            bool ok = UseX11Backend(&error);
            if (!ok)
                ADD_FAILURE() << "no X display: " << error;
            return ok;
        }();
        return ready;
    }
    void AddPlayer() override
    {
        fs::create_directories(layout.Folder() / "player");
        fs::create_symlink(fs::read_symlink(fs::path(DASKENO_BIN_DIR) / "player" / "dvdplayer"),
                           layout.Folder() / "player" / "dvdplayer");
        const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=2 "
                                 "-c:v mpeg4 '" + (folder / "clip.avi").string() + "'";
        ASSERT_EQ(std::system(make.c_str()), 0);
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        return WaitUntil([&] {
            PumpWaitingMessages();
            return done();
        });
    }
};

// The main window shown with the built skin and the menu tab; titles with
// thumbnails taken from a test picture at different moments.
class MenuPageShots : public MenuPageX11Test {
protected:
    void SetUp() override
    {
        builtSkin = true;
        MenuPageX11Test::SetUp();
        if (HasFatalFailure())
            return;
        const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=160x120:rate=7:duration=1 '" +
                                 (folder / "thumb%d.png").string() + "'";
        ASSERT_EQ(std::system(make.c_str()), 0);
        module->MainWindow()->ShowWindow(SW_SHOW);
        Settle();
    }
    void AddPlayer() override { MenuPageTest::AddPlayer(); }

    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::vector<TitleEntry> ShotTitles(int count) const
    {
        std::vector<TitleEntry> titles = Titles(count, L"");
        for (int i = 0; i < count; ++i)
            titles[i].snapshot = (folder / ("thumb" + std::to_string(i + 1) + ".png")).wstring().c_str();
        return titles;
    }
    // A click with the X server's pointer at a client point of a window.
    void ClickOnScreen(HWND window, POINT client)
    {
        ClientToScreen(window, &client);
        ProbeClick(client.x, client.y);
    }
    void Save(const char* name)
    {
        Settle();
        RECT r{};
        GetWindowRect(page->m_hWnd, &r);
        SurfacePtr shot = ProbeScreenPart(r);
        ASSERT_TRUE(shot);
        fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
        fs::create_directories(shots);
        EXPECT_TRUE(SavePng(*shot, shots / name));
    }
};

} // namespace

TEST_F(MenuPageShots, TheTemplateListAndThePreviewOfFiveTitlesThenPageTwoOfSeven)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ASSERT_TRUE(evening);
    ClickOnScreen(list->m_hWnd, Centre(list->ItemRect(*evening)));
    ASSERT_TRUE(PumpUntil([&] { return preview->Template() == evening; }));
    page->SetTitles(ShotTitles(5));
    EXPECT_EQ(preview->PageCount(), 1);
    Save("menu_page.png");

    page->SetTitles(ShotTitles(7));
    ClickOnScreen(preview->m_hWnd, PreviewPoint(Centre(evening->m_buttons[kButtonNext]->m_rect)));
    ASSERT_TRUE(PumpUntil([&] { return preview->CurrentPage() == 1; }));
    Save("menu_preview_page2.png");
}

TEST_F(MenuPageX11Test, PrePlayRunsATitleAndReturnsToThePreview)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ASSERT_TRUE(evening);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    page->SetTitles(Titles(3, L""));
    ClickAt(preview->m_hWnd, PreviewPoint(Centre(evening->m_thumbs[2]->m_rect)));
    ASSERT_EQ(titlesAsked, std::vector<int>{2});
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    EXPECT_FALSE(preview->IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return prePlayer->Player().GetLength() > 0; })) << "the player reported no length";
    ASSERT_TRUE(PumpUntil([&] { return !prePlayer->IsPlaying(); })) << "the title did not end";
    // The last picture stays a moment before the preview comes back.
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return preview->IsWindowVisible(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - ended, std::chrono::milliseconds(1500));
    EXPECT_FALSE(prePlayer->IsWindowVisible());
}
