// The player front end with the real player program on an X display: a short
// clip made by the encoder plays into the video window's X child window, and
// length, positions, video size and end come back to the owner.
#include "core/console_process.h"
#include "tests/support/event_wait.h"
#include "core/player/mplayer.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

#include "support/player_fixture.h"
#include "tests/support/x_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace player_test;
using Kind = Report::Kind;

namespace {

class NotifyWnd : public CWnd {
public:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg >= CMPlayer::WM_PLAYER_LENGTH_OR_SIZE && msg <= CMPlayer::WM_PLAYER_END) {
            MSG m;
            m.message = msg;
            m.wParam = wParam;
            m.lParam = lParam;
            received.push_back(m);
        }
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
    bool Has(UINT msg) const
    {
        return std::any_of(received.begin(), received.end(), [msg](const MSG& m) { return m.message == msg; });
    }
    std::vector<MSG> received;
};

bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        PumpWaitingMessages();
        return done();
    });
}

// A clip with sound made by the encoder from a lavfi video source. CTest runs
// each test in a process of its own and several at once, so each test makes
// its clip in a folder of its own.
fs::path MakeClip(const std::wstring& video, const std::wstring& seconds)
{
    fs::path folder = FreshFolder(std::string("x11_clip_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = folder / "clip.avi";
    ConsoleCommand make{(fs::path(DASKENO_BIN_DIR) / "ffmpeg").wstring(), L"-v", L"error", L"-y",
                        L"-f", L"lavfi", L"-i", video + L":duration=" + seconds,
                        L"-f", L"lavfi", L"-i", L"sine=duration=" + seconds,
                        L"-c:v", L"mpeg4", L"-c:a", L"mp2", L"-shortest", file.wstring()};
    CConsoleProcess encoder;
    if (encoder.Start(make, NORMAL_PRIORITY_CLASS, 0))
        encoder.Close();
    return file;
}

// A picture stored lying, red on its left and blue on its right, that its file
// says to show turned by `clockwiseDegrees`, as a phone's clip does. The encoder
// writes the turn only when it copies the stream.
fs::path MakeTurnedClip(int clockwiseDegrees)
{
    fs::path folder = FreshFolder("x11_turned_" + std::to_string(clockwiseDegrees));
    const std::wstring encoder = (fs::path(DASKENO_BIN_DIR) / "ffmpeg").wstring();
    const fs::path lying = folder / "lying.mp4";
    const fs::path turned = folder / "turned.mp4";
    const ConsoleCommand steps[] = {
        {encoder, L"-v", L"error", L"-y", L"-f", L"lavfi", L"-i",
         L"color=c=red:size=160x180:rate=25:duration=20[a];"
         L"color=c=blue:size=160x180:rate=25:duration=20[b];[a][b]hstack",
         L"-c:v", L"mpeg4", lying.wstring()},
        {encoder, L"-v", L"error", L"-y", L"-i", lying.wstring(), L"-c", L"copy", L"-metadata:s:v:0",
         L"rotate=" + std::to_wstring(clockwiseDegrees), turned.wstring()},
    };
    for (const auto& step : steps) {
        CConsoleProcess run;
        if (run.Start(step, NORMAL_PRIORITY_CLASS, 0))
            run.Close();
    }
    return turned;
}

fs::path Clip()
{
    static fs::path clip = MakeClip(L"testsrc2=size=160x120:rate=25", L"3");
    return clip;
}

bool IsRed(std::uint32_t argb)
{
    return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) < 60;
}

bool IsBlue(std::uint32_t argb)
{
    return ((argb >> 16) & 0xFF) < 60 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) > 200;
}

