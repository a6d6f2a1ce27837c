// The job document: edits of its rows, each told once, and the CProject a build
// takes from it.
#include "ui/pages/job_document.h"

#include "core/chapter_media.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every expected string follows from the stem alone: "a1" gives the name a1.mpg, the source
// /media/a1.mpg and the thumbnail /thumbs/a1.png, matching the "name=file" and snapshot rows of
// the cases below.
JobChapter Clip(const std::wstring& stem)
{
    JobChapter chapter;
    chapter.media.m_name = (stem + L".mpg").c_str();
    chapter.media.m_sourceFile = (L"/media/" + stem + L".mpg").c_str();
    chapter.thumbnail = L"/thumbs/" + stem + L".png";
    chapter.seconds = 2;
    return chapter;
}

// Keeps each text given to OnMessage, in order, so a test can search the first one; the second
// argument is ignored.
class Messages : public IBurnEventSink {
public:
    void OnMessage(const wchar_t* text, UINT) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

// One built title as the cases expect it; snapshot is the thumbnail of whichever chapter is first
// when the project is filled, as the moved-chapter case shows.
struct ExpectedTitle {
    std::wstring name;
    std::wstring snapshot;
    std::vector<std::wstring> chapters;  // "name=file"
};

// changes counts observer calls over the whole edit; emptyTitles is the number the first sink
// message must contain, and 0 means no empty-titles message at all.
struct Case {
    const char* what;
    std::function<void(CJobDocument&)> edit;
    int changes;  // notifications the edit gives
    HRESULT result;
    std::vector<ExpectedTitle> titles;
    int emptyTitles;  // reported as left out
};

// Two titles: "a" with clips a1, a2; "b" with b1.
void TwoTitles(CJobDocument& doc)
{
    // Five edits, each told once: two AddTitle and three AddChapter, so every case built on this
    // starts from 5 notices and adds one per edit that really changes a row.
    doc.AddTitle();
    doc.AddChapter(0, Clip(L"a1"));
    doc.AddChapter(0, Clip(L"a2"));
    doc.AddTitle();
    doc.AddChapter(1, Clip(L"b1"));
}

// Counts are traced from the baseline of 5: a title or chapter swap makes 6, two accepted renames
// make 7 while the two empty names add nothing, and Clear adds one.
const std::vector<Case> kCases = {
    {"added rows, in order", TwoTitles, 5, S_OK,
     {{L"title 1", L"/thumbs/a1.png", {L"a1.mpg=/media/a1.mpg", L"a2.mpg=/media/a2.mpg"}},
      {L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}},
     0},
    {"titles moved",
     [](CJobDocument& d) {
         TwoTitles(d);
         // The names travel with the rows: after the swap the first built title is still called
         // "title 2", yet its m_id is 0 because ids follow position.
         d.SwapTitles(0, 1);
     },
     6, S_OK,
     {{L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}},
      {L"title 1", L"/thumbs/a1.png", {L"a1.mpg=/media/a1.mpg", L"a2.mpg=/media/a2.mpg"}}},
     0},
    {"chapters moved: the title shows its new first chapter",
     [](CJobDocument& d) {
         TwoTitles(d);
         // Swaps chapters 0 and 1 inside title 0, so a2 leads and the title's snapshot becomes
         // /thumbs/a2.png.
         d.SwapChapters(0, 0, 1);
     },
     6, S_OK,
     {{L"title 1", L"/thumbs/a2.png", {L"a2.mpg=/media/a2.mpg", L"a1.mpg=/media/a1.mpg"}},
      {L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}},
     0},
    {"renamed, an empty name refused",
     [](CJobDocument& d) {
         TwoTitles(d);
         d.RenameTitle(1, L"Été");
         d.RenameChapter(0, 1, L"Harbour");
         // Refused: title 0 keeps its default name and chapter 0 keeps a1.mpg, and neither call is
         // told.
         d.RenameTitle(0, L"");
         d.RenameChapter(0, 0, L"");
     },
     7, S_OK,
     {{L"title 1", L"/thumbs/a1.png", {L"a1.mpg=/media/a1.mpg", L"Harbour=/media/a2.mpg"}},
      {L"Été", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}},
     0},
    {"a chapter deleted; a title left empty is left out",
     [](CJobDocument& d) {
         TwoTitles(d);
         d.DeleteChapter(0, 0);
         // Title 1 is left with no chapters, so FillProject still succeeds but builds only title 0
         // and reports one empty title.
         d.DeleteChapter(1, 0);
     },
     7, S_OK, {{L"title 1", L"/thumbs/a2.png", {L"a2.mpg=/media/a2.mpg"}}}, 1},
    {"a title deleted: the next takes its number",
     [](CJobDocument& d) {
         TwoTitles(d);
         d.DeleteTitle(0);
         // The remaining title, still named "title 2", becomes id 0; the new title has no
         // chapters, so it is left out and counted as the one empty title.
         d.AddTitle();
     },
     7, S_OK, {{L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}}, 1},
    {"rows that do not exist change nothing",
     [](CJobDocument& d) {
         TwoTitles(d);
         // Each call below names a row past the end or below zero, or swaps a row with itself, so
         // none of them notifies: title 2 does not exist, title 1 has only chapter 0, title 0 has
         // only chapters 0 and 1.
         d.AddChapter(2, Clip(L"x"));
         d.DeleteTitle(-1);
         d.DeleteChapter(1, 1);
         d.SwapTitles(0, 2);
         d.SwapTitles(1, 1);
         d.SwapChapters(0, 0, 2);
         d.RenameTitle(5, L"x");
         d.RenameChapter(1, 3, L"x");
     },
     5, S_OK,
     {{L"title 1", L"/thumbs/a1.png", {L"a1.mpg=/media/a1.mpg", L"a2.mpg=/media/a2.mpg"}},
      {L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}},
     0},
    {"cleared: no title to build",
     [](CJobDocument& d) {
         TwoTitles(d);
         // After Clear there is nothing to build: FillProject returns E_FAIL with no titles, and
         // the sink gets no empty-titles count.
         d.Clear();
     },
     6, E_FAIL, {}, 0},
};

