// The dvdbuild harness end to end: a project file in, a DVD-Video folder out,
// through Discwright.so loaded from the program folder.
#include "core/project_file.h"
#include "support/build_fixture.h"

#include <gtest/gtest.h>

namespace {
class DvdBuild : public testing::Test {
protected:
    // Runs dvdbuild with its own temporary folder; the exit code and what it printed.
    int Run(const fs::path& project, std::string& printed)
    {
        const fs::path tmp = scratch.Path() / "tmp";
        fs::create_directories(tmp);
        const std::string marker = "exit=";
        printed = Capture("TMPDIR=" + Quoted(tmp) + " " + Quoted(fs::path(DASKENO_BIN_DIR) / "dvdbuild") + " " +
                          Quoted(project) + " " + Quoted(output) + " 2>&1; echo " + marker + "$?");
        const auto at = printed.rfind(marker);
        return at == std::string::npos ? -1 : std::stoi(printed.substr(at + marker.size()));
    }

    fs::path WriteProject(const std::vector<std::wstring>& chapters)
    {
        ProjectFileRecord record;
        ProjectFileTitle title;
        title.alias = L"Clip";
        for (const auto& file : chapters)
            title.chapters.push_back({L"Part", file});
        record.titles.push_back(title);
        record.templateNum = 1;
        record.format = 0;
        record.videoBitrate = 1;
        record.threadCount = 2;
        record.volume = L"100";
        record.channels = 1;
        const fs::path path = scratch.Path() / "project.kzv";
        EXPECT_TRUE(WriteProjectFile(path, record));
        return path;
    }

    ScratchFolder scratch;
    fs::path output = scratch.Path() / "disc";
};

TEST_F(DvdBuild, BuildsTheDvdVideoFolderOfAProjectFile)
{
    const fs::path clip = Clip("wide25.mp4", "-f lavfi -i testsrc2=size=192x108:rate=25:duration=2 -f lavfi -i "
                                             "sine=frequency=440:duration=2 -c:v libx264 -preset ultrafast -pix_fmt "
                                             "yuv420p -c:a aac -ac 2 -shortest");
    ASSERT_FALSE(clip.empty());
    std::string printed;
    ASSERT_EQ(Run(WriteProject({clip.wstring(), clip.wstring()}), printed), 0) << printed;
    EXPECT_NE(printed.find("step 0 video started"), std::string::npos) << printed;
    EXPECT_NE(printed.find("step 4 authoring finished"), std::string::npos) << printed;
    EXPECT_NE(printed.find("percent 100"), std::string::npos) << printed;
    const std::string lsdvd = Capture("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:04"), std::string::npos) << lsdvd;
    EXPECT_NE(lsdvd.find("Chapters: 02"), std::string::npos) << lsdvd;
}

TEST_F(DvdBuild, FailsWithTheReasonAndNoFolder)
{
    std::string printed;
    EXPECT_NE(Run(WriteProject({(scratch.Path() / "missing.mp4").wstring()}), printed), 0);
    EXPECT_NE(printed.find("cannot read the media file"), std::string::npos) << printed;
    EXPECT_NE(Run(scratch.Path() / "no-such-project.kzv", printed), 0);
    EXPECT_NE(printed.find("cannot read the project file"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(output / "dvd"));
}
} // namespace
