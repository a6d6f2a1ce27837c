// The depth bound on XML read by rapidxml: counted as the parser reads, so that
// nothing the parser accepts can nest past it.
#include "core/xml_nesting.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the text from times copies of part; zero or fewer times gives an empty string.
std::string Repeat(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// The deepest element level of a parsed document.
int ParsedDepth(const rapidxml::xml_node<char>* node)
{
    // The node passed in counts as level 0, and each element child adds one. So
    // "<a><b><c></c></b></a>" gives 3, and PIs, comments, CDATA and text add nothing.
    int deepest = 0;
    for (auto* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element)
            deepest = std::max(deepest, 1 + ParsedDepth(child));
    }
    return deepest;
}

struct Case {
    const char* what;
    std::string text;
    int depth;  // as the parser reads it
};

TEST(XmlNesting, CountsTheLevelsTheParserReads)
{
    // In the PI case, "</a>" inside "<?x ... ?>" closes nothing, so r plus five nested a reach
    // depth 6. The DOCTYPE case works the same way with four a, reaching 5.
    const Case cases[] = {
        {"plain", "<a><b><c></c></b></a>", 3},
        {"closes hidden in a processing instruction", "<r>" + Repeat("<a><?x > </a> ?>", 5) + Repeat("</a>", 5) + "</r>", 6},
        {"a question mark right after the opening", "<r><a><?> </a> ?></a></r>", 2},
        {"closes hidden in a declaration", "<?xml version='1.0' > </r> ?><r><a></a></r>", 2},
        {"closes hidden in a DOCTYPE subset",
         "<r>" + Repeat("<a><!DOCTYPE x [ > </a> [ ] > ]>", 4) + Repeat("</a>", 4) + "</r>", 5},
        {"closes hidden in a comment", "<r><a><!-- > </a> --></a></r>", 2},
        {"closes hidden in CDATA", "<r><a><![CDATA[ > </a> ]]></a></r>", 2},
        {"another <! ends at its first >", "<r><a><!x > </a></r>", 2},
        {"a quote inside an attribute name", "<r><a x'y=\"1\"><b q='>'></b></a></r>", 3},
        {"a closing quote of the other kind", "<r><a x=\"'\"><b></b></a></r>", 3},
        {"a byte-order mark", "\xEF\xBB\xBF<r><a><b></b></a></r>", 3},
        {"closes with blanks and self-closed elements", "<r><a ><b\n/><c></c\t></a\t></r >", 3},
    };
    for (const Case& c : cases) {
        // rapidxml parses in place and writes into its input, so each case gets its own
        // NUL-terminated copy. The bound is checked on it before parsing.
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        const bool within = XmlNestingWithin(buffer.data(), c.depth);
        // Passing at depth and failing at depth - 1 pins the bound to exactly the levels the
        // parser builds.
        const bool beyond = XmlNestingWithin(buffer.data(), c.depth - 1);
        rapidxml::xml_document<char> document;
        // Validating closing tags makes the parser match each close to its open, so ParsedDepth
        // counts the same nesting the test states.
        ASSERT_NO_THROW(document.parse<rapidxml::parse_validate_closing_tags>(buffer.data())) << c.what;
        EXPECT_EQ(ParsedDepth(&document), c.depth) << c.what;
        EXPECT_TRUE(within) << c.what;
        EXPECT_FALSE(beyond) << c.what;
    }
}

TEST(XmlNesting, ADocumentThatEndsEarlyIsLeftToTheParser)
{
    // Texts that end inside a construct, have no elements or carry surplus closes still pass the
    // bound; rejecting them is the parser's job.
    const char* texts[] = {"", "   ", "<r><a><?x ", "<r><!DOCTYPE [ ", "<r a=\"1>", "text", "<r></a></b></c>"};
    for (const char* text : texts)
        EXPECT_TRUE(XmlNestingWithin(text, 2)) << text;
}

} // namespace
