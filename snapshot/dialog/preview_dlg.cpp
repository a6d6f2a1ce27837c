/*
 * Keeps the preview strip's rows: each file gets a close button and either a picture button or a
 * video box, placed one below another at a fixed pitch under a vertical scroll bar. OnInitDialog
 * has to run first, since it reads the row geometry from the parent's skin section. AddItem
 * appends to `files` and `rows` together and RemoveItem erases both at the same index, so the two
 * vectors stay parallel. A close click posts kRemoveRowMessage, and RemoveItem then drops the
 * row's buttons through contentByClose and moves the later rows up. scrollPos, contentHeight and
 * pageHeight are the scroll state shared by the scroll helpers and OnVScroll.
 */
#include "snapshot/dialog/preview_dlg.h"

#include "platform/controls/controls.h"
#include "platform/system/format.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"
#include "platform/window/file_drop.h"
#include "skin/skin_scrollbar.h"
#include "snapshot/dialog/play_wnd.h"
#include "snapshot/skin/skin_values.h"

#include <algorithm>
#include <filesystem>

namespace Stillgrab {

namespace {

// Index numbers of the buttons a row adds to the dialog's list, clear of the
// skin's own (the controls report by these).
constexpr int kRowButtonIndexBase = 0x10000;
// A private message in the WM_USER range (0x0400), one above WM_FILES_DROPPED; its wParam carries
// the number of the row to remove.
constexpr UINT kRemoveRowMessage = 0x0400 + 701;
constexpr WORD kThumbTrack = SB_THUMBTRACK;

// The duplicate test of AddItem compares the path text with letter case ignored.
bool SameFileName(const std::wstring& a, const std::wstring& b)
{
    return EqualNoCase(a, b);
}

}  // namespace

// The extension keeps its dot, so "clip.TIFF" gives ".TIFF", which matches ".tiff". "a.jpg.mp4"
// gives ".mp4", which matches nothing, and a name without an extension gives an empty text, which
// also matches nothing.
BOOL IsImageFile(const wchar_t* path)
{
    if (!path)
        return FALSE;
    const std::wstring extension = WidePath(path).extension().wstring();
    for (const wchar_t* known :
         {L".jpg", L".jpeg", L".bmp", L".png", L".gif", L".jpe", L".tif", L".tiff", L".wmf", L".emf"})
        if (EqualNoCase(extension, known))
            return TRUE;
    return FALSE;
}

// The template is registered only when its id is still free, so the repeated calls from the
// snapshot dialog's constructor and CreatePreview do nothing. WS_VSCROLL supplies the bar that
// OnInitDialog skins.
void RegisterPreviewTemplate()
{
    if (FindDialogTemplate(CPreviewDlg::kTemplate))
        return;
    DialogTemplate strip;
    strip.width = 279;
    strip.height = 146;
    strip.style = WS_CHILD | WS_VSCROLL | WS_SYSMENU | DS_SETFONT;
    strip.fontFace = L"MS Shell Dlg";
    strip.fontSize = 8;
    RegisterDialogTemplate(CPreviewDlg::kTemplate, strip);
}

// These are defined out of line here, where play_wnd.h makes CPlayWnd complete, because the row's
// unique_ptr<CPlayWnd> needs a complete type to be destroyed or moved.
CPreviewDlg::PreviewRow::PreviewRow() = default;
CPreviewDlg::PreviewRow::~PreviewRow() = default;
CPreviewDlg::PreviewRow::PreviewRow(PreviewRow&&) noexcept = default;
CPreviewDlg::PreviewRow& CPreviewDlg::PreviewRow::operator=(PreviewRow&&) noexcept = default;

CPreviewDlg::CPreviewDlg() = default;

CPreviewDlg::~CPreviewDlg()
{
    // The row objects are freed here, after their windows have gone with the strip's window.
    ClearItems();
}

BOOL CPreviewDlg::OnInitDialog()
{
    // The section is set before the base's own initialisation runs.
    SetSection(L"PreviewWnd");
    CSkinDialogEx::OnInitDialog();
    SkinSB_InitializeScrollBar(m_hWnd);
    SCROLLINFO info{};
    // The range stays 0..0 and the page is pageHeight, which is still 0 before the first WM_SIZE.
    // SIF_DISABLENOSCROLL keeps the bar shown but disabled.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nPage = static_cast<UINT>(pageHeight);
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);

