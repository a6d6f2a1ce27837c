// IDiscwright::Build: checks the project, then runs the seven steps in order in
// a work folder of the build's own, into a new DVD-Video folder beside the
// output's "dvd"; the first failure ends the build and is reported once. The
// old "dvd" is replaced only by a complete new one.
#include "authoring/app_module_discwright.h"

#include "authoring/authoring_run.h"
#include "authoring/chapter_pool.h"
#include "authoring/disk_need.h"
#include "authoring/dvd_folder.h"
#include "core/build_checks.h"
#include "core/project.h"
#include "core/work_folder.h"
#include "platform/system/held_folder.h"
#include "platform/system/visible_line.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct StepEntry {
    HRESULT (CAppModuleDiscwright::*run)();
    const wchar_t* failure;
    bool readsChapterFiles = false;
};

constexpr StepEntry kSteps[] = {
    {&CAppModuleDiscwright::EncodeVideo, L"Encode video failed.", true},
    {&CAppModuleDiscwright::JoinVideo, L"Concat video failed."},
    {&CAppModuleDiscwright::EncodeAudio, L" Encode audio failed.", true},
    {&CAppModuleDiscwright::JoinAudio, L"Concat audio failed."},
    {&CAppModuleDiscwright::Multiplex, L"Mix streams failed."},
    {&CAppModuleDiscwright::MakeMenu, L" Create DVD menu failed."},
    {&CAppModuleDiscwright::Author, L"Generate DVD failed."},
};
// Below this a folder's disk counts as full: a tool that failed for want of
// space leaves less than one write's worth behind.
constexpr std::uintmax_t kFullDiskBytes = 1024 * 1024;

// A tool that fails on a full disk says so in its own words, if at all; the
// disks the build writes to are asked instead.
std::string FullDiskProblem(const std::vector<fs::path>& folders, const std::wstring& pattern)
{
    for (const auto& folder : folders) {
        std::error_code ec;
        const fs::space_info space = fs::space(folder, ec);
        if (!ec && space.available < kFullDiskBytes)
            return FullDiskMessage(folder, pattern.c_str());
    }
    return {};
}
} // namespace

HRESULT CAppModuleDiscwright::Refuse(const std::string& problem)
{
    m_sink->OnMessage(Utf8ToWide(problem).c_str(), 0);
    return E_INVALIDARG;
}

HRESULT CAppModuleDiscwright::Build(CProject* project)
{
    // Nothing may leave the module's interface but its result.
    try {
        const HRESULT hr = BuildProject(project);
        if (FAILED(hr) && project)
            project->m_outputLock.Release();
        return hr;
    } catch (const std::exception& e) {
        if (m_sink)
            m_sink->OnMessage(Utf8ToWide(std::string("The build failed: ") + e.what()).c_str(), 0);
    } catch (...) {
        if (m_sink)
            m_sink->OnMessage(L"The build failed.", 0);
    }
    if (project) {
        project->m_workFolder.clear();
        project->m_outputLock.Release();
    }
    m_project = nullptr;
    return E_FAIL;
}

