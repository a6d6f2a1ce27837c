// The source page on the headless backend with real clips made by the encoder:
// adding files as titles and as one title, the loading dialog's count and its
// cancel, the title list's buttons and rename by injected input, the titles of a
// build, and a project saved and opened again.
#include "support/source_page_fixture.h"
#include "tests/support/event_wait.h"

#include "core/chapter_media.h"
#include "core/console_process.h"
#include "core/project.h"
#include "platform/graphics/font_handle.h"
#include "platform/graphics/painter.h"
#include "platform/system/utf8.h"
#include "platform/window/window.h"
#include "skin/font_manager.h"
#include "platform/window/message_queue.h"
#include "ui/pages/menu_preview.h"
#include "ui/pages/source/loading_dialog.h"
#include "ui/pages/source/source_page.h"
#include "ui/pages/source/tree_list.h"
#include "tests/support/shell_commands.h"
#include "tests/support/surface_compare.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST_F(SourcePageTest, ChosenFilesBecomeTitlesOrOneTitleOfChapters)
{
    const auto& clips = TestClips();
    AddWith(L"BtnCreateTitleGroup", clips);
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    for (int t = 0; t < 3; ++t) {
        EXPECT_TRUE(rows[2 * t].title);
        EXPECT_EQ(rows[2 * t].name, L"title " + std::to_wstring(t + 1));
        EXPECT_EQ(rows[2 * t].chapters, 1);
        EXPECT_EQ(rows[2 * t + 1].file, clips[t]);
        EXPECT_EQ(rows[2 * t + 1].id, t);
        // The title shows its first chapter's picture.
        EXPECT_EQ(rows[2 * t].snapshot, rows[2 * t + 1].snapshot);
    }
    EXPECT_EQ(ProgressText(), L"3 / 3\n");
    EXPECT_EQ(module->GetValue(L"LDSliderProgress", 0), 100);
    EXPECT_EQ(TextOf(L"LDLabTitle"), L"loading each file as a new title:");
    EXPECT_EQ(asked.back().caption, L"Open File");
    EXPECT_TRUE(asked.back().flags & OFN_ALLOWMULTISELECT);

    Click(L"BtnDelTitle");
    EXPECT_TRUE(Rows().empty());
    AddWith(L"BtnAddTitle", clips);
    rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].title);
    EXPECT_EQ(rows[0].chapters, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(rows[c + 1].title);
        EXPECT_EQ(rows[c + 1].chapter, c);
        EXPECT_EQ(rows[c + 1].file, clips[c]);
    }
    EXPECT_EQ(TextOf(L"LDLabTitle"), L"loading all file into a new title:");
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(tree->Texts(rows[0].id, -1).count, L"3 chapters");

    // In another language the loader's title and the title's count are that
    // language's, the count put into the translated pattern.
    ILanguageTranslater* translator = nullptr;
    ASSERT_EQ(app->QueryModuleInterface(&CLSID_Prefhub, &IID_ILanguageTranslater, reinterpret_cast<void**>(&translator)),
              S_OK);
    ASSERT_EQ(translator->SetLanguage(1031), S_OK);
    AddWith(L"BtnAddTitle", clips);
    EXPECT_EQ(TextOf(L"LDLabTitle"), L"Alles in einen Titel:");
    rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    ASSERT_TRUE(rows[4].title);
    EXPECT_EQ(tree->Texts(rows[4].id, -1).count, L"3 Kapitel");
}

