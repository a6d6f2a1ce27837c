/*
 * Writes the dvdauthor XML file for a disc without a menu into the menu work folder. The VMGM
 * first-play program jumps to the title whose number is in g0, or to vmgm title 1 when g0 matches
 * none. Each project title then gets its own titleset, with audio and video settings, its MPEG
 * file, its chapter marks and a post command chosen by the project's end action.
 */
#include "tools/dvdbuild/authoring_writer.h"

#include "core/chapter_media.h"
#include "core/project.h"
#include "core/work_folder.h"
#include "platform/system/utf8.h"

#include <fstream>
#include <sstream>

namespace {
// Replaces the four characters &, <, > and " with their XML entities and copies every other byte
// as it is.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

bool AuthoringOnlyWriter::GenerateMenuFiles(CProject* project)
{
    const std::filesystem::path work = MenuWorkFolder();
    // Video format 0 gives "pal"; any other value gives "ntsc".
    const std::string format = project->m_videoFormat == 0 ? "pal" : "ntsc";
    const std::string aspect = project->m_aspect == 1 ? "16:9" : "4:3";
    const int titles = static_cast<int>(project->m_titles.size());

    std::ostringstream d;
    d << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dvdauthor format=\"" << format << "\" dest=\""
      << Escaped(WideToUtf8(project->m_outputFolder.GetString()) + "/dvd") << "\">\n\t<vmgm>\n\t\t<fpc>\n";
    // Titles are numbered from 1. With 3 titles, g0 == 2 jumps to title 2, and g0 == 0 falls
    // through to vmgm title 1.
    for (int t = 1; t <= titles; ++t)
        d << "\t\t\tif(g0 == " << t << ") { jump title " << t << ";}\n";
    d << "\t\t\tjump vmgm title 1;\n\t\t</fpc>\n\t</vmgm>\n";
    for (int t = 1; t <= titles; ++t) {
        // With 3 titles, title 1 leads to 2, title 2 to 3, and title 3 to 0, which sends the
        // first-play program to vmgm title 1.
        const int next = t < titles ? t + 1 : 0;
        // An audio-channel setting of 0 writes one channel; any other value writes two.
        d << "\n\t<titleset>\n\t\t<titles>\n\t\t\t<audio lang=\"en\" format=\"ac3\" channels=\""
          << (project->m_audioChannels == 0 ? 1 : 2) << "\"/>\n\t\t\t<video format=\"" << format << "\" aspect=\""
          << aspect << "\"/>\n\t\t\t<pgc>\n\t\t\t\t<pre></pre>\n\t\t\t\t<vob file=\""
          << Escaped((work / ("title_" + std::to_string(t) + ".mpg")).string()) << "\" chapters=\""
          << WideToUtf8(ChapterMarksText(*project->m_titles[t - 1])) << "\"/>\n";
        // End action 0 plays the next title, 1 calls the first-play program with g0 left as it is,
        // and 3 clears g0 first. Any other value, 2 included, writes an empty post.
        switch (project->m_endAction) {
        case 0: d << "\t\t\t\t<post>g0 = " << next << "; call vmgm fpc; </post>\n"; break;
        case 1: d << "\t\t\t\t<post>call vmgm fpc; </post>\n"; break;
        case 3: d << "\t\t\t\t<post>g0 = 0; call vmgm fpc; </post>\n"; break;
        default: d << "\t\t\t\t<post></post>\n"; break;
        }
        d << "\t\t\t</pgc>\n\t\t</titles>\n\t</titleset>\n";
    }
    d << "\n</dvdauthor>\n";
    // Binary mode writes each "\n" as a single byte.
    std::ofstream out(work / "dvdauthor.xml", std::ios::binary);
    out << d.str();
    // False when the file could not be opened or written.
    return static_cast<bool>(out);
}