    parentSection.clear();
    // The parent dialog's skin name picks the section holding the row keys. With no skinned parent
    // the section stays empty.
    if (auto* parent = dynamic_cast<CSkinDialogEx*>(CWnd::FromHandle(::GetParent(m_hWnd)))) {
        wchar_t name[64] = {};
        parent->GetName(name, 64);
        parentSection = name;
    }
    const nsSkin::CIniFile ini(SkinIniPath());
    std::wstring rect = ini.GetString(parentSection, L"PreviewItemRect", L"").substr(0, 256);
    // For a rect of left 5, top 10, right 205 and bottom 130, the row is 200 wide and 120 high,
    // and with the default VSpan of 10 the pitch is 130.
    const RECT item = nsSkin::ExtractRect(rect);
    itemLeft = item.left;
    itemTop = item.top;
    itemWidth = item.right - item.left;
    itemHeight = item.bottom - item.top;
    rowPitch = itemHeight + static_cast<int>(ini.GetInt(parentSection, L"PreviewItemVSpan", 10));
    std::wstring color = ini.GetString(L"PreviewWnd", L"BtnBkgrndClr", L"0,0,0");
    backColor = nsSkin::ExtractColor(color);
    closeImage = ini.GetString(parentSection, L"PreviewCloseBtnImg", L"");
    return TRUE;
}

// Index, name and skin rect are set before Create. On failure the button is deleted and null comes
// back, so a row can hold null pointers. On success AdoptButton hands it to the dialog's list,
// which DropButton later relies on.
CSkinButton* CPreviewDlg::MakeRowButton(const std::wstring& buttonName, int index, const RECT& rect)
{
    auto* button = new CSkinButton;
    button->m_nIndex = index;
    button->m_strName = buttonName;
    button->m_rcSkin = rect;
    if (!button->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, 0)) {
        delete button;
        return nullptr;
    }
    AdoptButton(button);
    return button;
}

void CPreviewDlg::AddItem(const wchar_t* path, BOOL updateScroll)
{
    if (!path)
        return;
    // The checks run in order: null, then a file that does not exist (any filesystem error counts
    // as missing), then a path already shown.
    std::error_code ignored;
    if (!std::filesystem::exists(WidePath(path), ignored))
        return;
    for (const std::wstring& shown : files)
        if (SameFileName(shown, path))
            return;
    // n is the row count before this row is added.
    const int n = static_cast<int>(rows.size());
    files.push_back(path);
    rows.emplace_back();
    RECT rect{itemLeft, 0, itemLeft + itemWidth, 0};
    // The client area is scrolled by scrollPos, so later rows are placed at that offset. With
    // itemTop 10, pitch 130 and scrollPos 130, the third row (n 2) lands at 10 + 260 - 130 = 140.
    rect.top = n == 0 ? itemTop : itemTop + n * rowPitch - scrollPos;
    rect.bottom = rect.top + itemHeight;
    CreateRowControls(rows.back(), path, rect);
    // For 3 rows with pitch 130 and top 10, total is 400. With a page of 420 the range becomes 0
    // and the bar is disabled. The start-list batch passes FALSE and sets the bar once at the end.
    if (updateScroll) {
        int total = rowPitch * static_cast<int>(rows.size()) + itemTop;
        if (total <= pageHeight)
            total = 0;
        SetScrollRange(total);
    }
}

void CPreviewDlg::CreateRowControls(PreviewRow& row, const std::wstring& path, const RECT& rect)
{
    row.file = path;
    // nextId is never reset, not even by ClearItems, so the names Close<n>, Img<n> and VideoWnd<n>
    // stay unique for the strip's life.
    row.number = nextId++;
    const std::wstring closeName = FormatW(L"Close%d", row.number);
    // The close button gets index base + 2n and the picture button base + 2n + 1, so the pairs of
    // different rows never collide. The close button is a 16x16 square at the row's top-left
    // corner.
    row.closeButton = MakeRowButton(closeName, kRowButtonIndexBase + 2 * row.number,
                                    RECT{rect.left, rect.top, rect.left + 16, rect.top + 16});
    SetButtonImages(closeName, Enums().GetItem(closeImage, 0), Enums().GetItem(closeImage, 3),
                    Enums().GetItem(closeImage, 1), Enums().GetItem(closeImage, 2));
    // The content starts 18 pixels in (the 16-pixel button plus a gap of 2) and reaches 8 pixels
    // past the item's right edge.
    const RECT content{rect.left + 18, rect.top, rect.right + 8, rect.bottom};
    if (IsImageFile(path.c_str())) {
        const std::wstring pictureName = FormatW(L"Img%d", row.number);
        row.pictureButton = MakeRowButton(pictureName, kRowButtonIndexBase + 2 * row.number + 1, content);
        // The map lets RemoveItem find and drop the content control from the close name alone.
        contentByClose[closeName] = pictureName;
        SetButtonPictures(row.pictureButton, path.c_str(), path.c_str(), path.c_str(), path.c_str(), TRUE, backColor);
        return;
    }
    // The video box shares the strip's host interfaces.
    auto box = std::make_unique<CPlayWnd>();
    box->name = FormatW(L"VideoWnd%d", row.number);
    box->executive = executive;
    box->viewControl = viewControl;
    box->settings = settings;
    box->language = language;
    box->SetSection(L"PlayWnd");
    // Not anchored, so OnHostMessage does not resize the box to the parent.
    box->anchored = FALSE;
    RegisterPlayWndTemplate();
    // When creation fails, the row still keeps a windowless box; the other code checks m_hWnd
    // before using it.
    if (box->CreateChild(content, m_hWnd, 0, CPlayWnd::kTemplate)) {
        box->ModifyStyleEx(0, WS_EX_ACCEPTFILES);
        box->MoveWindow(content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
        box->ShowWindow(SW_SHOW);
    }
    box->file = path;
    contentByClose[closeName] = box->name;
    row.videoBox = std::move(box);
}

void CPreviewDlg::StopAllVideos()
{
    for (PreviewRow& row : rows)
        if (row.videoBox)
            row.videoBox->ResetProgress();
}

void CPreviewDlg::DropButton(const std::wstring& buttonName)
{
    // Only the first button with that name, case ignored, is dropped. Its window goes first, then
    // the list entry, which deletes the object.
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                              [&](const auto& button) { return EqualNoCase(button->m_strName, buttonName); });
    if (found == m_buttons.end())
        return;
    if ((*found)->m_hWnd)
        (*found)->DestroyWindow();
    m_buttons.erase(found);
}