class PlayerX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool backend = [] {
            std::string error;
            bool ok = UseX11Backend(&error);
            if (!ok)
                ADD_FAILURE() << "no X display: " << error;
            return ok;
        }();
        ASSERT_TRUE(backend);
        SetProgramFolder(DASKENO_BIN_DIR);
        ASSERT_TRUE(fs::exists(fs::path(DASKENO_BIN_DIR) / "player" / "dvdplayer")) << "player link missing";
        ASSERT_TRUE(fs::file_size(Clip()) > 0);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"player test", WS_POPUP | WS_VISIBLE, RECT{40, 40, 360, 280},
                                   nullptr, 0));
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        player.reset();
        owner.DestroyWindow();
        SetProgramFolder({});
    }

    NotifyWnd owner;
    std::unique_ptr<CMPlayer> player = std::make_unique<CMPlayer>();
    const RECT videoRect{0, 0, 320, 240};
};

} // namespace

TEST_F(PlayerX11Test, ReportsReachTheSink)
{
    RecordingSink sink;
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(Clip().wstring(), owner, videoRect));
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::End) > 0; }))
        << "no end; command: " << WideToUtf8(player->GetCommandLine());

    auto reports = sink.Reports();
    auto first = [&](Kind kind) {
        return std::find_if(reports.begin(), reports.end(), [kind](const Report& r) { return r.kind == kind; });
    };
    ASSERT_NE(first(Kind::Length), reports.end());
    // The library's exact duration of the clip.
    EXPECT_NEAR(first(Kind::Length)->seconds, 3, 0.1);
    ASSERT_NE(first(Kind::VideoSize), reports.end());
    EXPECT_EQ(first(Kind::VideoSize)->sourceWidth, 160);
    EXPECT_EQ(first(Kind::VideoSize)->sourceHeight, 120);
    EXPECT_GT(first(Kind::VideoSize)->displayedWidth, 0);
    EXPECT_GT(first(Kind::VideoSize)->displayedHeight, 0);
    ASSERT_GE(sink.Count(Kind::Position), 1u);
    for (const auto& r : reports) {
        if (r.kind == Kind::Position) {
            EXPECT_GE(r.seconds, 0);
            EXPECT_LE(r.seconds, 3.5);
            EXPECT_LE(r.percent, 100);
        }
    }
    EXPECT_EQ(reports.back().kind, Kind::End);
    EXPECT_EQ(sink.Count(Kind::End), 1u);
}

TEST_F(PlayerX11Test, ReportsArePostedWithoutASink)
{
    player->m_hNotifyWnd = owner;
    ASSERT_TRUE(player->Play(Clip().wstring(), owner, videoRect));
    ASSERT_TRUE(PumpUntil([&] { return owner.Has(CMPlayer::WM_PLAYER_END); }));

    bool length = false, size = false, position = false;
    for (const MSG& m : owner.received) {
        if (m.message == CMPlayer::WM_PLAYER_LENGTH_OR_SIZE && m.wParam == 0)
            length = length || m.lParam == 3;
        else if (m.message == CMPlayer::WM_PLAYER_LENGTH_OR_SIZE)
            size = size || (m.wParam > 0 && m.lParam > 0);
        else if (m.message == CMPlayer::WM_PLAYER_POSITION)
            position = position || (m.wParam <= 100 && m.lParam >= 0 && m.lParam <= 3);
    }
    EXPECT_TRUE(length);
    EXPECT_TRUE(size);
    EXPECT_TRUE(position);
    EXPECT_EQ(owner.received.back().message, CMPlayer::WM_PLAYER_END);
}

TEST_F(PlayerX11Test, StopEndsTheRealPlayer)
{
    RecordingSink sink;
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(Clip().wstring(), owner, videoRect));
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::VideoSize) > 0; }));
    // How promptly the player is ended is the fake player's tests' to show; here
    // the real one is ended and reaped by the time Stop returns.
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(sink.Count(Kind::End), 1u);
}