// Each case runs on a fresh document; beyond the titles, the build must number titles and chapters
// from 0 by position and give one menu entry per title carrying the same name.
TEST(JobDocument, EditsGiveTheExpectedProject)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CJobDocument doc;
        int changes = 0;
        doc.Observe([&](JobPart) { ++changes; });
        c.edit(doc);
        EXPECT_EQ(changes, c.changes);

        CProject project;
        Messages sink;
        EXPECT_EQ(doc.FillProject(&project, &sink), c.result);
        // ASSERT rather than EXPECT, since the loop below indexes both vectors by the expected
        // size.
        ASSERT_EQ(project.m_titles.size(), c.titles.size());
        ASSERT_EQ(project.m_menuEntries.size(), c.titles.size());
        for (size_t t = 0; t < c.titles.size(); ++t) {
            const Title& title = *project.m_titles[t];
            EXPECT_EQ(title.m_id, static_cast<int>(t));
            EXPECT_EQ(title.m_name.GetString(), c.titles[t].name);
            EXPECT_EQ(title.m_snapshot.GetString(), c.titles[t].snapshot);
            EXPECT_EQ(project.m_menuEntries[t].name.GetString(), c.titles[t].name);
            std::vector<std::wstring> chapters;
            for (size_t k = 0; k < title.m_chapters.size(); ++k) {
                EXPECT_EQ(title.m_chapters[k]->m_id, static_cast<int>(k));
                chapters.push_back(std::wstring(title.m_chapters[k]->m_name.GetString()) + L"=" +
                                   title.m_chapters[k]->m_sourceFile.GetString());
            }
            EXPECT_EQ(chapters, c.titles[t].chapters);
        }
        // Only the first message is checked; when it reports empty titles it must carry their
        // count as decimal digits.
        const bool toldEmpty = !sink.texts.empty() && sink.texts.front().find(L"empty titles") != std::wstring::npos;
        EXPECT_EQ(toldEmpty, c.emptyTitles > 0);
        if (toldEmpty) {
            EXPECT_NE(sink.texts.front().find(std::to_wstring(c.emptyTitles)), std::wstring::npos);
        }
    }
}

// A row's key survives moves: Find gives the title index and chapter index, with -1 as the chapter
// for a title key and (-1, -1) once the row is gone.
TEST(JobDocument, KeysFollowRowsThroughMovesAndDeletes)
{
    CJobDocument doc;
    TwoTitles(doc);
    const int b = doc.Titles()[1].key;
    const int a2 = doc.Titles()[0].chapters[1].key;
    doc.SwapTitles(0, 1);
    // After the title swap the a-title is index 1; swapping its chapters brings a2 to index 0.
    doc.SwapChapters(1, 0, 1);
    EXPECT_EQ(doc.Find(b), std::make_pair(0, -1));
    EXPECT_EQ(doc.Find(a2), std::make_pair(1, 0));
    doc.DeleteChapter(1, 0);
    EXPECT_EQ(doc.Find(a2), std::make_pair(-1, -1));
}

