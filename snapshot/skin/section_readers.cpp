// The snapshot module's section readers: what its dialogs build differently
// from the skin library's control sections (each control with its own copies
// of its pictures and its own fonts), and the re-reading of texts and tooltips.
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

// Returns a rectangle of the same size anchored at the origin, e.g. {10,20,60,50} gives
// {0,0,50,30}; readers use it to cut a whole sprite that is already control-sized, where the
// dialog-coordinate rect would point outside it.
RECT SizeOf(const RECT& r)
{
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

void SetFace(LOGFONT& lf, const std::wstring& face)
{
    // At most LF_FACESIZE-1 characters are copied so lfFaceName always ends in a terminator;
    // longer face names are cut short.
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.c_str(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
}

}  // namespace

LOGFONT CSkinDialog::DialogLogFont() const
{
    LOGFONT lf{};
    // Asks the dialog window for its font; with no window, no font, or a handle GetObject cannot
    // read, the record of the stock DEFAULT_GUI_FONT is returned instead.
    HFONT font = m_hWnd ? reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    if (!font || !GetObject(font, sizeof(lf), &lf))
        GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    return lf;
}

SurfacePtr CSkinDialog::SpriteImage(const std::wstring& name) const
{
    return m_imageLists.GetImage(name);
}

std::wstring CSkinDialog::EnumItem(const std::wstring& enumName, int index) const
{
    return m_enums.GetItem(enumName, index);
}

void CSkinDialog::ReplaceControlTip(CWnd& control, const std::wstring& text)
{
    // Nothing happens until both the tooltip window and the control's window exist.
    if (!m_toolTip.GetSafeHwnd() || !control.m_hWnd)
        return;
    // Drops the control's tool entry with id 1 before AddControlTip registers the new text.
    m_toolTip.DelTool(&control, 1);
    AddControlTip(control, text);
}

void CSkinDialog::CreateControls()
{
    // Every control is created as a child of this window, so nothing can be built before it
    // exists.
    if (!m_hWnd)
        return;
    // The skin file is opened once and the same reader is passed to each section reader in turn.
    const CIniFile ini(m_skinIniPath);
    ReadButtons(ini);
    ReadLabels(ini);
    ReadSliders(ini);
    ReadProgresses(ini);
    CreateEdits(ini);
    CreateListBoxes(ini);
    ReadComboBoxes(ini);
}

void CSkinDialog::ReadButtons(const ::CIniFile& ini)
{
    // One ButtonAlpha value from the dialog's skin section applies to every button.
    const int buttonAlpha = TokenToInt(ini.GetString(m_skinSection, L"ButtonAlpha", L""));
    for (auto& [key, text] : ControlLines(ini, L"/BUTTONS", true)) {
        const ::nsSkin::ButtonLine b = ParseButtonLine(text, m_reading);
        auto* button = new CSkinButton;
        // The vector takes ownership before Create, so pop_back releases the button when window
        // creation fails; ApplySection finds lines through m_nIndex, so a skipped line does not
        // shift later ones.
        m_buttons.push_back(::nsSkin::MakeSkinControlPtr<::nsSkin::CSkinButton>(button));
        TakeButtonLine(*button, key, b);
        std::wstring caption = b.caption;
        // An empty caption is left untranslated, and later turns caption drawing and the font
        // style off.
        if (!caption.empty())
            TranslateText(caption, nullptr);
        if (!button->Create(caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, button->m_rcSkin,
                            this, 0)) {
            m_buttons.pop_back();
            continue;
        }
        // Each state picture is cut at the button's rect from the dialog's four whole-dialog
        // pictures.
        button->SetStateImages(button->m_rcSkin, m_main.get(), m_over.get(), m_down.get(), m_disabled.get());
        button->SetAlpha(buttonAlpha);
        // Only a checked field beginning with 'T' checks the button, e.g. "T" or "TRUE"; empty or
        // "F" leaves it unchecked.
        if (!b.checked.empty() && b.checked[0] == L'T')
            button->SetChecked(TRUE);
        if (std::optional<Region> region = SpriteRegion(b.maskSprite))
            button->SetButtonRgn(&*region, FALSE);
        button->SetDrawCaption(!caption.empty());
        if (!caption.empty())
            if (const SkinFontStyle* style = m_fonts.GetFontStyle(b.fontStyle))
                ApplyFontStyle(*button, *style);
        std::wstring tip = b.tip;
        TranslateText(tip, nullptr);
        // The button's tooltip is the translated line tip followed by the text GetToolTipText
        // gives for the button's name.
        AddControlTip(*button, tip + GetToolTipText(button->m_strName.c_str()));
    }
}

void CSkinDialog::ApplyFontStyle(CSkinButton& button, const SkinFontStyle& style)
{
    button.SetTextColors(style.normalColor, style.hoverColor, style.pressedColor, style.disabledColor,
                         style.shadowColor);
    // The style's font is read back into a record so the button builds its own font rather than
    // sharing the style's handle; without a readable font the button keeps its current caption
    // font.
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
    if (!backgroundEnum.empty()) {
        // Item 0 of the named enumeration names a sprite already holding only this label's
        // picture, so it is cut from the origin at the label's size.
        SurfacePtr copy = m_imageLists.GetImage(m_enums.GetItem(backgroundEnum, 0));
        label.SetBackground(SizeOf(label.m_rcSkin), copy.get());
    } else {
        // Without an enumeration the label's own rect is cut from the dialog's main picture.
        label.SetBackground(label.m_rcSkin, m_main.get());
    }
}

void CSkinDialog::ReadLabels(const ::CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/TEXTINFO")) {
        // The tooltip waits for ApplySection.
        const ::nsSkin::LabelLine l = ParseLabelLine(text, m_reading);
        // Index, name and rect are set before Create because Create places the window at m_rcSkin.
        auto* label = new CSkinLabel;
        label->m_nIndex = key - 1;
        label->m_strName = l.name;
        label->m_rcSkin = l.rect;
        std::wstring caption = l.caption;
        TranslateText(caption, nullptr);
        m_labels.push_back(::nsSkin::MakeSkinControlPtr<::nsSkin::CSkinLabel>(label));
        if (!label->Create(caption.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, label->m_rcSkin, this, 0)) {
            m_labels.pop_back();
            continue;
        }
        // The label font starts from the dialog's font record and overrides face (when given),
        // weight, italic and height.
        LOGFONT lf = DialogLogFont();
        if (!l.face.empty())
            SetFace(lf, l.face);
        // 700 and 400 are the standard bold and normal weights; no other weight can come from a
        // line.
        lf.lfWeight = l.bold ? 700 : 400;
        lf.lfItalic = static_cast<BYTE>(l.italic);
        lf.lfHeight = ::PointsToHeight(l.points);
        // SetLabelFont copies the record into the label's own font, so this temporary handle is
        // deleted right after.
        if (HFONT font = CreateFontIndirect(&lf)) {
            label->SetLabelFont(font);
            DeleteFont(font);
        }
        CutLabelBackground(*label, l.backgroundEnum);
        // One colour serves all five text states.
        label->SetTextColors(l.color, l.color, l.color, l.color, l.color);
        label->SetTextFormat(l.format);
        // An empty marquee field enables scrolling; otherwise its number is passed, so "0" turns
        // it off.
        label->EnableScrolling(l.marquee.empty() ? TRUE : TokenToInt(l.marquee));
        // The text is set last, after font, background and format are in place.
        label->SetText(caption);
    }
}

