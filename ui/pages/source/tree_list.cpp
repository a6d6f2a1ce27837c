#include "ui/pages/source/tree_list.h"

#include "core/chapter_media.h"
#include "core/media_file_info.h"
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
#include "ui/pages/source/snapshot_grab.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr UINT kTreeListTemplate = 130;

std::wstring DefaultSnapshot()
{
    return GetAppFilePath(L"Template/default_Snapshot.png");
}

RECT Offset(const RECT& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The time of a chapter's thumbnail: four seconds in, or the middle of a shorter file.
double SnapshotTime(const CMediaFileInfo& probe)
{
    double length = static_cast<double>(probe.m_durationMs) / 1000.0;
    return length >= 8.0 ? 4.0 : length / 2.0;
}

}  // namespace

CTreeListCtrl::CTreeListCtrl() : CSkinDialogInfo(kTreeListTemplate) {}

CTreeListCtrl::~CTreeListCtrl()
{
    // Only the pictures this list made go; the folder is the user's cache.
    std::error_code error;
    for (const fs::path& made : m_madeThumbnails)
        fs::remove(made, error);
}

// --- rows ------------------------------------------------------------------------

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

int CTreeListCtrl::ChapterCountOf(int titleId)
{
    CTitleItem* title = FindTitle(titleId);
    return title ? title->chapterCount : 0;
}

CTitleItem* CTreeListCtrl::AddEmptyTitleLocked()
{
    auto item = std::make_unique<CTitleItem>();
    int id = m_items.empty() ? 0 : m_items.back()->TitleId() + 1;
    item->isTitle = true;
    item->Title::m_id = id;
    item->Chapter::m_id = -1;
    item->Title::m_name = FormatW(L"title %d", id + 1).c_str();
    item->m_snapshot = DefaultSnapshot().c_str();
    CTitleItem* added = item.get();
    m_items.push_back(std::move(item));
    SortAndRenumber();
    return added;
}

int CTreeListCtrl::AddEmptyTitle()
{
    int id;
    {
        std::lock_guard lock(m_lock);
        id = AddEmptyTitleLocked()->TitleId();
    }
    Changed();
    return id;
}

bool CTreeListCtrl::AddFile(int titleId, const std::wstring& path, int* duration)
{
    {
        std::lock_guard lock(m_lock);
        if (titleId < 0 || !FindTitle(titleId))
            return false;
    }
    // Probing and grabbing take a while: the list stays free meanwhile.
    CMediaFileInfo probe(path, kEncoder);
    if (!probe.m_success)
        return false;
    std::wstring thumbnail = DefaultSnapshot();
    fs::path made;
    fs::path folder = SnapshotFolder();
    if (!folder.empty()) {
        fs::path target = UniqueSnapshotPath(folder, probe.GetBaseName());
        if (GrabSnapshot(WidePath(probe.m_path), target, SnapshotTime(probe), 320, 240, kEncoder)) {
            made = target;
            thumbnail = PathText(target);
        } else {
            std::error_code error;
            fs::remove(target, error);
        }
    }

    std::lock_guard lock(m_lock);
    if (!made.empty())
        m_madeThumbnails.push_back(made);
    CTitleItem* title = FindTitle(titleId);
    if (!title)
        return false;
    auto item = std::make_unique<CTitleItem>();
    item->Title::m_id = titleId;
    item->Chapter::m_id = title->chapterCount;
    item->Chapter::m_name = probe.GetFileName().c_str();
    item->m_sourceFile = probe.m_path.c_str();
    item->summary = probe.GetSummary();
    item->m_matroska = probe.m_matroska;
    item->m_videoStream = probe.m_videoStream;
    item->m_audioStream = probe.m_audioStream;
    item->Chapter::m_width = probe.m_width;
    item->Chapter::m_height = probe.m_height;
    item->m_channels = probe.m_channels;
    if (probe.m_frameRate > 0)
        item->Chapter::m_frameRate = probe.m_frameRate;
    SetChapterDisplayAspect(*item, ParseDisplayAspect(probe.m_dar));
    // The probed length until the build measures the encoded video's.
    SetChapterDuration(*item, static_cast<double>(probe.m_durationMs) / 1000.0);
    item->duration = probe.m_duration;
    item->m_snapshot = thumbnail.c_str();
    m_items.push_back(std::move(item));
    SortAndRenumber();
    if (duration)
        *duration = probe.m_duration;
    Changed();
    return true;
}

