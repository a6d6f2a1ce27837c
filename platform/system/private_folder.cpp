/*
 * Finds the temporary folder and makes folders under it. An entry that already has the name is
 * accepted only when lstat shows a real folder owned by this user with the required mode bits
 * clear.
 */
#include "platform/system/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::filesystem::path TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, the same as an unset one.
    if (tmp && tmp[0] == '/')
        return tmp;
    return "/tmp";
}

bool TempFolderFromTmpdir()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] == '/';
}

std::filesystem::path UserTempFolder()
{
    return TempFolder() / ("daskeno-" + std::to_string(getuid()));
}

bool EnsurePrivateFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow links, so a link at this name fails the S_ISDIR test even when it
    // points at a good folder.
    if (lstat(folder.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool EnsureFolderClosedToOthers(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent, const std::string& prefix)
{
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen name into the pattern in place, so the string holds the made
    // folder's path afterwards.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}
