// The menu page on an X display with the real player: a title clicked in the
// preview plays in the pre-player, and the preview comes back when it ends.
#include "support/menu_page_fixture.h"
#include "support/player_fixture.h"

#include "platform/window/message_queue.h"
#include "platform/window/x11_backend.h"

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

    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            PumpWaitingMessages();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

} // namespace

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
    ASSERT_TRUE(PumpUntil([&] { return preview->IsWindowVisible(); }, std::chrono::seconds(10)));
    EXPECT_GE(std::chrono::steady_clock::now() - ended, std::chrono::milliseconds(1500));
    EXPECT_FALSE(prePlayer->IsWindowVisible());
}