// Title.Seconds adds the chapters' exact lengths and rounds once, so chapter.seconds, set here to
// the truncated length, does not drive it: 29.976+20.02+25.02+15.0 is 90.016, giving 90, while
// 29+20+25+15 gives 89; three 0.6 give 1.8, which is 2; 1.4 gives 1; no chapters give 0.
TEST(JobDocument, ATitleLastsItsChaptersExactLengthsAddedThenRounded)
{
    struct Case {
        std::vector<double> chapters;
        int seconds;
    };
    const Case cases[] = {
        {{29.976, 20.02, 25.02, 15.0}, 90},  // whole seconds each would give 89
        {{0.6, 0.6, 0.6}, 2},
        {{1.4}, 1},
        {{}, 0},
    };
    for (const Case& c : cases) {
        JobTitle title;
        for (double length : c.chapters) {
            JobChapter chapter = Clip(L"a");
            SetChapterDuration(chapter.media, length);
            chapter.seconds = static_cast<int>(length);
            title.chapters.push_back(chapter);
        }
        EXPECT_EQ(title.Seconds(), c.seconds) << c.chapters.size() << " chapters";
    }
}

// Forgetting an observer from inside its own notification must leave the rest working: the first
// observer runs once, the second still sees both edits.
TEST(JobDocument, AnObserverMayForgetItselfWhileTold)
{
    CJobDocument doc;
    int first = 0, second = 0;
    int id = 0;
    // The lambda holds id by reference, so it reads the value Observe returned, which is assigned
    // before any edit notifies.
    id = doc.Observe([&](JobPart) {
        ++first;
        doc.Forget(id);
    });
    doc.Observe([&](JobPart) { ++second; });
    doc.AddTitle();
    doc.AddTitle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

// MenuTitles and TitleFiles number only titles that have chapters: the empty row 0 is skipped, so
// row 1 is menu id 0 and row 2 (b1) is menu id 1, and menu id 2 is past the end and gives no
// files.
TEST(JobDocument, MenuTitlesAndTheirFilesCountOnlyTitlesWithChapters)
{
    CJobDocument doc;
    doc.AddTitle();
    doc.AddTitle();
    doc.AddTitle();
    doc.AddChapter(1, Clip(L"a1"));
    doc.AddChapter(1, Clip(L"a2"));
    doc.AddChapter(2, Clip(L"b1"));
    std::vector<TitleEntry> menu = doc.MenuTitles();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].id, 0);
    EXPECT_EQ(menu[1].snapshot.GetString(), std::wstring(L"/thumbs/b1.png"));
    EXPECT_EQ(doc.TitleFiles(1), std::vector<std::wstring>{L"/media/b1.mpg"});
    EXPECT_TRUE(doc.TitleFiles(2).empty());

    ProjectFileRecord record;
    // SaveTitles keeps every row, the empty title included, with chapter labels taken from the
    // media names.
    doc.SaveTitles(record);
    ASSERT_EQ(record.titles.size(), 3u);
    EXPECT_TRUE(record.titles[0].chapters.empty());
    EXPECT_EQ(record.titles[1].chapters[1].label, L"a2.mpg");
}

// What a whole job gives a build besides its titles.
struct JobCase {
    const char* what;
    std::function<void(CJobDocument&)> edit;
    std::vector<JobPart> told;  // the parts the edit names, in order
    HRESULT result;
    bool toldUser;  // the sink was given a message
};

// m_halfWidth is set here, yet the whole-job test expects the built project's m_halfWidth to be
// false.
SettingParam NtscSettings()
{
    SettingParam settings;
    settings.m_projectTitle = L"Holiday";
    settings.m_videoFormat = VideoFormat::Ntsc;
    settings.m_volume = 150;
    settings.m_encoderThreads = 3;
    settings.m_halfWidth = true;
    return settings;
}

// Chooses an image file only; m_burnToDisc is left as constructed, and the built project is
// expected not to burn a disc.
JobOutput ImageOutput(const std::wstring& name)
{
    JobOutput output;
    output.m_createIso = true;
    output.m_isoFileName = name.c_str();
    output.m_discLabel = L"HOLIDAY";
    output.folder = L"/srv/out";
    return output;
}

