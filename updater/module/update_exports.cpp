// The updater library Update.so: the five exports an updater program calls,
// each working through the library's one application object.
#include "updater/update_app.h"

namespace {
// Process-wide on purpose: the exports are plain functions of the library's one application.
CZqUpdateApp theApp;
} // namespace

extern "C" {

// Checks for an update and runs the update dialog; S_OK once an update is
// ready for the extraction command.
__attribute__((visibility("default"))) HRESULT UpdateMain(wchar_t** argv, int argc)
{
    return theApp.UpdateMain(argv, argc);
}

// The extraction command, with its terminating zero, into `buffer`.
__attribute__((visibility("default"))) HRESULT GetUpdates(wchar_t* buffer, int capacity)
{
    return theApp.GetUpdates(buffer, capacity);
}

// Event 0: the update was unpacked; it is installed now. 0, or the failure.
__attribute__((visibility("default"))) int NotifyEvent(int event, INT_PTR, INT_PTR)
{
    return theApp.NotifyEvent(event);
}

// The quiet check: the dialog shows only when an update is found.
__attribute__((visibility("default"))) HRESULT IsAutoUpdate(wchar_t** argv, int argc)
{
    return theApp.IsAutoUpdate(argv, argc);
}

__attribute__((visibility("default"))) int SetUserProgramHWnd(HWND window)
{
    return theApp.SetUserProgramHWnd(window);
}

} // extern "C"
