// The updater's command line: <url> [/pid pid] [/s], flags with "/" or "-".
#pragma once

#include <cstdint>
#include <string>

class CCommandLineUpdate {
public:
    virtual ~CCommandLineUpdate() = default;

    // Reads argv[1..argc-1] (argv[0] is the program).
    void Parse(wchar_t** argv, int argc);

    virtual void OnParam(const std::wstring& text);
    virtual void OnFlag(const std::wstring& name);

    bool silent = false;
    std::int32_t pid = 0; // 0: none
    std::wstring url;
    bool pidFollows = false;
};