void CTreeListCtrl::SortAndRenumber()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        if (a->TitleId() != b->TitleId())
            return a->TitleId() < b->TitleId();
        return a->ChapterIndex() < b->ChapterIndex();
    });
    int nextTitle = 0;
    int nextChapter = 0;
    CTitleItem* title = nullptr;
    Items kept;
    for (auto& item : m_items) {
        if (item->isTitle) {
            if (title)
                title->chapterCount = nextChapter;
            title = item.get();
            item->Title::m_id = nextTitle++;
            item->Chapter::m_id = -1;
            // A title's length is that of the chapters it holds now.
            item->duration = 0;
            nextChapter = 0;
        } else if (title) {
            item->Title::m_id = title->TitleId();
            item->Chapter::m_id = nextChapter++;
            title->duration += item->duration;
        } else {
            continue;  // a chapter without a title cannot be shown or built
        }
        kept.push_back(std::move(item));
    }
    if (title)
        title->chapterCount = nextChapter;
    m_items.swap(kept);
    if (m_selected && std::none_of(m_items.begin(), m_items.end(), [&](const auto& i) { return i.get() == m_selected; }))
        m_selected = nullptr;
    m_titles = nextTitle;
    m_expandedId = -1;
    m_expandedChapters = 0;
    // Every title shows its first chapter's picture.
    CTitleItem* current = nullptr;
    for (auto& item : m_items) {
        if (item->isTitle) {
            current = item.get();
            current->m_snapshot = DefaultSnapshot().c_str();
            if (current->expanded) {
                m_expandedId = current->TitleId();
                m_expandedChapters = current->chapterCount;
            }
        } else if (current && item->ChapterIndex() == 0) {
            current->m_snapshot = item->m_snapshot;
        }
    }
}

void CTreeListCtrl::DeleteTitle(int titleId)
{
    {
        std::lock_guard lock(m_lock);
        if (!FindTitle(titleId))
            return;
        std::erase_if(m_items, [&](const auto& item) { return item->TitleId() == titleId; });
        SortAndRenumber();
    }
    Changed();
}

void CTreeListCtrl::DeleteChapter(int titleId, int chapter)
{
    {
        std::lock_guard lock(m_lock);
        if (!FindChapter(titleId, chapter))
            return;
        std::erase_if(m_items, [&](const auto& item) {
            return !item->isTitle && item->TitleId() == titleId && item->ChapterIndex() == chapter;
        });
        SortAndRenumber();
    }
    Changed();
}

void CTreeListCtrl::SwapTitles(int a, int b)
{
    {
        std::lock_guard lock(m_lock);
        if (a == b || !FindTitle(a) || !FindTitle(b))
            return;
        for (auto& item : m_items) {
            if (item->TitleId() == a)
                item->Title::m_id = b;
            else if (item->TitleId() == b)
                item->Title::m_id = a;
        }
        SortAndRenumber();
    }
    Changed();
}

void CTreeListCtrl::SwapChapters(int titleId, int i, int j)
{
    {
        std::lock_guard lock(m_lock);
        CTitleItem* first = FindChapter(titleId, i);
        CTitleItem* second = FindChapter(titleId, j);
        if (i == j || !first || !second)
            return;
        first->Chapter::m_id = j;
        second->Chapter::m_id = i;
        SortAndRenumber();
    }
    Changed();
}

void CTreeListCtrl::ToggleExpand(int titleId)
{
    {
        std::lock_guard lock(m_lock);
        CTitleItem* title = FindTitle(titleId);
        if (!title)
            return;
        bool expand = !title->expanded;
        for (auto& item : m_items)
            item->expanded = false;
        title->expanded = expand;
        SortAndRenumber();
    }
    Changed();
}

void CTreeListCtrl::RenameTitle(int titleId, const std::wstring& name)
{
    if (name.empty())
        return;
    {
        std::lock_guard lock(m_lock);
        CTitleItem* title = FindTitle(titleId);
        if (!title)
            return;
        title->Title::m_name = name.c_str();
    }
    Changed();
}

