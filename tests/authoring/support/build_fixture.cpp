/*
 * Records what a build reports through RecordingSink and writes menu and authoring files through
 * TestMenuWriter for the build module's tests. The sink appends each event to its public vectors
 * and tracks the step last started, so that percentages can be paired with it. It can also call
 * RequestCancel at a chosen step or percentage. The writer writes dvdauthor.xml at once and hands
 * back work that later copies the page pictures and writes each page's subpicture XML. Both count
 * pages the same way, so the button names in the two files match.
 */
#include "support/build_fixture.h"

#include "core/chapter_media.h"
#include "platform/system/utf8.h"
#include "tests/support/shared_clip.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Cancels only below 100, so a tool that has already finished never triggers it. With
// cancelAtPercent 50 and cancelInStep 2, a 60 in step 1 is only recorded, while a 50 in step 2
// cancels.
void RecordingSink::OnPercent(int percent)
{
    percents.push_back(percent);
    stepPercents.emplace_back(m_step, percent);
    if (cancelAtPercent >= 0 && percent >= cancelAtPercent && percent < 100 &&
        (cancelInStep < 0 || cancelInStep == m_step))
        RequestCancel();
    if (onPercent)
        onPercent(m_step, percent);
}

void RecordingSink::OnMessage(const wchar_t* text, UINT)
{
    messages.emplace_back(text);
}

void RecordingSink::OnStep(int step, BOOL finished)
{
    steps.emplace_back(step, finished != FALSE);
    // m_step changes only when a step starts, so percentages that come after a step's finish stay
    // paired with that step until the next one starts.
    if (!finished)
        m_step = step;
    if (!finished && step == cancelAtStep)
        RequestCancel();
}

void RecordingSink::OnStatusText(const wchar_t* text)
{
    statusTexts.emplace_back(text);
    if (onStatus)
        onStatus(text);
}

TestMenuWriter::TestMenuWriter(int titlesPerPage, fs::path background, fs::path highlight)
    : m_titlesPerPage(titlesPerPage), m_background(std::move(background)), m_highlight(std::move(highlight))
{
}

namespace {
std::string Utf8(const ZntString::CString& s)
{
    return WideToUtf8(s.GetString());
}
} // namespace

bool TestMenuWriter::GenerateMenuFiles(CProject* project)
{
    return PrepareMenuFiles(project)();
}

std::function<bool()> TestMenuWriter::PrepareMenuFiles(CProject* project)
{
    ++calls;
    workFolder = project->m_workFolder;
    const int titles = static_cast<int>(project->m_titles.size());
    // The menu flag is set only when pages will exist, the same condition the page count uses
    // below. It is never cleared here.
    if (m_titlesPerPage > 0 && titles > 0)
        project->m_hasMenu = true;
    const bool written = WriteAuthoring(*project);
    // The lambda copies the work folder, title count and PAL flag now, so changes to the project
    // before it runs do not reach the pages. It keeps `this`, so the writer must outlive it. It
    // returns the authoring result, not anything about the pages.
    return [this, written, work = project->m_workFolder, titles, pal = project->IsPalDisc()] {
        if (beforePages)
            beforePages();
        WritePages(work, titles, pal);
        return written;
    };
}

void TestMenuWriter::WritePages(const fs::path& work, int titles, bool pal) const
{
    // Pages round up: 5 titles at 2 per page give 3 pages, the last holding Thumb5 alone.
    const int pages = m_titlesPerPage > 0 ? (titles + m_titlesPerPage - 1) / m_titlesPerPage : 0;
    // Buttons sit 80 to 40 lines above the bottom: 496 to 536 on a 576-line PAL page, 400 to 440
    // on NTSC.
    const int height = pal ? 576 : 480;
    for (int p = 1; p <= pages; ++p) {
        // Copy failures land in ec and are not checked, so the page's XML is written even without
        // its pictures.
        std::error_code ec;
        fs::copy_file(m_background, work / ("background_" + std::to_string(p) + ".png"),
                      fs::copy_options::overwrite_existing, ec);
        fs::copy_file(m_highlight, work / ("Heightlight_" + std::to_string(p) + ".png"),
                      fs::copy_options::overwrite_existing, ec);
        fs::copy_file(m_highlight, work / ("Select_" + std::to_string(p) + ".png"),
                      fs::copy_options::overwrite_existing, ec);
        std::ostringstream x;
        x << "<subpictures>\r\n\t<stream>\r\n\t\t<spu start=\"00:00:00.00\"  highlight=\"" << (work / "Heightlight_").string()
          << p << ".png\" select=\"" << (work / "Select_").string() << p
          << ".png\"  force=\"yes\" xoffset=\"0\" yoffset=\"0\">\r\n";
        x << "\t\t\t<button name=\"Play" << p << "\" x0=\"40\" y0=\"" << height - 80 << "\"  x1=\"120\" y1=\""
          << height - 40 << "\" />\r\n";
        if (p < pages)
            x << "\t\t\t<button name=\"Next" << p << "\" x0=\"600\" y0=\"" << height - 80 << "\"  x1=\"680\" y1=\""
              << height - 40 << "\" />\r\n";
        // Thumb numbers run on across pages: with 2 per page, page 2 holds Thumb3 at x 40 and
        // Thumb4 at x 360.
        for (int j = 0; j < m_titlesPerPage && (p - 1) * m_titlesPerPage + j < titles; ++j) {
            const int x0 = 40 + j * 320;
            x << "\t\t\t<button name=\"Thumb" << (p - 1) * m_titlesPerPage + j + 1 << "\" x0=\"" << x0
              << "\" y0=\"100\"  x1=\"" << x0 + 280 << "\" y1=\"300\" />\r\n";
        }
        x << "\t\t</spu>\r\n\t</stream>\r\n</subpictures>";
        WriteText(work / ("menu_" + std::to_string(p) + ".xml"), x.str());
    }
}

