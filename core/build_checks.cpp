/*
 * Checks a project before a build, and the tools and disk during it, each helper giving an empty
 * string when nothing is wrong and otherwise one UTF-8 line for the user. ProjectProblem runs the
 * setting checks first and then walks titles and chapters, stopping at the first problem; the
 * chapter and music files go through MediaFileProblem. ChapterFileStamps records each chapter
 * file's size and write time when it is built, and ChangedProblem takes the stamps again to
 * compare them. Messages built from a wide pattern are formatted wide and then turned into UTF-8,
 * so a translated pattern can be passed in.
 */
#include "core/build_checks.h"

#include "core/disc_output.h"
#include "core/project.h"
#include "core/project_file.h"
#include "platform/system/format.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Formats as "(min to max)": a range of 0 to 3 gives "(0 to 3)".
std::string Range(SettingRange range)
{
    return "(" + std::to_string(range.min) + " to " + std::to_string(range.max) + ")";
}

std::string Quoted(const std::wstring& text)
{
    return "\"" + WideToUtf8(text) + "\"";
}

// The length is counted in UTF-8 bytes, not characters: a label of 20 characters that take two
// bytes each is 40 bytes and is refused. Empty when the label is fine.
std::string LabelProblem(const std::wstring& label)
{
    if (WideToUtf8(label).size() > kMaxDiscLabelBytes)
        return "the disc label " + Quoted(label) + " is longer than the " + std::to_string(kMaxDiscLabelBytes) +
               " characters a disc label may have";
    if (label.find(L'/') != std::wstring::npos || HasControlCharacters(label))
        return "the disc label " + Quoted(label) + " may not hold \"/\" or control characters";
    return {};
}
} // namespace

// The DVD limit is tested before the tighter layout limit, so 120 titles get the "at most 99"
// message and 70 titles get the "at most 63" one.
std::string TitleCountProblem(size_t titles)
{
    const std::string count = "the project has " + std::to_string(titles) + " titles; ";
    if (titles > static_cast<size_t>(kMaxTitles))
        return count + "a DVD holds at most " + std::to_string(kMaxTitles);
    if (titles > static_cast<size_t>(kMaxLayoutTitles))
        return count + "a disc made by this program holds at most " + std::to_string(kMaxLayoutTitles);
    return {};
}

std::string ChapterPlace(size_t titleIndex, size_t chapterIndex)
{
    // Takes indices from 0: title index 0, chapter index 2 gives "title 1, chapter 3".
    return "title " + std::to_string(titleIndex + 1) + ", chapter " + std::to_string(chapterIndex + 1);
}

bool HasControlCharacters(std::wstring_view text)
{
    // Only C0 codes and DEL count; code points 0x80 to 0x9F do not.
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

std::string MediaFileProblem(const fs::path& file, const std::string& role)
{
    if (file.empty())
        return "no " + role + " is named";
    const std::string name = "the " + role + " " + VisibleLine(file.string());
    // With an error code, fs::status does not throw; a path it cannot stat gets an unknown status,
    // which fs::exists reports as absent, so it reads as "does not exist".
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status))
        return name + " does not exist";
    // Directories, pipes and devices all stop here.
    if (!fs::is_regular_file(status))
        return name + " is not a regular file";
    // Opening a temporary stream is the read test; it closes again at once.
    if (!std::ifstream(file, std::ios::binary))
        return name + " cannot be read";
    return {};
}

std::string MissingToolProblem(const fs::path& folder, const ToolNeeds& needs, const wchar_t* pattern)
{
    struct Tool {
        const char* file;
        bool needed;
    };
    // The first four are needed by every build; the rest only as `needs` says. The order decides
    // which missing tool is named when several are.
    const Tool tools[] = {
        {"ffmpeg", true},
        {"mplex", true},
        {"cat", true},
        {"dvdauthor", true},
        {"spumux", needs.menu},
        {"mkvextract", needs.matroska},
        {"genisoimage", needs.image},
    };
    // A file counts as runnable when any execute bit is set; whether this user may run it is not
    // checked.
    constexpr auto kRunnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const Tool& tool : tools) {
        if (!tool.needed)
            continue;
        const fs::path path = folder / tool.file;
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        // fs::status follows links, so a link to a program passes. The pattern takes two strings:
        // the tool's name, then the path looked at.
        if (!fs::is_regular_file(status) || (status.permissions() & kRunnable) == fs::perms::none)
            return WideToUtf8(FormatW(pattern, Utf8ToWide(tool.file).c_str(), Utf8ToWide(VisibleLine(path.string())).c_str()));
    }
    return {};
}

std::string FullDiskMessage(const fs::path& folder, const wchar_t* pattern)
{
    return WideToUtf8(FormatW(pattern, Utf8ToWide(VisibleLine(folder.string())).c_str()));
}

