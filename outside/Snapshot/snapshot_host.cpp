#include "outside/Snapshot/snapshot_host.h"

#include "interfaces/app_config.h"
#include "interfaces/appmodule.h"
#include "interfaces/module_loader.h"
#include "interfaces/stillgrab.h"
#include "platform/controls/common_dialogs.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <new>

namespace {

// The host's user-interface module, which keeps the views handed to it.
class HostUiModule : public CZintarAppModuleBaseEx {};

// The module only checks that the view is given a host window; this host has
// no window of its own for the dialog to belong to.
HWND const kNoHostWindow = reinterpret_cast<HWND>(1);

std::wstring BesideProgram(const char* name)
{
    return PathText(ProgramFolder() / name);
}

}  // namespace

SnapshotHost::~SnapshotHost()
{
    SetCommonDialogTranslator(nullptr);
    if (m_started)
        m_bus.UninitAll();
}

bool SnapshotHost::Start(std::wstring* error)
{
    auto* ui = new (std::nothrow) HostUiModule();
    if (!ui || FAILED(m_bus.RegisterModule(&CLSID_UIMain, ui, nullptr))) {
        *error = L"the host's user-interface module could not be made";
        return false;
    }
    for (auto [clsid, name] : {std::pair{&CLSID_Prefhub, "Prefhub.so"}, {&CLSID_Stillgrab, "Stillgrab.so"}}) {
        if (!LoadModuleDll(&m_bus, clsid, BesideProgram(name).c_str())) {
            *error = BesideProgram(name) + L" could not be loaded";
            return false;
        }
    }
    const HRESULT started = m_bus.InitAll();
    m_started = true;
    if (FAILED(started)) {
        *error = L"the modules did not start";
        return false;
    }
    // The host's own open dialog speaks the user's language, as the module's
    // dialogs do.
    m_language = BusInterface<ILanguageTranslater>(&m_bus, CLSID_Prefhub, IID_ILanguageTranslater);
    if (m_language)
        SetCommonDialogTranslator(CommonDialogTexts(m_language));
    return true;
}

std::wstring SnapshotHost::DialogText(const std::wstring& english) const
{
    return m_language ? CommonDialogTexts(m_language)(english) : english;
}

HRESULT SnapshotHost::ShowDialog(const std::wstring& video)
{
    auto* views = BusInterface<IZintarAppModuleUICtrl>(&m_bus, CLSID_StillgrabUI, IID_IZintarAppModuleUICtrl);
    auto* dialog = BusInterface<IStillgrabUI>(&m_bus, CLSID_StillgrabUI, IID_IStillgrabUI);
    if (!views || !dialog)
        return E_NOINTERFACE;
    const RECT place{0, 0, 640, 480};
    IZintarAppModuleView* view = nullptr;
    HRESULT hr = views->CreateView(L"SnapshotDialog", kNoHostWindow, &place, 0, &view);
    if (FAILED(hr))
        return hr;
    hr = dialog->ShowSnapshotDialog(video.c_str());
    views->DestroyView(view);
    return hr;
}
