// The snapshot dialog as a person uses it on the headless backend: the video
// starts half a second after the dialog opens, a pause takes a burst of twelve
// pictures that match ffmpeg's own frames, a snapshot and a picture button add
// rows to the preview strip, and "Save" moves real JPEG files into the picked
// folder under free names without replacing any, names in a box the pictures
// it could not save and keeps them, while a cancelled picker moves nothing. A
// file that cannot be played says so in the player's box, an upright clip keeps
// its shape between bars, and a press on the disabled seek slider drags nothing.
// A pause shows the time and place of the frame it stops at, a picture taken
// while the burst runs is the paused frame, and the wheel over the picture list
// scrolls it while a button has the focus.
#include "platform/controls/common_dialogs.h"
#include "tests/support/event_wait.h"
#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/color.h"
#include "platform/graphics/surface_ops.h"
#include "platform/window/window.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "snapshot/app_module_stillgrab.h"
#include "snapshot/com_loader.h"
#include "snapshot/dialog/snapshot_dlg.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include "support/dialog_fakes.h"
#include "support/snapshot_fixture.h"
#include "support/snapshot_skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace snapshot_test;
using Stillgrab::CSnapshotDlg;

namespace {

bool HasJpegSignature(const fs::path& file)
{
    const std::string bytes = ReadText(file);
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

class SnapshotDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &UseHeadlessBackend();
        InitCommonControls();
        // The Pictures folder a save proposes is the test's own.
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        setenv("HOME", (scratch / "home").c_str(), 1);
        ComLoaderInit(nullptr);
        settings.values[L"CurrentSkinPath"] = WriteSnapshotSkin(scratch, "skin");
        dialog = new CSnapshotDlg();
        SnapshotDialogSetup setup;
        setup.executive = &ui;
        setup.settings = &settings;
        setup.capture = &capture;
        setup.viewName = L"SnapshotDialog";
        dialog->Setup(setup);
        ui.m_dialog = dialog;
    }
    void TearDown() override
    {
        SetCommonDialogHook(nullptr);
        ui.m_player.Stop();
        ui.m_dialog = nullptr;
        dialog->GetView()->Destroy();
        ComLoaderTerm();
        setenv("HOME", savedHome.c_str(), 1);
    }

    // Runs the dialog for `clip` while `script` drives it from another thread,
    // then closes it with its Close button.
    void Run(const fs::path& clip, const std::function<void()>& script)
    {
        std::thread driver([&] {
            ASSERT_TRUE(Eventually([&] { return dialog->m_hWnd && IsWindowVisible(dialog->m_hWnd); }, false));
            script();
            Click(L"Close");
        });
        ui.ShowSnapshotDialog(PathText(clip).c_str());
        driver.join();
    }

    // Runs `fn` on the dialog's thread.
    void OnUi(const std::function<void()>& fn)
    {
        RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
            fn();
            return 0;
        });
    }
    // Polls `condition`, on the dialog's thread unless told otherwise.
    bool Eventually(const std::function<bool()>& condition, bool onUi = true)
    {
        return WaitUntil(
            [&] {
                bool met = false;
                if (onUi)
                    OnUi([&] { met = condition(); });
                else
                    met = condition();
                return met;
            },
            kEventPatience, std::chrono::milliseconds(2));
    }
    // A click in the middle of the dialog's button of that name.
    void Click(const wchar_t* name)
    {
        RECT place{};
        OnUi([&] {
            if (CWnd* button = dialog->FindSkinControl(name))
                button->GetWindowRect(&place);
        });
        ASSERT_GT(place.right, place.left) << WideToUtf8(name);
        backend->Click(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    }

    LONGLONG Position()
    {
        LONGLONG at = -1;
        OnUi([&] {
            if (ui.m_player.m_pMediaSeeking)
                ui.m_player.m_pMediaSeeking->GetCurrentPosition(&at);
        });
        return at;
    }
    size_t Rows()
    {
        size_t n = 0;
        OnUi([&] { n = dialog->Preview() ? dialog->Preview()->rows.size() : 0; });
        return n;
    }

    HeadlessBackend* backend = nullptr;
    ScratchFolder scratch;
    std::string savedHome;
    FakeSettings settings;
    CAppModuleStillgrabUI ui;
    CAppModuleStillgrab capture;
    CSnapshotDlg* dialog = nullptr;
};

