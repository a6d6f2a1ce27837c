/*
 * Holds the module object's smaller members: interface lookup, tool paths in the program folder,
 * status and percentage forwarded to the sink when one is set, translated report patterns, and
 * chapter file names. CancelRequested both reports a cancel and consumes it: it sets m_cancelled
 * and clears the sink's flag. A second call therefore answers false until the user cancels again.
 */
#include "authoring/app_module_discwright.h"

#include "authoring/authoring_run.h"
#include "authoring/chapter_pool.h"
#include "core/project.h"
#include "interfaces/app_config.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

CAppModuleDiscwright::CAppModuleDiscwright() = default;

CAppModuleDiscwright::~CAppModuleDiscwright() = default;

HRESULT CAppModuleDiscwright::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Only these two interfaces are answered. For any other, *out is left as it was.
    if (iid == IID_IDiscwright) {
        *out = static_cast<IDiscwright*>(this);
        return S_OK;
    }
    if (iid == IID_IZintarAppModuleUICtrl) {
        *out = static_cast<IZintarAppModuleUICtrl*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

std::filesystem::path CAppModuleDiscwright::GetHostFolder()
{
    return ProgramFolder();
}

std::filesystem::path CAppModuleDiscwright::GetHostToolPath(const std::wstring& name)
{
    // An empty name gives an empty path rather than the program folder itself.
    if (name.empty())
        return {};
    return GetHostFolder() / WideToUtf8(name);
}

bool CAppModuleDiscwright::CancelRequested()
{
    if (!m_sink || !m_sink->IsCancelled())
        return false;
    m_cancelled = true;
    m_sink->ResetCancel();
    return true;
}

void CAppModuleDiscwright::Status(const std::wstring& text)
{
    if (m_sink)
        m_sink->OnStatusText(text.c_str());
}

std::wstring CAppModuleDiscwright::Pattern(const wchar_t* english)
{
    std::wstring text = english;
    void* translator = nullptr;
    // The translator is looked up on each call, in the section "BurnStateDlg". The English text
    // stays when the lookup fails or yields no object.
    if (SUCCEEDED(QueryModuleInterface(&CLSID_Prefhub, &IID_ILanguageTranslater, &translator)) && translator)
        static_cast<ILanguageTranslater*>(translator)->TranslateText(text, L"BurnStateDlg");
    return text;
}

void CAppModuleDiscwright::Percent(int percent)
{
    if (m_sink)
        m_sink->OnPercent(percent);
}

const std::filesystem::path& CAppModuleDiscwright::WorkPath() const
{
    // Valid only while a build has set m_project.
    return m_project->m_workFolder;
}

std::filesystem::path CAppModuleDiscwright::ChapterFile(int titleIndex, int chapterNumber,
                                                        const wchar_t* extension) const
{
    // titleIndex counts from 0 and is written from 1, while chapterNumber is written as given:
    // title 0, chapter 3 gives "1.3" followed by the extension, inside the work folder.
    return WorkPath() / (std::to_string(titleIndex + 1) + "." + std::to_string(chapterNumber) + WideToUtf8(extension));
}

