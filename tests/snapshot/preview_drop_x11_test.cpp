// Files dragged from another X client onto the snapshot dialog: a drag of two
// files onto the preview strip adds them as rows in the order of the drag, a
// drag onto a video box of the strip arrives in the strip the same way, and a
// drag over a part of the dialog that takes no files is refused. The dialog
// after the drags is saved for a person to look at.
#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"
#include "snapshot/dialog/play_wnd.h"
#include "snapshot/dialog/snapshot_dlg.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x_drag.h"
#include "tests/support/x_probe.h"

#include "support/dialog_fakes.h"
#include "support/snapshot_skin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace fs = std::filesystem;
using namespace snapshot_test;
using Stillgrab::CPreviewDlg;
using Stillgrab::CSnapshotDlg;

namespace {

class PreviewDropOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(UseX11Backend(&error)) << error;
        InitCommonControls();
        settings.values[L"CurrentSkinPath"] = WriteSnapshotSkin(scratch, "skin");
        dialog = new CSnapshotDlg();
        SnapshotDialogSetup setup;
        setup.executive = &ui;
        setup.settings = &settings;
        setup.viewName = L"SnapshotDialog";
        dialog->Setup(setup);
        ASSERT_TRUE(dialog->CreateModeless(Stillgrab::CSkinDialogEx::kDefaultTemplate));
        dialog->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog->ShowWindow(SW_SHOW);
        PumpWaitingMessages();
        strip = dialog->Preview();
        ASSERT_NE(strip, nullptr);
    }
    void TearDown() override { dialog->GetView()->Destroy(); }

    fs::path Picture(const std::string& name, std::uint32_t colour)
    {
        const fs::path file = scratch / name;
        std::error_code error;
        SaveJpeg(Surface(64, 48, colour), file, 90, false, error);
        return file;
    }
    fs::path Video(const std::string& name)
    {
        const fs::path file = scratch / name;
        WriteText(file, "a video box is made for any file that is no picture");
        return file;
    }

    // Drags the files onto the screen point from a second client while this
    // thread runs the dialog's loop.
    DragResult Drag(POINT at, const std::vector<fs::path>& files)
    {
        const DWORD me = GetCurrentThreadId();
        std::atomic<bool> over{false};
        DragResult result;
        std::thread client([&] {
            result = DragFilesOnto(at, files);
            over = true;
            PostThreadMessage(me, WM_NULL, 0, 0);
        });
        while (!over) {
            WaitMessage();
            PumpWaitingMessages();
        }
        client.join();
        PumpWaitingMessages();
        return result;
    }

    static POINT Inside(const CWnd* window, int fromBottom)
    {
        RECT place{};
        window->GetWindowRect(&place);
        return {(place.left + place.right) / 2, fromBottom ? place.bottom - fromBottom : (place.top + place.bottom) / 2};
    }

    ScratchFolder scratch;
    FakeSettings settings;
    CAppModuleStillgrabUI ui;
    CSnapshotDlg* dialog = nullptr;
    CPreviewDlg* strip = nullptr;
};

TEST_F(PreviewDropOnX, DraggedFilesArriveInTheStripInTheirOrder)
{
    const fs::path first = Picture("first pick \xC3\xA9.jpg", 0xFF4080C0u);
    const fs::path clip = Video("clip 100%.mp4");
    DragResult onStrip = Drag(Inside(strip, 20), {first, clip});
    EXPECT_EQ(onStrip.error, "");
    EXPECT_TRUE(onStrip.accepted);
    EXPECT_TRUE(onStrip.done);
    ASSERT_EQ(strip->files, (std::vector<std::wstring>{PathText(first), PathText(clip)}));
    ASSERT_NE(strip->rows[1].videoBox, nullptr);

    const fs::path second = Picture("second.png", 0xFFC08040u);
    const fs::path third = Picture("third.jpg", 0xFF40C080u);
    DragResult onBox = Drag(Inside(strip->rows[1].videoBox.get(), 0), {second, third});
    EXPECT_EQ(onBox.error, "");
    EXPECT_TRUE(onBox.accepted);
    EXPECT_TRUE(onBox.done);
    EXPECT_EQ(strip->files,
              (std::vector<std::wstring>{PathText(first), PathText(clip), PathText(second), PathText(third)}));

    // The player's rectangle takes no files: the drag is refused there.
    RECT place{};
    dialog->GetWindowRect(&place);
    DragResult onPlayer = Drag(POINT{place.left + 60, place.top + 60}, {Picture("refused.jpg", 0xFF000000u)});
    EXPECT_EQ(onPlayer.error, "");
    EXPECT_FALSE(onPlayer.accepted);
    EXPECT_EQ(strip->files.size(), 4u);

    SurfacePtr shot = ProbeScreenshot(X11WindowOf(dialog->m_hWnd));
    ASSERT_NE(shot, nullptr);
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "dropped_from_another_client.png"));
}

}  // namespace
