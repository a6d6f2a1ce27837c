// The class-library application: the one application object of a program, its
// main window, and the program's start (InitInstance), message loop (Run) and
// end (ExitInstance), driven by AfxWinMain.
#pragma once

#include "platform/window/cwnd.h"

#include <string>

class CWinApp {
public:
    // Becomes the process's application object (there is one at a time).
    explicit CWinApp(const wchar_t* appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // FALSE ends the program before the message loop.
    virtual BOOL InitInstance() { return TRUE; }
    // The message loop until WM_QUIT; answers its exit code.
    virtual int Run();
    // Answers the program's exit status.
    virtual int ExitInstance() { return m_exitCode; }

    // The window whose end ends the program and that owns the program's message
    // boxes; set by the program, cleared when that window is destroyed.
    CWnd* m_pMainWnd = nullptr;
    std::wstring m_appName;

protected:
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();

// Runs the application object: opens the display (X11), then InitInstance, the
// message loop and ExitInstance (ExitInstance also after a failed InitInstance,
// so whatever InitInstance took is given back). Answers ExitInstance's exit
// status; 1 when there is no application object or no display.
int AfxWinMain();
