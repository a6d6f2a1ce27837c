/*
 * Makes chapter thumbnails from media files. GrabSnapshot runs the encoder from the program folder
 * as a console child process to write one frame, and judges success by the summary line it prints
 * at the end. SnapshotFolder finds or creates the per-user private folder for the pictures, and
 * UniqueSnapshotPath picks a name in a folder that no file has yet. The three share no state
 * except the name counter inside UniqueSnapshotPath.
 */
#include "ui/pages/source/snapshot_grab.h"

#include "core/console_process.h"
#include "platform/system/format.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

bool GrabSnapshot(const fs::path& input, const fs::path& output, double seconds, int width, int height,
                  const std::wstring& tool)
{
    std::error_code error;
    fs::path toolPath = ProgramFolder() / WidePath(tool);
    // A missing tool or input stops here, before any process is started.
    if (!fs::is_regular_file(toolPath, error) || !fs::is_regular_file(input, error))
        return false;
    if (seconds < 0 || seconds > 20)
        seconds = 4.0;
    if (width < 1 || width > 1280)
        width = 640;
    if (height < 1 || height > 1080)
        height = 480;

    // The picture keeps its shape in the box, between black bars: square pixels
    // first, then fitted and centred (a clip filmed upright is already turned).
    const std::wstring fit = FormatW(L"scale=trunc(iw*sar/2)*2:ih,setsar=1,"
                                     L"scale=%d:%d:force_original_aspect_ratio=decrease,"
                                     L"pad=%d:%d:(ow-iw)/2:(oh-ih)/2",
                                     width, height, width, height);
    // The time is written with four decimals, so 4 becomes "4.0000". `fit` is one argument, so its
    // commas stay inside the filter.
    ConsoleCommand command{PathText(toolPath), L"-i", PathText(input), L"-f", L"image2", L"-vframes", L"1",
                           L"-ss", FormatW(L"%0.4f", seconds), L"-vf", fit, PathText(output)};
    CConsoleProcess process;
    if (!process.Start(command, IDLE_PRIORITY_CLASS, 0))
        return false;
    long videoBytes = 0;
    char line[CConsoleProcess::kMaxLine];
    // Reads the encoder's output to the end. Only a line that starts with "video:" and also holds
    // "global headers:" is used, and strtol reads its leading number, so "video:15kB ..." gives
    // 15. If no line matches, the count stays 0 and the grab counts as failed.
    while (process.ReadLine(line, sizeof line, FALSE)) {
        // "video:15kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB ..."
        if (std::strstr(line, "global headers:") && std::strncmp(line, "video:", 6) == 0)
            videoBytes = std::strtol(line + 6, nullptr, 10);
    }
    process.Close();
    return videoBytes > 0;
}

fs::path SnapshotFolder()
{
    fs::path cache = UserCacheFolder();
    if (cache.empty())
        return {};
    std::error_code error;
    // The cache folder itself is made with ordinary rights; only the two folders below it go
    // through EnsurePrivateFolder. Either of those failing gives an empty path.
    fs::create_directories(cache, error);
    fs::path program = cache / "Daskeno";
    if (!EnsurePrivateFolder(program))
        return {};
    fs::path folder = program / "Snapshot";
    return EnsurePrivateFolder(folder) ? folder : fs::path();
}

fs::path UniqueSnapshotPath(const fs::path& folder, const std::wstring& hint)
{
    std::wstring stem;
    for (wchar_t c : hint) {
        if (stem.size() >= 40)
            break;
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
            c == L'_')
            stem += c;
    }
    if (stem.empty())
        stem = L"chapter";
    // One counter serves every caller and thread and is never reset, so numbers only grow. A taken
    // name is skipped: with chapter_1.png present, the first call tries 1, then returns
    // chapter_2.png and leaves the counter at 3.
    static std::atomic<unsigned> next{1};
    for (;;) {
        fs::path candidate = folder / WidePath(stem + L"_" + std::to_wstring(next++) + L".png");
        std::error_code error;
        // An error while checking counts as taken, so the loop moves on to the next number rather
        // than return a path it could not check.
        if (!fs::exists(candidate, error) && !error)
            return candidate;
    }
}
