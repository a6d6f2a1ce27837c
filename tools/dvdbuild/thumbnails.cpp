/*
 * Makes title thumbnails with the program folder's ffmpeg on a background thread. The constructor
 * holds a scratch folder inside the user temp folder. StartThumbnails names each picture in the
 * project first, then starts one thread that runs the encodes through RunInOrder, up to the
 * processor count at once. Wait joins that thread under a mutex. The destructor and both
 * menu-writer entry points call Wait, so menu files are made only after every encode has ended.
 */
#include "tools/dvdbuild/thumbnails.h"

#include "core/console_process.h"
#include "core/ordered_work.h"
#include "platform/system/held_folder.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <string>
#include <utility>
#include <vector>

namespace {
struct Thumbnail {
    std::wstring source;
    std::wstring picture;
};

// One frame of `source` into `picture`; a picture that could not be made is
// not left behind half written.
void MakeThumbnail(const std::wstring& encoder, const Thumbnail& thumbnail)
{
    // One decoder thread: a frame-threaded decode of a few frames waits on
    // threads that the build's encodes keep from running.
    ConsoleCommand command{encoder, L"-v", L"error", L"-y", L"-threads", L"1", L"-ss", L"1", L"-i",
                           thumbnail.source, L"-frames:v", L"1", thumbnail.picture};
    CConsoleProcess process;
    DWORD code = 1;
    // If the process cannot start, code stays 1 and the picture is removed.
    if (process.Start(command, IDLE_PRIORITY_CLASS, 0)) {
        char line[1024];
        // Reads and drops every output line until the output ends, before waiting for the exit.
        while (process.ReadLine(line, sizeof line, FALSE)) {
        }
        process.Wait(CConsoleProcess::INFINITE_WAIT);
        process.GetExitCode(&code);
        process.Close();
    }
    std::error_code ec;
    // A non-zero exit removes the partial picture; ec absorbs the error when no file exists.
    if (code != 0)
        std::filesystem::remove(WideToUtf8(thumbnail.picture), ec);
}
} // namespace

ThumbnailFolder::ThumbnailFolder()
{
    // Without the private folder, m_folder stays empty and StartThumbnails does nothing.
    if (EnsurePrivateFolder(UserTempFolder())) {
        m_held = std::make_unique<HeldFolder>(UserTempFolder(), "thumbnails-");
        m_folder = m_held->Path();
    }
}

ThumbnailFolder::~ThumbnailFolder()
{
    Wait();
}

void ThumbnailFolder::StartThumbnails(CProject& project)
{
    // While a thread is still unjoined, even a finished one, a second call does nothing.
    if (m_folder.empty() || m_making.joinable())
        return;
    std::vector<Thumbnail> thumbnails;
    for (size_t t = 0; t < project.m_titles.size(); ++t) {
        Title* title = project.m_titles[t].get();
        // A title with no first chapter gets no picture and keeps its snapshot.
        if (!title || title->m_chapters.empty() || !title->m_chapters.front())
            continue;
        // Pictures are named by position from 1, so the third title gets title_3.png.
        const std::wstring picture = Utf8ToWide((m_folder / ("title_" + std::to_string(t + 1) + ".png")).string());
        thumbnails.push_back({title->m_chapters.front()->m_sourceFile.GetString(), picture});
        title->m_snapshot = picture.c_str();
        // Only menu entries that exist receive the picture.
        if (t < project.m_menuEntries.size())
            project.m_menuEntries[t].snapshot = picture.c_str();
    }
    const std::wstring encoder = Utf8ToWide((ProgramFolder() / "ffmpeg").string());
    // One encoder run per title, side by side.
    m_making = std::thread([encoder, thumbnails = std::move(thumbnails)] {
        // An exception leaving a std::thread would end the process, so any exception is caught
        // here.
        try {
            RunInOrder<int>(thumbnails.size(), ProcessorCount(), [&](size_t t) {
                MakeThumbnail(encoder, thumbnails[t]);
                return 0;
            });
        } catch (...) {
            // The menu draws nothing for a picture that was not made.
        }
    });
}

void ThumbnailFolder::Wait()
{
    // The lock keeps concurrent callers from joining the same thread twice.
    std::lock_guard lock(m_waiting);
    if (m_making.joinable())
        m_making.join();
}

bool ThumbnailedMenuWriter::GenerateMenuFiles(CProject* project)
{
    m_thumbnails.Wait();
    return m_writer.GenerateMenuFiles(project);
}

std::function<bool()> ThumbnailedMenuWriter::PrepareMenuFiles(CProject* project)
{
    // The inner writer prepares now, but the returned function waits for the thumbnails only when
    // it runs.
    return [this, write = m_writer.PrepareMenuFiles(project)] {
        m_thumbnails.Wait();
        return write();
    };
}
