/*
 * Turns a menu template and a MenuJob into the DVD tool files. For each page it writes a
 * subpicture XML (menu_N.xml) and three PNGs (the background, the highlight picture and the select
 * picture). It then writes a single dvdauthor.xml. MenuJob::FromProject takes a snapshot of the
 * project's fields. PrepareMenuFiles checks the template and stores the menu fields in the project
 * on the calling thread, then returns work that writes every file later from that snapshot;
 * WriteMenuFiles runs that work at once. Every page shows up to m_thumbCount titles. Previous and
 * Front appear after page 1, and Next and Back before the last page. The three writers apply these
 * same rules, so button names match across files.
 */
#include "ui/menu/menu_writer.h"

#include "ui/menu/menu_canvas.h"

#include "core/chapter_media.h"
#include "core/xml_escape.h"
#include "core/project.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Lines of the two XML files are separated by CR LF; the last has none.
class LineWriter {
public:
    void Line(int tabs, const std::string& text)
    {
        // The separator goes before every line except the first, so the text never ends with CR
        // LF.
        if (!m_first)
            m_text += "\r\n";
        m_first = false;
        // Indentation is one tab per level.
        m_text.append(static_cast<size_t>(tabs), '\t');
        m_text += text;
    }
    void Line(int tabs, const std::wstring& text) { Line(tabs, WideToUtf8(text)); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    bool m_first = true;
};

std::string WorkFile(const MenuJob& job, const std::wstring& name)
{
    // A file in the job's work folder, with forward slashes and escaped for use inside an XML
    // attribute.
    return XmlEscape((job.workFolder / WideToUtf8(name)).generic_string(), true);
}

int Scaled(LONG value, float factor)
{
    // The result is truncated toward zero. For example, PAL's 1.2 turns 400 into 480 and 401 into
    // 481.
    return static_cast<int>(static_cast<float>(value) * factor);
}

// Only the y coordinates are scaled: the 720x480 canvas is stretched vertically onto a taller PAL
// frame, while x stays as it is.
std::wstring ButtonLine(const wchar_t* name, int number, const RECT& r, float yScale)
{
    return FormatW(L"<button name=\"%s%d\" x0=\"%d\" y0=\"%d\"  x1=\"%d\" y1=\"%d\" />", name, number,
        static_cast<int>(r.left), Scaled(r.top, yScale), static_cast<int>(r.right), Scaled(r.bottom, yScale));
}

const wchar_t* AspectText(const MenuJob& job)
{
    // Every aspect other than Wide is written as 4:3.
    return job.aspect == AspectRatio::Wide ? L"16:9" : L"4:3";
}

const wchar_t* FormatText(const MenuJob& job)
{
    // Every format other than Pal is written as ntsc.
    return job.videoFormat == VideoFormat::Pal ? L"pal" : L"ntsc";
}

bool WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // Any existing file is truncated, so a shorter text leaves no old bytes behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        OutputDebugStringW(FormatW(L"### Error: cannot write %hs\n", path.c_str()).c_str());
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // close flushes the stream, and a failed flush shows up only here; this is why the stream is
    // checked a second time.
    if (!out) {
        OutputDebugStringW(FormatW(L"### Error: cannot write %hs\n", path.c_str()).c_str());
        return false;
    }
    return true;
}

// The three pictures of one menu page: the background and the two button
// pictures the subpicture tool turns into highlights. Those two hold exactly two
// colours, transparent and the outline, because the tool takes few colours.
class MenuPictures {
public:
    // All three pictures are the page's size, so one rectangle lands in the same place on each of
    // them.
    MenuPictures(int width, int height, float yScale)
        : m_yScale(yScale)
        , m_background(Surface::Create(width, height))
        , m_highlight(Surface::Create(width, height))
        , m_select(Surface::Create(width, height))
    {
    }

    // The whole picture over the whole page, as the menu preview shows it.
    void DrawBackground(const Surface& picture) { DrawMenuBackground(m_background, picture); }

    // The whole picture stretched into the template rectangle; nothing when the
    // picture cannot be read.
    void DrawFit(const std::filesystem::path& file, const RECT& rect)
    {
        // The rectangle is moved to page coordinates first, and the picture is read at that size.
        RECT r = ToPage(rect);
        SurfacePtr picture = LoadPicture(file, r.Width(), r.Height());
        if (!picture)
            return;
        Painter(m_background).DrawImage(r.left, r.top, r.Width(), r.Height(), *picture, 0, 0, picture->Width(),
            picture->Height());
    }

