// Which objects of the project model are deleted, and how often.
#include "core/project.h"

#include "support/watched_deletes.h"

#include <gtest/gtest.h>

namespace {

// SetUp clears the watch list and the count, so deletes from earlier tests never add in.
class ProjectOwnership : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWatchedDeletes();
    }

    // Builds a title with `chapters` chapters, ids 0 upward, and watches the title and each
    // chapter. Deleting it fully should count 1 + chapters.
    Title* WatchedTitle(int chapters)
    {
        auto* title = new Title;
        WatchDeletes(title);
        for (int i = 0; i < chapters; ++i) {
            auto* chapter = new Chapter;
            chapter->m_id = i;
            WatchDeletes(chapter);
            title->m_chapters.emplace_back(chapter);
        }
        return title;
    }
};

TEST_F(ProjectOwnership, ProjectDeletesEveryTitleAndChapterOnce)
{
    auto* project = new CProject;
    project->AddTitle(WatchedTitle(3));
    project->AddTitle(WatchedTitle(3));
    EXPECT_EQ(WatchedDeletes(), 0);
    delete project;
    // Two titles of three chapters each: 2 titles plus 6 chapters.
    EXPECT_EQ(WatchedDeletes(), 2 + 6);
}

TEST_F(ProjectOwnership, CopiedTitlesDeleteOnlyTheirOwnChapters)
{
    Title* source = WatchedTitle(3);
    auto* copy = new Title(*source);
    WatchDeletes(copy);
    // The copy's chapters are watched apart from the source's, so the counts below tell whether
    // the copy holds chapters of its own.
    for (const auto& chapter : copy->m_chapters)
        WatchDeletes(chapter.get());
    delete source;
    EXPECT_EQ(WatchedDeletes(), 1 + 3);
    delete copy;
    EXPECT_EQ(WatchedDeletes(), 2 + 6);
}

TEST_F(ProjectOwnership, AssignmentDeletesTheChaptersItReplaces)
{
    Title* target = WatchedTitle(2);
    Title source;
    source.m_chapters.push_back(std::make_unique<Chapter>());
    *target = source;
    // Only target's two replaced chapters count; source's chapter is never watched.
    EXPECT_EQ(WatchedDeletes(), 2);
    ASSERT_EQ(target->m_chapters.size(), 1u);
    delete target;
    EXPECT_EQ(WatchedDeletes(), 3);
}

} // namespace
