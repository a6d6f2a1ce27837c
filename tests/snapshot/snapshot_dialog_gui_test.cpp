// The snapshot dialog as a person uses it on the headless backend: the video
// starts half a second after the dialog opens, a pause takes a burst of twelve
// pictures that match ffmpeg's own frames, a snapshot and a picture button add
// rows to the preview strip, and "Save" moves real JPEG files into the picked
// folder without replacing any, while a cancelled picker moves nothing.
#include "platform/controls/common_dialogs.h"
#include "tests/support/event_wait.h"
#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"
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

        // A file of the first row's name is already in the folder: it stays.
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
    // The first row's picture met a file of its name: neither moved nor replaced.
    EXPECT_EQ(ReadText(target / WidePath(rowFiles[0]).filename()), "the user's own picture");
    EXPECT_TRUE(fs::exists(WidePath(rowFiles[0])));
    // The burst picture moved as a real JPEG.
    EXPECT_FALSE(fs::exists(WidePath(rowFiles[1])));
    EXPECT_TRUE(HasJpegSignature(target / WidePath(rowFiles[1]).filename()));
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
