// The snapshot module's section readers: the skinned controls of a dialog's
// control sections, each line read by its own key, each control with its own
// copies of its pictures, and the re-reading of texts and tooltips.
#include "platform/graphics/font.h"
#include "platform/system/text.h"
#include "skin/gdi_routines.h"
#include "skin/skin_edit.h"
#include "skin/skin_listbox.h"
#include "skin/skin_slider.h"
#include "skin/skin_value.h"
#include "snapshot/skin/skin_dialog.h"
#include "snapshot/skin/skin_values.h"

#include <algorithm>
#include <optional>

namespace Stillgrab::nsSkin {

namespace {

constexpr COLORREF kControlMaskKey = RGB(255, 0, 0);
constexpr COLORREF kMaskTolerance = 0x101010;

// The lines of a control section by key: keys 1 to the number of key names,
// an empty value skipped.
std::vector<std::pair<int, std::wstring>> NumberedLines(const CIniFile& ini, const std::wstring& section)
{
    std::vector<std::wstring> names;
    ini.GetSection(section, names);
    std::vector<std::pair<int, std::wstring>> out;
    for (size_t i = 1; i <= names.size(); ++i) {
        std::wstring line = ini.GetString(section, std::to_wstring(i), L"");
        if (!line.empty())
            out.emplace_back(static_cast<int>(i), std::move(line));
    }
    return out;
}

// The part of `source` as a new picture; null without a source.
SurfacePtr CutPart(const Surface* source, const RECT& part)
{
    SurfacePtr copy;
    if (!source || !CreateBitmapFromRect(source, &copy, &part))
        return nullptr;
    return copy;
}

RECT SizeOf(const RECT& r)
{
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

void SetFace(LOGFONT& lf, const std::wstring& face)
{
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.c_str(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
}

}  // namespace

LOGFONT CSkinDialog::DialogLogFont() const
{
    LOGFONT lf{};
    HFONT font = m_hWnd ? reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    if (!font || !GetObject(font, sizeof(lf), &lf))
        GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    return lf;
}

std::optional<Region> CSkinDialog::SpriteRegion(const std::wstring& sprite) const
{
    if (sprite.empty())
        return std::nullopt;
    SurfacePtr image = m_imageLists.GetImage(sprite);
    std::optional<Region> region = BitmapToRegion(image.get(), kControlMaskKey, kMaskTolerance);
    if (region && region->IsEmpty())
        return std::nullopt;
    return region;
}

void CSkinDialog::AddControlTip(CWnd& control, const std::wstring& text)
{
    if (!m_toolTip.GetSafeHwnd() || !control.m_hWnd)
        return;
    RECT client{};
    control.GetClientRect(&client);
    m_toolTip.AddTool(&control, text.c_str(), &client, 1);
}

void CSkinDialog::ReplaceControlTip(CWnd& control, const std::wstring& text)
{
    if (!m_toolTip.GetSafeHwnd() || !control.m_hWnd)
        return;
    m_toolTip.DelTool(&control, 1);
    AddControlTip(control, text);
}

void CSkinDialog::CreateControls()
{
    ReadButtons();
    ReadLabels();
    ReadSliders();
    ReadProgresses();
    ReadEdits();
    ReadListBoxes();
    ReadComboBoxes();
}

void CSkinDialog::ReadButtons()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    const std::wstring section = m_skinSection + L"/BUTTONS";
    std::vector<std::wstring> unused;
    ini.GetSection(section, unused);
    const int buttonAlpha = TokenToInt(ini.GetString(m_skinSection, L"ButtonAlpha", L""));
    for (int key = 1;; ++key) {
        std::wstring line = ini.GetString(section, std::to_wstring(key), L"");
        if (line.empty())
            break;
        line = TabsToBlanks(line);
        auto* button = new CSkinButton;
        m_buttons.push_back(SkinControlPtr<::nsSkin::CSkinButton>(button, [](::nsSkin::CSkinButton* p) { delete p; }));
        button->m_nIndex = key - 1;
        button->m_strName = UpperCaseName(ExtractToken(line));
        button->m_rcSkin = ExtractRect(line);
        std::wstring tip = ExtractToken(line);
        button->m_bGroup = TakeGroupPrefix(tip);
        const std::wstring checked = ExtractToken(line);
        const std::wstring maskSprite = UpperCaseName(ExtractToken(line));
        button->m_strImageEnum = ExtractToken(line);
        button->m_strToolTipEnum = ExtractToken(line);
        std::wstring caption = ExtractToken(line);
        const std::wstring fontStyle = ExtractToken(line);
        button->m_strCaptionEnum = ExtractToken(line);
        if (!caption.empty())
            TranslateText(caption, nullptr);
        if (!button->Create(caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, button->m_rcSkin,
                            this, 0)) {
            m_buttons.pop_back();
            continue;
        }
        button->SetStateImages(button->m_rcSkin, m_main.get(), m_over.get(), m_down.get(), m_disabled.get());
        button->SetAlpha(buttonAlpha);
        if (!checked.empty() && checked[0] == L'T')
            button->SetChecked(TRUE);
        if (std::optional<Region> region = SpriteRegion(maskSprite))
            button->SetButtonRgn(&*region, FALSE);
        button->SetDrawCaption(!caption.empty());
        if (!caption.empty())
            if (const SkinFontStyle* style = m_fonts.GetFontStyle(fontStyle))
                ApplyFontStyle(*button, *style);
        TranslateText(tip, nullptr);
        AddControlTip(*button, tip + GetToolTipText(button->m_strName.c_str()));
    }
}

void CSkinDialog::ApplyFontStyle(CSkinButton& button, const SkinFontStyle& style)
{
    button.SetTextColors(style.normalColor, style.hoverColor, style.pressedColor, style.disabledColor,
                         style.shadowColor);
    LOGFONT lf{};
    if (style.font && GetObject(style.font, sizeof(lf), &lf))
        button.SetCaptionFont(&lf);
    button.SetTextShadow(style.shadow ? TRUE : FALSE);
    button.SetTextFormat(static_cast<UINT>(style.format));
    button.SetTextMargins(style.margins);
    button.SetStateTextOffsets(style.hoverOffsets, style.pressedOffsets);
    button.SetShadowOffset(POINT{style.shadowOffsetX, style.shadowOffsetY});
}

void CSkinDialog::CutLabelBackground(CSkinLabel& label, const std::wstring& backgroundEnum)
{
    const std::wstring sprite = backgroundEnum.empty() ? L"" : m_enums.GetItem(backgroundEnum, 0);
    if (!backgroundEnum.empty()) {
        SurfacePtr copy = m_imageLists.GetImage(sprite);
        label.SetBackground(SizeOf(label.m_rcSkin), copy.get());
    } else {
        label.SetBackground(label.m_rcSkin, m_main.get());
    }
}

void CSkinDialog::ReadLabels()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/TEXTINFO")) {
        std::wstring line = text;
        auto* label = new CSkinLabel;
        label->m_nIndex = key - 1;
        label->m_strName = ExtractToken(line);
        const std::wstring face = ExtractToken(line);
        const int bold = ExtractInt(line);
        const int italic = ExtractInt(line);
        const int points = ExtractInt(line);
        const int format = ExtractInt(line);
        const COLORREF color = ExtractColor(line);
        label->m_rcSkin = ExtractRect(line);
        std::wstring caption = ExpandLineBreaks(ExtractToken(line));
        TranslateText(caption, nullptr);
        ExtractToken(line);  // the tooltip: applied by ApplySection
        const std::wstring backgroundEnum = ExtractToken(line);
        const std::wstring marquee = ExtractToken(line);
        m_labels.push_back(SkinControlPtr<::nsSkin::CSkinLabel>(label, [](::nsSkin::CSkinLabel* p) { delete p; }));
        if (!label->Create(caption.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, label->m_rcSkin, this, 0)) {
            m_labels.pop_back();
            continue;
        }
        LOGFONT lf = DialogLogFont();
        if (!face.empty())
            SetFace(lf, face);
        lf.lfWeight = bold ? 700 : 400;
        lf.lfItalic = static_cast<BYTE>(italic);
        lf.lfHeight = ::PointsToHeight(points);
        if (HFONT font = CreateFontIndirect(&lf)) {
            label->SetLabelFont(font);
            DeleteFont(font);
        }
        CutLabelBackground(*label, backgroundEnum);
        label->SetTextColors(color, color, color, color, color);
        label->SetTextFormat(static_cast<UINT>(format));
        label->EnableScrolling(marquee.empty() ? TRUE : TokenToInt(marquee));
        label->SetText(caption);
    }
}

