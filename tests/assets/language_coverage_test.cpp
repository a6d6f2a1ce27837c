// Every shipped language file has a line for every text the program's code
// puts before the user: the texts its message boxes, dialog titles, progress
// reports, menus and file dialogs quote, collected from the sources, the items
// and tips of the skin's combo boxes, and the menu templates' names and
// descriptions. A missing text is named with its file and section.
#include "platform/system/profile.h"
#include "platform/system/profile_escape.h"
#include "platform/system/utf16.h"
#include "platform/system/utf8.h"
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Text {
    std::wstring section;
    std::wstring text;
    std::string where;
};

// A C++ string literal's text, its escapes resolved.
std::wstring Unquote(const std::string& literal)
{
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const char next = literal[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return Utf8ToWide(out);
}

// The literals of a run of adjacent C++ string literals, joined.
std::wstring Joined(const std::string& literals)
{
    static const std::regex literal(R"re(L"((?:[^"\\]|\\.)*)")re");
    std::wstring text;
    for (std::sregex_iterator it(literals.begin(), literals.end(), literal), end; it != end; ++it)
        text += Unquote((*it)[1]);
    return text;
}

// The sources of the folders whose texts reach the user, each with its file name.
std::vector<std::pair<std::string, std::string>> ShownSources()
{
    std::vector<std::pair<std::string, std::string>> sources;
    for (const char* folder : {"ui", "core", "authoring", "app", "outside/Prefhub", "platform/controls"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(DASKENO_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::stringstream code;
            code << in.rdbuf();
            sources.emplace_back(entry.path().filename().string(), code.str());
        }
    return sources;
}

// A run of adjacent literals, as one group.
const std::string kLiterals = R"re(((?:L"(?:[^"\\]|\\.)*"\s*)+))re";

// Patterns filled in with FormatW and then shown: the text reaches the call
// that translates it with its values in, so no line of a language file can
// match it. Directly as the call's argument, or through a variable.
std::vector<Text> FilledBeforeTranslation(const std::string& source, const std::string& where)
{
    const std::string shows = R"re((?:SkinMessageBox|Translated|OnStatusText|OnMessage|\bStatus)\()re";
    const std::regex direct(shows + R"re(\s*FormatW\(\s*)re" + kLiterals);
    const std::regex throughVariable(R"re(std::wstring\s+(\w+)\s*=\s*FormatW\(\s*)re" + kLiterals +
                                     R"re([^;]*;\s*[^;]*?)re" + shows + R"re(\s*\1\b)re");
    std::vector<Text> texts;
    for (const auto& [form, group] : {std::pair{&direct, 1}, std::pair{&throughVariable, 2}})
        for (std::sregex_iterator it(source.begin(), source.end(), *form), end; it != end; ++it)
            texts.push_back({L"MiscStrings", Joined((*it)[group]), where});
    return texts;
}

// The texts quoted to the calls that show them: message boxes, translated
// titles and texts, progress reports and the build's step reports (shared section), the menu resource
// (the menu bar's section), the common dialogs' texts and the file types the
// program offers (their section), and a text put in a variable that is
// translated on the next line (any section: the call does not name it). Inside
// a formatting call, the pattern a translating call gives it (the build's
// patterns in their section, others in the shared one), and a pattern filled
// in before it is shown.
std::vector<Text> QuotedTexts()
{
    const std::string literal = R"re(L"((?:[^"\\]|\\.)*)")re";
    const std::pair<std::regex, const wchar_t*> calls[] = {
        {std::regex(R"re((?:SkinMessageBox|Translated|OnStatusText|OnMessage|\bStatus)\(\s*)re" + literal), L"MiscStrings"},
        {std::regex(R"re(\bPattern\(\s*)re" + literal), L"BurnStateDlg"},
        {std::regex(R"re(AppendMenu\([^;]*?)re" + literal + R"re(\s*\))re"), L"MenuBar"},
        {std::regex(R"re(CommonDialogText\((?:[^;"]*\?\s*)?)re" + literal), L"CommonDialogs"},
        {std::regex(R"re(CommonDialogText\([^;"]*\?\s*L"[^"]*"\s*:\s*)re" + literal), L"CommonDialogs"},
    };
    const std::regex filter(R"re(Filter\s*=\s*((?:L"(?:[^"\\]|\\.)*"\s*)+);)re");
    const std::regex translatedNext(R"re(std::wstring\s+(\w+)\s*=\s*([^;]*);\s*(?:\w+->)?TranslateText\(\s*\1\b)re");
    // The loading dialog's titles: the loads' table and the project's load.
    const std::regex loaderTitles(R"re(kTitles?(?:\[\])?\s*=\s*([^;]*);)re");
    const std::regex anyLiteral(literal);
    // FormatW(translator(L"...")...), the translator perhaps a member and given the page first.
    const std::regex translatedPattern(R"re(FormatW\(\s*(?:\w+(?:->|\.))*(\w+)\(\s*(?:\w+\s*,\s*)?)re" + kLiterals);
    std::vector<Text> texts;
    for (const auto& shown : ShownSources()) {
        const std::string& where = shown.first;
        const std::string& source = shown.second;
        for (std::sregex_iterator it(source.begin(), source.end(), translatedPattern), end; it != end; ++it)
            texts.push_back({(*it)[1] == "Pattern" ? L"BurnStateDlg" : L"MiscStrings", Joined((*it)[2]), where});
        for (Text& filled : FilledBeforeTranslation(source, where))
            texts.push_back(std::move(filled));
        for (const auto& [call, section] : calls)
            for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
                texts.push_back({section, Unquote((*it)[1]), where});
        // "Name(*.ext)|*.ext|...||": every name.
        for (std::sregex_iterator it(source.begin(), source.end(), filter), end; it != end; ++it) {
            const std::wstring pairs = Joined((*it)[1]);
            size_t start = 0;
            for (bool name = true; start < pairs.size(); name = !name) {
                size_t bar = pairs.find(L'|', start);
                if (bar == std::wstring::npos)
                    bar = pairs.size();
                if (name && bar > start)
                    texts.push_back({L"CommonDialogs", pairs.substr(start, bar - start), where});
                start = bar + 1;
            }
        }
        auto eachLiteral = [&](const std::regex& block, int group, const wchar_t* section) {
            for (std::sregex_iterator it(source.begin(), source.end(), block), end; it != end; ++it) {
                const std::string inside = (*it)[group];
                for (std::sregex_iterator l(inside.begin(), inside.end(), anyLiteral), e; l != e; ++l)
                    texts.push_back({section, Unquote((*l)[1]), where});
            }
        };
        eachLiteral(translatedNext, 2, L"");
        eachLiteral(loaderTitles, 1, L"LoadingFileDlg");
    }
    return texts;
}

// The names, descriptions and copyrights of the built menu templates (a UTF-16 list).
std::vector<Text> TemplateTexts()
{
    std::ifstream in(fs::path(DASKENO_BIN_DIR) / "Template" / "Template.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::wstring list = Utf8ToWide(Utf16LeToUtf8(bytes.str()));
    const std::pair<std::wregex, const wchar_t*> fields[] = {
        {std::wregex(L"<name>([^<]*)</name>"), L"MenuTemplateList"},
        {std::wregex(L"<Description>([^<]*)</Description>"), L"DVDMenu"},
        {std::wregex(L"<Copyrights>([^<]*)</Copyrights>"), L"DVDMenu"},
    };
    std::vector<Text> texts;
    for (const auto& [field, section] : fields)
        for (std::wsregex_iterator it(list.begin(), list.end(), field), end; it != end; ++it)
            texts.push_back({section, (*it)[1], "Template.xml"});
    return texts;
}

// The tips and items of the built skin's combo boxes, in their dialogs' sections.
std::vector<Text> ComboTexts()
{
    const fs::path skin = fs::path(DASKENO_BIN_DIR) / "Skins" / "Default" / "skin.ini";
    CIniFile ini(skin.wstring());
    std::vector<Text> texts;
    for (const wchar_t* dialog : {L"DVDSetting", L"DVDBurning", L"DVDMenu", L"DVDSource"}) {
        const std::wstring section = std::wstring(dialog) + L"/COMBOBOXINFO";
        std::vector<std::wstring> lines;
        ini.GetSection(section, lines);
        for (size_t n = 1; n <= lines.size(); ++n) {
            std::wstring line = ini.GetString(section, std::to_wstring(n), L"");
            for (int i = 0; i < 5; ++i)
                ExtractToken(line);
            std::wstring tip = ExtractToken(line);
            if (!tip.empty() && tip.front() == L'*')
                tip.erase(0, 1);
            texts.push_back({dialog, tip, "skin"});
            for (int i = 0; i < 6; ++i)
                ExtractColor(line);
            ExtractToken(line);
            ExtractToken(line);
            ExtractRect(line);
            for (std::wstring item = ExtractToken(line); !item.empty(); item = ExtractToken(line))
                texts.push_back({dialog, item, "skin"});
        }
    }
    return texts;
}

std::vector<std::wstring> SectionNames(const fs::path& file)
{
    std::vector<std::wstring> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            names.push_back(Utf8ToWide(line.substr(1, line.size() - 2)));
    return names;
}

// Whether the file has a line for the text in its section or the shared one;
// in any section when the text's own is not known.
bool Has(const fs::path& file, const Text& t)
{
    const std::wstring key = EscapeProfileText(t.text);
    std::vector<std::wstring> sections{t.section, L"MiscStrings"};
    if (t.section.empty())
        sections = SectionNames(file);
    for (const std::wstring& section : sections)
        for (const std::wstring& line : GetPrivateProfileSectionW(section, file)) {
            const std::wstring lineKey = line.substr(0, line.find(L'='));
            if (lineKey == key || lineKey == TrimSkinSpace(key))
                return true;
        }
    return false;
}

TEST(LanguageCoverage, EveryShippedLanguageHasEveryTextTheProgramShows)
{
    std::vector<Text> texts = QuotedTexts();
    const size_t quoted = texts.size();
    std::vector<Text> combos = ComboTexts();
    texts.insert(texts.end(), combos.begin(), combos.end());
    std::vector<Text> templates = TemplateTexts();
    texts.insert(texts.end(), templates.begin(), templates.end());
    // The collection itself must find what it looks for.
    ASSERT_GT(quoted, 20u);
    ASSERT_GT(combos.size(), 30u);
    ASSERT_EQ(templates.size(), 9u);
    for (const wchar_t* known : {L"Project file(*.kzv)", L"About %s", L"%d chapters", L"Open File",
                                 L"loading each file as a new title:", L"Save As",
                                 L"It is generaling dvd files", L"Title: %d of %d ,chapter: %d of %d",
                                 L" There is %d empty titles which will be removed automatically."})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.text == known; }))
            << "the collection misses \"" << WideToUtf8(known) << "\"";
    std::set<std::wstring> seen;
    for (const char* language : {"English.ini", "Deutsch.ini"}) {
        const fs::path file = fs::path(DASKENO_BIN_DIR) / "Language" / language;
        ASSERT_TRUE(fs::exists(file)) << file;
        for (const Text& t : texts) {
            if (t.text.empty() || !seen.insert(Utf8ToWide(language) + L"|" + t.section + L"|" + t.text).second)
                continue;
            EXPECT_TRUE(Has(file, t)) << language << " has no [" << (t.section.empty() ? "any section" : WideToUtf8(t.section))
                                      << "] line for \""
                                      << WideToUtf8(EscapeProfileText(t.text)) << "\" (" << t.where << ")";
        }
    }
}

// A pattern shown with its values already in is never translated: the
// language files can only hold the pattern.
TEST(LanguageCoverage, NoShownTextIsFilledInBeforeItIsTranslated)
{
    for (const auto& [where, source] : ShownSources())
        for (const Text& t : FilledBeforeTranslation(source, where))
            ADD_FAILURE() << where << " fills in \"" << WideToUtf8(EscapeProfileText(t.text))
                          << "\" before it is translated";
}

}  // namespace