TEST_F(SnapshotDialogTest, PlaysAfterTheDelayAndAPauseTakesTwelveFramesOfTheVideo)
{
    const fs::path clip = StandardClip("dialog_burst.mp4");
    ASSERT_FALSE(clip.empty());
    LONGLONG base = -1;
    std::vector<std::pair<SurfacePtr, int>> faces;  // face and the frame it should show
    std::vector<fs::path> files;
    Run(clip, [&] {
        // Nothing plays until the delay has passed on the dialog's clock.
        backend->Advance(CSnapshotDlg::kPlayDelayMs - 1);
        bool graph = true;
        OnUi([&] { graph = ui.m_player.m_pGraph != nullptr; });
        OnUi([&] { graph = graph || ui.m_player.m_pGraph != nullptr; });
        EXPECT_FALSE(graph);
        backend->Advance(1);
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_pGraph != nullptr && ui.GetValue(L"Play", 0) == 4; }));

        // Play for a while, then pause with the Play button: a burst follows.
        for (int i = 0; i < 40; ++i)
            backend->Advance(20);
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        EXPECT_EQ(ui.GetState(L"ProgressSlider"), 0);
        backend->Advance(10);  // the shortest timer
        ASSERT_TRUE(Eventually([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
        base = Position();
        OnUi([&] {
            for (int i = 0; i < 12; ++i) {
                const std::wstring name = L"Image_" + std::to_wstring(i);
                auto* button = dynamic_cast<Stillgrab::nsSkin::CSkinButton*>(dialog->FindButton(name.c_str()));
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(button->IsWindowVisible()) << i;
                EXPECT_TRUE(button->IsWindowEnabled()) << i;
                const Surface* face = button->StateBitmap(0);
                ASSERT_NE(face, nullptr);
                const LONGLONG at = CSnapshotDlg::BurstPosition(static_cast<double>(base) / 1e7 + 0.05 * i);
                faces.emplace_back(std::make_shared<Surface>(*face), static_cast<int>(at * 25 / 10'000'000));
                files.push_back(WidePath(dialog->snapshots[name].file));
            }
        });
    });
    ASSERT_EQ(faces.size(), 12u);
    ASSERT_GE(base, 0);
    const int first = faces.front().second;
    const int last = faces.back().second;
    std::vector<SurfacePtr> frames = ReferenceFrames(clip, first - 1, last - first + 3, 160, 120);
    ASSERT_EQ(frames.size(), static_cast<size_t>(last - first + 3));
    for (size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        const int frame = faces[i].second;
        const Surface& face = *faces[i].first;
        EXPECT_TRUE(HasJpegSignature(files[i]));
        // The picture file is that frame, closer to it than to its neighbours.
        SurfacePtr picture = LoadPicture(files[i]);
        ASSERT_NE(picture, nullptr);
        const SurfacePtr& expected = frames[static_cast<size_t>(frame - first + 1)];
        const double match = Psnr(*picture, *expected);
        EXPECT_GE(match, 30.0);
        EXPECT_GT(match, Psnr(*picture, *frames[static_cast<size_t>(frame - first)]));
        EXPECT_GT(match, Psnr(*picture, *frames[static_cast<size_t>(frame - first + 2)]));
        // The button shows it stretched to its own size.
        SurfacePtr scaled = ScaleSurface(*expected, face.Width(), face.Height(), true);
        EXPECT_GE(Psnr(face, *scaled), 25.0);
    }
}

