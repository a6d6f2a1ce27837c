// Snapshot: opens the snapshot dialog of the module Stillgrab on a video file.
//
//   Snapshot [VIDEO]    without a file it asks for one
#include "outside/Snapshot/snapshot_host.h"

#include "app/start_refusal.h"
#include "platform/controls/common_dialogs.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

#include <filesystem>
#include <string>

namespace {

// The video the user picks; empty when they cancel.
std::wstring AskForVideo(const SnapshotHost& host)
{
    wchar_t file[4096] = {};
    OPENFILENAME ofn;
    ofn.lpstrFilter = L"Videos\0*.mp4;*.mkv;*.avi;*.mpg;*.mpeg;*.vob;*.ts;*.mov;*.wmv;*.webm;*.flv\0All Files\0*\0\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file / sizeof file[0];
    const std::wstring title = host.DialogText(L"Open a video");
    ofn.lpstrTitle = title.c_str();
    return GetOpenFileName(&ofn) ? std::wstring(file) : std::wstring();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        OutputDebugStringW(L"usage: Snapshot [VIDEO]\n");
        return 2;
    }
    // Held until the end: the modules' files are not switched under them.
    ProgramUseLock use;
    if (!ShareProgramFolder(use, L"Snapshot"))
        return 1;
    SnapshotHost host;
    std::wstring error;
    if (!host.Start(&error)) {
        OutputDebugStringW((L"Snapshot: " + error + L"\n").c_str());
        return 1;
    }
    std::string noDisplay;
    if (argc == 1 && !EnsureWindowBackend(&noDisplay)) {
        OutputDebugStringW((L"Snapshot: " + Utf8ToWide(noDisplay) + L"\n").c_str());
        return 1;
    }
    std::error_code ec;
    const std::wstring video = argc == 2 ? PathText(std::filesystem::absolute(argv[1], ec)) : AskForVideo(host);
    if (video.empty())
        return 0;
    const HRESULT shown = host.ShowDialog(video);
    if (FAILED(shown)) {
        OutputDebugStringW(L"Snapshot: the snapshot dialog could not be shown\n");
        return 1;
    }
    return 0;
}
