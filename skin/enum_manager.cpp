/*
 * Parses the [ENUMS] lines into CSkinEnum objects and answers lookups by name and index through
 * one process-wide manager. Load replaces the whole list only when the file exists. GetItem scans
 * the list in order and asks the first enumeration whose name matches for its item.
 */
#include "skin/enum_manager.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include <filesystem>
#include <cstdint>

namespace nsSkin {

CSkinEnum::CSkinEnum(std::wstring value)
{
    m_name = ExtractPlainToken(value);
    m_first = TokenToInt(ExtractPlainToken(value));
    m_last = TokenToInt(ExtractPlainToken(value));
    m_repeat = TokenToInt(ExtractPlainToken(value));
    // The count is computed in 64 bits so that first and last near the int limits cannot overflow.
    // A count of zero or less stores nothing, and the loop also stops when the line runs out of
    // tokens.
    std::int64_t count = static_cast<std::int64_t>(m_last) - m_first + 1;
    if (m_repeat <= 0)
        return;
    for (std::int64_t i = 0; i < count && !value.empty(); ++i)
        m_tokens.push_back(ExtractPlainToken(value));
}

std::wstring CSkinEnum::GetItem(int index) const
{
    if (m_repeat <= 0 || index < m_first || index > m_last)
        return {};
    // Position i - first among the items, each item repeated `repeat` times.
    std::int64_t token = (static_cast<std::int64_t>(index) - m_first) / m_repeat;
    return token < static_cast<std::int64_t>(m_tokens.size()) ? m_tokens[static_cast<size_t>(token)] : std::wstring();
}

int CSkinEnumManager::Load(const std::wstring& skinIniPath)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(WidePath(skinIniPath), ignored))
        return 0;
    // The old list is cleared only after the file is known to exist.
    Clear();
    for (std::wstring& value : CIniFile(skinIniPath).NumberedValues(L"ENUMS", m_reading))
        m_enums.push_back(std::make_unique<CSkinEnum>(std::move(value)));
    return 1;
}

std::wstring CSkinEnumManager::GetItem(const std::wstring& name, int index) const
{
    for (const auto& e : m_enums)
        if (EqualNoCase(e->Name(), name))
            return e->GetItem(index);
    return {};
}

CSkinEnumManager& EnumManager()
{
    static CSkinEnumManager manager;
    return manager;
}

}  // namespace nsSkin

std::wstring GetSkinEnumItem(const std::wstring& name, int index)
{
    return nsSkin::EnumManager().GetItem(name, index);
}
