// The player front end with a fake player program under the headless window
// backend: its window, the commands it posts to its worker, and how reports
// reach the owner.
#include "core/player/mplayer.h"
#include "tests/support/event_wait.h"
#include "platform/system/process_info.h"
#include "platform/window/headless_backend.h"

#include "support/player_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace player_test;
using Kind = Report::Kind;

namespace {

// The owner of the video window: records the player's notifications and the
// input the video window hands on.
class OwnerWnd : public CWnd {
public:
    // Keeps the player's notification range and the input messages the video window forwards, then
    // hands every message on to CWnd.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if ((msg >= CMPlayer::WM_PLAYER_LENGTH_OR_SIZE && msg <= CMPlayer::WM_PLAYER_END) || msg == WM_KEYDOWN ||
            msg == WM_LBUTTONDBLCLK || msg == WM_LBUTTONDOWN)
        {
            MSG m;
            m.hwnd = m_hWnd;
            m.message = msg;
            m.wParam = wParam;
            m.lParam = lParam;
            received.push_back(m);
        }
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
    std::vector<MSG> received;
};

// Pumps waiting messages at each poll, so reports posted to windows and window drawing run on this
// thread while it waits.
bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        PumpWaitingMessages();
        return done();
    });
}

// Reads /proc/<pid>/stat and takes the state character after the last ')', because the command
// name may itself hold parentheses. A zombie counts as ended, and so does a pid whose stat file
// cannot be opened.
bool ProcessAlive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return false;
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = all.rfind(')');
    return !(close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z');
}

// Counts pixels that are pure green once alpha is masked off: 0xFF00FF00 counts, 0xFF00FE00 does
// not.
int CountGreen(const Surface& frame, const RECT& area)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += (frame.Pixel(x, y) & 0xFFFFFF) == 0x00FF00;
    return n;
}

class PlayerTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder named after it and makes it the program folder, so the player
    // is looked up under folder/player. The clip is a plain text file, so these tests do not rely
    // on real decoding.
    void SetUp() override
    {
        UseHeadlessBackend();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = FreshFolder(std::string("front_") + info->name());
        SetProgramFolder(folder);
        media = folder / "clip.avi";
        std::ofstream(media) << "not a media file";
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    }
    // The player is reset first so it ends while its video window's parent still exists.
    void TearDown() override
    {
        player.reset();
        owner.DestroyWindow();
        SetProgramFolder({});
    }

    // Drops the get_time_pos lines so the comparison holds however many of them were sent.
    std::vector<std::string> Input()
    {
        std::vector<std::string> lines;
        for (const auto& line : RecordedLines(folder, "input"))
            if (line != "get_time_pos")
                lines.push_back(line);
        return lines;
    }
    // Gives 0 when the fake player has not written its pid file.
    pid_t PlayerPid()
    {
        std::ifstream in(folder / "player" / "pid");
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

    fs::path folder;
    fs::path media;
    OwnerWnd owner;
    RecordingSink sink;
    std::unique_ptr<CMPlayer> player = std::make_unique<CMPlayer>();
    // A 200x150 area inside the 400x300 owner.
    const RECT videoRect{20, 20, 220, 170};
};

} // namespace

