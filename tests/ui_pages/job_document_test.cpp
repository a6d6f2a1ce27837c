// The job document: edits of its rows, each told once, and the CProject a build
// takes from it.
#include "ui/pages/job_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

JobChapter Clip(const std::wstring& stem)
{
    JobChapter chapter;
    chapter.media.m_name = (stem + L".mpg").c_str();
    chapter.media.m_sourceFile = (L"/media/" + stem + L".mpg").c_str();
    chapter.thumbnail = L"/thumbs/" + stem + L".png";
    chapter.seconds = 2;
    return chapter;
}

class Messages : public IBurnEventSink {
public:
    void OnMessage(const wchar_t* text, UINT) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

struct ExpectedTitle {
    std::wstring name;
    std::wstring snapshot;
    std::vector<std::wstring> chapters;  // "name=file"
};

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
    doc.AddTitle();
    doc.AddChapter(0, Clip(L"a1"));
    doc.AddChapter(0, Clip(L"a2"));
    doc.AddTitle();
    doc.AddChapter(1, Clip(L"b1"));
}

const std::vector<Case> kCases = {
    {"added rows, in order", TwoTitles, 5, S_OK,
     {{L"title 1", L"/thumbs/a1.png", {L"a1.mpg=/media/a1.mpg", L"a2.mpg=/media/a2.mpg"}},
      {L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}},
     0},
    {"titles moved",
     [](CJobDocument& d) {
         TwoTitles(d);
         d.SwapTitles(0, 1);
     },
     6, S_OK,
     {{L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}},
      {L"title 1", L"/thumbs/a1.png", {L"a1.mpg=/media/a1.mpg", L"a2.mpg=/media/a2.mpg"}}},
     0},
    {"chapters moved: the title shows its new first chapter",
     [](CJobDocument& d) {
         TwoTitles(d);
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
         d.DeleteChapter(1, 0);
     },
     7, S_OK, {{L"title 1", L"/thumbs/a2.png", {L"a2.mpg=/media/a2.mpg"}}}, 1},
    {"a title deleted: the next takes its number",
     [](CJobDocument& d) {
         TwoTitles(d);
         d.DeleteTitle(0);
         d.AddTitle();
     },
     7, S_OK, {{L"title 2", L"/thumbs/b1.png", {L"b1.mpg=/media/b1.mpg"}}}, 1},
    {"rows that do not exist change nothing",
     [](CJobDocument& d) {
         TwoTitles(d);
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
         d.Clear();
     },
     6, E_FAIL, {}, 0},
};

TEST(JobDocument, EditsGiveTheExpectedProject)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CJobDocument doc;
        int changes = 0;
        doc.Observe([&] { ++changes; });
        c.edit(doc);
        EXPECT_EQ(changes, c.changes);

        CProject project;
        Messages sink;
        EXPECT_EQ(doc.FillProject(&project, &sink), c.result);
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
        const bool toldEmpty = !sink.texts.empty() && sink.texts.front().find(L"empty titles") != std::wstring::npos;
        EXPECT_EQ(toldEmpty, c.emptyTitles > 0);
        if (toldEmpty) {
            EXPECT_NE(sink.texts.front().find(std::to_wstring(c.emptyTitles)), std::wstring::npos);
        }
    }
}

TEST(JobDocument, KeysFollowRowsThroughMovesAndDeletes)
{
    CJobDocument doc;
    TwoTitles(doc);
    const int b = doc.Titles()[1].key;
    const int a2 = doc.Titles()[0].chapters[1].key;
    doc.SwapTitles(0, 1);
    doc.SwapChapters(1, 0, 1);
    EXPECT_EQ(doc.Find(b), std::make_pair(0, -1));
    EXPECT_EQ(doc.Find(a2), std::make_pair(1, 0));
    doc.DeleteChapter(1, 0);
    EXPECT_EQ(doc.Find(a2), std::make_pair(-1, -1));
}

TEST(JobDocument, AnObserverMayForgetItselfWhileTold)
{
    CJobDocument doc;
    int first = 0, second = 0;
    int id = 0;
    id = doc.Observe([&] {
        ++first;
        doc.Forget(id);
    });
    doc.Observe([&] { ++second; });
    doc.AddTitle();
    doc.AddTitle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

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
    doc.SaveTitles(record);
    ASSERT_EQ(record.titles.size(), 3u);
    EXPECT_TRUE(record.titles[0].chapters.empty());
    EXPECT_EQ(record.titles[1].chapters[1].label, L"a2.mpg");
}

}  // namespace
