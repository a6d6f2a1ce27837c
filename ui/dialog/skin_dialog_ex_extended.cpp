// The dialog base's part that reads the program's own extensions of a dialog's
// skin section and keeps the extended looks of its controls.
#include "ui/dialog/skin_dialog_ex.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/ini_file.h"
#include "skin/skin_combobox.h"
#include "skin/skin_label.h"
#include "skin/skin_paths.h"
#include "skin/skin_progress.h"
#include "skin/skin_value.h"
#include "ui/dialog/skin_path.h"

#include <array>

namespace {

// The numbered lines of an extension section: keys 1 up to the section's line
// count, empty values skipped.
std::vector<std::wstring> NumberedLines(const std::wstring& section)
{
    CIniFile ini(SkinIniPath);
    std::vector<std::wstring> lines, out;
    ini.GetSection(section, lines);
    for (size_t n = 1; n <= lines.size(); ++n) {
        std::wstring line = ini.GetString(section, std::to_wstring(n), L"");
        if (!TrimSkinSpace(line).empty())
            out.push_back(std::move(line));
    }
    return out;
}

// A name of the folder as the disk spells it: the lines carry upper-cased
// names, the files keep their own case.
std::filesystem::path OnDisk(const std::filesystem::path& folder, const std::wstring& name)
{
    std::error_code ec;
    if (std::filesystem::exists(folder / WidePath(name), ec))
        return folder / WidePath(name);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (EqualNoCase(PathText(entry.path().filename()), name))
            return entry.path();
    return folder / WidePath(name);
}

// The picture of an extension line: from the default skin, whichever skin is current.
std::wstring ExtendedImagePath(const std::wstring& file, const std::wstring& subfolder)
{
    std::filesystem::path folder = DefaultSkinFolder();
    if (!subfolder.empty())
        folder = OnDisk(folder, subfolder);
    return PathText(OnDisk(folder, file));
}

}  // namespace

nsSkin::CBitmapBtn* CSkinDialogEx::FindBitmapButton(const std::wstring& name) const
{
    nsSkin::CBitmapBtn* found = nullptr;
    auto in = [&](const auto& controls) {
        for (const auto& c : controls)
            if (EqualNoCase(c->m_strName, name)) {
                found = c.get();
                return true;
            }
        return false;
    };
    // Buttons first, then labels, progress bars and combo boxes.
    in(Buttons()) || in(Labels()) || in(Progresses()) || in(ComboBoxes());
    return found;
}

void CSkinDialogEx::ReadButtonsEx()
{
    std::erase_if(m_extendedSkins, [](const auto& record) { return !::IsWindow(record.first); });
    for (std::wstring line : NumberedLines(m_skinSection + L"/BUTTONSEX")) {
        std::array<std::wstring, 15> token;
        for (size_t i = 0; i < token.size(); ++i) {
            token[i] = ExtractToken(line);
            if (i < 4)
                token[i] = UpperCaseName(token[i]);
        }
        nsSkin::CBitmapBtn* control = FindBitmapButton(token[0]);
        if (!control || !control->m_hWnd)
            continue;
        // The picture is taken once; a re-read skin keeps it.
        if (::GetWindowLongPtr(control->m_hWnd, GWLP_USERDATA) == 0 && !token[1].empty()) {
            auto record = std::make_unique<ExtendedSkinRecord>();
            record->flag = token[3] == L"1" ? 1 : 0;
            record->imagePath = ExtendedImagePath(token[1], token[2]);
            ::SetWindowLongPtr(control->m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record.get()));
            control->LoadImageFile(record->imagePath);
            m_extendedSkins[control->m_hWnd] = std::move(record);
        }
        if (!token[4].empty())
            control->SetTextFont(TokenToInt(token[4]), control->GetFontKey().Face());
        if (!token[5].empty())
            control->SetTextFormat(static_cast<UINT>(TokenToInt(token[5])));
        if (!token[6].empty() && !token[7].empty() && !token[8].empty() && !token[9].empty())
            control->SetTextMargins(
                {TokenToInt(token[6]), TokenToInt(token[7]), TokenToInt(token[8]), TokenToInt(token[9])});
        bool colors = true;
        for (size_t i = 10; i < 15; ++i)
            colors = colors && !token[i].empty();
        if (colors)
            control->SetTextColors(ParseHexColor(token[10]), ParseHexColor(token[11]), ParseHexColor(token[12]),
                                   ParseHexColor(token[13]), ParseHexColor(token[14]));
        control->Invalidate(TRUE);
    }
}

void CSkinDialogEx::ReadProgressInfoEx()
{
    for (std::wstring line : NumberedLines(m_skinSection + L"/PROGRESSINFOEX")) {
        std::wstring name = UpperCaseName(ExtractToken(line));
        std::wstring file = UpperCaseName(ExtractToken(line));
        std::wstring subfolder = UpperCaseName(ExtractToken(line));
        nsSkin::CBitmapBtn* control = FindBitmapButton(name);
        if (!control || file.empty())
            continue;
        // Only a progress bar reads the picture as background and bar.
        for (const auto& progress : Progresses())
            if (progress.get() == control)
                progress->LoadImageFile(ExtendedImagePath(file, subfolder));
    }
}

const ExtendedSkinRecord* CSkinDialogEx::ExtendedSkinOf(HWND control) const
{
    auto found = m_extendedSkins.find(control);
    return found == m_extendedSkins.end() ? nullptr : found->second.get();
}

void CSkinDialogEx::FreeExtendedSkins()
{
    for (auto& [window, record] : m_extendedSkins)
        if (::IsWindow(window) && ::GetWindowLongPtr(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(record.get()))
            ::SetWindowLongPtr(window, GWLP_USERDATA, 0);
    m_extendedSkins.clear();
}