TEST_F(PlayerTest, PlaysIntoANativeChildOfItsBlackWindow)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=10'");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    HWND video = player->GetVideoWindow();
    ASSERT_TRUE(IsWindow(video));
    EXPECT_EQ(GetParent(video), owner.m_hWnd);
    EXPECT_TRUE(IsWindowVisible(video));
    std::uintptr_t nativeId = GetNativeWindowId(video);
    ASSERT_NE(nativeId, 0u);
    // The player gets the video window's native id after -wid and the media path as its last
    // argument. The rfind at 0 below checks that the command line starts with the player's path.
    auto args = RecordedLines(folder, "args");
    auto wid = std::find(args.begin(), args.end(), "-wid");
    ASSERT_NE(wid, args.end());
    EXPECT_EQ(*(wid + 1), std::to_string(nativeId));
    EXPECT_EQ(args.back(), media.string());
    EXPECT_EQ(player->GetCommandLine().rfind((folder / "player" / "dvdplayer").wstring(), 0), 0u);

    // Stop hides the window and clears the worker thread id.
    player->Stop();
    EXPECT_FALSE(IsWindowVisible(video));
    EXPECT_EQ(player->GetThreadId(), 0u);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(PlayerTest, CommandsReachThePlayerAsLines)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=100'");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    DWORD worker = player->GetThreadId();
    ASSERT_NE(worker, 0u);
    // These posts and calls give, in order, the lines listed in expected. The seek line carries 42
    // whole seconds while GetPosition keeps 42.7, which on the 100 s length is 42 percent.
    PostThreadMessage(worker, 0x16, 0, 0);
    PostThreadMessage(worker, WM_HSCROLL, 55, 0);
    player->TogglePause();
    EXPECT_TRUE(player->IsPaused());
    player->Seek(42.7);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_DOUBLE_EQ(player->GetPosition(), 42.7);
    EXPECT_EQ(player->GetPercent(), 42);
    // WM_CLOSE to the worker ends with a quit line and an End report.
    PostThreadMessage(worker, WM_CLOSE, 0, 0);
    ASSERT_TRUE(sink.WaitFor(Kind::End));
    std::vector<std::string> expected{"mute", "volume 55 1", "pause", "seek 42.000000 2", "quit"};
    EXPECT_EQ(Input(), expected);
    EXPECT_TRUE(Eventually([&] { return player->IsPlaying() == FALSE; }));
}

TEST_F(PlayerTest, SeekResumesReadingAfterAStall)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=120'; echo 'bad packet len (0)'; ANSWER='ANS_TIME_POSITION=5000'");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    // The bad packet line stalls playback: the front end pauses and sends no positions, which the
    // 300 ms sleep confirms. The recorded pause line comes from that stall, since Seek adds only
    // the seek line.
    ASSERT_TRUE(Eventually([&] { return player->IsPaused() == TRUE; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sink.Count(Kind::Position), 0u);

    player->Seek(3);
    ASSERT_TRUE(sink.WaitFor(Kind::Position));
    auto reports = sink.Reports();
    auto position = std::find_if(reports.begin(), reports.end(), [](const Report& r) { return r.kind == Kind::Position; });
    // 5000 exceeds the 120 s length, so this default build reads it as milliseconds: 5 s, and 5 of
    // 120 is 4 percent.
    EXPECT_DOUBLE_EQ(position->seconds, 5);
    EXPECT_EQ(position->percent, 4);
    EXPECT_EQ(Input(), (std::vector<std::string>{"pause", "seek 3.000000 2"}));
}

TEST_F(PlayerTest, DestroyingMidPlayEndsThePlayerWithoutEndReport)
{
    // The script stores its own pid so the test can watch that process end.
    WriteFakePlayer(folder, std::string(kTraceUnlessKilled) + "echo $$ > \"$here/pid\"; echo 'ID_LENGTH=10'");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    pid_t pid = PlayerPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessAlive(pid));
    // Destroying the front end must end the player process and send no End report.
    player.reset();
    EXPECT_EQ(RecordedLines(folder, "trace"), std::vector<std::string>{}) << "the player was not ended outright";
    EXPECT_FALSE(ProcessAlive(pid));
    EXPECT_EQ(sink.Count(Kind::End), 0u);
}

TEST_F(PlayerTest, StopEndsThePlayerAndReportsTheEnd)
{
    WriteFakePlayer(folder, std::string(kTraceUnlessKilled) + "echo $$ > \"$here/pid\"; echo 'ID_LENGTH=10'");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    pid_t pid = PlayerPid();
    // Stop ends the player process before it returns and reports exactly one End.
    player->Stop();
    EXPECT_FALSE(ProcessAlive(pid));
    EXPECT_EQ(RecordedLines(folder, "trace"), std::vector<std::string>{}) << "the player was not ended outright";
    EXPECT_EQ(sink.Count(Kind::End), 1u);
    // Playing again shows the same window.
    HWND video = player->GetVideoWindow();
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    EXPECT_EQ(player->GetVideoWindow(), video);
    EXPECT_TRUE(IsWindowVisible(video));
}