// Five Titles notices come from TwoTitles, then one per setter; repeating SetDiscTitle with the
// same text adds no second DiscTitle notice.
const std::vector<JobCase> kJobCases = {
    {"settings, an image and a menu",
     [](CJobDocument& d) {
         TwoTitles(d);
         d.SetSettings(NtscSettings());
         d.SetOutput(ImageOutput(L"holiday.iso"));
         d.SetMenu({nullptr, L"/pictures/sea.png", L"/music/waves.mp3"});
     },
     {JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Settings,
      JobPart::Output, JobPart::Menu},
     S_OK, false},
    {"a disc title typed after the settings, twice",
     [](CJobDocument& d) {
         TwoTitles(d);
         SettingParam settings = NtscSettings();
         settings.m_projectTitle = L"Untitled";
         d.SetSettings(settings);
         // The typed disc title replaces the settings' "Untitled", so the project is expected to
         // be titled Holiday.
         d.SetDiscTitle(L"Holiday");
         d.SetDiscTitle(L"Holiday");
         d.SetOutput(ImageOutput(L"holiday.iso"));
         d.SetMenu({nullptr, L"/pictures/sea.png", L"/music/waves.mp3"});
     },
     {JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Settings,
      JobPart::DiscTitle, JobPart::Output, JobPart::Menu},
     S_OK, false},
    {"neither an image nor a disc",
     [](CJobDocument& d) {
         TwoTitles(d);
         // With no output chosen the build fails with E_FAIL and a message to the user.
         d.SetSettings(NtscSettings());
     },
     {JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Settings},
     E_FAIL, true},
    {"an image name with a folder in it",
     [](CJobDocument& d) {
         TwoTitles(d);
         // A file name carrying a folder part is rejected with E_INVALIDARG and a message.
         d.SetOutput(ImageOutput(L"../holiday.iso"));
     },
     {JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Titles, JobPart::Output},
     E_INVALIDARG, true},
    {"outputs but no title",
     [](CJobDocument& d) { d.SetOutput(ImageOutput(L"holiday.iso")); }, {JobPart::Output}, E_FAIL, true},
};

// Both successful cases must give the same project; failing cases stop after the result and the
// message check.
TEST(JobDocument, AWholeJobGivesTheExpectedProject)
{
    for (const JobCase& c : kJobCases) {
        SCOPED_TRACE(c.what);
        CJobDocument doc;
        std::vector<JobPart> told;
        doc.Observe([&](JobPart part) { told.push_back(part); });
        c.edit(doc);
        EXPECT_EQ(told, c.told);

        CProject project;
        Messages sink;
        // ASSERT, since a wrong result would make the project checks below meaningless.
        ASSERT_EQ(doc.FillJobProject(&project, &sink), c.result);
        EXPECT_EQ(!sink.texts.empty(), c.toldUser);
        if (FAILED(c.result))
            continue;
        EXPECT_EQ(project.m_titles.size(), 2u);
        EXPECT_EQ(project.m_projectTitle.GetString(), std::wstring(L"Holiday"));
        EXPECT_EQ(project.m_videoFormat, VideoFormat::Ntsc);
        EXPECT_EQ(project.m_volume, 150);
        EXPECT_EQ(project.m_encoderThreads, 3);
        EXPECT_FALSE(project.m_halfWidth);
        EXPECT_TRUE(project.m_createIso);
        EXPECT_FALSE(project.m_burnToDisc);
        EXPECT_EQ(project.m_isoFileName.GetString(), std::wstring(L"holiday.iso"));
        EXPECT_EQ(project.m_discLabel.GetString(), std::wstring(L"HOLIDAY"));
        EXPECT_EQ(project.m_outputFolder.GetString(), std::wstring(L"/srv/out"));

        // The project file is saved from the same job.
        ProjectFileRecord saved;
        // The record stores some values in other forms: the volume as text, image and disc as 0 or
        // 1, the format as its enum number, and isoLabel as the image file name.
        doc.SaveProject(saved);
        EXPECT_EQ(saved.titles.size(), 2u);
        EXPECT_EQ(saved.project, L"Holiday");
        EXPECT_EQ(saved.format, static_cast<int>(VideoFormat::Ntsc));
        EXPECT_EQ(saved.volume, L"150");
        EXPECT_EQ(saved.threadCount, 3);
        EXPECT_EQ(saved.iso, 1);
        EXPECT_EQ(saved.burnDisc, 0);
        EXPECT_EQ(saved.isoLabel, L"holiday.iso");
        EXPECT_EQ(saved.discLabel, L"HOLIDAY");

        // The project's menu writer is its own: a later choice does not reach it.
        doc.SetMenu({nullptr, L"/pictures/other.png", L""});
        // The project's menu writer keeps its own copy of the choice made before the build, so the
        // later SetMenu leaves sea.png and waves.mp3 in it.
        const auto* writer = dynamic_cast<const CMenuChoiceWriter*>(project.m_menuWriter);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->Choice().backgroundImage, L"/pictures/sea.png");
        EXPECT_EQ(writer->Choice().backgroundMusic, L"/music/waves.mp3");
    }
}

