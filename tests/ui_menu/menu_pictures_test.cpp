/*
 * Renders menu pictures from the shipped templates through WriteMenuFiles and GenerateMenuFiles,
 * then checks the PNGs they leave in the work folder. The parameterised cases vary the template,
 * the title count and the video format, which together decide the page count and which slots and
 * buttons are outlined. Template rectangles are in 480-line coordinates: Scale stretches their
 * vertical values by 1.2 for PAL, since 480 × 1.2 = 576. Further tests check the shipped template
 * files themselves, a user's background and music, and that a work folder that cannot be written
 * makes both entry points fail.
 */
#include "support/template_fixture.h"
#include "ui/menu/menu_template_manager.h"
#include "ui/menu/menu_writer.h"

#include "core/project.h"
#include "platform/graphics/picture.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// The only two colours allowed in the highlight and select pictures, compared as raw 32-bit pixel
// values.
constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kOutline = 0xFFFF0000;

// The templates the build draws into the program folder.
std::unique_ptr<CMenuTemplateManager> LoadShippedTemplates()
{
    auto manager = std::make_unique<CMenuTemplateManager>();
    auto list = std::filesystem::path(DASKENO_BIN_DIR) / "Template" / "Template.xml";
    EXPECT_EQ(manager->LoadFromFile(Utf8ToWide(list.string())), 1);
    return manager;
}

// Writes a 64x48 PNG of one colour and returns its path as a wide string for the project and
// template APIs.
std::wstring SolidPicture(const std::filesystem::path& path, std::uint32_t argb)
{
    EXPECT_TRUE(SavePng(*Surface::Create(64, 48, argb), path));
    return Utf8ToWide(path.string());
}

void AddTitles(CProject& project, int count, const std::wstring& thumbnail)
{
    for (int t = 0; t < count; ++t) {
        auto* title = new Title;
        title->m_id = t;
        title->m_snapshot = thumbnail.c_str();
        auto* chapter = new Chapter;
        chapter->m_id = 0;
        title->m_chapters.emplace_back(chapter);
        project.AddTitle(title);
    }
}

// The set of distinct pixel values in the surface; an empty surface gives an empty set.
std::set<std::uint32_t> Colours(const Surface& s)
{
    return std::set<std::uint32_t>(s.Pixels().begin(), s.Pixels().end());
}

int Scale(int v, VideoFormat format)
{
    // Example: 100 becomes 120 for PAL. The cast truncates, and NTSC and NtscFilm values pass
    // through unchanged.
    return format == VideoFormat::Pal ? static_cast<int>(static_cast<float>(v) * 1.2f) : v;
}

// Outline pixels on the edges of the area, transparent just inside the frame.
void ExpectOutline(const Surface& s, const RECT& r, VideoFormat format, const std::string& what)
{
    // Only y is scaled, and right and bottom are exclusive, hence the -1. Example: for PAL, top
    // 100 and bottom 200 give y0 = 120 and y1 = 239.
    int x0 = r.left, x1 = r.right - 1, y0 = Scale(r.top, format), y1 = Scale(r.bottom, format) - 1;
    int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    EXPECT_EQ(s.Pixel(x0, my), kOutline) << what;
    // The left edge must be three pixels thick (x0 to x0 + 2), with transparency at x0 + 3.
    EXPECT_EQ(s.Pixel(x0 + 2, my), kOutline) << what;
    EXPECT_EQ(s.Pixel(x0 + 3, my), kTransparent) << what;
    EXPECT_EQ(s.Pixel(x1, my), kOutline) << what;
    EXPECT_EQ(s.Pixel(mx, y0), kOutline) << what;
    EXPECT_EQ(s.Pixel(mx, y1), kOutline) << what;
    EXPECT_EQ(s.Pixel(mx, y1 - 3), kTransparent) << what;
    EXPECT_EQ(s.Pixel(mx, my), kTransparent) << what;
    // The neighbour checks outside the rectangle run only when that pixel lies inside the picture.
    if (x0 > 0) {
        EXPECT_EQ(s.Pixel(x0 - 1, my), kTransparent) << what;
    }
    if (y1 + 1 < s.Height()) {
        EXPECT_EQ(s.Pixel(mx, y1 + 1), kTransparent) << what;
    }
}

