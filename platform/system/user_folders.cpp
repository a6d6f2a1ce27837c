/*
 * Finds the user's folders from environment variables, the password database and the XDG
 * user-dirs.dirs file. An environment value counts only when it is absolute, and the configuration
 * and cache folders fall back to folders under home. The documents and pictures folders are read
 * from user-dirs.dirs in the configuration folder before they fall back to a named folder in home.
 * An empty path means nothing was found, and callers pass it through.
 */
#include "platform/system/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
std::filesystem::path AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // A relative or unset value counts as missing: HOME=home/u gives an empty path, just as an
    // unset HOME does.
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
    // sysconf gives -1 when it names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The entry is used only when the lookup succeeded, found a record and gives an absolute home
    // folder.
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

namespace {
// The value of `key` in user-dirs.dirs: a line KEY="$HOME/sub" or KEY="/abs";
// empty when the file or the line is missing or the value is not of that form.
std::filesystem::path UserDirsEntry(const std::filesystem::path& file, const std::string& key,
                                    const std::filesystem::path& home)
{
    std::ifstream in(file);
    std::string line;
    std::filesystem::path found;
    // The loop reads to the end of the file, so when a key is listed twice the last well-formed
    // line wins.
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#' || line.compare(start, key.size(), key) != 0)
            continue;
        std::string rest = line.substr(start + key.size());
        size_t open = rest.find_first_not_of(" \t");
        // A longer key that starts with this one leaves a letter here instead of '=', so its line
        // is skipped.
        if (open == std::string::npos || rest[open] != '=')
            continue;
        rest = rest.substr(open + 1);
        // The value must be wrapped in double quotes, and the quotes are stripped off.
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
            continue;
        std::string value = rest.substr(1, rest.size() - 2);
        // "$HOME/Docs" gives home / "Docs", while "$HOME" and "$HOME/" give home itself. "$HOMEX"
        // matches neither branch, because it starts with neither $HOME/ nor '/'.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            found = value.size() > 6 ? home / value.substr(6) : home;
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    return found;
}
} // namespace

namespace {
// An XDG user folder listed under `key`, else `fallback` in the home folder.
std::filesystem::path XdgUserFolder(const char* key, const char* fallback)
{
    std::filesystem::path home = HomeFolder();
    std::filesystem::path config = UserConfigFolder();
    if (!config.empty()) {
        std::filesystem::path listed = UserDirsEntry(config / "user-dirs.dirs", key, home);
        // A user folder set to home itself means "no such folder".
        if (!listed.empty() && listed.lexically_normal() != home.lexically_normal())
            return listed;
    }
    // This is also reached when the listed folder is home itself or the file names none.
    return home.empty() ? std::filesystem::path() : home / fallback;
}
} // namespace

std::filesystem::path UserDocumentsFolder()
{
    return XdgUserFolder("XDG_DOCUMENTS_DIR", "Documents");
}

std::filesystem::path UserPicturesFolder()
{
    return XdgUserFolder("XDG_PICTURES_DIR", "Pictures");
}
