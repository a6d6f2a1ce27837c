/*
 * Shell helpers for tests: Quoted turns a path into one single-quoted shell word, RunShell reports
 * a zero result from std::system, and CommandOutput gathers a command's standard output through
 * popen.
 */
#include "tests/support/shell_commands.h"

#include <array>
#include <cstdio>
#include <cstdlib>

std::string Quoted(const std::filesystem::path& path)
{
    std::string text = "'";
    // Each quote closes the quoted run, adds an escaped quote and reopens, so it's becomes
    // 'it'\''s'.
    for (char c : path.string()) {
        if (c == '\'')
            text += "'\\''";
        else
            text += c;
    }
    return text + "'";
}

bool RunShell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string CommandOutput(const std::string& command, int* status)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    // The status is written only when popen succeeded; an unopened pipe returns empty text and
    // leaves *status as it was.
    int rc = pclose(pipe);
    if (status)
        *status = rc;
    return text;
}
