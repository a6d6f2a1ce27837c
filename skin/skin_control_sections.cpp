// The skinned dialog's control sections: making buttons, labels, sliders,
// progress bars, edits, list boxes and combo boxes from their lines, and
// reading the lines again for the controls that exist (a language change).
#include "platform/system/text.h"
#include "skin/enum_manager.h"
#include "skin/font_manager.h"
#include "skin/gdi_routines.h"
#include "skin/image_list_manager.h"
#include "skin/ini_file.h"
#include "skin/skin_button.h"
#include "skin/skin_combobox.h"
#include "skin/skin_dialog.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "skin/skin_listbox.h"
#include "skin/skin_paths.h"
#include "skin/skin_progress.h"
#include "skin/skin_slider.h"
#include "skin/skin_value.h"

#include <optional>

namespace nsSkin {

namespace {

// Controls shaped by a sprite: its red pixels are outside.
constexpr COLORREF kControlMaskKey = RGB(255, 0, 0);
constexpr COLORREF kControlMaskTolerance = 0x101010;
// The tool id every control has in the dialog's tooltip.
constexpr UINT_PTR kControlToolId = 1;

// The window shape a sprite gives; nullopt without a sprite or an inside.
std::optional<Region> SpriteRegion(const std::wstring& sprite)
{
    if (sprite.empty())
        return std::nullopt;
    SurfacePtr image = ImageListManager().GetImage(sprite);
    if (!image)
        return std::nullopt;
    std::optional<Region> region = BitmapToRegion(image.get(), kControlMaskKey, kControlMaskTolerance);
    if (region && region->IsEmpty())
        return std::nullopt;
    return region;
}

// The lines of a control section with their key numbers: keys 1 to the number
// of lines, empty ones skipped, or (buttons) up to the first empty one.
std::vector<std::pair<int, std::wstring>> SectionLines(const CIniFile& ini, const std::wstring& section,
                                                       bool stopAtGap)
{
    std::vector<std::pair<int, std::wstring>> out;
    std::vector<std::wstring> lines;
    ini.GetSection(section, lines);
    for (size_t n = 1; n <= lines.size(); ++n) {
        std::wstring line = ini.GetString(section, std::to_wstring(n), L"");
        if (TrimSkinSpace(line).empty()) {
            if (stopAtGap)
                break;
            continue;
        }
        out.emplace_back(static_cast<int>(n), std::move(line));
    }
    return out;
}

void Skip(std::wstring& line, int tokens)
{
    for (int i = 0; i < tokens; ++i)
        ExtractToken(line);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A /TEXTINFO line's look: font, format and colour.
struct LabelLook {
    FontKey font;
    UINT format = 0;
    COLORREF color = 0;
};

LabelLook ExtractLabelLook(std::wstring& line)
{
    LabelLook look;
    const std::wstring face = ExtractToken(line);
    const int bold = TokenToInt(ExtractToken(line));
    const int italic = TokenToInt(ExtractToken(line));
    const int points = TokenToInt(ExtractToken(line));
    look.font = FontKey(face, points, bold ? 700 : 400, FALSE, italic ? TRUE : FALSE);
    look.format = static_cast<UINT>(ParseFormatNumber(ExtractToken(line)));
    look.color = ExtractColor(line);
    return look;
}

// A button's tip: the item of its tip enumeration for the state it shows, or
// the tip of its line when it has none (it had no state yet, or no enumeration).
std::wstring ButtonTip(const CSkinButton& button, std::wstring lineTip)
{
    if (button.m_strToolTipEnum.empty() || button.m_nStateValue < 0)
        return lineTip;
    std::wstring byState = GetSkinEnumItem(button.m_strToolTipEnum, button.m_nStateValue);
    return byState.empty() ? lineTip : byState;
}

}  // namespace

void CSkinDialog::AddControlTip(CWnd& control, const std::wstring& text)
{
    if (!m_toolTip.GetSafeHwnd() || !control.m_hWnd)
        return;
    RECT client{};
    control.GetClientRect(&client);
    m_toolTip.AddTool(&control, text.c_str(), &client, kControlToolId);
}

void CSkinDialog::CutLabelBackground(CSkinLabel& label, const std::wstring& backgroundEnum)
{
    const std::wstring sprite = backgroundEnum.empty() ? L"" : EnumManager().GetItem(backgroundEnum, 0);
    if (!sprite.empty()) {
        RECT part{};
        SurfacePtr sheet = ImageListManager().GetSpriteRect(sprite, part);
        label.SetBackground(part, sheet);
    } else {
        label.SetBackground(label.m_rcSkin, MainImage());
    }
}

void CSkinDialog::ButtonImagesFromDialog(CSkinButton& button)
{
    const RECT& r = button.m_rcSkin;
    button.SetStateImages(r.left, r.top, r.right, r.bottom, MainImage(), OverImage(), DownImage(), DisabledImage());
}

void CSkinDialog::ApplyButtonCaption(CSkinButton& button, std::wstring caption, const std::wstring& fontStyle)
{
    if (caption.empty())
        return;
    TranslateText(caption, nullptr);
    button.SetWindowText(caption.c_str());
    if (const SkinFontStyle* style = FontManager().GetFontStyle(fontStyle))
        button.ApplyFontStyle(*style);
}

void CSkinDialog::CreateControls()
{
    if (!m_hWnd)
        return;
    CIniFile ini(SkinFile());
    const int buttonAlpha = TokenToInt(TrimSkinSpace(ini.GetString(m_skinSection, L"ButtonAlpha", L"")));
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/BUTTONS", true)) {
        std::wstring line = TabsToBlanks(text);
        auto button = MakeSkinControlPtr(new CSkinButton);
        button->m_nIndex = key - 1;
        button->m_strName = UpperCaseName(ExtractToken(line));
        button->m_rcSkin = ExtractRect(line);
        std::wstring tip = ExtractToken(line);
        button->m_bGroup = TakeGroupPrefix(tip);
        const std::wstring checked = ExtractToken(line);
        const std::wstring maskSprite = UpperCaseName(ExtractToken(line));
        button->m_strImageEnum = ExtractToken(line);
        button->m_strToolTipEnum = ExtractToken(line);
        const std::wstring caption = ExtractToken(line);
        const std::wstring fontStyle = ExtractToken(line);
        button->m_strCaptionEnum = ExtractToken(line);
        if (!button->Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, button->m_rcSkin, this, 0))
            continue;
        ButtonImagesFromDialog(*button);
        button->SetAlpha(buttonAlpha);
        if (!checked.empty() && checked[0] == L'T')
            button->SetChecked(TRUE);
        if (std::optional<Region> region = SpriteRegion(maskSprite))
            button->SetButtonRgn(&*region, FALSE);
        ApplyButtonCaption(*button, caption, fontStyle);
        TranslateText(tip, nullptr);
        AddControlTip(*button, tip + GetToolTipText(button->m_strName.c_str()));
        m_buttons.push_back(std::move(button));
    }

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/TEXTINFO", false)) {
        std::wstring line = text;
        auto label = MakeSkinControlPtr(new CSkinLabel);
        label->m_nIndex = key - 1;
        label->m_strName = ExtractToken(line);
        const LabelLook look = ExtractLabelLook(line);
        label->m_rcSkin = ExtractRect(line);
        std::wstring caption = ExpandLineBreaks(ExtractToken(line));
        TranslateText(caption, nullptr);
        ExtractToken(line);  // the tooltip: a language change applies it
        const std::wstring backgroundEnum = ExtractToken(line);
        const std::wstring marquee = ExtractToken(line);
        if (!label->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, label->m_rcSkin, this, 0))
            continue;
        CutLabelBackground(*label, backgroundEnum);
        label->SetTextColors(look.color, look.color, look.color, look.color, look.color);
        label->SetFontKey(look.font);
        label->SetTextFormat(look.format);
        label->EnableScrolling(marquee.empty() ? TRUE : TokenToInt(marquee));
        label->SetText(caption);
        m_labels.push_back(std::move(label));
    }

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/TRACKBARINFO", false)) {
        std::wstring line = text;
        const std::wstring name = UpperCaseName(ExtractToken(line));
        SurfacePtr thumbs[4];
        bool allThumbs = true;
        for (SurfacePtr& thumb : thumbs)
            allThumbs &= (thumb = ImageListManager().GetImage(UpperCaseName(ExtractToken(line)))) != nullptr;
        // A slider without its four thumbs is not made at all.
        if (!allThumbs)
            continue;
        auto slider = MakeSkinControlPtr(new CSkinSlider);
        slider->m_nIndex = key - 1;
        slider->m_strName = name;
        slider->m_rcSkin = ExtractRect(line);
        const std::wstring orientation = UpperCaseName(ExtractToken(line));
        const int position = TokenToInt(ExtractToken(line));
        std::wstring tip = ExtractToken(line);
        const int minimum = TokenToInt(ExtractToken(line));
        const int maximum = TokenToInt(ExtractToken(line));
        const std::wstring channelEnum = ExtractToken(line);
        const DWORD style = WS_CHILD | WS_VISIBLE | (orientation == L"H" ? TBS_HORZ : TBS_VERT);
        if (!slider->Create(style, slider->m_rcSkin, this, 0))
            continue;
        const RECT& r = slider->m_rcSkin;
        slider->SetImages(MainImage(), r, thumbs[0], thumbs[1], thumbs[2], thumbs[3]);
        if (channelEnum.empty()) {
            slider->SetChannelImages(r, MainImage(), DownImage(), OverImage());
        } else {
            SurfacePtr parts[3];
            for (int i = 0; i < 3; ++i)
                parts[i] = ImageListManager().GetImage(EnumManager().GetItem(channelEnum, i));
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

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/PROGRESSINFO", false)) {
        std::wstring line = text;
        auto bar = MakeSkinControlPtr(new CSkinProgress);
        bar->m_nIndex = key - 1;
        bar->m_strName = ExtractToken(line);
        std::wstring tip = ExtractToken(line);
        bar->m_rcSkin = ExtractRect(line);
        const std::wstring orientation = ExtractToken(line);
        const std::wstring maskSprite = ExtractToken(line);
        const std::wstring layerEnum = ExtractToken(line);
        const std::wstring notifyMode = ExtractToken(line);
        const int fixed = TokenToInt(ExtractToken(line));
        if (!bar->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, bar->m_rcSkin, this, 0))
            continue;
        bar->SetHorizontal(!orientation.empty() && orientation[0] == L'H');
        if (std::optional<Region> region = SpriteRegion(maskSprite))
            bar->SetButtonRgn(&*region, FALSE);
        if (layerEnum.empty()) {
            bar->SetImages(bar->m_rcSkin, MainImage(), DownImage(), OverImage());
        } else {
            // The enumeration names the background, the bar, the limit and the thumb.
            constexpr int layers[4] = {CBitmapProgress::LAYER_BACKGROUND, CBitmapProgress::LAYER_BAR,
                                       CBitmapProgress::LAYER_LIMIT, CBitmapProgress::LAYER_THUMB};
            for (int i = 0; i < 4; ++i) {
                RECT part{};
                SurfacePtr sheet = ImageListManager().GetSpriteRect(EnumManager().GetItem(layerEnum, i), part);
                bar->SetLayer(layers[i], sheet, part);
            }
            bar->ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
        }
        bar->SetNotifyWhileDragging(notifyMode.empty() || notifyMode[0] != L'0');
        bar->SetSeekable(fixed == 0);
        TranslateText(tip, nullptr);
        AddControlTip(*bar, tip);
        m_progresses.push_back(std::move(bar));
    }

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/EDITS", false)) {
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
        if (dialogFont)
            edit->SetFont(dialogFont, FALSE);
        edit->SetToolTipText(tip.c_str(), TRUE);
        m_edits.push_back(std::move(edit));
    }

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/LISTBOXS", false)) {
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

    for (auto& [key, text] : SectionLines(ini, m_skinSection + L"/COMBOBOXINFO", false)) {
        std::wstring line = text;
        auto box = MakeSkinControlPtr(new CSkinComboBox);
        box->m_nIndex = key - 1;
        box->m_strName = ExtractToken(line);
        box->m_rcSkin = ExtractRect(line);
        std::wstring tip = ExtractToken(line);
        const bool editable = TakeGroupPrefix(tip);
        const COLORREF caption = ExtractColor(line);
        ListColors colors;
        colors.text = ExtractColor(line);
        colors.background = ExtractColor(line);
        colors.selectedText = ExtractColor(line);
        colors.selectedBackground = ExtractColor(line);
        colors.frame = ExtractColor(line);
        const int layered = TokenToInt(ExtractToken(line));
        const std::wstring imageEnum = ExtractToken(line);
        const RECT editRect = ExtractRect(line);
        std::vector<std::wstring> items;
        for (std::wstring item = ExtractToken(line); !item.empty(); item = ExtractToken(line))
            items.push_back(std::move(item));
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (editable ? CBS_SKIN_EDITABLE : 0);
        if (!box->Create(style, box->m_rcSkin, this, 0))
            continue;
        if (editable && !imageEnum.empty()) {
            RECT parts[4]{};
            SurfacePtr sheet;
            for (int i = 0; i < 4; ++i)
                sheet = ImageListManager().GetSpriteRect(EnumManager().GetItem(imageEnum, i), parts[i]);
            box->SetSheetImages(sheet, parts[0], parts[1], parts[2], parts[3]);
        } else {
            const RECT& r = box->m_rcSkin;
            box->SetStateImages(r.left, r.top, r.right, r.bottom, MainImage(), OverImage(), DownImage(),
                                DisabledImage());
        }
        box->SetColors(caption, colors);
        box->SetLayeredPopup(layered != 0);
        // An edit part of no size would hide the text: the default place stays.
        if (editable && editRect.right > editRect.left && editRect.bottom > editRect.top)
            box->SetEditRect(editRect.left, editRect.top, editRect.right, editRect.bottom);
        if (dialogFont) {
            box->SetFont(dialogFont, FALSE);
            box->SetEditFont(dialogFont);
        }
        for (std::wstring& item : items) {
            TranslateText(item, nullptr);
            box->AddString(item.c_str());
        }
        // A box without an edit shows its first item (its window was made before the items).
        if (!editable)
            box->SelectItem(0);
        TranslateText(tip, nullptr);
        AddControlTip(*box, tip);
        m_comboBoxes.push_back(std::move(box));
    }
}

