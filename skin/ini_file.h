// The INI accessor that skin readers, settings pages and dialogs share: one file
// path, and every call read or written through the profile functions.
#pragma once

#include "platform/system/types.h"

#include <string>
#include <vector>

// How a reader takes the values of a section's numbered keys: from one copy of
// the whole section, or (the snapshot module's skins) each key by its own
// profile call.
enum class KeyReading { SectionCopy, KeyByKey };

class CIniFile {
public:
    explicit CIniFile(std::wstring path);

    const std::wstring& Path() const { return m_path; }

    // Empties `lines`, then fills it with the section's "key=value" lines in file
    // order; TRUE when at least one line was read.
    BOOL GetSection(const std::wstring& section, std::vector<std::wstring>& lines) const;
    // The rest of the first line that starts with "key=" (exact case), untrimmed;
    // `defaultValue` when no line does.
    static std::wstring FindValue(const std::vector<std::wstring>& lines, const std::wstring& key,
                                  const std::wstring& defaultValue);

    // Room the key-name list of a section has, in characters (each name with
    // its terminator, and one more that ends the list); names beyond it are cut off.
    static constexpr size_t kKeyNamesRoom = 16384;
    // The section's key names in file order, as far as the room holds them.
    std::vector<std::wstring> KeyNames(const std::wstring& section) const;

    // The values of keys "1", "2", ... of the section, up to the first empty one.
    std::vector<std::wstring> NumberedValues(const std::wstring& section, KeyReading reading) const;

    std::wstring GetString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& defaultValue) const;
    UINT GetInt(const std::wstring& section, const std::wstring& key, int defaultValue) const;
    BOOL WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const;
    BOOL WriteInt(const std::wstring& section, const std::wstring& key, int value) const;

private:
    std::wstring m_path;
};
