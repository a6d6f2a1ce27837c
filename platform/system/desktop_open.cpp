/*
 * Launches xdg-open detached, either for a file that exists or for an http or https address.
 */
#include "platform/system/desktop_open.h"

#include "platform/system/detached_start.h"

#include <cstring>
#include <strings.h>

namespace {
constexpr const char* kOpener = "/usr/bin/xdg-open";
}  // namespace

bool OpenWithDesktop(const std::filesystem::path& file)
{
    std::error_code ec;
    return std::filesystem::exists(file, ec) && StartDetachedProgram({kOpener, file.string()});
}

bool OpenUrlWithDesktop(const std::string& url)
{
    auto startsWith = [&](const char* scheme) {
        size_t length = std::strlen(scheme);
        // The comparison ignores case, and the address must be longer than its scheme.
        return url.size() > length && strncasecmp(url.c_str(), scheme, length) == 0;
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return false;
    // Bytes up to space, and DEL, are refused; bytes above 0x7F pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return StartDetachedProgram({kOpener, url});
}