void ExpectNoOutline(const Surface& s, const RECT& r, VideoFormat format, const std::string& what)
{
    // Probes only the middle of the left edge, where an outline would put kOutline.
    EXPECT_EQ(s.Pixel(r.left, (Scale(r.top, format) + Scale(r.bottom, format)) / 2), kTransparent) << what;
}

struct PictureCase {
    int templateId;
    int titles;
    VideoFormat format;
};

class MenuPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MenuPictures, SizesColoursAndOutlines)
{
    const PictureCase& c = GetParam();
    auto manager = LoadShippedTemplates();
    const CMenuTemplate* menu = manager->FindTemplate(c.templateId);
    ASSERT_NE(menu, nullptr);
    auto work = FreshFolder("work");
    std::wstring thumb = SolidPicture(work / "thumb.png", 0xFF2040C0);

    CProject project;
    project.m_videoFormat = c.format;
    AddTitles(project, c.titles, thumb);
    ASSERT_TRUE(WriteMenuFiles(menu, L"", L"", project, work, DASKENO_BIN_DIR));
    // A menu is recorded as 720 wide, with 576 lines for PAL and 480 otherwise.
    EXPECT_TRUE(project.m_hasMenu);
    EXPECT_EQ(project.m_menuWidth, 720);
    EXPECT_EQ(project.m_menuHeight, c.format == VideoFormat::Pal ? 576 : 480);

    const int perPage = menu->m_thumbCount;
    const int pages = MenuPageCount(c.titles, perPage);
    // No page file exists past the last page MenuPageCount gives.
    EXPECT_FALSE(std::filesystem::exists(work / ("menu_" + std::to_string(pages + 1) + ".xml")));
    for (int p = 1; p <= pages; ++p) {
        std::string n = std::to_string(p);
        SurfacePtr background = LoadPicture(work / ("background_" + n + ".png"));
        ASSERT_TRUE(background);
        EXPECT_EQ(background->Width(), 720);
        EXPECT_EQ(background->Height(), project.m_menuHeight);
        // The file prefixes are spelt exactly as the writer names its files.
        for (const char* kind : {"Heightlight_", "Select_"}) {
            SurfacePtr h = LoadPicture(work / (kind + n + ".png"));
            ASSERT_TRUE(h);
            EXPECT_EQ(h->Width(), 720);
            EXPECT_EQ(h->Height(), project.m_menuHeight);
            EXPECT_EQ(Colours(*h), (std::set<std::uint32_t>{kTransparent, kOutline})) << kind << p;
            for (int j = 0; j < perPage; ++j) {
                const RECT& slot = menu->m_thumbs[j]->m_rect;
                std::string what = kind + n + " slot " + std::to_string(j);
                // Page p, slot j holds title (p-1)*perPage+j. Example: 13 titles at 6 per page,
                // page 3: slot 0 is title 12 and is outlined, slot 1 would be title 13 and is not.
                if ((p - 1) * perPage + j < c.titles)
                    ExpectOutline(*h, slot, c.format, what);
                else
                    ExpectNoOutline(*h, slot, c.format, what);
            }
            ExpectOutline(*h, menu->m_buttons[kButtonPlay]->m_rect, c.format, "play");
            // Next is outlined on every page except the last, and Previous on every page except
            // the first.
            if (p < pages)
                ExpectOutline(*h, menu->m_buttons[kButtonNext]->m_rect, c.format, "next");
            else
                ExpectNoOutline(*h, menu->m_buttons[kButtonNext]->m_rect, c.format, "next");
            if (p > 1)
                ExpectOutline(*h, menu->m_buttons[kButtonPrevious]->m_rect, c.format, "previous");
            else
                ExpectNoOutline(*h, menu->m_buttons[kButtonPrevious]->m_rect, c.format, "previous");
        }
        // The title's thumbnail fills its slot on the background.
        const RECT& slot = menu->m_thumbs[0]->m_rect;
        // Slot 0 always holds a title, because every page has at least one, so its centre must
        // show the thumbnail colour.
        EXPECT_EQ(background->Pixel((slot.left + slot.right) / 2, (Scale(slot.top, c.format) + Scale(slot.bottom, c.format)) / 2),
            0xFF2040C0u);
    }
}

// Seven titles at six per page make 2 pages, and 13 at six make 3. Four at four make a single page
// with neither Next nor Previous. Nine at four make 3 pages in NtscFilm, which Scale leaves
// unstretched.
INSTANTIATE_TEST_SUITE_P(Shipped, MenuPictures, ::testing::Values(
    PictureCase{2, 7, VideoFormat::Pal},
    PictureCase{2, 13, VideoFormat::Ntsc},
    PictureCase{3, 4, VideoFormat::Pal},
    PictureCase{3, 9, VideoFormat::NtscFilm}));

