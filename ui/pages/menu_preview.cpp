/*
 * Draws the selected menu template as the disc menu will look, and turns its pages over the
 * project's titles. RebuildItems turns the template's buttons, thumbnail slots and title frames
 * into PreviewItems. UpdateVisibility decides, page by page, which items show and which title
 * snapshot each slot holds. RenderCanvas composes them at template size and Paint stretches the
 * result into the window. Mouse points are mapped back to template coordinates for hover
 * highlights and for clicks, which turn pages or issue a PrePlayTitle command.
 */
#include "ui/pages/menu_preview.h"

#include "platform/graphics/color.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/messages.h"
#include "ui/menu/menu_canvas.h"
#include "ui/menu/menu_template.h"

#include <map>

namespace {

constexpr std::uint32_t kHighlightColor = MakeArgb(255, 255, 0, 0);
constexpr int kHighlightWidth = 3;

// The test is half-open: a point on the right or bottom edge is outside, so two items that share
// an edge never both claim it.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Pictures of one paint, each file read once.
class PictureSet {
public:
    // An empty path yields null without reading anything. The first request for a path keeps
    // whatever LoadPicture returns, including a null result, so a file is not read again during
    // the same paint even when it failed.
    const Surface* Get(const std::wstring& path)
    {
        if (path.empty())
            return nullptr;
        auto [at, added] = m_pictures.try_emplace(path);
        if (added)
            at->second = LoadPicture(std::filesystem::path(WideToUtf8(path)));
        return at->second.get();
    }

private:
    std::map<std::wstring, SurfacePtr> m_pictures;
};

// Stretches the whole picture into r and ignores its aspect ratio; a null or empty picture draws
// nothing and leaves what lies beneath.
void DrawFit(Painter& painter, const Surface* picture, const RECT& r)
{
    if (picture && !picture->IsEmpty())
        painter.DrawImage(r.left, r.top, r.Width(), r.Height(), *picture, 0, 0, picture->Width(), picture->Height());
}

} // namespace

CDlgMenuPreview::CDlgMenuPreview() : CSkinDialogInfo(kDialogId)
{
    anchored = FALSE;
}

int CDlgMenuPreview::SelectTemplate(CMenuTemplate* menuTemplate)
{
    // Returning early for the template already shown leaves its page, items and hover untouched.
    if (!menuTemplate || menuTemplate == m_template)
        return 0;
    // A template whose m_id is 1 always shows its own picture; any other template takes the user's
    // picture when one is set.
    if (!m_userBackground.empty() && menuTemplate->m_id != 1)
        m_background = m_userBackground;
    else
        m_background = TemplatePicture(menuTemplate->m_name, menuTemplate->m_backgroundImage).wstring();
    m_template = menuTemplate;
    // A new template starts at its first page; nothing here repaints the view.
    m_page = 0;
    RebuildItems();
    UpdateVisibility();
    // m_hovered indexes m_pageItems, which RebuildItems has just replaced, so the old position no
    // longer refers to anything.
    m_hovered = -1;
    return 1;
}

void CDlgMenuPreview::SetBackgroundImage(const std::wstring& path)
{
    if (!path.empty()) {
        m_userBackground = path;
        // The user's picture is remembered even under a template with m_id 1, so it takes effect
        // once another template is selected.
        if (!m_template || m_template->m_id != 1)
            m_background = path;
    } else {
        // Clearing goes back to the template's own picture, or to none while no template is
        // selected.
        m_userBackground.clear();
        m_background = m_template ? TemplatePicture(m_template->m_name, m_template->m_backgroundImage).wstring()
                                  : std::wstring();
    }
    if (m_hWnd)
        Invalidate(FALSE);
}

void CDlgMenuPreview::SetTitles(std::vector<TitleEntry> titles)
{
    // Visibility and thumbnail pictures are not recomputed here; they follow the new titles only
    // after UpdateVisibility runs.
    m_titles = std::move(titles);
}