    // A frame three pixels wide just inside the button's area on the page.
    void Outline(const RECT& rect)
    {
        RECT r = ToPage(rect);
        // Both button pictures get the same frame.
        Painter(m_highlight).FrameRect(r, kOutlineColor, kOutlineWidth);
        Painter(m_select).FrameRect(r, kOutlineColor, kOutlineWidth);
    }

    bool Save(const std::filesystem::path& folder, int page) const
    {
        // All three pictures are saved even when an earlier one fails, and each failure is
        // reported.
        bool ok = true;
        auto save = [&](const Surface& picture, const wchar_t* name) {
            auto path = folder / WideToUtf8(FormatW(name, page));
            if (!SavePng(picture, path)) {
                OutputDebugStringW(FormatW(L"### Error: cannot write %hs\n", path.c_str()).c_str());
                ok = false;
            }
        };
        save(*m_background, L"background_%d.png");
        // This file name must match the highlight name that SpumuxXmlText writes into menu_N.xml.
        save(*m_highlight, L"Heightlight_%d.png");
        save(*m_select, L"Select_%d.png");
        return ok;
    }

private:
    static constexpr COLORREF kOutlineColor = RGB(255, 0, 0);
    static constexpr int kOutlineWidth = 3;

    RECT ToPage(const RECT& r) const
    {
        // Only y is scaled, as in ButtonLine, so the drawn outlines line up with the button
        // coordinates in the XML.
        return RECT{r.left, Scaled(r.top, m_yScale), r.right, Scaled(r.bottom, m_yScale)};
    }

    float m_yScale;
    SurfacePtr m_background;
    SurfacePtr m_highlight;
    SurfacePtr m_select;
};

int TitleCount(const MenuJob& job)
{
    return static_cast<int>(job.titles.size());
}

} // namespace

int MenuPageCount(int titles, int thumbsPerPage)
{
    // No titles, or no slots, means no pages.
    if (titles <= 0 || thumbsPerPage <= 0)
        return 0;
    // Rounded-up division. For example, 7 titles at 3 per page give (7+2)/3 = 3 pages.
    return (titles + thumbsPerPage - 1) / thumbsPerPage;
}

float MenuYScale(VideoFormat videoFormat)
{
    // 576 / 480 = 1.2 stretches the 480-line canvas onto a PAL frame.
    return videoFormat == VideoFormat::Pal ? 1.2f : 1.0f;
}

int MenuFrameWidth(const MenuJob& job)
{
    return job.halfWidth ? 352 : 720;
}

int MenuFrameHeight(const MenuJob& job)
{
    return job.videoFormat == VideoFormat::Pal ? 576 : 480;
}

// The post command runs at the end of a title and goes back to the first-play chain, which jumps
// to title g0. When g0 matches no title, that chain falls through to the menu, or to title 1
// without a menu. NextTitle with nextTitle 0 (after the last title) therefore ends the same way as
// Menu, while SameAgain leaves g0 as it was, so the title plays again. Any other action writes an
// empty post.
std::wstring PostCommandText(EndAction endAction, int nextTitle)
{
    switch (endAction) {
    case EndAction::NextTitle: return FormatW(L"<post>g0 = %d; call vmgm fpc; </post>", nextTitle);
    case EndAction::SameAgain: return L"<post>call vmgm fpc; </post>";
    case EndAction::Menu: return L"<post>g0 = 0; call vmgm fpc; </post>";
    default: return L"<post></post>";
    }
}

