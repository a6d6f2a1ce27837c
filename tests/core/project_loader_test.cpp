// The loader's refusals that need no probe: each is found before any tool runs
// and names the file or the count that is wrong.
#include "core/project_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class ProjectLoaderChecks : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "loader.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / "clip.mp4") << "not probed";
        ASSERT_EQ(mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    ProjectFileRecord Record(int titles, int chapters)
    {
        ProjectFileRecord record;
        for (int t = 0; t < titles; ++t) {
            ProjectFileTitle title;
            for (int c = 0; c < chapters; ++c)
                title.chapters.push_back({L"", L"clip.mp4"});
            record.titles.push_back(title);
        }
        return record;
    }

    fs::path dir;
};

TEST_F(ProjectLoaderChecks, RefusalsBeforeAnyProbe)
{
    struct Case {
        std::function<void(ProjectFileRecord&)> change;
        std::string says;
    };
    const std::string d = dir.string();
    const Case cases[] = {
        {[this](ProjectFileRecord& r) { r = Record(100, 1); }, "the project has 100 titles; a DVD holds at most 99"},
        {[this](ProjectFileRecord& r) { r = Record(64, 1); },
         "the project has 64 titles; a disc made by this program holds at most 63"},
        {[this](ProjectFileRecord& r) {
             r = Record(2, 1);
             r.titles[1].chapters.resize(100, {L"", L"clip.mp4"});
         },
         "title 2 has 100 chapters; a DVD title holds at most 99"},
        {[](ProjectFileRecord& r) { r.titles[0].chapters[0].filePath = L"gone.mp4"; },
         "title 1, chapter 1: the chapter file " + d + "/gone.mp4 does not exist"},
        {[](ProjectFileRecord& r) { r.titles[0].chapters[0].filePath = L"pipe.mp4"; },
         "title 1, chapter 1: the chapter file " + d + "/pipe.mp4 is not a regular file"},
        {[](ProjectFileRecord& r) { r.titles[0].chapters[0].filePath = L"."; },
         "title 1, chapter 1: the chapter file " + d + "/. is not a regular file"},
        {[](ProjectFileRecord& r) {
             r.titles.insert(r.titles.begin(), ProjectFileTitle{});
             r.titles[1].chapters.push_back({L"", L""});
         },
         "title 1, chapter 2: no chapter file is named"},
        {[](ProjectFileRecord& r) { r.backgroundImage = L"фон.png"; },
         "the background picture " + d + "/\xD1\x84\xD0\xBE\xD0\xBD.png does not exist"},
        {[](ProjectFileRecord& r) { r.backgroundMusic = L"pipe.mp4"; },
         "the background music " + d + "/pipe.mp4 is not a regular file"},
    };
    for (const Case& c : cases) {
        ProjectFileRecord record = Record(1, 1);
        c.change(record);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        LoadedProject loaded = ProjectFromRecord(record, dir, dir / "out", error);
        EXPECT_FALSE(loaded.project);
        EXPECT_EQ(error, c.says);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.says;
    }
}

TEST_F(ProjectLoaderChecks, AProjectFileThatCannotBeReadSaysWhy)
{
    std::string error;
    EXPECT_FALSE(LoadProject(dir / "pipe.mp4", dir / "out", error).project);
    EXPECT_EQ(error, "cannot read the project file " + (dir / "pipe.mp4").string() + ": it is not a regular file");
    EXPECT_FALSE(LoadProject(dir / "none.kzv", dir / "out", error).project);
    EXPECT_EQ(error, "cannot read the project file " + (dir / "none.kzv").string() + ": there is no such file");
    EXPECT_FALSE(fs::exists(dir / "out"));
}
} // namespace
