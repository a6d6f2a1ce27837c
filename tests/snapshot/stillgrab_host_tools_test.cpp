// The module as its host program sees it: our host program, copied into a
// program folder laid out like the real one, loads Stillgrab.so through its
// factory, registers both classes, starts them and takes a frame with the
// encoder beside it.
#include "support/snapshot_fixture.h"

#include "platform/system/child_process.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

// A program folder with the host, the module and the encoder.
class HostFolder : public ProgramFolderLayout {
public:
    HostFolder()
    {
        Add(fs::path(DASKENO_TEST_DIR) / "StillgrabHost", "StillgrabHost");
        Add(fs::path(DASKENO_BIN_DIR) / "Stillgrab.so", "Stillgrab.so");
        fs::create_directories(Folder() / "encoder");
        fs::create_symlink("/usr/bin/ffmpeg", Folder() / "encoder" / "ffmpeg");
    }
};

// What the host printed, line by line.
std::vector<std::string> RunHost(const fs::path& folder, const std::vector<std::string>& arguments)
{
    ChildProcessSpec spec;
    spec.argv = {(folder / "StillgrabHost").string()};
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    ChildProcess child;
    if (!child.Spawn(spec))
        return {};
    child.CloseInput();
    std::string output;
    char buffer[4096];
    while (!child.OutputEnded()) {
        child.WaitForOutputOrEnd(-1);
        long n = child.ReadOutput(buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && child.HasEnded())
            break;
    }
    child.WaitForEnd(-1);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

TEST(StillgrabHostTest, LoadsTheModuleAndRegistersBothClasses)
{
    HostFolder folder;
    std::vector<std::string> expected = {
        "register-object=0x00000000",
        "register-class=0x00000000",
        "init=0x00000000",
        // The host's two modules, then the module's object and its listed class.
        "module={6EA5A959-E4BD-4D88-9F72-5D6843B026AF}",
        "module={70E5F067-15F7-49FA-90A3-01081AAB116B}",
        "module={C5812E94-CF24-430D-AF31-90F3A69FEF9E}",
        "module={76DADC8F-8539-46F4-AE0C-5A6492014B42}",
        // The module makes its snapshot dialog as the view of that name.
        "create-view=0x00000000",
        "view=SnapshotDialog",
        "destroy-view=0x00000000",
        "uninit=0x00000000",
    };
    std::vector<std::string> lines = RunHost(folder.Folder(), {"classes"});
    // The dialog traces where it keeps its pictures.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Snapshot temp folder: ", 0), 0u) << lines.front();
    lines.erase(lines.begin());
    EXPECT_EQ(lines, expected);
}

TEST(StillgrabHostTest, CapturesAFrameWithTheEncoderBesideTheHost)
{
    HostFolder folder;
    fs::path clip = StandardClip("host.mp4", 160, 120);
    ASSERT_FALSE(clip.empty());
    fs::path out = folder.Folder() / "frame.jpg";
    std::vector<std::string> lines = RunHost(folder.Folder(), {"capture", clip.string(), out.string()});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "capture=0x00000000 size=160x120");
    EXPECT_TRUE(fs::exists(out));
}

} // namespace
