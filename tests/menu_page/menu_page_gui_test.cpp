// The menu page as a person uses it, on the headless backend: the template
// list, the preview's pages and its clicks, the picture and music choice, the
// Player button and the pre-player's return to the preview.
#include "support/menu_page_fixture.h"
#include "support/player_fixture.h"

#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "ui/menu/menu_canvas.h"
#include "ui/menu/menu_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Per-channel closeness over the three low bytes, with the top byte ignored. Example with the
// default 6: 0xFF102030 against 0xFF152030 differs by 5 in one channel and passes, while against
// 0xFF182030 it differs by 8 and fails.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 6)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The roles of the buttons a preview page shows.
std::set<int> ShownButtons(const CDlgMenuPreview& preview)
{
    // A set, so order and repeats don't matter; hidden buttons are left out.
    std::set<int> shown;
    for (const PreviewItem& item : preview.PageItems())
        if (item.kind == PreviewItem::kButton && !item.hidden)
            shown.insert(item.index);
    return shown;
}

std::vector<int> ShownSlots(const CDlgMenuPreview& preview)
{
    // Slot indices in page order; unlike buttons, the order is compared.
    std::vector<int> shown;
    for (const PreviewItem& item : preview.PageItems())
        if (item.kind == PreviewItem::kThumbnail && !item.hidden)
            shown.push_back(item.index);
    return shown;
}

// The button roles a subpicture file of the menu writer names on its page.
std::set<int> WrittenButtons(const std::string& spumux)
{
    // Each name is searched with a leading double quote, so it only matches where a quoted string
    // begins with that word, anywhere in the file's text.
    std::set<int> roles;
    const std::pair<const char*, int> names[] = {{"\"Previous", kButtonPrevious}, {"\"Next", kButtonNext},
        {"\"Play", kButtonPlay}, {"\"Front", kButtonFront}, {"\"Back", kButtonBack}};
    for (const auto& [name, role] : names)
        if (spumux.find(name) != std::string::npos)
            roles.insert(role);
    return roles;
}

} // namespace

TEST_F(MenuPageTest, StartsWithTheNoMenuTemplateAndItsTexts)
{
    // The fixture starts with three templates, template 1 chosen and shown, and the music and
    // picture controls reporting State 0 until their boxes are ticked.
    ASSERT_TRUE(page->IsLoaded());
    EXPECT_EQ(page->Templates().size(), 3u);
    EXPECT_EQ(page->SelectedId(), 1);
    EXPECT_EQ(preview->Template(), page->FindTemplate(1));
    EXPECT_EQ(Text(L"labAuthor"), L"Daskeno");
    EXPECT_EQ(Text(L"labDescription"), page->FindTemplate(1)->m_description);
    for (const wchar_t* name : {L"editBackgroundMusic", L"BtnBackgroundMusic", L"editBackgroundImage",
                                L"BtnBackgroundImage"})
        EXPECT_EQ(State(name), 0) << WideToUtf8(name);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_FALSE(prePlayer->IsWindowVisible());
}

TEST_F(MenuPageTest, TemplateListDrawsEveryTemplateAndMarksTheChosenOne)
{
    // Checks the list as drawn, row by row, against each template's margin colour and preview
    // picture.
    SurfacePtr shot = Capture(list->m_hWnd);
    ASSERT_TRUE(shot);
    for (const auto& t : page->Templates()) {
        RECT item = list->ItemRect(*t);
        // Each row must start more than 12 pixels above the shot's bottom, so the margin probe 3
        // pixels into the row is inside it.
        ASSERT_LT(item.top + 12, shot->Height()) << WideToUtf8(t->m_name);
        // The row's margin: the selection colour on the chosen template only.
        std::uint32_t margin = shot->Pixel(item.left + 3, item.top + 3);
        // The chosen template, id 1 at start, has one margin value and every other row another, so
        // a misplaced mark fails.
        std::uint32_t expected = t->m_id == 1 ? 0xFFDBEAFEu : 0xFFFFFFFEu;
        EXPECT_EQ(margin, expected) << WideToUtf8(t->m_name);
        // The template's own preview picture in its place.
        SurfacePtr own = LoadPicture(TemplatePicture(t->m_name, t->m_previewImage));
        ASSERT_TRUE(own);
        // Expected place of the template's picture: 16 in from the left, top at the row top plus
        // 8, 188 by 125. Example: a row at top 100 gives 16,108 to 204,233.
        RECT image{16, 16 + item.top - 8, 16 + 188, 16 + 125 + item.top - 8};
        // Pictures that would run past the captured area are skipped, not failed.
        if (image.bottom > shot->Height())
            continue;
        SurfacePtr scaled = ScaleSurface(*own, image.Width(), image.Height(), true);
        int differing = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                differing += !Near(shot->Pixel(image.left + x, image.top + y), scaled->Pixel(x, y), 40);
        // Fewer than one pixel in 20 may be off by more than 40 in a channel.
        EXPECT_LT(differing, image.Width() * image.Height() / 20) << WideToUtf8(t->m_name);
    }
}