void CPreviewDlg::ClearItems()
{
    // The boxes are stopped and their windows destroyed before rows.clear frees the objects. The
    // button windows likewise go before the list that owns them is emptied.
    for (PreviewRow& row : rows) {
        if (row.videoBox) {
            row.videoBox->ResetProgress();
            if (row.videoBox->m_hWnd)
                row.videoBox->DestroyWindow();
        }
    }
    for (const auto& button : m_buttons)
        if (button->m_hWnd)
            button->DestroyWindow();
    contentByClose.clear();
    rows.clear();
    files.clear();
    m_buttons.clear();
    // Only the member is reset here; the scroll bar keeps what it shows until the next range
    // update.
    scrollPos = 0;
}

void CPreviewDlg::RemoveItem(const std::wstring& closeName)
{
    // The content name is read before the entry is erased, because it is needed to drop the second
    // button.
    auto entry = contentByClose.find(closeName);
    const std::wstring contentName = entry != contentByClose.end() ? entry->second : std::wstring();
    if (entry != contentByClose.end())
        contentByClose.erase(entry);
    DropButton(closeName);
    if (!contentName.empty())
        DropButton(contentName);

    // The row is found by its number, searching from the back.
    auto row = std::find_if(rows.rbegin(), rows.rend(), [&](const PreviewRow& r) {
        return EqualNoCase(FormatW(L"Close%d", r.number), closeName);
    });
    if (row == rows.rend())
        return;
    // base() points one past the match: if the last of 3 rows matches, base() is end(), the
    // distance is 3 and at is 2.
    const size_t at = static_cast<size_t>(std::distance(rows.begin(), row.base()) - 1);
    if (rows[at].videoBox && rows[at].videoBox->m_hWnd) {
        rows[at].videoBox->ResetProgress();
        rows[at].videoBox->DestroyWindow();
    }
    // Both vectors lose the same index, so files[i] still belongs to rows[i].
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(at));

    // Each later row's windows move up one pitch. Their screen rects are turned into client
    // coordinates first, and missing or windowless controls are skipped.
    for (size_t i = at; i < rows.size(); ++i) {
        for (CWnd* window : {static_cast<CWnd*>(rows[i].closeButton), static_cast<CWnd*>(rows[i].pictureButton),
                             static_cast<CWnd*>(rows[i].videoBox.get())}) {
            if (!window || !window->m_hWnd)
                continue;
            RECT place{};
            window->GetWindowRect(&place);
            ScreenToClient(&place);
            window->MoveWindow(place.left, place.top - rowPitch, place.right - place.left, place.bottom - place.top,
                               TRUE);
        }
    }
    UpdateScrollAfterChange();
    const int old = scrollPos;
    // The view backs off one pitch, clamped at 0, and ScrollWindow moves the content by the
    // difference. From scrollPos 100 with pitch 130, the position becomes 0 and the content shifts
    // down 100.
    scrollPos = std::max(0, scrollPos - rowPitch);
    ::SetScrollPos(m_hWnd, SB_VERT, scrollPos, TRUE);
    ::ScrollWindow(m_hWnd, 0, old - scrollPos, nullptr, nullptr);
}

