// The skinned dialog's control sections: making buttons, labels, sliders,
// progress bars, edits, list boxes and combo boxes from their lines, and
// reading the lines again for the controls that exist (a language change).
#include "platform/system/text.h"
#include "skin/control_lines.h"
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
// Colour tolerance passed with the key to BitmapToRegion.
constexpr COLORREF kControlMaskTolerance = 0x101010;
// The tool id every control has in the dialog's tooltip.
constexpr UINT_PTR kControlToolId = 1;

// Compares all four edges; lets a control whose skin rectangle did not change stay where it is.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

FontKey LabelFont(const LabelLine& line)
{
    // Bold lines get weight 700, others 400; the italic flag follows the line.
    return FontKey(line.face, line.points, line.bold ? 700 : 400, FALSE, line.italic ? TRUE : FALSE);
}

// A button's tip: the item of its tip enumeration for the state it shows, or
// the tip of its line when it has none (it had no state yet, or no enumeration).
std::wstring ButtonTip(const CSkinButton& button, std::wstring lineTip)
{
    // E.g. a tip enumeration and state value 2 give that enumeration's item 2; an empty item also
    // falls back to the line's tip.
    if (button.m_strToolTipEnum.empty() || button.m_nStateValue < 0)
        return lineTip;
    std::wstring byState = GetSkinEnumItem(button.m_strToolTipEnum, button.m_nStateValue);
    return byState.empty() ? lineTip : byState;
}

}  // namespace

SurfacePtr CSkinDialog::SpriteImage(const std::wstring& name) const
{
    return ImageListManager().GetImage(name);
}

std::wstring CSkinDialog::EnumItem(const std::wstring& enumName, int index) const
{
    return EnumManager().GetItem(enumName, index);
}

std::optional<Region> CSkinDialog::SpriteRegion(const std::wstring& sprite) const
{
    // Each failure gives no region, so the control keeps its rectangular window: no sprite name,
    // no such picture, or a picture leaving no pixels outside the mask.
    if (sprite.empty())
        return std::nullopt;
    SurfacePtr image = SpriteImage(sprite);
    if (!image)
        return std::nullopt;
    std::optional<Region> region = BitmapToRegion(image.get(), kControlMaskKey, kControlMaskTolerance);
    if (region && region->IsEmpty())
        return std::nullopt;
    return region;
}

void CSkinDialog::AddControlTip(CWnd& control, const std::wstring& text)
{
    // Skipped before the dialog's tooltip or the control's window exists.
    if (!m_toolTip.GetSafeHwnd() || !control.m_hWnd)
        return;
    RECT client{};
    control.GetClientRect(&client);
    // The tool covers the control's whole client area, under the same id each time.
    m_toolTip.AddTool(&control, text.c_str(), &client, kControlToolId);
}

void CSkinDialog::CutLabelBackground(CSkinLabel& label, const std::wstring& backgroundEnum)
{
    // The first item of the background enumeration names a sprite whose sheet and part become the
    // label's background; with no enumeration, or an empty item, the label shows its own rectangle
    // of the dialog's main picture.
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
    // The four state pictures are the dialog's main, over, down and disabled pictures, each cut at
    // the button's skin rectangle.
    button.SetStateImages(r.left, r.top, r.right, r.bottom, MainImage(), OverImage(), DownImage(), DisabledImage());
}

void CSkinDialog::ApplyButtonCaption(CSkinButton& button, std::wstring caption, const std::wstring& fontStyle)
{
    // An empty caption leaves the window text and font as they are; an unknown font style keeps
    // the font while the caption is still set.
    if (caption.empty())
        return;
    TranslateText(caption, nullptr);
    button.SetWindowText(caption.c_str());
    if (const SkinFontStyle* style = FontManager().GetFontStyle(fontStyle))
        button.ApplyFontStyle(*style);
}

std::vector<std::pair<int, std::wstring>> CSkinDialog::ControlLines(const CIniFile& ini, const wchar_t* suffix,
                                                                     bool stopAtGap) const
{
    // The section read is the dialog's skin section plus the suffix, e.g. its name followed by
    // "/BUTTONS".
    return ControlSectionLines(ini, m_skinSection + suffix, m_reading.keys, stopAtGap);
}

void CSkinDialog::CreateControls()
{
    // Needs the dialog window, as every control is made as its child.
    if (!m_hWnd)
        return;
    const CIniFile ini(SkinFile());
    // Kinds are made in this order, so buttons come first in the dialog's child order and hence in
    // its tab order.
    CreateButtons(ini);
    CreateLabels(ini);
    CreateSliders(ini);
    CreateProgresses(ini);
    CreateEdits(ini);
    CreateListBoxes(ini);
    CreateComboBoxes(ini);
}

