/*
 * Copies the text, replacing each markup character with its entity reference; the two quote
 * characters are replaced only when quotes is set.
 */
#include "core/xml_escape.h"

std::string XmlEscape(std::string_view text, bool quotes)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += quotes ? "&quot;" : "\""; break;
        case '\'': out += quotes ? "&apos;" : "'"; break;
        default: out += c; break;
        }
    }
    return out;
}
