#include "authoring/disk_need.h"

#include "authoring/encode_rules.h"
#include "core/byte_size_text.h"
#include "core/chapter_media.h"
#include "core/project.h"
#include "platform/system/format.h"
#include "platform/system/same_disk.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// A probed length may be the container's, hours past the little media it
// holds (an edit list that starts the picture late). No video file holds less
// than this per second of its media, so its size bounds the length counted.
constexpr double kLeastSourceBytesPerSecond = 256;
// The program stream is its video and sound with pack and navigation headers.
constexpr double kProgramStreamShare = 1.03;
// A menu page: its pictures, its still stream, that stream multiplexed and
// with its buttons in the work folder; the last of these on the disc. Each
// holds the background music whole.
constexpr double kMenuPageWorkBytes = 8.0 * 1024 * 1024;
constexpr double kMenuPageDiscBytes = 2.0 * 1024 * 1024;
// What the feeding of a stream keeps on the disk of what it has fed.
constexpr double kFeedAhead = 32.0 * 1024 * 1024;

double ChapterSeconds(const Chapter& chapter)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(WidePath(chapter.m_sourceFile.GetString()), ec);
    const double seconds = GetChapterDuration(chapter);
    return ec ? seconds : std::min(seconds, static_cast<double>(size) / kLeastSourceBytesPerSecond);
}

std::uintmax_t FileBytes(const std::wstring& path)
{
    std::error_code ec;
    const std::uintmax_t size = path.empty() ? 0 : fs::file_size(WidePath(path), ec);
    return ec ? 0 : size;
}

std::string Bytes(std::uintmax_t bytes)
{
    return WideToUtf8(FormatByteSize(bytes));
}
} // namespace

DiskNeed EstimateDiskNeed(const CProject& project)
{
    double seconds = 0;
    for (const auto& title : project.m_titles) {
        if (!title)
            continue;
        for (const auto& chapter : title->m_chapters) {
            if (chapter)
                seconds += ChapterSeconds(*chapter);
        }
    }
    const double video = seconds * VideoBitrateKbps(project.m_videoBitrate) * 125.0;
    const double sound = seconds * AudioBitrateKbps(project.m_audioBitrate) * 125.0;
    const double streams = video + sound;
    const double programStreams = streams * kProgramStreamShare;

    // At most a page a title, as no menu is known yet.
    double menuWork = 0;
    double menuDisc = 0;
    if (project.m_menuWriter) {
        const double pages = static_cast<double>(project.m_titles.size());
        const double music = static_cast<double>(FileBytes(project.m_backgroundMusic));
        menuWork = pages * (kMenuPageWorkBytes + 2 * music) + music;
        menuDisc = pages * (kMenuPageDiscBytes + music);
    }
    const double dvd = programStreams + menuDisc;

    // The work folder holds the titles' video streams and their sound, which
    // is joined beside its chapters' sound. The video is then fed through the
    // multiplexer into the authoring tool, each stream given back to the disk
    // as it is fed, while the DVD-Video folder grows by what was fed.
    const double work = video + 2 * sound + menuWork;
    const double together = std::max(work, programStreams + kFeedAhead + menuWork + menuDisc);

    // The image comes after the build, beside the DVD-Video folder, once the
    // work folder is gone.
    const double output = project.m_createIso ? 2 * dvd : dvd;
    DiskNeed need;
    need.work = static_cast<std::uintmax_t>(work);
    need.output = static_cast<std::uintmax_t>(output);
    need.together = static_cast<std::uintmax_t>(std::max(together, output));
    return need;
}

std::string FreeSpaceProblem(const DiskNeed& need, const fs::path& workFolder, const fs::path& outputFolder,
                             const wchar_t* pattern)
{
    auto lacking = [pattern](const fs::path& folder, std::uintmax_t needed) -> std::string {
        std::error_code ec;
        const fs::space_info space = fs::space(folder, ec);
        if (ec || space.available >= needed)
            return {};
        return WideToUtf8(FormatW(pattern, Utf8ToWide(VisibleLine(folder.string())).c_str(),
                                  Utf8ToWide(Bytes(needed)).c_str(), Utf8ToWide(Bytes(space.available)).c_str()));
    };
    if (OnOneFileSystem(workFolder, outputFolder))
        return lacking(outputFolder, need.together);
    std::string problem = lacking(workFolder, need.work);
    return problem.empty() ? lacking(outputFolder, need.output) : problem;
}
