// The skinned dialog's controls: making them from the control sections, moving
// them with the frame, and retiring them.
#include "platform/window/registered_messages.h"
#include "skin/ini_file.h"
#include "skin/skin_dialog.h"
#include "skin/skin_edit.h"
#include "skin/skin_listbox.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"

#include <functional>

namespace nsSkin {

namespace {

// The lines of a control section: keys 1 to the number of lines, empty ones skipped.
std::vector<std::pair<int, std::wstring>> SectionLines(const CIniFile& ini, const std::wstring& section)
{
    std::vector<std::pair<int, std::wstring>> out;
    std::vector<std::wstring> lines;
    ini.GetSection(section, lines);
    for (size_t n = 1; n <= lines.size(); ++n) {
        std::wstring line = ini.GetString(section, std::to_wstring(n), L"");
        if (!TrimSkinSpace(line).empty())
            out.emplace_back(static_cast<int>(n), std::move(line));
    }
    return out;
}

void MoveTo(CWnd& control, const RECT& r, BOOL repaint)
{
    control.MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
}

}  // namespace

struct CSkinDialog::Retired {
    CWnd* window = nullptr;
    std::function<void()> free;
};

CSkinDialog::CSkinDialog() = default;

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSkinDialog::~CSkinDialog()
{
    ClearSkinControls();
    FreeRetiredControls();
}

UINT CSkinDialog::FreeRetiredMessage()
{
    static const UINT message = RegisterWindowMessageW(L"nsSkin.FreeRetiredControls");
    return message;
}

void CSkinDialog::CreateControls()
{
    if (!m_hWnd)
        return;
    CIniFile ini(SkinIniPath);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/EDITS")) {
        std::wstring line = text;
        auto edit = MakeSkinControlPtr(new CSkinEdit);
        edit->m_nIndex = key - 1;
        edit->m_strName = UpperCaseName(ExtractToken(line));
        edit->m_rcSkin = ExtractRect(line);
        const COLORREF color = ExtractColor(line);
        const std::wstring tip = ExtractToken(line);
        const int readOnly = TokenToInt(ExtractToken(line));
        const std::wstring kept = ExtractToken(line);
        const int number = TokenToInt(ExtractToken(line));
        const int password = TokenToInt(ExtractToken(line));
        const DWORD extra = static_cast<DWORD>(TokenToInt(ExtractToken(line)));
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0) |
                            (number ? ES_NUMBER : 0) | (password ? ES_PASSWORD : 0) | extra;
        if (!edit->Create(style, edit->m_rcSkin, this, 0))
            continue;
        edit->SetBackgroundImage(edit->m_rcSkin, MainImage().get());
        edit->SetTextColor(color);
        edit->SetKeptValue(kept.empty() ? 1 : TokenToInt(kept));
        if (font)
            edit->SetFont(font, FALSE);
        edit->SetToolTipText(tip.c_str(), TRUE);
        m_edits.push_back(std::move(edit));
    }

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/LISTBOXS")) {
        std::wstring line = text;
        auto list = MakeSkinControlPtr(new CSkinListBox);
        list->m_nIndex = key - 1;
        ExtractToken(line);  // the name: list boxes are not looked up by name
        list->m_rcSkin = ExtractRect(line);
        const COLORREF color = ExtractColor(line);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT;
        if (!list->Create(style, list->m_rcSkin, this, 0))
            continue;
        list->SetBackgroundImage(list->m_rcSkin, MainImage().get());
        list->SetTextColor(color);
        m_listBoxes.push_back(std::move(list));
    }
}

