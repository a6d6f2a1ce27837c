/*
 * Resolves names from update files to absolute paths kept inside a folder. PathInsideFolder first
 * refuses by text alone, then requires the weakly canonical resolution of the lexical join to
 * equal that join, so a symbolic link anywhere on the path makes them differ; AppPathInsideFolder
 * strips a placeholder prefix and leading separators and hands the rest over.
 */
#include "updater/path_inside.h"

#include "platform/system/utf8.h"

#include <algorithm>

namespace {

bool HasControlCharacter(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

} // namespace

std::optional<std::filesystem::path> PathInsideFolder(const std::filesystem::path& folder,
                                                      const std::wstring& relative)
{
    std::wstring text = relative;
    // Separators are unified first so "a\..\b" meets the ".." check below; a second character ':'
    // catches drive forms such as "C:x".
    std::replace(text.begin(), text.end(), L'\\', L'/');
    if (text.empty() || text[0] == L'/' || (text.size() >= 2 && text[1] == L':') || HasControlCharacter(text))
        return std::nullopt;
    const std::filesystem::path rel(WideToUtf8(text));
    for (const auto& part : rel)
        if (part == "..")
            return std::nullopt;

    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec)
        return std::nullopt;
    std::filesystem::path candidate = (root / rel).lexically_normal();
    // "." normalizes to the folder with a trailing separator and "sub/" leaves an empty filename;
    // trimming makes "." equal root, refused next.
    if (!candidate.empty() && candidate.filename().empty())
        candidate = candidate.parent_path();
    if (candidate == root)
        return std::nullopt;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(candidate, ec);
    if (ec || resolved != candidate)
        return std::nullopt;
    return candidate;
}

std::optional<std::filesystem::path> AppPathInsideFolder(const std::filesystem::path& folder,
                                                         const std::wstring& name, const std::wstring& placeholder)
{
    // A name without the placeholder, such as a bare "a.ini", is refused rather than read as
    // relative.
    if (name.compare(0, placeholder.size(), placeholder) != 0)
        return std::nullopt;
    std::wstring rest = name.substr(placeholder.size());
    while (!rest.empty() && (rest[0] == L'\\' || rest[0] == L'/'))
        rest.erase(0, 1);
    return PathInsideFolder(folder, rest);
}
