/*
 * Implements the skinned title and chapter list. The job document is the model: the editing
 * methods only forward to it, and its observer, for title changes, calls Changed. Changed rebuilds
 * the row list m_items from the document and, once there is a window, recomputes scrolling and
 * button states and repaints. Rows are addressed by position (title index, chapter index), but the
 * selection and the open title are kept by document key, so they survive a rebuild that renumbers
 * rows. Only titles and the chapters of the one open title are shown. Hit tests, painting and the
 * rename edit all place parts with the same row geometry from the skin attributes in m_attr.
 */
#include "ui/pages/source/tree_list.h"

#include "core/utilities.h"
#include "platform/controls/controls.h"
#include "platform/graphics/font_handle.h"
#include "platform/graphics/picture.h"
#include "platform/system/format.h"
#include "platform/system/utf8.h"
#include "skin/enum_manager.h"
#include "skin/font_manager.h"
#include "skin/image_list_manager.h"
#include "ui/pages/source/helper_edit.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr UINT kTreeListTemplate = 130;

// Moves a rectangle by (dx, dy). Skin parts are given relative to a row and are moved to the row's
// position with it.
RECT Offset(const RECT& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The right and bottom edges are outside, so rows that touch never both contain a point.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

CTreeListCtrl::CTreeListCtrl() : CSkinDialogInfo(kTreeListTemplate) {}

CTreeListCtrl::~CTreeListCtrl()
{
    // Stops the document from calling back into an object that is going away.
    if (m_document)
        m_document->Forget(m_observer);
    // Only the pictures made for this list go; the folder is the user's cache.
    std::error_code error;
    // Errors are kept in `error` and not reported; each made picture is tried in turn.
    for (const fs::path& made : m_madeThumbnails)
        fs::remove(made, error);
}

void CTreeListCtrl::SetDocument(std::shared_ptr<CJobDocument> document)
{
    // The old document's observer is removed first, so only one document drives Changed. With no
    // new document the list becomes empty.
    if (m_document)
        m_document->Forget(m_observer);
    m_document = std::move(document);
    if (m_document)
        m_observer = m_document->Observe([this](JobPart part) {
            if (part == JobPart::Titles)
                Changed();
        });
    Changed();
}

// --- rows -------------------------------------------------------------------------

CTitleItem* CTreeListCtrl::FindTitle(int titleId)
{
    for (auto& item : m_items)
        if (item->isTitle && item->TitleId() == titleId)
            return item.get();
    return nullptr;
}

CTitleItem* CTreeListCtrl::FindChapter(int titleId, int chapter)
{
    for (auto& item : m_items)
        if (!item->isTitle && item->TitleId() == titleId && item->ChapterIndex() == chapter)
            return item.get();
    return nullptr;
}

CTitleItem* CTreeListCtrl::FindRow(int titleId, int chapter)
{
    return chapter < 0 ? FindTitle(titleId) : FindChapter(titleId, chapter);
}

int CTreeListCtrl::ChapterCountOf(int titleId)
{
    CTitleItem* title = FindTitle(titleId);
    return title ? title->chapterCount : 0;
}

void CTreeListCtrl::Rebuild()
{
    // Rows are built into a new list and swapped in at the end. Only thumbnails still in use are
    // carried over, so pictures of removed rows leave the cache.
    Items rows;
    // The open title is found again by key, since a swap or delete may have moved it to another
    // index.
    m_expandedId = -1;
    m_expandedChapters = 0;
    std::map<std::wstring, SurfacePtr> shown;
    auto keep = [&](const std::wstring& path) {
        if (auto found = m_thumbnails.find(path); found != m_thumbnails.end())
            shown.insert(*found);
    };
    const std::vector<JobTitle> none;
    // With no document the list is built from an empty title vector, so the loop body never
    // touches the missing document.
    const std::vector<JobTitle>& titles = m_document ? m_document->Titles() : none;
    for (size_t t = 0; t < titles.size(); ++t) {
        const JobTitle& title = titles[t];
        const int titleId = static_cast<int>(t);
        auto row = std::make_unique<CTitleItem>();
        row->isTitle = true;
        row->key = title.key;
        row->Title::m_id = titleId;
        // Title rows carry chapter index -1. Their picture is the document's title snapshot.
        row->Chapter::m_id = -1;
        row->Title::m_name = title.name.c_str();
        row->m_snapshot = m_document->TitleSnapshot(titleId).c_str();
        row->chapterCount = static_cast<int>(title.chapters.size());
        row->duration = title.Seconds();
        row->expanded = title.key == m_expandedKey;
        row->selected = title.key == m_selectedKey;
        // A title whose key matches records its index and chapter count, which layout and
        // scrolling use.
        if (row->expanded) {
            m_expandedId = titleId;
            m_expandedChapters = row->chapterCount;
        }
        keep(row->m_snapshot.GetString());
        rows.push_back(std::move(row));
        for (size_t c = 0; c < title.chapters.size(); ++c) {
            const JobChapter& chapter = title.chapters[c];
            auto item = std::make_unique<CTitleItem>();
            // Chapter rows take the chapter's media fields through the Chapter base, then their
            // position and the list's own fields.
            static_cast<Chapter&>(*item) = chapter.media;
            item->key = chapter.key;
            item->Title::m_id = titleId;
            item->Chapter::m_id = static_cast<int>(c);
            item->m_snapshot = chapter.thumbnail.c_str();
            item->summary = chapter.summary;
            item->duration = chapter.seconds;
            item->selected = chapter.key == m_selectedKey;
            keep(chapter.thumbnail);
            rows.push_back(std::move(item));
        }
    }
    m_titles = static_cast<int>(titles.size());
    m_items.swap(rows);
    m_thumbnails.swap(shown);
}

int CTreeListCtrl::AddEmptyTitle()
{
    // Gives -1 without a document, otherwise the index the document returns.
    return m_document ? m_document->AddTitle() : -1;
}

void CTreeListCtrl::DeleteTitle(int titleId)
{
    if (m_document)
        m_document->DeleteTitle(titleId);
}

void CTreeListCtrl::DeleteChapter(int titleId, int chapter)
{
    if (m_document)
        m_document->DeleteChapter(titleId, chapter);
}

void CTreeListCtrl::SwapTitles(int a, int b)
{
    if (m_document)
        m_document->SwapTitles(a, b);
}

void CTreeListCtrl::SwapChapters(int titleId, int i, int j)
{
    if (m_document)
        m_document->SwapChapters(titleId, i, j);
}

void CTreeListCtrl::RenameTitle(int titleId, const std::wstring& name)
{
    if (m_document)
        m_document->RenameTitle(titleId, name);
}

void CTreeListCtrl::RenameChapter(int titleId, int chapter, const std::wstring& name)
{
    if (m_document)
        m_document->RenameChapter(titleId, chapter, name);
}

void CTreeListCtrl::Clear()
{
    // Scrolling goes back to the top before the document empties.
    m_scrollPos = 0;
    if (m_document)
        m_document->Clear();
}

void CTreeListCtrl::ToggleExpand(int titleId)
{
    CTitleItem* title = FindTitle(titleId);
    if (!title)
        return;
    // One title is open at a time.
    m_expandedKey = title->expanded ? -1 : title->key;
    Changed();
}

std::wstring CTreeListCtrl::GetSelectedFile()
{
    // Gives the first selected chapter row's source file. A selected title, or no selection, gives
    // an empty string.
    for (const auto& item : m_items)
        if (item->selected && !item->isTitle)
            return item->m_sourceFile.GetString();
    return L"";
}

std::pair<int, int> CTreeListCtrl::GetSelection()
{
    // A selected title row gives chapter index -1; no selection gives (-1, -1).
    for (const auto& item : m_items)
        if (item->selected)
            return {item->TitleId(), item->ChapterIndex()};
    return {-1, -1};
}

void CTreeListCtrl::Select(int titleId, int chapter)
{
    CTitleItem* chosen = FindRow(titleId, chapter);
    // Stored by key so that it holds across rebuilds. A row that is not found clears the
    // selection.
    m_selectedKey = chosen ? chosen->key : -1;
    for (auto& item : m_items)
        item->selected = item.get() == chosen;
    // Only repaints; the rows are flagged here, so no rebuild is needed.
    if (m_hWnd)
        Invalidate(FALSE);
}

int CTreeListCtrl::TitleCount()
{
    return m_titles;
}

int CTreeListCtrl::ExpandedId()
{
    return m_expandedId;
}

void CTreeListCtrl::ForEachItem(const std::function<void(const CTitleItem&)>& fn)
{
    for (const auto& item : m_items)
        fn(*item);
}

std::vector<fs::path> CTreeListCtrl::MadeThumbnails()
{
    return m_madeThumbnails;
}

void CTreeListCtrl::AddMadeThumbnail(fs::path made)
{
    m_madeThumbnails.push_back(std::move(made));
}

// --- the window's side of a change ------------------------------------------------

void CTreeListCtrl::Changed()
{
    Rebuild();
    // Without a window only the rows are rebuilt. OnInitDialog later does the window's part.
    if (m_hWnd)
        OnChanged();
}

void CTreeListCtrl::OnChanged()
{
    RecomputeScroll();
    UpdateButtonStates();
    Invalidate(FALSE);
}

void CTreeListCtrl::RecomputeScroll()
{
    // The height of all content: every title row plus the open title's chapters. For example, 5
    // titles at pitch 60 and 3 open chapters at pitch 40 give 420.
    m_scrollRange = m_titles * m_attr.TitlePitch() + m_expandedChapters * m_attr.ChapterPitch();
    if (m_scrollRange <= m_pageHeight)
        m_scrollPos = 0;
    // Keeps the position within 0..range-page, so range 420 with page 300 allows 0..120.
    m_scrollPos = std::clamp(m_scrollPos, 0, std::max(0, m_scrollRange - m_pageHeight));
    if (!m_hWnd)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // nMax is inclusive, hence range - 1. With nPage set to the page height, the thumb's top can
    // reach range - page, the same limit as ScrollTo.
    info.nMax = std::max(0, m_scrollRange - 1);
    info.nPage = static_cast<UINT>(std::max(0, m_pageHeight));
    info.nPos = m_scrollPos;
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

// --- layout and hit test ----------------------------------------------------------

bool CTreeListCtrl::IsShown(const CTitleItem& item) const
{
    // Title rows are always shown; chapter rows only under the open title.
    return item.isTitle || item.TitleId() == m_expandedId;
}

int CTreeListCtrl::RowTop(const CTitleItem& item) const
{
    int t = item.TitleId();
    int titlePitch = m_attr.TitlePitch(), chapterPitch = m_attr.ChapterPitch();
    // A chapter row sits below its title's row. For example, with title pitch 60 and chapter pitch
    // 40, chapter 2 of title 1 starts at 2*60 + 2*40 = 200 before scrolling.
    if (!item.isTitle)
        return (t + 1) * titlePitch + item.ChapterIndex() * chapterPitch - m_scrollPos;
    // Titles up to and including the open one are not shifted. Later titles move down by the open
    // title's chapters: title 3, with title 1 open and holding 2 chapters, starts at 3*60 + 2*40 =
    // 260.
    if (m_expandedId < 0 || t <= m_expandedId)
        return t * titlePitch - m_scrollPos;
    return t * titlePitch + m_expandedChapters * chapterPitch - m_scrollPos;
}

RECT CTreeListCtrl::RowRectOf(const CTitleItem& item) const
{
    // Every row takes its left, right and height from the skin's first title or first chapter
    // rectangle; only the top changes.
    const RECT& first = item.isTitle ? m_attr.firstTitle.rect : m_attr.firstChapter.rect;
    int top = RowTop(item);
    return {first.left, top, first.right, top + first.Height()};
}

RECT CTreeListCtrl::PartRectOf(const CTitleItem& item, int hit) const
{
    RECT row = RowRectOf(item);
    RECT part{};
    switch (hit) {
    // The whole row is returned as it is. The other parts are skin rectangles relative to the row,
    // moved into place at the end. An unknown code gives an empty rectangle, which contains no
    // point.
    case kHitRow: return row;
    case kHitExpand: part = m_attr.expandButton.rect; break;
    case kHitTitleUp: part = m_attr.moveUp.rect; break;
    case kHitTitleDown: part = m_attr.moveDown.rect; break;
    case kHitDeleteTitle: part = m_attr.remove.rect; break;
    case kHitAddChapter: part = m_attr.addChapter.rect; break;
    case kHitTitleName: part = m_attr.titleName.rect; break;
    case kHitChapterUp: part = m_attr.moveUpChapter.rect; break;
    case kHitChapterDown: part = m_attr.moveDownChapter.rect; break;
    case kHitDeleteChapter: part = m_attr.removeChapter.rect; break;
    case kHitEditChapter: part = m_attr.editChapter.rect; break;
    case kHitChapterName: part = m_attr.chapterName.rect; break;
    default: return {};
    }
    return Offset(part, row.left, row.top);
}

int CTreeListCtrl::HitTestRow(POINT pt, CTitleItem** found)
{
    // Only the parts of the row's own kind are tested, in this order, so where parts overlap the
    // first one listed wins.
    static constexpr int kTitleParts[] = {kHitExpand, kHitTitleUp, kHitTitleDown, kHitDeleteTitle, kHitAddChapter,
                                          kHitTitleName};
    static constexpr int kChapterParts[] = {kHitChapterUp, kHitChapterDown, kHitDeleteChapter, kHitEditChapter,
                                            kHitChapterName};
    for (auto& item : m_items) {
        // Hidden chapter rows are skipped. The first shown row under the point decides, and a
        // point on none of its parts is a plain row hit.
        if (!IsShown(*item) || !Contains(RowRectOf(*item), pt))
            continue;
        *found = item.get();
        if (item->isTitle) {
            for (int hit : kTitleParts)
                if (Contains(PartRectOf(*item, hit), pt))
                    return hit;
        } else {
            for (int hit : kChapterParts)
                if (Contains(PartRectOf(*item, hit), pt))
                    return hit;
        }
        return kHitRow;
    }
    *found = nullptr;
    return kHitNone;
}

int CTreeListCtrl::HitTest(POINT client, int* titleId, int* chapter)
{
    CTitleItem* item = nullptr;
    int hit = HitTestRow(client, &item);
    // Either out pointer may be null. A miss gives -1 for both.
    if (titleId)
        *titleId = item ? item->TitleId() : -1;
    if (chapter)
        *chapter = item ? item->ChapterIndex() : -1;
    return hit;
}

RECT CTreeListCtrl::RowRect(int titleId, int chapter)
{
    return PartRect(titleId, chapter, kHitRow);
}

RECT CTreeListCtrl::PartRect(int titleId, int chapter, int hit)
{
    CTitleItem* item = FindRow(titleId, chapter);
    // A row that is missing or hidden gives an empty rectangle.
    if (!item || !IsShown(*item))
        return {};
    return PartRectOf(*item, hit);
}

void CTreeListCtrl::UpdateButtonStates()
{
    for (auto& item : m_items) {
        if (item->isTitle) {
            int t = item->TitleId();
            // The end arrows are disabled: the first title cannot go up and the last cannot go
            // down. The same holds for chapters within their title.
            item->buttons[kHitTitleUp] = t == 0 ? kButtonDisabled : 0;
            item->buttons[kHitTitleDown] = t + 1 == m_titles ? kButtonDisabled : 0;
            // The expand button keeps its hover bit (1) and adds 4 when open, which gives the
            // states 0, 1, 4 and 5.
            int hover = item->buttons[kHitExpand] & 1;
            item->buttons[kHitExpand] = (item->expanded ? 4 : 0) | hover;
        } else {
            int c = item->ChapterIndex();
            item->buttons[kHitChapterUp] = c == 0 ? kButtonDisabled : 0;
            item->buttons[kHitChapterDown] = c + 1 == ChapterCountOf(item->TitleId()) ? kButtonDisabled : 0;
        }
    }
}

// --- window -----------------------------------------------------------------------

BOOL CTreeListCtrl::OnInitDialog()
{
    CSkinDialogInfo::OnInitDialog();
    std::wstring skin = PathText(SkinFile());
    // The shared skin managers are loaded from the skin file only while the image lists are still
    // empty, so a second list does not load them again.
    if (nsSkin::ImageListManager().Names().empty()) {
        nsSkin::ImageListManager().Load(skin);
        nsSkin::EnumManager().Load(skin);
        nsSkin::FontManager().Load(skin);
    }
    // Without a section name, the list reads its layout from the DVDTreeList section.
    m_attr.Load(skin, SectionName().empty() ? L"DVDTreeList" : SectionName());
    if (!m_attr.guideBitmap.empty())
        m_guide = LoadPicture(WidePath(m_attr.guideBitmap));
    ModifyStyle(0, WS_VSCROLL);
    RECT client{};
    GetClientRect(&client);
    // The client height is the page for scrolling; WM_SIZE keeps it current.
    m_pageHeight = client.Height();
    // The helper edit calls EndRename when editing ends, passing whether to keep the text.
    m_edit = std::make_unique<CHelperEdit>(*this, [this](bool keep) { EndRename(keep); });
    m_edit->CreateFor(m_hWnd);
    if (SkinFontStyle* style = nsSkin::FontManager().GetFontStyle(m_attr.titleName.style))
        m_edit->SetFont(style->font, FALSE);
    // The rows may already have been built before there was a window. This brings scrolling,
    // button states and painting up to date.
    OnChanged();
    return TRUE;
}

HWND CTreeListCtrl::RenameEdit() const
{
    return m_edit && m_edit->IsWindowVisible() ? m_edit->m_hWnd : nullptr;
}

void CTreeListCtrl::BeginRename(int titleId, int chapter)
{
    if (!m_edit)
        return;
    CTitleItem* item = FindRow(titleId, chapter);
    if (!item)
        return;
    // Renaming starts from the row's current name, and the edit is placed over the row's name
    // part.
    std::wstring name = chapter < 0 ? item->Title::m_name.GetString() : item->Chapter::m_name.GetString();
    RECT where = PartRectOf(*item, chapter < 0 ? kHitTitleName : kHitChapterName);
    m_renameTitle = titleId;
    m_renameChapter = chapter;
    m_edit->Begin(name, where);
}

void CTreeListCtrl::EndRename(bool accept)
{
    if (!m_edit || m_renameTitle < 0)
        return;
    std::wstring text = m_edit->GetWindowText();
    int title = m_renameTitle, chapter = m_renameChapter;
    // The rename is cleared before the edit is hidden, so any further call returns at the check
    // above and renames nothing twice.
    m_renameTitle = m_renameChapter = -1;
    m_edit->ShowWindow(SW_HIDE);
    // A rejected rename only hides the edit. An accepted one goes to the document through
    // RenameTitle or RenameChapter.
    if (!accept)
        return;
    if (chapter < 0)
        RenameTitle(title, text);
    else
        RenameChapter(title, chapter, text);
}

BOOL CTreeListCtrl::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto point = [&] { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; };
    switch (msg) {
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
    // Background erasing is skipped because Paint covers the whole client area itself.
    case WM_ERASEBKGND:
        *result = TRUE;
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(point());
        *result = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point());
        *result = 0;
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(point());
        *result = 0;
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(point());
        *result = 0;
        return TRUE;
    case WM_VSCROLL:
        // The thumb position is the signed high word of wParam.
        OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        *result = 0;
        return TRUE;
    case WM_MOUSEWHEEL:
        // Any wheel turn moves one page: down for a negative delta, up otherwise.
        OnScroll(static_cast<short>(HIWORD(wParam)) < 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
        *result = 0;
        return TRUE;
    case WM_SIZE:
        // The new client height becomes the page. The message still goes on to the base class.
        m_pageHeight = static_cast<short>(HIWORD(lParam));
        RecomputeScroll();
        Invalidate(FALSE);
        break;
    default:
        break;
    }
    return CSkinDialogInfo::OnWndMsg(msg, wParam, lParam, result);
}

void CTreeListCtrl::OnScroll(int code, int thumb)
{
    switch (code) {
    case SB_LINEUP:
    // A line step moves as far as a page step.
    case SB_PAGEUP: ScrollTo(m_scrollPos - m_pageHeight); break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: ScrollTo(m_scrollPos + m_pageHeight); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(thumb); break;
    default: break;
    }
}

void CTreeListCtrl::ScrollTo(int pos)
{
    // Clamped in the same way as RecomputeScroll: with range 420 and page 300, a request for 200
    // becomes 120.
    m_scrollPos = std::clamp(pos, 0, std::max(0, m_scrollRange - m_pageHeight));
    SetScrollPos(m_hWnd, SB_VERT, m_scrollPos, TRUE);
    Invalidate(FALSE);
}

void CTreeListCtrl::OnMouseMove(POINT pt)
{
    // Hover states are left unchanged while a load runs.
    if (busy)
        return;
    CTitleItem* under = nullptr;
    int hit = HitTestRow(pt, &under);
    bool changed = false;
    for (auto& item : m_items) {
        int row = item.get() == under ? 1 : 0;
        std::array<int, 13> before = item->buttons;
        // For each part of each row, a disabled button keeps its state and the expand button keeps
        // its open bit. Only the part under the pointer gets the hover bit. Index 0 is never
        // touched.
        for (int code = 1; code < 13; ++code) {
            int& state = item->buttons[code];
            if (code == kHitExpand)
                state = (state & 4) | (item.get() == under && hit == code ? 1 : 0);
            else if (state != kButtonDisabled)
                state = item.get() == under && hit == code ? 1 : 0;
        }
        // Repaints only when some row or button state changed, so moving within one part draws
        // nothing.
        changed |= row != item->rowState || before != item->buttons;
        item->rowState = row;
    }
    if (changed)
        Invalidate(FALSE);
}

void CTreeListCtrl::OnLButtonDown(POINT pt)
{
    SetFocus();
    CTitleItem* under = nullptr;
    // The pressed part is remembered; OnLButtonUp acts only when the release lands on the same
    // kind of part. A press also moves the selection, and a press on empty space clears it.
    m_pressedHit = HitTestRow(pt, &under);
    m_selectedKey = under ? under->key : -1;
    for (auto& item : m_items)
        item->selected = item.get() == under;
    Invalidate(FALSE);
}

void CTreeListCtrl::OnLButtonUp(POINT pt)
{
    int title = -1, chapter = -1;
    int hit = HitTest(pt, &title, &chapter);
    int pressed = m_pressedHit;
    m_pressedHit = kHitNone;
    // A release over a different part, or over nothing, does nothing.
    if (hit != pressed || hit == kHitNone)
        return;
    int titles = TitleCount();
    switch (hit) {
    case kHitDeleteTitle: DeleteTitle(title); break;
    case kHitTitleUp:
        if (title > 0)
            SwapTitles(title - 1, title);
        break;
    case kHitTitleDown:
        if (title + 1 < titles)
            SwapTitles(title, title + 1);
        break;
    case kHitExpand: ToggleExpand(title); break;
    case kHitAddChapter:
        // The page's callback adds files to this title. Afterwards the title is opened if it is
        // not already the open one.
        if (onAddChapter)
            onAddChapter(title);
        if (ExpandedId() != title)
            ToggleExpand(title);
        break;
    case kHitChapterUp:
        if (chapter > 0)
            SwapChapters(title, chapter - 1, chapter);
        break;
    case kHitChapterDown:
        if (chapter + 1 < ChapterCountOf(title))
            SwapChapters(title, chapter, chapter + 1);
        break;
    case kHitDeleteChapter: DeleteChapter(title, chapter); break;
    case kHitTitleName: BeginRename(title, -1); break;
    case kHitEditChapter: BeginRename(title, chapter); break;
    default: break;
    }
    Invalidate(FALSE);
}

void CTreeListCtrl::OnDoubleClick(POINT pt)
{
    int title = -1, chapter = -1;
    HitTest(pt, &title, &chapter);
    // A double click on a chapter row selects it and asks for playback. A double click on a title
    // or on empty space does nothing.
    if (chapter >= 0 && onPlayChapter) {
        Select(title, chapter);
        onPlayChapter();
    }
}

// --- painting ---------------------------------------------------------------------

void CTreeListCtrl::Paint()
{
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    Painter painter = MakePainter(*ps.target);
    RECT client{};
    GetClientRect(&client);
    // An empty list shows the guide picture stretched over the whole client area. Otherwise the
    // background is filled, and each shown row that reaches the visible area is drawn.
    if (m_items.empty() && m_guide) {
        painter.SetStretchBltMode(HALFTONE);
        painter.StretchBlt(0, 0, client.Width(), client.Height(), *m_guide, 0, 0, m_guide->Width(), m_guide->Height());
    } else {
        painter.FillRect(client, m_attr.backgroundColor);
        for (auto& item : m_items) {
            if (!IsShown(*item))
                continue;
            RECT row = RowRectOf(*item);
            // Rows lying wholly above or below the client area are skipped.
            if (row.bottom < 0 || row.top > client.bottom)
                continue;
            DrawRow(painter, *item);
        }
    }
    EndPaint(m_hWnd, &ps);
}

void CTreeListCtrl::DrawPicture(Painter& painter, const TreePictureSet& set, int index, const RECT& where)
{
    // A set with no enum name, or a target with no width, draws nothing.
    if (set.enumName.empty() || where.Width() <= 0)
        return;
    // The state picks a sprite from the set's enum. A state with no sprite falls back to the
    // state-0 sprite.
    std::wstring sprite = nsSkin::EnumManager().GetItem(set.enumName, index);
    if (sprite.empty())
        sprite = nsSkin::EnumManager().GetItem(set.enumName, 0);
    RECT from{};
    SurfacePtr sheet = nsSkin::ImageListManager().GetSpriteRect(sprite, from);
    if (!sheet || from.Width() <= 0)
        return;
    painter.DrawImage(where.left, where.top, where.Width(), where.Height(), *sheet, from.left, from.top, from.Width(),
                      from.Height());
}

void CTreeListCtrl::DrawTextStyle(Painter& painter, const TreeTextStyle& style, const std::wstring& text,
                                  const RECT& row)
{
    RECT where = Offset(style.rect, row.left, row.top);
    painter.SetBkMode(TRANSPARENT);
    // Names are shown as the user wrote them: an '&' is a character, not a mark.
    SkinFontStyle* font = style.style.empty() ? nullptr : nsSkin::FontManager().GetFontStyle(style.style);
    // Without a skin font, the window's own font is used, in black on a single line.
    if (font) {
        painter.SelectFont(FontFromHandle(font->font));
        painter.SetTextColor(font->normalColor);
        painter.DrawText(text, where, static_cast<UINT>(font->format) | DT_NOPREFIX);
    } else {
        painter.SelectFont(FontFromHandle(GetFont()));
        painter.SetTextColor(RGB(0, 0, 0));
        painter.DrawText(text, where, DT_SINGLELINE | DT_NOPREFIX);
    }
}

std::wstring CTreeListCtrl::ChapterCountText(int count)
{
    // Singular only for exactly one: 1 chapter, 0 chapters, 3 chapters. The pattern is translated
    // before the number is filled in.
    std::wstring pattern = count == 1 ? L"%d chapter" : L"%d chapters";
    TranslateText(pattern, nullptr);
    return FormatW(pattern.c_str(), count);
}

CTreeListCtrl::RowTexts CTreeListCtrl::TextsOf(const CTitleItem& item)
{
    if (item.isTitle)
        return {item.Title::m_name.GetString(), ChapterCountText(item.chapterCount), FormatDuration(item.duration)};
    return {item.Chapter::m_name.GetString(), L"", item.summary};
}

CTreeListCtrl::RowTexts CTreeListCtrl::Texts(int titleId, int chapter)
{
    CTitleItem* item = FindRow(titleId, chapter);
    return item ? TextsOf(*item) : RowTexts{};
}

SurfacePtr CTreeListCtrl::Thumbnail(const std::wstring& path)
{
    // Whatever LoadPicture gives for a path is cached, so each path is loaded at most once until a
    // rebuild drops it.
    auto [entry, added] = m_thumbnails.try_emplace(path);
    if (added)
        entry->second = LoadPicture(WidePath(path));
    return entry->second;
}

void CTreeListCtrl::DrawRow(Painter& painter, CTitleItem& item)
{
    const RowTexts texts = TextsOf(item);
    RECT row = RowRectOf(item);
    auto button = [&](const TreePictureSet& set, int hit) {
        DrawPicture(painter, set, item.buttons[hit], Offset(set.rect, row.left, row.top));
    };
    SurfacePtr thumbnail = Thumbnail(item.m_snapshot.GetString());
    if (item.isTitle) {
        // The title background shows only the hover state; selection is not drawn on title rows.
        DrawPicture(painter, m_attr.firstTitle, item.rowState, row);
        RECT shot = Offset(m_attr.titleSnapshot, row.left, row.top);
        // The snapshot is stretched into the skin's snapshot rectangle only when both the picture
        // and the rectangle exist.
        if (thumbnail && shot.Width() > 0) {
            painter.SetStretchBltMode(HALFTONE);
            painter.StretchBlt(shot.left, shot.top, shot.Width(), shot.Height(), *thumbnail, 0, 0,
                               thumbnail->Width(), thumbnail->Height());
        }
        button(m_attr.expandButton, kHitExpand);
        button(m_attr.moveUp, kHitTitleUp);
        button(m_attr.moveDown, kHitTitleDown);
        button(m_attr.remove, kHitDeleteTitle);
        button(m_attr.addChapter, kHitAddChapter);
        DrawTextStyle(painter, m_attr.titleName, texts.name, row);
        DrawTextStyle(painter, m_attr.chapterNum, texts.count, row);
        DrawTextStyle(painter, m_attr.titleDuration, texts.details, row);
    } else {
        // A selected chapter draws background state 2; otherwise it shows its hover state.
        DrawPicture(painter, m_attr.firstChapter, item.selected ? 2 : item.rowState, row);
        RECT shot = Offset(m_attr.chapterSnapshot, row.left, row.top);
        if (thumbnail && shot.Width() > 0) {
            painter.SetStretchBltMode(HALFTONE);
            painter.StretchBlt(shot.left, shot.top, shot.Width(), shot.Height(), *thumbnail, 0, 0,
                               thumbnail->Width(), thumbnail->Height());
        }
        button(m_attr.moveUpChapter, kHitChapterUp);
        button(m_attr.moveDownChapter, kHitChapterDown);
        button(m_attr.removeChapter, kHitDeleteChapter);
        button(m_attr.editChapter, kHitEditChapter);
        DrawTextStyle(painter, m_attr.chapterName, texts.name, row);
        DrawTextStyle(painter, m_attr.fileInfo, texts.details, row);
    }
}
