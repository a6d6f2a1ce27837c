/*
 * Lays text out as DrawText would, without drawing it: '&' prefixes are resolved first, the text
 * is split into paragraphs at line feeds (or joined into one line), broken between words when
 * asked, then each line is measured, shortened with an ellipsis if it overflows, aligned and
 * stacked one font height apart. Each piece carries its start offset in the resolved text so the
 * marked character can be found on its line.
 */
#include "platform/graphics/text_layout.h"

#include "platform/graphics/gdi_constants.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kEllipsis = L"...";

// Text with its '&' prefixes resolved: "&&" is one '&', "&x" marks x.
struct Prefixed {
    std::wstring text;
    int marked = -1;
};

// A '&' followed by another character marks that character; when several are marked the last one
// wins, and a '&' at the very end is dropped. Example: "&File" gives "File" marked 0, "A&&B" gives
// "A&B" unmarked.
Prefixed ResolvePrefixes(std::wstring_view text, bool noPrefix)
{
    Prefixed out;
    if (noPrefix) {
        out.text.assign(text);
        return out;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') {
                out.text.push_back(L'&');
                ++i;
            } else if (i + 1 < text.size()) {
                out.marked = static_cast<int>(out.text.size());
            }
            continue;
        }
        out.text.push_back(text[i]);
    }
    return out;
}

struct Piece {
    std::wstring text;
    int start = 0;  // index of its first character in the resolved text
};

int Width(const Font& font, std::wstring_view text) { return font.Measure(text).cx; }

// The longest prefix of text that, followed by the ellipsis, fits the width.
std::wstring EndEllipsis(const Font& font, const std::wstring& text, int width)
{
    // Sums per-character advances until the next character plus the ellipsis would pass the width:
    // with width 30, ellipsis 12 and advances of 7, two characters fit (14 + 12 = 26) and a third
    // would not (33). If nothing fits the result is the ellipsis alone, even when that is wider.
    int ellipsis = Width(font, kEllipsis);
    int used = 0;
    size_t keep = 0;
    while (keep < text.size()) {
        int next = used + font.Advance(text[keep]);
        if (next + ellipsis > width)
            break;
        used = next;
        ++keep;
    }
    return text.substr(0, keep) + std::wstring(kEllipsis);
}

// Keeps as much as possible of the part after the last path separator and shortens
// the part before it, putting the ellipsis in the middle.
std::wstring PathEllipsis(const Font& font, const std::wstring& text, int width)
{
    size_t slash = text.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return EndEllipsis(font, text, width);
    std::wstring head = text.substr(0, slash);
    // The tail keeps its separator, so "dir/file" splits into "dir" and "/file".
    std::wstring tail = text.substr(slash);
    int fixed = Width(font, kEllipsis) + Width(font, tail);
    // When even the ellipsis and tail overflow, the head is dropped and "..." plus tail is cut at
    // the end instead.
    if (fixed > width)
        return EndEllipsis(font, std::wstring(kEllipsis) + tail, width);
    int used = 0;
    size_t keep = 0;
    while (keep < head.size()) {
        int next = used + font.Advance(head[keep]);
        if (next + fixed > width)
            break;
        used = next;
        ++keep;
    }
    return head.substr(0, keep) + std::wstring(kEllipsis) + tail;
}

// Breaks one paragraph between words so that each line fits the width; a word wider
// than the width stays whole on its own line. Blanks at a break are dropped.
void BreakWords(const Font& font, const Piece& paragraph, int width, std::vector<Piece>& lines)
{
    const std::wstring& text = paragraph.text;
    size_t lineStart = 0;
    size_t lineEnd = 0;  // end of the last word on the line; 0 = no word yet
    bool hasWord = false;
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && text[pos] == L' ')
            ++pos;
        if (pos >= text.size())
            break;
        size_t wordStart = pos;
        while (pos < text.size() && text[pos] != L' ')
            ++pos;
        // The span measured runs from the line's start to the end of the current word, inner
        // blanks included; when it overflows, the line closes after the previous word and this
        // word opens the next line. The first word of a line never triggers a break, which keeps
        // an overwide word whole.
        if (hasWord && Width(font, std::wstring_view(text).substr(lineStart, pos - lineStart)) > width) {
            lines.push_back(Piece{text.substr(lineStart, lineEnd - lineStart), paragraph.start + static_cast<int>(lineStart)});
            lineStart = wordStart;
        }
        lineEnd = pos;
        hasWord = true;
    }
    // A paragraph of blanks or of nothing becomes one line holding its whole text.
    if (!hasWord)
        lineEnd = text.size();
    lines.push_back(Piece{text.substr(lineStart, lineEnd - lineStart), paragraph.start + static_cast<int>(lineStart)});
}

}  // namespace