void CSkinDialog::ReadSliders(const ::CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/TRACKBARINFO")) {
        const ::nsSkin::SliderLine l = ParseSliderLine(text, m_reading);
        auto slider = ::nsSkin::MakeSkinControlPtr(new CSkinSlider);
        slider->m_nIndex = key - 1;
        slider->m_strName = l.name;
        slider->m_rcSkin = l.rect;
        // Only the exact string "H" makes a horizontal slider; anything else, empty included, is
        // vertical.
        const DWORD style = WS_CHILD | WS_VISIBLE | (l.orientation == L"H" ? TBS_HORZ : TBS_VERT);
        SurfacePtr thumbImages[4];
        bool allFound = true;
        // The &= form calls GetImage for all four thumb sprites even after one is missing.
        for (int i = 0; i < 4; ++i)
            allFound &= (thumbImages[i] = m_imageLists.GetImage(l.thumbs[i])) != nullptr;
        // A slider with any thumb sprite missing is never created; the unique pointer frees it at
        // the end of the iteration, and only finished sliders are pushed.
        if (!allFound || !slider->Create(style, slider->m_rcSkin, this, 0))
            continue;
        const RECT r = slider->m_rcSkin;
        // The track background is the slider's rect cut from the main picture, handed on with its
        // size from the origin.
        slider->SetImages(CopyBitmapPart(m_main.get(), r), SizeOf(r), thumbImages[0], thumbImages[1], thumbImages[2],
                          thumbImages[3]);
        // Without a channel enumeration, the channel states are cut at the slider's rect from the
        // main, pressed and hover pictures.
        if (l.channelEnum.empty())
            slider->SetChannelImages(SizeOf(r), CopyBitmapPart(m_main.get(), r), CopyBitmapPart(m_down.get(), r),
                                     CopyBitmapPart(m_over.get(), r));
        else
            SetChannelSprites(*slider, l.channelEnum);
        FinishSlider(*slider, l);
        m_sliders.push_back(std::move(slider));
    }
}