TEST_F(SnapshotDialogTest, SnapshotsAndPictureButtonsAddRowsAndSaveMovesThemWithoutReplacing)
{
    const fs::path clip = StandardClip("dialog_save.mp4");
    ASSERT_FALSE(clip.empty());
    const fs::path target = scratch / "Saved";
    fs::create_directories(target);
    std::vector<std::wstring> rowFiles;
    std::vector<CommonDialogRequest> asked;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        for (int i = 0; i < 10; ++i)
            backend->Advance(20);
        Click(L"TakeSnapshot");
        ASSERT_TRUE(Eventually([&] { return dialog->Preview()->rows.size() == 1; }));
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        backend->Advance(10);  // the shortest timer
        ASSERT_TRUE(Eventually([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
        Click(L"Image_3");
        ASSERT_TRUE(Eventually([&] { return dialog->Preview()->rows.size() == 2; }));
        Click(L"Image_3");  // the same picture again adds nothing
        OnUi([&] { rowFiles = dialog->Preview()->files; });
        EXPECT_EQ(Rows(), 2u);
        ASSERT_EQ(rowFiles.size(), 2u);
        EXPECT_EQ(rowFiles[1], dialog->snapshots[L"Image_3"].file);

        // A file of the first row's name is already in the folder: it stays,
        // and the picture gets the next free name.
        WriteText(target / WidePath(rowFiles[0]).filename(), "the user's own picture");
        // A cancelled picker moves nothing and keeps the setting.
        SetCommonDialogHook([&](const CommonDialogRequest& request) {
            asked.push_back(request);
            return std::optional<CommonDialogAnswer>(CommonDialogAnswer{IDCANCEL, {}});
        });
        Click(L"Save");
        ASSERT_TRUE(Eventually([&] { return asked.size() == 1; }));
        for (const std::wstring& file : rowFiles)
            EXPECT_TRUE(fs::exists(WidePath(file)));
        EXPECT_EQ(settings.values.count(L"LastSnapshotSaveFolder"), 0u);

        SetCommonDialogHook([&](const CommonDialogRequest& request) {
            asked.push_back(request);
            return std::optional<CommonDialogAnswer>(CommonDialogAnswer{IDOK, {PathText(target)}});
        });
        Click(L"Save");
        ASSERT_TRUE(Eventually([&] { return asked.size() == 2; }));
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, CommonDialogRequest::Kind::Folder);
    EXPECT_EQ(asked[0].text, L"Save");
    EXPECT_TRUE(fs::is_directory(scratch / "home" / "Pictures"));  // the folder proposed first
    EXPECT_EQ(settings.values[L"LastSnapshotSaveFolder"], PathText(target));
    // The first row's picture met a file of its name: that file stays, the
    // picture moved under the next free name.
    const fs::path first = WidePath(rowFiles[0]);
    EXPECT_EQ(ReadText(target / first.filename()), "the user's own picture");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(HasJpegSignature(target / (first.stem().string() + " (2)" + first.extension().string())));
    // Everything was saved: no message.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const auto& r) { return r.kind == CommonDialogRequest::Kind::MessageBox; }),
              0);
    // The burst picture moved as a real JPEG.
    EXPECT_FALSE(fs::exists(WidePath(rowFiles[1])));
    EXPECT_TRUE(HasJpegSignature(target / WidePath(rowFiles[1]).filename()));
}

TEST_F(SnapshotDialogTest, APictureThatCannotBeSavedIsNamedInABoxAndStaysInTheList)
{
    const fs::path clip = StandardClip("dialog_save_fails.mp4");
    ASSERT_FALSE(clip.empty());
    // The picked folder is gone by the time the pictures move.
    const fs::path gone = scratch / "Gone";
    std::vector<CommonDialogRequest> asked;
    std::vector<std::wstring> rowFiles;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        Click(L"TakeSnapshot");
        ASSERT_TRUE(Eventually([&] { return dialog->Preview()->rows.size() == 1; }));
        SetCommonDialogHook([&](const CommonDialogRequest& request) {
            asked.push_back(request);
            if (request.kind == CommonDialogRequest::Kind::Folder)
                return std::optional<CommonDialogAnswer>(CommonDialogAnswer{IDOK, {PathText(gone)}});
            return std::optional<CommonDialogAnswer>(CommonDialogAnswer{IDOK, {}});
        });
        Click(L"Save");
        ASSERT_TRUE(Eventually([&] { return asked.size() == 2; }));
        OnUi([&] { rowFiles = dialog->Preview()->files; });
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].kind, CommonDialogRequest::Kind::MessageBox);
    ASSERT_EQ(rowFiles.size(), 1u);
    const fs::path picture = WidePath(rowFiles[0]);
    // The box names the folder and the picture.
    EXPECT_NE(asked[1].text.find(PathText(gone)), std::wstring::npos) << WideToUtf8(asked[1].text);
    EXPECT_NE(asked[1].text.find(PathText(picture.filename())), std::wstring::npos) << WideToUtf8(asked[1].text);
    EXPECT_TRUE(HasJpegSignature(picture)) << "the picture is still there to be saved elsewhere";
}

