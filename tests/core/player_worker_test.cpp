/*
 * Runs the player worker on its own thread against a host without windows and a recording sink,
 * with a fake player written into a fresh program folder for each test. The tests check the
 * reports, the lines the player received and how the worker ends. TestHost hands out commands the
 * test posts. The test sets PlaybackState fields (paused, position, stopping, closing) the way the
 * owner would while the worker runs. Start launches the worker and TearDown joins it. Building and
 * turning the player's command line and the percent computation are checked too.
 */
#include "core/player/player_protocol.h"
#include "core/player/player_worker.h"
#include "platform/system/process_info.h"

#include "support/player_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace player_test;
using Kind = Report::Kind;

namespace {

// The window side of a worker without windows: commands come from a list the
// test fills, drawing requests are counted.
class TestHost : public IPlayerWorkerHost {
public:
    bool HasVideoWindow() override { return hasWindow; }
    // The worker calls this on each pass of its loop. After the quit has been handed out, each
    // further call counts in askedAfterQuit, which the quit test expects to stay 0. Returns false
    // when nothing is posted.
    bool TakeCommand(UINT* message, WPARAM* wParam) override
    {
        std::lock_guard guard(lock);
        if (quitTaken)
            ++askedAfterQuit;
        if (commands.empty())
            return false;
        *message = commands.front().first;
        *wParam = commands.front().second;
        commands.pop_front();
        quitTaken = quitTaken || *message == PlayerProtocol::kQuit;
        return true;
    }
    void DrawLoading() override { ++loadingDrawn; }
    void InvalidateVideo() override { ++invalidated; }

    // Called from the test thread while the worker reads the list, hence the lock shared with
    // TakeCommand.
    void Post(UINT message, WPARAM wParam = 0)
    {
        std::lock_guard guard(lock);
        commands.emplace_back(message, wParam);
    }

    bool hasWindow = true;
    std::atomic<int> loadingDrawn{0};
    std::atomic<int> invalidated{0};
    // Passes of the worker's loop after it took the quit.
    std::atomic<int> askedAfterQuit{0};
    bool quitTaken = false;
    std::mutex lock;
    std::deque<std::pair<UINT, WPARAM>> commands;
};

class PlayerWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a folder named after it, so one test's fake player and recorded files
        // never meet another's.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = FreshFolder(std::string("worker_") + info->name());
        SetProgramFolder(folder);
        media = folder / "clip.avi";
        // The clip is plain text rather than media, so the tests that play it expect the length to
        // come from the fake player's lines.
        std::ofstream(media) << "not a media file";
    }
    void TearDown() override
    {
        // The worker thread reaches job, state, host and sink through this, so it is joined before
        // the fixture's members go away.
        Join();
        // Clears the program folder so no later test finds this test's player.
        SetProgramFolder({});
    }

    void Start(const fs::path& file)
    {
        job.command = MakePlayerCommand(0x400001, {file.wstring()});
        job.durationFile = file.wstring();
        worker = std::thread([this] {
            result = RunPlayerWorker(job, state, host, &sink);
            // Set only after result is stored; the quit test polls it to see the worker has
            // returned.
            finished = true;
        });
    }
    void Start() { Start(media); }
    void Join()
    {
        if (worker.joinable())
            worker.join();
    }
    // What the owner's Seek does.
    void Seek(int seconds)
    {
        host.Post(PlayerProtocol::kSeek, static_cast<WPARAM>(seconds));
        state.paused = false;
        state.position = seconds;
    }

    fs::path folder;
    fs::path media;
    PlayerJob job;
    PlaybackState state;
    TestHost host;
    RecordingSink sink;
    std::thread worker;
    std::atomic<bool> finished{false};
    // 1 is neither 0 nor -1, the results the tests expect, so a worker that never stored its
    // result does not pass.
    int result = 1;
};

} // namespace

