/*
 * Turns chosen files, or the titles of a project file, into a series of LoadStep values passed to
 * a callback. A title step comes first, followed by the chapter steps for that title. ProbeChapter
 * probes one file, copies its stream facts into a chapter and grabs a thumbnail, falling back to a
 * template picture. The load functions run on the loader thread and report to an optional sink.
 * They check the cancel flag only between files, so a probe that has started always finishes. The
 * three file loads share LoadEach, and only TitlePerFile emits title steps.
 */
#include "ui/pages/source/file_loader.h"

#include "core/chapter_media.h"
#include "core/media_file_info.h"
#include "core/utilities.h"
#include "platform/system/utf8.h"
#include "ui/pages/source/snapshot_grab.h"

namespace fs = std::filesystem;

namespace {

// The time of a chapter's thumbnail: four seconds in, or the middle of a shorter file.
double SnapshotTime(const CMediaFileInfo& probe)
{
    // Example: a 10-second file gives 4.0; a 6-second file gives 3.0.
    double length = static_cast<double>(probe.m_durationMs) / 1000.0;
    return length >= 8.0 ? 4.0 : length / 2.0;
}

std::wstring Thumbnail(const CMediaFileInfo& probe, fs::path* made)
{
    // Without a snapshot folder no grab is tried and the template picture is used.
    fs::path folder = SnapshotFolder();
    if (!folder.empty()) {
        fs::path target = UniqueSnapshotPath(folder, probe.GetBaseName());
        if (GrabSnapshot(WidePath(probe.m_path), target, SnapshotTime(probe), 320, 240, kLoaderEncoder)) {
            if (made)
                *made = target;
            return PathText(target);
        }
        // Whatever the failed grab left at the target is removed. The error_code overload keeps a
        // failed removal from throwing.
        std::error_code error;
        fs::remove(target, error);
    }
    // On this path `made` is left untouched.
    return GetAppFilePath(L"Template/default_Snapshot.png");
}

}  // namespace

std::optional<JobChapter> ProbeChapter(const std::wstring& path, fs::path* made)
{
    CMediaFileInfo probe(path, kLoaderEncoder);
    // A rejected file yields no chapter and no thumbnail.
    if (!probe.m_success)
        return std::nullopt;
    JobChapter chapter;
    Chapter& media = chapter.media;
    media.m_name = probe.GetFileName().c_str();
    media.m_sourceFile = probe.m_path.c_str();
    media.m_matroska = probe.m_matroska;
    media.m_videoStream = probe.m_videoStream;
    media.m_audioStream = probe.m_audioStream;
    media.m_width = probe.m_width;
    media.m_height = probe.m_height;
    media.m_channels = probe.m_channels;
    // A non-positive probed rate leaves the chapter's own frame rate in place.
    if (probe.m_frameRate > 0)
        media.m_frameRate = probe.m_frameRate;
    media.m_fieldOrder = probe.m_fieldOrder;
    SetChapterDisplayAspect(media, ParseDisplayAspect(probe.m_dar));
    // The probed length until the build measures the encoded video's.
    SetChapterDuration(media, static_cast<double>(probe.m_durationMs) / 1000.0);
    chapter.summary = probe.GetSummary();
    chapter.seconds = probe.m_duration;
    chapter.thumbnail = Thumbnail(probe, made);
    return chapter;
}

namespace {

// What the loading dialog says a load does, by LoadMode.
constexpr const wchar_t* kTitles[] = {L"loading all file into a new title:", L"loading each file as a new title:",
                                      L"loading each file as a new chapter as the title:"};

// Probes one file and hands it over as a chapter, after a new title when
// `newTitle`; false when the probe rejects it, which leaves no empty title.
bool AddFile(const std::wstring& path, bool newTitle, const LoadSteps& step)
{
    LoadStep found;
    // The thumbnail path goes straight into the step that carries the chapter, so the step and its
    // picture travel together.
    std::optional<JobChapter> chapter = ProbeChapter(path, &found.madeThumbnail);
    if (!chapter)
        return false;
    // The title step comes only after a successful probe.
    if (newTitle) {
        LoadStep title;
        title.newTitle = true;
        step(std::move(title));
    }
    found.chapter = std::move(*chapter);
    step(std::move(found));
    return true;
}

void LoadEach(LoadMode mode, const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
              ILoadingEventSink* sink, const LoadSteps& step)
{
    // The titles array is indexed by the mode's value, 0 to 2, in the enum's order.
    if (sink)
        sink->OnTitle(kTitles[static_cast<int>(mode)]);
    const int total = static_cast<int>(files.size());
    for (int k = 0; k < total && !cancel; ++k) {
        // Progress counts rejected files as well. Example: with three files and one rejected, the
        // sink sees 1/3, 2/3 and 3/3, but only two chapter steps are emitted.
        AddFile(files[static_cast<size_t>(k)], mode == LoadMode::TitlePerFile, step);
        if (sink)
            sink->OnProgress(k + 1, total);
    }
    // The finish is reported after a cancel too.
    if (sink)
        sink->OnFinished(1);
}

} // namespace

void LoadIntoNewTitle(const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
                      ILoadingEventSink* sink, const LoadSteps& step)
{
    LoadEach(LoadMode::OneTitle, files, cancel, sink, step);
}

void LoadAsNewTitles(const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
                     ILoadingEventSink* sink, const LoadSteps& step)
{
    LoadEach(LoadMode::TitlePerFile, files, cancel, sink, step);
}

void LoadIntoTitle(const std::vector<std::wstring>& files, const std::atomic<bool>& cancel, ILoadingEventSink* sink,
                   const LoadSteps& step)
{
    LoadEach(LoadMode::IntoTitle, files, cancel, sink, step);
}

void AddFilesThreadProc(LoadMode mode, const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
                        ILoadingEventSink* sink, const LoadSteps& step)
{
    switch (mode) {
    case LoadMode::OneTitle:
        LoadIntoNewTitle(files, cancel, sink, step);
        break;
    case LoadMode::TitlePerFile:
        LoadAsNewTitles(files, cancel, sink, step);
        break;
    case LoadMode::IntoTitle:
        LoadIntoTitle(files, cancel, sink, step);
        break;
    }
}

void LoadProjectTitles(const std::vector<ProjectFileTitle>& titles, const std::atomic<bool>& cancel,
                       ILoadingEventSink* sink, const LoadSteps& step)
{
    static constexpr const wchar_t* kTitle = L"loading the project's titles:";
    if (sink)
        sink->OnTitle(kTitle);
    // Progress runs over chapters across all titles; title steps are not counted.
    int total = 0;
    for (const ProjectFileTitle& title : titles)
        total += static_cast<int>(title.chapters.size());
    int done = 0;
    for (const ProjectFileTitle& saved : titles) {
        if (cancel)
            break;
        // Each title step is emitted before its chapters are probed, so a title appears under its
        // alias even when all its chapters are rejected.
        LoadStep title;
        title.newTitle = true;
        title.titleName = saved.alias;
        step(std::move(title));
        for (const ProjectFileChapter& entry : saved.chapters) {
            if (cancel)
                break;
            LoadStep found;
            if (std::optional<JobChapter> chapter = ProbeChapter(entry.filePath, &found.madeThumbnail)) {
                found.chapter = std::move(*chapter);
                // A saved label replaces the probed file name.
                if (!entry.label.empty())
                    found.chapter.media.m_name = entry.label.c_str();
                step(std::move(found));
            }
            // Each entry advances the progress, whether its probe succeeded or not.
            if (sink)
                sink->OnProgress(++done, total);
        }
    }
    if (sink)
        sink->OnFinished(1);
}
