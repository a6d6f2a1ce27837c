/*
 * Finds the file holding a loaded address through dladdr, preferring its canonical path.
 */
#include "platform/system/code_location.h"

#include <dlfcn.h>

std::filesystem::path FileOfCodeAt(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
    // When canonicalising fails, the name the loader reported is kept.
    return ec ? std::filesystem::path(info.dli_fname) : file;
}