void CSkinDialog::TakeButtonLine(CSkinButton& button, int key, const ButtonLine& line)
{
    // Keys count from 1, so key 3 gives m_nIndex 2; ApplyControlSections finds the line again
    // under m_nIndex + 1.
    button.m_nIndex = key - 1;
    button.m_strName = line.name;
    button.m_rcSkin = line.rect;
    button.m_bGroup = line.group;
    button.m_strImageEnum = line.imageEnum;
    button.m_strToolTipEnum = line.tipEnum;
    button.m_strCaptionEnum = line.captionEnum;
    // A button with a caption, caption enumeration, tip or tip enumeration is a keyboard stop; one
    // with none of them is not.
    button.m_bKeyboardStop = !line.caption.empty() || !line.captionEnum.empty() || !line.tip.empty() ||
                                     !line.tipEnum.empty()
                                 ? TRUE
                                 : FALSE;
}

void CSkinDialog::CreateButtons(const CIniFile& ini)
{
    // ButtonAlpha is read once for the dialog; every button gets it, and a non-zero value makes
    // its state changes cross-fade.
    const int buttonAlpha = TokenToInt(TrimSkinSpace(ini.GetString(m_skinSection, L"ButtonAlpha", L"")));
    for (auto& [key, text] : ControlLines(ini, L"/BUTTONS", true)) {
        const ButtonLine b = ParseButtonLine(text, m_reading);
        auto button = MakeSkinControlPtr(new CSkinButton);
        TakeButtonLine(*button, key, b);
        // A button whose window cannot be made is dropped with its line; the loop goes on with the
        // next.
        if (!button->Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, button->m_rcSkin, this, 0))
            continue;
        ButtonImagesFromDialog(*button);
        button->SetAlpha(buttonAlpha);
        // The checked field counts as true only when it starts with a capital T.
        if (!b.checked.empty() && b.checked[0] == L'T')
            button->SetChecked(TRUE);
        if (std::optional<Region> region = SpriteRegion(b.maskSprite))
            button->SetButtonRgn(&*region, FALSE);
        ApplyButtonCaption(*button, b.caption, b.fontStyle);
        std::wstring tip = b.tip;
        TranslateText(tip, nullptr);
        // The line's translated tip is followed by the text GetToolTipText gives for the button's
        // name.
        AddControlTip(*button, tip + GetToolTipText(button->m_strName.c_str()));
        m_buttons.push_back(std::move(button));
    }
}

void CSkinDialog::CreateLabels(const CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/TEXTINFO")) {
        // The tooltip waits for a language change to be applied.
        const LabelLine l = ParseLabelLine(text, m_reading);
        auto label = MakeSkinControlPtr(new CSkinLabel);
        label->m_nIndex = key - 1;
        label->m_strName = l.name;
        label->m_rcSkin = l.rect;
        std::wstring caption = l.caption;
        // Translated before the window is made, and set only after background, colours, font and
        // format.
        TranslateText(caption, nullptr);
        if (!label->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, label->m_rcSkin, this, 0))
            continue;
        CutLabelBackground(*label, l.backgroundEnum);
        // One colour for every state and for the shadow.
        label->SetTextColors(l.color, l.color, l.color, l.color, l.color);
        label->SetFontKey(LabelFont(l));
        label->SetTextFormat(l.format);
        // An empty marquee field turns scrolling on; otherwise its number decides.
        label->EnableScrolling(l.marquee.empty() ? TRUE : TokenToInt(l.marquee));
        label->SetText(caption);
        m_labels.push_back(std::move(label));
    }
}

void CSkinDialog::CreateSliders(const CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/TRACKBARINFO")) {
        const SliderLine l = ParseSliderLine(text, m_reading);
        SurfacePtr thumbs[4];
        bool allThumbs = true;
        // &= does not short-circuit, so all four thumbs are fetched even after one is missing.
        for (int i = 0; i < 4; ++i)
            allThumbs &= (thumbs[i] = ImageListManager().GetImage(l.thumbs[i])) != nullptr;
        // A slider without its four thumbs is not made at all.
        if (!allThumbs)
            continue;
        auto slider = MakeSkinControlPtr(new CSkinSlider);
        slider->m_nIndex = key - 1;
        slider->m_strName = l.name;
        slider->m_rcSkin = l.rect;
        // Only exactly "H" makes the slider horizontal; any other orientation is vertical.
        const DWORD style = WS_CHILD | WS_VISIBLE | (l.orientation == L"H" ? TBS_HORZ : TBS_VERT);
        if (!slider->Create(style, slider->m_rcSkin, this, 0))
            continue;
        const RECT& r = slider->m_rcSkin;
        slider->SetImages(MainImage(), r, thumbs[0], thumbs[1], thumbs[2], thumbs[3]);
        // Without a channel enumeration the channel is cut from the main, down and over pictures
        // at the slider's rectangle.
        if (l.channelEnum.empty())
            slider->SetChannelImages(r, MainImage(), DownImage(), OverImage());
        else
            SetChannelSprites(*slider, l.channelEnum);
        FinishSlider(*slider, l);
        m_sliders.push_back(std::move(slider));
    }
}

