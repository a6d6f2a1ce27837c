/*
 * Drives one update through the library's exported functions: updateMain decides, getUpdates hands
 * back the extraction command text, and that text is split and run as a child process.
 * notifyEvent(0) then reports the unpacked files back for installing, and each outcome is mapped
 * to the program's exit status.
 */
#include "updater/update_runner.h"

#include "updater/extraction_command.h"
#include "updater/update_results.h"

#include "platform/net/http_download.h"
#include "platform/system/child_process.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kFirstCapacity = 512;
constexpr int kLargestCapacity = 1 << 20;

void Log(const std::wstring& text)
{
    OutputDebugStringW((L"Updater: " + text + L"\n").c_str());
}

// Runs the extraction to its end, its output passed on to the log. True when it exited 0.
bool RunExtraction(const std::vector<std::wstring>& command)
{
    // Only a program named by absolute path is started, so no search path decides which extractor
    // runs; an empty command from FetchExtractionCommand also stops here.
    if (command.empty() || !std::filesystem::path(WideToUtf8(command.front())).is_absolute()) {
        Log(L"the extraction command names no program by its full path");
        return false;
    }
    ChildProcessSpec spec;
    for (const std::wstring& argument : command)
        spec.argv.push_back(WideToUtf8(argument));
    ChildProcess child;
    std::string error;
    if (!child.Spawn(spec, &error)) {
        Log(L"the extraction could not start: " + Utf8ToWide(error));
        return false;
    }
    std::string output;
    char buffer[4096];
    // Output is drained while the child runs, and a read of 0 ends the loop; WaitForEnd then
    // blocks without limit until the process exits.
    while (child.WaitForOutputOrEnd(-1) == ChildProcess::WaitResult::OutputWaiting) {
        long read = child.ReadOutput(buffer, sizeof buffer);
        if (read > 0)
            output.append(buffer, static_cast<size_t>(read));
        else if (read == 0)
            break;
    }
    child.WaitForEnd(-1);
    if (!output.empty())
        Log(Utf8ToWide(output));
    return child.ExitCode() == 0;
}

} // namespace

std::vector<std::wstring> WithHandedCredentials(std::vector<std::wstring> arguments)
{
    const char* credentials = std::getenv(kUpdateCredentialsVariable);
    if (!credentials)
        return arguments;
    const std::string handed = credentials;
    // The variable is removed once read, so programs this process starts later do not inherit it.
    unsetenv(kUpdateCredentialsVariable);
    // Index 0 is skipped, and arguments starting with - or / pass through unchanged; only the
    // first plain argument gets the credentials.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument.empty() || argument[0] == L'-' || argument[0] == L'/')
            continue;
        arguments[i] = Utf8ToWide(UrlWithCredentials(WideToUtf8(argument), handed));
        break;
    }
    return arguments;
}

std::wstring FetchExtractionCommand(const std::function<HRESULT(wchar_t*, int)>& getUpdates)
{
    // The capacity doubles from 512 up to 1<<20, so there are at most 12 calls. For example, a
    // 700-character command fails at 512 with DISP_E_BUFFERTOOSMALL and succeeds at 1024; any
    // other error gives up at once.
    for (int capacity = kFirstCapacity; capacity <= kLargestCapacity; capacity *= 2) {
        std::vector<wchar_t> buffer(static_cast<size_t>(capacity), L'\0');
        const HRESULT hr = getUpdates(buffer.data(), capacity);
        if (hr == S_OK)
            return std::wstring(buffer.data());
        if (hr != DISP_E_BUFFERTOOSMALL)
            return {};
    }
    return {};
}

int RunUpdate(const UpdateLibraryExports& exports, const std::vector<std::wstring>& arguments)
{
    // updateMain takes non-const pointers, so it gets a private copy; argv ends with a null entry
    // that the count passed with it leaves out.
    std::vector<std::wstring> owned = arguments;
    std::vector<wchar_t*> argv;
    for (std::wstring& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const HRESULT hr = exports.updateMain(argv.data(), static_cast<int>(owned.size()));
    if (hr == E_INVALIDARG)
        return 2;
    if (hr == UPDATE_E_NO_PACKAGE) {
        Log(L"the release has no package for this edition");
        return 3;
    }
    if (hr == E_ABORT || hr == S_FALSE)
        return 0;  // cancelled, nothing found or nothing to install
    if (hr != S_OK) {
        Log(L"the update failed");
        return 1;
    }
    const std::wstring command = FetchExtractionCommand(exports.getUpdates);
    if (!RunExtraction(SplitCommandText(command))) {
        Log(L"the update could not be unpacked");
        return 1;
    }
    if (exports.notifyEvent(0) != 0) {
        Log(L"the update could not be installed");
        return 1;
    }
    return 0;
}
