// Updater: loads the updater library beside it and runs the update with this
// program's command line: <url> [/pid pid] [/s].
#include "updater/update_runner.h"

#include "platform/system/library.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

namespace {

using UpdateMainFunc = HRESULT (*)(wchar_t**, int);
using GetUpdatesFunc = HRESULT (*)(wchar_t*, int);
using NotifyEventFunc = int (*)(int, INT_PTR, INT_PTR);

} // namespace

int main(int argc, char** argv)
{
    // A full path is built so the library beside this program is the one loaded.
    const std::filesystem::path libraryFile = ProgramFolder() / "Update.so";
    HMODULE library = LoadLibraryW(Utf8ToWide(libraryFile.string()));
    if (!library) {
        OutputDebugStringW((L"Updater: " + LastLibraryError() + L"\n").c_str());
        return 1;
    }
    auto updateMain = reinterpret_cast<UpdateMainFunc>(GetProcAddress(library, "UpdateMain"));
    auto getUpdates = reinterpret_cast<GetUpdatesFunc>(GetProcAddress(library, "GetUpdates"));
    auto notifyEvent = reinterpret_cast<NotifyEventFunc>(GetProcAddress(library, "NotifyEvent"));
    // All three exports are required; without any one, the library is released and the program
    // exits with 1.
    if (!updateMain || !getUpdates || !notifyEvent) {
        OutputDebugStringW(L"Updater: the updater library lacks its exports\n");
        FreeLibrary(library);
        return 1;
    }
    std::vector<std::wstring> arguments;
    // argv[0] is kept, so the runner sees the whole command line converted from UTF-8.
    for (int i = 0; i < argc; ++i)
        arguments.push_back(Utf8ToWide(argv[i]));
    // NotifyEvent's two extra arguments are always 0; the runner supplies only the event number.
    UpdateLibraryExports exports{updateMain, getUpdates, [&](int event) { return notifyEvent(event, 0, 0); }};
    const int status = RunUpdate(exports, WithHandedCredentials(arguments));
    // Released only after RunUpdate returns, since all three function pointers lie inside the
    // library; the runner's status becomes the exit code.
    FreeLibrary(library);
    return status;
}