// The loader thread only finds values; the list's document changes on the
// page's own thread, for every way files go in.
TEST_F(SourcePageTest, LoadsChangeTheDocumentOnlyOnThePagesThread)
{
    const auto& clips = TestClips();
    std::vector<std::thread::id> changedOn;
    const int observer = page->Document().Observe([&](JobPart) { changedOn.push_back(std::this_thread::get_id()); });
    AddWith(L"BtnCreateTitleGroup", {clips[0], clips[1]});
    AddWith(L"BtnAddTitle", {clips[2]});
    ProjectFileRecord record;
    page->ExportTitles(record);
    page->ImportTitles(record);
    page->Document().Forget(observer);
    ASSERT_EQ(Rows().size(), 6u);
    ASSERT_FALSE(changedOn.empty());
    for (std::thread::id id : changedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SourcePageTest, ThumbnailsAreUniqueFilesInTheUsersCacheAndGoWithTheList)
{
    const auto& clips = TestClips();
    // The same file twice: its pictures still get names of their own.
    AddWith(L"BtnAddTitle", {clips[0], clips[0], clips[1]});
    std::set<std::wstring> pictures;
    for (const Row& row : Rows()) {
        if (row.title)
            continue;
        fs::path picture = WidePath(row.snapshot);
        EXPECT_EQ(picture.parent_path(), cache.Path() / "Daskeno" / "Snapshot");
        EXPECT_TRUE(fs::is_regular_file(picture)) << picture;
        pictures.insert(row.snapshot);
    }
    EXPECT_EQ(pictures.size(), 3u);
    std::vector<fs::path> made = tree->MadeThumbnails();
    ASSERT_EQ(made.size(), 3u);
    // A file of the user's in the same folder is left alone.
    fs::path foreign = cache.Path() / "Daskeno" / "Snapshot" / "mine.png";
    std::ofstream(foreign) << "x";
    app->Uninitialize();
    app.reset();
    for (const fs::path& picture : made)
        EXPECT_FALSE(fs::exists(picture)) << picture;
    EXPECT_TRUE(fs::exists(foreign));
}

TEST_F(SourcePageTest, AFileTheProbeRejectsIsSkippedButCounted)
{
    fs::path junk = cache.Path() / "notes.mpg";
    std::ofstream(junk) << "not a video";
    const auto& clips = TestClips();
    AddWith(L"BtnCreateTitleGroup", {clips[0], PathText(junk), clips[1]});
    EXPECT_EQ(ProgressText(), L"3 / 3\n");
    EXPECT_EQ(TitleNames().size(), 2u);
    // Nothing usable: the new title goes again.
    Click(L"BtnDelTitle");
    AddWith(L"BtnAddTitle", {PathText(junk)});
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SourcePageTest, CancelStopsAfterTheCurrentFileAndTheNextLoadIsWhole)
{
    const auto& clips = TestClips();
    std::vector<std::wstring> six = clips;
    six.insert(six.end(), clips.begin(), clips.end());
    // Presses Cancel, like a user, as soon as the first file is reported.
    std::atomic<bool> pressed{false};
    std::thread user([&] {
        auto deadline = std::chrono::steady_clock::now() + kEventPatience;
        while (!pressed && std::chrono::steady_clock::now() < deadline) {
            RunOnWindowThread(module->MainWindow()->m_hWnd, [&]() -> LRESULT {
                CDlgLoadingFile* dialog = page->LoadingDialog();
                if (dialog && dialog->m_hWnd && TextOf(L"LDLabProgress") == L"1 / 6\n") {
                    // The name as the skinned button reports it: the skin
                    // names its buttons in capitals.
                    dialog->OnButtonClicked(L"LDBTNCANCEL");
                    pressed = true;
                }
                return 0;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    AddWith(L"BtnCreateTitleGroup", six);
    user.join();
    ASSERT_TRUE(pressed);
    std::vector<Row> rows = Rows();
    int titles = 0;
    for (const Row& row : rows)
        if (row.title) {
            ++titles;
            EXPECT_EQ(row.chapters, 1) << "a title without its file";
        }
    EXPECT_GE(titles, 1);
    EXPECT_LT(titles, 6);
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(tree->cancel);

    // The cancel is spent: the next load adds every file.
    AddWith(L"BtnCreateTitleGroup", clips);
    EXPECT_EQ(static_cast<int>(TitleNames().size()), titles + 3);
}

TEST_F(SourcePageTest, LoadingDialogShowsZeroFilesAndEndsUnstartedWork)
{
    CDlgLoadingFile* dialog = page->LoadingDialog();
    dialog->onStart = [](HWND window) {
        ::PostMessage(window, CDlgLoadingFile::WM_LOADING_PROGRESS, 0, 0);
        ::PostMessage(window, CDlgLoadingFile::WM_LOADING_END, 1, 0);
        return true;
    };
    EXPECT_EQ(dialog->DoModal(), CDlgLoadingFile::kFinished);
    EXPECT_EQ(ProgressText(), L"0 / 0\n");
    EXPECT_EQ(module->GetValue(L"LDSliderProgress", 0), 0);

    dialog->onStart = [](HWND) { return false; };
    EXPECT_EQ(dialog->DoModal(), CDlgLoadingFile::kNotStarted);
    dialog->onStart = nullptr;
}

TEST_F(SourcePageTest, RowButtonsExpandMoveDeleteAndRename)
{
    const auto& clips = TestClips();
    AddWith(L"BtnCreateTitleGroup", clips);
    AddWith(L"BtnAddTitle", {clips[0], clips[1]});  // title 4 with two chapters
    ASSERT_EQ(TitleNames().size(), 4u);
    HWND frameWindow = module->MainWindow()->m_hWnd;
    // A point of the list in the main window's frame.
    auto inFrame = [&](POINT p) {
        ::ClientToScreen(tree->m_hWnd, &p);
        RECT window{};
        ::GetWindowRect(frameWindow, &window);
        return POINT{p.x - window.left, p.y - window.top};
    };

    // Expanding shows the chapters and moves the titles after it down.
    RECT before = tree->RowRect(3, -1);
    SurfacePtr collapsed = CaptureWindowFrame(frameWindow);
    ClickPart(3, -1, kHitExpand);
    EXPECT_EQ(tree->ExpandedId(), 3);
    RECT chapter = tree->RowRect(3, 1);
    ASSERT_GT(chapter.Height(), 0);
    SurfacePtr expanded = CaptureWindowFrame(frameWindow);
    ASSERT_TRUE(collapsed && expanded);
    POINT inside = inFrame({chapter.left + 10, chapter.top + chapter.Height() / 2});
    EXPECT_NE(collapsed->Pixel(inside.x, inside.y), expanded->Pixel(inside.x, inside.y));
    ClickPart(0, -1, kHitExpand);
    EXPECT_EQ(tree->ExpandedId(), 0);
    EXPECT_EQ(tree->RowRect(3, 1).Height(), 0);
    EXPECT_GT(tree->RowRect(3, -1).top, before.top);
    ClickPart(0, -1, kHitExpand);
    EXPECT_EQ(tree->ExpandedId(), -1);

    // Move up is disabled on the first title; move down swaps.
    ClickPart(0, -1, kHitTitleUp);
    EXPECT_EQ(TitleNames(), (std::vector<std::wstring>{L"title 1", L"title 2", L"title 3", L"title 4"}));
    ClickPart(0, -1, kHitTitleDown);
    EXPECT_EQ(TitleNames(), (std::vector<std::wstring>{L"title 2", L"title 1", L"title 3", L"title 4"}));
    ClickPart(3, -1, kHitTitleUp);
    EXPECT_EQ(TitleNames(), (std::vector<std::wstring>{L"title 2", L"title 1", L"title 4", L"title 3"}));

    // Chapters of the expanded title move and go.
    ClickPart(2, -1, kHitExpand);
    ClickPart(2, 1, kHitChapterUp);
    std::vector<Row> rows = Rows();
    auto chapterFile = [&](int t, int c) {
        for (const Row& r : Rows())
            if (!r.title && r.id == t && r.chapter == c)
                return r.file;
        return std::wstring();
    };
    EXPECT_EQ(chapterFile(2, 0), clips[1]);
    EXPECT_EQ(chapterFile(2, 1), clips[0]);
    ClickPart(2, 0, kHitDeleteChapter);
    EXPECT_EQ(chapterFile(2, 0), clips[0]);
    EXPECT_EQ(chapterFile(2, 1), L"");

    // Deleting the first title renumbers the rest and keeps their chapters.
    ClickPart(0, -1, kHitDeleteTitle);
    EXPECT_EQ(TitleNames(), (std::vector<std::wstring>{L"title 1", L"title 4", L"title 3"}));
    EXPECT_EQ(chapterFile(0, 0), clips[0]);
    EXPECT_EQ(chapterFile(1, 0), clips[0]);
    EXPECT_EQ(chapterFile(2, 0), clips[2]);

    // Rename: the typed name with Enter; Escape and an empty text keep the old one.
    ClickPart(1, -1, kHitTitleName);
    ASSERT_NE(tree->RenameEdit(), nullptr);
    backend->Key(VK_DELETE);
    for (wchar_t c : std::wstring(L"Holiday"))
        backend->Key(0, c);
    backend->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(tree->RenameEdit(), nullptr);
    EXPECT_EQ(TitleNames()[1], L"Holiday");
    ClickPart(1, -1, kHitTitleName);
    for (wchar_t c : std::wstring(L"Other"))
        backend->Key(0, c);
    backend->Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(TitleNames()[1], L"Holiday");
    ClickPart(1, -1, kHitTitleName);
    backend->Key(VK_DELETE);
    backend->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(TitleNames()[1], L"Holiday");
}

TEST_F(SourcePageTest, ATitleRowShowsTheLengthAndCountOfTheChaptersItHoldsNow)
{
    const auto& clips = TestClips();
    AddWith(L"BtnAddTitle", clips);
    // Matroska sources build: the add dialog offers them with the others.
    ASSERT_FALSE(asked.back().filters.empty());
    const std::vector<std::wstring>& supported = asked.back().filters[0].patterns;
    EXPECT_NE(std::find(supported.begin(), supported.end(), L"*.MKV"), supported.end());

    struct Step {
        int deleteChapter;  // -1: none
        const wchar_t* count;
        const wchar_t* length;
    };
    const Step steps[] = {
        {-1, L"3 chapters", L"00:00:03"},
        {1, L"2 chapters", L"00:00:02"},
        {0, L"1 chapter", L"00:00:01"},
        {0, L"0 chapters", L"00:00:00"},
    };
    ClickPart(0, -1, kHitExpand);
    for (const Step& step : steps) {
        if (step.deleteChapter >= 0)
            ClickPart(0, step.deleteChapter, kHitDeleteChapter);
        CTreeListCtrl::RowTexts texts = tree->Texts(0, -1);
        EXPECT_EQ(texts.count, step.count);
        EXPECT_EQ(texts.details, step.length) << WideToUtf8(step.count);
    }

    // A chapter's details name only what the file has, with no empty field.
    AddWith(L"BtnAddTitle", {clips[0]});
    EXPECT_EQ(tree->Texts(1, 0).details, L"00:00:01, 160x120, mono");
}

TEST_F(SourcePageTest, ThePencilOfAChapterRowRenamesTheChapter)
{
    AddWith(L"BtnAddTitle", {TestClips()[0], TestClips()[1]});
    ClickPart(0, -1, kHitExpand);
    ClickPart(0, 1, kHitEditChapter);
    ASSERT_NE(tree->RenameEdit(), nullptr) << "the pencil opens no edit";
    backend->Key(VK_DELETE);
    for (wchar_t c : std::wstring(L"Harbour"))
        backend->Key(0, c);
    backend->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(tree->RenameEdit(), nullptr);
    EXPECT_EQ(tree->Texts(0, 1).name, L"Harbour");
    EXPECT_EQ(tree->Texts(0, 0).name, L"beach.mpg");
}

// Names typed with an '&' show as typed: each name part of the list is held
// against the name drawn as it stands, in its skin style, over the same row
// named with a blank. No letter is underlined and no '&' goes missing.
TEST_F(SourcePageTest, NamesWithAnAmpersandShowAsTyped)
{
    AddWith(L"BtnAddTitle", {TestClips()[0]});
    ClickPart(0, -1, kHitExpand);
    HWND frameWindow = module->MainWindow()->m_hWnd;
    // The part `r` of the list (client coordinates) as the main window shows it.
    auto shown = [&](const RECT& r) {
        Pump();
        SurfacePtr frame = CaptureWindowFrame(frameWindow);
        POINT origin{r.left, r.top};
        ::ClientToScreen(tree->m_hWnd, &origin);
        RECT window{};
        ::GetWindowRect(frameWindow, &window);
        SurfacePtr part = Surface::Create(r.Width(), r.Height());
        for (int y = 0; frame && y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                part->SetPixel(x, y, frame->Pixel(origin.x - window.left + x, origin.y - window.top + y));
        return part;
    };
    auto type = [&](const std::wstring& text) {
        ASSERT_NE(tree->RenameEdit(), nullptr) << "no edit to type in";
        backend->Key(VK_DELETE);
        for (wchar_t c : text)
            backend->Key(0, c);
        backend->Key(VK_RETURN);
        Pump();
    };
    const struct {
        int chapter;
        int hit;      // the name's part
        int editHit;  // what opens its edit
        const TreeTextStyle& style;
    } rows[] = {
        {-1, kHitTitleName, kHitTitleName, tree->Attributes().titleName},
        {0, kHitChapterName, kHitEditChapter, tree->Attributes().chapterName},
    };
    for (const auto& row : rows) {
        const SkinFontStyle* style = nsSkin::FontManager().GetFontStyle(row.style.style);
        ASSERT_NE(style, nullptr);
        for (const std::wstring name : {L"Strand & Wandern", L"Tom &Jerry", L"A&&B"}) {
            SCOPED_TRACE(WideToUtf8(name) + (row.chapter < 0 ? " (title)" : " (chapter)"));
            ClickPart(0, row.chapter, row.editHit);
            type(name);
            ASSERT_EQ(tree->Texts(0, row.chapter).name, name);
            const RECT part = tree->PartRect(0, row.chapter, row.hit);
            ASSERT_GT(part.Width(), 0);
            const SurfacePtr named = shown(part);
            // A blank, as a name cannot be empty: the row without ink.
            if (row.chapter < 0)
                tree->RenameTitle(0, L" ");
            else
                tree->RenameChapter(0, row.chapter, L" ");
            SurfacePtr expected = shown(part);
            Painter painter(expected);
            painter.SetBkMode(TRANSPARENT);
            painter.SelectFont(FontFromHandle(style->font));
            painter.SetTextColor(style->normalColor);
            RECT box{0, 0, part.Width(), part.Height()};
            painter.DrawText(name, box, static_cast<UINT>(style->format) | DT_NOPREFIX);
            EXPECT_EQ(DifferingPixels(*named, *expected), 0);
        }
    }
}

TEST_F(SourcePageTest, TheMenuPreviewFollowsTheTitles)
{
    CDlgMenuPreview* preview = module->MenuPage()->Preview();
    ASSERT_NE(preview, nullptr);
    auto shown = [&] {
        std::vector<std::wstring> names;
        for (const TitleEntry& entry : preview->Titles())
            names.push_back(entry.name.GetString());
        return names;
    };
    using Names = std::vector<std::wstring>;
    EXPECT_TRUE(shown().empty());

    AddWith(L"BtnCreateTitleGroup", TestClips());
    ASSERT_EQ(shown(), (Names{L"title 1", L"title 2", L"title 3"}));
    std::vector<Row> rows = Rows();
    for (size_t i = 0; i < preview->Titles().size(); ++i) {
        EXPECT_EQ(preview->Titles()[i].id, static_cast<int>(i));
        EXPECT_EQ(preview->Titles()[i].snapshot.GetString(), rows[2 * i].snapshot) << i;
    }

    // A title without chapters is not on the menu.
    Click(L"BtnAddEmptyTitle");
    EXPECT_EQ(TitleNames().size(), 4u);
    EXPECT_EQ(shown(), (Names{L"title 1", L"title 2", L"title 3"}));

    ClickPart(0, -1, kHitTitleDown);
    EXPECT_EQ(shown(), (Names{L"title 2", L"title 1", L"title 3"}));

    ClickPart(1, -1, kHitTitleName);
    ASSERT_NE(tree->RenameEdit(), nullptr);
    backend->Key(VK_DELETE);
    for (wchar_t c : std::wstring(L"Holiday"))
        backend->Key(0, c);
    backend->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(shown(), (Names{L"title 2", L"Holiday", L"title 3"}));

    ClickPart(0, -1, kHitDeleteTitle);
    EXPECT_EQ(shown(), (Names{L"Holiday", L"title 3"}));
    EXPECT_EQ(preview->Titles()[1].id, 1) << "numbered by position again";

    Click(L"BtnDelTitle");
    EXPECT_TRUE(shown().empty());
}

TEST_F(SourcePageTest, BuildTitlesAreNumberedByPositionPastAnEmptyTitle)
{
    const auto& clips = TestClips();
    Click(L"BtnAddEmptyTitle");
    AddWith(L"BtnCreateTitleGroup", {clips[0], clips[1]});
    CProject project;
    RecordingSink sink;
    EXPECT_EQ(page->FillProject(&project, &sink), S_OK);
    ASSERT_EQ(project.m_titles.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(project.m_titles[i]->m_id, i);
        ASSERT_EQ(project.m_titles[i]->m_chapters.size(), 1u);
        EXPECT_EQ(std::wstring(project.m_titles[i]->m_chapters[0]->m_sourceFile.GetString()), clips[i]);
        EXPECT_EQ(project.m_menuEntries[i].id, i);
    }
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], L" There is 1 empty titles which will be removed automatically.");
    EXPECT_EQ(sink.styles[0], 0x40040u);
    // The menu's title numbers reach the same files.
    EXPECT_EQ(page->CollectTitleFiles(0), (std::vector<std::wstring>{clips[0]}));
    EXPECT_EQ(page->CollectTitleFiles(1), (std::vector<std::wstring>{clips[1]}));
    EXPECT_TRUE(page->CollectTitleFiles(2).empty());
    ASSERT_EQ(page->MenuTitles().size(), 2u);

    CProject cancelled;
    RecordingSink stop;
    stop.RequestCancel();
    EXPECT_EQ(page->FillProject(&cancelled, &stop), E_ABORT);
    EXPECT_FALSE(stop.IsCancelled());

    Click(L"BtnDelTitle");
    CProject none;
    RecordingSink empty;
    EXPECT_EQ(page->FillProject(&none, &empty), E_FAIL);
    ASSERT_EQ(empty.messages.size(), 1u);
    EXPECT_EQ(empty.messages[0], L"There is no title need to burn! \r\n Please create title tree first!");
}

// A chapter added through the window carries what the build needs of its
// probe, as one read from a project file does: the shape it is shown in (an
// anamorphic 16:9 frame stored as 720x576) and its length.
TEST_F(SourcePageTest, ChaptersCarryTheirDisplayShapeAndLengthToTheBuild)
{
    // Beside the other clips: one choice of the file dialog is files of one folder.
    const fs::path wide = WidePath(TestClips()[0]).parent_path() / "wide.mpg";
    ASSERT_TRUE(RunShell("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=720x576:rate=25 -t 1 "
                         "-vf setsar=64/45 -c:v mpeg2video -threads 1 " + Quoted(wide)));
    AddWith(L"BtnCreateTitleGroup", {PathText(wide), TestClips()[0]});
    CProject project;
    RecordingSink sink;
    ASSERT_EQ(page->FillProject(&project, &sink), S_OK);
    std::map<std::wstring, const Chapter*> chapters;
    for (const auto& title : project.m_titles)
        for (const auto& chapter : title->m_chapters)
            chapters[chapter->m_sourceFile.GetString()] = chapter.get();
    ASSERT_EQ(chapters.size(), 2u);
    const Chapter& anamorphic = *chapters.at(PathText(wide));
    const Chapter& square = *chapters.at(TestClips()[0]);
    EXPECT_NEAR(GetChapterDisplayAspect(anamorphic), 16.0 / 9.0, 0.001);
    EXPECT_NEAR(GetChapterDisplayAspect(square), 4.0 / 3.0, 0.001);
    EXPECT_NEAR(GetChapterDuration(anamorphic), 1.0, 0.05);
    EXPECT_NEAR(GetChapterDuration(square), 1.0, 0.05);
}

TEST_F(SourcePageTest, OpeningASavedProjectReplacesTheListAndKeepsNames)
{
    const auto& clips = TestClips();
    AddWith(L"BtnAddTitle", {clips[0], clips[1]});
    Click(L"BtnAddEmptyTitle");
    AddWith(L"BtnCreateTitleGroup", {clips[2]});
    tree->RenameTitle(0, L"Summer");
    tree->RenameChapter(0, 1, L"The city");
    tree->RenameTitle(2, L"Woods");
    fs::path file = cache.Path() / "trip.kzv";
    Answer({{IDOK, {PathText(file)}}});
    Click(L"BtnSaveProject");
    ASSERT_TRUE(fs::exists(file));
    std::vector<Row> saved = Rows();

    Click(L"BtnDelTitle");
    AddWith(L"BtnCreateTitleGroup", {clips[0]});  // replaced by the opened project, unsaved
    Answer({{IDNO, {}}, {IDOK, {PathText(file)}}});
    Click(L"BtnOpenProject");
    std::vector<Row> opened = Rows();
    ASSERT_EQ(opened.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(opened[i].title, saved[i].title) << i;
        EXPECT_EQ(opened[i].name, saved[i].name) << i;
        EXPECT_EQ(opened[i].file, saved[i].file) << i;
    }
    EXPECT_EQ(TitleNames(), (std::vector<std::wstring>{L"Summer", L"title 2", L"Woods"}));
    EXPECT_EQ(ProgressText(), L"3 / 3\n");
}

}  // namespace
