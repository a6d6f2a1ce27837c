// Every shipped language file has a line for every text the program's code
// puts before the user: the texts its message boxes, dialog titles, progress
// reports and menus quote, collected from the sources, and the items and tips
// of the skin's combo boxes. A missing text is named with its file and section.
#include "platform/system/profile.h"
#include "platform/system/profile_escape.h"
#include "platform/system/utf8.h"
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include <gtest/gtest.h>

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

// The texts quoted to the calls that show them: message boxes, translated
// titles and texts, progress reports (shared section) and the menu resource
// (the menu bar's section).
std::vector<Text> QuotedTexts()
{
    const std::string literal = R"re(L"((?:[^"\\]|\\.)*)")re";
    const std::pair<std::regex, const wchar_t*> calls[] = {
        {std::regex(R"re((?:SkinMessageBox|Translated|OnStatusText|OnMessage)\(\s*)re" + literal), L"MiscStrings"},
        {std::regex(R"re(AppendMenu\([^;]*?)re" + literal + R"re(\s*\))re"), L"MenuBar"},
    };
    std::vector<Text> texts;
    for (const char* folder : {"ui", "core", "authoring", "app"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(DASKENO_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::stringstream code;
            code << in.rdbuf();
            const std::string source = code.str();
            for (const auto& [call, section] : calls)
                for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
                    texts.push_back({section, Unquote((*it)[1]), entry.path().filename().string()});
        }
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

// Whether the file has a line for the text in its section or the shared one.
bool Has(const fs::path& file, const Text& t)
{
    const std::wstring key = EscapeProfileText(t.text);
    for (const std::wstring& section : {t.section, std::wstring(L"MiscStrings")})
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
    // The collection itself must find what it looks for.
    ASSERT_GT(quoted, 20u);
    ASSERT_GT(combos.size(), 30u);
    std::set<std::wstring> seen;
    for (const char* language : {"English.ini", "Deutsch.ini"}) {
        const fs::path file = fs::path(DASKENO_BIN_DIR) / "Language" / language;
        ASSERT_TRUE(fs::exists(file)) << file;
        for (const Text& t : texts) {
            if (t.text.empty() || !seen.insert(Utf8ToWide(language) + L"|" + t.section + L"|" + t.text).second)
                continue;
            EXPECT_TRUE(Has(file, t)) << language << " has no [" << WideToUtf8(t.section) << "] line for \""
                                      << WideToUtf8(EscapeProfileText(t.text)) << "\" (" << t.where << ")";
        }
    }
}

}  // namespace
