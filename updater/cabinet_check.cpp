#include "updater/cabinet_check.h"

#include "platform/archive/cabinet_listing.h"
#include "platform/system/utf8.h"

namespace {

bool ValidUtf8(const std::string& text)
{
    return Utf8ToWide(text).find(L'\xFFFD') == std::wstring::npos;
}

bool Refuse(std::wstring* reason, const std::wstring& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool IsSafeCabinetEntryName(const std::string& name, bool utf8)
{
    if (name.empty())
        return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return false;
        // C1 controls: in ISO-8859-1 names they are single bytes.
        if (!utf8 && c >= 0x80 && c < 0xA0)
            return false;
    }
    if (utf8) {
        if (!ValidUtf8(name))
            return false;
        for (wchar_t c : Utf8ToWide(name))
            if (c >= 0x80 && c < 0xA0)
                return false;
    }
    if (name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = name.find_first_of("\\/", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool CheckUpdateCabinet(const std::filesystem::path& cabinet, std::wstring* reason)
{
    const CabinetListing listing = ListCabinet(cabinet);
    if (!listing.readable)
        return Refuse(reason, L"unreadable cabinet: " + Utf8ToWide(listing.error));
    if (listing.cabinetCount != 1 || !listing.firstAtStart)
        return Refuse(reason, L"the file is not exactly one cabinet");
    if (listing.partOfSet)
        return Refuse(reason, L"the cabinet is part of a multi-part set");
    if (listing.entries.empty())
        return Refuse(reason, L"the cabinet is empty");
    for (const CabinetEntry& entry : listing.entries)
        if (!IsSafeCabinetEntryName(entry.name, entry.utf8Name))
            return Refuse(reason, L"unsafe entry name in the cabinet: " + Utf8ToWide(entry.name));
    return true;
}