TEST_F(SnapshotDialogTest, AFileThatCannotBePlayedSaysSoAndTheDialogStillCloses)
{
    const fs::path broken = scratch / "broken.mp4";
    WriteText(broken, "this is no video at all");
    // The player's box: 10,10 320 x 240 in the test skin.
    const RECT box{10, 10, 330, 250};
    auto count = [&](const Surface& frame, auto&& test) {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(frame.Pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto white = [](std::uint32_t p) { return RedOf(p) > 200 && GreenOf(p) > 200 && BlueOf(p) > 200; };
    SurfacePtr shown;
    Run(broken, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        // The box says the file cannot be played, in light text on black.
        ASSERT_TRUE(Eventually([&] {
            shown = CaptureWindowFrame(dialog->m_hWnd);
            return shown && count(*shown, white) > 20;
        })) << "no message in the player's box";
    });
    ASSERT_NE(shown, nullptr);
    // "Loading..." (green) is gone, the box is black behind the text.
    EXPECT_EQ(count(*shown, [](std::uint32_t p) { return GreenOf(p) > 200 && RedOf(p) < 60 && BlueOf(p) < 60; }), 0);
    EXPECT_GT(count(*shown, [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0; }), 320 * 240 / 2);
    EXPECT_FALSE(dialog->m_hWnd) << "Close ended the dialog";
}

TEST_F(SnapshotDialogTest, AnUprightClipKeepsItsShapeBetweenBars)
{
    // Stored lying on its side, shown turned upright: 120 x 160.
    const fs::path lying = StandardClip("dialog_lying.mp4");
    ASSERT_FALSE(lying.empty());
    const fs::path turned = Clip("dialog_turned.mp4", {"-i", lying.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    ASSERT_FALSE(turned.empty());
    SurfacePtr shown;
    Run(turned, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        // Played a little: the renderer has a picture.
        for (int i = 0; i < 10; ++i)
            backend->Advance(20);
        ASSERT_TRUE(Eventually([&] {
            shown = CaptureWindowFrame(dialog->m_hWnd);
            if (!shown)
                return false;
            for (int y = 20; y < 240; y += 20)
                if ((shown->Pixel(170, y) & 0xFFFFFFu) != 0)
                    return true;
            return false;
        }));
    });
    ASSERT_NE(shown, nullptr);
    // The box is 320 x 240 at 10,10: the video 180 x 240 in its middle, black
    // bars of 70 at either side.
    for (int y = 12; y < 248; y += 7)
        for (int x : {12, 40, 78, 262, 300, 327})
            ASSERT_EQ(shown->Pixel(x, y) & 0xFFFFFFu, 0u) << x << "," << y;
    int lit = 0;
    for (int y = 12; y < 248; y += 7)
        for (int x = 84; x < 256; x += 8)
            lit += (shown->Pixel(x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
    EXPECT_GT(lit, 100) << "the video fills the middle";
}

TEST_F(SnapshotDialogTest, PressingTheDisabledSeekSliderWhilePausedLeavesTheWindowWhereItIs)
{
    const fs::path clip = StandardClip("dialog_slider_press.mp4");
    ASSERT_FALSE(clip.empty());
    RECT before{}, slider{};
    bool moved = false;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        backend->Advance(10);
        ASSERT_TRUE(Eventually([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
        OnUi([&] {
            dialog->GetWindowRect(&before);
            if (CWnd* control = dialog->FindSkinControl(L"ProgressSlider")) {
                control->GetWindowRect(&slider);
                EXPECT_FALSE(control->IsWindowEnabled());
            }
        });
        ASSERT_GT(slider.right, slider.left);
        // A drag along the slider, as when trying to move its thumb.
        const POINT start{(slider.left + slider.right) / 2, (slider.top + slider.bottom) / 2};
        backend->MoveMouse(start);
        backend->Press(start);
        for (int step = 1; step <= 4; ++step)
            backend->MoveMouse(POINT{start.x + 20 * step, start.y});
        backend->Release(POINT{start.x + 80, start.y});
        // A click on Play after the drag: once it has been handled, so has the drag.
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] {
            RECT now{};
            dialog->GetWindowRect(&now);
            moved = now.left != before.left || now.top != before.top;
            return moved || ui.GetValue(L"Play", 0) == 4;
        }));
    });
    EXPECT_FALSE(moved) << "the press on the slider dragged the window";
}

TEST_F(SnapshotDialogTest, ABurstAskedForDuringABurstRunsAfterIt)
{
    const fs::path clip = StandardClip("dialog_rearm.mp4");
    ASSERT_FALSE(clip.empty());
    bool nestedReturnedAtOnce = false;
    std::wstring firstBurstPicture, secondBurstPicture;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        backend->Advance(10);
        // While the burst pumps messages, its timer fires again.
        ASSERT_TRUE(Eventually([&] {
            if (!dialog->BurstRunning())
                return false;
            const size_t before = dialog->snapshots.size();
            SendMessage(dialog->m_hWnd, WM_TIMER, CSnapshotDlg::kBurstTimer, 0);
            nestedReturnedAtOnce = dialog->BurstRunning() && dialog->snapshots.size() == before;
            return true;
        }));
        ASSERT_TRUE(Eventually([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
        OnUi([&] { firstBurstPicture = dialog->snapshots[L"Image_0"].file; });
        // The second burst was armed when the first ended.
        backend->Advance(10);
        ASSERT_TRUE(Eventually([&] {
            return !dialog->BurstRunning() && dialog->snapshots[L"Image_11"].file != firstBurstPicture &&
                   dialog->snapshots[L"Image_0"].file != firstBurstPicture;
        }));
        OnUi([&] { secondBurstPicture = dialog->snapshots[L"Image_0"].file; });
    });
    EXPECT_TRUE(nestedReturnedAtOnce);
    EXPECT_NE(secondBurstPicture, firstBurstPicture);
    EXPECT_FALSE(secondBurstPicture.empty());
}

TEST_F(SnapshotDialogTest, APauseShowsTheTimeAndPlaceOfTheFrameItStopsAt)
{
    const fs::path clip = StandardClip("dialog_pause_time.mp4");
    ASSERT_FALSE(clip.empty());
    struct Shown {
        LONGLONG position = -1;
        double length = 0;
        std::wstring time;
        INT_PTR slider = -1;
    };
    std::vector<Shown> pauses;
    auto pauseAfter = [&](int steps) {
        for (int i = 0; i < steps; ++i)
            backend->Advance(20);
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        backend->Advance(10);
        ASSERT_TRUE(Eventually([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
        Shown shown;
        OnUi([&] {
            ui.m_player.m_pMediaSeeking->GetCurrentPosition(&shown.position);
            shown.length = ui.m_player.m_length;
            shown.time = reinterpret_cast<const wchar_t*>(ui.GetValue(L"PlayTime", CONTROL_VALUE_TEXT));
            shown.slider = ui.GetValue(L"ProgressSlider", 0);
        });
        pauses.push_back(shown);
    };
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        // Before the first of the once-a-second reports, then well after one.
        pauseAfter(30);
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return !ui.m_player.m_paused; }));
        pauseAfter(65);
    });
    ASSERT_EQ(pauses.size(), 2u);
    for (const Shown& shown : pauses) {
        SCOPED_TRACE(shown.position);
        ASSERT_GT(shown.position, 0);
        ASSERT_GT(shown.length, 0);
        const double seconds = static_cast<double>(shown.position) / 1e7;
        EXPECT_EQ(shown.time, CAppModuleStillgrabUI::TimeText(static_cast<long long>(seconds),
                                                              static_cast<long long>(shown.length)));
        EXPECT_EQ(shown.slider, static_cast<INT_PTR>(seconds / shown.length * 100.0));
    }
}

TEST_F(SnapshotDialogTest, TheWheelOverTheListScrollsItWhileAButtonHasTheFocus)
{
    const fs::path clip = StandardClip("dialog_wheel.mp4");
    ASSERT_FALSE(clip.empty());
    int scrolled = -1;
    HWND focus = nullptr, takeButton = nullptr;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        // More pictures than the list shows.
        for (size_t n = 1; n <= 6; ++n) {
            backend->Advance(100);
            Click(L"TakeSnapshot");
            ASSERT_TRUE(Eventually([&] { return dialog->Preview()->rows.size() == n; }));
        }
        RECT list{};
        OnUi([&] {
            dialog->Preview()->GetWindowRect(&list);
            focus = GetFocus();
            if (CWnd* button = dialog->FindSkinControl(L"TakeSnapshot"))
                takeButton = button->m_hWnd;
        });
        ASSERT_TRUE(Eventually([&] { return dialog->Preview()->contentHeight > dialog->Preview()->pageHeight; }));
        backend->Wheel(POINT{(list.left + list.right) / 2, (list.top + list.bottom) / 2}, -WHEEL_DELTA);
        // A click on Play after the wheel: once it has been handled, so has the wheel.
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        OnUi([&] { scrolled = dialog->Preview()->scrollPos; });
    });
    EXPECT_EQ(focus, takeButton) << "the button pressed last has the focus";
    EXPECT_GT(scrolled, 0) << "the wheel over the list scrolled it";
}

