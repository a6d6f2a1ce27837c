// The project file (*.kzv): an XML record of the title tree, the menu choice and
// the settings of the pages, saved and opened by the user interface.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct ProjectFileChapter {
    std::wstring label;
    std::wstring filePath;

    bool operator==(const ProjectFileChapter&) const = default;
};

struct ProjectFileTitle {
    std::wstring alias;
    std::vector<ProjectFileChapter> chapters;

    bool operator==(const ProjectFileTitle&) const = default;
};

// The numbers are the pages' combo indexes and check states.
struct ProjectFileRecord {
    std::vector<ProjectFileTitle> titles;
    // menu
    int templateNum = 0;
    std::wstring backgroundMusic;
    std::wstring backgroundImage;
    // Setting/General
    int capacity = 0;
    int priority = 0;
    int threadCount = 0;
    int psnr = 0;
    std::wstring project;
    // Setting/Video
    int format = 0;
    int encode = 0;
    int videoBitrate = 0;
    int aspect = 0;
    int isMP2 = 0;
    // Setting/Audio
    std::wstring volume;
    int channels = 0;
    int audioBitrate = 0;
    // Setting/Playback
    int finish = 0;
    int loop = 0;
    // Burn
    int iso = 0;
    int burnDisc = 0;
    std::wstring discLabel;
    std::wstring isoLabel;

    bool operator==(const ProjectFileRecord&) const = default;
};

// Writes the record as UTF-8 XML. The file is written beside the target under a
// temporary name and renamed into place, so a failed save leaves the old file as
// it was. Returns whether the file was saved.
bool WriteProjectFile(const std::filesystem::path& path, const ProjectFileRecord& record);

enum class ProjectFileReadStatus {
    Opened,     // the record holds the file's values
    NotFound,   // empty path or no such file: the default record
    Unreadable, // the file could not be read: the default record
    Malformed,  // not well-formed XML, or nested too deep: the default record
    NotAFile,   // a folder, pipe or device: the default record
    TooLarge,   // larger than kMaxProjectFileBytes: the default record
    Repeated,   // an element the record holds once is there twice: the default record
    BadVolume,  // the volume is no number from 0 to 200: the default record
};

// No project comes near these; a file beyond them is damaged or hostile.
constexpr size_t kMaxProjectFileBytes = 16 * 1024 * 1024;
constexpr int kMaxProjectFileDepth = 64;

// The range each number of the record is clamped to when a file is read: the
// items of the settings pages' combos and check boxes.
struct SettingRange {
    int min;
    int max;
};
constexpr bool ContainsRange(SettingRange range, int value)
{
    return value >= range.min && value <= range.max;
}
constexpr SettingRange kTemplateRange{0, 1000};
constexpr SettingRange kCapacityRange{0, 4};
constexpr SettingRange kPriorityRange{0, 3};
constexpr SettingRange kThreadCountRange{0, 8}; // 0: the encoder's own choice
constexpr SettingRange kFlagRange{0, 1};
constexpr SettingRange kFormatRange{0, 3};
constexpr SettingRange kEncodeRange{0, 3};
constexpr SettingRange kVideoBitrateRange{0, 7};
constexpr SettingRange kAspectRange{0, 1};
constexpr SettingRange kVolumeRange{0, 200}; // percent
constexpr SettingRange kChannelsRange{0, 1};
constexpr SettingRange kAudioBitrateRange{0, 4};
constexpr SettingRange kFinishRange{0, 3};

// One line for the user on why the file at `path` could not be opened (empty
// for Opened); `detail` is what the reader said with the status.
std::string ProjectFileProblem(const std::filesystem::path& path, ProjectFileReadStatus status,
                               const std::string& detail = {});

// Reads a project file. Whatever goes wrong, the result is a usable record (the
// default one); `status`, when given, tells the caller what happened, and
// `detail` the element repeated or the value refused. A file saved as UTF-16
// with its byte-order mark is read as well.
ProjectFileRecord ReadProjectFile(const std::filesystem::path& path,
                                  ProjectFileReadStatus* status = nullptr, std::string* detail = nullptr);
