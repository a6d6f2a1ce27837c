// One menu template of the template list: its canvas, navigation buttons,
// thumbnail slots and title frames, read from one element of Template.xml.
#pragma once

#include "ui/menu/xml_parser.h"

#include <memory>
#include <string>
#include <vector>

// Roles of the buttons by their position in the template.
enum MenuButtonRole {
    kButtonPrevious = 0,
    kButtonNext = 1,
    kButtonPlay = 2,
    kButtonFront = 3,
    kButtonBack = 4,
    kRoleButtonCount = 5,
};

// A name that may be joined to a folder as one entry of it: no separator, not
// "." or "..". An empty name is plain (it names no picture).
bool IsPlainPathPart(const std::wstring& part);

class CMenuButton : public CXmlParser {
public:
    std::wstring GetText() const { return m_text; }

    RECT m_rect{};
    std::wstring m_text = L"Button";
    COLORREF m_textColor = 0;
    std::wstring m_font = L"SamSon";
    int m_fontSize = 24;
    int m_hAlign = 36;

protected:
    // Every attribute is required.
    bool Read() override;
};

// A thumbnail slot or a title frame.
class CMenuThumb : public CXmlParser {
public:
    std::wstring GetImageFile() const { return m_imageFile; }

    std::wstring m_imageFile;
    RECT m_rect{};

protected:
    // Only Rect is required.
    bool Read() override;
};

// What the template list draws for one template; kept here, written by the list.
struct TemplateListDisplay {
    RECT itemRect{};
    RECT pictureRect{};
    RECT nameRect{};
    COLORREF nameColor = 0;
    COLORREF normalColor = 0;
    COLORREF selectionColor = 0;
    int itemSpan = 0;
    BYTE selected = 0;
};

class CMenuTemplate : public CXmlParser {
public:
    // 0 id, 5 transparent colour, 7 highlight colour, 8 select colour; else -1.
    int GetIntProperty(int index) const;
    // 1 name, 2 author, 3 description, 4 copyrights, 6 background image; else empty.
    std::wstring GetTextProperty(int index) const;

    // A role button is on the menu when the template has it and its rectangle
    // is not all zero.
    bool HasButton(int index) const;
    // Why the menu writer cannot use this template, or empty when it can.
    // Templates with id 1 (no menu) are never checked.
    std::wstring GeometryProblem() const;
    // Why the name (the template's folder) or a picture file name cannot be
    // joined to the template folder, or empty when all can.
    std::wstring PathProblem() const;

    int m_id = -1;
    int m_thumbCount = 0;
    std::wstring m_name;
    std::wstring m_author;
    std::wstring m_description;
    std::wstring m_copyrights;
    COLORREF m_transColor = 0;
    int m_layout = -1;
    std::wstring m_backgroundImage;
    std::wstring m_previewImage;
    COLORREF m_highlightColor = 0;
    COLORREF m_selectColor = 0;
    RECT m_rect{};
    TemplateListDisplay m_display;

    std::vector<std::unique_ptr<CMenuButton>> m_buttons;
    std::vector<std::unique_ptr<CMenuThumb>> m_thumbs;
    std::vector<std::unique_ptr<CMenuThumb>> m_titleFrames;

protected:
    bool Read() override;
};
