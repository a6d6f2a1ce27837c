/*
 * Builds the extractor's command line from the manager's extraction arguments and copies it into a
 * caller's wide-character buffer. It also splits such a line back into its arguments, keeping
 * double-quoted runs whole.
 */
#include "updater/extraction_command.h"

#include "platform/system/format.h"

#include <cwchar>

std::wstring ExtractionCommandText(const CUpdateManager& manager)
{
    return FormatW(L"\"%s\" -q -d %s", CabinetExtractorPath().wstring().c_str(), manager.GetExtractArgs().c_str());
}

HRESULT CopyExtractionCommand(CUpdateManager& manager, wchar_t* buffer, int capacity)
{
    const std::wstring command = ExtractionCommandText(manager);
    // A 10-character command needs a capacity of 11 for its terminating zero. The size test comes
    // before the null test, so a null buffer with too small a capacity gets DISP_E_BUFFERTOOSMALL.
    if (capacity <= 0 || static_cast<size_t>(capacity) <= command.size())
        return DISP_E_BUFFERTOOSMALL;
    if (!buffer)
        return E_POINTER;
    std::wmemcpy(buffer, command.c_str(), command.size() + 1);
    return S_OK;
}

std::vector<std::wstring> SplitCommandText(const std::wstring& text)
{
    std::vector<std::wstring> arguments;
    std::wstring current;
    bool inQuotes = false;
    bool inArgument = false;
    for (wchar_t c : text) {
        if (c == L'"') {
            // A quote also marks an argument as begun, so "" between blanks yields one empty
            // argument, while repeated blanks outside quotes yield none.
            inQuotes = !inQuotes;
            inArgument = true;
        } else if (c == L' ' && !inQuotes) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes)
        return {};
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}
