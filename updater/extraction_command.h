// The extraction command as text, the form in which the updater library hands
// it to the outside updater program, and back into its arguments there.
#pragma once

#include "updater/update_manager.h"

#include "platform/system/com.h"

#include <string>
#include <vector>

constexpr HRESULT DISP_E_BUFFERTOOSMALL = static_cast<HRESULT>(0x80020013u);

// "\"<extractor>\" -q -d " followed by the manager's extraction arguments.
std::wstring ExtractionCommandText(const CUpdateManager& manager);

// Copies the command with its terminating zero into `buffer`. The update's INI
// edits wait for the install (NotifyEvent), when the package has been unpacked.
// DISP_E_BUFFERTOOSMALL, with nothing written, when `capacity` leaves no room
// for the terminating zero; E_POINTER for a null buffer.
HRESULT CopyExtractionCommand(CUpdateManager& manager, wchar_t* buffer, int capacity);

// Splits the text at blanks; a run between double quotes is one argument
// (without the quotes). Empty when a quote is left open.
std::vector<std::wstring> SplitCommandText(const std::wstring& text);
