// The skin's enumerations: named lists of strings read from [ENUMS] of skin.ini,
// mostly sprite names or captions chosen by a state value.
#pragma once

#include "skin/ini_file.h"

#include <memory>
#include <string>
#include <vector>

namespace nsSkin {

// One [ENUMS] line: name,first,last,repeat,item,item,... Item i (first <= i <=
// last) is the (i - first)-th of the items, where every item of the line counts
// `repeat` times. Only the items the line holds are stored, so a line cannot ask
// for more memory than it brings.
class CSkinEnum {
public:
    explicit CSkinEnum(std::wstring value);

    const std::wstring& Name() const { return m_name; }
    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Repeat() const { return m_repeat; }
    // The item, or the empty string outside first..last.
    std::wstring GetItem(int index) const;

private:
    std::wstring m_name;
    int m_first = 0;
    int m_last = 0;
    int m_repeat = 0;
    std::vector<std::wstring> m_tokens;  // the line's items, each standing `repeat` times
};

class CSkinEnumManager {
public:
    explicit CSkinEnumManager(KeyReading reading = KeyReading::SectionCopy) : m_reading(reading) {}
    virtual ~CSkinEnumManager() = default;

    // 0 (and the old list kept) when the file does not exist; else the list is
    // read again up to the first missing number, and 1.
    int Load(const std::wstring& skinIniPath);
    // The item of the first enumeration of that name (case ignored); "" when none.
    std::wstring GetItem(const std::wstring& name, int index) const;

    void Clear() { m_enums.clear(); }

    const std::vector<std::unique_ptr<CSkinEnum>>& Enums() const { return m_enums; }

private:
    KeyReading m_reading;
    std::vector<std::unique_ptr<CSkinEnum>> m_enums;
};

// The process-wide enumerations every skinned dialog shares.
CSkinEnumManager& EnumManager();

}  // namespace nsSkin

// An item of the process-wide enumerations.
std::wstring GetSkinEnumItem(const std::wstring& name, int index);