TEST_F(SnapshotDialogTest, APictureTakenWhileTheBurstRunsIsTheFrameThePauseStoppedAt)
{
    const fs::path clip = StandardClip("dialog_take_in_burst.mp4");
    ASSERT_FALSE(clip.empty());
    size_t burstDoneAtTheClick = 0;
    std::vector<std::wstring> rowFiles;
    std::wstring pauseFrame, laterFrame;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        for (int i = 0; i < 20; ++i)
            backend->Advance(20);
        Click(L"Play");
        ASSERT_TRUE(Eventually([&] { return ui.m_player.m_paused; }));
        backend->Advance(10);
        // The button is pressed once the burst has moved the video on.
        ASSERT_TRUE(Eventually([&] {
            if (!dialog->BurstRunning() || dialog->snapshots.size() < 3)
                return false;
            burstDoneAtTheClick = dialog->snapshots.size();
            if (CWnd* button = dialog->FindSkinControl(L"TakeSnapshot"))
                button->SendMessage(BM_CLICK);
            return true;
        }));
        ASSERT_TRUE(Eventually([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
        ASSERT_TRUE(Eventually([&] { return dialog->Preview()->rows.size() == 1; }));
        OnUi([&] {
            rowFiles = dialog->Preview()->files;
            pauseFrame = dialog->snapshots[L"Image_0"].file;
            laterFrame = dialog->snapshots[L"Image_" + std::to_wstring(burstDoneAtTheClick - 1)].file;
        });
    });
    ASSERT_EQ(rowFiles.size(), 1u);
    SurfacePtr taken = LoadPicture(WidePath(rowFiles[0]));
    SurfacePtr atPause = LoadPicture(WidePath(pauseFrame));
    SurfacePtr atClick = LoadPicture(WidePath(laterFrame));
    ASSERT_TRUE(taken && atPause && atClick);
    EXPECT_GE(Psnr(*taken, *atPause), 40.0);
    EXPECT_GT(Psnr(*taken, *atPause), Psnr(*taken, *atClick));
}

// A clip of one frame ends as soon as it plays: its only picture is the one
// left on screen, and it can still be taken once play has ended.
TEST_F(SnapshotDialogTest, TheFrameLeftOnScreenWhenPlayEndsCanStillBeTaken)
{
    const fs::path clip = Clip("dialog_one_frame.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-frames:v",
                                                        "1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    std::vector<std::wstring> rowFiles;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        // Play ends by the graph's notice or, at the latest, at the next tick of the progress timer.
        ASSERT_TRUE(WaitUntil(
            [&] {
                backend->Advance(100);
                bool ended = false;
                OnUi([&] {
                    ended = ui.m_player.m_length > 0 && ui.m_player.m_pGraph == nullptr && ui.GetValue(L"Play", 0) == 0;
                });
                return ended;
            },
            kEventPatience, std::chrono::milliseconds(2)));
        Click(L"TakeSnapshot");
        ASSERT_TRUE(Eventually([&] { return dialog->Preview()->rows.size() == 1; }));
        OnUi([&] { rowFiles = dialog->Preview()->files; });
    });
    ASSERT_EQ(rowFiles.size(), 1u);
    SurfacePtr taken = LoadPicture(WidePath(rowFiles[0]));
    const std::vector<SurfacePtr> frames = ReferenceFrames(clip, 0, 1, 160, 120);
    ASSERT_TRUE(taken && frames.size() == 1);
    EXPECT_GE(Psnr(*taken, *frames[0]), 30.0);
}

