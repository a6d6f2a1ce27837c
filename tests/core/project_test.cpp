/*
 * Tests the project model: the starting values of Chapter, Title and CProject, and that AddTitle
 * keeps titles and menu entries in step. It also covers the aspect and TV-system texts, deep
 * copying of titles with their chapters, and assigning the settings bases into a project.
 * MakeChapter and MakeTitle fill the compared fields with values that differ from the defaults,
 * including non-ASCII text. ExpectSameChapter and ExpectIndependentCopy then compare those fields
 * one by one, so a field a copy dropped or shared shows up as a failure.
 */
#include "core/project.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each field set here differs from the starting value checked in NewObjectsStartAsDocumented, so a
// copy that fell back to a default would not match.
std::unique_ptr<Chapter> MakeChapter(int id, const wchar_t* name)
{
    auto chapter = std::make_unique<Chapter>();
    chapter->m_id = id;
    chapter->m_name = name;
    chapter->m_sourceFile = L"/media/клип.mkv";
    chapter->m_mediaInfo.text1 = L"mpeg4";
    // Only index 4 of numbers2 and index 1 of flags are set, and only those two entries are
    // compared in ExpectSameChapter.
    chapter->m_mediaInfo.numbers2[4] = 90;
    chapter->m_mediaInfo.flags[1] = 1;
    chapter->m_mediaInfo.text3 = L"00:01:30";
    chapter->m_matroska = true;
    chapter->m_videoStream = 1;
    chapter->m_audioStream = 2;
    chapter->m_width = 720;
    chapter->m_height = 576;
    chapter->m_channels = 6;
    chapter->m_frameRate = 25.0f;
    return chapter;
}

// The id 4, the snapshot path and the name with non-ASCII letters and "&" are what
// AddTitleAddsItsMenuEntry expects to find copied into the menu entry.
std::unique_ptr<Title> MakeTitle(int chapters)
{
    auto title = std::make_unique<Title>();
    title->m_id = 4;
    title->m_name = L"Урок & 课";
    title->m_snapshot = L"/snap/t.png";
    for (int i = 0; i < chapters; ++i)
        title->m_chapters.push_back(MakeChapter(i, (L"chapter " + std::to_wstring(i)).c_str()));
    title->m_frameRate = 23.976f;
    title->m_height = 480;
    title->m_width = 352;
    title->m_gopLength = 18;
    title->m_standard = TvStandard::NtscFilm;
    title->m_film = true;
    return title;
}

// EXPECT_STREQ compares the text of the string members, not their addresses, so equal text held in
// separate buffers passes.
void ExpectSameChapter(const Chapter& a, const Chapter& b)
{
    EXPECT_EQ(a.m_id, b.m_id);
    EXPECT_STREQ(a.m_name, b.m_name);
    EXPECT_STREQ(a.m_sourceFile, b.m_sourceFile);
    EXPECT_STREQ(a.m_mediaInfo.text1, b.m_mediaInfo.text1);
    EXPECT_STREQ(a.m_mediaInfo.text3, b.m_mediaInfo.text3);
    EXPECT_EQ(a.m_mediaInfo.numbers2[4], b.m_mediaInfo.numbers2[4]);
    EXPECT_EQ(a.m_mediaInfo.flags[1], b.m_mediaInfo.flags[1]);
    EXPECT_EQ(a.m_matroska, b.m_matroska);
    EXPECT_EQ(a.m_videoStream, b.m_videoStream);
    EXPECT_EQ(a.m_audioStream, b.m_audioStream);
    EXPECT_EQ(a.m_width, b.m_width);
    EXPECT_EQ(a.m_height, b.m_height);
    EXPECT_EQ(a.m_channels, b.m_channels);
    EXPECT_EQ(a.m_frameRate, b.m_frameRate);
}

// Equal fields, and chapters that are copies rather than shared.
void ExpectIndependentCopy(const Title& copy, const Title& source)
{
    EXPECT_EQ(copy.m_id, source.m_id);
    EXPECT_STREQ(copy.m_name, source.m_name);
    EXPECT_STREQ(copy.m_snapshot, source.m_snapshot);
    EXPECT_EQ(copy.m_frameRate, source.m_frameRate);
    EXPECT_EQ(copy.m_height, source.m_height);
    EXPECT_EQ(copy.m_width, source.m_width);
    EXPECT_EQ(copy.m_gopLength, source.m_gopLength);
    EXPECT_EQ(copy.m_standard, source.m_standard);
    EXPECT_EQ(copy.m_film, source.m_film);
    ASSERT_EQ(copy.m_chapters.size(), source.m_chapters.size());
    for (size_t i = 0; i < copy.m_chapters.size(); ++i) {
        // Different chapter pointers show the copy made chapters of its own; the field comparison
        // that follows shows they hold the same values.
        EXPECT_NE(copy.m_chapters[i], source.m_chapters[i]);
        ExpectSameChapter(*copy.m_chapters[i], *source.m_chapters[i]);
    }
}

TEST(ProjectModel, NewObjectsStartAsDocumented)
{
    Chapter chapter;
    EXPECT_EQ(chapter.m_id, -1);
    EXPECT_FLOAT_EQ(chapter.m_frameRate, 29.97f);
    EXPECT_TRUE(chapter.m_name.IsEmpty());
    EXPECT_TRUE(chapter.m_mediaInfo.text2.IsEmpty());

    Title title;
    EXPECT_EQ(title.m_id, -1);
    EXPECT_TRUE(title.m_chapters.empty());

    CProject project;
    EXPECT_EQ(project.m_menuKind, 1);
    EXPECT_TRUE(project.m_menuEntries.empty());
    EXPECT_EQ(project.m_menuWriter, nullptr);
    EXPECT_FALSE(project.m_hasMenu);
    EXPECT_TRUE(project.m_titles.empty());
    EXPECT_TRUE(project.m_backgroundMusic.empty());
    // The output folder starts at its string type's initial capacity, with nothing reserved beyond
    // it.
    EXPECT_EQ(project.m_outputFolder.GetCapacity(), ZntString::CString::kInitialCapacity);
}