void CSkinDialog::SetChannelSprites(CSkinSlider& slider, const std::wstring& channelEnum)
{
    SurfacePtr parts[3];
    // Items 0 to 2 of the enumeration name the three channel sprites.
    for (int i = 0; i < 3; ++i)
        parts[i] = SpriteImage(EnumItem(channelEnum, i));
    // The channel rectangle is the whole first picture, e.g. (0,0)-(200,8) for a 200x8 sprite;
    // without that picture it is empty.
    const RECT whole = parts[0] ? RECT{0, 0, parts[0]->Width(), parts[0]->Height()} : RECT{};
    slider.SetChannelImages(whole, parts[0], parts[1], parts[2]);
}

void CSkinDialog::FinishSlider(CSkinSlider& slider, const SliderLine& line)
{
    // A maximum of 0 leaves the slider's own range; the position is set either way.
    if (line.maximum != 0)
        slider.SetRange(line.minimum, line.maximum);
    slider.SetPosEx(line.position);
    std::wstring tip = line.tip;
    TranslateText(tip, nullptr);
    AddControlTip(slider, tip);
}

void CSkinDialog::CreateProgresses(const CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/PROGRESSINFO")) {
        const ProgressLine l = ParseProgressLine(text, m_reading);
        auto bar = MakeSkinControlPtr(new CSkinProgress);
        bar->m_nIndex = key - 1;
        bar->m_strName = l.name;
        bar->m_rcSkin = l.rect;
        if (!bar->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, bar->m_rcSkin, this, 0))
            continue;
        // Horizontal when the orientation starts with 'H'; an empty field gives vertical.
        bar->SetHorizontal(!l.orientation.empty() && l.orientation[0] == L'H');
        if (std::optional<Region> region = SpriteRegion(l.maskSprite))
            bar->SetButtonRgn(&*region, FALSE);
        if (l.layerEnum.empty()) {
            // Without a layer enumeration the bar's pictures are the main, down and over pictures
            // at its rectangle.
            bar->SetImages(bar->m_rcSkin, MainImage(), DownImage(), OverImage());
        } else {
            // The enumeration names the background, the bar, the limit and the thumb.
            constexpr int layers[4] = {CBitmapProgress::LAYER_BACKGROUND, CBitmapProgress::LAYER_BAR,
                                       CBitmapProgress::LAYER_LIMIT, CBitmapProgress::LAYER_THUMB};
            for (int i = 0; i < 4; ++i) {
                RECT part{};
                // Item i of the enumeration names the sprite for layers[i].
                SurfacePtr sheet = ImageListManager().GetSpriteRect(EnumManager().GetItem(l.layerEnum, i), part);
                bar->SetLayer(layers[i], sheet, part);
            }
            // Only a layered bar loses WS_BORDER and WS_TABSTOP.
            bar->ModifyStyle(WS_BORDER | WS_TABSTOP, 0);
        }
        FinishProgress(*bar, l);
        m_progresses.push_back(std::move(bar));
    }
}

void CSkinDialog::FinishProgress(CSkinProgress& bar, const ProgressLine& line)
{
    // Notifies during a drag unless the field starts with '0'; an empty field notifies.
    bar.SetNotifyWhileDragging(line.notifyMode.empty() || line.notifyMode[0] != L'0');
    // Seekable only when the line's fixed value is 0.
    bar.SetSeekable(line.fixed == 0);
    std::wstring tip = line.tip;
    TranslateText(tip, nullptr);
    AddControlTip(bar, tip);
}