TEST_F(MenuPageTest, ChoosingATemplateInTheListFillsItsTexts)
{
    CMenuTemplate* meadow = page->FindTemplate(3);
    ASSERT_TRUE(meadow);
    // Clicks the centre of template 3's row; choosing it sets the preview and all three text
    // labels.
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*meadow)));
    EXPECT_EQ(page->SelectedId(), 3);
    EXPECT_EQ(preview->Template(), meadow);
    EXPECT_EQ(Text(L"labAuthor"), meadow->m_author);
    EXPECT_EQ(Text(L"labDescription"), meadow->m_description);
    EXPECT_EQ(Text(L"labCopyrights"), meadow->m_copyrights);
    EXPECT_EQ(meadow->m_display.selected, 1);

    // A click below the last template chooses nothing.
    RECT below = list->ItemRect(*meadow);
    RECT client{};
    GetClientRect(list->m_hWnd, &client);
    // Tried only when the list's client area has room below the last row.
    if (below.bottom + 2 < client.bottom) {
        ClickAt(list->m_hWnd, {below.left + 10, below.bottom + 2});
        EXPECT_EQ(page->SelectedId(), 3);
    }
}

TEST_F(MenuPageTest, PreviewPagesThroughTheTitlesAsTheDiscMenuDoes)
{
    // Per case: the title count and, for each page, the shown button roles and thumbnail slots.
    // Pages hold 6 slots: 7 titles make 6 + 1, 12 make 6 + 6, and 6 or fewer fit on one page with
    // Play alone.
    struct Case {
        int titles;
        std::vector<std::pair<std::set<int>, std::vector<int>>> pages;  // buttons, slots of each page
    };
    const std::vector<Case> cases = {
        {7, {{{kButtonPlay, kButtonNext, kButtonBack}, {0, 1, 2, 3, 4, 5}},
             {{kButtonPlay, kButtonPrevious, kButtonFront}, {0}}}},
        {6, {{{kButtonPlay}, {0, 1, 2, 3, 4, 5}}}},
        {12, {{{kButtonPlay, kButtonNext, kButtonBack}, {0, 1, 2, 3, 4, 5}},
              {{kButtonPlay, kButtonPrevious, kButtonFront}, {0, 1, 2, 3, 4, 5}}}},
        {3, {{{kButtonPlay}, {0, 1, 2}}}},
    };
    CMenuTemplate* evening = page->FindTemplate(2);
    ASSERT_TRUE(evening);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    ASSERT_EQ(preview->Template(), evening);
    // One picture file serves as every title's thumbnail.
    const std::wstring snapshot = (layout.Folder() / "Template" / "default_Snapshot.png").wstring();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles);
        page->SetTitles(Titles(c.titles, snapshot));
        // Returns the preview to page 0 before each case, as the first check of the page loop
        // expects.
        ClickButton(L"BtnTopTitle");
        MenuJob job;
        // Only the count of titles is set; each entry stays default-constructed.
        job.titles.resize(static_cast<size_t>(c.titles));
        for (size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE(p);
            ASSERT_EQ(preview->CurrentPage(), static_cast<int>(p));
            EXPECT_EQ(ShownButtons(*preview), c.pages[p].first);
            EXPECT_EQ(ShownSlots(*preview), c.pages[p].second);
            // The same buttons as the disc's subpicture file of that page.
            EXPECT_EQ(WrittenButtons(SpumuxXmlText(*evening, job, 1.0f, static_cast<int>(p) + 1)), c.pages[p].first);
            // Turns the page by clicking where the template's Next button sits in the preview,
            // except after the last page.
            if (p + 1 < c.pages.size())
                ClickAt(preview->m_hWnd, PreviewPoint(Centre(evening->m_buttons[kButtonNext]->m_rect)));
        }
        EXPECT_EQ(preview->PageCount(), static_cast<int>(c.pages.size()));
    }
}