TEST(PlayerCommandTest, ProgramComesFromTheProgramFolderAndFilesAfterTheOptions)
{
    SetProgramFolder("/opt/somewhere/bin");
    ConsoleCommand command = MakePlayerCommand(77, {L"-vo.avi", L"b c.mkv"});
    // Restored at once, so the folder set above reaches no other test.
    SetProgramFolder({});
    ASSERT_FALSE(command.args.empty());
    EXPECT_EQ(command.args[0], L"/opt/somewhere/bin/player/dvdplayer");
    // The file names follow "--", so "-vo.avi" is not read as an option and "b c.mkv" stays one
    // argument.
    std::vector<std::wstring> expected{L"/opt/somewhere/bin/player/dvdplayer", L"-slave", L"-identify", L"-quiet",
                                       L"-wid", L"77", L"-colorkey", L"0", L"-osdlevel", L"0", L"-nokeepaspect",
                                       L"-framedrop", L"-zoom", L"-vo", L"xv,x11", L"--", L"-vo.avi", L"b c.mkv"};
    EXPECT_EQ(command.args, expected);

    // A box's shape pads the picture to it before the player fills the box.
    ConsoleCommand boxed = MakePlayerCommand(77, {L"a.avi"}, 4.0 / 3.0);
    auto end = std::find(boxed.args.begin(), boxed.args.end(), L"--");
    ASSERT_GE(end - boxed.args.begin(), 2);
    EXPECT_EQ(*(end - 2), L"-vf-add");
    // The box shape 4.0 / 3.0 appears in the filter with four decimals, 1.3333, and the filter
    // sits just before "--".
    EXPECT_EQ(*(end - 1), L"scale,expand=0:0:-1:-1:0:1.3333:2");
}

TEST(PlayerCommandTest, ATurnIsAFilterAmongTheOptions)
{
    const ConsoleCommand plain{L"dvdplayer", L"-slave", L"--", L"-vf.avi"};
    struct Case {
        int turns;
        std::vector<std::wstring> args;
    } cases[] = {
        {0, {L"dvdplayer", L"-slave", L"--", L"-vf.avi"}},
        {1, {L"dvdplayer", L"-slave", L"-vf-pre", L"rotate=1", L"--", L"-vf.avi"}},
        {2, {L"dvdplayer", L"-slave", L"-vf-pre", L"flip,mirror", L"--", L"-vf.avi"}},
        {3, {L"dvdplayer", L"-slave", L"-vf-pre", L"rotate=2", L"--", L"-vf.avi"}},
        {5, {L"dvdplayer", L"-slave", L"-vf-pre", L"rotate=1", L"--", L"-vf.avi"}},
    };
    // The turn goes in as a -vf-pre filter before "--". 0 turns leave the command as it is, and 5
    // turns give the same filter as 1.
    for (const auto& c : cases)
        EXPECT_EQ(TurnedPlayerCommand(plain, c.turns).args, c.args) << c.turns;
}

TEST(PlaybackStateTest, PercentNeedsALengthAboveOneSecond)
{
    PlaybackState state;
    state.position = 30;
    state.length = 120;
    // 30 of 120 seconds is 25 percent. A length of 1 or 0 gives 0, so only lengths above one
    // second yield a percent.
    EXPECT_EQ(state.Percent(), 25);
    state.length = 1;
    EXPECT_EQ(state.Percent(), 0);
    state.length = 0;
    EXPECT_EQ(state.Percent(), 0);
}

TEST_F(PlayerWorkerTest, ExactLibraryDurationWinsOverThePlayersEstimate)
{
    fs::path wav = folder / "ninety-five.wav";
    WriteSilentWav(wav, 95);
    // The fake claims 94.80 s, but the silent WAV's exact 95 s is reported. Position 47.5 of 95
    // then gives 50 percent.
    WriteFakePlayer(folder, "echo 'ID_LENGTH=94.80'; echo 'ANS_TIME_POSITION=47.5'");
    Start(wav);
    ASSERT_TRUE(sink.WaitFor(Kind::Position));
    host.Post(PlayerProtocol::kClose);
    Join();
    auto reports = sink.Reports();
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, Kind::Length);
    EXPECT_DOUBLE_EQ(reports[0].seconds, 95);
    EXPECT_EQ(reports[1].kind, Kind::Position);
    EXPECT_DOUBLE_EQ(reports[1].seconds, 47.5);
    EXPECT_EQ(reports[1].percent, 50);
}

TEST_F(PlayerWorkerTest, PlayersLengthWhenTheLibraryKnowsNone)
{
    struct Case {
        const char* answer;
        double length;
    } cases[] = {{"ID_LENGTH=94.80", 94.8}, {"ID_LENGTH=0.30", 1}, {"ID_LENGTH=", 1}};
    for (const auto& c : cases) {
        RecordingSink lengths;
        PlaybackState fresh;
        WriteFakePlayer(folder, std::string("echo '") + c.answer + "'");
        PlayerJob one{MakePlayerCommand(1, {media.wstring()}), media.wstring()};
        std::thread run([&] { RunPlayerWorker(one, fresh, host, &lengths); });
        EXPECT_TRUE(lengths.WaitFor(Kind::Length)) << c.answer;
        host.Post(PlayerProtocol::kClose);
        run.join();
        auto reports = lengths.Reports();
        ASSERT_FALSE(reports.empty());
        EXPECT_DOUBLE_EQ(reports[0].seconds, c.length) << c.answer;
    }
}