// The sound a playback sends to ALSA's default output, written to a file
// instead of a device: 16-bit stereo at 48 kHz.
class SoundToFile {
public:
    explicit SoundToFile(const fs::path& folder) : m_file(folder / "sound.raw")
    {
        const fs::path config = folder / "asound.conf";
        WriteText(config, "pcm.!default {\n type file\n slave.pcm \"null\"\n file \"" + m_file.string() +
                              "\"\n format \"raw\"\n}\npcm.null {\n type null\n}\n");
        if (const char* old = std::getenv("ALSA_CONFIG_PATH"))
            m_saved = old;
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }
    ~SoundToFile()
    {
        if (m_saved)
            setenv("ALSA_CONFIG_PATH", m_saved->c_str(), 1);
        else
            unsetenv("ALSA_CONFIG_PATH");
    }
    // The left channel as written so far.
    std::vector<int> Left() const
    {
        const std::string bytes = fs::exists(m_file) ? ReadText(m_file) : std::string();
        std::vector<int> left;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            left.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                     (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return left;
    }

private:
    fs::path m_file;
    std::optional<std::string> m_saved;
};

TEST_F(SnapshotDialogTest, PlaybackPlaysTheSourcesTone)
{
    // Two seconds of picture with a 440 Hz tone of amplitude 1/8.
    const fs::path clip = Clip("dialog_tone.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-f",
                                                   "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                                   "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    ASSERT_FALSE(clip.empty());
    SoundToFile sound(scratch.Path());
    constexpr int kRate = 48000;
    Run(clip, [&] {
        backend->Advance(CSnapshotDlg::kPlayDelayMs);
        ASSERT_TRUE(Eventually([&] { return ui.GetValue(L"Play", 0) == 4; }));
        // The output takes sound as fast as it is given: the whole tone arrives,
        // and the position follows the sound, though the dialog's clock stands.
        ASSERT_TRUE(Eventually([&] { return sound.Left().size() >= static_cast<size_t>(kRate * 19 / 10); }, false));
        EXPECT_TRUE(Eventually([&] { return Position() >= 19'000'000; }, false));
    });
    std::vector<int> left = sound.Left();
    // The middle second, away from the codec's edges.
    ASSERT_GE(left.size(), static_cast<size_t>(kRate * 19 / 10));
    const size_t from = kRate / 2, to = from + kRate;
    int crossings = 0;
    double power = 0;
    for (size_t i = from; i < to; ++i) {
        if ((left[i - 1] < 0) != (left[i] < 0))
            ++crossings;
        power += static_cast<double>(left[i]) * left[i];
    }
    // Two crossings a period; a sine's level is its amplitude over the root of two.
    EXPECT_NEAR(crossings / 2.0, 440.0, 3.0);
    EXPECT_NEAR(std::sqrt(power / (to - from)), 32768.0 / 8 / std::sqrt(2.0), 150.0);
}

} // namespace