void CTreeListCtrl::RenameChapter(int titleId, int chapter, const std::wstring& name)
{
    if (name.empty())
        return;
    {
        std::lock_guard lock(m_lock);
        CTitleItem* item = FindChapter(titleId, chapter);
        if (!item)
            return;
        item->Chapter::m_name = name.c_str();
    }
    Changed();
}

void CTreeListCtrl::Clear()
{
    {
        std::lock_guard lock(m_lock);
        m_items.clear();
        m_selected = nullptr;
        m_titles = 0;
        m_expandedId = -1;
        m_expandedChapters = 0;
        m_scrollPos = 0;
        m_pending.clear();
    }
    cancel = false;
    Changed();
}

std::wstring CTreeListCtrl::GetSelectedFile()
{
    std::lock_guard lock(m_lock);
    return m_selected && !m_selected->isTitle ? m_selected->m_sourceFile.GetString() : L"";
}

std::pair<int, int> CTreeListCtrl::GetSelection()
{
    std::lock_guard lock(m_lock);
    if (!m_selected)
        return {-1, -1};
    return {m_selected->TitleId(), m_selected->ChapterIndex()};
}

void CTreeListCtrl::Select(int titleId, int chapter)
{
    {
        std::lock_guard lock(m_lock);
        if (m_selected)
            m_selected->selected = false;
        m_selected = chapter < 0 ? FindTitle(titleId) : FindChapter(titleId, chapter);
        if (m_selected)
            m_selected->selected = true;
    }
    if (m_hWnd)
        Invalidate(FALSE);
}

int CTreeListCtrl::TitleCount()
{
    std::lock_guard lock(m_lock);
    return m_titles;
}

int CTreeListCtrl::ExpandedId()
{
    std::lock_guard lock(m_lock);
    return m_expandedId;
}

void CTreeListCtrl::ForEachItem(const std::function<void(const CTitleItem&)>& fn)
{
    std::lock_guard lock(m_lock);
    for (const auto& item : m_items)
        fn(*item);
}

std::vector<fs::path> CTreeListCtrl::MadeThumbnails()
{
    std::lock_guard lock(m_lock);
    return m_madeThumbnails;
}

// --- loads ------------------------------------------------------------------------

void CTreeListCtrl::SetPendingFiles(std::vector<std::wstring> files)
{
    std::lock_guard lock(m_lock);
    m_pending = std::move(files);
}

bool CTreeListCtrl::PendingEmpty()
{
    std::lock_guard lock(m_lock);
    return m_pending.empty();
}

void CTreeListCtrl::Load(int mode, int titleId, ILoadingEventSink* sink)
{
    static constexpr const wchar_t* kTitles[] = {L"loading all file into a new title:",
                                                 L"loading each file as a new title:",
                                                 L"loading each file as a new chapter as the title:"};
    if (mode < 0 || mode > 2)
        return;
    std::vector<std::wstring> files;
    {
        std::lock_guard lock(m_lock);
        files.swap(m_pending);
    }
    if (sink)
        sink->OnTitle(kTitles[mode]);
    int total = static_cast<int>(files.size());
    int target = mode == 0 ? AddEmptyTitle() : titleId;
    int added = 0;
    for (int k = 0; k < total && !cancel; ++k) {
        int title = mode == 1 ? AddEmptyTitle() : target;
        int seconds = 0;
        if (AddFile(title, files[k], &seconds))
            ++added;
        else if (mode == 1)
            DeleteTitle(title);  // a rejected file leaves no empty title behind
        if (sink)
            sink->OnProgress(k + 1, total);
    }
    if (mode == 0 && added == 0)
        DeleteTitle(target);
    if (sink)
        sink->OnFinished(1);
}

