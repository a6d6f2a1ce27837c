// CXmlParser: a reader bound to one element of a parsed template document, with
// the value syntax the template list uses (integers, comma lists, colours,
// rectangles). Element and attribute names match without regard to case.
#pragma once

#include "platform/system/types.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>
#include <vector>

using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

class CXmlParser {
public:
    CXmlParser() = default;
    CXmlParser(const CXmlParser&) = delete;
    CXmlParser& operator=(const CXmlParser&) = delete;
    virtual ~CXmlParser();

    // Reads this object from `node`; false when a required item is missing. The
    // document belongs to the caller: the reader lets go of it when done.
    bool Parse(XmlNode* node);

    // Value syntax, shared by every reader of the template file.
    static int ParseInt(std::string_view text);
    static std::vector<int> ParseTokenList(std::string_view text, size_t parts);
    static COLORREF ParseColor(std::string_view text);
    static RECT ParseRect(std::string_view text);

protected:
    // What Parse reads, with the node bound.
    virtual bool Read() { return false; }

    // The first child element (or attribute) of the bound node with this name;
    // remembered as the last element (attribute). NULL when there is none.
    XmlNode* FindElement(const char* name);
    XmlAttribute* FindAttribute(const char* name);

    // Readers of one named value; false when the element or attribute is missing.
    bool ReadElementText(const char* name, std::wstring& value);
    bool ReadElementInt(const char* name, int& value);
    bool ReadElementColor(const char* name, COLORREF& value);
    bool ReadElementRect(const char* name, RECT& value);
    bool ReadAttributeText(const char* name, std::wstring& value);
    bool ReadAttributeInt(const char* name, int& value);
    bool ReadAttributeColor(const char* name, COLORREF& value);
    bool ReadAttributeRect(const char* name, RECT& value);

    XmlNode* m_node = nullptr;
    XmlNode* m_lastElement = nullptr;
    XmlAttribute* m_lastAttribute = nullptr;
};
