// The settings page, the burning page and the progress dialog on an X display
// with the built default skin, as the screen shows them; the pictures go to
// screenshots/ui/ in the test output folder.
#include "support/pages_fixture.h"
#include "tests/support/x_probe.h"

#include "platform/graphics/picture.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/x11_backend.h"
#include "ui/shell/main_window.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

class PagesOnX : public PagesTest {
protected:
    void SetUp() override
    {
        onX11 = true;
        builtSkin = true;
        PagesTest::SetUp();
        if (HasFatalFailure())
            return;
        Start();
        if (HasFatalFailure())
            return;
        module->MainWindow()->ShowWindow(SW_SHOW);
        Settle();
    }

    // Lets the display catch up with what the windows drew.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static fs::path Shots()
    {
        fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
        fs::create_directories(shots);
        return shots;
    }

    // The part of the screen a window covers, as a picture of its own.
    static SurfacePtr ShotOf(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return ProbeScreenPart(r);
    }

    // A page's picture: not one colour, and saved under `name`.
    static void Save(const SurfacePtr& shot, const char* name)
    {
        ASSERT_TRUE(shot);
        int differing = 0;
        for (std::uint32_t p : shot->Pixels())
            differing += (p & 0xFFFFFFu) != (shot->Pixel(0, 0) & 0xFFFFFFu);
        EXPECT_GT(differing, shot->Width() * shot->Height() / 20) << name << " is nearly blank";
        EXPECT_TRUE(SavePng(*shot, Shots() / name));
    }
};

TEST_F(PagesOnX, ScreenshotsOfTheSettingsAndBurningPages)
{
    struct Case {
        int tab;
        CWnd* page;
        const char* file;
    } cases[] = {{2, Setting(), "settings_page.png"}, {3, Burning(), "burning_page.png"}};
    for (const Case& c : cases) {
        module->SwitchTab(c.tab);
        Settle();
        ASSERT_TRUE(c.page->IsWindowVisible()) << c.file;
        Save(ShotOf(c.page->m_hWnd), c.file);
    }
}

TEST_F(PagesOnX, ScreenshotOfTheProgressDialogDuringTheVideoStep)
{
    module->SwitchTab(3);
    Settle();
    RecordingBurnState* dialog = Burning()->Recorder();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int mode;
        const char* file;
    } cases[] = {{CDlgBurnState::ModeIso, "progress.png"}, {CDlgBurnState::ModeBurn, "progress_disc.png"}};
    for (const Case& c : cases) {
        dialog->SetMode(c.mode);
        SurfacePtr shot;
        bool visible = false;
        dialog->SetJob([&] {
            dialog->OnStep(0, FALSE);
            dialog->OnStatusText(L"Encoding video: title 2 of 3");
            dialog->OnPercent(40);
            // Reports are messages: once this one is answered the dialog has
            // taken the ones before it; then give the display a moment to show them.
            RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
                visible = dialog->IsWindowVisible();
                dialog->UpdateWindow();
                return 0;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            shot = ShotOf(dialog->m_hWnd);
            dialog->OnFinished(S_OK);
        });
        dialog->m_pParentWnd = Burning();
        Answer({{IDOK, {}}});
        EXPECT_EQ(dialog->DoModal(), 2) << c.file;
        EXPECT_TRUE(visible) << c.file;
        EXPECT_EQ(dialog->Lines().back(), "finished ok") << c.file;
        Save(shot, c.file);
    }
}

}  // namespace
