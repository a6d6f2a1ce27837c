// The small part of HTML the page view shows: text, paragraphs, line breaks,
// bold, headings and links, with character entities. Everything else is left
// out: other tags are dropped with their text kept, scripts, styles and the
// head are dropped with their contents, and nothing is ever fetched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PageRun {
    std::wstring text;   // "\n" alone is a line break
    bool bold = false;
    std::wstring link;   // the href of the enclosing link, or empty
};

struct PageBlock {
    int heading = 0;     // 1..6 for h1..h6, 0 for a paragraph
    std::vector<PageRun> runs;
};

struct PageDocument {
    std::vector<PageBlock> blocks;
};

// Parses the page's UTF-8 text (a byte-order mark is skipped). Runs of white
// space become one blank, as a browser shows them.
PageDocument ParsePage(std::string_view html);

// The text of the entity between '&' and ';' ("amp", "#233", "#x4E2D"), or
// empty when it is not one the page view knows.
std::wstring DecodeEntity(std::wstring_view name);