void CSkinDialog::ApplyControlSections(const wchar_t* sectionName)
{
    const std::wstring section = sectionName ? sectionName : m_skinSection;
    CIniFile ini(SkinFile());
    // The control's line in `section`; empty when it has none.
    auto lineOf = [&](const wchar_t* suffix, int index) {
        std::wstring line = ini.GetString(section + suffix, std::to_wstring(index + 1), L"");
        return TrimSkinSpace(line).empty() ? std::wstring() : line;
    };
    auto place = [&](CWnd& control, RECT& skinRect, const RECT& fresh) {
        if (SameRect(fresh, skinRect))
            return false;
        skinRect = fresh;
        const RECT r = m_windowType == 0 ? MapSkinRect(fresh) : fresh;
        control.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        return true;
    };
    auto translated = [&](std::wstring text) {
        TranslateText(text, nullptr);
        return text;
    };

    for (const auto& button : m_buttons) {
        std::wstring line = TabsToBlanks(lineOf(L"/BUTTONS", button->m_nIndex));
        if (line.empty() || !button->m_hWnd)
            continue;
        ExtractToken(line);
        place(*button, button->m_rcSkin, ExtractRect(line));
        std::wstring tip = ExtractToken(line);
        TakeGroupPrefix(tip);
        Skip(line, 4);  // checked, mask and the picture and tooltip enumerations
        const std::wstring caption = ExtractToken(line);
        const std::wstring fontStyle = ExtractToken(line);
        ApplyButtonCaption(*button, caption, fontStyle);
        AddControlTip(*button, translated(ButtonTip(*button, tip)) + GetToolTipText(button->m_strName.c_str()));
    }

    for (const auto& slider : m_sliders) {
        std::wstring line = lineOf(L"/TRACKBARINFO", slider->m_nIndex);
        if (line.empty() || !slider->m_hWnd)
            continue;
        Skip(line, 5);  // name and thumbs
        place(*slider, slider->m_rcSkin, ExtractRect(line));
        Skip(line, 2);  // orientation and position
        AddControlTip(*slider, translated(ExtractToken(line)));
    }

    for (const auto& label : m_labels) {
        std::wstring line = lineOf(L"/TEXTINFO", label->m_nIndex);
        if (line.empty() || !label->m_hWnd)
            continue;
        ExtractToken(line);
        const LabelLook look = ExtractLabelLook(line);
        const RECT fresh = ExtractRect(line);
        std::wstring caption = ExpandLineBreaks(ExtractToken(line));
        const std::wstring tip = ExtractToken(line);
        const std::wstring backgroundEnum = ExtractToken(line);
        if (place(*label, label->m_rcSkin, fresh))
            CutLabelBackground(*label, backgroundEnum);
        label->SetFontKey(look.font);
        label->SetTextFormat(look.format);
        TranslateText(caption, nullptr);
        label->SetText(caption);
        AddControlTip(*label, translated(tip));
    }

    for (const auto& bar : m_progresses) {
        std::wstring line = lineOf(L"/PROGRESSINFO", bar->m_nIndex);
        if (line.empty() || !bar->m_hWnd)
            continue;
        ExtractToken(line);
        AddControlTip(*bar, translated(ExtractToken(line)));
    }

    // Token 9 of an edit or list-box line is its tooltip.
    for (const auto& edit : m_edits) {
        std::wstring line = lineOf(L"/EDITS", edit->m_nIndex);
        if (line.empty() || !edit->m_hWnd)
            continue;
        Skip(line, 8);
        edit->SetToolTipText(translated(ExtractToken(line)).c_str(), TRUE);
    }
    for (const auto& list : m_listBoxes) {
        std::wstring line = lineOf(L"/LISTBOXS", list->m_nIndex);
        if (line.empty() || !list->m_hWnd)
            continue;
        Skip(line, 8);
        AddControlTip(*list, translated(ExtractToken(line)));
    }

    for (const auto& box : m_comboBoxes) {
        std::wstring line = lineOf(L"/COMBOBOXINFO", box->m_nIndex);
        if (line.empty() || !box->m_hWnd)
            continue;
        Skip(line, 5);  // name and rectangle
        std::wstring tip = ExtractToken(line);
        TakeGroupPrefix(tip);
        AddControlTip(*box, translated(tip));
        for (int i = 0; i < 6; ++i)
            ExtractColor(line);
        Skip(line, 2);  // layered list and picture enumeration
        ExtractRect(line);
        std::vector<std::wstring> items;
        for (std::wstring item = ExtractToken(line); !item.empty(); item = ExtractToken(line))
            items.push_back(translated(std::move(item)));
        // The skin's own items in the current language; a box the dialog filled
        // with a list of its own (another count) keeps it. The choice stays.
        if (items.empty() || static_cast<int>(items.size()) != box->GetCount() || items == box->GetItems())
            continue;
        const int selection = box->GetCurSel();
        box->ResetContent();
        for (const std::wstring& item : items)
            box->AddString(item.c_str());
        box->SelectItem(selection);
    }
}

}  // namespace nsSkin
