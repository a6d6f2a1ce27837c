#include "skin/skin_paths.h"

#include "platform/system/utf8.h"

#include <filesystem>

// Process-wide on purpose: the skin in use, which every skinned window reads.
std::wstring SkinIniPath;

namespace nsSkin {

std::wstring SkinFolderOf(const std::wstring& path)
{
    std::error_code ignored;
    if (path.empty() || std::filesystem::is_directory(WidePath(path), ignored))
        return path;
    size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring SkinFilePath(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty())
        return name;
    return folder.back() == L'/' ? folder + name : folder + L'/' + name;
}

}  // namespace nsSkin
