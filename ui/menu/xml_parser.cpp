/*
 * Implements the template reader's lookups and value syntax. Parse binds a node and lets the
 * derived Read pull values through the Read* helpers. Each helper finds the first child element or
 * attribute whose name matches without regard to case, converts its text from UTF-8 or through the
 * numeric parsers, and writes nothing when the name is absent. The numeric parsers never fail:
 * text they cannot read gives 0.
 */
#include "ui/menu/xml_parser.h"

#include "platform/system/utf8.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view NodeText(const XmlNode* node)
{
    return {node->value(), node->value_size()};
}

std::string_view AttributeText(const XmlAttribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

} // namespace

CXmlParser::~CXmlParser()
{
    m_node = nullptr;
    m_lastElement = nullptr;
    m_lastAttribute = nullptr;
}

// A null node fails without calling Read. The bound pointers are cleared on every path, so nothing
// points into the caller's document once Parse returns.
bool CXmlParser::Parse(XmlNode* node)
{
    m_node = node;
    bool ok = node && Read();
    m_node = nullptr;
    m_lastElement = nullptr;
    m_lastAttribute = nullptr;
    return ok;
}

// Reads leniently: leading blanks, one optional sign, then digits up to the first other character;
// no digits gives 0. The magnitude is held at INT_MAX + 1 so a minus sign can still reach INT_MIN,
// and a positive value is then cut to INT_MAX. Example: "-2147483648" gives INT_MIN, "99999999999"
// gives INT_MAX, "12px" gives 12.
int CXmlParser::ParseInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
        ++i;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

std::vector<int> CXmlParser::ParseTokenList(std::string_view text, size_t parts)
{
    // The part before a comma is read as it stands; the rest loses its outer
    // blanks before the next part is taken; the last part is the whole rest.
    std::vector<int> values;
    // Always yields exactly `parts` values, so callers index them without checks. Once the commas
    // run out, the remaining parts read an empty rest as 0. Example: "10, 20" with 3 parts gives
    // 10, 20, 0; "1,2,3,4" gives 1, 2, 3, since the last part "3,4" stops at its comma.
    values.reserve(parts);
    std::string_view rest = text;
    for (size_t n = 0; n < parts; ++n) {
        if (n + 1 == parts) {
            values.push_back(ParseInt(rest));
            break;
        }
        size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            values.push_back(ParseInt(rest));
            rest = {};
            continue;
        }
        values.push_back(ParseInt(rest.substr(0, comma)));
        rest = Trim(rest.substr(comma + 1));
    }
    return values;
}

COLORREF CXmlParser::ParseColor(std::string_view text)
{
    std::vector<int> v = ParseTokenList(text, 3);
    // Each channel keeps only its low eight bits, so out-of-range values wrap: 300 gives 44 and -1
    // gives 255.
    return RGB(static_cast<BYTE>(v[0] & 0xFF), static_cast<BYTE>(v[1] & 0xFF), static_cast<BYTE>(v[2] & 0xFF));
}

RECT CXmlParser::ParseRect(std::string_view text)
{
    // The text is left, top, width, height, so "10,20,100,50" becomes the rectangle 10, 20, 110,
    // 70.
    std::vector<int> v = ParseTokenList(text, 4);
    RECT r;
    r.left = v[0];
    r.top = v[1];
    // Saturate rather than overflow on absurd sizes; the geometry check rejects them.
    long long right = static_cast<long long>(v[0]) + v[2];
    long long bottom = static_cast<long long>(v[1]) + v[3];
    r.right = static_cast<LONG>(std::clamp<long long>(right, INT_MIN, INT_MAX));
    r.bottom = static_cast<LONG>(std::clamp<long long>(bottom, INT_MIN, INT_MAX));
    return r;
}

XmlNode* CXmlParser::FindElement(const char* name)
{
    // Cleared first so a failed lookup leaves no stale element behind; only element children
    // count, and the first match in document order wins.
    m_lastElement = nullptr;
    if (!m_node)
        return nullptr;
    for (XmlNode* child = m_node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element && SameName({child->name(), child->name_size()}, name)) {
            m_lastElement = child;
            break;
        }
    }
    return m_lastElement;
}

XmlAttribute* CXmlParser::FindAttribute(const char* name)
{
    m_lastAttribute = nullptr;
    if (!m_node)
        return nullptr;
    for (XmlAttribute* a = m_node->first_attribute(); a; a = a->next_attribute()) {
        if (SameName({a->name(), a->name_size()}, name)) {
            m_lastAttribute = a;
            break;
        }
    }
    return m_lastAttribute;
}

// Every reader below writes its output only on a match, so a caller can preset a default and treat
// a false result as "use it".
bool CXmlParser::ReadElementText(const char* name, std::wstring& value)
{
    XmlNode* e = FindElement(name);
    if (!e)
        return false;
    value = Utf8ToWide(NodeText(e));
    return true;
}

bool CXmlParser::ReadElementInt(const char* name, int& value)
{
    XmlNode* e = FindElement(name);
    if (!e)
        return false;
    value = ParseInt(NodeText(e));
    return true;
}

bool CXmlParser::ReadElementColor(const char* name, COLORREF& value)
{
    XmlNode* e = FindElement(name);
    if (!e)
        return false;
    value = ParseColor(NodeText(e));
    return true;
}

bool CXmlParser::ReadElementRect(const char* name, RECT& value)
{
    XmlNode* e = FindElement(name);
    if (!e)
        return false;
    value = ParseRect(NodeText(e));
    return true;
}

bool CXmlParser::ReadAttributeText(const char* name, std::wstring& value)
{
    XmlAttribute* a = FindAttribute(name);
    if (!a)
        return false;
    value = Utf8ToWide(AttributeText(a));
    return true;
}

bool CXmlParser::ReadAttributeInt(const char* name, int& value)
{
    XmlAttribute* a = FindAttribute(name);
    if (!a)
        return false;
    value = ParseInt(AttributeText(a));
    return true;
}

bool CXmlParser::ReadAttributeColor(const char* name, COLORREF& value)
{
    XmlAttribute* a = FindAttribute(name);
    if (!a)
        return false;
    value = ParseColor(AttributeText(a));
    return true;
}

bool CXmlParser::ReadAttributeRect(const char* name, RECT& value)
{
    XmlAttribute* a = FindAttribute(name);
    if (!a)
        return false;
    value = ParseRect(AttributeText(a));
    return true;
}
