// The updater library's application object: the update manager, the language
// translator when its module is present, the window system the dialog needs,
// and the work of the library's five exports.
#pragma once

#include "updater/update_manager.h"
#include "updater/update_notices.h"

#include "interfaces/app_config.h"
#include "interfaces/module_loader.h"

#include <memory>

class CZqUpdateApp : public IUpdateUserInterface {
public:
    CZqUpdateApp();
    ~CZqUpdateApp();
    CZqUpdateApp(const CZqUpdateApp&) = delete;
    CZqUpdateApp& operator=(const CZqUpdateApp&) = delete;

    // Creates the update manager and binds the language module when it lies
    // beside the library.
    BOOL InitInstance();
    // Gives back what InitInstance took.
    int ExitInstance();

    // The exports (see the module's export file for the calling program's view).
    HRESULT UpdateMain(wchar_t** argv, int argc);
    HRESULT GetUpdates(wchar_t* buffer, int capacity);
    int NotifyEvent(int event);
    HRESULT IsAutoUpdate(wchar_t** argv, int argc);
    int SetUserProgramHWnd(HWND window);

    CUpdateManager* GetManager() const { return m_manager.get(); }

    // IUpdateUserInterface: message boxes and the browser.
    void ShowMessage(const std::wstring& text) override;
    void OpenWebPage(const std::wstring& url) override;

private:
    // Opens the display when no window backend is installed yet. False when
    // there is none: then nothing can be shown.
    bool EnsureWindowSystem();

    std::unique_ptr<CUpdateManager> m_manager;
    CModuleInterface<ILanguageTranslater> m_language;
};
