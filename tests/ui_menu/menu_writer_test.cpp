/*
 * Tests the menu writers. DvdauthorXmlText and SpumuxXmlText turn a loaded template and a MenuJob
 * into the dvdauthor and per-page spumux XML as strings. The table test checks that both files
 * agree page by page on button names, that slot and button coordinates are scaled in y only for
 * the video format, and that each title carries the right post command. Other tests cover
 * PostCommandText, output without a menu, XML escaping, golden files, MenuJob::FromProject and
 * WriteMenuFiles. Templates always come through LoadFixture, so the writers see only what the real
 * loader keeps.
 */
#include "support/template_fixture.h"
#include "ui/menu/menu_template_manager.h"
#include "ui/menu/menu_writer.h"

#include "core/chapter_media.h"
#include "core/project.h"
#include "platform/system/utf8.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Loads one fixture template through the real list reader.
std::unique_ptr<CMenuTemplateManager> LoadFixture(const TemplateSpec& spec)
{
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, TemplateList(TemplateXml(spec)), true);
    auto manager = std::make_unique<CMenuTemplateManager>();
    EXPECT_EQ(manager->LoadFromFile(Utf8ToWide(file.string())), 1);
    EXPECT_NE(manager->FindTemplate(spec.id), nullptr);
    return manager;
}

// Title t gets the thumbnail "/thumbs/tN.png" with stereo audio, and the fixed folders /out and
// /work are the ones the path checks below search for.
MenuJob Job(int titles, VideoFormat format, AspectRatio aspect, EndAction endAction)
{
    MenuJob job;
    for (int t = 0; t < titles; ++t)
        job.titles.push_back({L"/thumbs/t" + std::to_wstring(t) + L".png"});
    job.videoFormat = format;
    job.aspect = aspect;
    job.audioChannels = AudioChannels::Stereo;
    job.endAction = endAction;
    job.outputFolder = "/out";
    job.workFolder = "/work";
    return job;
}

// Collects capture group 1 of each match into a set, so repeats merge and order is dropped.
std::set<std::string> Names(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// The button names of page p in dvdauthor.xml: those inside the p-th <pgc> of the menus.
std::set<std::string> AuthoringButtons(const std::string& text, int page)
{
    // Restricts the search to the text from "<menus" up to "</menus>".
    std::string menus = text.substr(text.find("<menus"), text.find("</menus>") - text.find("<menus"));
    size_t at = 0;
    // Searching from at + 1 moves past the previous match each time, so after the loop at points
    // at the page-th "<pgc".
    for (int p = 0; p < page; ++p)
        at = menus.find("<pgc", at + 1);
    std::string pgc = menus.substr(at, menus.find("</pgc>", at) - at);
    return Names(pgc, std::regex(R"re(<button name="(\w+)">)re"));
}

struct WriterCase {
    int titles;
    int slots;
    int buttons;
    VideoFormat format;
    AspectRatio aspect;
    EndAction endAction;
};

class WriterTable : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterTable, BothFilesAgree)
{
    const WriterCase& c = GetParam();
    TemplateSpec spec;
    spec.thumbs = c.slots;
    spec.buttons = c.buttons;
    auto manager = LoadFixture(spec);
    const CMenuTemplate& menu = *manager->FindTemplate(2);
    MenuJob job = Job(c.titles, c.format, c.aspect, c.endAction);
    // By the expected numbers below, PAL scales y by 1.2 (40 becomes 48, 180 becomes 216) and NTSC
    // leaves it as is.
    const float s = MenuYScale(c.format);
    // Ceiling division: 7 titles on 6 slots give 2 pages, and 13 titles give 3.
    const int pages = (c.titles + c.slots - 1) / c.slots;
    ASSERT_EQ(MenuPageCount(c.titles, menu.m_thumbCount), pages);

