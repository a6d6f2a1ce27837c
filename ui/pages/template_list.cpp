/*
 * Draws the menu templates as a skinned, vertically scrolling list of picture-and-name cells and
 * reports a click on one of them. Each cell's position is the skinned first cell, moved down by
 * the template's id and up by the scroll offset. Painting and hit testing therefore both go
 * through Moved and m_scrollPos. SetTemplates supplies the manager and the choice callback. The
 * highlighted cell is whatever the manager answers as selected; the list keeps no selection of its
 * own.
 */
#include "ui/pages/template_list.h"

#include "platform/controls/controls.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/messages.h"
#include "skin/ini_file.h"
#include "skin/skin_scrollbar.h"
#include "skin/skin_value.h"
#include "ui/dialog/skin_path.h"
#include "ui/menu/menu_canvas.h"
#include "ui/menu/menu_template_manager.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kSection = L"MenuTemplateList";

RECT ReadRect(const CIniFile& ini, const wchar_t* key)
{
    std::wstring text = ini.GetString(kSection, key, L"");
    return ExtractRect(text);
}

COLORREF ReadColor(const CIniFile& ini, const wchar_t* key)
{
    std::wstring text = ini.GetString(kSection, key, L"");
    return ExtractColor(text);
}

// Half-open test: the right and bottom edges lie outside, so two cells that touch never both claim
// a point.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

CDlgTemplateList::CDlgTemplateList() : CSkinDialogInfo(kDialogId)
{
    anchored = FALSE;
}

BOOL CDlgTemplateList::OnInitDialog()
{
    CSkinDialogInfo::OnInitDialog();
    ReadSkin();
    ModifyStyle(0, WS_VSCROLL);
    SkinSB_InitializeScrollBar(m_hWnd);
    // Starts with no content, so the range is 0 and nothing scrolls until a larger height is
    // given.
    SetContentHeight(0);
    m_font = Font::Create(FontSpec{L"Arial", 15});
    return TRUE;
}

// The list's look comes from the default skin, whichever skin is in use: the
// template pictures are drawn for it.
void CDlgTemplateList::ReadSkin()
{
    CIniFile ini((DefaultSkinFolder() / "skin.ini").wstring());
    m_firstItem = ReadRect(ini, L"FirstItem");
    m_firstImage = ReadRect(ini, L"FirstItemImage");
    m_firstName = ReadRect(ini, L"FirstItemName");
    m_selectColor = ReadColor(ini, L"SelectColor");
    m_nameColor = ReadColor(ini, L"NameColor");
    m_background = ReadColor(ini, L"Background");
    m_itemSpan = static_cast<int>(ini.GetInt(kSection, L"ItemSpan", 0));
}