void CSkinDialog::ReadSliders()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/TRACKBARINFO")) {
        std::wstring line = text;
        auto slider = ::nsSkin::MakeSkinControlPtr(new CSkinSlider);
        slider->m_nIndex = key - 1;
        slider->m_strName = UpperCaseName(ExtractToken(line));
        std::wstring thumbs[4];
        for (std::wstring& t : thumbs)
            t = UpperCaseName(ExtractToken(line));
        slider->m_rcSkin = ExtractRect(line);
        const std::wstring orientation = UpperCaseName(ExtractToken(line));
        const int position = ExtractInt(line);
        std::wstring tip = ExtractToken(line);
        const int minimum = ExtractInt(line);
        const int maximum = ExtractInt(line);
        const std::wstring channelEnum = ExtractToken(line);
        const DWORD style = WS_CHILD | WS_VISIBLE | (orientation == L"H" ? TBS_HORZ : TBS_VERT);
        SurfacePtr thumbImages[4];
        bool allFound = true;
        for (int i = 0; i < 4; ++i)
            allFound &= (thumbImages[i] = m_imageLists.GetImage(thumbs[i])) != nullptr;
        if (!allFound || !slider->Create(style, slider->m_rcSkin, this, 0))
            continue;
        const RECT r = slider->m_rcSkin;
        slider->SetImages(CutPart(m_main.get(), r), SizeOf(r), thumbImages[0], thumbImages[1], thumbImages[2],
                          thumbImages[3]);
        if (channelEnum.empty()) {
            slider->SetChannelImages(SizeOf(r), CutPart(m_main.get(), r), CutPart(m_down.get(), r),
                                     CutPart(m_over.get(), r));
        } else {
            SurfacePtr parts[3];
            for (int i = 0; i < 3; ++i)
                parts[i] = m_imageLists.GetImage(m_enums.GetItem(channelEnum, i));
            const RECT whole = parts[0] ? RECT{0, 0, parts[0]->Width(), parts[0]->Height()} : RECT{};
            slider->SetChannelImages(whole, parts[0], parts[1], parts[2]);
        }
        if (maximum != 0)
            slider->SetRange(minimum, maximum);
        slider->SetPosEx(position);
        TranslateText(tip, nullptr);
        AddControlTip(*slider, tip);
        m_sliders.push_back(std::move(slider));
    }
}