    std::string author = DvdauthorXmlText(&menu, job);
    // Every line ends in CRLF, so the counts of '\n' and '\r' match.
    EXPECT_EQ(static_cast<int>(std::count(author.begin(), author.end(), '\n')),
        static_cast<int>(std::count(author.begin(), author.end(), '\r')));
    std::set<std::string> allThumbs;
    for (int p = 1; p <= pages; ++p) {
        std::string spu = SpumuxXmlText(menu, job, s, p);
        auto spuNames = Names(spu, std::regex(R"re(<button name="(\w+)")re"));
        EXPECT_EQ(spuNames, AuthoringButtons(author, p)) << "page " << p;
        // The expected buttons on each page: Play needs at least 3 template buttons, Previous and
        // Front appear only after page 1, Next and Back only before the last page, Front needs 4
        // buttons and Back needs 5.
        EXPECT_EQ(spuNames.count("Play" + std::to_string(p)), c.buttons > 2 ? 1u : 0u);
        EXPECT_EQ(spuNames.count("Previous" + std::to_string(p)), p > 1 ? 1u : 0u);
        EXPECT_EQ(spuNames.count("Front" + std::to_string(p)), p > 1 && c.buttons > 3 ? 1u : 0u);
        EXPECT_EQ(spuNames.count("Next" + std::to_string(p)), p < pages ? 1u : 0u);
        EXPECT_EQ(spuNames.count("Back" + std::to_string(p)), p < pages && c.buttons > 4 ? 1u : 0u);
        for (const auto& n : spuNames) {
            if (n.rfind("Thumb", 0) == 0)
                allThumbs.insert(n);
        }
        // Every y is the template's scaled; x never changes.
        std::smatch m;
        // The two spaces before x1 are matched literally.
        std::regex firstThumb(R"re(<button name="Thumb(\d+)" x0="(\d+)" y0="(\d+)"  x1="(\d+)" y1="(\d+)" />)re");
        ASSERT_TRUE(std::regex_search(spu, m, firstThumb));
        // Thumbs are numbered across pages, e.g. page 2 of a 6-slot template starts at Thumb7.
        EXPECT_EQ(std::stoi(m[1]), (p - 1) * c.slots + 1);
        EXPECT_EQ(m[2], "40");
        EXPECT_EQ(m[3], c.format == VideoFormat::Pal ? "48" : "40");
        EXPECT_EQ(m[4], "220");
        EXPECT_EQ(m[5], c.format == VideoFormat::Pal ? "216" : "180");
        if (c.buttons > 2) {
            // Button 2 at y 400..450 becomes 480..540 for PAL.
            EXPECT_NE(spu.find(c.format == VideoFormat::Pal ? "x0=\"300\" y0=\"480\"  x1=\"420\" y1=\"540\"" : "x0=\"300\" y0=\"400\"  x1=\"420\" y1=\"450\""),
                std::string::npos);
        }
    }
    // Each title gets exactly one thumb button over all pages together.
    EXPECT_EQ(static_cast<int>(allThumbs.size()), c.titles);

    // The post commands and the per-title settings.
    const char* format = c.format == VideoFormat::Pal ? "pal" : "ntsc";
    const char* aspect = c.aspect == AspectRatio::Wide ? "16:9" : "4:3";
    for (int t = 1; t <= c.titles; ++t) {
        // The last title passes 0 as its next title.
        int next = t < c.titles ? t + 1 : 0;
        std::string post = WideToUtf8(PostCommandText(c.endAction, next));
        // The post command must follow the title's vob line directly, on the next line after CRLF
        // and four tabs.
        EXPECT_NE(author.find("title_" + std::to_string(t) + ".mpg\" chapters =\"0:00\"/>\r\n\t\t\t\t" + post), std::string::npos)
            << t;
    }
    // There is one menu vob per page in the work folder.
    EXPECT_EQ(Names(author, std::regex(R"re(<vob file="/work/(menu_\d+_d\.mpg)\")re")).size(), static_cast<size_t>(pages));
    // Two spellings of the video element are expected, one with spaces around "=" and one without.
    EXPECT_NE(author.find(std::string("<video aspect = \"") + aspect + "\" format = \"" + format + "\" />"), std::string::npos);
    EXPECT_NE(author.find(std::string("<video format=\"") + format + "\" aspect=\"" + aspect + "\"/>"), std::string::npos);
    EXPECT_NE(author.find("channels=\"2\""), std::string::npos);
    EXPECT_NE(author.find("jump vmgm menu entry title;"), std::string::npos);
}

