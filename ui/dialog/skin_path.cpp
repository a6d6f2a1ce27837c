/*
 * Locates the skin's ini file. The current skin folder comes from the settings; when none is
 * stored, Skins/Default under the program folder is used and written back. A language-specific
 * file named in the folder's LanguangeAssociatedFiles.ini is preferred, then the folder's
 * skin.ini, then the default skin's skin.ini. The process-wide skin path is read from and handed
 * to the skin library's shared setting.
 */
#include "ui/dialog/skin_path.h"

#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "skin/skin_dialog.h"
#include "skin/skin_paths.h"

#include <fstream>
#include <string>

namespace {

bool Readable(const std::filesystem::path& file)
{
    std::error_code ec;
    // Both checks are needed: a directory, or a file that cannot be opened, counts as unreadable,
    // so resolution moves on to the next candidate.
    return std::filesystem::is_regular_file(file, ec) && std::ifstream(file).good();
}

// The language's skin file named in the folder's list, or empty.
std::filesystem::path LanguageSkinFile(const std::filesystem::path& folder, ILanguageTranslater* language)
{
    LCID current = 0;
    if (!language || FAILED(language->GetCurrentLanguage(&current, 0)))
        return {};
    std::ifstream list(folder / "LanguangeAssociatedFiles.ini");
    std::string line;
    // Each line has the form "LCID=name", with a decimal key. The first line whose key matches
    // wins; lines without '=' or with a key that does not parse are skipped.
    while (std::getline(list, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        try {
            if (std::stoul(line.substr(0, eq)) != current)
                continue;
        } catch (const std::exception&) {
            continue;
        }
        std::string name = line.substr(eq + 1);
        // Trailing carriage returns and spaces are trimmed, so a list saved with CRLF line endings
        // still names the file.
        while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
            name.pop_back();
        // The name is a file of the skin folder, never a way out of it.
        std::filesystem::path file(name);
        // A matching line with an unusable name ends the search with no language file; later lines
        // are not tried.
        if (name.empty() || file.is_absolute() || file.has_parent_path())
            return {};
        return folder / file;
    }
    return {};
}
} // namespace

std::filesystem::path DefaultSkinFolder()
{
    return ProgramFolder() / "Skins" / "Default";
}

std::filesystem::path ResolveSkinIniPath(IAppSettings* settings, ILanguageTranslater* language)
{
    std::wstring folderText;
    if (settings)
        settings->GetString(L"CurrentSkinPath", folderText, 0);
    std::filesystem::path folder = WidePath(folderText);
    // When no folder is stored, the default folder is saved with a trailing slash under both
    // CurrentSkinPath and SkinPath.
    if (folderText.empty()) {
        folder = DefaultSkinFolder();
        if (settings) {
            std::wstring stored = PathText(folder) + L"/";
            settings->SetString(L"CurrentSkinPath", stored.c_str(), 0);
            settings->SetString(L"SkinPath", stored.c_str(), 0);
        }
    }
    std::filesystem::path languageFile = LanguageSkinFile(folder, language);
    // A listed language file that cannot be read falls back to the folder's skin.ini.
    if (!languageFile.empty() && Readable(languageFile))
        return languageFile;
    std::filesystem::path file = folder / "skin.ini";
    if (Readable(file))
        return file;
    std::filesystem::path fallback = DefaultSkinFolder() / "skin.ini";
    OutputDebugStringW((L"The skin file " + PathText(file) + L" cannot be read; the default skin " +
                        PathText(fallback) + L" is used.\n")
                           .c_str());
    // The default skin's file is returned without checking that it can be read.
    return fallback;
}

std::filesystem::path ProcessSkinPath()
{
    return WidePath(SkinIniPath);
}

void SetProcessSkinPath(const std::filesystem::path& path)
{
    nsSkin::UseSkinFile(PathText(path));
}
