// IDiscwright::Build: checks the project, then runs the seven steps in order in
// a work folder of the build's own, into a new DVD-Video folder beside the
// output's "dvd"; the first failure ends the build and is reported once. The
// old "dvd" is replaced only by a complete new one.
#include "authoring/app_module_discwright.h"

#include "authoring/chapter_pool.h"
#include "authoring/dvd_folder.h"
#include "core/build_checks.h"
#include "core/project.h"
#include "core/work_folder.h"
#include "platform/system/private_folder.h"

#include <exception>

namespace fs = std::filesystem;

namespace {
struct StepEntry {
    HRESULT (CAppModuleDiscwright::*run)();
    const wchar_t* failure;
};

constexpr StepEntry kSteps[] = {
    {&CAppModuleDiscwright::EncodeVideo, L"Encode video failed."},
    {&CAppModuleDiscwright::JoinVideo, L"Concat video failed."},
    {&CAppModuleDiscwright::EncodeAudio, L" Encode audio failed."},
    {&CAppModuleDiscwright::JoinAudio, L"Concat audio failed."},
    {&CAppModuleDiscwright::Multiplex, L"Mix streams failed."},
    {&CAppModuleDiscwright::MakeMenu, L" Create DVD menu failed."},
    {&CAppModuleDiscwright::Author, L"Generate DVD failed."},
};

// The folder the new DVD-Video folder is made in, inside the output folder so
// that it can be renamed into place; removed with whatever it holds.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& output) : m_path(MakeUniqueFolder(output, ".dvd-build-")) {}
    ~StagingFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};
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
        return BuildProject(project);
    } catch (const std::exception& e) {
        if (m_sink)
            m_sink->OnMessage(Utf8ToWide(std::string("The build failed: ") + e.what()).c_str(), 0);
    } catch (...) {
        if (m_sink)
            m_sink->OnMessage(L"The build failed.", 0);
    }
    if (project)
        project->m_workFolder.clear();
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

    std::error_code ec;
    const fs::path output = fs::absolute(WidePath(project->m_outputFolder.GetString()), ec);
    const fs::path dvd = output / "dvd";
    if (fs::exists(fs::symlink_status(dvd, ec)) && !IsDvdVideoFolder(dvd))
        return Refuse("the folder " + dvd.string() +
                      " holds more than a DVD-Video folder; move it away or choose another output folder");
    fs::create_directories(output, ec);
    StagingFolder staging(output);
    if (staging.Path().empty())
        return Refuse("cannot write to the output folder " + output.string());
    BuildWorkFolder work;
    if (work.Path().empty())
        return Refuse("cannot make a work folder private to you in " + work.Parent().string() +
                      "; it is not a folder of yours closed to others");

    // Every chapter thread ends before the work folder goes, also when a step throws.
    struct ChaptersEnd {
        std::unique_ptr<ChapterPool>& video;
        std::unique_ptr<ChapterPool>& audioAhead;
        ~ChaptersEnd()
        {
            video.reset();
            audioAhead.reset();
        }
    } chaptersEnd{m_chapters, m_audioAhead};

    m_project = project;
    m_titleCount = static_cast<int>(project->m_titles.size());
    m_workPath = work.Path();
    m_dvdPath = staging.Path() / "dvd";
    project->m_workFolder = m_workPath;
    HRESULT hr = RunSteps();
    project->m_workFolder.clear();
    if (SUCCEEDED(hr) && !ReplaceDvdFolder(m_dvdPath, dvd, staging.Path() / "previous")) {
        Refuse("cannot put the new DVD-Video folder in place of " + dvd.string());
        hr = E_FAIL;
    }
    m_project = nullptr;
    return hr;
}

HRESULT CAppModuleDiscwright::RunSteps()
{
    for (const auto& step : kSteps) {
        HRESULT hr = (this->*step.run)();
        if (hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            m_sink->OnMessage(step.failure, 0);
            return hr;
        }
    }
    return S_OK;
}
