/*
 * Keeps the process's one application object in a global and drives its start, message loop and
 * end through AfxWinMain, once the X11 backend is opened.
 */
#include "platform/window/winapp.h"

#include "platform/system/heap_policy.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/x11_backend.h"

namespace {
// Process-wide on purpose: a program has one application object.
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const wchar_t* appName) : m_appName(appName ? appName : L"")
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // A newer application object may already have replaced this one, so only the current one
    // clears the global.
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run()
{
    m_exitCode = RunMessageLoop();
    return m_exitCode;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    if (!g_app)
        return nullptr;
    // A main window that is gone no longer counts.
    if (g_app->m_pMainWnd && !IsWindow(g_app->m_pMainWnd->m_hWnd))
        return nullptr;
    return g_app->m_pMainWnd;
}

int AfxWinMain()
{
    ReturnLargeBlocksToTheSystem();
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    std::string error;
    if (!UseX11Backend(&error)) {
        OutputDebugStringW((Utf8ToWide(error) + L"\n").c_str());
        return 1;
    }
    if (!app->InitInstance())
        return app->ExitInstance();
    app->Run();
    const int status = app->ExitInstance();
    // A lost display ends the loop as a quit would, so the program reports failure whatever
    // ExitInstance answered.
    if (!DisplayWasLost())
        return status;
    OutputDebugStringW(L"The connection to the X display was lost; the program ends.\n");
    return 1;
}
