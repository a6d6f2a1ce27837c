// Still frames taken without a window by the real encoder: the frame at the
// asked time, black frames skipped and the run repeated, the size the video
// shows at, hostile file names, captures side by side, and a hanging encoder.
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "snapshot/app_module_stillgrab.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <thread>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

const fs::path kEncoder = "/usr/bin/ffmpeg";

std::wstring W(const fs::path& path)
{
    return PathText(path);
}

// testsrc2 of `seconds` at 25 fps, 320x240, H.264.
fs::path PictureClip(int seconds)
{
    std::string source = "testsrc2=size=320x240:rate=25:duration=" + std::to_string(seconds);
    return Clip("capture_" + std::to_string(seconds) + "s.mp4",
                {"-f", "lavfi", "-i", source, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25"});
}

// `black` seconds of black, then `picture` seconds of testsrc2.
fs::path BlackThenPicture(int black, int picture)
{
    std::string filter = "color=black:size=320x240:rate=25:duration=" + std::to_string(black) +
                         "[b];testsrc2=size=320x240:rate=25:duration=" + std::to_string(picture) +
                         "[p];[b][p]concat=n=2:v=1:a=0";
    return Clip("black" + std::to_string(black) + "_picture" + std::to_string(picture) + ".mp4",
                {"-f", "lavfi", "-i", filter, "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}

// Frame `number` of `clip` as ffmpeg itself writes it as a JPEG picture, with
// the same encoder settings as a capture.
SurfacePtr ReferenceJpeg(const fs::path& clip, int number)
{
    fs::path folder = FreshFolder("jpeg_" + clip.stem().string() + "_" + std::to_string(number));
    fs::path file = folder / "reference.jpg";
    std::string select = "select=eq(n\\," + std::to_string(number) + ")";
    if (RunProgram({kEncoder.string(), "-v", "error", "-i", clip.string(), "-vf", select, "-vframes", "1",
                    file.string()}) != 0)
        return nullptr;
    return LoadPicture(file);
}

// Answered by a child process that could not set up its small file system.
constexpr int kNoSmallFolder = 77;

bool WriteText(const char* file, const std::string& text)
{
    int fd = open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// Runs `body` in a child process that sees a file system of `bytes` bytes at
// `folder` (a new mount in a namespace of its own, so nothing outside sees it
// and nothing needs privileges); answers the body's result, kNoSmallFolder
// when the system allows no such namespace.
int InSmallFileSystem(const fs::path& folder, size_t bytes, const std::function<int()>& body)
{
    pid_t child = fork();
    if (child < 0)
        return kNoSmallFolder;
    if (child == 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
            _exit(kNoSmallFolder);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Fills a folder until nothing more fits.
void Fill(const fs::path& folder)
{
    std::ofstream out(folder / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())))
        ;
}

// Compares a captured JPEG with ffmpeg's own picture of frame `number`.
double MatchWithFrame(const fs::path& captured, const fs::path& clip, int number)
{
    SurfacePtr picture = LoadPicture(captured);
    SurfacePtr reference = ReferenceJpeg(clip, number);
    if (!picture || !reference)
        return 0;
    return Psnr(*picture, *reference);
}

TEST(StillgrabCaptureTest, SingleFrameOfALongFileComesFromOneSecond)
{
    fs::path clip = PictureClip(12);
    ASSERT_FALSE(clip.empty());
    fs::path out = FreshFolder("capture_long") / "frame.jpg";
    CAppModuleStillgrab module(kEncoder);
    SIZE size;
    // Start 0 on a file longer than ten seconds: the frame at 1 s (frame 25).
    ASSERT_EQ(module.CaptureImage(W(clip).c_str(), W(out).c_str(), 0.0f, &size), S_OK);
    EXPECT_EQ(size, (SIZE{320, 240}));
    double match = MatchWithFrame(out, clip, 25);
    EXPECT_GE(match, 30.0);
    EXPECT_GT(match, MatchWithFrame(out, clip, 24));
    EXPECT_GT(match, MatchWithFrame(out, clip, 26));
    EXPECT_EQ(module.Capture().RunCount(), 1);
}

TEST(StillgrabCaptureTest, SeveralFramesFromTheStartTime)
{
    fs::path clip = PictureClip(12);
    ASSERT_FALSE(clip.empty());
    fs::path folder = FreshFolder("capture_several");
    std::vector<fs::path> files = {folder / "a.jpg", folder / "b.jpg", folder / "c.jpg"};
    std::vector<std::wstring> names = {W(files[0]), W(files[1]), W(files[2])};
    const wchar_t* outputs[] = {names[0].c_str(), names[1].c_str(), names[2].c_str()};
    CAppModuleStillgrab module(kEncoder);
    ASSERT_EQ(module.CaptureImages(W(clip).c_str(), outputs, 3, 8.0f, nullptr), S_OK);
    // Three frames asked for and copied, none black: frames 200, 201, 202, from one run.
    EXPECT_NE(module.Capture().LastCommand().find(L"-vframes 3"), std::wstring::npos);
    EXPECT_EQ(module.Capture().RunCount(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(MatchWithFrame(files[i], clip, 200 + i), 30.0) << i;
}

TEST(StillgrabCaptureTest, BlackFramesAreSkippedByRepeatingLater)
{
    fs::path clip = BlackThenPicture(2, 2);
    ASSERT_FALSE(clip.empty());
    fs::path out = FreshFolder("capture_black") / "frame.jpg";
    CAppModuleStillgrab module(kEncoder);
    // A four-second file keeps start 0: the passes at 0 s and 1 s meet black
    // frames only, each in two runs (the frame asked for, then the next).
    ASSERT_EQ(module.CaptureImage(W(clip).c_str(), W(out).c_str(), 0.0f, nullptr), S_OK);
    EXPECT_EQ(module.Capture().PassCount(), 3);
    EXPECT_EQ(module.Capture().RunCount(), 5);
    EXPECT_FALSE(IsBlackFrame(out));
    EXPECT_GE(MatchWithFrame(out, clip, 50), 30.0);
}

TEST(StillgrabCaptureTest, FramesAfterABlackOneComeFromASecondRun)
{
    // Black up to frame 49, pictures from frame 50 on (times in mid-frame). The
    // frames looked at are the ones a single run of twice the count would give.
    fs::path clip = BlackThenPicture(2, 2);
    ASSERT_FALSE(clip.empty());
    struct Case {
        const char* name;
        float start;
        std::vector<int> frames;  // what each output holds
        int passes, runs;
    };
    for (const Case& c : {
             // Count 1, frame 1 black, frame 2 not: frame 2, no repetition.
             Case{"one_after_black", 1.97f, {50}, 1, 2},
             // Count 1, frames 1 and 2 black: repeated one second later.
             Case{"two_black", 1.90f, {72}, 2, 3},
             // Count 2: frame 1 black, 2 copied, 3 from the second run.
             Case{"count_two", 1.97f, {50, 51}, 1, 2},
             // Count 2 past the black: one run of two frames.
             Case{"no_black", 2.01f, {50, 51}, 1, 1},
         }) {
        fs::path folder = FreshFolder(std::string("capture_after_black_") + c.name);
        std::vector<std::wstring> names;
        for (size_t i = 0; i < c.frames.size(); ++i)
            names.push_back(W(folder / (std::to_string(i) + ".jpg")));
        std::vector<const wchar_t*> outputs;
        for (const std::wstring& name : names)
            outputs.push_back(name.c_str());
        CAppModuleStillgrab module(kEncoder);
        ASSERT_EQ(module.CaptureImages(W(clip).c_str(), outputs.data(), static_cast<int>(outputs.size()), c.start,
                                       nullptr),
                  S_OK)
            << c.name;
        EXPECT_EQ(module.Capture().PassCount(), c.passes) << c.name;
        EXPECT_EQ(module.Capture().RunCount(), c.runs) << c.name;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const fs::path file = folder / (std::to_string(i) + ".jpg");
            const double match = MatchWithFrame(file, clip, c.frames[i]);
            EXPECT_GE(match, 30.0) << c.name << " " << i;
            EXPECT_GT(match, MatchWithFrame(file, clip, c.frames[i] + 1)) << c.name << " " << i;
        }
    }
}

TEST(StillgrabCaptureTest, AFileReplacedUnderItsNameIsReadAnew)
{
    // What is known of a file is kept between grabs only while the file is the same.
    fs::path folder = FreshFolder("capture_replaced");
    fs::path file = folder / "clip.mp4";
    fs::path out = folder / "frame.jpg";
    fs::path small = Clip("capture_small_3s.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=3",
                                                   "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    fs::path large = PictureClip(12);
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(large.empty());
    CAppModuleStillgrab module(kEncoder);
    SIZE size{};
    fs::copy_file(large, file);
    ASSERT_EQ(module.CaptureImage(W(file).c_str(), W(out).c_str(), 8.0f, &size), S_OK);
    EXPECT_EQ(size, (SIZE{320, 240}));
    EXPECT_GE(MatchWithFrame(out, large, 200), 30.0);

    fs::copy_file(small, file, fs::copy_options::overwrite_existing);
    EXPECT_EQ(module.CaptureImage(W(file).c_str(), W(out).c_str(), 1.0f, &size), S_OK);
    EXPECT_EQ(size, (SIZE{160, 120}));
    EXPECT_GE(MatchWithFrame(out, small, 25), 30.0);
    // Eight seconds lie past the end of the file now there.
    EXPECT_EQ(module.CaptureImage(W(file).c_str(), W(out).c_str(), 8.0f, &size), E_FAIL);
}

TEST(StillgrabCaptureTest, AllBlackFailsAfterTenRuns)
{
    fs::path clip = Clip("all_black_12s.mp4", {"-f", "lavfi", "-i", "color=black:size=160x120:rate=25:duration=12",
                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    fs::path out = FreshFolder("capture_all_black") / "frame.jpg";
    CAppModuleStillgrab module(kEncoder);
    const wchar_t* outputs[] = {nullptr};
    std::wstring name = W(out);
    outputs[0] = name.c_str();
    EXPECT_EQ(module.CaptureImages(W(clip).c_str(), outputs, 1, 0.0f, nullptr), E_FAIL);
    EXPECT_EQ(module.Capture().PassCount(), FrameCapture::kDepthLimit);
    EXPECT_EQ(module.Capture().RunCount(), 2 * FrameCapture::kDepthLimit);
    EXPECT_FALSE(fs::exists(out));
}

TEST(StillgrabCaptureTest, SizeIsTheDisplaySize)
{
    // 160x120 pixels shown twice as wide.
    fs::path clip = Clip("wide_pixels.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-vf",
                                             "setsar=2/1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    fs::path out = FreshFolder("capture_size") / "frame.jpg";
    CAppModuleStillgrab module(kEncoder);
    SIZE size{-1, -1};
    ASSERT_EQ(module.CaptureImage(W(clip).c_str(), W(out).c_str(), 0.5f, &size), S_OK);
    EXPECT_EQ(size, (SIZE{320, 120}));
}

TEST(StillgrabCaptureTest, HostileFileNamesAreJustNames)
{
    fs::path clip = PictureClip(3);
    ASSERT_FALSE(clip.empty());
    fs::path folder = FreshFolder("capture_hostile");
    const std::string name = "it's \"a\" $(touch pwned) `touch pwned2` ; touch pwned3 \xc3\xbc\xc3\x9f \xe6\x97\xa5.mp4";
    fs::copy_file(clip, folder / name);
    fs::path out = folder / "out \"$(touch pwned4)\" \xc3\xa9.jpg";
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    CAppModuleStillgrab module(kEncoder);
    // A relative name, as a caller in this folder would give it.
    HRESULT hr = module.CaptureImage(Utf8ToWide(name).c_str(), W(out).c_str(), 1.0f, nullptr);
    fs::current_path(before);
    ASSERT_EQ(hr, S_OK);
    EXPECT_GE(MatchWithFrame(out, clip, 25), 30.0);
    for (const char* planted : {"pwned", "pwned2", "pwned3", "pwned4"}) {
        EXPECT_FALSE(fs::exists(folder / planted)) << planted;
        EXPECT_FALSE(fs::exists(before / planted)) << planted;
    }
}

// The longest name the file system takes: the picture is written under it,
// with nothing left beside it.
TEST(StillgrabCaptureTest, AnOutputNameOfTheLongestLengthIsWritten)
{
    fs::path clip = PictureClip(3);
    ASSERT_FALSE(clip.empty());
    fs::path folder = FreshFolder("capture_longest_name");
    const fs::path out = folder / (std::string(251, 'n') + ".jpg");
    CAppModuleStillgrab module(kEncoder);
    ASSERT_EQ(module.CaptureImage(W(clip).c_str(), W(out).c_str(), 1.0f, nullptr), S_OK);
    EXPECT_GE(MatchWithFrame(out, clip, 25), 30.0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(StillgrabCaptureTest, PercentSignsInTheTemporaryFolderAreJustNames)
{
    fs::path clip = PictureClip(3);
    ASSERT_FALSE(clip.empty());
    fs::path temp = FreshFolder("capture_percent") / "tmp%d %s %%";
    fs::create_directories(temp);
    fs::path out = FreshFolder("capture_percent_out") / "frame.jpg";
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", temp.c_str(), 1);
    CAppModuleStillgrab module(kEncoder);
    HRESULT hr = module.CaptureImage(W(clip).c_str(), W(out).c_str(), 1.0f, nullptr);
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_EQ(hr, S_OK);
    EXPECT_GE(MatchWithFrame(out, clip, 25), 30.0);
    // The scratch folder went where it was told, and went away again.
    EXPECT_TRUE(fs::is_empty(temp / ("daskeno-" + std::to_string(getuid()))));
}

TEST(StillgrabCaptureTest, TwoCapturesAtOnceBothSucceed)
{
    fs::path clip = PictureClip(12);
    fs::path other = BlackThenPicture(2, 2);
    ASSERT_FALSE(clip.empty());
    ASSERT_FALSE(other.empty());
    fs::path folder = FreshFolder("capture_parallel");
    const fs::path workingFolder = fs::current_path();
    HRESULT results[2] = {E_UNEXPECTED, E_UNEXPECTED};
    std::thread first([&] {
        CAppModuleStillgrab module(kEncoder);
        results[0] = module.CaptureImage(W(clip).c_str(), W(folder / "first.jpg").c_str(), 6.0f, nullptr);
    });
    std::thread second([&] {
        CAppModuleStillgrab module(kEncoder);
        results[1] = module.CaptureImage(W(other).c_str(), W(folder / "second.jpg").c_str(), 0.0f, nullptr);
    });
    first.join();
    second.join();
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results[1], S_OK);
    EXPECT_GE(MatchWithFrame(folder / "first.jpg", clip, 150), 30.0);
    EXPECT_GE(MatchWithFrame(folder / "second.jpg", other, 50), 30.0);
    EXPECT_EQ(fs::current_path(), workingFolder);
}

TEST(StillgrabCaptureTest, AnEncoderThatStaysSilentIsEnded)
{
    fs::path clip = PictureClip(3);
    ASSERT_FALSE(clip.empty());
    fs::path folder = FreshFolder("capture_stall");
    CAppModuleStillgrab module(fs::path(DASKENO_TEST_DIR) / "SilentEncoder");
    module.Capture().SetStallLimit(1000);
    const wchar_t* outputs[] = {nullptr};
    std::wstring out = W(folder / "frame.jpg");
    outputs[0] = out.c_str();
    EXPECT_EQ(module.CaptureImages(W(clip).c_str(), outputs, 1, 0.0f, nullptr), E_FAIL);
    EXPECT_EQ(module.Capture().RunCount(), 1);
    EXPECT_FALSE(fs::exists(folder / "frame.jpg"));
}

TEST(StillgrabCaptureTest, APipeIsRefusedWithoutBeingOpened)
{
    // Nobody writes to the pipe: opening it for reading would wait for good.
    fs::path folder = FreshFolder("capture_fifo");
    fs::path fifo = folder / "input.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    CAppModuleStillgrab module(kEncoder);
    std::wstring out = W(folder / "frame.jpg");
    const wchar_t* outputs[] = {out.c_str()};
    SIZE size{-1, -1};
    // With and without the size, one frame and several, start 0 (which measures the file's length).
    EXPECT_EQ(module.CaptureImage(W(fifo).c_str(), out.c_str(), 0.0f, &size), E_FAIL);
    EXPECT_EQ(size, (SIZE{0, 0}));
    EXPECT_EQ(module.CaptureImage(W(fifo).c_str(), out.c_str(), 2.0f, nullptr), E_FAIL);
    EXPECT_EQ(module.CaptureImages(W(fifo).c_str(), outputs, 1, 0.0f, &size), E_FAIL);
    EXPECT_EQ(module.Capture().RunCount(), 0);
    EXPECT_FALSE(fs::exists(folder / "frame.jpg"));
}

// Results of a capture in a child process, as exit codes.
int CaptureResult(HRESULT hr)
{
    return hr == S_OK ? 0 : hr == E_FAIL ? 1 : hr == E_ACCESSDENIED ? 2 : 3;
}

TEST(StillgrabCaptureTest, AFullTemporaryFolderIsAnError)
{
    fs::path clip = Clip("capture_large.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=2",
                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    fs::path temp = FreshFolder("capture_full_temp");
    fs::path out = FreshFolder("capture_full_temp_out") / "frame.jpg";
    // Room for less than one picture.
    int result = InSmallFileSystem(temp, 16 * 1024, [&] {
        setenv("TMPDIR", temp.c_str(), 1);
        CAppModuleStillgrab module(kEncoder);
        return CaptureResult(module.CaptureImage(W(clip).c_str(), W(out).c_str(), 1.0f, nullptr));
    });
    if (result == kNoSmallFolder)
        GTEST_SKIP() << "no mount namespace for a small file system";
    EXPECT_EQ(result, CaptureResult(E_FAIL));
    EXPECT_FALSE(fs::exists(out));
}

TEST(StillgrabCaptureTest, AFullOutputFolderKeepsNoCutPicture)
{
    fs::path clip = Clip("capture_large.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=2",
                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    fs::path folder = FreshFolder("capture_full_out");
    // A temporary folder of the test's own: inside the namespace the user is
    // another, whose usual folder may belong to someone else.
    fs::path temp = FreshFolder("capture_full_out_temp");
    int result = InSmallFileSystem(folder, 256 * 1024, [&] {
        setenv("TMPDIR", temp.c_str(), 1);
        Fill(folder);
        // Room for a little, not for a whole picture.
        std::error_code ignored;
        fs::resize_file(folder / "filler", fs::file_size(folder / "filler") - 16 * 1024, ignored);
        CAppModuleStillgrab module(kEncoder);
        HRESULT hr = module.CaptureImage(W(clip).c_str(), W(folder / "frame.jpg").c_str(), 1.0f, nullptr);
        // Only the filler is left.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++entries;
        return entries == 1 ? CaptureResult(hr) : 4;
    });
    if (result == kNoSmallFolder)
        GTEST_SKIP() << "no mount namespace for a small file system";
    EXPECT_EQ(result, CaptureResult(E_ACCESSDENIED));
}

} // namespace