TEST_F(PlayerX11Test, ThePictureKeepsItsShapeInTheVideoWindow)
{
    // The owner is a popup at (40, 40) and the video fills its top-left 320x240.
    // A clip of the box's shape fills it, corners included; a narrower one sits
    // between bars at the sides.
    const struct {
        const wchar_t* size;
        bool cornerShown;
    } cases[] = {{L"640x480", true}, {L"90x160", false}};
    for (const auto& c : cases) {
        fs::path red = MakeClip(std::wstring(L"color=c=red:size=") + c.size + L":rate=25", L"20");
        ASSERT_TRUE(fs::exists(red) && fs::file_size(red) > 0);
        ASSERT_TRUE(player->Play(red.wstring(), owner, videoRect));
        std::uint32_t centre = 0, corner = 0;
        bool shown = PumpUntil([&] {
            SurfacePtr box = ProbeScreenPart({40, 40, 360, 280});
            if (!box)
                return false;
            centre = box->Pixel(160, 120);
            corner = box->Pixel(300, 220);
            return IsRed(centre) && IsRed(corner) == c.cornerShown;
        });
        player->Stop();
        EXPECT_TRUE(shown) << WideToUtf8(c.size) << std::hex << ": centre 0x" << centre << ", corner 0x" << corner
                           << "; command: " << WideToUtf8(player->GetCommandLine());
    }
}

TEST_F(PlayerX11Test, AClipFilmedUprightIsShownAsTheEncoderTurnsIt)
{
    // The disc and the title pictures get the picture the encoder turns while it
    // decodes, in its own shape; the preview must show the same. Points a quarter
    // in from each side.
    const POINT points[] = {{160, 60}, {160, 180}, {80, 120}, {240, 120}};
    for (int degrees : {90, 180, 270}) {
        fs::path clip = MakeTurnedClip(degrees);
        ASSERT_TRUE(fs::exists(clip) && fs::file_size(clip) > 0) << degrees;
        const fs::path still = clip.parent_path() / "still.rgb";
        ConsoleCommand decode{(fs::path(DASKENO_BIN_DIR) / "ffmpeg").wstring(), L"-v", L"error", L"-y", L"-i",
                              clip.wstring(), L"-frames:v", L"1", L"-vf",
                              L"scale=320:240:force_original_aspect_ratio=decrease,pad=320:240:(ow-iw)/2:(oh-ih)/2",
                              L"-f", L"rawvideo",
                              L"-pix_fmt", L"rgb24", still.wstring()};
        CConsoleProcess encoder;
        ASSERT_TRUE(encoder.Start(decode, NORMAL_PRIORITY_CLASS, 0));
        encoder.Close();
        std::ifstream file(still, std::ios::binary);
        std::vector<unsigned char> rgb(320 * 240 * 3);
        ASSERT_TRUE(file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())))
            << degrees;
        // What the encoder shows at each point: 'r', 'b', or '?' on the line between.
        std::string expected;
        for (const POINT& p : points) {
            const unsigned char* px = &rgb[(static_cast<size_t>(p.y) * 320 + static_cast<size_t>(p.x)) * 3];
            const std::uint32_t argb = 0xFF000000u | (px[0] << 16) | (px[1] << 8) | px[2];
            expected += IsRed(argb) ? 'r' : IsBlue(argb) ? 'b' : '?';
        }
        ASSERT_NE(expected.find('r'), std::string::npos) << degrees << ": " << expected;
        ASSERT_NE(expected.find('b'), std::string::npos) << degrees << ": " << expected;

        ASSERT_TRUE(player->Play(clip.wstring(), owner, videoRect));
        std::string shown;
        const bool same = PumpUntil([&] {
            SurfacePtr box = ProbeScreenPart({40, 40, 360, 280});
            if (!box)
                return false;
            shown.clear();
            for (size_t i = 0; i < std::size(points); ++i) {
                const std::uint32_t argb = box->Pixel(points[i].x, points[i].y);
                shown += expected[i] == '?' ? '?' : IsRed(argb) ? 'r' : IsBlue(argb) ? 'b' : '?';
            }
            return shown == expected;
        });
        player->Stop();
        EXPECT_TRUE(same) << degrees << " degrees: the encoder shows " << expected << ", the player " << shown;
    }
}