void CSkinDialog::CreateEdits(const CIniFile& ini)
{
    // The dialog's font is asked for once and given to each edit; a null font leaves the edit's
    // own.
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    for (auto& [key, text] : ControlLines(ini, L"/EDITS")) {
        const EditLine l = ParseEditLine(text, m_reading);
        auto edit = MakeSkinControlPtr(new CSkinEdit);
        edit->m_nIndex = key - 1;
        edit->m_strName = l.name;
        edit->m_rcSkin = l.rect;
        // The line's extra style bits are or-ed in as they are.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (l.readOnly ? ES_READONLY : 0) |
                            (l.number ? ES_NUMBER : 0) | (l.password ? ES_PASSWORD : 0) | l.extraStyle;
        if (!edit->Create(style, edit->m_rcSkin, this, 0))
            continue;
        edit->SetBackgroundImage(edit->m_rcSkin, MainImage().get());
        edit->SetTextColor(l.color);
        // An empty kept field gives 1.
        edit->SetKeptValue(l.kept.empty() ? 1 : TokenToInt(l.kept));
        if (dialogFont)
            edit->SetFont(dialogFont, FALSE);
        // The tip is handed over as written here; ApplyControlSections sets a translated one.
        edit->SetToolTipText(l.tip.c_str(), TRUE);
        m_edits.push_back(std::move(edit));
    }
}

void CSkinDialog::CreateListBoxes(const CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/LISTBOXS")) {
        // The name is not kept: list boxes are not looked up by name.
        const ListBoxLine l = ParseListBoxLine(text, m_reading);
        auto list = MakeSkinControlPtr(new CSkinListBox);
        list->m_nIndex = key - 1;
        list->m_rcSkin = l.rect;
        // LBS_SORT keeps the strings sorted and LBS_NOTIFY makes the box send its notices to the
        // dialog; no tooltip is added until ApplyControlSections.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT;
        if (!list->Create(style, list->m_rcSkin, this, 0))
            continue;
        list->SetBackgroundImage(list->m_rcSkin, MainImage().get());
        list->SetTextColor(l.color);
        m_listBoxes.push_back(std::move(list));
    }
}

void CSkinDialog::CreateComboBoxes(const CIniFile& ini)
{
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    for (auto& [key, text] : ControlLines(ini, L"/COMBOBOXINFO")) {
        ComboLine l = ParseComboLine(text, m_reading);
        auto box = MakeSkinControlPtr(new CSkinComboBox);
        box->m_nIndex = key - 1;
        box->m_strName = l.name;
        box->m_rcSkin = l.rect;
        // The editable bit decides whether Create makes the inner edit, follow timer and history.
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (l.editable ? CBS_SKIN_EDITABLE : 0);
        if (!box->Create(style, box->m_rcSkin, this, 0))
            continue;
        // An editable box with an image enumeration takes its four state parts from that
        // enumeration's first four sprites; the sheet passed is the one returned for the fourth.
        if (l.editable && !l.imageEnum.empty()) {
            RECT parts[4]{};
            SurfacePtr sheet;
            for (int i = 0; i < 4; ++i)
                sheet = ImageListManager().GetSpriteRect(EnumManager().GetItem(l.imageEnum, i), parts[i]);
            box->SetSheetImages(sheet, parts[0], parts[1], parts[2], parts[3]);
        } else {
            // Otherwise the states are cut from the dialog's four pictures at the box's rectangle.
            const RECT& r = box->m_rcSkin;
            box->SetStateImages(r.left, r.top, r.right, r.bottom, MainImage(), OverImage(), DownImage(),
                                DisabledImage());
        }
        // One caption colour for normal, hover and pressed, plus the popup list's colours.
        box->SetColors(l.caption, l.colors);
        box->SetLayeredPopup(l.layered != 0);
        // An edit part of no size would hide the text: the default place stays.
        const RECT& e = l.editRect;
        if (l.editable && e.right > e.left && e.bottom > e.top)
            box->SetEditRect(e.left, e.top, e.right, e.bottom);
        if (dialogFont) {
            // The dialog's font goes to the caption and to the inner edit.
            box->SetFont(dialogFont, FALSE);
            box->SetEditFont(dialogFont);
        }
        for (std::wstring& item : l.items) {
            // Each item is translated in place before it is added.
            TranslateText(item, nullptr);
            box->AddString(item.c_str());
        }
        // A box without an edit shows its first item (its window was made before the items).
        if (!l.editable)
            box->SelectItem(0);
        TranslateText(l.tip, nullptr);
        AddControlTip(*box, l.tip);
        m_comboBoxes.push_back(std::move(box));
    }
}

