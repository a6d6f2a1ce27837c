#include "outside/Prefhub/prefhub_message.h"

#include "platform/controls/common_dialogs.h"
#include "platform/system/process_info.h"
#include "platform/window/x11_backend.h"

void ShowPrefhubMessage(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

void ShowPrefhubBox(const std::wstring& text, const std::wstring& caption)
{
    // This library has its own copy of the window layer: the program's windows
    // and display connection are out of its reach. It opens the display for the
    // box only when the program already shows windows there, so a program on the
    // headless backend (the tests) gets the text on standard error and is never
    // left waiting for a box no one can see. The box has no owner, so it is
    // centred on the screen; the display is closed again with the box, and the
    // program repaints what it covered once its own loop runs on.
    std::string error;
    if (!DisplayHasWindowsOfThisProcess() || !UseX11Backend(&error)) {
        ShowPrefhubMessage(text);
        return;
    }
    MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    StopX11Backend();
}