// Three templates: 1 has no buttons, 2 has six thumbnails and five buttons, 3 has four thumbnails
// and three buttons. The stored backgrounds are 720x480, which is why PAL output scales the
// vertical values.
TEST(ShippedTemplates, AsTheMenuPageExpects)
{
    auto manager = LoadShippedTemplates();
    ASSERT_EQ(manager->Templates().size(), 3u);
    const CMenuTemplate* none = manager->FindTemplate(1);
    const CMenuTemplate* six = manager->FindTemplate(2);
    const CMenuTemplate* four = manager->FindTemplate(3);
    ASSERT_TRUE(none && six && four);
    EXPECT_TRUE(none->m_buttons.empty());
    EXPECT_EQ(six->m_buttons.size(), 5u);
    EXPECT_EQ(six->m_thumbCount, 6);
    EXPECT_EQ(six->m_titleFrames.size(), 6u);
    EXPECT_EQ(four->m_buttons.size(), 3u);
    EXPECT_EQ(four->m_thumbCount, 4);
    auto folder = std::filesystem::path(DASKENO_BIN_DIR) / "Template";
    EXPECT_TRUE(LoadPicture(folder / "default_Snapshot.png"));
    for (const auto& t : manager->Templates()) {
        auto own = folder / WideToUtf8(t->m_name);
        EXPECT_TRUE(LoadPicture(own / WideToUtf8(t->m_previewImage))) << WideToUtf8(t->m_name);
        SurfacePtr bg = LoadPicture(own / WideToUtf8(t->m_backgroundImage));
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->Width(), 720);
        EXPECT_EQ(bg->Height(), 480);
        // A button's m_text names its picture file inside the template's own folder.
        for (const auto& b : t->m_buttons)
            EXPECT_TRUE(LoadPicture(own / WideToUtf8(b->m_text)));
        for (const auto& f : t->m_titleFrames)
            EXPECT_TRUE(LoadPicture(own / WideToUtf8(f->m_imageFile)));
    }
}

// Template 3 with the user's picture and music, through GenerateMenuFiles, which writes into
// m_tempFolder/MenuImage. The thumbnail path points at a missing file, and generation must still
// succeed.
TEST(MenuPictures, UserBackgroundAndMusic)
{
    auto manager = LoadShippedTemplates();
    auto work = FreshFolder("work");
    std::wstring picture = SolidPicture(work / "mine.png", 0xFF10A010);
    manager->SelectTemplate(3);
    manager->SetMenuBackground(picture, L"/music/song.mp3");
    CProject project;
    project.m_videoFormat = VideoFormat::Ntsc;
    AddTitles(project, 2, L"/nowhere/missing.png");
    project.m_tempFolder = work;
    EXPECT_TRUE(manager->GenerateMenuFiles(&project));
    EXPECT_TRUE(project.m_hasMenu);
    EXPECT_EQ(project.m_backgroundMusic, L"/music/song.mp3");
    SurfacePtr bg = LoadPicture(work / "MenuImage" / "background_1.png");
    ASSERT_TRUE(bg);
    // The user's colour at a corner shows the user picture replaced the template background.
    EXPECT_EQ(bg->Pixel(5, 5), 0xFF10A010u);
    // The MenuImage folder must give other users no permission bits at all.
    EXPECT_EQ(std::filesystem::status(work / "MenuImage").permissions() & std::filesystem::perms::others_all,
        std::filesystem::perms::none);
}

TEST(MenuPictures, UnwritableWorkFolderFails)
{
    auto manager = LoadShippedTemplates();
    auto work = FreshFolder("work");
    CProject project;
    AddTitles(project, 2, L"");
    // A file where the folder should be.
    std::ofstream(work / "blocked") << "x";
    EXPECT_FALSE(WriteMenuFiles(manager->FindTemplate(2), L"", L"", project, work / "blocked", DASKENO_BIN_DIR));
    project.m_tempFolder = work / "blocked";
    manager->SelectTemplate(2);
    // The same blocked folder must make GenerateMenuFiles report failure as well.
    EXPECT_FALSE(manager->GenerateMenuFiles(&project));
}

} // namespace
