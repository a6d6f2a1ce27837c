// The updater program's work, apart from how it reaches the library: the
// update through the library's exports with the program's command line, the
// extraction command the library hands back run as an argument vector, and the
// install reported back to the library.
#pragma once

#include "interfaces/update_credentials.h"
#include "platform/system/com.h"

#include <functional>
#include <string>
#include <vector>

// The updater's arguments with the handed-over credentials put back into the
// address (the first plain argument); the variable is removed from the
// environment.
std::vector<std::wstring> WithHandedCredentials(std::vector<std::wstring> arguments);

struct UpdateLibraryExports {
    std::function<HRESULT(wchar_t** argv, int argc)> updateMain;
    std::function<HRESULT(wchar_t* buffer, int capacity)> getUpdates;
    std::function<int(int event)> notifyEvent;
};

// The program's exit status: 0 when the update was installed or there was
// nothing to install or the user cancelled; 2 for a bad command line; 3 when
// the release has no package for this edition; 1 for any other failure.
int RunUpdate(const UpdateLibraryExports& exports, const std::vector<std::wstring>& arguments);

// Asks GetUpdates for the extraction command with a growing buffer. Empty when
// the library gives none.
std::wstring FetchExtractionCommand(const std::function<HRESULT(wchar_t*, int)>& getUpdates);