void CSkinDialog::ReadProgresses(const ::CIniFile& ini)
{
    for (auto& [key, text] : ControlLines(ini, L"/PROGRESSINFO")) {
        const ::nsSkin::ProgressLine l = ParseProgressLine(text, m_reading);
        auto* bar = new CSkinProgress;
        m_progresses.push_back(::nsSkin::MakeSkinControlPtr<::nsSkin::CSkinProgress>(bar));
        bar->m_nIndex = key - 1;
        bar->m_strName = l.name;
        bar->m_rcSkin = l.rect;
        if (!bar->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, bar->m_rcSkin, this, 0)) {
            m_progresses.pop_back();
            continue;
        }
        // Unlike sliders, any orientation starting with 'H' is horizontal, e.g. "Horz".
        bar->SetHorizontal(!l.orientation.empty() && l.orientation[0] == L'H');
        if (std::optional<Region> region = SpriteRegion(l.maskSprite))
            bar->SetButtonRgn(&*region, FALSE);
        // Without a layer enumeration, background, bar and limit are cut at the bar's rect from
        // the main, pressed and hover pictures, and the thumb stays unset.
        if (l.layerEnum.empty()) {
            bar->SetImages(bar->m_rcSkin, m_main.get(), m_down.get(), m_over.get());
        } else {
            SurfacePtr layers[4];
            // Enumeration items 0 to 3 name the background, bar, limit and thumb sprites, each
            // already bar-sized and so cut from the origin.
            for (int i = 0; i < 4; ++i)
                layers[i] = m_imageLists.GetImage(m_enums.GetItem(l.layerEnum, i));
            bar->SetImages(SizeOf(bar->m_rcSkin), layers[0].get(), layers[1].get(), layers[2].get());
            bar->SetThumbImage(layers[3].get());
        }
        FinishProgress(*bar, l);
    }
}

void CSkinDialog::ReadComboBoxes(const ::CIniFile& ini)
{
    // The dialog font handle is fetched once before the loop and becomes the edit font of every
    // combo box when not null.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    for (auto& [key, text] : ControlLines(ini, L"/COMBOBOXINFO")) {
        ::nsSkin::ComboLine l = ParseComboLine(text, m_reading);
        auto* combo = new CSkinComboBox;
        m_comboBoxes.push_back(::nsSkin::MakeSkinControlPtr<::nsSkin::CSkinComboBox>(combo));
        combo->m_nIndex = key - 1;
        combo->m_strName = l.name;
        combo->m_rcSkin = l.rect;
        // Items are translated before creation and added only after the window exists.
        for (std::wstring& item : l.items)
            TranslateText(item, nullptr);
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | (l.editable ? ::nsSkin::CBS_SKIN_EDITABLE : 0);
        if (!combo->Create(style, combo->m_rcSkin, this, 0)) {
            m_comboBoxes.pop_back();
            continue;
        }
        for (const std::wstring& item : l.items)
            combo->AddString(item.c_str());
        // Only a non-editable combo box with items starts on item 0; an editable one starts empty.
        if (!l.editable && !l.items.empty())
            combo->SelectItem(0);
        combo->SetColors(l.caption, l.colors);
        combo->SetLayeredPopup(l.layered != 0);
        if (l.editable) {
            SurfacePtr faces[4];
            for (int i = 0; i < 4; ++i)
                faces[i] = m_imageLists.GetImage(m_enums.GetItem(l.imageEnum, i));
            combo->SetStateImages(SizeOf(combo->m_rcSkin), faces[0].get(), faces[1].get(), faces[2].get(),
                                  faces[3].get());
            const RECT& e = l.editRect;
            combo->SetEditRect(e.left, e.top, e.right, e.bottom);
        } else {
            // A non-editable box cuts its four states at its rect from the dialog's pictures.
            combo->SetStateImages(combo->m_rcSkin, m_main.get(), m_over.get(), m_down.get(), m_disabled.get());
        }
        const LOGFONT lf = DialogLogFont();
        combo->SetCaptionFont(&lf);
        if (font)
            combo->SetEditFont(font);
        TranslateText(l.tip, nullptr);
        AddControlTip(*combo, l.tip);
    }
}