// Button names carry the page number (Play2, Next2), except Thumb, which carries the title number.
// DvdauthorXmlText must produce the same names.
std::string SpumuxXmlText(const CMenuTemplate& menu, const MenuJob& job, float yScale, int page)
{
    const int titles = TitleCount(job);
    const int perPage = menu.m_thumbCount;
    const int pages = MenuPageCount(titles, perPage);
    const auto& buttons = menu.m_buttons;

    LineWriter w;
    w.Line(0, "<subpictures>");
    w.Line(1, "<stream>");
    w.Line(2, "<spu start=\"00:00:00.00\"  highlight=\"" + WorkFile(job, FormatW(L"Heightlight_%d.png", page))
        + "\" select=\"" + WorkFile(job, FormatW(L"Select_%d.png", page))
        + "\"  force=\"yes\" xoffset=\"0\" yoffset=\"0\">");
    if (menu.HasButton(kButtonPlay))
        w.Line(3, ButtonLine(L"Play", page, buttons[kButtonPlay]->m_rect, yScale));
    if (page > 1) {
        // Previous is written without HasButton; GeometryProblem requires both Previous and Next,
        // so buttons[0] and buttons[1] exist.
        w.Line(3, ButtonLine(L"Previous", page, buttons[kButtonPrevious]->m_rect, yScale));
        if (menu.HasButton(kButtonFront))
            w.Line(3, ButtonLine(L"Front", page, buttons[kButtonFront]->m_rect, yScale));
    }
    if (page < pages) {
        w.Line(3, ButtonLine(L"Next", page, buttons[kButtonNext]->m_rect, yScale));
        if (menu.HasButton(kButtonBack))
            w.Line(3, ButtonLine(L"Back", page, buttons[kButtonBack]->m_rect, yScale));
    }
    for (int j = 0; j < perPage; ++j) {
        // k is the 1-based title number. For example, with 3 slots per page, slot 0 on page 2 is
        // title 4.
        int k = (page - 1) * perPage + j + 1;
        // The last page stops after the last title: 7 titles on page 3 give only Thumb7.
        if (k > titles)
            break;
        w.Line(3, ButtonLine(L"Thumb", k, menu.m_thumbs[j]->m_rect, yScale));
    }
    w.Line(2, "</spu>");
    w.Line(1, "</stream>");
    w.Line(0, "</subpictures>");
    return w.Text();
}