// The rows cover a partly filled second page, exactly one full page, a single title, three pages,
// a three-button template, a two-button template without Play, and a four-button template without
// Back.
INSTANTIATE_TEST_SUITE_P(Cases, WriterTable, ::testing::Values(
    WriterCase{7, 6, 5, VideoFormat::Pal, AspectRatio::Standard, EndAction::NextTitle},
    WriterCase{6, 6, 5, VideoFormat::Ntsc, AspectRatio::Wide, EndAction::SameAgain},
    WriterCase{1, 6, 5, VideoFormat::NtscFilm, AspectRatio::Standard, EndAction::Stop},
    WriterCase{13, 6, 5, VideoFormat::Pal, AspectRatio::Wide, EndAction::Menu},
    WriterCase{5, 4, 3, VideoFormat::Ntsc, AspectRatio::Standard, EndAction::NextTitle},
    WriterCase{9, 4, 2, VideoFormat::Pal, AspectRatio::Standard, EndAction::SameAgain},
    WriterCase{12, 4, 4, VideoFormat::Pal, AspectRatio::Wide, EndAction::Stop}));

TEST(MenuWriter, PostCommands)
{
    EXPECT_EQ(PostCommandText(EndAction::NextTitle, 2), L"<post>g0 = 2; call vmgm fpc; </post>");
    EXPECT_EQ(PostCommandText(EndAction::NextTitle, 0), L"<post>g0 = 0; call vmgm fpc; </post>");
    EXPECT_EQ(PostCommandText(EndAction::SameAgain, 3), L"<post>call vmgm fpc; </post>");
    EXPECT_EQ(PostCommandText(EndAction::Stop, 3), L"<post></post>");
    EXPECT_EQ(PostCommandText(EndAction::Menu, 3), L"<post>g0 = 0; call vmgm fpc; </post>");
    // An EndAction value outside the named ones gives an empty post.
    EXPECT_EQ(PostCommandText(static_cast<EndAction>(7), 3), L"<post></post>");
}

// Without a template there are no menus, and the first-play chain jumps by g0 to a title, falling
// back to title 1.
TEST(MenuWriter, NoMenuCarriesTheVideoFormat)
{
    MenuJob job = Job(3, VideoFormat::Pal, AspectRatio::Wide, EndAction::NextTitle);
    std::string text = DvdauthorXmlText(nullptr, job);
    EXPECT_NE(text.find("<dvdauthor dest=\"/out/dvd\" format=\"pal\">"), std::string::npos);
    EXPECT_NE(text.find("\t\t\tif(g0 == 3) { jump title 3;}\r\n\t\t\tjump vmgm title 1;\r\n\t\t</fpc>\r\n\t</vmgm>"),
        std::string::npos);
    EXPECT_EQ(text.find("<menus"), std::string::npos);
    EXPECT_EQ(text.find("\r\n\t\t\t\t<post>g0 = 2; call vmgm fpc; </post>") != std::string::npos, true);
    job.videoFormat = VideoFormat::NtscFilm;
    EXPECT_NE(DvdauthorXmlText(nullptr, job).find("format=\"ntsc\">"), std::string::npos);
}

// The five XML special characters are escaped, while non-ASCII text stays as UTF-8.
TEST(MenuWriter, PathsAreEscapedUtf8)
{
    auto manager = LoadFixture(TemplateSpec{});
    MenuJob job = Job(2, VideoFormat::Ntsc, AspectRatio::Standard, EndAction::NextTitle);
    job.outputFolder = "/home/me/Tom & \"Jerry\" <Été>";
    job.workFolder = "/tmp/a'b&c";
    std::string author = DvdauthorXmlText(manager->FindTemplate(2), job);
    EXPECT_NE(author.find("dest=\"/home/me/Tom &amp; &quot;Jerry&quot; &lt;Été&gt;/dvd\""), std::string::npos);
    EXPECT_NE(author.find("file=\"/tmp/a&apos;b&amp;c/title_1.mpg\""), std::string::npos);
    std::string spu = SpumuxXmlText(*manager->FindTemplate(2), job, 1.0f, 1);
    EXPECT_NE(spu.find("highlight=\"/tmp/a&apos;b&amp;c/Heightlight_1.png\""), std::string::npos);
}

