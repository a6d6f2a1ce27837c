// A chapter's thumbnail keeps the picture's shape: a clip of another shape than
// the box, an anamorphic one or one filmed upright sits between black bars.
#include "ui/pages/source/snapshot_grab.h"

#include "platform/graphics/picture.h"
#include "platform/system/process_info.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shell_commands.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

bool Bright(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200;
}

bool Dark(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 40 && ((pixel >> 8) & 0xFF) < 40 && (pixel & 0xFF) < 40;
}

}  // namespace

TEST(ChapterThumbnail, ThePictureKeepsItsShapeBetweenBars)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "bin");
    const std::string ffmpeg = CommandOutput("command -v ffmpeg");
    ASSERT_FALSE(ffmpeg.empty());
    fs::create_symlink(ffmpeg.substr(0, ffmpeg.find('\n')), scratch / "bin" / "ffmpeg");
    SetProgramFolder(scratch / "bin");

    // Each clip is white, with a little noise so that its picture is not too
    // small for the encoder's report; the box is 320x240. The thumbnail must be
    // black at the sides (or at the top and bottom) and white in the middle.
    const fs::path landscape = scratch / "landscape.mp4";
    ASSERT_TRUE(RunShell("ffmpeg -v error -y -f lavfi -i color=white:size=160x90:rate=25:duration=1,noise=alls=20:allf=t -c:v libx264 "
                         "-pix_fmt yuv420p " + Quoted(landscape)));
    const std::string encode = " -c:v libx264 -pix_fmt yuv420p";
    struct Case {
        const char* name;
        std::string make;
        bool sideBars;
    } cases[] = {
        {"portrait.mp4", "-f lavfi -i color=white:size=90x160:rate=25:duration=1,noise=alls=20:allf=t" + encode, true},
        {"phone.mp4", "-i " + Quoted(landscape) + " -c copy -metadata:s:v rotate=90", true},
        {"wide.mp4", "-f lavfi -i color=white:size=320x90:rate=25:duration=1,noise=alls=20:allf=t" + encode, false},
        {"anamorphic.mp4", "-f lavfi -i color=white:size=160x160:rate=25:duration=1,setsar=3,noise=alls=20:allf=t" + encode, false},
    };
    for (const Case& c : cases) {
        const fs::path clip = scratch / c.name;
        ASSERT_TRUE(RunShell("ffmpeg -v error -y " + c.make + " " + Quoted(clip))) << c.name;
        const fs::path thumb = scratch / (std::string(c.name) + ".png");
        ASSERT_TRUE(GrabSnapshot(clip, thumb, 0.5, 320, 240, L"ffmpeg")) << c.name;
        SurfacePtr picture = LoadPicture(thumb);
        ASSERT_TRUE(picture) << c.name;
        ASSERT_EQ(picture->Width(), 320);
        ASSERT_EQ(picture->Height(), 240);
        EXPECT_TRUE(Bright(picture->Pixel(160, 120))) << c.name << ": no picture in the middle";
        const int barX = c.sideBars ? 4 : 160, barY = c.sideBars ? 120 : 4;
        EXPECT_TRUE(Dark(picture->Pixel(barX, barY))) << c.name << ": the picture is stretched to the box";
    }
    SetProgramFolder({});
}