// Without a template no menu pages are written: the first-play chain starts title 1 directly,
// unless the register names another title.
std::string DvdauthorXmlText(const CMenuTemplate* menu, const MenuJob& job)
{
    const int titles = TitleCount(job);
    // With no template perPage is 0, so pages is 0.
    const int perPage = menu ? menu->m_thumbCount : 0;
    const int pages = MenuPageCount(titles, perPage);

    LineWriter w;
    w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The authoring tool is given the folder on its command line, which takes
    // the place of this one; the file must stay valid UTF-8 whatever the
    // folder's name.
    std::string dest = XmlEscape(VisibleUtf8((job.outputFolder / "dvd").generic_string()), true);
    if (menu) {
        w.Line(0, "<dvdauthor dest=\"" + dest + "\">");
    } else {
        // Without a menu nothing else tells the authoring tool the video format.
        w.Line(0, "<dvdauthor dest=\"" + dest + "\" format=\"" + WideToUtf8(FormatText(job)) + "\">");
    }
    w.Line(1, "<vmgm>");
    w.Line(2, "<fpc>");
    // Maps the title register g0 to its title; menu buttons and post commands set g0 and then call
    // this chain.
    for (int t = 1; t <= titles; ++t)
        w.Line(3, FormatW(L"if(g0 == %d) { jump title %d;}", t, t));
    if (menu) {
        w.Line(3, "jump vmgm menu entry title;");
        w.Line(2, "</fpc>");
        w.Line(0, "");
        w.Line(2, "<menus lang = \"en\">");
        w.Line(3, FormatW(L"<video aspect = \"%s\" format = \"%s\" />", AspectText(job), FormatText(job)));
        for (int p = 1; p <= pages; ++p) {
            // Page 1 is the entry "title" menu that the first-play chain falls through to.
            w.Line(3, p == 1 ? "<pgc entry=\"title\">" : "<pgc>");
            // Play sets the title register too, so that the title's end action
            // (replay, next) works the same as from a thumbnail.
            if (menu->HasButton(kButtonPlay))
                w.Line(4, FormatW(L"<button name=\"Play%d\"> g0 = 1; jump title 1;</button>", p));
            if (p > 1) {
                w.Line(4, FormatW(L"<button name=\"Previous%d\"> jump vmgm menu %d;</button>", p, p - 1));
                if (menu->HasButton(kButtonFront))
                    w.Line(4, FormatW(L"<button name=\"Front%d\"> jump vmgm menu 1;</button>", p));
            }
            if (p < pages) {
                w.Line(4, FormatW(L"<button name=\"Next%d\"> jump vmgm menu %d;</button>", p, p + 1));
                if (menu->HasButton(kButtonBack))
                    w.Line(4, FormatW(L"<button name=\"Back%d\"> jump vmgm menu %d;</button>", p, pages));
            }
            // For example, with 7 titles at 3 per page, page 3 runs k from 7 to 7.
            int last = std::min(p * perPage, titles);
            for (int k = (p - 1) * perPage + 1; k <= last; ++k)
                w.Line(4, FormatW(L"<button name=\"Thumb%d\"> g0 = %d; jump vmgm fpc;</button>", k, k));
            // pause="inf" holds the page on screen until a button is chosen.
            w.Line(4, "<vob file=\"" + WorkFile(job, FormatW(L"menu_%d_d.mpg", p)) + "\"  pause=\"inf\" />");
            // After the menu video, the same page is shown again.
            w.Line(4, FormatW(L"<post>jump vmgm menu %d;</post>", p));
            w.Line(3, "</pgc>");
            w.Line(0, "");
        }
        w.Line(2, "</menus>");
        w.Line(1, "</vmgm>");
    } else {
        w.Line(3, "jump vmgm title 1;");
        w.Line(2, "</fpc>");
        w.Line(1, "</vmgm>");
    }
    // Every channel setting other than Mono is written as 2 channels.
    const std::string channels = job.audioChannels == AudioChannels::Mono ? "1" : "2";
    for (int t = 1; t <= titles; ++t) {
        w.Line(0, "");
        // Each title gets its own titleset, played from title_N.mpg in the work folder with the
        // title's chapter marks.
        w.Line(1, "<titleset>");
        w.Line(2, "<titles>");
        w.Line(3, "<audio lang=\"en\" format=\"ac3\" channels=\"" + channels + "\"/>");
        w.Line(3, FormatW(L"<video format=\"%s\" aspect=\"%s\"/>", FormatText(job), AspectText(job)));
        w.Line(3, "<pgc>");
        w.Line(4, "<pre></pre>");
        w.Line(4, "<vob file=\"" + WorkFile(job, FormatW(L"title_%d.mpg", t)) + "\" chapters =\""
            + XmlEscape(WideToUtf8(job.titles[t - 1].chapterMarks), true) + "\"/>");
        // The last title passes 0, which matches no title in the first-play chain.
        w.Line(4, PostCommandText(job.endAction, t + 1 <= titles ? t + 1 : 0));
        w.Line(3, "</pgc>");
        w.Line(2, "</titles>");
        w.Line(1, "</titleset>");
    }
    w.Line(0, "");
    w.Line(0, "</dvdauthor>");
    return w.Text();
}

namespace {
// The user's picture, or else the template's own.
std::filesystem::path BackgroundPictureFile(const CMenuTemplate& menu, const std::filesystem::path& templateFolder,
    const std::wstring& background)
{
    // A user's picture path is used as it is; only the template's own picture is joined to the
    // template folder.
    return background.empty() ? templateFolder / WideToUtf8(menu.m_backgroundImage)
                              : std::filesystem::path(WideToUtf8(background));
}
} // namespace