// Seven PAL titles on a six-slot template: the files as the tools get them.
TEST(MenuWriter, GoldenFiles)
{
    auto manager = LoadFixture(TemplateSpec{});
    MenuJob job = Job(7, VideoFormat::Pal, AspectRatio::Standard, EndAction::NextTitle);
    job.titles[0].chapterMarks = L"0:00.000,0:01.000";
    const CMenuTemplate& menu = *manager->FindTemplate(2);
    auto data = std::filesystem::path(DASKENO_SOURCE_DIR) / "tests/ui_menu/data";
    EXPECT_EQ(DvdauthorXmlText(&menu, job), ReadText(data / "dvdauthor_pal_7.xml"));
    // Page 2 holds the seventh title alone.
    EXPECT_EQ(SpumuxXmlText(menu, job, MenuYScale(VideoFormat::Pal), 2), ReadText(data / "menu_pal_7_page2.xml"));
}

TEST(MenuWriter, ProjectInAndOut)
{
    TemplateSpec spec;
    auto manager = LoadFixture(spec);
    auto work = FreshFolder("work");
    CProject project;
    project.m_videoFormat = VideoFormat::Ntsc;
    project.m_aspect = AspectRatio::Wide;
    project.m_endAction = EndAction::Menu;
    project.m_outputFolder = L"/out/disc";
    for (int t = 0; t < 3; ++t) {
        auto* title = new Title;
        title->m_id = t;
        title->m_snapshot = (L"/snap/" + std::to_wstring(t) + L".png").c_str();
        title->m_chapters.push_back(std::make_unique<Chapter>());
        project.AddTitle(title);
    }
    // The chapter marks come from the lengths the build found.
    auto* chaptered = new Title;
    // Marks are the running start times of the chapters: 0, 1.0 and 1.0 + 2.5 = 3.5 seconds. The
    // last chapter's length does not appear.
    for (double seconds : {1.0, 2.5, 3.0}) {
        chaptered->m_chapters.push_back(std::make_unique<Chapter>());
        SetChapterDuration(*chaptered->m_chapters.back(), seconds);
    }
    project.AddTitle(chaptered);
    MenuJob job = MenuJob::FromProject(project, work);
    ASSERT_EQ(job.titles.size(), 4u);
    EXPECT_EQ(job.titles[3].chapterMarks, L"0:00.000,0:01.000,0:03.500");
    EXPECT_EQ(job.titles[2].thumbnail, L"/snap/2.png");
    EXPECT_EQ(job.titles[2].chapterMarks, L"0:00.000");
    EXPECT_EQ(job.outputFolder, "/out/disc");
    EXPECT_EQ(job.endAction, EndAction::Menu);
    EXPECT_EQ(job.aspect, AspectRatio::Wide);
    EXPECT_EQ(job.videoFormat, VideoFormat::Ntsc);

    // Automatic: the standard the build encodes every title to, the first
    // title's first chapter's.
    project.m_videoFormat = VideoFormat::Automatic;
    // In automatic mode the format follows the first title's first chapter's frame rate: 25 gives
    // PAL and 29.97 gives NTSC.
    for (const auto& [rate, format] : {std::pair{25.0f, VideoFormat::Pal}, std::pair{29.97f, VideoFormat::Ntsc}}) {
        project.m_titles.front()->m_chapters.front()->m_frameRate = rate;
        EXPECT_EQ(MenuJob::FromProject(project, work).videoFormat, format) << rate;
    }
    project.m_videoFormat = VideoFormat::Ntsc;

    // Without a menu only dvdauthor.xml, and the project is left as it was.
    EXPECT_TRUE(WriteMenuFiles(nullptr, L"", L"/music.mp3", project, work, DASKENO_BIN_DIR));
    EXPECT_TRUE(std::filesystem::exists(work / "dvdauthor.xml"));
    EXPECT_FALSE(std::filesystem::exists(work / "menu_1.xml"));
    EXPECT_FALSE(project.m_hasMenu);
    EXPECT_TRUE(project.m_backgroundMusic.empty());

    // A template that cannot make a menu is refused, not half written.
    CMenuTemplate unchecked;
    unchecked.m_id = 2;
    EXPECT_FALSE(WriteMenuFiles(&unchecked, L"", L"", project, work, DASKENO_BIN_DIR));
    EXPECT_FALSE(project.m_hasMenu);

    // A work folder that is not there: the failure is reported.
    EXPECT_FALSE(WriteMenuFiles(nullptr, L"", L"", project, work / "missing", DASKENO_BIN_DIR));
}

} // namespace