void CPreviewDlg::SetScrollRange(int total)
{
    // The bar keeps the current position only when the range grows; otherwise it shows 0.
    // scrollPos itself is left unchanged here.
    const int position = total > contentHeight ? scrollPos : 0;
    contentHeight = total;
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = total;
    info.nPage = static_cast<UINT>(pageHeight);
    info.nPos = position;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CPreviewDlg::UpdateScrollAfterChange()
{
    const int total = rowPitch * static_cast<int>(rows.size()) + itemTop;
    if (total > pageHeight) {
        SetScrollRange(total);
        return;
    }
    // A contentHeight of 0 makes OnVScroll's maxPos negative, so downward scrolls do nothing, and
    // the wheel test in OnWndMsg fails.
    contentHeight = 0;
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nPage = static_cast<UINT>(pageHeight);
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CPreviewDlg::ApplyScroll(int delta)
{
    // There is no clamping here; callers clamp. A positive delta scrolls the content up.
    scrollPos += delta;
    ::SetScrollPos(m_hWnd, SB_VERT, scrollPos, TRUE);
    ::ScrollWindow(m_hWnd, 0, -delta, nullptr, nullptr);
}

void CPreviewDlg::OnVScroll(WORD code, int position)
{
    // With content 530 and page 400, maxPos is 130, so a page down from 0 moves min(130, 400) =
    // 130.
    const int maxPos = contentHeight - pageHeight;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        if (scrollPos > 0)
            ApplyScroll(-std::min(scrollPos, pageHeight));
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        if (scrollPos < maxPos)
            ApplyScroll(std::min(maxPos - scrollPos, pageHeight));
        break;
    case SB_THUMBPOSITION:
    case kThumbTrack:
        // The thumb position arrives as a signed 16-bit value; negative values are ignored.
        if (position >= 0)
            ApplyScroll(position - scrollPos);
        break;
    default:
        break;
    }
}

BOOL CPreviewDlg::OnSkinCommand(const wchar_t* command)
{
    // A name found in contentByClose is a close button; any other command goes to the base.
    if (command && contentByClose.count(command)) {
        // The row goes once the click's own handler has returned: the close
        // button is one of the controls taken down.
        for (const PreviewRow& row : rows)
            if (FormatW(L"Close%d", row.number) == command)
                PostMessage(kRemoveRowMessage, static_cast<WPARAM>(row.number), 0);
        return TRUE;
    }
    return CSkinDialogEx::OnSkinCommand(command);
}

BOOL CPreviewDlg::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case kRemoveRowMessage:
        RemoveItem(FormatW(L"Close%d", static_cast<int>(wParam)));
        *result = 0;
        return TRUE;
    case WM_NCHITTEST: {
        // Never dragged or sized by the pointer; only the scroll bar answers.
        const LRESULT hit = ::DefWindowProc(m_hWnd, msg, wParam, lParam);
        *result = hit == HTVSCROLL ? HTVSCROLL : HTNOWHERE;
        return TRUE;
    }
    case WM_SIZE: {
        const BOOL handled = CSkinDialogEx::OnWndMsg(msg, wParam, lParam, result);
        RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // The new client height becomes the page only after the base has handled the size and the
        // window has been redrawn.
        pageHeight = HIWORD(static_cast<std::uintptr_t>(lParam));
        return handled;
    }
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
        break;
    case WM_MOUSEWHEEL:
        // A negative wheel delta (turned toward the user) pages down. The wheel scrolls only when
        // the content is taller than one row pitch.
        if (contentHeight > rowPitch)
            OnVScroll(static_cast<SHORT>(HIWORD(wParam)) < 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
        // Taken here: the dialog hands the strip the wheels turned over it.
        *result = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam == kStartTimer) {
            KillTimer(kStartTimer);
            std::vector<std::wstring> pending;
            // The swap empties startList first, so the loop runs on its own copy while
            // PumpMessages handles other messages between adds.
            pending.swap(startList);
            for (const std::wstring& path : pending) {
                AddItem(path.c_str(), FALSE);
                PumpMessages();
            }
            UpdateScrollAfterChange();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wParam);
        // Asking for index 0xFFFFFFFF returns the number of dropped files.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t file[260] = {};
            DragQueryFileW(drop, i, file, 260);
            AddItem(file, TRUE);
        }
        // The parent hears about the drop only after all its files have been added; DragFinish
        // then frees the drop handle.
        if (HWND parent = ::GetParent(m_hWnd))
            ::PostMessage(parent, WM_FILES_DROPPED, 0, 0);
        DragFinish(drop);
        *result = 0;
        return TRUE;
    }
    case WM_DESTROY:
        // The rows' windows go with the strip's; their objects are freed once
        // those windows are gone (ClearItems in the destructor), never while
        // their destruction is still pending.
        StopAllVideos();
        // The strip detaches itself from the host's view list as its window goes.
        if (viewControl)
            viewControl->DetachView(this);
        break;
    default:
        break;
    }
    return CSkinDialogEx::OnWndMsg(msg, wParam, lParam, result);
}

}  // namespace Stillgrab