void CSkinDialog::ReadProgresses()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/PROGRESSINFO")) {
        std::wstring line = text;
        auto* bar = new CSkinProgress;
        m_progresses.push_back(
            SkinControlPtr<::nsSkin::CSkinProgress>(bar, [](::nsSkin::CSkinProgress* p) { delete p; }));
        bar->m_nIndex = key - 1;
        bar->m_strName = ExtractToken(line);
        std::wstring tip = ExtractToken(line);
        bar->m_rcSkin = ExtractRect(line);
        const std::wstring orientation = ExtractToken(line);
        const std::wstring maskSprite = ExtractToken(line);
        const std::wstring layerEnum = ExtractToken(line);
        const std::wstring notifyMode = ExtractToken(line);
        const int fixed = ExtractInt(line);
        if (!bar->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, bar->m_rcSkin, this, 0)) {
            m_progresses.pop_back();
            continue;
        }
        bar->SetHorizontal(!orientation.empty() && orientation[0] == L'H');
        if (std::optional<Region> region = SpriteRegion(maskSprite))
            bar->SetButtonRgn(&*region, FALSE);
        if (layerEnum.empty()) {
            bar->SetImages(bar->m_rcSkin, m_main.get(), m_down.get(), m_over.get());
        } else {
            SurfacePtr layers[4];
            for (int i = 0; i < 4; ++i)
                layers[i] = m_imageLists.GetImage(m_enums.GetItem(layerEnum, i));
            bar->SetImages(SizeOf(bar->m_rcSkin), layers[0].get(), layers[1].get(), layers[2].get());
            bar->SetThumbImage(layers[3].get());
        }
        bar->SetNotifyWhileDragging(notifyMode.empty() || notifyMode[0] != L'0');
        bar->SetSeekable(fixed == 0);
        TranslateText(tip, nullptr);
        AddControlTip(*bar, tip);
    }
}