HRESULT CAppModuleDiscwright::BuildProject(CProject* project)
{
    if (!project || !m_sink || project->m_outputFolder.IsEmpty())
        return E_FAIL;
    m_cancelled = false;
    if (std::string problem = ProjectProblem(*project); !problem.empty())
        return Refuse(problem);
    if (project->m_menuWriter) {
        if (std::string problem = project->m_menuWriter->MenuProblem(*project); !problem.empty())
            return Refuse(problem);
    }
    const bool matroska = std::any_of(project->m_titles.begin(), project->m_titles.end(), [](const auto& title) {
        return std::any_of(title->m_chapters.begin(), title->m_chapters.end(),
                           [](const auto& chapter) { return chapter->m_matroska; });
    });
    if (std::string problem = MissingToolProblem(GetHostFolder(), {.matroska = matroska, .image = project->m_createIso},
                                                 Pattern(kMissingToolPattern).c_str());
        !problem.empty())
        return Refuse(problem);

    std::error_code ec;
    const fs::path requested = fs::absolute(WidePath(project->m_outputFolder.GetString()), ec);
    fs::create_directories(requested, ec);
    // One build at a time writes into an output folder: two would each put
    // their disc in place of the other's and both report success. The lock
    // stays with the project for the image and the burn after a good build.
    // An output folder that is a link (to a folder on another disk) is
    // followed once: the build writes into the folder it locked, by that
    // folder's own path, whatever the link is changed to meanwhile.
    switch (project->m_outputLock.AcquireThroughLink(requested)) {
    case FolderLock::Result::Acquired:
        break;
    case FolderLock::Result::HeldElsewhere:
        return Refuse("another build is writing into the output folder " + requested.string() +
                      "; wait for it to end or choose another output folder");
    case FolderLock::Result::Failed:
        return Refuse("cannot write to the output folder " + requested.string());
    }
    // Checked in the locked folder, by its own path: the folder looked at is
    // the one whose "dvd" is replaced, whatever the link names meanwhile.
    const fs::path output = project->m_outputLock.Folder();
    const fs::path dvd = output / "dvd";
    if (fs::exists(fs::symlink_status(dvd, ec)) && !IsDvdVideoFolder(dvd))
        return Refuse("the folder " + dvd.string() +
                      " holds more than a DVD-Video folder; move it away or choose another output folder");
    // The new DVD-Video folder is made inside the output folder so that it
    // can be renamed into place; a killed build's one is removed here.
    HeldFolder staging(output, ".dvd-build-");
    if (staging.Path().empty())
        return Refuse("cannot write to the output folder " + output.string());
    BuildWorkFolder work(project->m_tempFolder);
    if (work.Path().empty()) {
        std::string problem = WorkFolderProblem(project->m_tempFolder);
        return Refuse(problem.empty() ? "cannot make a work folder in " + VisibleLine(work.Parent().string()) : problem);
    }
    if (std::string problem = FreeSpaceProblem(EstimateDiskNeed(*project), work.Parent(), output,
                                               Pattern(kFreeSpacePattern).c_str());
        !problem.empty())
        return Refuse(problem);

    // Every chapter and menu thread ends before the work folder goes, also
    // when a step throws.
    struct ChaptersEnd {
        std::unique_ptr<ChapterPool>& video;
        std::unique_ptr<ChapterPool>& audioAhead;
        std::unique_ptr<ChapterPool>& menuAhead;
        std::unique_ptr<AuthoringRun>& authoring;
        void End()
        {
            video.reset();
            audioAhead.reset();
            menuAhead.reset();
            authoring.reset();
        }
        ~ChaptersEnd() { End(); }
    } chaptersEnd{m_chapters, m_audioAhead, m_menuAhead, m_authoring};

    m_project = project;
    m_titleCount = static_cast<int>(project->m_titles.size());
    m_dvdPath = staging.Path() / "dvd";
    project->m_workFolder = work.Path();
    TakeToolStartFailure();
    TakeToolSignal();
    const ChapterFileStamps sources(*project);
    HRESULT hr = RunSteps({output, work.Parent()}, sources);
    // After a stop, chapter threads may still be encoding and reading the project.
    chaptersEnd.End();
    project->m_workFolder.clear();
    if (SUCCEEDED(hr) && !ReplaceDvdFolder(m_dvdPath, dvd, staging.Path() / "previous")) {
        Refuse("cannot put the new DVD-Video folder in place of " + dvd.string());
        hr = E_FAIL;
    }
    m_project = nullptr;
    return hr;
}

HRESULT CAppModuleDiscwright::RunSteps(const std::vector<fs::path>& writtenFolders, const ChapterFileStamps& sources)
{
    m_failedStep = nullptr;
    for (const auto& step : kSteps) {
        HRESULT hr = (this->*step.run)();
        if (hr == E_ABORT)
            return E_ABORT;
        // A step that refused has said why.
        if (hr == E_INVALIDARG)
            return hr;
        if (FAILED(hr)) {
            const auto failed = std::find_if(std::begin(kSteps), std::end(kSteps),
                                             [this](const StepEntry& entry) { return entry.run == m_failedStep; });
            m_sink->OnMessage(failed != std::end(kSteps) ? failed->failure : step.failure, 0);
            if (std::string full = FullDiskProblem(writtenFolders, Pattern(kFullDiskPattern)); !full.empty())
                m_sink->OnMessage(Utf8ToWide(full).c_str(), 0);
            else if (std::string start = TakeToolStartFailure(Pattern(kToolStartPattern)); !start.empty())
                m_sink->OnMessage(Utf8ToWide(start).c_str(), 0);
            else if (std::string killed = TakeToolSignal(Pattern(kToolSignalPattern)); !killed.empty())
                m_sink->OnMessage(Utf8ToWide(killed).c_str(), 0);
            else if (std::string changed = sources.ChangedProblem(Pattern(kChangedChapterPattern).c_str());
                     !changed.empty())
                m_sink->OnMessage(Utf8ToWide(changed).c_str(), 0);
            return hr;
        }
        // An encoder that met a file's new end mid-read may end well on less
        // than the chapter.
        if (step.readsChapterFiles) {
            if (std::string changed = sources.ChangedProblem(Pattern(kChangedChapterPattern).c_str(),
                                                             ChapterFileStamps::Count::ChangedInPlace);
                !changed.empty()) {
                m_sink->OnMessage(step.failure, 0);
                m_sink->OnMessage(Utf8ToWide(changed).c_str(), 0);
                return E_FAIL;
            }
        }
    }
    return S_OK;
}
