// The menu preview: the selected template as the disc menu will look, page by
// page over the project's titles, with the user's background picture; a click
// on a title or Play asks for the title to be played, a click on a navigation
// button turns the page. It also keeps the picture and music the menu writer
// takes over.
#pragma once

#include "core/project.h"
#include "platform/graphics/surface.h"
#include "ui/dialog/dialog_glue.h"

#include <string>
#include <vector>

class CMenuTemplate;
class CZintarAppModuleUIMain;

// One drawable item of the preview, in template coordinates.
struct PreviewItem {
    enum Kind { kButton = 0, kThumbnail = 2, kTitleFrame = 3 };

    int highlighted = 0;
    int hidden = 1;
    // The button's role, the thumbnail slot or the title frame.
    int index = 0;
    int kind = kButton;
    RECT rect{};
    std::wstring picture;
};

class CDlgMenuPreview : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain> {
public:
    static constexpr UINT kDialogId = 134;

    CDlgMenuPreview();

    // 0 for null or the template already shown; else shows it from its first
    // page and answers 1.
    int SelectTemplate(CMenuTemplate* menuTemplate);
    // A picture of the user's behind the menu; empty: the template's own.
    void SetBackgroundImage(const std::wstring& path);
    void SetTitles(std::vector<TitleEntry> titles);
    // Which items the current page shows.
    void UpdateVisibility();

    // Page turns as the navigation buttons do them; the view is repainted.
    void GoPrevious();
    void GoNext();
    void GoFront();
    void GoBack();

    // The menu as it looks now, at the template's canvas size; null without a
    // template. What WM_PAINT stretches into the window.
    SurfacePtr RenderCanvas() const;

    int CurrentPage() const { return m_page; }
    // Whole pages and the titles on a last, partly filled page.
    int PageCount() const;
    const CMenuTemplate* Template() const { return m_template; }
    const std::vector<TitleEntry>& Titles() const { return m_titles; }
    const std::vector<PreviewItem>& PageItems() const { return m_pageItems; }
    const std::vector<PreviewItem>& FrameItems() const { return m_frameItems; }
    int HoveredPosition() const { return m_hovered; }
    const std::wstring& CurrentBackground() const { return m_background; }
    const std::wstring& UserBackground() const { return m_userBackground; }

    // The menu writer's background music; empty for none.
    std::wstring backgroundMusic;

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void RebuildItems();
    void ComputeScale();
    // The client point in template coordinates; false while the window has no area.
    bool ToCanvas(POINT client, POINT* canvas);
    void Paint();
    void OnMouseMove(POINT client);
    void OnLeftButtonDown(POINT client);
    void PageChanged();
    void AskToPlay(int title);

    int m_page = 0;
    int m_hovered = -1;
    std::wstring m_background;
    std::wstring m_userBackground;
    CMenuTemplate* m_template = nullptr;
    RECT m_canvas{};
    std::vector<TitleEntry> m_titles;
    std::vector<PreviewItem> m_frameItems;
    std::vector<PreviewItem> m_pageItems;
    float m_xScale = 1.0f;
    float m_yScale = 1.0f;
};
