// The snapshot dialog's preview strip on the headless backend: dropped files
// become rows in drop order (pictures as picture buttons, other files as video
// boxes), duplicates and missing files are left out, the parent hears of the
// drop, a row's close button takes it away and the rows below move up, and of
// the video boxes only one plays at a time.
#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/file_drop.h"
#include "platform/window/headless_backend.h"
#include "snapshot/dialog/play_wnd.h"
#include "snapshot/dialog/snapshot_dlg.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include "support/dialog_fakes.h"
#include "support/snapshot_skin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace snapshot_test;
using Stillgrab::CPlayWnd;
using Stillgrab::CPreviewDlg;
using Stillgrab::CSnapshotDlg;

namespace {

class PreviewStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &UseHeadlessBackend();
        InitCommonControls();
        settings.values[L"CurrentSkinPath"] = WriteSnapshotSkin(scratch, "skin");
        // The stand-in player program: it reads commands until it is told to quit.
        const fs::path player = scratch / "program" / "player" / "dvdplayer";
        WriteText(player, "#!/bin/sh\nwhile IFS= read -r line; do [ \"$line\" = quit ] && exit 0; done\n");
        fs::permissions(player, fs::perms::owner_all);
        SetProgramFolder(scratch / "program");
        dialog = new CSnapshotDlg();
        SnapshotDialogSetup setup;
        setup.executive = &ui;
        setup.settings = &settings;
        setup.viewName = L"SnapshotDialog";
        dialog->Setup(setup);
        ASSERT_TRUE(dialog->CreateModeless(Stillgrab::CSkinDialogEx::kDefaultTemplate));
        dialog->ShowWindow(SW_SHOW);
        PumpWaitingMessages();
        strip = dialog->Preview();
        ASSERT_NE(strip, nullptr);
        backend->Advance(200);  // the strip's start list
    }
    void TearDown() override
    {
        dialog->GetView()->Destroy();
        SetProgramFolder({});
    }

    std::wstring File(const std::string& name, bool picture)
    {
        const fs::path file = scratch / name;
        if (picture) {
            std::error_code error;
            SaveJpeg(Surface(64, 48, 0xFF4080C0u), file, 90, false, error);
        } else {
            WriteText(file, "not a picture");
        }
        return PathText(file);
    }
    // The top of a row's content in the strip's client area.
    int TopOf(const CWnd* window)
    {
        RECT place{};
        window->GetWindowRect(&place);
        strip->ScreenToClient(&place);
        return place.top;
    }
    void ClickOn(const CWnd* window)
    {
        RECT place{};
        window->GetWindowRect(&place);
        backend->Click(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
        PumpWaitingMessages();
        PumpWaitingMessages();
    }

    HeadlessBackend* backend = nullptr;
    ScratchFolder scratch;
    FakeSettings settings;
    CAppModuleStillgrabUI ui;
    CSnapshotDlg* dialog = nullptr;
    CPreviewDlg* strip = nullptr;
};

