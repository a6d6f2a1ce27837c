// dvdbuild makes the ISO image and burns the disc the project file asks for,
// after the DVD-Video folder.
#include "tests/support/disc_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

// Each run gets TMPDIR in its scratch folder, so the build's work folder is its
// own and builds of other tests running beside it never share one.
namespace {

// Builds a minimal project with one title holding one chapter whose file is `clip`. `burn` goes
// into the Burn element unescaped, so each test chooses its ISO and disc options there. Tag
// spellings such as Volumn and DiscLable are kept exactly as written, because changing them
// changes the file the tool receives.
std::string ProjectFile(const fs::path& clip, const std::string& burn)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Daskeno>"
           "<titles><title Alias=\"One\"><Chapter><Label>One</Label><FilePath>" + clip.string() +
           "</FilePath></Chapter></title></titles>"
           "<menu><TemplateNum>1</TemplateNum><BackgroundMusic></BackgroundMusic><BackgroundImage></BackgroundImage></menu>"
           "<Setting><General><Project>One</Project><capacity>0</capacity><Priority>1</Priority>"
           "<ThreadCount>0</ThreadCount><PSNR>0</PSNR></General><Video><Format>0</Format><Encode>0</Encode>"
           "<Bitrate>0</Bitrate><Aspect>0</Aspect><isMP2>0</isMP2></Video><Audio><Volumn>100</Volumn>"
           "<Channels>1</Channels><Bitrate>1</Bitrate></Audio><Playback><Finish>0</Finish><Loop>0</Loop></Playback>"
           "</Setting><Burn>" + burn + "</Burn></Daskeno>";
}

} // namespace

// Turns on both the ISO image and the disc burn with the same label, so both outputs can be
// checked by their volume id.
TEST(DvdbuildOutput, WritesTheImageBesideTheFolderAndBurnsTheDisc)
{
    ScratchFolder scratch;
    fs::path clip = scratch / "clip.mp4";
    // Makes a one-second 320x240 test picture with a tone through ffmpeg's lavfi sources;
    // -shortest ends the file at the shorter of the two streams.
    ASSERT_EQ(std::system(("/usr/bin/ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=320x240:rate=25:duration=1"
                           " -f lavfi -i sine=duration=1 -c:v mpeg4 -c:a aac -shortest -y " + Quoted(clip))
                              .c_str()),
              0);
    WriteText(scratch / "project.kzv",
                   ProjectFile(clip, "<ISO>1</ISO><ISOLabel>Vol.1</ISOLabel><BurnDisc>1</BurnDisc>"
                                     "<DiscLable>Vol.1</DiscLable>"));
    fs::path output = scratch / "output";
    fs::path target = scratch / "disc.img";
    // The drive is a stdio: target on a plain file, and the test expects the burn to land in
    // disc.img. The variable is set in this process's environment, so the child shell inherits it.
    setenv("DISCFIRE_DRIVES", ("stdio:" + target.string()).c_str(), 1);
    int status = 0;
    std::string printed = CommandOutput("TMPDIR=" + Quoted(scratch.Path()) + " " + Quoted(fs::path(DASKENO_BIN_DIR) / "dvdbuild") + " " +
                                            Quoted(scratch / "project.kzv") + " " + Quoted(output),
                                        &status);
    // Cleared straight after the run so the setting does not reach later tests in the same
    // process. An ASSERT above it would return early and skip this.
    unsetenv("DISCFIRE_DRIVES");
    ASSERT_EQ(status, 0) << printed;
    EXPECT_TRUE(fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    // The image is expected inside the output folder, named after ISOLabel with a .ISO suffix.
    EXPECT_EQ(IsoVolumeId(output / "Vol.1.ISO"), "Vol.1");
    EXPECT_EQ(IsoVolumeId(target), "Vol.1");
    // The status lines are matched verbatim against the tool's combined output.
    EXPECT_NE(printed.find("status ISO Image has finished Creating."), std::string::npos);
    EXPECT_NE(printed.find("status packaging dvd disc finished."), std::string::npos);
}

TEST(DvdbuildOutput, AProjectWithoutOutputChoicesMakesOnlyTheFolder)
{
    ScratchFolder scratch;
    fs::path clip = scratch / "clip.mp4";
    ASSERT_EQ(std::system(("/usr/bin/ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=320x240:rate=25:duration=1"
                           " -f lavfi -i sine=duration=1 -c:v mpeg4 -c:a aac -shortest -y " + Quoted(clip))
                              .c_str()),
              0);
    WriteText(scratch / "project.kzv",
                   ProjectFile(clip, "<ISO>0</ISO><ISOLabel>x</ISOLabel><BurnDisc>0</BurnDisc><DiscLable>x</DiscLable>"));
    fs::path output = scratch / "output";
    int status = 0;
    std::string printed = CommandOutput("TMPDIR=" + Quoted(scratch.Path()) + " " + Quoted(fs::path(DASKENO_BIN_DIR) / "dvdbuild") + " " +
                                            Quoted(scratch / "project.kzv") + " " + Quoted(output),
                                        &status);
    ASSERT_EQ(status, 0) << printed;
    // With ISO and BurnDisc both 0, the output folder holds exactly one entry, so no image file
    // was written beside the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
}
