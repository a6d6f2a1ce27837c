#include "platform/system/user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
std::filesystem::path AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}
} // namespace

std::filesystem::path HomeFolder()
{
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::filesystem::path UserConfigFolder()
{
    std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config.empty())
        return config;
    std::filesystem::path home = HomeFolder();
    return home.empty() ? std::filesystem::path() : home / ".config";
}

std::filesystem::path UserCacheFolder()
{
    std::filesystem::path cache = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    if (!cache.empty())
        return cache;
    std::filesystem::path home = HomeFolder();
    return home.empty() ? std::filesystem::path() : home / ".cache";
}
