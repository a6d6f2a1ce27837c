// What is checked of a project before a build starts any tool, so that a build
// that cannot work stops at once: each problem as one line for the user that
// names the setting or file and what is wrong with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CProject;

// The DVD-Video limits on titles and on chapters of a title.
constexpr int kMaxTitles = 99;
constexpr int kMaxChapters = 99;
// The titles a disc of this program's layout holds: its first-play program
// picks the title with two commands per title, and a program holds at most 128.
constexpr int kMaxLayoutTitles = 63;
// The multiplexer fails on a title of one frame; a chapter must hold more.
constexpr int kMinChapterFrames = 2;

// Empty when `titles` titles fit on a disc; otherwise why not.
std::string TitleCountProblem(size_t titles);
// An ISO 9660 volume label holds at most 32 characters (bytes here).
constexpr size_t kMaxDiscLabelBytes = 32;

// Empty when `file` is a regular file that can be read; otherwise why not, as
// "the <role> <file> ..." ("no <role> is named" for an empty path). Pipes and
// devices are refused: a tool would wait on them for ever.
std::string MediaFileProblem(const std::filesystem::path& file, const std::string& role);

// "title T, chapter C", counted from 1: the start of every message about a chapter.
std::string ChapterPlace(size_t titleIndex, size_t chapterIndex);

// Whether the text holds a control character (below 0x20, or 0x7F).
bool HasControlCharacters(std::wstring_view text);

// What a job needs of the tools in the program folder besides the encoder,
// the multiplexer, the authoring tool and the file joiner, which every build runs.
struct ToolNeeds {
    bool menu = false;     // the subpicture tool
    bool matroska = false; // the track extractor
    bool image = false;    // the image maker
};

// The patterns of the messages below, for a caller that translates them
// before the values go in.
inline constexpr const wchar_t* kMissingToolPattern =
    L"the tool %s is missing: there is no program %s in the program folder";
inline constexpr const wchar_t* kFullDiskPattern =
    L"the disk of the folder %s is full; make room on it or choose another folder";
inline constexpr const wchar_t* kChangedChapterPattern =
    L"title %d, chapter %d: the file %s changed or disappeared during the build";

// Empty when every tool the job needs is a program in `folder`; otherwise the
// first one missing, with the path it was looked for at.
std::string MissingToolProblem(const std::filesystem::path& folder, const ToolNeeds& needs,
                               const wchar_t* pattern = kMissingToolPattern);

// What is said of a folder whose disk filled up during a job.
std::string FullDiskMessage(const std::filesystem::path& folder, const wchar_t* pattern = kFullDiskPattern);

// The size and the time of the last change of every chapter's file, taken as
// a build starts: a file changed or gone during the build is named, instead
// of the step that then failed on it.
class ChapterFileStamps {
public:
    explicit ChapterFileStamps(const CProject& project);
    // A file gone after its reader opened it was still read whole; one
    // changed in place may have been read in part.
    enum class Count { ChangedOrGone, ChangedInPlace };
    // Empty when every chapter's file is as it was (as `count` takes it);
    // otherwise the first one that is not, as "title T, chapter C: the file F
    // changed or disappeared during the build".
    std::string ChangedProblem(const wchar_t* pattern = kChangedChapterPattern,
                               Count count = Count::ChangedOrGone) const;

private:
    struct Stamp {
        size_t title = 0;
        size_t chapter = 0;
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        bool present = false;
    };
    static Stamp Take(size_t title, size_t chapter, std::filesystem::path file);
    std::vector<Stamp> m_stamps;
};

// Empty when nothing stops a build of `project`; otherwise its first problem.
// The chapters' files and the background music are checked as MediaFileProblem
// does.
std::string ProjectProblem(const CProject& project);