TEST_F(MenuPageTest, NavigationButtonsOfThePreviewTurnThePages)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    page->SetTitles(Titles(13, L""));
    auto click = [&](int role) { ClickAt(preview->m_hWnd, PreviewPoint(Centre(evening->m_buttons[role]->m_rect))); };
    // 13 titles make pages of 6, 6 and 1, so Back jumps to the last page, where only slot 0 shows.
    click(kButtonBack);
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(ShownSlots(*preview), std::vector<int>{0});
    click(kButtonPrevious);
    EXPECT_EQ(preview->CurrentPage(), 1);
    click(kButtonFront);
    EXPECT_EQ(preview->CurrentPage(), 0);
    // A hidden button is no button: Previous is not on the first page.
    click(kButtonPrevious);
    EXPECT_EQ(preview->CurrentPage(), 0);
    // The page's own buttons below the preview do the same.
    ClickButton(L"BtnBottomTitle");
    EXPECT_EQ(preview->CurrentPage(), 2);
    // Next on the last page leaves the page unchanged.
    ClickButton(L"BtnNextTitle");
    EXPECT_EQ(preview->CurrentPage(), 2);
    ClickButton(L"BtnPreTitle");
    EXPECT_EQ(preview->CurrentPage(), 1);
}

TEST_F(MenuPageTest, HoverOutlinesTheItemUnderTheMouseInRed)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    page->SetTitles(Titles(2, L""));
    const RECT& slot = evening->m_thumbs[1]->m_rect;
    // A mouse move without a click is enough: the hovered slot's left edge at mid-height turns red
    // in the rendered canvas, and the other slot's does not.
    SendMessage(preview->m_hWnd, WM_MOUSEMOVE, 0, PointToLParam(PreviewPoint(Centre(slot))));
    SurfacePtr canvas = preview->RenderCanvas();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Pixel(slot.left, (slot.top + slot.bottom) / 2), 0xFFFF0000u);
    const RECT& other = evening->m_thumbs[0]->m_rect;
    EXPECT_NE(canvas->Pixel(other.left, (other.top + other.bottom) / 2), 0xFFFF0000u);
}

TEST_F(MenuPageTest, ThumbnailAndPlayAskForTheirTitleAndThePrePlayerReturns)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    page->SetTitles(Titles(8, L""));
    ClickButton(L"BtnNextTitle");
    // With 8 titles the second page holds titles 6 and 7, so its slot 1 asks for title 7, counted
    // from 0.
    ClickAt(preview->m_hWnd, PreviewPoint(Centre(evening->m_thumbs[1]->m_rect)));
    ASSERT_EQ(titlesAsked, std::vector<int>{7});
    EXPECT_FALSE(preview->IsWindowVisible());
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    // Polled until the last recorded argument is the clip's path, as it may not be written yet.
    auto args = player_test::RecordedLines(layout.Folder(), "args");
    EXPECT_TRUE(player_test::Eventually([&] {
        args = player_test::RecordedLines(layout.Folder(), "args");
        return !args.empty() && args.back() == (folder / "clip.avi").string();
    }));

    // The stand-in ends at once; the preview comes back a little later, by the clock.
    ASSERT_TRUE(player_test::Eventually([&] {
        Pump();
        return !prePlayer->IsPlaying();
    }));
    Pump();
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    // The backend's clock moves only when advanced here: 100 ms before kReturnDelayMs the
    // pre-player still shows, and 100 ms past it the preview is back.
    backend->Advance(DlgPrePlayer::kReturnDelayMs - 100);
    Pump();
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    backend->Advance(200);
    Pump();
    EXPECT_FALSE(prePlayer->IsWindowVisible());
    EXPECT_TRUE(preview->IsWindowVisible());

    ClickAt(preview->m_hWnd, PreviewPoint(Centre(evening->m_buttons[kButtonPlay]->m_rect)));
    EXPECT_EQ(titlesAsked, (std::vector<int>{7, 0}));
    // BtnRetPreview goes back at once and stops the playback.
    ClickButton(L"BtnRetPreview");
    EXPECT_FALSE(prePlayer->IsWindowVisible());
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_FALSE(prePlayer->IsPlaying());
    // An end reported by the stopped playback does not bring anything back later.
    prePlayer->ShowWindow(SW_SHOW);
    backend->Advance(3000);
    Pump();
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    prePlayer->ShowWindow(SW_HIDE);
}