void CSkinDialog::ApplyControlSections(const wchar_t* sectionName)
{
    const std::wstring section = sectionName ? sectionName : m_skinSection;
    CIniFile ini(SkinIniPath);
    // Token 9 of an edit or list-box line is its tooltip.
    auto tipOf = [&](const wchar_t* suffix, int index) {
        std::wstring line = ini.GetString(section + suffix, std::to_wstring(index + 1), L"");
        if (TrimSkinSpace(line).empty())
            return std::optional<std::wstring>();
        for (int i = 0; i < 8; ++i)
            ExtractToken(line);
        std::wstring tip = ExtractToken(line);
        TranslateText(tip, nullptr);
        return std::optional<std::wstring>(tip);
    };
    for (const auto& edit : m_edits)
        if (auto tip = tipOf(L"/EDITS", edit->m_nIndex); tip && edit->m_hWnd)
            edit->SetToolTipText(tip->c_str(), TRUE);
    for (const auto& list : m_listBoxes)
        if (auto tip = tipOf(L"/LISTBOXS", list->m_nIndex); tip && list->m_hWnd && m_toolTip.GetSafeHwnd()) {
            RECT client{};
            list->GetClientRect(&client);
            m_toolTip.AddTool(list.get(), tip->c_str(), &client, 1);
        }
}

void CSkinDialog::RepositionControls()
{
    auto follow = [&](CWnd& control, const RECT& skinRect) {
        if (!control.m_hWnd)
            return;
        MoveTo(control, MapSkinRect(skinRect), FALSE);
        control.Invalidate(TRUE);
    };
    for (const auto& c : m_edits)
        follow(*c, c->m_rcSkin);
    for (const auto& c : m_listBoxes) {
        follow(*c, c->m_rcSkin);
        if (c->m_hWnd)
            c->CropBackgroundToClient();
    }
}

template <class T>
void CSkinDialog::RetireControls(std::vector<SkinControlPtr<T>>& list)
{
    for (auto& control : list) {
        if (control->m_hWnd) {
            if (m_toolTip.GetSafeHwnd())
                m_toolTip.DelTool(control.get(), 1);
            control->DestroyWindow();
        }
        // A window whose own handler is still running goes when that handler
        // returns; the object lives until then.
        if (control->m_hWnd) {
            T* raw = control.release();
            m_retired.push_back(std::make_unique<Retired>(Retired{raw, [raw] { delete raw; }}));
        }
    }
    list.clear();
}

void CSkinDialog::ClearSkinControls()
{
    const size_t retiredBefore = m_retired.size();
    RetireControls(m_edits);
    RetireControls(m_listBoxes);
    m_buttons.clear();
    m_sliders.clear();
    m_labels.clear();
    m_progresses.clear();
    m_comboBoxes.clear();
    m_strings.clear();
    if (m_retired.size() > retiredBefore && m_hWnd)
        PostMessage(FreeRetiredMessage());
}

void CSkinDialog::FreeRetiredControls()
{
    std::erase_if(m_retired, [](const std::unique_ptr<Retired>& r) {
        if (r->window->m_hWnd)
            return false;
        r->free();
        return true;
    });
}

void CSkinDialog::SetButtonImages(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                                  const std::wstring&)
{
}

void CSkinDialog::EnableButton(const std::wstring&, BOOL) {}
void CSkinDialog::EnableSlider(const std::wstring&, BOOL) {}

CSkinButton* CSkinDialog::ButtonByIndex(int) const { return nullptr; }
CSkinSlider* CSkinDialog::SliderByIndex(int) const { return nullptr; }
CSkinLabel* CSkinDialog::LabelByIndex(int) const { return nullptr; }
CSkinProgress* CSkinDialog::ProgressByIndex(int) const { return nullptr; }
CSkinComboBox* CSkinDialog::ComboBoxByIndex(int) const { return nullptr; }
const wchar_t* CSkinDialog::ButtonName(int) const { return nullptr; }
const wchar_t* CSkinDialog::SliderName(int) const { return nullptr; }
const wchar_t* CSkinDialog::LabelName(int) const { return nullptr; }
const wchar_t* CSkinDialog::ProgressName(int) const { return nullptr; }
bool CSkinDialog::ComboSelection(int, std::wstring&, int&, std::wstring&) const { return false; }

}  // namespace nsSkin