TEST_F(PlayerWorkerTest, PositionInMillisecondsIsReadAsSeconds)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=120'; echo 'ANS_TIME_POSITION=5000'; echo 'ANS_TIME_POSITION=60'");
    Start();
    ASSERT_TRUE(sink.WaitFor([](const Report& r) { return r.kind == Kind::Position && r.seconds == 60; }));
    host.Post(PlayerProtocol::kClose);
    Join();
    std::vector<std::pair<double, int>> positions;
    for (const auto& r : sink.Reports())
        if (r.kind == Kind::Position)
            positions.emplace_back(r.seconds, r.percent);
    // 5000 is read as milliseconds, 5 s, and 5 of 120 seconds is 4.17 percent, reported as 4. 60 s
    // gives 50.
    std::vector<std::pair<double, int>> expected{{5, 4}, {60, 50}};
    EXPECT_EQ(positions, expected);
    EXPECT_GE(host.invalidated, 1);
}

TEST_F(PlayerWorkerTest, VideoOutputLineReportsBothSizes)
{
    WriteFakePlayer(folder, "echo 'Starting playback...'; echo 'VO: [x11] 160x120 => 320x240 Planar YV12 '");
    Start();
    ASSERT_TRUE(sink.WaitFor(Kind::VideoSize));
    host.Post(PlayerProtocol::kClose);
    Join();
    auto reports = sink.Reports();
    // reports[0] is the size, since "Starting playback..." gives no report.
    ASSERT_EQ(reports[0].kind, Kind::VideoSize);
    EXPECT_EQ(reports[0].displayedWidth, 320);
    EXPECT_EQ(reports[0].displayedHeight, 240);
    EXPECT_EQ(reports[0].sourceWidth, 160);
    EXPECT_EQ(reports[0].sourceHeight, 120);
    // "Loading..." at the start and again for the line before the first size.
    EXPECT_GE(host.loadingDrawn, 2);
}

TEST_F(PlayerWorkerTest, CommandsBecomeTheirLinesInOrder)
{
    WriteFakePlayer(folder, "echo 'ID_LENGTH=10'");
    Start();
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    host.Post(PlayerProtocol::kMute);
    host.Post(PlayerProtocol::kVolume, 80);
    host.Post(PlayerProtocol::kPause);
    host.Post(PlayerProtocol::kSeek, 42);
    host.Post(PlayerProtocol::kClose);
    Join();
    EXPECT_EQ(result, 0);
    std::vector<std::string> lines;
    // The worker sends get_time_pos on its own between commands, at times the test does not
    // control, so those lines are left out.
    for (const auto& line : RecordedLines(folder, "input"))
        if (line != "get_time_pos")
            lines.push_back(line);
    std::vector<std::string> expected{"mute", "volume 80 1", "pause", "seek 42.000000 2", "quit"};
    EXPECT_EQ(lines, expected);
    // The player ended by itself after "quit": the owner hears of it.
    EXPECT_EQ(sink.Count(Kind::End), 1u);
    // After the End report the length in the shared state is back to 0.
    EXPECT_DOUBLE_EQ(state.length, 0);
}

TEST_F(PlayerWorkerTest, AsksForThePositionWhenThePlayerIsQuiet)
{
    // The fake prints no position by itself. The only one comes as ANSWER after the worker asks,
    // so get_time_pos must be the player's first input line.
    WriteFakePlayer(folder, "echo 'ID_LENGTH=120'; ANSWER='ANS_TIME_POSITION=12'");
    Start();
    ASSERT_TRUE(sink.WaitFor(Kind::Position));
    host.Post(PlayerProtocol::kClose);
    Join();
    auto input = RecordedLines(folder, "input");
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input[0], "get_time_pos");
    auto reports = sink.Reports();
    // reports[0] is the length; reports[1] is the answered position.
    EXPECT_DOUBLE_EQ(reports[1].seconds, 12);
}