void CSkinDialog::ReadEdits()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/EDITS")) {
        std::wstring line = text;
        auto edit = ::nsSkin::MakeSkinControlPtr(new CSkinEdit);
        edit->m_nIndex = key - 1;
        edit->m_strName = UpperCaseName(ExtractToken(line));
        edit->m_rcSkin = ExtractRect(line);
        const COLORREF color = ExtractColor(line);
        const std::wstring tip = ExtractToken(line);
        const int readOnly = ExtractInt(line);
        const std::wstring kept = ExtractToken(line);
        const int number = ExtractInt(line);
        const int password = ExtractInt(line);
        const DWORD extra = static_cast<DWORD>(ExtractInt(line));
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0) |
                            (number ? ES_NUMBER : 0) | (password ? ES_PASSWORD : 0) | extra;
        if (!edit->Create(style, edit->m_rcSkin, this, 0))
            continue;
        edit->SetBackgroundImage(edit->m_rcSkin, m_main.get());
        edit->SetTextColor(color);
        edit->SetKeptValue(kept.empty() ? 1 : TokenToInt(kept));
        if (font)
            edit->SetFont(font, FALSE);
        edit->SetToolTipText(tip.c_str(), TRUE);
        m_edits.push_back(std::move(edit));
    }
}

void CSkinDialog::ReadListBoxes()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/LISTBOXS")) {
        std::wstring line = text;
        auto list = ::nsSkin::MakeSkinControlPtr(new CSkinListBox);
        list->m_nIndex = key - 1;
        ExtractToken(line);  // the name: list boxes are not looked up by name
        list->m_rcSkin = ExtractRect(line);
        const COLORREF color = ExtractColor(line);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT;
        if (!list->Create(style, list->m_rcSkin, this, 0))
            continue;
        list->SetBackgroundImage(list->m_rcSkin, m_main.get());
        list->SetTextColor(color);
        m_listBoxes.push_back(std::move(list));
    }
}

void CSkinDialog::ReadComboBoxes()
{
    if (!m_hWnd)
        return;
    const CIniFile ini(m_skinIniPath);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/COMBOBOXINFO")) {
        std::wstring line = text;
        auto* combo = new CSkinComboBox;
        m_comboBoxes.push_back(
            SkinControlPtr<::nsSkin::CSkinComboBox>(combo, [](::nsSkin::CSkinComboBox* p) { delete p; }));
        combo->m_nIndex = key - 1;
        combo->m_strName = ExtractToken(line);
        combo->m_rcSkin = ExtractRect(line);
        std::wstring tip = ExtractToken(line);
        const bool editable = TakeGroupPrefix(tip);
        const COLORREF caption = ExtractColor(line);
        ::nsSkin::ListColors colors;
        colors.text = ExtractColor(line);
        colors.background = ExtractColor(line);
        colors.selectedText = ExtractColor(line);
        colors.selectedBackground = ExtractColor(line);
        colors.frame = ExtractColor(line);
        const int layered = ExtractInt(line);
        std::wstring stateEnum;
        RECT editRect{};
        if (editable) {
            stateEnum = ExtractToken(line);
            editRect = ExtractRect(line);
        }
        std::vector<std::wstring> items;
        for (std::wstring item = ExtractToken(line); !item.empty(); item = ExtractToken(line)) {
            TranslateText(item, nullptr);
            items.push_back(std::move(item));
        }
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (editable ? ::nsSkin::CBS_SKIN_EDITABLE : 0);
        if (!combo->Create(style, combo->m_rcSkin, this, 0)) {
            m_comboBoxes.pop_back();
            continue;
        }
        for (const std::wstring& item : items)
            combo->AddString(item.c_str());
        if (!editable && !items.empty())
            combo->SelectItem(0);
        combo->SetColors(caption, colors);
        combo->SetLayeredPopup(layered != 0);
        if (editable) {
            SurfacePtr faces[4];
            for (int i = 0; i < 4; ++i)
                faces[i] = m_imageLists.GetImage(m_enums.GetItem(stateEnum, i));
            combo->SetStateImages(SizeOf(combo->m_rcSkin), faces[0].get(), faces[1].get(), faces[2].get(),
                                  faces[3].get());
            combo->SetEditRect(editRect.left, editRect.top, editRect.right, editRect.bottom);
        } else {
            combo->SetStateImages(combo->m_rcSkin, m_main.get(), m_over.get(), m_down.get(), m_disabled.get());
        }
        const LOGFONT lf = DialogLogFont();
        combo->SetCaptionFont(&lf);
        if (font)
            combo->SetEditFont(font);
        TranslateText(tip, nullptr);
        AddControlTip(*combo, tip);
    }
}

