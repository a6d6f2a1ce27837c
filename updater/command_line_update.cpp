#include "updater/command_line_update.h"

#include "updater/checked_number.h"

#include "platform/system/text.h"

void CCommandLineUpdate::Parse(wchar_t** argv, int argc)
{
    // Null argument entries are skipped. A null argv reads nothing.
    for (int i = 1; i < argc && argv; ++i) {
        if (!argv[i])
            continue;
        const std::wstring argument = argv[i];
        if (!argument.empty() && (argument[0] == L'-' || argument[0] == L'/'))
            OnFlag(argument.substr(1));
        else
            OnParam(argument);
    }
}

void CCommandLineUpdate::OnFlag(const std::wstring& name)
{
    if (EqualNoCase(name, L"pid"))
        pidFollows = true;
    else if (EqualNoCase(name, L"s"))
        silent = true;
}

void CCommandLineUpdate::OnParam(const std::wstring& text)
{
    if (url.empty())
        url = text;
    else if (pidFollows && pid == 0)
        pid = ParseCount(text); // a negative or oversized number names no process
}
