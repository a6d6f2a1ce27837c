// The lines of a skinned dialog's control sections split into their tokens,
// one record a control kind, under the reading options of the dialog's skin.
#pragma once

#include "platform/system/types.h"
#include "skin/ini_file.h"
#include "skin/skin_list_popup.h"
#include "skin/skin_value.h"

#include <string>
#include <utility>
#include <vector>

namespace nsSkin {

// How a dialog reads its skin file: the process's skin a section at a time with
// backslash-protected commas, hexadecimal label formats and every combo box
// line holding its picture tokens; or (a module's own skins) each key by
// itself, commas that always end a token, decimal formats and picture tokens
// on editable combo boxes only.
struct SkinReading {
    KeyReading keys = KeyReading::SectionCopy;
    CommaEscape commas = CommaEscape::Backslash;
    bool prefixedFormats = true;
    bool comboPicturesAlways = true;
};

// The lines of a control section with their key numbers: keys 1 to the number
// of keys, empty ones skipped, or (buttons) up to the first empty one.
std::vector<std::pair<int, std::wstring>> ControlSectionLines(const CIniFile& ini, const std::wstring& section,
                                                              KeyReading keys, bool stopAtGap);

struct ButtonLine {
    std::wstring name;  // upper case
    RECT rect{};
    std::wstring tip;  // without its "group" prefix
    bool group = false;
    std::wstring checked;
    std::wstring maskSprite;  // upper case
    std::wstring imageEnum, tipEnum, caption, fontStyle, captionEnum;
};

struct LabelLine {
    std::wstring name, face;
    int bold = 0, italic = 0, points = 0;
    UINT format = 0;
    COLORREF color = 0;
    RECT rect{};
    std::wstring caption;  // with its line breaks
    std::wstring tip, backgroundEnum, marquee;
};

struct SliderLine {
    std::wstring name;       // upper case
    std::wstring thumbs[4];  // upper case
    RECT rect{};
    std::wstring orientation;  // upper case
    int position = 0;
    std::wstring tip;
    int minimum = 0, maximum = 0;
    std::wstring channelEnum;
};

struct ProgressLine {
    std::wstring name, tip;
    RECT rect{};
    std::wstring orientation, maskSprite, layerEnum, notifyMode;
    int fixed = 0;
};

struct EditLine {
    std::wstring name;  // upper case
    RECT rect{};
    COLORREF color = 0;
    std::wstring tip;
    int readOnly = 0;
    std::wstring kept;
    int number = 0, password = 0;
    DWORD extraStyle = 0;
};

struct ListBoxLine {
    std::wstring name;
    RECT rect{};
    COLORREF color = 0;
    std::wstring tip;
};

struct ComboLine {
    std::wstring name;
    RECT rect{};
    std::wstring tip;  // without its "group" prefix
    bool editable = false;
    COLORREF caption = 0;
    ListColors colors;
    int layered = 0;
    std::wstring imageEnum;
    RECT editRect{};
    std::vector<std::wstring> items;  // up to the first empty token
};

ButtonLine ParseButtonLine(std::wstring line, const SkinReading& reading);
LabelLine ParseLabelLine(std::wstring line, const SkinReading& reading);
SliderLine ParseSliderLine(std::wstring line, const SkinReading& reading);
ProgressLine ParseProgressLine(std::wstring line, const SkinReading& reading);
EditLine ParseEditLine(std::wstring line, const SkinReading& reading);
ListBoxLine ParseListBoxLine(std::wstring line, const SkinReading& reading);
ComboLine ParseComboLine(std::wstring line, const SkinReading& reading);

}  // namespace nsSkin