bool TestMenuWriter::WriteAuthoringFile(CProject* project)
{
    ++authoringWrites;
    return WriteAuthoring(*project);
}

bool TestMenuWriter::WriteAuthoring(const CProject& project) const
{
    const fs::path work = project.m_workFolder;
    const int titles = static_cast<int>(project.m_titles.size());
    const std::string format = project.IsPalDisc() ? "pal" : "ntsc";
    const std::string aspect = project.m_aspect == AspectRatio::Wide ? "16:9" : "4:3";
    const int pages = m_titlesPerPage > 0 ? (titles + m_titlesPerPage - 1) / m_titlesPerPage : 0;
    std::ostringstream d;
    d << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvdauthor format=\"" << format << "\" dest=\""
      << Utf8(project.m_outputFolder) << "/dvd\">\r\n\t<vmgm>\r\n\t\t<fpc>\r\n";
    // The first-play chain dispatches on g0: a thumbnail sets it and jumps back here, and each
    // title's post sets it to the next title.
    for (int t = 1; t <= titles; ++t)
        d << "\t\t\tif(g0 == " << t << ") { jump title " << t << ";}\r\n";
    if (pages > 0) {
        d << "\t\t\tjump vmgm menu entry title;\r\n\t\t</fpc>\r\n\r\n\t\t<menus lang = \"en\">\r\n"
          << "\t\t\t<video aspect = \"" << aspect << "\" format = \"" << format << "\" />\r\n";
        for (int p = 1; p <= pages; ++p) {
            // Only the first page is the menu entry that the fpc falls through to.
            d << "\t\t\t<pgc" << (p == 1 ? " entry=\"title\"" : "") << ">\r\n";
            d << "\t\t\t\t<button name=\"Play" << p << "\"> jump title 1;</button>\r\n";
            if (p < pages)
                d << "\t\t\t\t<button name=\"Next" << p << "\"> jump vmgm menu " << p + 1 << ";</button>\r\n";
            for (int k = (p - 1) * m_titlesPerPage + 1; k <= std::min(p * m_titlesPerPage, titles); ++k)
                d << "\t\t\t\t<button name=\"Thumb" << k << "\"> g0 = " << k << "; jump vmgm fpc;</button>\r\n";
            d << "\t\t\t\t<vob file=\"" << (work / "menu_").string() << p << "_d.mpg\"  pause=\"inf\" />\r\n";
            d << "\t\t\t\t<post>jump vmgm menu " << p << ";</post>\r\n\t\t\t</pgc>\r\n\r\n";
        }
        d << "\t\t</menus>\r\n\t</vmgm>\r\n";
    } else {
        d << "\t\t\tjump vmgm title 1;\r\n\t\t</fpc>\r\n\t</vmgm>\r\n";
    }
    for (int t = 1; t <= titles; ++t) {
        d << "\r\n\t<titleset>\r\n\t\t<titles>\r\n\t\t\t<audio lang=\"en\" format=\"ac3\" channels=\""
          << (project.m_audioChannels == AudioChannels::Mono ? 1 : 2) << "\"/>\r\n\t\t\t<video format=\"" << format << "\" aspect=\""
          << aspect << "\"/>\r\n\t\t\t<pgc>\r\n\t\t\t\t<pre></pre>\r\n\t\t\t\t<vob file=\""
          << (work / "title_").string() << t << ".mpg\" chapters =\""
          << WideToUtf8(ChapterMarksText(*project.m_titles[t - 1])) << "\"/>\r\n";
        // After the last title g0 becomes 0, which no if matches, so fpc falls through to the menu
        // entry or to title 1.
        d << "\t\t\t\t<post>g0 = " << (t < titles ? t + 1 : 0) << "; call vmgm fpc; </post>\r\n"
          << "\t\t\t</pgc>\r\n\t\t</titles>\r\n\t</titleset>\r\n";
    }
    d << "\r\n</dvdauthor>";
    WriteText(work / "dvdauthor.xml", d.str());
    return true;
}

void WriteScript(const fs::path& path, const std::string& text)
{
    WriteText(path, text);
    // fs::permissions replaces by default, so others lose all access while the owner can run the
    // script.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

fs::path Clip(const std::string& name, const std::string& ffmpegArgs)
{
    // SharedClip hands over the partial path; ffmpeg writes there, and the shell command's result
    // goes back to SharedClip.
    return SharedClip(fs::path(DASKENO_TEST_DIR) / "discwright-clips", name, [&](const fs::path& partial) {
        return RunShell("ffmpeg -v error -y " + ffmpegArgs + " " + Quoted(partial));
    });
}