// Checks only the pictures RenderMenuImages will draw for this many titles, and returns the first
// problem found, or empty when there is none.
std::string MenuPicturesProblem(const CMenuTemplate& menu, const std::filesystem::path& templateFolder,
    const std::wstring& background, int titles)
{
    // An empty name names no picture: nothing is drawn for it.
    auto problem = [](const std::string& role, const std::filesystem::path& folder, const std::wstring& name) {
        if (name.empty())
            return std::string();
        const std::filesystem::path file = folder / WideToUtf8(name);
        const std::string why = PictureProblem(file);
        // PictureProblem's answer is prefixed with the picture's role and path; an empty answer
        // passes through unchanged.
        return why.empty() ? why : "the " + role + " " + file.string() + " " + why;
    };
    std::string found = background.empty()
        ? problem("menu background picture of the template", templateFolder, menu.m_backgroundImage)
        : problem("menu background picture", {}, background);
    const int pages = MenuPageCount(titles, menu.m_thumbCount);
    // The buttons and frames RenderMenuImages draws on some page.
    for (int i = 0; i < kRoleButtonCount && found.empty(); ++i) {
        // Paging buttons are drawn only when there is more than one page. For example, 4 titles
        // with 6 slots give one page, so Next is not checked.
        const bool paging = i == kButtonPrevious || i == kButtonNext || i == kButtonFront || i == kButtonBack;
        if (menu.HasButton(i) && (!paging || pages > 1))
            found = problem("menu button picture", templateFolder, menu.m_buttons[i]->m_text);
    }
    // Only frames that some page draws are checked. For example, 2 titles with 6 slots and 6
    // frames check frames 0 and 1.
    const size_t frames = std::min({menu.m_titleFrames.size(), static_cast<size_t>(std::max(menu.m_thumbCount, 0)),
        static_cast<size_t>(std::max(titles, 0))});
    for (size_t j = 0; j < frames && found.empty(); ++j)
        found = problem("menu title frame picture", templateFolder, menu.m_titleFrames[j]->m_imageFile);
    return found;
}

bool RenderMenuImages(const CMenuTemplate& menu, const std::filesystem::path& templateFolder,
    const std::wstring& background, const MenuJob& job, float yScale)
{
    const int titles = TitleCount(job);
    const int perPage = menu.m_thumbCount;
    const int pages = MenuPageCount(titles, perPage);
    const int width = menu.m_rect.Width();
    // For PAL the canvas height of 480 becomes 576.
    const int height = Scaled(menu.m_rect.Height(), yScale);
    if (width <= 0 || height <= 0)
        return pages == 0;

    // Read at about the page's size: a photo of any size costs no more.
    SurfacePtr backgroundPicture = LoadPicture(BackgroundPictureFile(menu, templateFolder, background), width, height);
    bool ok = true;
    for (int p = 1; p <= pages; ++p) {
        MenuPictures pictures(width, height, yScale);
        if (backgroundPicture)
            pictures.DrawBackground(*backgroundPicture);
        // The button's picture, named by its m_text, is stretched into its rectangle, and the
        // rectangle is then outlined on both button pictures.
        auto button = [&](int index) {
            const CMenuButton& b = *menu.m_buttons[index];
            pictures.DrawFit(templateFolder / WideToUtf8(b.m_text), b.m_rect);
            pictures.Outline(b.m_rect);
        };
        if (menu.HasButton(kButtonPlay))
            button(kButtonPlay);
        if (p > 1) {
            button(kButtonPrevious);
            if (menu.HasButton(kButtonFront))
                button(kButtonFront);
        }
        if (p < pages) {
            button(kButtonNext);
            if (menu.HasButton(kButtonBack))
                button(kButtonBack);
        }
        for (int j = 0; j < perPage; ++j) {
            // k is 0-based here, while SpumuxXmlText numbers titles from 1; both walk the same
            // titles.
            int k = (p - 1) * perPage + j;
            if (k >= titles)
                break;
            // The frame at slot j exists because GeometryProblem requires at least as many frames
            // as slots.
            const CMenuThumb& frame = *menu.m_titleFrames[j];
            // The frame is drawn first, so the title's thumbnail lies on top of it.
            pictures.DrawFit(templateFolder / WideToUtf8(frame.m_imageFile), frame.m_rect);
            pictures.DrawFit(std::filesystem::path(WideToUtf8(job.titles[k].thumbnail)), menu.m_thumbs[j]->m_rect);
            pictures.Outline(menu.m_thumbs[j]->m_rect);
        }
        // Save comes before && so that every page is saved even after a failure.
        ok = pictures.Save(job.workFolder, p) && ok;
    }
    return ok;
}

bool WriteSpumuxXml(const CMenuTemplate& menu, const MenuJob& job, float yScale)
{
    // One XML file per page, named menu_1.xml, menu_2.xml and so on, matching the pages
    // RenderMenuImages saves.
    const int pages = MenuPageCount(TitleCount(job), menu.m_thumbCount);
    bool ok = true;
    for (int p = 1; p <= pages; ++p) {
        auto path = job.workFolder / WideToUtf8(FormatW(L"menu_%d.xml", p));
        // WriteFile comes before && so that every page is written even after a failure.
        ok = WriteFile(path, SpumuxXmlText(menu, job, yScale, p)) && ok;
    }
    return ok;
}