TEST_F(PreviewStripTest, DroppedFilesBecomeRowsInDropOrder)
{
    const std::wstring first = File("one.jpg", true);
    const std::wstring clip = File("clip.mp4", false);
    const std::wstring second = File("two.png", true);
    std::wstring upper = first;
    upper.replace(upper.size() - 7, 3, L"ONE");
    ASSERT_TRUE(DropFilesOn(strip->m_hWnd, {first, clip, upper, PathText(scratch / "gone.jpg"), second}));
    MSG drop{};
    ASSERT_TRUE(PeekMessage(&drop, strip->m_hWnd, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    DispatchMessage(&drop);
    ASSERT_EQ(strip->files, (std::vector<std::wstring>{first, clip, second}));
    ASSERT_EQ(strip->rows.size(), 3u);
    EXPECT_NE(strip->rows[0].pictureButton, nullptr);
    EXPECT_EQ(strip->rows[0].videoBox, nullptr);
    EXPECT_EQ(strip->rows[1].pictureButton, nullptr);
    ASSERT_NE(strip->rows[1].videoBox, nullptr);
    EXPECT_EQ(strip->rows[1].videoBox->name, L"VideoWnd1");
    EXPECT_EQ(strip->contentByClose[L"Close2"], L"Img2");
    // The parent hears of the drop.
    MSG told{};
    EXPECT_TRUE(PeekMessage(&told, dialog->m_hWnd, CPreviewDlg::WM_FILES_DROPPED, CPreviewDlg::WM_FILES_DROPPED,
                            PM_REMOVE));
    PumpWaitingMessages();
    // Rows one pitch apart, the picture shown in its button.
    EXPECT_EQ(TopOf(strip->rows[0].closeButton), strip->itemTop);
    EXPECT_EQ(TopOf(strip->rows[2].closeButton), strip->itemTop + 2 * strip->rowPitch);
    const Surface* face = strip->rows[0].pictureButton->StateBitmap(0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Pixel(face->Width() / 2, face->Height() / 2) & 0xFFFFFF, 0x4080C0u);
    // A drop on a video box goes to the box, which hands it to the strip.
    const std::wstring third = File("three.gif", false);
    const HWND box = strip->rows[1].videoBox->m_hWnd;
    ASSERT_TRUE(DropFilesOn(box, {third}));
    MSG atBox{};
    EXPECT_TRUE(PeekMessage(&atBox, box, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    EXPECT_EQ(atBox.hwnd, box);
    PumpWaitingMessages();
    PumpWaitingMessages();
    EXPECT_EQ(strip->files.size(), 4u);
}

TEST_F(PreviewStripTest, ClosingTheMiddleRowMovesTheRowsBelowUp)
{
    std::vector<std::wstring> files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        files.push_back(File(name, true));
    for (const std::wstring& file : files)
        strip->AddItem(file.c_str(), TRUE);
    const int lastTop = TopOf(strip->rows[2].pictureButton);
    ClickOn(strip->rows[1].closeButton);
    ASSERT_EQ(strip->rows.size(), 2u);
    EXPECT_EQ(strip->files, (std::vector<std::wstring>{files[0], files[2]}));
    EXPECT_EQ(TopOf(strip->rows[1].pictureButton), lastTop - strip->rowPitch);
    EXPECT_EQ(strip->contentByClose.count(L"Close1"), 0u);
    EXPECT_EQ(strip->scrollPos, 0);
    EXPECT_EQ(dialog->Preview()->FindButton(L"Img1"), nullptr);
    // Numbers are never given twice.
    strip->AddItem(files[1].c_str(), TRUE);
    EXPECT_EQ(strip->rows.back().number, 3);
}

TEST_F(PreviewStripTest, StartingOneVideoBoxStopsTheOther)
{
    strip->AddItem(File("first.mp4", false).c_str(), TRUE);
    strip->AddItem(File("second.mkv", false).c_str(), TRUE);
    ASSERT_EQ(strip->rows.size(), 2u);
    CPlayWnd* one = strip->rows[0].videoBox.get();
    CPlayWnd* two = strip->rows[1].videoBox.get();
    ASSERT_NE(one->FindButton(L"Play"), nullptr);
    ClickOn(one->FindButton(L"Play"));
    EXPECT_TRUE(one->player.IsPlaying());
    EXPECT_EQ(one->faceIndex, 4);
    one->OnPosition(4500.0, 50);
    EXPECT_EQ(one->timeLabel->GetText(), L"75:00");
    EXPECT_EQ(one->progress->GetPos(), 50u);

    ClickOn(two->FindButton(L"Play"));
    EXPECT_TRUE(two->player.IsPlaying());
    EXPECT_FALSE(one->player.IsPlaying());
    EXPECT_EQ(one->faceIndex, 0);
    EXPECT_EQ(one->timeLabel->GetText(), L"00:00");
    EXPECT_EQ(one->progress->GetPos(), 0u);
    two->ResetProgress();
}

} // namespace