void CSkinDialog::ApplyControlSections(const wchar_t* sectionName)
{
    // Null means the dialog's own skin section; another name reads that section's lines for the
    // controls already made.
    const std::wstring section = sectionName ? sectionName : m_skinSection;
    CIniFile ini(SkinFile());
    // The control's line in `section`; empty when it has none.
    auto lineOf = [&](const wchar_t* suffix, int index) {
        // Lines are keyed by index + 1, the key the control was made from; a line of only spaces
        // counts as missing and the control is left alone.
        std::wstring line = ini.GetString(section + suffix, std::to_wstring(index + 1), L"");
        return TrimSkinSpace(line).empty() ? std::wstring() : line;
    };
    auto place = [&](CWnd& control, RECT& skinRect, const RECT& fresh) {
        // An unchanged rectangle answers false and moves nothing.
        if (SameRect(fresh, skinRect))
            return false;
        skinRect = fresh;
        // For window type 0 skin coordinates go through MapSkinRect first; other types use them as
        // they are; FALSE means no repaint during the move.
        const RECT r = m_windowType == 0 ? MapSkinRect(fresh) : fresh;
        control.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        return true;
    };
    // Works on a copy, so the parsed line fields stay untranslated.
    auto translated = [&](std::wstring text) {
        TranslateText(text, nullptr);
        return text;
    };

    for (const auto& button : m_buttons) {
        std::wstring text = lineOf(L"/BUTTONS", button->m_nIndex);
        if (text.empty() || !button->m_hWnd)
            continue;
        const ButtonLine b = ParseButtonLine(text, m_reading);
        // The move happens even when the line has no caption; ApplyButtonCaption ignores an empty
        // one.
        place(*button, button->m_rcSkin, b.rect);
        ApplyButtonCaption(*button, b.caption, b.fontStyle);
        // The tip now follows the state the button shows, through ButtonTip.
        AddControlTip(*button, translated(ButtonTip(*button, b.tip)) + GetToolTipText(button->m_strName.c_str()));
    }

    for (const auto& slider : m_sliders) {
        std::wstring text = lineOf(L"/TRACKBARINFO", slider->m_nIndex);
        if (text.empty() || !slider->m_hWnd)
            continue;
        const SliderLine l = ParseSliderLine(text, m_reading);
        place(*slider, slider->m_rcSkin, l.rect);
        AddControlTip(*slider, translated(l.tip));
    }

    for (const auto& label : m_labels) {
        std::wstring text = lineOf(L"/TEXTINFO", label->m_nIndex);
        if (text.empty() || !label->m_hWnd)
            continue;
        const LabelLine l = ParseLabelLine(text, m_reading);
        // The background is cut again only when the label moved, since it is cut at the label's
        // rectangle.
        if (place(*label, label->m_rcSkin, l.rect))
            CutLabelBackground(*label, l.backgroundEnum);
        label->SetFontKey(LabelFont(l));
        label->SetTextFormat(l.format);
        label->SetText(translated(l.caption));
        AddControlTip(*label, translated(l.tip));
    }

    for (const auto& bar : m_progresses) {
        std::wstring text = lineOf(L"/PROGRESSINFO", bar->m_nIndex);
        if (text.empty() || !bar->m_hWnd)
            continue;
        // Progress bars only take the new tip; their place and pictures stay.
        AddControlTip(*bar, translated(ParseProgressLine(text, m_reading).tip));
    }

    for (const auto& edit : m_edits) {
        std::wstring text = lineOf(L"/EDITS", edit->m_nIndex);
        if (text.empty() || !edit->m_hWnd)
            continue;
        // Edits only take the new, now translated, tip.
        edit->SetToolTipText(translated(ParseEditLine(text, m_reading).tip).c_str(), TRUE);
    }
    for (const auto& list : m_listBoxes) {
        std::wstring text = lineOf(L"/LISTBOXS", list->m_nIndex);
        if (text.empty() || !list->m_hWnd)
            continue;
        AddControlTip(*list, translated(ParseListBoxLine(text, m_reading).tip));
    }

    for (const auto& box : m_comboBoxes) {
        std::wstring text = lineOf(L"/COMBOBOXINFO", box->m_nIndex);
        if (text.empty() || !box->m_hWnd)
            continue;
        const ComboLine l = ParseComboLine(text, m_reading);
        AddControlTip(*box, translated(l.tip));
        std::vector<std::wstring> items;
        for (const std::wstring& item : l.items)
            items.push_back(translated(item));
        // The skin's own items in the current language; a box the dialog filled
        // with a list of its own (another count) keeps it. The choice stays.
        if (items.empty() || static_cast<int>(items.size()) != box->GetCount() || items == box->GetItems())
            continue;
        const int selection = box->GetCurSel();
        box->ResetContent();
        for (const std::wstring& item : items)
            box->AddString(item.c_str());
        // SelectItem restores the old index without telling the dialog; a free-text selection
        // (-10) or one out of range becomes -1.
        box->SelectItem(selection);
    }
}

}  // namespace nsSkin