// A project file comes in whole: its settings and outputs replace the job's, its
// titles go for the loader to fill, its menu part waits for the menu page, and
// the views are told once. A number the settings page does not offer keeps the
// setting the job had.
TEST(JobDocument, AProjectFileReplacesTheJobWithOneNotice)
{
    ProjectFileRecord file;
    file.titles.push_back({L"Beach", {{L"waves", L"/media/waves.mpg"}}});
    // Menu fields of the file; LoadProject keeps them for LoadedMenu instead of applying them.
    file.templateNum = 3;
    file.backgroundImage = L"/pictures/sea.png";
    file.backgroundMusic = L"/music/waves.mp3";
    file.project = L"Holiday";
    // A capacity of 1 is expected to load as TargetSize::DvdDualLayer.
    file.capacity = 1;
    file.format = static_cast<int>(VideoFormat::Ntsc);
    file.threadCount = 3;
    file.videoBitrate = 6;
    file.volume = L"150";
    file.iso = 1;
    // Longer than the output allows: it loads as its first 20 characters, "a name far longer th".
    file.isoLabel = L"a name far longer than a label.iso";
    file.discLabel = L"HOLIDAY";

    struct Case {
        const char* what;
        std::function<void(ProjectFileRecord&)> change;
        int threads;
        VideoFormat format;
        int videoBitrate;
        int volume;
    } cases[] = {
        {"every number offered", [](ProjectFileRecord&) {}, 3, VideoFormat::Ntsc, 6, 150},
        {"the encoder's own thread count", [](ProjectFileRecord& r) { r.threadCount = 0; }, 2, VideoFormat::Ntsc, 6,
         150},
        {"the automatic format", [](ProjectFileRecord& r) { r.format = static_cast<int>(VideoFormat::Automatic); },
         3, VideoFormat::Pal, 6, 150},
        {"a bitrate the page does not list", [](ProjectFileRecord& r) { r.videoBitrate = 7; }, 3, VideoFormat::Ntsc,
         2, 150},
        {"no volume", [](ProjectFileRecord& r) { r.volume.clear(); }, 3, VideoFormat::Ntsc, 6, 100},
        {"a volume past the slider", [](ProjectFileRecord& r) { r.volume = L"900"; }, 3, VideoFormat::Ntsc, 6, 200},
    };
    for (const Case& c : cases) {
        CJobDocument doc;
        // AddTitle returns the new title's index, so the chapter goes straight into it.
        doc.AddChapter(doc.AddTitle(), Clip(L"old"));
        SettingParam before;
        before.m_encoderThreads = 2;
        before.m_videoBitrate = 2;
        // The job's settings are set before observing, so the only notice counted is the load's.
        doc.SetSettings(before);
        ProjectFileRecord record = file;
        c.change(record);
        std::vector<JobPart> told;
        doc.Observe([&](JobPart part) { told.push_back(part); });

        // One Job notice for the whole load; the job's old title is dropped and the file's titles
        // are not added, so TitleCount is 0.
        doc.LoadProject(record);
        EXPECT_EQ(told, std::vector<JobPart>{JobPart::Job}) << c.what;
        EXPECT_EQ(doc.TitleCount(), 0) << c.what;
        const SettingParam& s = doc.Settings();
        EXPECT_EQ(std::wstring(s.m_projectTitle.GetString()), L"Holiday") << c.what;
        EXPECT_EQ(s.m_targetSize, TargetSize::DvdDualLayer) << c.what;
        EXPECT_EQ(s.m_encoderThreads, c.threads) << c.what;
        EXPECT_EQ(s.m_videoFormat, c.format) << c.what;
        EXPECT_EQ(s.m_videoBitrate, c.videoBitrate) << c.what;
        EXPECT_EQ(s.m_volume, c.volume) << c.what;
        EXPECT_TRUE(doc.Output().m_createIso) << c.what;
        EXPECT_FALSE(doc.Output().m_burnToDisc) << c.what;
        EXPECT_EQ(std::wstring(doc.Output().m_isoFileName.GetString()), L"a name far longer th") << c.what;
        EXPECT_EQ(std::wstring(doc.Output().m_discLabel.GetString()), L"HOLIDAY") << c.what;
        EXPECT_EQ(doc.LoadedMenu().templateNum, 3) << c.what;
        EXPECT_EQ(doc.LoadedMenu().backgroundImage, L"/pictures/sea.png") << c.what;
        EXPECT_EQ(doc.LoadedMenu().backgroundMusic, L"/music/waves.mp3") << c.what;
    }
}

}  // namespace
