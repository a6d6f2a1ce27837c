#include "skin/skin_paths.h"

#include "platform/system/utf8.h"

std::wstring SkinIniPath;

namespace nsSkin {

std::filesystem::path ToFsPath(const std::wstring& path) { return std::filesystem::path(WideToUtf8(path)); }

std::wstring SkinFolderOf(const std::wstring& path)
{
    std::error_code ignored;
    if (path.empty() || std::filesystem::is_directory(ToFsPath(path), ignored))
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
