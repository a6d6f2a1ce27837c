#include "core/xml_nesting.h"

#include <cstring>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The characters rapidxml takes into an element or an attribute name.
bool InElementName(char c)
{
    return c != '\0' && !IsSpace(c) && c != '/' && c != '>' && c != '?';
}

bool InAttributeName(char c)
{
    return InElementName(c) && c != '<' && c != '=' && c != '!';
}

// The scan follows the parser step by step; where the parser would throw, it
// stops (nullptr) and leaves the refusal to the parser, which gets no deeper
// before that point than the scan did.
class Scan {
public:
    explicit Scan(const char* text) : m_p(text)
    {
        if (std::strncmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
    }

    bool Within(int limit)
    {
        int depth = 0;
        for (;;) {
            while (IsSpace(*m_p) || (depth > 0 && *m_p != '<' && *m_p != '\0'))
                ++m_p;
            if (*m_p != '<')
                return true;
            if (m_p[1] == '/') {
                if (depth == 0)
                    return true;
                --depth;
                m_p += 2;
                while (InElementName(*m_p))
                    ++m_p;
                SkipSpace();
                if (*m_p != '>')
                    return true;
                ++m_p;
                continue;
            }
            ++m_p;
            switch (Node()) {
            case Opened::Element:
                if (++depth > limit)
                    return false;
                break;
            case Opened::Nothing:
                break;
            case Opened::Error:
                return true;
            }
        }
    }

private:
    enum class Opened { Nothing, Element, Error };

    void SkipSpace()
    {
        while (IsSpace(*m_p))
            ++m_p;
    }

    // Past the first `end` from here; false at the end of the text.
    bool SkipPast(const char* end)
    {
        const char* found = std::strstr(m_p, end);
        if (!found)
            return false;
        m_p = found + std::strlen(end);
        return true;
    }

    // After "<": one node, as the parser's node switch reads it.
    Opened Node()
    {
        if (*m_p == '?') {
            ++m_p;
            return SkipPast("?>") ? Opened::Nothing : Opened::Error;
        }
        if (*m_p == '!') {
            if (std::strncmp(m_p, "!--", 3) == 0) {
                m_p += 3;
                return SkipPast("-->") ? Opened::Nothing : Opened::Error;
            }
            if (std::strncmp(m_p, "![CDATA[", 8) == 0) {
                m_p += 8;
                return SkipPast("]]>") ? Opened::Nothing : Opened::Error;
            }
            if (std::strncmp(m_p, "!DOCTYPE", 8) == 0 && IsSpace(m_p[8])) {
                m_p += 9;
                return Doctype() ? Opened::Nothing : Opened::Error;
            }
            ++m_p;
            return SkipPast(">") ? Opened::Nothing : Opened::Error;
        }
        return Element();
    }

    // To the ">" that ends the DOCTYPE, stepping over bracketed parts by
    // counting brackets alone, as the parser does.
    bool Doctype()
    {
        while (*m_p != '>') {
            if (*m_p == '\0')
                return false;
            if (*m_p != '[') {
                ++m_p;
                continue;
            }
            ++m_p;
            for (int brackets = 1; brackets > 0; ++m_p) {
                if (*m_p == '\0')
                    return false;
                brackets += *m_p == '[' ? 1 : *m_p == ']' ? -1 : 0;
            }
        }
        ++m_p;
        return true;
    }

    Opened Element()
    {
        const char* name = m_p;
        while (InElementName(*m_p))
            ++m_p;
        if (m_p == name)
            return Opened::Error;
        SkipSpace();
        while (InAttributeName(*m_p)) {
            while (InAttributeName(*m_p))
                ++m_p;
            SkipSpace();
            if (*m_p != '=')
                return Opened::Error;
            ++m_p;
            SkipSpace();
            const char quote = *m_p;
            if (quote != '\'' && quote != '"')
                return Opened::Error;
            const char* end = std::strchr(m_p + 1, quote);
            if (!end)
                return Opened::Error;
            m_p = end + 1;
            SkipSpace();
        }
        if (*m_p == '>') {
            ++m_p;
            return Opened::Element;
        }
        if (m_p[0] == '/' && m_p[1] == '>') {
            m_p += 2;
            return Opened::Nothing;
        }
        return Opened::Error;
    }

    const char* m_p;
};

} // namespace

bool XmlNestingWithin(const char* text, int limit)
{
    return Scan(text).Within(limit);
}