bool WriteDvdauthorXml(const CMenuTemplate* menu, const MenuJob& job)
{
    return WriteFile(job.workFolder / "dvdauthor.xml", DvdauthorXmlText(menu, job));
}

MenuJob MenuJob::FromProject(const CProject& project, const std::filesystem::path& workFolder)
{
    MenuJob job;
    // One title per menu entry. Chapter marks are added only when a title exists at the same
    // index; otherwise they stay empty.
    for (size_t i = 0; i < project.m_menuEntries.size(); ++i) {
        MenuTitle title;
        title.thumbnail = project.m_menuEntries[i].snapshot.GetString();
        if (i < project.m_titles.size() && project.m_titles[i])
            title.chapterMarks = ChapterMarksText(*project.m_titles[i]);
        job.titles.push_back(std::move(title));
    }
    // Automatic is decided for the disc as the build decides it for its titles.
    job.videoFormat = project.m_videoFormat == VideoFormat::Automatic
                          ? (project.IsPalDisc() ? VideoFormat::Pal : VideoFormat::Ntsc)
                          : project.m_videoFormat;
    job.aspect = project.m_aspect;
    job.halfWidth = project.m_halfWidth;
    job.audioChannels = project.m_audioChannels;
    job.endAction = project.m_endAction;
    job.outputFolder = WideToUtf8(project.m_outputFolder.GetString());
    job.workFolder = workFolder;
    return job;
}

std::function<bool()> PrepareMenuFiles(const CMenuTemplate* menu, const std::wstring& backgroundImage,
    const std::wstring& backgroundMusic, CProject& project, const std::filesystem::path& workFolder,
    const std::filesystem::path& programFolder)
{
    // Ids of 1 and below make no menu, the same as having no template.
    if (menu && menu->m_id <= 1)
        menu = nullptr;
    if (menu) {
        std::wstring problem = menu->PathProblem();
        if (problem.empty())
            problem = menu->GeometryProblem();
        if (!problem.empty()) {
            OutputDebugStringW(FormatW(L"### Error: Menu template \"%s\" cannot make a menu: %s.\n",
                menu->m_name.c_str(), problem.c_str()).c_str());
            // The check is made now, while the failure is reported only when the returned work
            // runs, with nothing written.
            return [] { return false; };
        }
    }
    // The job is taken from the project now, so project changes made while the work waits do not
    // reach it.
    MenuJob job = MenuJob::FromProject(project, workFolder);
    if (!menu)
        return [job = std::move(job)] { return WriteDvdauthorXml(nullptr, job); };
    // These fields are set here on the calling thread, not inside the returned work.
    project.m_hasMenu = true;
    project.m_backgroundMusic = backgroundMusic;
    std::filesystem::path templateFolder = programFolder / "Template" / WideToUtf8(menu->m_name);
    project.m_backgroundPicture = PathText(BackgroundPictureFile(*menu, templateFolder, backgroundImage));
    project.m_menuWidth = MenuFrameWidth(job);
    project.m_menuHeight = MenuFrameHeight(job);
    // `menu` is a raw pointer: the template must outlive the returned work, which
    // CMenuChoiceWriter ensures by keeping its shared pointer.
    return [menu, backgroundImage, templateFolder = std::move(templateFolder), job = std::move(job)] {
        const float yScale = MenuYScale(job.videoFormat);
        // All three steps run even after a failure, and the result is true only when all three
        // succeed.
        bool ok = WriteSpumuxXml(*menu, job, yScale);
        ok = RenderMenuImages(*menu, templateFolder, backgroundImage, job, yScale) && ok;
        return WriteDvdauthorXml(menu, job) && ok;
    };
}

bool WriteMenuFiles(const CMenuTemplate* menu, const std::wstring& backgroundImage,
    const std::wstring& backgroundMusic, CProject& project, const std::filesystem::path& workFolder,
    const std::filesystem::path& programFolder)
{
    // Prepares the work and runs it at once on the calling thread.
    return PrepareMenuFiles(menu, backgroundImage, backgroundMusic, project, workFolder, programFolder)();
}
