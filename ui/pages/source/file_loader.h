// What the loader thread makes of the files a user adds: each file probed and
// given a thumbnail, as values for the user-interface thread to put into the
// job document. Nothing here touches a window or the document.
#pragma once

#include "core/project_file.h"
#include "ui/pages/job_document.h"
#include "ui/pages/source/loading_sink.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One step of a load, in the order the document takes them: a new title (named
// `titleName`, the default name when empty), or a chapter of the title the
// last step began (or of the load's own target).
struct LoadStep {
    bool newTitle = false;
    std::wstring titleName;
    JobChapter chapter;
    // A thumbnail the probe made; removed with the list that shows it.
    std::filesystem::path madeThumbnail;
};

using LoadSteps = std::function<void(LoadStep)>;

// The encoder the probe and the thumbnails use.
inline constexpr const wchar_t* kLoaderEncoder = L"ffmpeg";

// How the chosen files go in.
enum class LoadMode { OneTitle = 0, TitlePerFile = 1, IntoTitle = 2 };

// Probes `path` and grabs its thumbnail; no value when the probe rejects the
// file. `made` gets the picture this call wrote, if any.
std::optional<JobChapter> ProbeChapter(const std::wstring& path, std::filesystem::path* made);

// The loads of the chosen files. Each reports through `sink` (what it does,
// progress after each file, the end), hands over a chapter step per accepted
// file and stops between files once `cancel` is set.
// Every file into the one new title the page has made for them.
void LoadIntoNewTitle(const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
                      ILoadingEventSink* sink, const LoadSteps& step);
// Each file as a title of its own: a title step before each chapter.
void LoadAsNewTitles(const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
                     ILoadingEventSink* sink, const LoadSteps& step);
// Each file as a new chapter of the load's target title.
void LoadIntoTitle(const std::vector<std::wstring>& files, const std::atomic<bool>& cancel, ILoadingEventSink* sink,
                   const LoadSteps& step);
// The loader thread's work: the load of `mode`.
void AddFilesThreadProc(LoadMode mode, const std::vector<std::wstring>& files, const std::atomic<bool>& cancel,
                        ILoadingEventSink* sink, const LoadSteps& step);

// The titles of a project file, with their names and chapter labels.
void LoadProjectTitles(const std::vector<ProjectFileTitle>& titles, const std::atomic<bool>& cancel,
                       ILoadingEventSink* sink, const LoadSteps& step);
