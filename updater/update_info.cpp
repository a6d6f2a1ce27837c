/*
 * Reads the local and remote update descriptions from INI files through the profile reader. Load
 * and SelectClient copy fixed keys into members once. GetText, GetCount and GetList read further
 * keys from the stored file each time they are called, with an empty text as the default.
 */
#include "updater/update_info.h"

#include "updater/checked_number.h"

#include "platform/system/profile.h"

namespace {

// Lists longer than this are not a real update's; the loop stays bounded.
constexpr int kMaxListItems = 4096;

} // namespace

std::wstring PlusToLineBreaks(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        // Each plus becomes the two characters CR and LF, so "a+b" gives "a", CR LF, "b".
        if (c == L'+')
            out += L"\r\n";
        else
            out += c;
    }
    return out;
}

bool CLocalUpdateInfo::Load(const std::filesystem::path& file)
{
    std::error_code ec;
    // On false the object keeps whatever file and values it had before.
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    m_file = file;
    m_version = GetText(L"Files", L"Version");
    m_servicePack = ReadProfileCount(L"Files", L"ServicePack", file);
    m_proServicePack = ReadProfileCount(L"Files", L"ServiceProPack", file);
    m_clientName = GetText(L"Files", L"OEMClientName");
    return true;
}

std::wstring CLocalUpdateInfo::GetText(const std::wstring& section, const std::wstring& key) const
{
    return GetPrivateProfileStringW(section, key, L"", m_file);
}

void CRemoteUpdateInfo::SelectClient(const std::wstring& clientName)
{
    m_section = L"OEMClient_" + clientName;
    m_version = GetText(L"MajorVerson");
    m_servicePack = GetCount(L"ServicePack");
    m_proServicePack = GetCount(L"ServiceProPack");
    // A CanUpdate that ParseInt32 refuses counts as 0.
    m_canUpdate = ParseInt32(GetText(L"CanUpdate")).value_or(0);
    m_downloadUrl = GetText(L"DownloadURL");
    m_validVersion = GetText(L"ValidVersion");
    m_updateText = PlusToLineBreaks(GetText(L"UpdateInfo"));
}

std::wstring CRemoteUpdateInfo::GetText(const std::wstring& key) const
{
    return GetPrivateProfileStringW(m_section, key, L"", m_file);
}

int CRemoteUpdateInfo::GetCount(const std::wstring& key) const
{
    return ReadProfileCount(m_section, key, m_file);
}

std::vector<std::wstring> CRemoteUpdateInfo::GetList(const std::wstring& countKey, const std::wstring& itemKey,
                                                     int first) const
{
    std::vector<std::wstring> items;
    // With a count of 3 and first 1, keys item1 to item3 are read. A missing item gives an empty
    // string, which keeps the positions of the later items.
    const int count = std::min(GetCount(countKey), kMaxListItems);
    for (int n = 0; n < count; ++n)
        items.push_back(GetText(itemKey + std::to_wstring(n + first)));
    return items;
}