TEST_F(PlayerTest, WithoutASinkReportsArePostedToTheNotifyWindow)
{
    fs::path wav = folder / "ninety-five.wav";
    WriteSilentWav(wav, 95);
    WriteFakePlayer(folder,
                    "echo 'ID_LENGTH=94.80'; echo 'VO: [x11] 160x120 => 320x240 Planar YV12'; "
                    "echo 'ANS_TIME_POSITION=47500'; exit 0");
    // Without a sink, reports go as messages to m_hNotifyWnd, and they only arrive while the test
    // pumps.
    player->m_hNotifyWnd = owner;
    ASSERT_TRUE(player->Play(wav.wstring(), owner, videoRect));
    ASSERT_TRUE(PumpUntil([&] {
        return !owner.received.empty() && owner.received.back().message == CMPlayer::WM_PLAYER_END;
    }));
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;
    for (const MSG& m : owner.received)
        got.emplace_back(m.message, m.wParam, m.lParam);
    // The length goes with wParam 0, then the displayed 320x240 size under the same message. The
    // position answer 47500 is read as 47.5 s, which is 50 percent of the length and 47 whole
    // seconds.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected{
        {0x7E8, 0, 95}, {0x7E8, 320, 240}, {0x7E9, 50, 47}, {0x7EA, 0, 0}};
    EXPECT_EQ(got, expected);
}

TEST_F(PlayerTest, LoadingShowsUntilTheFirstPosition)
{
    // The green pixels are the loading picture this test watches. The fake player sleeps so
    // playback lasts long enough for that picture to be seen both shown and cleared.
    WriteFakePlayer(folder, "echo 'ID_LENGTH=10'; ANSWER='ANS_TIME_POSITION=1'; sleep 0.3");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    // The window's own thread draws it: here, while the test pumps.
    ASSERT_TRUE(PumpUntil([&] { return CountGreen(*CaptureWindowFrame(owner), videoRect) > 0; }));
    ASSERT_TRUE(sink.WaitFor(Kind::Position));
    ASSERT_TRUE(PumpUntil([&] { return CountGreen(*CaptureWindowFrame(owner), videoRect) == 0; }));
}

TEST_F(PlayerTest, KeysAndDoubleClicksGoToTheParent)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=10'");
    player->m_pSink = &sink;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    HWND video = player->GetVideoWindow();
    // SendMessage runs the handlers at once, so the owner holds all three messages by the time the
    // count is checked.
    SendMessage(video, WM_KEYDOWN, 0x20, 0);
    SendMessage(video, WM_LBUTTONDBLCLK, 0, 0);
    SendMessage(video, WM_LBUTTONDOWN, 0, 0);
    ASSERT_EQ(owner.received.size(), 3u);
    EXPECT_EQ(owner.received[0].message, WM_KEYDOWN);
    EXPECT_EQ(owner.received[1].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(owner.received[2].message, WM_LBUTTONDOWN);
}

TEST_F(PlayerTest, RefusesNothingToPlay)
{
    // Refused inputs create no video window.
    EXPECT_FALSE(player->Play(L"", owner, videoRect));
    EXPECT_FALSE(player->PlayList({}, owner, videoRect));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetVideoWindow(), nullptr);
}

TEST_F(PlayerTest, AListIsPlayedFileAfterFile)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=10'; exit 0");
    player->m_pSink = &sink;
    // The owner is null, so the video window has no parent. The files follow --, which keeps
    // -one.avi from being read as an option, and the name with a space stays one argument.
    ASSERT_TRUE(player->PlayList({L"-one.avi", L"two three.avi"}, nullptr, videoRect));
    ASSERT_TRUE(sink.WaitFor(Kind::End));
    auto args = RecordedLines(folder, "args");
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(args.end() - 3, args.end()),
              (std::vector<std::string>{"--", "-one.avi", "two three.avi"}));
    EXPECT_EQ(GetParent(player->GetVideoWindow()), nullptr);
}