TEST_F(MenuPageTest, PlayerButtonPlaysThePagesFirstTitleOrIsDisabled)
{
    EXPECT_EQ(State(L"BtnPlayer"), 0);
    // Disabled with no titles; clicking it asks for nothing.
    ClickButton(L"BtnPlayer");
    EXPECT_TRUE(titlesAsked.empty());
    CMenuTemplate* meadow = page->FindTemplate(3);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*meadow)));
    page->SetTitles(Titles(5, L""));
    EXPECT_EQ(State(L"BtnPlayer"), 1);
    ClickButton(L"BtnNextTitle");
    // After Next, the Player click asks for title 4 and shows the pre-player.
    ClickButton(L"BtnPlayer");
    EXPECT_EQ(titlesAsked, std::vector<int>{4});
    EXPECT_TRUE(prePlayer->IsWindowVisible());
    // The pre-player is stopped first; clearing the titles then disables the button again.
    page->StopPrePlayer();
    page->SetTitles({});
    EXPECT_EQ(State(L"BtnPlayer"), 0);
}

TEST_F(MenuPageTest, BackgroundPictureChoiceShowsInThePreviewAndAnUnreadableOneIsRefused)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    // The template's own background, kept to compare against later.
    const std::wstring own = preview->CurrentBackground();
    // Checking the box with an empty edit keeps the template's own background.
    ClickButton(L"checkBackgroundImage");
    EXPECT_EQ(Value(L"checkBackgroundImage"), 4);
    EXPECT_EQ(State(L"editBackgroundImage"), 1);
    EXPECT_EQ(State(L"BtnBackgroundImage"), 1);
    EXPECT_EQ(preview->CurrentBackground(), own);

    std::wstring green = SolidPicture("green.png", 0xFF10A010);
    // Answer supplies replies for the dialogs the page opens next, in order; asked records each
    // request, so its size counts the dialogs opened.
    Answer({{IDOK, {green}}});
    ClickButton(L"BtnBackgroundImage");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, CommonDialogRequest::Kind::OpenFile);
    EXPECT_EQ(asked[0].caption, L"Open File");
    EXPECT_EQ(Text(L"editBackgroundImage"), green);
    EXPECT_EQ(preview->CurrentBackground(), green);
    EXPECT_EQ(page->MenuBackgroundImage(), green);
    SurfacePtr canvas = preview->RenderCanvas();
    ASSERT_TRUE(canvas);
    // The chosen colour shows both in the rendered canvas and in the window's own capture.
    EXPECT_EQ(canvas->Pixel(4, 4), 0xFF10A010u);
    SurfacePtr shown = Capture(preview->m_hWnd);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Pixel(3, 3), 0xFF10A010u);

    // A file that is no picture: said so, and the green picture stays.
    fs::path broken = folder / "broken.tif";
    // operator<< takes a char pointer and stops at the embedded \0, so only the first three bytes
    // are written; either way the content is no picture.
    std::ofstream(broken) << "II*\0 not really a picture";
    // The two answers cover the file dialog and then the error message box, so asked grows from 1
    // to 3.
    Answer({{IDOK, {broken.wstring()}}, {IDOK, {}}});
    ClickButton(L"BtnBackgroundImage");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].kind, CommonDialogRequest::Kind::MessageBox);
    // The message names the refused file.
    EXPECT_NE(asked[2].text.find(broken.wstring()), std::wstring::npos);
    EXPECT_EQ(Text(L"editBackgroundImage"), green);
    EXPECT_EQ(preview->CurrentBackground(), green);

    // The no-menu template never shows it; the picture comes back with another template.
    page->ChooseTemplate(page->FindTemplate(1));
    EXPECT_NE(preview->CurrentBackground(), green);
    page->ChooseTemplate(page->FindTemplate(3));
    EXPECT_EQ(preview->CurrentBackground(), green);

    // Unchecking returns to the template's own picture; the edit keeps its text.
    ClickButton(L"checkBackgroundImage");
    EXPECT_EQ(Value(L"checkBackgroundImage"), 0);
    EXPECT_EQ(State(L"BtnBackgroundImage"), 0);
    // Unchecked, template 3's own background file is shown again.
    EXPECT_EQ(preview->CurrentBackground(), TemplatePicture(L"Meadow", L"background.png").wstring());
    EXPECT_EQ(Text(L"editBackgroundImage"), green);
}

