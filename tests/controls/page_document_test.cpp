// The page view's part of HTML: what each page's text turns into.
#include "platform/controls/page_document.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

namespace {

// The document written back as text: blocks on lines of their own, "#n " before
// a heading of level n, bold in *stars*, links as [text](href), breaks as '|'.
std::string Render(const PageDocument& document)
{
    // The text is built as a wide string and turned into UTF-8 only once, at the end, so the
    // expected strings in the cases can be UTF-8 byte literals such as "\xC2\xA9".
    std::wstring out;
    for (const PageBlock& block : document.blocks) {
        // The newline goes only between blocks, so a one-block document has no trailing newline
        // and an empty document renders as "".
        if (!out.empty())
            out += L"\n";
        if (block.heading)
            out += L"#" + std::to_wstring(block.heading) + L" ";
        for (const PageRun& run : block.runs) {
            // A run whose whole text is "\n" is a break; it is written as '|' and is never starred
            // or wrapped as a link.
            if (run.text == L"\n") {
                out += L"|";
                continue;
            }
            // Heading runs are never starred, so "<h1>Title</h1>" comes out as "#1 Title" whether
            // or not the parser marks heading text bold.
            std::wstring text = run.bold && !block.heading ? L"*" + run.text + L"*" : run.text;
            // The link wraps the already starred text, so a bold link would render as
            // [*text*](href).
            out += run.link.empty() ? text : L"[" + text + L"](" + run.link + L")";
        }
    }
    return WideToUtf8(out);
}

struct PageCase {
    const char* name;
    std::string html;
    std::string shown;
};

// gtest prints a parameter with this, so a failing case is reported by its name rather than by its
// fields.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageDocumentCases : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageDocumentCases, Parses)
{
    // Each case goes through the parser and back through Render, and is compared as UTF-8.
    EXPECT_EQ(Render(ParsePage(GetParam().html)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Html, PageDocumentCases,
    ::testing::Values(
        PageCase{"plain text", "Hello   world\n again", "Hello world again"},
        PageCase{"paragraphs", "<p>One</p><P>Two</P>", "One\nTwo"},
        PageCase{"line breaks", "a<br>b<BR/>c", "a|b|c"},
        PageCase{"bold", "x <b>bold</b> and <strong>strong</strong>", "x *bold* and *strong*"},
        PageCase{"headings", "<h1>Title</h1><p>Body</p><h3>Sub</h3>", "#1 Title\nBody\n#3 Sub"},
        PageCase{"links", "Go <a href=\"http://example.test/buy?a=1&amp;b=2\">buy</a> now",
                 "Go [buy](http://example.test/buy?a=1&b=2) now"},
        PageCase{"unquoted and single-quoted href", "<a href=x.html>x</a> <a class='c' href='y.html'>y</a>",
                 "[x](x.html) [y](y.html)"},
        PageCase{"entities", "&lt;tag&gt; &amp; &quot;q&quot; &#65;&#x42; &copy; &nbsp;end",
                 "<tag> & \"q\" AB \xC2\xA9  end"},
        PageCase{"unknown and bad entities stay", "&bogus; &#0; &#xD800; & alone", "&bogus; &#0; &#xD800; & alone"},
        PageCase{"scripts, styles and the head are never shown",
                 "<html><head><title>T</title><style>p{}</style></head><body><script>alert('x<p>')</script>"
                 "<p>Shown</p><SCRIPT type=x>more</SCRIPT></body></html>",
                 "Shown"},
        PageCase{"comments and unknown tags", "<!-- hidden <b>x</b> --><span>kept</span><img src=a.png>", "kept"},
        PageCase{"byte-order mark and UTF-8", "\xEF\xBB\xBF<p>\xE6\x9B\xB4\xE6\x96\xB0</p>", "\xE6\x9B\xB4\xE6\x96\xB0"},
        PageCase{"unclosed tag ends the page", "text <b", "text"},
        PageCase{"unclosed script hides the rest", "a<script>b", "a"}));

} // namespace
