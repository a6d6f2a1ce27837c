// The menu page as the build's menu writer, through the real build module and
// tools: the first frame of the built disc menu shows the preview's picture.
#include "support/menu_page_fixture.h"

#include "authoring/app_module_discwright.h"
#include "core/project_loader.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"
#include "support/build_fixture.h"

#include <gtest/gtest.h>

namespace {

// Compares the three low bytes of two packed pixels channel by channel and ignores the top byte.
// Example: 0xFFE02020 against 0xFFD02828 differs by 8, 8 and 16, so it counts as near for any
// tolerance of 16 or more.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

} // namespace

TEST_F(MenuPageTest, BuiltDiscMenuShowsThePreviewsPicture)
{
    // Each tool is looked up on PATH, and the first line of the lookup output is linked into the
    // program folder so the build runs the installed program from there.
    for (const char* tool : {"ffmpeg", "cat", "mplex", "spumux", "dvdauthor", "mkvextract"}) {
        const std::string found = CommandOutput(std::string("command -v ") + tool);
        ASSERT_FALSE(found.empty()) << tool << " is not installed";
        fs::create_symlink(found.substr(0, found.find('\n')), layout.Folder() / tool);
    }
    fs::copy_file(fs::path(DASKENO_BIN_DIR) / "silence.ac3", layout.Folder() / "silence.ac3");

    // Four coloured quarters of a wide picture: a cropped picture would show one colour.
    Surface quarters(1280, 720);
    // Quarter index: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. For example, pixel
    // (700, 400) takes 2 + 1 = 3.
    const std::uint32_t colours[] = {0xFFE02020, 0xFF20C020, 0xFF2040E0, 0xFFE0E020};
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            quarters.SetPixel(x, y, colours[(y >= 360 ? 2 : 0) + (x >= 640 ? 1 : 0)]);
    const fs::path picture = folder / "quarters.png";
    ASSERT_TRUE(SavePng(quarters, picture));
    // The answer is queued before the button opens the file dialog; without it the fixture's hook
    // fails the test as an unexpected dialog and cancels.
    page->ChooseTemplate(page->FindTemplate(3));
    ClickButton(L"checkBackgroundImage");
    Answer({{IDOK, {picture.wstring()}}});
    ClickButton(L"BtnBackgroundImage");

    const fs::path clip = Clip("menu_page_title.mp4",
        "-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi -i sine=frequency=440:duration=1 "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest");
    ProjectFileRecord record;
    // Two titles, each made of the same one-second clip.
    for (int t = 0; t < 2; ++t)
        record.titles.push_back({L"", {{L"", clip.wstring()}}});
    const fs::path output = folder / "output";
    fs::create_directories(output);
    std::string error;
    LoadedProject loaded = ProjectFromRecord(record, folder, output, error);
    ASSERT_TRUE(loaded.project) << error;
    CProject& project = *loaded.project;
    project.m_videoFormat = VideoFormat::Pal;
    project.m_audioChannels = AudioChannels::Stereo;
    // The page is given the project's menu entries before rendering, so the preview picture kept
    // in shown is what the build must reproduce.
    page->SetTitles(project.m_menuEntries);
    SurfacePtr shown = preview->RenderCanvas();
    ASSERT_TRUE(shown);
    ASSERT_EQ(CDlgMenu::SetMenuWriter(page, &project), S_OK);

    project.m_tempFolder = folder / "tmp";
    RecordingSink sink;
    CAppModuleDiscwright module;
    module.SetSink(&sink);
    const HRESULT built = module.Build(&project);
    ASSERT_EQ(built, S_OK) << (sink.messages.empty() ? "" : WideToUtf8(sink.messages[0]));
    EXPECT_TRUE(project.m_hasMenu);

    const fs::path vob = output / "dvd" / "VIDEO_TS" / "VIDEO_TS.VOB";
    const fs::path first = folder / "menu_frame.png";
    // Only the first video frame of the menu VOB is extracted.
    ASSERT_TRUE(RunShell("ffmpeg -v error -y -i " + Quoted(vob) + " -frames:v 1 " + Quoted(first)));
    SurfacePtr frame = LoadPicture(first);
    ASSERT_TRUE(frame);
    // The frame is scaled to the preview canvas size so the two can be compared point for point.
    SurfacePtr scaled = ScaleSurface(*frame, shown->Width(), shown->Height(), true);
    ASSERT_TRUE(scaled);
    int differing = 0, compared = 0;
    // Samples every sixth pixel inside a 4-pixel border. Fewer than one in twenty samples may
    // differ by over 48 in any channel; for example, 5000 samples allow at most 249.
    for (int y = 4; y < shown->Height() - 4; y += 6)
        for (int x = 4; x < shown->Width() - 4; x += 6) {
            ++compared;
            differing += !Near(shown->Pixel(x, y), scaled->Pixel(x, y), 48);
        }
    EXPECT_LT(differing, compared / 20) << differing << " of " << compared;
    // The three spot checks expect the top-left, top-right and bottom-left colours in place, which
    // a picture cropped to one quarter would fail.
    EXPECT_TRUE(Near(scaled->Pixel(30, 30), colours[0], 40));
    EXPECT_TRUE(Near(scaled->Pixel(690, 30), colours[1], 40));
    EXPECT_TRUE(Near(scaled->Pixel(30, 330), colours[2], 40));
}
