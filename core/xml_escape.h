// Text made safe for an XML file the program writes: markup characters become
// entity references.
#pragma once

#include <string>
#include <string_view>

// `&`, `<` and `>` always; with `quotes` (text inside an attribute value) also
// `"` and `'`.
std::string XmlEscape(std::string_view text, bool quotes);
