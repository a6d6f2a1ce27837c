// The source page on an X display with the real player: a chapter plays in the
// page's video window and stops, again and again, without the page waiting on
// the player; the processor label; a title named with real key events, dead
// keys included; a chapter deleted with the pointer changes its title's row at
// once; the seek bar under the pointer; a clip whose name is not UTF-8 shown
// escaped and built; an upright phone clip previewed; and a screenshot of the
// page with titles.
#include "support/source_page_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/shell_commands.h"

#include "tests/support/text_files.h"
#include "tests/support/x_probe.h"

#include "core/project_file.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/x11_backend.h"
#include "skin/skin_progress.h"
#include "ui/shell/main_window.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        PumpWaitingMessages();
        return done();
    });
}

class SourcePageX11Test : public SourcePageTest {
protected:
    SourcePageX11Test() { onX11 = true; }

    void SetUp() override
    {
        SourcePageTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(layout.Folder() / "player");
        layout.Add("/usr/bin/mplayer", "player/dvdplayer");
        module->MainWindow()->ShowWindow(SW_SHOW);
        Pump();
    }
};

TEST_F(SourcePageX11Test, AChapterPlaysInTheVideoWindowAndStopsTwentyTimes)
{
    AddWith(L"BtnAddTitle", {LongClip()});
    tree->Select(0, 0);
    for (int run = 0; run < 20; ++run) {
        Click(L"BtnPlayPause", 0, 100);  // a plain press: play the selected chapter
        ASSERT_TRUE(page->IsPlaying()) << "run " << run;
        EXPECT_EQ(module->GetValue(L"BtnPlayPause", 0), 4);
        EXPECT_EQ(module->GetState(L"BtnStopPlay"), 1);
        HWND video = page->Player().GetVideoWindow();
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(::GetParent(video), page->PlayWindow()->m_hWnd);
        if (run % 5 == 0) {
            EXPECT_TRUE(PumpUntil([&] { return TextOf(L"MediaTime") != L"00:00:00/00:00:00" || !page->IsPlaying(); }))
                << "no position from the player, run " << run;
        }
        Click(L"BtnStopPlay");
        EXPECT_FALSE(page->IsPlaying());
        EXPECT_EQ(module->GetValue(L"BtnPlayPause", 0), 0);
        EXPECT_EQ(module->GetState(L"BtnStopPlay"), 0);
        EXPECT_EQ(TextOf(L"MediaTime"), L"00:00:00/00:00:00");
    }
    // A playback that runs to its end resets the controls by itself: once the
    // player has said where it is, the progress bar takes it near the end.
    Click(L"BtnPlayPause", 0, 100);
    ASSERT_TRUE(page->IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return TextOf(L"MediaTime") != L"00:00:00/00:00:00"; })) << "no position";
    // A seek while paused plays on, and the button says so.
    Click(L"BtnPlayPause");
    ASSERT_EQ(module->GetValue(L"BtnPlayPause", 0), 0);
    Click(L"PlayProgress", 50);
    EXPECT_EQ(module->GetValue(L"BtnPlayPause", 0), 4);
    Click(L"PlayProgress", 98);
    EXPECT_TRUE(PumpUntil([&] { return !page->IsPlaying() && module->GetValue(L"BtnPlayPause", 0) == 0; }));
}

