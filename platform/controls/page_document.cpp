/*
 * Turns a UTF-8 page into a PageDocument in one pass. ParsePage finds each tag, hands the text
 * between tags to a Builder, and maps each tag it knows to a Builder call. Builder collapses white
 * space into single blanks, merges neighbouring characters with the same bold and link state into
 * one run, and closes a block on each heading or block tag. ReadTag extracts an href only for an
 * opening a tag. Entities in text and in hrefs are replaced through DecodeText and DecodeEntity. A
 * Builder must end with Finish, which flushes the block still open.
 */
#include "platform/controls/page_document.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <cwctype>

namespace {

// The longest name between '&' and ';' that DecodeText passes to DecodeEntity; a ';' farther away
// leaves the '&' as plain text. "hellip" has 6 characters and fits.
constexpr size_t kLongestEntity = 10;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

struct Tag {
    std::wstring name;  // lower case, without '/'
    bool closing = false;
    std::wstring href;
};

// The value of attribute `name` in the text of a tag, quoted or not.
std::wstring AttributeValue(std::wstring_view tag, std::wstring_view name)
{
    // Each pass skips blanks and slashes, reads one attribute name up to a blank, '=' or '/', then
    // reads its value if an '=' follows; a name with no '=' gets an empty value. For ` href="x y"
    // class=a` the first pass returns "x y".
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == L'/'))
            ++i;
        size_t start = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != L'=' && tag[i] != L'/')
            ++i;
        std::wstring_view attribute = tag.substr(start, i - start);
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        std::wstring value;
        if (i < tag.size() && tag[i] == L'=') {
            ++i;
            while (i < tag.size() && IsSpace(tag[i]))
                ++i;
            if (i < tag.size() && (tag[i] == L'"' || tag[i] == L'\'')) {
                wchar_t quote = tag[i++];
                size_t end = tag.find(quote, i);
                if (end == std::wstring_view::npos)
                    end = tag.size();
                value = tag.substr(i, end - i);
                // Moves past the closing quote. When the quote is missing, end is tag.size() and i
                // becomes one more than that, which still ends the outer loop.
                i = end + 1;
            } else {
                size_t end = i;
                while (end < tag.size() && !IsSpace(tag[end]))
                    ++end;
                value = tag.substr(i, end - i);
                i = end;
            }
        }
        if (!attribute.empty() && EqualNoCase(attribute, name))
            return value;
        if (attribute.empty() && i < tag.size())
            ++i;
    }
    return {};
}

// Reads the text between '<' and '>'. A leading '/' marks a closing tag, and the name runs to the
// first blank or '/' and is lowered, so "<BR/>" gives "br". Only an opening a tag has its href
// read, from the text after the name.
Tag ReadTag(std::wstring_view inner)
{
    Tag tag;
    size_t i = 0;
    if (i < inner.size() && inner[i] == L'/') {
        tag.closing = true;
        ++i;
    }
    size_t start = i;
    while (i < inner.size() && !IsSpace(inner[i]) && inner[i] != L'/')
        ++i;
    tag.name = ToLower(std::wstring(inner.substr(start, i - start)));
    if (tag.name == L"a" && !tag.closing)
        tag.href = AttributeValue(inner.substr(i), L"href");
    return tag;
}