void CDlgMenuPreview::RebuildItems()
{
    // Both lists are rebuilt from scratch, and every item starts hidden and unhighlighted until
    // UpdateVisibility decides what shows.
    m_frameItems.clear();
    m_pageItems.clear();
    if (!m_template)
        return;
    // The canvas takes the template's rectangle, so item rectangles and the mouse mapping share
    // one coordinate space.
    m_canvas = m_template->m_rect;
    const std::wstring& name = m_template->m_name;
    // A button's index is its position in the template's list, and that position is the role
    // compared with kButtonPlay and the navigation values.
    for (size_t i = 0; i < m_template->m_buttons.size(); ++i) {
        const CMenuButton& b = *m_template->m_buttons[i];
        m_pageItems.push_back({0, 1, static_cast<int>(i), PreviewItem::kButton, b.m_rect,
                               TemplatePicture(name, b.m_text).wstring()});
    }
    for (size_t i = 0; i < m_template->m_titleFrames.size(); ++i) {
        const CMenuThumb& f = *m_template->m_titleFrames[i];
        m_frameItems.push_back({0, 1, static_cast<int>(i), PreviewItem::kTitleFrame, f.m_rect,
                                TemplatePicture(name, f.m_imageFile).wstring()});
    }
    // Thumbnail slots start with no picture; UpdateVisibility gives each one the snapshot of the
    // title it holds on the current page.
    for (size_t i = 0; i < m_template->m_thumbs.size(); ++i)
        m_pageItems.push_back({0, 1, static_cast<int>(i), PreviewItem::kThumbnail, m_template->m_thumbs[i]->m_rect, {}});
}

int CDlgMenuPreview::PageCount() const
{
    const int titles = static_cast<int>(m_titles.size());
    const int perPage = m_template ? m_template->m_thumbCount : 0;
    if (perPage <= 0 || titles <= 0)
        return 1;
    // This is rounded-up division: 7 titles at 3 per page give (7 + 2) / 3 = 3 pages, and the last
    // page holds one title.
    return (titles + perPage - 1) / perPage;
}

void CDlgMenuPreview::UpdateVisibility()
{
    const int titles = static_cast<int>(m_titles.size());
    const int perPage = m_template ? m_template->m_thumbCount : 0;
    // Keeps the page valid after titles shrink: on page 2, dropping to 3 titles at 3 per page
    // leaves one page, so the page becomes 0.
    if (m_page >= PageCount())
        m_page = PageCount() - 1;
    // Without slots every title is on the one page.
    const int whole = perPage > 0 ? titles / perPage : 0;
    const int rest = perPage > 0 ? titles % perPage : 0;
    const int p = m_page;
    for (PreviewItem& item : m_pageItems) {
        bool shown = false;
        if (item.kind == PreviewItem::kThumbnail) {
            // Gives the slot's title on this page: on page 1 with 3 slots, slot 2 maps to title 5.
            int title = p * perPage + item.index;
            shown = title < titles;
            item.picture = shown ? std::wstring(m_titles[static_cast<size_t>(title)].snapshot.GetString())
                                 : std::wstring();
        } else if (item.index == kButtonPlay) {
            shown = true;
        } else if (titles >= perPage && perPage > 0) {
            // Navigation shows only when the titles fill at least one page, and buttons with any
            // other role stay hidden. With 6 titles at 3 per page, whole is 2 and rest is 0, so
            // Next and Back show on page 0 but not on page 1. With 7 titles, rest is 1, so they
            // also show on page 1, because page 2 holds the seventh title.
            if (item.index == kButtonPrevious || item.index == kButtonFront)
                shown = p > 0;
            else if (item.index == kButtonNext || item.index == kButtonBack)
                shown = p < whole && !(rest == 0 && p == whole - 1);
        }
        item.hidden = shown ? 0 : 1;
    }
}