TEST_F(PlayerWorkerTest, BadPacketPausesAndNoPositionIsReportedUntilSeek)
{
    // The player stalls, then keeps printing positions the worker must not read
    // while paused.
    WriteFakePlayer(folder,
                    "echo 'ID_LENGTH=120'; echo 'bad packet len (0)'; sleep 0.3; echo 'ANS_TIME_POSITION=7';"
                    " ANSWER='ANS_TIME_POSITION=9'");
    Start();
    ASSERT_TRUE(Eventually([&] { return state.paused.load(); }));
    // 600 ms outlasts the 0.3 s stall and the position 7 printed after it, which must not be
    // reported while paused.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(sink.Count(Kind::Position), 0u);
    // While paused, the only input is the pause the worker sent on the bad packet, with no
    // position requests.
    EXPECT_EQ(RecordedLines(folder, "input"), std::vector<std::string>{"pause"});

    Seek(30);
    ASSERT_TRUE(sink.WaitFor(Kind::Position));
    host.Post(PlayerProtocol::kClose);
    Join();
    auto input = RecordedLines(folder, "input");
    ASSERT_GE(input.size(), 2u);
    EXPECT_EQ(input[1], "seek 30.000000 2");
    // The 7 printed during the pause was left unread rather than dropped, so it is the first
    // position reported after the seek.
    EXPECT_DOUBLE_EQ(sink.Reports()[1].seconds, 7);
}

TEST_F(PlayerWorkerTest, QuitMessageEndsThePlayerAtOnce)
{
    // The prefix leaves lines in the trace file unless the fake player is killed, so an empty
    // trace shows the player was ended outright.
    WriteFakePlayer(folder, std::string(kTraceUnlessKilled) + "echo 'ID_LENGTH=10'");
    Start();
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    host.Post(PlayerProtocol::kQuit);
    // At once: the worker ends the player as it takes the quit, with no further
    // pass of its loop, so it never waits for the player to do anything.
    ASSERT_TRUE(Eventually([&] { return finished || host.askedAfterQuit > 0; }));
    EXPECT_EQ(host.askedAfterQuit, 0) << "the worker went on with the player after the quit";
    // A worker that kept going after the quit would otherwise never return, and Join would hang.
    state.stopping = true; // lets a worker that went on end
    Join();
    EXPECT_EQ(RecordedLines(folder, "trace"), std::vector<std::string>{}) << "the player was not ended outright";
    EXPECT_EQ(sink.Count(Kind::End), 1u);
}

TEST_F(PlayerWorkerTest, StoppingWhileClosingSendsNoEndReport)
{
    WriteFakePlayer(folder, std::string(kTraceUnlessKilled) + "echo 'ID_LENGTH=10'");
    Start();
    ASSERT_TRUE(sink.WaitFor(Kind::Length));
    // With closing and stopping both set, the worker ends the player, returns 0 and sends no End
    // report.
    state.closing = true;
    state.stopping = true;
    Join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(RecordedLines(folder, "trace"), std::vector<std::string>{}) << "the player was not ended outright";
    EXPECT_EQ(sink.Count(Kind::End), 0u);
}

TEST_F(PlayerWorkerTest, NothingToPlayIntoOrNoPlayerEndsAtOnce)
{
    // With no video window the worker returns -1 without starting the player, so the fake never
    // writes its args file.
    host.hasWindow = false;
    WriteFakePlayer(folder, "echo 'ID_LENGTH=10'");
    Start();
    Join();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(fs::exists(folder / "player" / "args"));

    host.hasWindow = true;
    // With the window back but no player program, it again returns -1.
    fs::remove(folder / "player" / "dvdplayer");
    Start();
    Join();
    EXPECT_EQ(result, -1);
    // The same sink serves both runs, so an empty list means neither run reported anything.
    EXPECT_TRUE(sink.Reports().empty());
}

TEST_F(PlayerWorkerTest, FileNamesReachThePlayerUnchangedAfterTheOptions)
{
    fs::path dashed = folder / "-vo null.avi";
    std::ofstream(dashed) << "x";
    WriteFakePlayer(folder, "exit 0");
    job.command = MakePlayerCommand(5, {L"-vo null.avi"});
    job.durationFile = L"-vo null.avi";
    // Started by hand rather than through Start, so the command keeps the bare name "-vo null.avi"
    // instead of a full path.
    worker = std::thread([this] { result = RunPlayerWorker(job, state, host, &sink); });
    Join();
    auto args = RecordedLines(folder, "args");
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[args.size() - 2], "--");
    EXPECT_EQ(args.back(), "-vo null.avi");
    EXPECT_EQ(sink.Count(Kind::End), 1u);
}
