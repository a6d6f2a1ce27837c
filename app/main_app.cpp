#include "app/main_app.h"

#include "app/start_refusal.h"
#include "platform/controls/controls.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "skin/skin_scrollbar.h"
#include "ui/shell/resources.h"

CMainAppApp::CMainAppApp(CApplication::UIModuleMaker makeUIModule)
    : m_core(std::make_unique<CApplication>(std::move(makeUIModule)))
{
}

BOOL CMainAppApp::InitInstance()
{
    InitCommonControls();
    RegisterProgramResources();
    // A second instance ends at once and quietly: the first one is the program.
    switch (m_instanceLock.Acquire(kInstanceLockName)) {
    case InstanceLock::Result::Acquired: break;
    case InstanceLock::Result::HeldElsewhere: return FALSE;
    case InstanceLock::Result::Failed:
        // Not a second instance: without its lock the program would not know.
        TellStartRefused(L"Daskeno", FormatW(
            Translated(L"Daskeno cannot start: the folder %s, where it notes that it runs, is not yours alone or cannot be written to.")
                .c_str(),
            InstanceLock::DefaultFolder().wstring().c_str()));
        m_exitCode = 1;
        return FALSE;
    }
    // The program's files are not switched under it, nor is it started among
    // half-switched files.
    if (!ShareProgramFolder(m_programUse, L"Daskeno")) {
        m_exitCode = 1;
        return FALSE;
    }
    SkinSB_InitializeApp();
    m_coreStarted = true;
    if (FAILED(m_core->Initialize())) {
        OutputDebugStringW(L"The program's modules could not be started.\n");
        m_exitCode = 1;
        return FALSE;
    }
    if (CWnd* main = AfxGetMainWnd())
        m_closeRequests.Start(main->m_hWnd);
    return TRUE;
}

int CMainAppApp::ExitInstance()
{
    m_closeRequests.Stop();
    m_instanceLock.Release();
    m_programUse.Release();
    if (m_coreStarted) {
        SkinSB_UninitializeApp();
        m_core->Uninitialize();
        // The modules and their libraries go now, while the window system and
        // the rest of the process are still whole.
        m_core.reset();
        m_coreStarted = false;
    }
    return CWinApp::ExitInstance();
}