TEST_F(MenuPageTest, BackgroundMusicFollowsItsCheckBox)
{
    // Ticking enables the browse button; each later toggle clears or restores MenuBackgroundMusic
    // while the edit keeps the path.
    ClickButton(L"checkBackgroundMusic");
    EXPECT_EQ(State(L"BtnBackgroundMusic"), 1);
    Answer({{IDOK, {L"/music/song.mp3"}}});
    ClickButton(L"BtnBackgroundMusic");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Text(L"editBackgroundMusic"), L"/music/song.mp3");
    EXPECT_EQ(page->MenuBackgroundMusic(), L"/music/song.mp3");
    ClickButton(L"checkBackgroundMusic");
    EXPECT_EQ(page->MenuBackgroundMusic(), L"");
    EXPECT_EQ(Text(L"editBackgroundMusic"), L"/music/song.mp3");
    ClickButton(L"checkBackgroundMusic");
    EXPECT_EQ(page->MenuBackgroundMusic(), L"/music/song.mp3");
    // A cancelled dialog changes nothing.
    Answer({{IDCANCEL, {}}});
    ClickButton(L"BtnBackgroundMusic");
    EXPECT_EQ(page->MenuBackgroundMusic(), L"/music/song.mp3");
}

TEST_F(MenuPageTest, ProjectRecordRoundTrip)
{
    std::wstring picture = SolidPicture("mine.png", 0xFF2040C0);
    ProjectFileRecord record;
    record.templateNum = 3;
    record.backgroundImage = picture;
    record.backgroundMusic = L"/music/song.mp3";
    // Loading a record through the module's document drives the page: the template choice, labels,
    // both boxes and the preview follow it.
    module->Document().LoadProject(record);
    EXPECT_EQ(page->SelectedId(), 3);
    EXPECT_EQ(preview->Template(), page->FindTemplate(3));
    EXPECT_EQ(Value(L"checkBackgroundImage"), 4);
    EXPECT_EQ(State(L"BtnBackgroundImage"), 1);
    EXPECT_EQ(preview->CurrentBackground(), picture);
    EXPECT_EQ(Value(L"checkBackgroundMusic"), 4);
    EXPECT_EQ(Text(L"labAuthor"), page->FindTemplate(3)->m_author);

    ProjectFileRecord saved;
    // Saving writes back the same three values.
    page->SaveProject(saved);
    EXPECT_EQ(saved.templateNum, 3);
    EXPECT_EQ(saved.backgroundImage, picture);
    EXPECT_EQ(saved.backgroundMusic, L"/music/song.mp3");

    page->ChooseTemplate(page->FindTemplate(1));
    ProjectFileRecord none;
    page->SaveProject(none);
    // With template 1 the saved picture is empty.
    EXPECT_EQ(none.templateNum, 1);
    EXPECT_TRUE(none.backgroundImage.empty());
}

TEST_F(MenuPageTest, ABuildWritesTheMenuChosenWhenItStarted)
{
    page->ChooseTemplate(page->FindTemplate(3));
    CProject project;
    project.m_videoFormat = VideoFormat::Pal;
    project.m_menuEntries = Titles(2, L"");
    // SetMenuWriter takes the choices made at that moment; switching to template 1 afterwards
    // still yields a menu, as the files in MenuImage show.
    ASSERT_EQ(CDlgMenu::SetMenuWriter(page, &project), S_OK);
    // The user picks "no menu" while the build runs.
    page->ChooseTemplate(page->FindTemplate(1));

    project.m_tempFolder = folder;
    const fs::path work = folder / "MenuImage";
    ASSERT_TRUE(project.m_menuWriter->GenerateMenuFiles(&project));
    EXPECT_TRUE(project.m_hasMenu);
    EXPECT_TRUE(fs::exists(work / "background_1.png"));
    EXPECT_TRUE(fs::exists(work / "dvdauthor.xml"));
}