ChapterFileStamps::Stamp ChapterFileStamps::Take(size_t title, size_t chapter, fs::path file)
{
    // Size 0 and absent until measured below.
    Stamp stamp{title, chapter, std::move(file), 0, {}, false};
    std::error_code ec;
    stamp.size = fs::file_size(stamp.file, ec);
    // Presence comes from file_size alone; last_write_time reuses the error code and gives its
    // error value for a file that is gone.
    stamp.present = !ec;
    stamp.changed = fs::last_write_time(stamp.file, ec);
    return stamp;
}

// Null titles and chapters get no stamp, but the indices stay those of the project, so messages
// number chapters as ChapterPlace does.
ChapterFileStamps::ChapterFileStamps(const CProject& project)
{
    for (size_t t = 0; t < project.m_titles.size(); ++t) {
        if (!project.m_titles[t])
            continue;
        const auto& chapters = project.m_titles[t]->m_chapters;
        for (size_t c = 0; c < chapters.size(); ++c) {
            if (chapters[c])
                m_stamps.push_back(Take(t, c, WidePath(chapters[c]->m_sourceFile.GetString())));
        }
    }
}

std::string ChapterFileStamps::ChangedProblem(const wchar_t* pattern, Count count) const
{
    // A file gone now reads with the error values for size and time, which differ from a present
    // file's and so are reported under ChangedOrGone. A file already gone at the start reads the
    // same both times and is not reported. ChangedInPlace passes over every file that is gone now.
    for (const Stamp& was : m_stamps) {
        const Stamp now = Take(was.title, was.chapter, was.file);
        if (count == Count::ChangedInPlace && !now.present)
            continue;
        // The indices go to int for the pattern's %d and are counted from 1.
        if (now.size != was.size || now.changed != was.changed)
            return WideToUtf8(FormatW(pattern, static_cast<int>(was.title) + 1, static_cast<int>(was.chapter) + 1,
                                      Utf8ToWide(VisibleLine(was.file.string())).c_str()));
    }
    return {};
}

// Order of checks: output folder, video format, aspect, disc label, ISO name, then the title count
// and each title and chapter in turn; the first failure is returned.
std::string ProjectProblem(const CProject& project)
{
    const std::wstring output = project.m_outputFolder.GetString();
    if (HasControlCharacters(output))
        return "the output folder name " + Quoted(output) + " holds control characters";
    const int format = static_cast<int>(project.m_videoFormat);
    if (!ContainsRange(kFormatRange, format))
        return "the video format setting " + std::to_string(format) + " is out of range " + Range(kFormatRange);
    const int aspect = static_cast<int>(project.m_aspect);
    if (!ContainsRange(kAspectRange, aspect))
        return "the aspect setting " + std::to_string(aspect) + " is out of range " + Range(kAspectRange);
    // The label matters only when an image is made or a disc burned.
    if (project.m_createIso || project.m_burnToDisc) {
        if (std::string problem = LabelProblem(project.m_discLabel.GetString()); !problem.empty())
            return problem;
    }
    // An empty ISO name is not checked here.
    if (project.m_createIso && !project.m_isoFileName.IsEmpty()) {
        const std::wstring name = project.m_isoFileName.GetString();
        if (!IsPlainFileName(name) || HasControlCharacters(name))
            return "the ISO name " + Quoted(name) + " must be a plain file name without control characters";
    }

    if (project.m_titles.empty())
        return "the project has no title with a chapter";
    if (std::string problem = TitleCountProblem(project.m_titles.size()); !problem.empty())
        return problem;
    for (size_t t = 0; t < project.m_titles.size(); ++t) {
        const Title* title = project.m_titles[t].get();
        const std::string which = "title " + std::to_string(t + 1);
        // A null title gets the same message as a title without chapters.
        if (!title || title->m_chapters.empty())
            return which + " has no chapter";
        if (title->m_chapters.size() > static_cast<size_t>(kMaxChapters))
            return which + " has " + std::to_string(title->m_chapters.size()) +
                   " chapters; a DVD title holds at most " + std::to_string(kMaxChapters);
        for (size_t c = 0; c < title->m_chapters.size(); ++c) {
            const auto& chapter = title->m_chapters[c];
            if (!chapter)
                return ChapterPlace(t, c) + " is empty";
            std::string problem = MediaFileProblem(WidePath(chapter->m_sourceFile.GetString()), "chapter file");
            if (!problem.empty())
                return ChapterPlace(t, c) + ": " + problem;
        }
    }
    // Empty background music means none; otherwise the file check's result, empty or not, is the
    // result.
    if (!project.m_backgroundMusic.empty())
        return MediaFileProblem(WidePath(project.m_backgroundMusic), "background music");
    return {};
}
