// IDiscwright::Build: clears what an earlier build left, then runs the seven steps
// in order; the first failure ends the build and is reported once.
#include "authoring/app_module_discwright.h"

#include "core/project.h"
#include "core/work_folder.h"

#include <regex>

namespace {
// The names of the files a build (and the menu writer inside it) makes in the
// work folder; nothing else there is touched.
bool IsBuildFile(const std::string& name)
{
    static const std::regex kNames(
        R"((\d+\.\d+\.(m2v|ac3))|(title_\d+\.mpg)|((background|Heightlight|Select)_\d+\.png))"
        R"(|(menu_\d+\.xml)|(menu_\d+_d\.mpg)|(Menu_\d+\.mpg)|(background_\d+\.m2v))"
        R"(|dvdauthor\.xml|background\.ac3|mkvtemp)");
    return std::regex_match(name, kNames);
}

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
} // namespace

void CAppModuleDiscwright::CleanUp()
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_workPath, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (IsBuildFile(it->path().filename().string()) && !it->is_directory(fileError))
            std::filesystem::remove(it->path(), fileError);
    }
    std::filesystem::remove_all(OutputDvdFolder(), ec);
}

HRESULT CAppModuleDiscwright::Build(CProject* project)
{
    if (!project)
        return E_FAIL;
    m_project = project;
    m_titleCount = static_cast<int>(project->m_titles.size());
    m_outputFolder = project->m_outputFolder;
    m_workPath = MenuWorkFolder();
    m_workFolder = PathText(m_workPath).c_str();
    m_cancelled = false;
    if (m_outputFolder.IsEmpty())
        return E_FAIL;

    const bool workFolderReady = EnsureMenuWorkFolder();
    if (workFolderReady)
        CleanUp();

    for (const auto& step : kSteps) {
        HRESULT hr = workFolderReady ? (this->*step.run)() : E_ACCESSDENIED;
        if (hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            if (m_sink)
                m_sink->OnMessage(step.failure, 0);
            return hr;
        }
    }
    return S_OK;
}