void CDlgMenuPreview::PageChanged()
{
    UpdateVisibility();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CDlgMenuPreview::GoPrevious()
{
    if (m_page > 0)
        --m_page;
    PageChanged();
}

void CDlgMenuPreview::GoNext()
{
    if (m_page + 1 < PageCount())
        ++m_page;
    PageChanged();
}

void CDlgMenuPreview::GoFront()
{
    m_page = 0;
    PageChanged();
}

void CDlgMenuPreview::GoBack()
{
    m_page = PageCount() - 1;
    PageChanged();
}

// --- drawing -------------------------------------------------------------------

SurfacePtr CDlgMenuPreview::RenderCanvas() const
{
    // Returns null when no template is selected or the canvas has no area; Paint then fills the
    // window with black.
    if (!m_template || m_canvas.Width() <= 0 || m_canvas.Height() <= 0)
        return nullptr;
    SurfacePtr canvas = Surface::Create(m_canvas.Width(), m_canvas.Height());
    // A fresh PictureSet per render means a picture shared by several items is read once per
    // paint, and read again on the next paint.
    PictureSet pictures;
    if (const Surface* background = pictures.Get(m_background))
        DrawMenuBackground(canvas, *background);
    Painter painter(canvas);
    // With no titles, every title frame is drawn and no button or thumbnail is, so only the
    // template's layout shows.
    if (m_titles.empty()) {
        for (const PreviewItem& frame : m_frameItems)
            DrawFit(painter, pictures.Get(frame.picture), frame.rect);
        return canvas;
    }
    // Items draw in vector order, with buttons before thumbnails, so a thumbnail that overlaps a
    // button covers it.
    for (const PreviewItem& item : m_pageItems) {
        if (item.hidden)
            continue;
        if (item.kind == PreviewItem::kThumbnail) {
            // A thumbnail slot first draws the title frame with the same index beneath its
            // snapshot, when the template has such a frame.
            if (static_cast<size_t>(item.index) < m_frameItems.size()) {
                const PreviewItem& frame = m_frameItems[static_cast<size_t>(item.index)];
                DrawFit(painter, pictures.Get(frame.picture), frame.rect);
            }
        }
        DrawFit(painter, pictures.Get(item.picture), item.rect);
        if (item.highlighted)
            painter.DrawRectangleOutline(item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height(),
                                         Argb{kHighlightColor}, kHighlightWidth);
    }
    return canvas;
}

void CDlgMenuPreview::Paint()
{
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    // The canvas is stretched over the whole client area, so the menu's aspect follows the
    // window's shape.
    if (ps.target && client.Width() > 0 && client.Height() > 0) {
        Painter painter = MakePainter(*ps.target);
        if (SurfacePtr canvas = RenderCanvas())
            painter.DrawImage(0, 0, client.Width(), client.Height(), *canvas, 0, 0, canvas->Width(), canvas->Height());
        else
            painter.FillRect(client, RGB(0, 0, 0));
    }
    EndPaint(m_hWnd, &ps);
}

// --- mouse -----------------------------------------------------------------------

bool CDlgMenuPreview::ToCanvas(POINT client, POINT* canvas)
{
    RECT area{};
    GetClientRect(&area);
    if (area.Width() <= 0 || area.Height() <= 0 || !m_template)
        return false;
    // Scales by canvas size over client size. A 720x480 canvas in a 360x240 window maps client
    // (100, 50) to (200, 100), and fractions are cut off.
    const float xScale = static_cast<float>(m_canvas.Width()) / static_cast<float>(area.Width());
    const float yScale = static_cast<float>(m_canvas.Height()) / static_cast<float>(area.Height());
    canvas->x = static_cast<int>(static_cast<float>(client.x) * xScale);
    canvas->y = static_cast<int>(static_cast<float>(client.y) * yScale);
    return true;
}

void CDlgMenuPreview::OnMouseMove(POINT client)
{
    POINT at{};
    if (!ToCanvas(client, &at))
        return;
    // The first visible item under the point wins, and only a change of item repaints. When no
    // item is under the point, the last highlight stays.
    for (size_t i = 0; i < m_pageItems.size(); ++i) {
        const PreviewItem& item = m_pageItems[i];
        if (item.hidden || !Contains(item.rect, at))
            continue;
        if (static_cast<int>(i) != m_hovered) {
            for (PreviewItem& other : m_pageItems)
                other.highlighted = 0;
            m_pageItems[i].highlighted = 1;
            m_hovered = static_cast<int>(i);
            Invalidate(FALSE);
        }
        return;
    }
}

void CDlgMenuPreview::AskToPlay(int title)
{
    // The title number travels in the fourth field of the command parameters.
    ControlEventParams params{nullptr, 0, 0, title, 0, 0};
    Execute(L"PrePlayTitle", 0, &params);
}

void CDlgMenuPreview::OnLeftButtonDown(POINT client)
{
    POINT at{};
    if (!ToCanvas(client, &at))
        return;
    // ToCanvas has already returned false when no template is selected, so m_template is set here.
    const int perPage = m_template->m_thumbCount;
    for (const PreviewItem& item : m_pageItems) {
        if (item.hidden || !Contains(item.rect, at))
            continue;
        if (item.kind == PreviewItem::kThumbnail) {
            AskToPlay(m_page * perPage + item.index);
            return;
        }
        // A button without a navigation role does not end the search, so a visible item later in
        // the list that also holds the point can still take the click.
        switch (item.index) {
        // Play always asks for the first title, whatever page is shown.
        case kButtonPlay: AskToPlay(0); return;
        case kButtonPrevious: GoPrevious(); return;
        case kButtonNext: GoNext(); return;
        case kButtonFront: GoFront(); return;
        case kButtonBack: GoBack(); return;
        default: break;
        }
    }
}

BOOL CDlgMenuPreview::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
    // Paint covers the whole client area with the canvas or with black, so the erase is reported
    // as done without drawing anything.
    case WM_ERASEBKGND:
        *result = TRUE;
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *result = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        *result = 0;
        return TRUE;
    default:
        break;
    }
    return CSkinDialogInfo::OnWndMsg(msg, wParam, lParam, result);
}