TEST(ProjectModel, AddTitleNullChangesNothing)
{
    CProject project;
    project.AddTitle(MakeTitle(1).release());
    // A null title is ignored: afterwards there is still one title and one menu entry.
    project.AddTitle(nullptr);
    EXPECT_EQ(project.m_titles.size(), 1u);
    EXPECT_EQ(project.m_menuEntries.size(), 1u);
}

TEST(ProjectModel, AddTitleAddsItsMenuEntry)
{
    CProject project;
    Title* title = MakeTitle(2).release();
    project.AddTitle(title);
    ASSERT_EQ(project.m_titles.size(), 1u);
    EXPECT_EQ(project.m_titles[0].get(), title);
    ASSERT_EQ(project.m_menuEntries.size(), 1u);
    EXPECT_EQ(project.m_menuEntries[0].id, 4);
    EXPECT_STREQ(project.m_menuEntries[0].snapshot, L"/snap/t.png");
    EXPECT_STREQ(project.m_menuEntries[0].name, L"Урок & 课");
}

// Aspect 1 gives "16:9" and every other value, including -1, gives "4:3". Format 0 gives "pal" and
// 1 or 2 gives "ntsc", whatever the first chapter's rate. Format 3 follows the first title's first
// chapter: 25 gives "pal", 29.97 and 23.976 give "ntsc", and no title gives "ntsc".
TEST(ProjectModel, AspectAndTVSystemTexts)
{
    struct Case {
        int aspect;  // as the file stores them
        const wchar_t* aspectText;
        int format;
        const wchar_t* tvText;
        float firstRate = 0; // of the first title's first chapter; 0: no title
    };
    const Case cases[] = {
        {0, L"4:3", 0, L"pal"},
        {1, L"16:9", 1, L"ntsc"},
        {2, L"4:3", 2, L"ntsc"},
        {-1, L"4:3", 3, L"ntsc"},
        {0, L"4:3", 0, L"pal", 29.97f},
        {0, L"4:3", 1, L"ntsc", 25.0f},
        // Automatic: the standard every title is encoded to.
        {0, L"4:3", 3, L"pal", 25.0f},
        {0, L"4:3", 3, L"ntsc", 29.97f},
        {0, L"4:3", 3, L"ntsc", 23.976f},
    };
    for (const Case& c : cases) {
        CProject project;
        project.m_aspect = static_cast<AspectRatio>(c.aspect);
        project.m_videoFormat = static_cast<VideoFormat>(c.format);
        // Only cases with a rate get a title, holding one chapter of that rate, so the zero-rate
        // cases test a project with no titles.
        if (c.firstRate > 0) {
            auto* title = new Title;
            title->m_chapters.push_back(std::make_unique<Chapter>());
            title->m_chapters.back()->m_frameRate = c.firstRate;
            project.AddTitle(title);
        }
        EXPECT_STREQ(project.GetAspectText(), c.aspectText) << c.aspect;
        EXPECT_STREQ(project.GetTVSystemText(), c.tvText) << c.format;
    }
}

// Both the copy constructor and assignment must build chapters of their own; assignment also drops
// the target's one "replaced" chapter in favour of the source's three.
TEST(ProjectModel, CopyingATitleCopiesItsChapters)
{
    std::unique_ptr<Title> source = MakeTitle(3);
    auto copy = std::make_unique<Title>(*source);
    ExpectIndependentCopy(*copy, *source);

    Title assigned;
    assigned.m_chapters.push_back(MakeChapter(0, L"replaced"));
    assigned = *source;
    ExpectIndependentCopy(assigned, *source);

    // Each copy lives on after the others are gone.
    source.reset();
    EXPECT_STREQ(copy->m_chapters[2]->m_name, L"chapter 2");
    EXPECT_STREQ(assigned.m_chapters[0]->m_sourceFile, L"/media/клип.mkv");

    // Self-assignment through a reference must leave all three chapters in place and readable.
    Title& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.m_chapters.size(), 3u);
    EXPECT_STREQ(assigned.m_chapters[1]->m_name, L"chapter 1");
}

// CProject inherits SettingParam and BurningParam, so assigning through a reference to each base
// copies all of that base's fields in one step.
TEST(ProjectModel, SettingsCopyIntoTheProjectAsAWhole)
{
    SettingParam page;
    page.m_projectTitle = L"Trip";
    page.m_videoFormat = VideoFormat::Ntsc;
    page.m_halfWidth = true;
    BurningParam burning;
    burning.m_createIso = true;
    burning.m_discLabel = L"DISC";
    CProject project;
    static_cast<SettingParam&>(project) = page;
    static_cast<BurningParam&>(project) = burning;
    EXPECT_STREQ(project.m_projectTitle, L"Trip");
    EXPECT_EQ(project.m_videoFormat, VideoFormat::Ntsc);
    EXPECT_TRUE(project.m_halfWidth);
    EXPECT_TRUE(project.m_createIso);
    EXPECT_STREQ(project.m_discLabel, L"DISC");
}

} // namespace