// The preview's seek bar under the pointer: a click on the track seeks to the
// point clicked; while the thumb is held the player's reports leave it where
// the hand puts it, and it ends where it is dropped.
TEST_F(SourcePageX11Test, TheSeekBarSeeksWhereItIsClickedAndWhereTheThumbIsDropped)
{
    AddWith(L"BtnAddTitle", {LongClip()});
    tree->Select(0, 0);
    nsSkin::CSkinProgress* bar = nullptr;
    for (const auto& progress : page->Progresses())
        if (progress->m_strName == L"PlayProgress")
            bar = progress.get();
    ASSERT_NE(bar, nullptr);
    // Seconds into the clip, as the page shows them.
    auto playedSeconds = [&] {
        const std::wstring text = TextOf(L"MediaTime");
        return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 + std::stoi(text.substr(6, 2));
    };
    auto onScreen = [&](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(bar->m_hWnd, &p);
        return p;
    };
    Click(L"BtnPlayPause", 0, 100);
    ASSERT_TRUE(page->IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return TextOf(L"MediaTime") != L"00:00:00/00:00:00"; })) << "no position";
    const int before = playedSeconds();
    ASSERT_LT(before, 30);

    RECT client{};
    ::GetClientRect(bar->m_hWnd, &client);
    const POINT threeQuarters = onScreen(client.right * 3 / 4, client.bottom / 2);
    ProbeClick(threeQuarters.x, threeQuarters.y);
    // A jump, not the play reaching it on its own.
    ASSERT_TRUE(PumpUntil([&] { return playedSeconds() >= 40 || playedSeconds() > before + 5; }));
    EXPECT_GE(playedSeconds(), 40) << "at " << WideToUtf8(TextOf(L"MediaTime"));

    const POINT grip = onScreen(client.right * static_cast<int>(bar->GetPos()) / bar->GetRangeMax(), client.bottom / 2);
    ProbeMove(grip.x, grip.y);
    ProbeButton(true);
    const POINT fifth = onScreen(client.right / 5, client.bottom / 2);
    for (int step = 1; step <= 4; ++step)
        ProbeMove(grip.x + (fifth.x - grip.x) * step / 4, grip.y);
    ASSERT_TRUE(PumpUntil([&] { return bar->IsDragging() && bar->GetPos() <= 25; })) << bar->GetPos();
    // The player goes on reporting meanwhile; the held thumb stays.
    const std::wstring heldAt = TextOf(L"MediaTime");
    ASSERT_TRUE(PumpUntil([&] { return TextOf(L"MediaTime") != heldAt; }));
    EXPECT_LE(bar->GetPos(), 25);
    ProbeButton(false);
    ProbeMove(0, 0);
    // The player may answer 0 s once while it seeks; a drop that went to the
    // start would go on from there with 1 s.
    EXPECT_TRUE(PumpUntil([&] { return playedSeconds() > 0 && playedSeconds() <= 20; }))
        << "at " << WideToUtf8(TextOf(L"MediaTime"));
    EXPECT_GE(playedSeconds(), 5) << "at " << WideToUtf8(TextOf(L"MediaTime"));
    Click(L"BtnStopPlay");
}

TEST_F(SourcePageX11Test, TheProcessorLabelShowsTheLoad)
{
    EXPECT_TRUE(PumpUntil([&] { return std::regex_match(TextOf(L"labCupUsage"), std::wregex(L"[0-9]{1,3} %")); }))
        << "label: " << std::string(TextOf(L"labCupUsage").begin(), TextOf(L"labCupUsage").end());
}

