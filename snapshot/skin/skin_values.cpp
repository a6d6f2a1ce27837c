/*
 * Gives the module's ini reader the key names of a section and whether any were found.
 */
#include "snapshot/skin/skin_values.h"

#include "skin/skin_value.h"

namespace Stillgrab::nsSkin {

BOOL CIniFile::GetSection(const std::wstring& section, std::vector<std::wstring>& names) const
{
    names = KeyNames(section);
    return names.empty() ? FALSE : TRUE;
}

}  // namespace Stillgrab::nsSkin