void CTreeListCtrl::LoadTitles(const std::vector<ProjectFileTitle>& titles, ILoadingEventSink* sink)
{
    static constexpr const wchar_t* kTitle = L"loading the project's titles:";
    if (sink)
        sink->OnTitle(kTitle);
    int total = 0;
    for (const ProjectFileTitle& title : titles)
        total += static_cast<int>(title.chapters.size());
    int done = 0;
    for (const ProjectFileTitle& saved : titles) {
        if (cancel)
            break;
        int title = AddEmptyTitle();
        RenameTitle(title, saved.alias);
        for (const ProjectFileChapter& chapter : saved.chapters) {
            if (cancel)
                break;
            if (AddFile(title, chapter.filePath, nullptr)) {
                int index;
                {
                    std::lock_guard lock(m_lock);
                    index = ChapterCountOf(title) - 1;
                }
                RenameChapter(title, index, chapter.label);
            }
            if (sink)
                sink->OnProgress(++done, total);
        }
    }
    if (sink)
        sink->OnFinished(1);
}

// --- the window's side of a change ------------------------------------------------

void CTreeListCtrl::Changed()
{
    if (!m_hWnd)
        return;
    if (std::this_thread::get_id() == m_uiThread)
        OnChanged();
    else
        PostMessage(WM_TREE_CHANGED);
}

void CTreeListCtrl::OnChanged()
{
    RecomputeScroll();
    UpdateButtonStates();
    Invalidate(FALSE);
    if (onTitlesChanged)
        onTitlesChanged();
}

void CTreeListCtrl::RecomputeScroll()
{
    {
        std::lock_guard lock(m_lock);
        m_scrollRange = m_titles * m_attr.TitlePitch() + m_expandedChapters * m_attr.ChapterPitch();
        if (m_scrollRange <= m_pageHeight)
            m_scrollPos = 0;
        m_scrollPos = std::clamp(m_scrollPos, 0, std::max(0, m_scrollRange - m_pageHeight));
    }
    if (!m_hWnd)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, m_scrollRange - 1);
    info.nPage = static_cast<UINT>(std::max(0, m_pageHeight));
    info.nPos = m_scrollPos;
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

// --- layout and hit test ----------------------------------------------------------

bool CTreeListCtrl::IsShown(const CTitleItem& item) const
{
    return item.isTitle || item.TitleId() == m_expandedId;
}

int CTreeListCtrl::RowTop(const CTitleItem& item) const
{
    int t = item.TitleId();
    int titlePitch = m_attr.TitlePitch(), chapterPitch = m_attr.ChapterPitch();
    if (!item.isTitle)
        return (t + 1) * titlePitch + item.ChapterIndex() * chapterPitch - m_scrollPos;
    if (m_expandedId < 0 || t <= m_expandedId)
        return t * titlePitch - m_scrollPos;
    return t * titlePitch + m_expandedChapters * chapterPitch - m_scrollPos;
}

RECT CTreeListCtrl::RowRectLocked(const CTitleItem& item) const
{
    const RECT& first = item.isTitle ? m_attr.firstTitle.rect : m_attr.firstChapter.rect;
    int top = RowTop(item);
    return {first.left, top, first.right, top + first.Height()};
}