namespace {

// Records each report with the thread it arrived on.
class ThreadSink : public IPlayEventSink {
public:
    void OnPosition(double seconds, int) override { Add(Kind::Position, seconds); }
    void OnLength(double seconds) override { Add(Kind::Length, seconds); }
    void OnVideoSize(int, int, int, int) override { Add(Kind::VideoSize, 0); }
    void OnEnd() override { Add(Kind::End, 0); }

    struct Entry {
        Kind kind;
        double seconds;
        std::thread::id thread;
    };
    std::vector<Entry> Entries()
    {
        std::lock_guard lock(m_lock);
        return m_entries;
    }
    bool Has(Kind kind)
    {
        for (const Entry& e : Entries())
            if (e.kind == kind)
                return true;
        return false;
    }

private:
    // Reports may come from the worker or the owner thread, so entries are kept under the lock and
    // Entries returns a copy.
    void Add(Kind kind, double seconds)
    {
        std::lock_guard lock(m_lock);
        m_entries.push_back({kind, seconds, std::this_thread::get_id()});
    }
    std::mutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace

TEST_F(PlayerTest, ABuildWithSharedValuesAndReportsOnTheOwnersThread)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=120'; ANSWER='ANS_TIME_POSITION=5000'");
    PlaybackValues shared;
    PlayerBuild build;
    build.sharedValues = &shared;
    build.startPauseMs = 0;
    build.positionMayBeMilliseconds = false;
    build.redrawAtEnd = false;
    build.sinkOnOwnerThread = true;
    // other is made from the same build before the playing one, so both read the one
    // PlaybackValues.
    CMPlayer other(build);
    player = std::make_unique<CMPlayer>(build);
    ThreadSink reports;
    player->m_pSink = &reports;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    // A position answer of 5000 on a 120 s file stays seconds.
    ASSERT_TRUE(PumpUntil([&] { return reports.Has(Kind::Position); }));
    // 5000 / 120 * 100 = 4166.67, kept as 4166 percent.
    EXPECT_DOUBLE_EQ(player->GetPosition(), 5000);
    EXPECT_EQ(player->GetPercent(), 4166);
    // The other player of the build sees the same values.
    EXPECT_EQ(other.GetPercent(), 4166);
    EXPECT_DOUBLE_EQ(other.GetLength(), 120);
    PostThreadMessage(player->GetThreadId(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return reports.Has(Kind::End); }));
    auto entries = reports.Entries();
    // sinkOnOwnerThread makes every report arrive on this test thread, the one that pumps.
    for (const auto& e : entries)
        EXPECT_EQ(e.thread, std::this_thread::get_id());
    auto position = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.kind == Kind::Position; });
    ASSERT_NE(position, entries.end());
    EXPECT_DOUBLE_EQ(position->seconds, 5000);
    // After the end the shared values are cleared.
    EXPECT_EQ(other.GetPercent(), 0);
    EXPECT_EQ(player->GetPercent(), 0);
}

TEST_F(PlayerTest, ReportsOfAnEarlierPlaybackAreDroppedWhenANewOneStarts)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=50'");
    PlayerBuild build;
    build.sinkOnOwnerThread = true;
    build.startPauseMs = 0;
    player = std::make_unique<CMPlayer>(build);
    ThreadSink reports;
    player->m_pSink = &reports;
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    // Without the owner's loop nothing arrives; the worker ends on Stop.
    ASSERT_TRUE(Eventually([&] { return player->GetLength() == 50; }));
    player->Stop();
    EXPECT_TRUE(reports.Entries().empty());
    // Starting anew drops what the first playback queued, so only this playback's Length and End
    // arrive.
    ASSERT_TRUE(player->Play(media.wstring(), owner, videoRect));
    ASSERT_TRUE(PumpUntil([&] { return reports.Has(Kind::Length); }));
    player->Stop();
    // The result is not checked; the entry count below decides.
    PumpUntil([&] { return reports.Has(Kind::End); });
    auto entries = reports.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, Kind::Length);
    EXPECT_EQ(entries[1].kind, Kind::End);
}
