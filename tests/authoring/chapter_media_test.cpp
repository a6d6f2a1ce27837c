/*
 * Checks that the chapter marks text lists each chapter's start time as a running sum of the
 * durations before it. It also checks that display aspect strings parse to a ratio, and that a
 * chapter's aspect and duration come back after being set.
 */
#include "core/chapter_media.h"

#include <gtest/gtest.h>

namespace {
TEST(ChapterMedia, MarksAtTheJoinsOfTheChapters)
{
    // Durations are in seconds, and the last one never adds a mark. So 61.5, 2.04, 3 gives marks
    // at 0, 61.5 and 63.54; 3600 switches on the hours field; two zero durations and no chapters
    // both leave only the zero mark.
    struct {
        std::vector<double> durations;
        const wchar_t* marks;
    } cases[] = {
        {{2.0}, L"0:00.000"},
        {{2.0, 1.96}, L"0:00.000,0:02.000"},
        {{61.5, 2.04, 3}, L"0:00.000,1:01.500,1:03.540"},
        {{3600, 1}, L"0:00.000,1:00:00.000"},
        {{0, 0}, L"0:00.000"},
        {{}, L"0:00.000"},
    };
    for (const auto& c : cases) {
        Title title;
        for (double d : c.durations) {
            auto* chapter = new Chapter;
            SetChapterDuration(*chapter, d);
            title.m_chapters.emplace_back(chapter);
        }
        EXPECT_EQ(ChapterMarksText(title), c.marks);
    }
}

TEST(ChapterMedia, DisplayAspect)
{
    EXPECT_DOUBLE_EQ(ParseDisplayAspect(L"DAR 16:9"), 16.0 / 9);
    EXPECT_DOUBLE_EQ(ParseDisplayAspect(L"4:3"), 4.0 / 3);
    EXPECT_EQ(ParseDisplayAspect(L""), 0);
    EXPECT_EQ(ParseDisplayAspect(L"DAR 0:1"), 0);
    Chapter chapter;
    EXPECT_EQ(GetChapterDisplayAspect(chapter), 0);
    SetChapterDisplayAspect(chapter, 16.0 / 9);
    // The stored aspect only has to come back within 1e-4.
    EXPECT_NEAR(GetChapterDisplayAspect(chapter), 16.0 / 9, 1e-4);
    EXPECT_EQ(GetChapterDuration(chapter), 0);
    SetChapterDuration(chapter, 2.5);
    EXPECT_DOUBLE_EQ(GetChapterDuration(chapter), 2.5);
}
} // namespace