RECT CTreeListCtrl::PartRectLocked(const CTitleItem& item, int hit) const
{
    RECT row = RowRectLocked(item);
    RECT part{};
    switch (hit) {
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

int CTreeListCtrl::HitTestLocked(POINT pt, CTitleItem** found)
{
    static constexpr int kTitleParts[] = {kHitExpand, kHitTitleUp, kHitTitleDown, kHitDeleteTitle, kHitAddChapter,
                                          kHitTitleName};
    static constexpr int kChapterParts[] = {kHitChapterUp, kHitChapterDown, kHitDeleteChapter, kHitEditChapter,
                                            kHitChapterName};
    for (auto& item : m_items) {
        if (!IsShown(*item) || !Contains(RowRectLocked(*item), pt))
            continue;
        *found = item.get();
        if (item->isTitle) {
            for (int hit : kTitleParts)
                if (Contains(PartRectLocked(*item, hit), pt))
                    return hit;
        } else {
            for (int hit : kChapterParts)
                if (Contains(PartRectLocked(*item, hit), pt))
                    return hit;
        }
        return kHitRow;
    }
    *found = nullptr;
    return kHitNone;
}

int CTreeListCtrl::HitTest(POINT client, int* titleId, int* chapter)
{
    std::lock_guard lock(m_lock);
    CTitleItem* item = nullptr;
    int hit = HitTestLocked(client, &item);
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
    std::lock_guard lock(m_lock);
    CTitleItem* item = chapter < 0 ? FindTitle(titleId) : FindChapter(titleId, chapter);
    if (!item || !IsShown(*item))
        return {};
    return PartRectLocked(*item, hit);
}

void CTreeListCtrl::UpdateButtonStates()
{
    std::lock_guard lock(m_lock);
    for (auto& item : m_items) {
        if (item->isTitle) {
            int t = item->TitleId();
            item->buttons[kHitTitleUp] = t == 0 ? kButtonDisabled : 0;
            item->buttons[kHitTitleDown] = t + 1 == m_titles ? kButtonDisabled : 0;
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
    m_uiThread = std::this_thread::get_id();
    std::wstring skin = PathText(SkinFile());
    if (nsSkin::ImageListManager().Names().empty()) {
        nsSkin::ImageListManager().Load(skin);
        nsSkin::EnumManager().Load(skin);
        nsSkin::FontManager().Load(skin);
    }
    m_attr.Load(skin, SectionName().empty() ? L"DVDTreeList" : SectionName());
    if (!m_attr.guideBitmap.empty())
        m_guide = LoadPicture(WidePath(m_attr.guideBitmap));
    ModifyStyle(0, WS_VSCROLL);
    RECT client{};
    GetClientRect(&client);
    m_pageHeight = client.Height();
    m_edit = std::make_unique<CHelperEdit>(*this);
    m_edit->CreateFor(m_hWnd);
    if (SkinFontStyle* style = nsSkin::FontManager().GetFontStyle(m_attr.titleName.style))
        m_edit->SetFont(style->font, FALSE);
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
    std::wstring name;
    RECT where{};
    {
        std::lock_guard lock(m_lock);
        CTitleItem* item = chapter < 0 ? FindTitle(titleId) : FindChapter(titleId, chapter);
        if (!item)
            return;
        name = chapter < 0 ? item->Title::m_name.GetString() : item->Chapter::m_name.GetString();
        where = PartRectLocked(*item, chapter < 0 ? kHitTitleName : kHitChapterName);
    }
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
    m_renameTitle = m_renameChapter = -1;
    m_edit->ShowWindow(SW_HIDE);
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
    case WM_TREE_CHANGED:
        OnChanged();
        *result = 0;
        return TRUE;
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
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
        OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        *result = 0;
        return TRUE;
    case WM_MOUSEWHEEL:
        OnScroll(static_cast<short>(HIWORD(wParam)) < 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
        *result = 0;
        return TRUE;
    case WM_SIZE:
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
    {
        std::lock_guard lock(m_lock);
        m_scrollPos = std::clamp(pos, 0, std::max(0, m_scrollRange - m_pageHeight));
    }
    SetScrollPos(m_hWnd, SB_VERT, m_scrollPos, TRUE);
    Invalidate(FALSE);
}

void CTreeListCtrl::OnMouseMove(POINT pt)
{
    if (busy)
        return;
    std::lock_guard lock(m_lock);
    CTitleItem* under = nullptr;
    int hit = HitTestLocked(pt, &under);
    bool changed = false;
    for (auto& item : m_items) {
        int row = item.get() == under ? 1 : 0;
        std::array<int, 13> before = item->buttons;
        for (int code = 1; code < 13; ++code) {
            int& state = item->buttons[code];
            if (code == kHitExpand)
                state = (state & 4) | (item.get() == under && hit == code ? 1 : 0);
            else if (state != kButtonDisabled)
                state = item.get() == under && hit == code ? 1 : 0;
        }
        changed |= row != item->rowState || before != item->buttons;
        item->rowState = row;
    }
    if (changed)
        Invalidate(FALSE);
}

void CTreeListCtrl::OnLButtonDown(POINT pt)
{
    SetFocus();
    {
        std::lock_guard lock(m_lock);
        CTitleItem* under = nullptr;
        m_pressedHit = HitTestLocked(pt, &under);
        if (m_selected)
            m_selected->selected = false;
        m_selected = under;
        if (m_selected)
            m_selected->selected = true;
    }
    Invalidate(FALSE);
}

void CTreeListCtrl::OnLButtonUp(POINT pt)
{
    int title = -1, chapter = -1;
    int hit = HitTest(pt, &title, &chapter);
    int pressed = m_pressedHit;
    m_pressedHit = kHitNone;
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
        if (onAddChapter)
            onAddChapter(title);
        if (ExpandedId() != title)
            ToggleExpand(title);
        break;
    case kHitChapterUp:
        if (chapter > 0)
            SwapChapters(title, chapter - 1, chapter);
        break;
    case kHitChapterDown: {
        int count;
        {
            std::lock_guard lock(m_lock);
            count = ChapterCountOf(title);
        }
        if (chapter + 1 < count)
            SwapChapters(title, chapter, chapter + 1);
        break;
    }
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
    std::lock_guard lock(m_lock);
    if (m_items.empty() && m_guide) {
        painter.SetStretchBltMode(HALFTONE);
        painter.StretchBlt(0, 0, client.Width(), client.Height(), *m_guide, 0, 0, m_guide->Width(), m_guide->Height());
    } else {
        painter.FillRect(client, m_attr.backgroundColor);
        for (auto& item : m_items) {
            if (!IsShown(*item))
                continue;
            RECT row = RowRectLocked(*item);
            if (row.bottom < 0 || row.top > client.bottom)
                continue;
            DrawRow(painter, *item);
        }
    }
    EndPaint(m_hWnd, &ps);
}

void CTreeListCtrl::DrawPicture(Painter& painter, const TreePictureSet& set, int index, const RECT& where)
{
    if (set.enumName.empty() || where.Width() <= 0)
        return;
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
    SkinFontStyle* font = style.style.empty() ? nullptr : nsSkin::FontManager().GetFontStyle(style.style);
    if (font) {
        painter.SelectFont(FontFromHandle(font->font));
        painter.SetTextColor(font->normalColor);
        painter.DrawText(text, where, static_cast<UINT>(font->format));
    } else {
        painter.SelectFont(FontFromHandle(GetFont()));
        painter.SetTextColor(RGB(0, 0, 0));
        painter.DrawText(text, where, DT_SINGLELINE);
    }
}

std::wstring CTreeListCtrl::ChapterCountText(int count)
{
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
    std::lock_guard lock(m_lock);
    CTitleItem* item = chapter < 0 ? FindTitle(titleId) : FindChapter(titleId, chapter);
    return item ? TextsOf(*item) : RowTexts{};
}

void CTreeListCtrl::DrawRow(Painter& painter, CTitleItem& item)
{
    const RowTexts texts = TextsOf(item);
    RECT row = RowRectLocked(item);
    auto button = [&](const TreePictureSet& set, int hit) {
        DrawPicture(painter, set, item.buttons[hit], Offset(set.rect, row.left, row.top));
    };
    std::wstring thumbPath = item.m_snapshot.GetString();
    if (item.thumbnailOf != thumbPath) {
        item.thumbnailOf = thumbPath;
        item.thumbnail = LoadPicture(WidePath(thumbPath));
    }
    if (item.isTitle) {
        DrawPicture(painter, m_attr.firstTitle, item.rowState, row);
        RECT shot = Offset(m_attr.titleSnapshot, row.left, row.top);
        if (item.thumbnail && shot.Width() > 0) {
            painter.SetStretchBltMode(HALFTONE);
            painter.StretchBlt(shot.left, shot.top, shot.Width(), shot.Height(), *item.thumbnail, 0, 0,
                               item.thumbnail->Width(), item.thumbnail->Height());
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
        DrawPicture(painter, m_attr.firstChapter, item.selected ? 2 : item.rowState, row);
        RECT shot = Offset(m_attr.chapterSnapshot, row.left, row.top);
        if (item.thumbnail && shot.Width() > 0) {
            painter.SetStretchBltMode(HALFTONE);
            painter.StretchBlt(shot.left, shot.top, shot.Width(), shot.Height(), *item.thumbnail, 0, 0,
                               item.thumbnail->Width(), item.thumbnail->Height());
        }
        button(m_attr.moveUpChapter, kHitChapterUp);
        button(m_attr.moveDownChapter, kHitChapterDown);
        button(m_attr.removeChapter, kHitDeleteChapter);
        button(m_attr.editChapter, kHitEditChapter);
        DrawTextStyle(painter, m_attr.chapterName, texts.name, row);
        DrawTextStyle(painter, m_attr.fileInfo, texts.details, row);
    }
}
