// The template list of the menu page: every menu template as its preview
// picture and name, one under the other in a scrolling column; a click
// chooses the template for the menu.
#pragma once

#include "platform/graphics/font.h"
#include "ui/dialog/dialog_glue.h"

#include <functional>

class CMenuTemplate;
class CMenuTemplateManager;
class CZintarAppModuleUIMain;

class CDlgTemplateList : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain> {
public:
    static constexpr UINT kDialogId = 135;

    CDlgTemplateList();

    // The templates the list shows, and who is told of a click on one; until
    // they are set only the background is painted.
    void SetTemplates(const CMenuTemplateManager* templates, std::function<void(CMenuTemplate*)> onChoose);
    // Content height: a row per template; the scroll range follows it.
    void SetContentHeight(int height);

    // The template drawn at a client point, or null.
    CMenuTemplate* TemplateAt(POINT client) const;
    // A template's row in client coordinates.
    RECT ItemRect(const CMenuTemplate& menuTemplate) const;
    int ScrollPosition() const { return m_scrollPos; }
    int PageHeight() const { return m_pageHeight; }
    int RowPitch() const { return m_firstItem.Height() + m_itemSpan; }

    BOOL OnInitDialog() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ReadSkin();
    RECT Moved(const RECT& r, const CMenuTemplate& menuTemplate) const;
    void Paint();
    void OnButtonUp(POINT client);
    void ScrollTo(int position);
    void OnVScroll(UINT code, int position);
    void UpdateScrollBar();

    int m_itemSpan = 0;
    RECT m_firstItem{};
    RECT m_firstImage{};
    RECT m_firstName{};
    COLORREF m_selectColor = 0;
    COLORREF m_nameColor = 0;
    COLORREF m_background = 0;
    FontPtr m_font;
    int m_scrollPos = 0;
    int m_pageHeight = 290;
    int m_scrollRange = 0;
    int m_contentHeight = 0;
    const CMenuTemplateManager* m_templates = nullptr;
    std::function<void(CMenuTemplate*)> m_onChoose;
};
