#include "tools/dvdbuild/thumbnails.h"

#include "core/console_process.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstdlib>
#include <string>

ThumbnailFolder::ThumbnailFolder()
{
    if (EnsurePrivateFolder(UserTempFolder()))
        m_folder = MakeUniqueFolder(UserTempFolder(), "thumbnails-");
}

ThumbnailFolder::~ThumbnailFolder()
{
    std::error_code ec;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ec);
}

void ThumbnailFolder::MakeThumbnails(CProject& project)
{
    if (m_folder.empty())
        return;
    const std::wstring encoder = Utf8ToWide((ProgramFolder() / "ffmpeg").string());
    for (size_t t = 0; t < project.m_titles.size(); ++t) {
        Title* title = project.m_titles[t].get();
        if (!title || title->m_chapters.empty())
            continue;
        const std::wstring picture = Utf8ToWide((m_folder / ("title_" + std::to_string(t + 1) + ".png")).string());
        ConsoleCommand command{encoder, L"-v", L"error", L"-y", L"-ss", L"1", L"-i",
                               title->m_chapters.front()->m_sourceFile.GetString(), L"-frames:v", L"1", picture};
        CConsoleProcess process;
        if (!process.Start(command, IDLE_PRIORITY_CLASS, 0))
            continue;
        char line[1024];
        while (process.ReadLine(line, sizeof line, FALSE)) {
        }
        DWORD code = 1;
        process.Wait(CConsoleProcess::INFINITE_WAIT);
        process.GetExitCode(&code);
        process.Close();
        std::error_code ec;
        if (code != 0 || !std::filesystem::is_regular_file(WideToUtf8(picture), ec))
            continue;
        title->m_snapshot = picture.c_str();
        if (t < project.m_menuEntries.size())
            project.m_menuEntries[t].snapshot = picture.c_str();
    }
}
