#include "snapshot/skin/skin_values.h"

#include "skin/skin_value.h"

namespace Stillgrab::nsSkin {

BOOL CIniFile::GetSection(const std::wstring& section, std::vector<std::wstring>& names) const
{
    names.clear();
    std::vector<std::wstring> lines;
    ::CIniFile::GetSection(section, lines);
    // Each name takes its length and a terminator; the list ends with one more.
    size_t used = 1;
    for (const std::wstring& line : lines) {
        std::wstring name = line.substr(0, line.find(L'='));
        if (used + name.size() + 1 > kKeyNamesRoom)
            break;
        used += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names.empty() ? FALSE : TRUE;
}

}  // namespace Stillgrab::nsSkin