void CSkinDialog::LoadStrings()
{
    const CIniFile ini(m_skinIniPath);
    const LOGFONT base = DialogLogFont();
    for (auto& [key, text] : NumberedLines(ini, m_skinSection + L"/STRINGSINFO")) {
        std::wstring line = text;
        auto s = std::make_unique<_STRING_INFO>();
        s->text = ExtractToken(line);
        TranslateText(s->text, nullptr);
        s->rect = ExtractRect(line);
        const int points = ExtractInt(line);
        LOGFONT lf = base;
        lf.lfWeight = ExtractInt(line);
        if (points > 0)
            lf.lfHeight = ::PointsToHeight(points);
        s->font = CreateFontIndirect(&lf);
        s->format = ExtractInt(line);
        s->color = ExtractColor(line);
        if (m_windowType == 0 && m_main)
            CreateBitmapFromRect(m_main.get(), &s->background, &s->rect);
        m_strings.push_back(std::move(s));
    }
}

BOOL CSkinDialog::ApplySection(const wchar_t* sectionName)
{
    const std::wstring section = sectionName ? sectionName : m_skinSection;
    const CIniFile ini(m_skinIniPath);
    auto lineOf = [&](const wchar_t* suffix, int index) {
        return ini.GetString(section + suffix, std::to_wstring(index + 1), L"");
    };
    // Only the tooltip token of a line, translated, made the control's tooltip.
    auto retip = [&](CWnd& control, std::wstring tip) {
        TranslateText(tip, nullptr);
        ReplaceControlTip(control, tip);
        control.Invalidate(TRUE);
    };

    for (const auto& button : m_buttons) {
        std::wstring line = lineOf(L"/BUTTONS", button->m_nIndex);
        if (line.empty() || !button->m_hWnd)
            continue;
        line = TabsToBlanks(line);
        ExtractToken(line);
        ExtractRect(line);
        std::wstring tip = ExtractToken(line);
        TakeGroupPrefix(tip);
        for (int i = 0; i < 4; ++i)
            ExtractToken(line);  // checked, mask and the two enumerations
        std::wstring caption = ExtractToken(line);
        TranslateText(tip, nullptr);
        TranslateText(caption, nullptr);
        button->SetWindowText(caption.c_str());
        ReplaceControlTip(*button, tip);
        button->Invalidate(TRUE);
    }
    for (const auto& slider : m_sliders) {
        std::wstring line = lineOf(L"/TRACKBARINFO", slider->m_nIndex);
        if (line.empty() || !slider->m_hWnd)
            continue;
        for (int i = 0; i < 11; ++i)
            ExtractToken(line);
        retip(*slider, ExtractToken(line));
    }
    for (const auto& label : m_labels) {
        std::wstring line = lineOf(L"/TEXTINFO", label->m_nIndex);
        if (line.empty() || !label->m_hWnd)
            continue;
        for (int i = 0; i < 13; ++i)
            ExtractToken(line);
        std::wstring caption = ExpandLineBreaks(ExtractToken(line));
        std::wstring tip = ExtractToken(line);
        TranslateText(caption, nullptr);
        TranslateText(tip, nullptr);
        if (auto* own = dynamic_cast<CSkinLabel*>(label.get()))
            own->SetTextOnly(caption);
        ReplaceControlTip(*label, tip);
        label->Invalidate(TRUE);
    }
    for (const auto& bar : m_progresses) {
        std::wstring line = lineOf(L"/PROGRESSINFO", bar->m_nIndex);
        if (line.empty() || !bar->m_hWnd)
            continue;
        ExtractToken(line);
        retip(*bar, ExtractToken(line));
    }
    for (const auto& edit : m_edits) {
        std::wstring line = lineOf(L"/EDITS", edit->m_nIndex);
        if (line.empty() || !edit->m_hWnd)
            continue;
        for (int i = 0; i < 8; ++i)
            ExtractToken(line);
        std::wstring tip = ExtractToken(line);
        TranslateText(tip, nullptr);
        edit->SetToolTipText(tip.c_str(), TRUE);
        edit->Invalidate(TRUE);
    }
    for (const auto& list : m_listBoxes) {
        std::wstring line = lineOf(L"/LISTBOXS", list->m_nIndex);
        if (line.empty() || !list->m_hWnd)
            continue;
        for (int i = 0; i < 8; ++i)
            ExtractToken(line);
        retip(*list, ExtractToken(line));
    }
    for (const auto& combo : m_comboBoxes) {
        std::wstring line = lineOf(L"/COMBOBOXINFO", combo->m_nIndex);
        if (line.empty() || !combo->m_hWnd)
            continue;
        for (int i = 0; i < 5; ++i)
            ExtractToken(line);
        std::wstring tip = ExtractToken(line);
        TakeGroupPrefix(tip);
        retip(*combo, tip);
    }
    return TRUE;
}

}  // namespace Stillgrab::nsSkin
