// The program's application object: starts the process-wide services and the
// single-instance guard, has the application core load and start the modules
// (the user-interface module makes the main window), runs the message loop and
// undoes everything at exit.
#pragma once

#include "app/close_requests.h"
#include "core/application.h"
#include "platform/system/instance_lock.h"
#include "platform/system/program_use_lock.h"
#include "platform/window/winapp.h"

#include <memory>

// The name of the program's single-instance lock.
inline constexpr const wchar_t* kInstanceLockName = L"{0951E5A9-0965-423b-BBED-BB1728B55A17}";

class CMainAppApp : public CWinApp {
public:
    // `makeUIModule` makes the user-interface module (tests pass a stand-in).
    explicit CMainAppApp(CApplication::UIModuleMaker makeUIModule);

    // FALSE, without a window, when another instance runs or the modules do not
    // start; with a message box that says why when the instance lock cannot be
    // made or an update is being installed.
    BOOL InitInstance() override;
    int ExitInstance() override;

    CApplication* Core() const { return m_core.get(); }
    // From any thread: a stop signal asks the program to close as its close
    // button does.
    void RequestClose() { m_closeRequests.SignalReceived(); }

private:
    InstanceLock m_instanceLock;
    // Shared with the other programs of the folder; an installer holds it alone.
    ProgramUseLock m_programUse;
    std::unique_ptr<CApplication> m_core;
    bool m_coreStarted = false;
    ProgramCloseRequests m_closeRequests;
};
