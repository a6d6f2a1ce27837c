/*
 * Splits a text/uri-list into lines, keeps its file URIs and turns each into the raw bytes of its
 * path. FilesOfUriList walks the lines and FileOfUri checks the scheme and host. The path, leading
 * slash included, then goes to PercentDecoded. A rejected line is dropped without ending the walk.
 */
#include "platform/window/uri_list.h"

#include <optional>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist and be hex, so a trailing "%4" or a "%zz" rejects the whole URI;
        // "%20" gives 2*16+0 = 32, a space.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The path of one file URI; nothing for any other line.
std::optional<std::string> FileOfUri(std::string_view uri)
{
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size() || uri.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    uri.remove_prefix(kScheme.size());
    const size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    std::optional<std::string> path = PercentDecoded(uri.substr(slash));
    // A NUL byte cannot be part of a path.
    if (!path || path->find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

}  // namespace

std::vector<std::string> FilesOfUriList(std::string_view list)
{
    std::vector<std::string> files;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The last line may have no newline; npos empties the list, so the loop ends after that
        // line.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        // A CRLF ending loses its CR before the empty, comment and scheme tests.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (std::optional<std::string> file = FileOfUri(line))
            files.push_back(std::move(*file));
    }
    return files;
}
