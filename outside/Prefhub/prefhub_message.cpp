#include "outside/Prefhub/prefhub_message.h"

#include "platform/controls/common_dialogs.h"
#include "platform/system/process_info.h"
#include "platform/window/backend.h"
#include "platform/window/winapp.h"

void ShowPrefhubMessage(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

void ShowPrefhubBox(const std::wstring& text, const std::wstring& caption)
{
    // The window system is the process's one: when the program shows windows,
    // the box is one of them, owned by its main window and run by its loop.
    if (!CurrentWindowBackend()) {
        ShowPrefhubMessage(text);
        return;
    }
    CWnd* main = AfxGetMainWnd();
    MessageBox(main ? main->m_hWnd : nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}