// Replaces the entities of a piece of text; an unknown one stays as written.
std::wstring DecodeText(std::wstring_view text)
{
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'&') {
            // The name must end in ';' within kLongestEntity characters and be one DecodeEntity
            // knows. Otherwise the '&' is copied and scanning resumes after it, so "a & b" and
            // "&bogus;" pass through unchanged.
            size_t end = text.find(L';', i + 1);
            if (end != std::wstring_view::npos && end - i - 1 <= kLongestEntity) {
                std::wstring decoded = DecodeEntity(text.substr(i + 1, end - i - 1));
                if (!decoded.empty()) {
                    out += decoded;
                    i = end + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// Collects runs into the open block m_block and finished blocks into m_document. m_lineHasText and
// m_lastWasBlank track the current line, so blanks are collapsed and none starts a line. ParsePage
// sets boldDepth and link directly, and Append reads them for each run it adds.
class Builder {
public:
    void Text(std::wstring_view raw)
    {
        std::wstring text = DecodeText(raw);
        for (wchar_t c : text) {
            // A blank is appended only when the line already has text and the previous character
            // was not a blank. So "a \n\t b" yields "a b", and blanks at the start of a line are
            // dropped.
            if (IsSpace(c)) {
                // A blank keeps the look of the text before it.
                if (m_lineHasText && !m_lastWasBlank)
                    Append(L" ");
                m_lastWasBlank = true;
                continue;
            }
            // A non-breaking space is shown, but is no break between words.
            Append(std::wstring(1, c == L'\u00A0' ? L' ' : c));
            m_lineHasText = true;
            m_lastWasBlank = false;
        }
    }

    // Ends the line with a lone "\n" run after dropping the line's trailing blank. Append never
    // merges that run with others, which is how Layout recognizes a line break.
    void Break()
    {
        TrimBlank();
        Append(L"\n");
        m_lineHasText = false;
        m_lastWasBlank = false;
    }

    // Closes the current block and makes the next one a heading of the given level, or a paragraph
    // when the level is 0.
    void StartBlock(int heading)
    {
        EndBlock();
        m_block.heading = heading;
    }

    void EndBlock()
    {
        TrimBlank();
        // A block with no runs is not kept, so consecutive block tags such as "<p><div>" make no
        // empty paragraphs.
        if (!m_block.runs.empty())
            m_document.blocks.push_back(std::move(m_block));
        m_block = PageBlock{};
        m_lineHasText = false;
        m_lastWasBlank = false;
    }

    // Count of open b or strong tags; ParsePage never lets a stray closing tag take it below zero.
    int boldDepth = 0;
    // Decoded href of the open a tag, empty outside a link; it is copied into every run appended
    // while it is set.
    std::wstring link;

    PageDocument Finish()
    {
        EndBlock();
        return std::move(m_document);
    }

private:
    void Append(const std::wstring& text)
    {
        // Headings are always bold. Text joins the last run only when neither one is a "\n" and
        // their bold and link values match; otherwise a new run starts.
        bool bold = boldDepth > 0 || m_block.heading > 0;
        if (!m_block.runs.empty() && text != L"\n" && m_block.runs.back().text != L"\n" &&
            m_block.runs.back().bold == bold && m_block.runs.back().link == link) {
            m_block.runs.back().text += text;
            return;
        }
        m_block.runs.push_back({text, bold, link});
    }

    // Drops the blank that ends a line.
    void TrimBlank()
    {
        // Acts only when the last character handled was a collapsed blank. A run left empty by
        // removing that blank is dropped, so no empty run survives.
        if (!m_lastWasBlank || m_block.runs.empty())
            return;
        std::wstring& last = m_block.runs.back().text;
        if (!last.empty() && last.back() == L' ')
            last.pop_back();
        if (last.empty())
            m_block.runs.pop_back();
    }

    PageDocument m_document;
    PageBlock m_block;
    bool m_lineHasText = false;
    bool m_lastWasBlank = false;
};

// Returns 1 to 6 for "h1" to "h6", and 0 for any other name, including "h7" or "h10".
int HeadingLevel(const std::wstring& name)
{
    if (name.size() == 2 && name[0] == L'h' && name[1] >= L'1' && name[1] <= L'6')
        return name[1] - L'0';
    return 0;
}

// Tags that end the current block and start a new one. Any tag not in this list and not handled
// elsewhere is dropped, with its text kept.
bool IsBlockTag(const std::wstring& name)
{
    for (const wchar_t* block : {L"p", L"div", L"body", L"html", L"ul", L"ol", L"li", L"table", L"tr", L"center", L"hr"})
        if (name == block)
            return true;
    return false;
}

}  // namespace

std::wstring DecodeEntity(std::wstring_view name)
{
    // Numeric form: "#233" is decimal and "#x4E2D" is hex. Any character that is not a digit
    // returns empty. The check inside the loop stops as soon as the value passes 0x10FFFF, the
    // highest Unicode code point, so a long string of digits cannot overflow.
    if (name.size() > 1 && name[0] == L'#') {
        bool hex = name[1] == L'x' || name[1] == L'X';
        std::wstring_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return {};
        unsigned long value = 0;
        for (wchar_t c : digits) {
            int digit;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (hex && c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (hex && c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                return {};
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            if (value > 0x10FFFF)
                return {};
        }
        // No control characters and no surrogate halves: they are not text.
        if (value < 0x20 || (value >= 0x7F && value < 0xA0) || (value >= 0xD800 && value <= 0xDFFF))
            return {};
        return std::wstring(1, static_cast<wchar_t>(value));
    }
    static const struct {
        const wchar_t* name;
        wchar_t value;
    } named[] = {{L"amp", L'&'},       {L"lt", L'<'},         {L"gt", L'>'},     {L"quot", L'"'},
                 {L"apos", L'\''},     {L"nbsp", L'\u00A0'},  {L"copy", L'\u00A9'}, {L"reg", L'\u00AE'},
                 {L"trade", L'\u2122'}, {L"hellip", L'\u2026'}, {L"mdash", L'\u2014'}, {L"ndash", L'\u2013'}};
    // Names are compared exactly, so "AMP" is not recognized.
    for (const auto& entity : named)
        if (name == entity.name)
            return std::wstring(1, entity.value);
    return {};
}

PageDocument ParsePage(std::string_view html)
{
    // A UTF-8 byte-order mark is dropped before conversion so that it does not show as text.
    if (html.substr(0, 3) == "\xEF\xBB\xBF")
        html.remove_prefix(3);
    std::wstring text = Utf8ToWide(html);
    Builder builder;
    size_t i = 0;
    int heading = 0;
    // Each pass hands the text before the next '<' to the builder, then consumes one comment or
    // tag. A '<' with no '>' after it ends parsing, and the rest of the page is dropped.
    while (i < text.size()) {
        size_t open = text.find(L'<', i);
        if (open == std::wstring::npos) {
            builder.Text(std::wstring_view(text).substr(i));
            break;
        }
        builder.Text(std::wstring_view(text).substr(i, open - i));
        if (text.compare(open, 4, L"<!--") == 0) {
            // A comment that is never closed hides the rest of the page.
            size_t end = text.find(L"-->", open + 4);
            i = end == std::wstring::npos ? text.size() : end + 3;
            continue;
        }
        size_t close = text.find(L'>', open + 1);
        if (close == std::wstring::npos)
            break;
        Tag tag = ReadTag(std::wstring_view(text).substr(open + 1, close - open - 1));
        i = close + 1;
        // Empty names, as in "<>" or "< p>", are skipped, and so are declarations and processing
        // instructions such as "<!DOCTYPE" or "<?xml".
        if (tag.name.empty() || tag.name[0] == L'!' || tag.name[0] == L'?')
            continue;
        if (!tag.closing && (tag.name == L"script" || tag.name == L"style" || tag.name == L"head" || tag.name == L"title")) {
            // Their contents are never shown (and a script is never run).
            std::wstring end = L"</" + tag.name;
            // Looks for "</" followed by the tag name in any case, stepping over every other "</".
            // The content up to and including that closing tag's '>' is dropped; with no closing
            // tag, the rest of the page is dropped.
            size_t at = i;
            while (true) {
                at = text.find(L"</", at);
                if (at == std::wstring::npos || EqualNoCase(std::wstring_view(text).substr(at, end.size()), end))
                    break;
                at += 2;
            }
            if (at == std::wstring::npos) {
                i = text.size();
            } else {
                size_t tagEnd = text.find(L'>', at);
                i = tagEnd == std::wstring::npos ? text.size() : tagEnd + 1;
            }
            continue;
        }
        if (tag.name == L"br") {
            builder.Break();
        } else if (tag.name == L"b" || tag.name == L"strong") {
            // Nesting is counted, so in "<b><b>x</b>y</b>" the y stays bold. A closing tag with
            // none open changes nothing.
            builder.boldDepth += tag.closing ? (builder.boldDepth > 0 ? -1 : 0) : 1;
        } else if (tag.name == L"a") {
            // Links don't nest: any closing a tag ends the link, and an opening one replaces it
            // with its decoded href. An a tag with no href gives an empty link, which means no
            // link.
            builder.link = tag.closing ? std::wstring() : DecodeText(tag.href);
        } else if (int level = HeadingLevel(tag.name)) {
            // The level stays set until the heading's closing tag, so a block tag inside a heading
            // starts another block of the same level.
            heading = tag.closing ? 0 : level;
            builder.StartBlock(heading);
        } else if (IsBlockTag(tag.name)) {
            builder.StartBlock(heading);
        }
    }
    return builder.Finish();
}