TEST_F(MenuPageTest, PreviewAndBuiltMenuShowTheSamePicture)
{
    // Four coloured quarters of a wide picture: cropping and stretching differ.
    Surface quarters(1280, 720);
    const std::uint32_t colours[] = {0xFFE02020, 0xFF20C020, 0xFF2040E0, 0xFFE0E020};
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            quarters.SetPixel(x, y, colours[(y >= 360 ? 2 : 0) + (x >= 640 ? 1 : 0)]);
    fs::path picture = folder / "quarters.png";
    ASSERT_TRUE(SavePng(quarters, picture));

    page->ChooseTemplate(page->FindTemplate(3));
    ClickButton(L"checkBackgroundImage");
    Answer({{IDOK, {picture.wstring()}}});
    ClickButton(L"BtnBackgroundImage");
    page->SetTitles(Titles(2, L""));
    SurfacePtr shown = preview->RenderCanvas();
    ASSERT_TRUE(shown);

    CProject project;
    project.m_videoFormat = VideoFormat::Pal;
    project.m_menuEntries = Titles(2, L"");
    ASSERT_EQ(CDlgMenu::SetMenuWriter(page, &project), S_OK);
    // A null page is refused with E_FAIL; the build below still uses the writer set just before.
    EXPECT_EQ(CDlgMenu::SetMenuWriter(nullptr, &project), E_FAIL);
    project.m_tempFolder = folder;
    const fs::path work = folder / "MenuImage";
    ASSERT_TRUE(project.m_menuWriter->GenerateMenuFiles(&project));
    SurfacePtr built = LoadPicture(work / "background_1.png");
    ASSERT_TRUE(built);
    ASSERT_EQ(built->Height(), 576);
    // Scaled down to the preview's size so both compare at the same coordinates.
    SurfacePtr scaled = ScaleSurface(*built, shown->Width(), shown->Height(), true);
    ASSERT_TRUE(scaled);
    // Away from the buttons and frames, which the preview draws on the same picture.
    int differing = 0, compared = 0;
    // Samples every 7th pixel both ways, 2 in from the edges; under one sample in 50 may differ by
    // more than 40.
    for (int y = 2; y < shown->Height() - 2; y += 7)
        for (int x = 2; x < shown->Width() - 2; x += 7) {
            ++compared;
            if (!Near(shown->Pixel(x, y), scaled->Pixel(x, y), 40))
                ++differing;
        }
    EXPECT_LT(differing, compared / 50) << differing << " of " << compared;
    // The picture's four quarters land in the menu's four quarters.
    EXPECT_TRUE(Near(scaled->Pixel(20, 20), colours[0], 12));
    EXPECT_TRUE(Near(scaled->Pixel(700, 20), colours[1], 12));
    EXPECT_TRUE(Near(scaled->Pixel(20, 300), colours[2], 12));
}

TEST_F(MenuPageTest, PreviewWithoutAreaIgnoresTheMouse)
{
    CMenuTemplate* evening = page->FindTemplate(2);
    ClickAt(list->m_hWnd, Centre(list->ItemRect(*evening)));
    page->SetTitles(Titles(9, L""));
    // A zero-size rect, left equal to right and top to bottom, leaves the preview no area; two
    // clicks and a repaint must change nothing.
    preview->MoveWindow(RECT{270, 10, 270, 10}, TRUE);
    ClickAt(preview->m_hWnd, {0, 0});
    ClickAt(preview->m_hWnd, {5, 5});
    preview->Invalidate(FALSE);
    Pump();
    EXPECT_EQ(preview->CurrentPage(), 0);
    // -1 means no item is hovered.
    EXPECT_EQ(preview->HoveredPosition(), -1);
    EXPECT_TRUE(titlesAsked.empty());
}