void CDlgTemplateList::SetTemplates(const CMenuTemplateManager* templates,
                                    std::function<void(CMenuTemplate*)> onChoose)
{
    m_templates = templates;
    m_onChoose = std::move(onChoose);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CDlgTemplateList::SetContentHeight(int height)
{
    // A negative height is taken as 0; the scroll range is the content height in pixels.
    m_contentHeight = std::max(0, height);
    m_scrollRange = m_contentHeight;
    UpdateScrollBar();
}

void CDlgTemplateList::UpdateScrollBar()
{
    // When the whole content fits in one page, the position goes back to 0. Otherwise it is kept
    // within 0..range−page; for example, content 500 with a page of 200 allows 0..300.
    if (m_pageHeight >= m_scrollRange)
        m_scrollPos = 0;
    m_scrollPos = std::clamp(m_scrollPos, 0, std::max(0, m_scrollRange - m_pageHeight));
    if (!m_hWnd)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // nMax is the last pixel, so a range of 500 becomes 0..499 with a page of 200; an empty range
    // gives 0.
    info.nMax = std::max(0, m_scrollRange - 1);
    info.nPage = static_cast<UINT>(std::max(0, m_pageHeight));
    info.nPos = m_scrollPos;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

RECT CDlgTemplateList::Moved(const RECT& r, const CMenuTemplate& menuTemplate) const
{
    RECT moved = r;
    // Cells are placed by id. Id 1 sits at the skin's rectangle and id 3 sits two pitches below
    // it, while the scroll offset lifts them all. With a scroll of 10, id 3 lands 2×RowPitch()−10
    // pixels lower.
    int dy = RowPitch() * (menuTemplate.m_id - 1) - m_scrollPos;
    moved.top += dy;
    moved.bottom += dy;
    return moved;
}

RECT CDlgTemplateList::ItemRect(const CMenuTemplate& menuTemplate) const
{
    return Moved(m_firstItem, menuTemplate);
}

CMenuTemplate* CDlgTemplateList::TemplateAt(POINT client) const
{
    if (!m_templates)
        return nullptr;
    // The first template whose cell holds the point wins; the result is null when no manager is
    // set or the point falls between cells.
    for (const auto& t : m_templates->Templates()) {
        if (Contains(ItemRect(*t), client))
            return t.get();
    }
    return nullptr;
}

void CDlgTemplateList::Paint()
{
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    if (ps.target && client.Width() > 0 && client.Height() > 0) {
        Painter painter = MakePainter(*ps.target);
        painter.FillRect(client, m_background);
        if (m_templates) {
            painter.SetStretchBltMode(HALFTONE);
            painter.SelectFont(m_font);
            painter.SetTextColor(m_nameColor);
            painter.SetBkMode(TRANSPARENT);
            for (const auto& t : m_templates->Templates()) {
                // Each paint copies the skin's rectangles, colours, span and the current selection
                // into the template's own display record before drawing the cell.
                TemplateListDisplay& shown = t->m_display;
                shown.itemRect = m_firstItem;
                shown.pictureRect = m_firstImage;
                shown.nameRect = m_firstName;
                shown.normalColor = m_background;
                shown.selectionColor = m_selectColor;
                shown.nameColor = m_nameColor;
                shown.itemSpan = m_itemSpan;
                shown.selected = t.get() == m_templates->SelectedTemplate() ? 1 : 0;

                painter.FillRect(Moved(m_firstItem, *t), shown.selected ? m_selectColor : m_background);
                RECT image = Moved(m_firstImage, *t);
                std::filesystem::path file = TemplatePicture(t->m_name, t->m_previewImage);
                // The picture is loaded again on every paint; a template without a picture file
                // gets only its fill and its name.
                if (SurfacePtr picture = file.empty() ? nullptr : LoadPicture(file))
                    painter.StretchBlt(image.left, image.top, image.Width(), image.Height(), *picture, 0, 0,
                                       picture->Width(), picture->Height());
                RECT name = Moved(m_firstName, *t);
                painter.DrawText(Translated(t->m_name.c_str()), name, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
            }
        }
    }
    EndPaint(m_hWnd, &ps);
}

void CDlgTemplateList::OnButtonUp(POINT client)
{
    // Ends the capture taken on button down; a release outside the client area, or over no cell,
    // chooses nothing.
    ReleaseCapture();
    RECT area{};
    GetClientRect(&area);
    if (!Contains(area, client) || !m_templates)
        return;
    CMenuTemplate* chosen = TemplateAt(client);
    if (!chosen)
        return;
    // The list is redrawn before the callback runs; the highlight follows whatever the manager
    // reports as selected at paint time.
    Invalidate(FALSE);
    if (m_onChoose)
        m_onChoose(chosen);
}

void CDlgTemplateList::ScrollTo(int position)
{
    m_scrollPos = std::clamp(position, 0, std::max(0, m_scrollRange - m_pageHeight));
    UpdateScrollBar();
    Invalidate(FALSE);
    UpdateWindow();
}

void CDlgTemplateList::OnVScroll(UINT code, int position)
{
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        // Line steps and page steps both move by a whole page.
        ScrollTo(m_scrollPos - m_pageHeight);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ScrollTo(m_scrollPos + m_pageHeight);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(position);
        break;
    default:
        break;
    }
}

BOOL CDlgTemplateList::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        *result = TRUE;
        return TRUE;
    case WM_SIZE:
        // The new client height becomes the page size; after this the message still goes on to the
        // base dialog.
        m_pageHeight = HIWORD(static_cast<DWORD>(lParam));
        UpdateScrollBar();
        Invalidate(FALSE);
        break;
    case WM_VSCROLL:
        // The thumb position is the signed high word of wParam.
        OnVScroll(LOWORD(static_cast<DWORD>(wParam)), static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam))));
        *result = 0;
        return TRUE;
    case WM_MOUSEWHEEL:
        // Turning the wheel toward the user gives a negative delta and pages down; the wheel is
        // ignored while there is nothing to scroll.
        if (m_scrollRange > 0)
            OnVScroll(static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam))) < 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
        *result = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        // Capturing the mouse lets the button release arrive even when it happens outside the
        // list.
        SetCapture();
        SetFocus();
        *result = 0;
        return TRUE;
    case WM_LBUTTONUP:
        OnButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *result = 0;
        return TRUE;
    default:
        break;
    }
    return CSkinDialogInfo::OnWndMsg(msg, wParam, lParam, result);
}
