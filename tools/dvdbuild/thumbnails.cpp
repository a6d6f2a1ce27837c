#include "tools/dvdbuild/thumbnails.h"

#include "core/console_process.h"
#include "core/ordered_work.h"
#include "platform/system/held_folder.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstdlib>
#include <string>

ThumbnailFolder::ThumbnailFolder()
{
    if (EnsurePrivateFolder(UserTempFolder())) {
        m_held = std::make_unique<HeldFolder>(UserTempFolder(), "thumbnails-");
        m_folder = m_held->Path();
    }
}

ThumbnailFolder::~ThumbnailFolder() = default;

void ThumbnailFolder::MakeThumbnails(CProject& project)
{
    if (m_folder.empty())
        return;
    const std::wstring encoder = Utf8ToWide((ProgramFolder() / "ffmpeg").string());
    // One encoder run per title, side by side; each title gets its own picture.
    struct Thumbnail {
        std::wstring picture;
        bool made = false;
    };
    const auto made = RunInOrder<Thumbnail>(project.m_titles.size(), ProcessorCount(), [&](size_t t) {
        const Title* title = project.m_titles[t].get();
        if (!title || title->m_chapters.empty())
            return Thumbnail{};
        const std::wstring picture = Utf8ToWide((m_folder / ("title_" + std::to_string(t + 1) + ".png")).string());
        ConsoleCommand command{encoder, L"-v", L"error", L"-y", L"-ss", L"1", L"-i",
                               title->m_chapters.front()->m_sourceFile.GetString(), L"-frames:v", L"1", picture};
        CConsoleProcess process;
        if (!process.Start(command, IDLE_PRIORITY_CLASS, 0))
            return Thumbnail{};
        char line[1024];
        while (process.ReadLine(line, sizeof line, FALSE)) {
        }
        DWORD code = 1;
        process.Wait(CConsoleProcess::INFINITE_WAIT);
        process.GetExitCode(&code);
        process.Close();
        std::error_code ec;
        return Thumbnail{picture, code == 0 && std::filesystem::is_regular_file(WideToUtf8(picture), ec)};
    });
    for (size_t t = 0; t < made.size(); ++t) {
        if (!made[t].made)
            continue;
        project.m_titles[t]->m_snapshot = made[t].picture.c_str();
        if (t < project.m_menuEntries.size())
            project.m_menuEntries[t].snapshot = made[t].picture.c_str();
    }
}