BOOL CSkinDialog::ApplySection(const wchar_t* sectionName)
{
    // A null name re-reads the dialog's own skin section.
    const std::wstring section = sectionName ? sectionName : m_skinSection;
    const CIniFile ini(m_skinIniPath);
    auto lineOf = [&](const wchar_t* suffix, int index) {
        // Keys are one-based while m_nIndex is key - 1, so index 0 reads key "1".
        return ini.GetString(section + suffix, std::to_wstring(index + 1), L"");
    };
    auto translated = [&](std::wstring text) {
        TranslateText(text, nullptr);
        return text;
    };
    // Only the tooltip, translated, made the control's tooltip.
    auto retip = [&](CWnd& control, const std::wstring& tip) {
        ReplaceControlTip(control, translated(tip));
        control.Invalidate(TRUE);
    };

    // Only texts and tooltips change here; positions, pictures and fonts stay as CreateControls
    // made them. Controls whose line is empty in this section, or whose window does not exist, are
    // skipped.
    for (const auto& button : m_buttons) {
        const std::wstring line = lineOf(L"/BUTTONS", button->m_nIndex);
        if (line.empty() || !button->m_hWnd)
            continue;
        const ::nsSkin::ButtonLine b = ParseButtonLine(line, m_reading);
        button->SetWindowText(translated(b.caption).c_str());
        retip(*button, b.tip);
    }
    for (const auto& slider : m_sliders) {
        const std::wstring line = lineOf(L"/TRACKBARINFO", slider->m_nIndex);
        if (!line.empty() && slider->m_hWnd)
            retip(*slider, ParseSliderLine(line, m_reading).tip);
    }
    for (const auto& label : m_labels) {
        const std::wstring line = lineOf(L"/TEXTINFO", label->m_nIndex);
        if (line.empty() || !label->m_hWnd)
            continue;
        const ::nsSkin::LabelLine l = ParseLabelLine(line, m_reading);
        // SetTextOnly replaces the drawn text without re-measuring scrolling; a label not of this
        // module's type keeps its text and only gets the new tip.
        if (auto* own = dynamic_cast<CSkinLabel*>(label.get()))
            own->SetTextOnly(translated(l.caption));
        retip(*label, l.tip);
    }
    for (const auto& bar : m_progresses) {
        const std::wstring line = lineOf(L"/PROGRESSINFO", bar->m_nIndex);
        if (!line.empty() && bar->m_hWnd)
            retip(*bar, ParseProgressLine(line, m_reading).tip);
    }
    for (const auto& edit : m_edits) {
        const std::wstring line = lineOf(L"/EDITS", edit->m_nIndex);
        if (line.empty() || !edit->m_hWnd)
            continue;
        // Edits take their tooltip through their own SetToolTipText rather than the dialog's
        // tooltip control.
        edit->SetToolTipText(translated(ParseEditLine(line, m_reading).tip).c_str(), TRUE);
        edit->Invalidate(TRUE);
    }
    for (const auto& list : m_listBoxes) {
        const std::wstring line = lineOf(L"/LISTBOXS", list->m_nIndex);
        if (!line.empty() && list->m_hWnd)
            retip(*list, ParseListBoxLine(line, m_reading).tip);
    }
    for (const auto& combo : m_comboBoxes) {
        const std::wstring line = lineOf(L"/COMBOBOXINFO", combo->m_nIndex);
        if (!line.empty() && combo->m_hWnd)
            retip(*combo, ParseComboLine(line, m_reading).tip);
    }
    // Returns TRUE whatever was found.
    return TRUE;
}

}  // namespace Stillgrab::nsSkin