TEST_F(SourcePageX11Test, KeysOfOtherLanguagesAndDeadKeysNameATitleAndReachTheSavedProject)
{
    AddWith(L"BtnAddTitle", {TestClips()[0]});
    ASSERT_EQ(tree->TitleCount(), 1);
    // Keys a plain US map lacks: two dead keys and a letter of its own.
    ProbeExtraKeys extra({XK_dead_acute, XK_dead_grave, XK_omacron});
    ASSERT_TRUE(extra.Placed());

    RECT part = tree->PartRect(0, -1, kHitTitleName);
    POINT p{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
    ::ClientToScreen(tree->m_hWnd, &p);
    ProbeClick(p.x, p.y);
    ASSERT_TRUE(PumpUntil([&] { return tree->RenameEdit() && ::GetFocus() == tree->RenameEdit(); }));
    auto typed = [&] { return CWnd::FromHandle(tree->RenameEdit())->GetWindowText(); };

    // Delete clears the selected old name and types nothing itself.
    ProbeKey(XK_Delete);
    ASSERT_TRUE(PumpUntil([&] { return typed().empty(); }));
    const struct {
        unsigned long keysym, modifier;
    } strokes[] = {
        {XK_dead_acute, 0}, {XK_e, XK_Shift_L}, {XK_t, 0},          {XK_dead_acute, 0}, {XK_e, 0},       {XK_space, 0},
        {XK_dead_grave, 0}, {XK_a, 0},          {XK_space, 0},      {XK_k, XK_Shift_L}, {XK_y, 0},       {XK_omacron, 0},
        {XK_t, 0},          {XK_o, 0},
    };
    for (const auto& stroke : strokes)
        ProbeKey(stroke.keysym, stroke.modifier);
    const std::wstring expected = L"\u00C9t\u00E9 \u00E0 Ky\u014Dto";
    EXPECT_TRUE(PumpUntil([&] { return typed() == expected; }))
        << "typed: " << WideToUtf8(typed());
    ProbeKey(XK_Return);
    ASSERT_TRUE(PumpUntil([&] { return tree->RenameEdit() == nullptr; }));
    EXPECT_EQ(TitleNames(), std::vector<std::wstring>{expected});

    fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
    fs::create_directories(shots);
    SurfacePtr shot = ProbeScreenshot(X11WindowOf(module->MainWindow()->m_hWnd));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(SavePng(*shot, shots / "title_typed_with_dead_keys.png"));

    fs::path file = cache.Path() / "typed.kzv";
    Answer({CommonDialogAnswer{IDOK, {PathText(file)}}});
    Click(L"BtnSaveProject");
    ASSERT_EQ(ReadProjectFile(file).titles.size(), 1u);
    EXPECT_EQ(ReadProjectFile(file).titles[0].alias, expected);
    EXPECT_NE(ReadText(file).find("Alias=\"\xC3\x89t\xC3\xA9 \xC3\xA0 Ky\xC5\x8Dto\""), std::string::npos)
        << ReadText(file);
}

TEST_F(SourcePageX11Test, DeletingAChapterWithThePointerChangesItsTitleRowAtOnce)
{
    AddWith(L"BtnAddTitle", {TestClips()[0], TestClips()[1]});
    fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
    fs::create_directories(shots);
    auto clickPart = [&](int title, int chapter, int hit) {
        RECT part = tree->PartRect(title, chapter, hit);
        POINT p{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
        ::ClientToScreen(tree->m_hWnd, &p);
        ProbeClick(p.x, p.y);
        // The pointer away from the rows, so that no button is drawn hovered.
        ProbeMove(0, 0);
    };
    clickPart(0, -1, kHitExpand);
    ASSERT_TRUE(PumpUntil([&] { return tree->ExpandedId() == 0; })) << "the title does not open";
    ASSERT_EQ(tree->Texts(0, -1).count, L"2 chapters");
    ASSERT_EQ(tree->Texts(0, -1).details, L"00:00:02");
    Pump();
    SurfacePtr before = CaptureWindowFrame(module->MainWindow()->m_hWnd);
    ASSERT_TRUE(before);

    clickPart(0, 1, kHitDeleteChapter);
    ASSERT_TRUE(PumpUntil([&] { return tree->Texts(0, 1).name.empty(); })) << "the chapter stays";
    EXPECT_EQ(tree->Texts(0, -1).count, L"1 chapter");
    EXPECT_EQ(tree->Texts(0, -1).details, L"00:00:01");
    Pump();
    SurfacePtr after = CaptureWindowFrame(module->MainWindow()->m_hWnd);
    ASSERT_TRUE(after);
    EXPECT_TRUE(SavePng(*after, shots / "source_chapter_deleted.png"));
    // The title row is drawn anew: its texts differ on the screen.
    RECT row = tree->RowRect(0, -1);
    POINT corner{row.left, row.top};
    ::ClientToScreen(tree->m_hWnd, &corner);
    RECT frame{};
    module->MainWindow()->GetWindowRect(&frame);
    int changed = 0;
    for (int y = 0; y < row.Height(); ++y)
        for (int x = 0; x < row.Width(); ++x) {
            int fx = corner.x - frame.left + x, fy = corner.y - frame.top + y;
            changed += before->Contains(fx, fy) && before->Pixel(fx, fy) != after->Pixel(fx, fy);
        }
    EXPECT_GT(changed, 0) << "the title row looks as before";
}

TEST_F(SourcePageX11Test, AClipWhoseNameIsNotUtf8IsShownEscapedAndStillBuilds)
{
    // "café" with é as the one Latin-1 byte 0xE9, which is not UTF-8.
    const fs::path clip = cache.Path() / "caf\xE9.mpg";
    fs::copy_file(WidePath(TestClips()[0]), clip);
    AddWith(L"BtnAddTitle", {PathText(clip)});
    ASSERT_EQ(tree->TitleCount(), 1);
    tree->ToggleExpand(0);
    ProbeMove(0, 0);
    // The list keeps the name's bytes; only the drawing escapes them.
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(WidePath(rows[1].file), clip);
    const std::wstring chapterName = tree->Texts(0, 0).name;
    ASSERT_NE(chapterName.find(L'\xDCE9'), std::wstring::npos) << WideToUtf8(VisibleText(chapterName));

    // What the title's rows show, as seen on the X display.
    auto shown = [&] {
        Pump();
        SurfacePtr frame = ProbeScreenshot(X11WindowOf(module->MainWindow()->m_hWnd));
        EXPECT_TRUE(frame);
        std::vector<std::uint32_t> pixels;
        if (!frame)
            return pixels;
        for (int chapter : {-1, 0}) {
            RECT row = tree->RowRect(0, chapter);
            POINT corner{row.left, row.top};
            ::ClientToScreen(tree->m_hWnd, &corner);
            ::ScreenToClient(module->MainWindow()->m_hWnd, &corner);
            for (int y = 0; y < row.Height(); ++y)
                for (int x = 0; x < row.Width(); ++x)
                    pixels.push_back(frame->Contains(corner.x + x, corner.y + y)
                                         ? frame->Pixel(corner.x + x, corner.y + y)
                                         : 0);
        }
        return pixels;
    };
    const std::vector<std::uint32_t> withByte = shown();
    fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
    fs::create_directories(shots);
    SurfacePtr shot = ProbeScreenshot(X11WindowOf(module->MainWindow()->m_hWnd));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(SavePng(*shot, shots / "source_latin1_name.png"));

    // The chapter named with the escape typed out as plain text looks the same:
    // the byte is drawn as \xE9, not dropped or drawn as a box. Soft edges where
    // two characters meet may round one step apart.
    std::wstring typedOut = chapterName;
    typedOut.replace(typedOut.find(L'\xDCE9'), 1, L"\\xE9");
    tree->RenameChapter(0, 0, typedOut);
    const std::vector<std::uint32_t> typed = shown();
    ASSERT_EQ(withByte.size(), typed.size());
    int apart = 0;
    for (size_t i = 0; i < typed.size(); ++i)
        for (int shift : {0, 8, 16})
            apart += std::abs(static_cast<int>((withByte[i] >> shift) & 0xFF) -
                              static_cast<int>((typed[i] >> shift) & 0xFF)) > 2;
    EXPECT_EQ(apart, 0) << "the rows do not show the escaped name";
    tree->RenameChapter(0, 0, chapterName);

    // The saved project still names the file, and a build from it finds it.
    // The project asks for a disc, as the program does by default: a file
    // stands in for the drive.
    fs::path project = cache.Path() / "latin1.kzv";
    Answer({CommonDialogAnswer{IDOK, {PathText(project)}}});
    Click(L"BtnSaveProject");
    ASSERT_TRUE(fs::is_regular_file(project));
    fs::path output = cache.Path() / "output";
    int status = 0;
    const std::string printed =
        CommandOutput("TMPDIR=" + Quoted(cache.Path()) + " DISCFIRE_DRIVES=" + Quoted("stdio:" + (cache.Path() / "disc.img").string()) +
                          " " + Quoted(fs::path(DASKENO_BIN_DIR) / "dvdbuild") + " " +
                          Quoted(project) + " " + Quoted(output) + " 2>&1",
                      &status);
    EXPECT_EQ(status, 0) << VisibleUtf8(printed);
    EXPECT_TRUE(fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO")) << VisibleUtf8(printed);
}

// A phone clip filmed upright (a landscape stream turned by its rotation tag):
// its row's thumbnail and the preview show it upright between bars.
TEST_F(SourcePageX11Test, AnUprightPhoneClipKeepsItsShapeInThePreviewAndItsThumbnail)
{
    ScratchFolder clips;
    const fs::path landscape = clips.Path() / "landscape.mp4", phone = clips.Path() / "phone.mp4";
    // The encoder writes the tag only when it copies the stream.
    ASSERT_TRUE(RunShell("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x180:rate=25:duration=20 -c:v libx264 "
                         "-pix_fmt yuv420p " + Quoted(landscape)));
    ASSERT_TRUE(RunShell("ffmpeg -v error -y -i " + Quoted(landscape) + " -c copy -metadata:s:v rotate=90 " +
                         Quoted(phone)));
    AddWith(L"BtnAddTitle", {phone.wstring()});
    tree->ToggleExpand(0);
    tree->Select(0, 0);
    Click(L"BtnPlayPause", 0, 100);
    ASSERT_TRUE(page->IsPlaying());
    RECT video{};
    page->PlayWindow()->GetWindowRect(&video);
    auto dark = [](std::uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) < 40 && ((pixel >> 8) & 0xFF) < 40 && (pixel & 0xFF) < 40;
    };
    // The picture in the middle, bars at both sides.
    SurfacePtr shown;
    const bool upright = PumpUntil([&] {
        shown = ProbeScreenPart(video);
        const int w = video.right - video.left, h = video.bottom - video.top;
        return shown && !dark(shown->Pixel(w / 2, h / 2)) && dark(shown->Pixel(w / 20, h / 2)) &&
               dark(shown->Pixel(w - 1 - w / 20, h / 2));
    });
    EXPECT_TRUE(upright) << "the preview stretches the upright clip";
    RECT frame{};
    module->MainWindow()->GetWindowRect(&frame);
    SurfacePtr window = ProbeScreenPart(frame);
    Click(L"BtnStopPlay");
    ASSERT_TRUE(window);
    fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
    fs::create_directories(shots);
    EXPECT_TRUE(SavePng(*window, shots / "source_upright_phone_clip.png"));
}

TEST_F(SourcePageX11Test, ScreenshotWithThreeTitlesOneExpanded)
{
    const auto& clips = TestClips();
    AddWith(L"BtnAddTitle", clips);
    AddWith(L"BtnCreateTitleGroup", {clips[1], clips[2]});
    tree->RenameTitle(0, L"Summer holiday");
    // Names as the user wrote them, '&' and all.
    tree->RenameTitle(1, L"Strand & Wandern");
    tree->RenameChapter(0, 1, L"Sea &Sand");
    tree->ToggleExpand(0);
    tree->Select(0, 1);
    ASSERT_EQ(tree->TitleCount(), 3);
    // Two meter samples so that the curve has a line.
    page->SampleCpu();
    page->SampleCpu();
    Pump();
    SurfacePtr frame = CaptureWindowFrame(module->MainWindow()->m_hWnd);
    ASSERT_TRUE(frame);
    fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
    fs::create_directories(shots);
    EXPECT_TRUE(SavePng(*frame, shots / "source_page.png"));
}

}  // namespace
