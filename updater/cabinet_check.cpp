/*
 * Judges an update cabinet twice: before extraction from its listing alone, and after extraction
 * by comparing the unpacked folder with that listing. CheckUpdateCabinet lists the cabinet,
 * refuses bad cabinet headers, then turns each entry name into a '/' path and refuses unsafe
 * names, duplicates, paths under a top folder "update" and a total size above the free space.
 * CheckExtractedCabinet lists the cabinet again and walks the folder. Refuse fills the optional
 * reason and returns false, so every check ends in a one-line return.
 */
#include "updater/cabinet_check.h"

#include "platform/archive/cabinet_listing.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <set>

namespace {

// Invalid bytes come out of the converter as U+DC80 to U+DCFF.
bool ValidUtf8(const std::string& text)
{
    // The converter turns each invalid byte into one unit in U+DC80..U+DCFF, so any such unit in
    // the result means the bytes were not valid UTF-8.
    for (wchar_t c : Utf8ToWide(text)) {
        if (c >= 0xDC80 && c <= 0xDCFF)
            return false;
    }
    return true;
}

// `reason` may be null when the caller only wants the verdict. The result is always false, so
// callers can write `return Refuse(...)`.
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
    // C0 controls and DEL are refused in either encoding. In UTF-8 names, bytes 0x80..0x9F are
    // ordinary continuation bytes, so C1 controls are only found after decoding.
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
    // Refuses names starting with either separator, and any name whose second character is a
    // colon, such as "C:x" and also "a:b".
    if (name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    // Splits on either separator. An empty part comes from a doubled separator ("a\\\\b") or a
    // trailing one ("a\\"), and both are refused. For example, "dir\\file.txt" yields "dir" and
    // then "file.txt", and the name is accepted.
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

// Only backslashes are replaced; forward slashes already in the name stay as they are.
std::string CabinetEntryPath(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool CheckUpdateCabinet(const std::filesystem::path& cabinet, std::uint64_t availableBytes, std::wstring* reason)
{
    const CabinetListing listing = ListCabinet(cabinet);
    if (!listing.readable)
        return Refuse(reason, L"unreadable cabinet: " + Utf8ToWide(listing.error));
    // The listing must hold exactly one cabinet, and that cabinet must begin at the start of the
    // file.
    if (listing.cabinetCount != 1 || !listing.firstAtStart)
        return Refuse(reason, L"the file is not exactly one cabinet");
    if (listing.partOfSet)
        return Refuse(reason, L"the cabinet is part of a multi-part set");
    if (listing.entries.empty())
        return Refuse(reason, L"the cabinet is empty");
    // Both sets hold '/' paths and compare them byte for byte, so "A/b" and "a/b" count as
    // different names here.
    std::set<std::string> files;
    std::set<std::string> folders;
    std::uint64_t expanded = 0;
    for (const CabinetEntry& entry : listing.entries) {
        if (!IsSafeCabinetEntryName(entry.name, entry.utf8Name))
            return Refuse(reason, L"unsafe entry name in the cabinet: " + Utf8ToWide(entry.name));
        const std::string path = CabinetEntryPath(entry.name);
        if (!files.insert(path).second)
            return Refuse(reason, L"two entries of the cabinet have the name " + Utf8ToWide(path));
        // Each prefix that ends before a '/' is a folder. For example, "a/b/c.txt" adds "a" and
        // "a/b".
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            folders.insert(path.substr(0, slash));
        // The top component is compared case-insensitively. A root file with no '/' is its own
        // first component, so a file named "Update" is refused too.
        const std::string first = path.substr(0, path.find('/'));
        if (EqualNoCase(Utf8ToWide(first), L"update"))
            return Refuse(reason, L"the cabinet writes into the updater's own folder: " + Utf8ToWide(path));
        expanded += entry.size;
    }
    // Done only after the loop, because the file may come before or after the entry that makes its
    // name a folder; "a" followed by "a/x" is refused here.
    for (const std::string& folder : folders)
        if (files.count(folder))
            return Refuse(reason, L"the cabinet holds a file and a folder named " + Utf8ToWide(folder));
    if (expanded > availableBytes)
        return Refuse(reason, L"the package expands to " + std::to_wstring(expanded) + L" bytes, but only " +
                                  std::to_wstring(availableBytes) + L" bytes are free");
    return true;
}

// Only readability is checked again; the header and name checks are taken as already passed by
// CheckUpdateCabinet.
bool CheckExtractedCabinet(const std::filesystem::path& cabinet, const std::filesystem::path& folder,
                           std::wstring* reason)
{
    const CabinetListing listing = ListCabinet(cabinet);
    if (!listing.readable)
        return Refuse(reason, L"unreadable cabinet: " + Utf8ToWide(listing.error));
    std::error_code ec;
    size_t found = 0;
    // Every filesystem call takes `ec`, so a read error stops the walk and is reported after the
    // loop instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // symlink_status does not follow links, so a link (or any other type that is neither a
        // plain file nor a folder) is refused rather than counted as the file it points to.
        const std::filesystem::file_status status = it->symlink_status(ec);
        if (std::filesystem::is_regular_file(status))
            ++found;
        else if (!std::filesystem::is_directory(status))
            return Refuse(reason, L"not a plain file in the unpacked update: " + Utf8ToWide(it->path().string()));
    }
    if (ec)
        return Refuse(reason, L"the unpacked update cannot be read: " + Utf8ToWide(ec.message()));
    // Together with the per-entry check below, an equal count means the folder holds no extra
    // files, given the distinct names that CheckUpdateCabinet requires.
    if (found != listing.entries.size())
        return Refuse(reason, L"the unpacked update does not hold the package's files");
    for (const CabinetEntry& entry : listing.entries) {
        const std::filesystem::path file = folder / CabinetEntryPath(entry.name);
        const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
        // file_size reports its failure through `ec`, which is checked with the size, so a file
        // that cannot be measured is refused like a changed one.
        if (!std::filesystem::is_regular_file(status) || std::filesystem::file_size(file, ec) != entry.size || ec)
            return Refuse(reason, L"the unpacked update lacks or changes " + Utf8ToWide(CabinetEntryPath(entry.name)));
    }
    return true;
}