TextLayout LayoutText(const Font& font, std::wstring_view text, const RECT& rect, UINT format)
{
    TextLayout layout;
    Prefixed resolved = ResolvePrefixes(text, (format & DT_NOPREFIX) != 0);
    const std::wstring& all = resolved.text;
    bool single = (format & DT_SINGLELINE) != 0;
    int width = std::max<LONG>(rect.Width(), 0);

    std::vector<Piece> paragraphs;
    if (single) {
        // Line feeds do not break a single line; they are left out.
        Piece line;
        // The marked index counts resolved characters, so each line feed dropped before it moves
        // it one back.
        int marked = resolved.marked;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == L'\r' || all[i] == L'\n') {
                if (static_cast<int>(i) < resolved.marked)
                    --marked;
                continue;
            }
            line.text.push_back(all[i]);
        }
        resolved.marked = marked;
        paragraphs.push_back(line);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == L'\n' || all[i] == L'\r') {
                paragraphs.push_back(Piece{all.substr(start, i - start), static_cast<int>(start)});
                // A "\r\n" pair is one break, so "a\r\n\nb" gives the paragraphs "a", "" and "b".
                if (i < all.size() && all[i] == L'\r' && i + 1 < all.size() && all[i + 1] == L'\n')
                    ++i;
                start = i + 1;
            }
        }
    }

    std::vector<Piece> lines;
    for (const Piece& paragraph : paragraphs) {
        if (!single && (format & DT_WORDBREAK))
            BreakWords(font, paragraph, width, lines);
        else
            lines.push_back(paragraph);
    }
    // Empty text yields no lines at all, so the measured height and the result are both 0.
    if (all.empty())
        lines.clear();

    int lineHeight = font.Height();
    int maxWidth = 0;
    int y = rect.top;
    int total = static_cast<int>(lines.size()) * lineHeight;
    if (single && (format & DT_VCENTER))
        y = rect.top + (rect.Height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect.bottom - lineHeight;

    for (const Piece& piece : lines) {
        TextLine line;
        line.text = piece.text;
        line.width = Width(font, line.text);
        if (line.width > width && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))) {
            line.text = (format & DT_PATH_ELLIPSIS) ? PathEllipsis(font, piece.text, width)
                                                    : EndEllipsis(font, piece.text, width);
            line.width = Width(font, line.text);
        }
        // The underline is kept only when the marked character falls on this line and the line was
        // not shortened, since ellipsis text no longer matches the indices.
        int marked = resolved.marked - piece.start;
        if (marked >= 0 && marked < static_cast<int>(line.text.size()) && line.text == piece.text)
            line.underlined = marked;
        if (format & DT_CENTER)
            line.x = rect.left + (rect.Width() - line.width) / 2;
        else if (format & DT_RIGHT)
            line.x = rect.right - line.width;
        else
            line.x = rect.left;
        line.y = y;
        y += lineHeight;
        maxWidth = std::max(maxWidth, line.width);
        layout.lines.push_back(std::move(line));
    }

    layout.measured = RECT{rect.left, rect.top, rect.left + maxWidth, rect.top + total};
    layout.result = total;
    // Here the result reaches from the rectangle's top to the last line's bottom: in the example
    // above, 3 + 14 = 17.
    if (!layout.lines.empty() && single && (format & (DT_VCENTER | DT_BOTTOM)))
        layout.result = layout.lines.back().y + lineHeight - rect.top;
    return layout;
}
