// What is checked of a project before a build starts any tool, so that a build
// that cannot work stops at once: each problem as one line for the user that
// names the setting or file and what is wrong with it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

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

// Empty when nothing stops a build of `project`; otherwise its first problem.
// The chapters' files and the background music are checked as MediaFileProblem
// does.
std::string ProjectProblem(const CProject& project);
