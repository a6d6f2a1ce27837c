// The folder picker: the caller's instruction and a status line, a path bar,
// the current folder's subfolders, an optional path field, with the callback
// protocol that lets the caller preselect a start folder and set the status
// text. Backspace or Alt+Up goes to the parent folder.
#include "platform/controls/plain_dialog.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

// One block from CoTaskMemAlloc: the path's length and its characters, so that
// the shared CoTaskMemFree can free it.
struct ITEMIDLIST {
    // Counts characters without the terminating zero; text runs past its one declared element,
    // since ItemListFromPath allocates room for length characters plus a zero.
    size_t length;
    wchar_t text[1];
};

namespace {

constexpr int kIdTitle = 1200;
constexpr int kIdStatus = 1201;
constexpr int kIdUp = 1202;
constexpr int kIdList = 1203;
constexpr int kIdPath = 1204;

// Reads exactly length characters, so the result does not depend on the trailing zero.
std::wstring ItemPath(const ITEMIDLIST* item) { return std::wstring(item->text, item->length); }

// Lets unique_ptr release blocks made by ItemListFromPath with CoTaskMemFree, the allocator that
// made them.
struct ItemListDeleter {
    void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};

// A missing path or a failed query reports false through the error_code instead of throwing.
bool IsDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// An unset or empty HOME falls back to the filesystem root.
fs::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path("/");
}

// m_current is the folder whose subfolders are listed, and m_selection is the folder reported to
// the callback and returned by OK. m_info may be null, in which case Callback does nothing.
class FolderPickerWindow : public PlainDialog {
public:
    FolderPickerWindow(CommonDialogRequest request, CWnd* parent, BROWSEINFO* info)
        : PlainDialog(std::move(request), parent), m_info(info)
    {
    }

    // Set only by OnOK just before EndDialog(IDOK); SHBrowseForFolder reads it after DoModal
    // returns.
    fs::path m_chosen;

    // Controls are stacked top to bottom with y accumulating. The client height comes from the
    // final button row, so anything added above must advance y.
    BOOL OnInitDialog() override
    {
        using namespace dialog_look;
        const int width = 560;
        // Without BIF_EDITBOX, m_path stays null, and OnOK and Select both check for that.
        const bool edit = (m_request.flags & BIF_EDITBOX) != 0;
        int y = kCaptionHeight + kMargin;
        AddControl(WC_STATIC, m_request.text.c_str(), kIdTitle, SS_NOPREFIX, {kMargin, y, width - kMargin, y + 20});
        y += 22;
        AddControl(WC_STATIC, L"", kIdStatus, SS_NOPREFIX | SS_PATHELLIPSIS, {kMargin, y, width - kMargin, y + 20});
        y += 20 + kGap;
        // The returned value offsets the path bar's left edge so the bar starts just right of the
        // up button.
        const int up = AddUpButton(kIdUp, y);
        SetPathBarArea({kMargin + up + kGap, y, width - kMargin, y + kFieldHeight});
        y += kFieldHeight + kGap;
        const int rows = 11;
        m_list = AddField(WC_LISTBOX, L"", kIdList, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED,
                          {kMargin, y, width - kMargin, y + rows * kRowHeight + 8});
        y += rows * kRowHeight + 8 + kMargin;
        if (edit) {
            AddControl(WC_STATIC, CommonDialogText(L"Folder:").c_str(), 0xFFFF, SS_CENTERIMAGE,
                       {kMargin, y, kMargin + 72, y + kFieldHeight});
            m_path = AddField(WC_EDIT, L"", kIdPath, WS_TABSTOP | ES_AUTOHSCROLL,
                              {kMargin + 72, y, width - kMargin, y + kFieldHeight});
            y += kFieldHeight + kMargin;
        }
        m_stripTop = y;
        const int by = y + kMargin;
        AddControl(WC_BUTTON, CommonDialogText(L"OK").c_str(), IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON,
                   {width - kMargin - 2 * kButtonWidth - kGap, by, width - kMargin - kButtonWidth - kGap, by + kButtonHeight});
        AddControl(WC_BUTTON, CommonDialogText(L"Cancel").c_str(), IDCANCEL, WS_TABSTOP,
                   {width - kMargin - kButtonWidth, by, width - kMargin, by + kButtonHeight});
        // The home folder is listed before BFFM_INITIALIZED so the callback can replace it with
        // BFFM_SETSELECTIONW. The first Select inside Navigate always sends BFFM_SELCHANGED
        // because m_announced is still false, even when the normalized folder equals m_selection.
        m_selection = HomeFolder();
        Navigate(m_selection);
        SetClientSize(width, by + kButtonHeight + kMargin);
        Callback(BFFM_INITIALIZED, 0);
        ::SetFocus(m_list);
        // FALSE keeps the focus set on the list instead of letting the dialog move it to its first
        // control.
        return FALSE;
    }

    // Backspace counts only while the list has focus, so it still edits the path field. Alt+Up
    // works anywhere; a negative GetKeyState means the key is held.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN &&
            ((msg->wParam == VK_BACK && ::GetFocus() == m_list) || (msg->wParam == VK_UP && GetKeyState(VK_MENU) < 0))) {
            GoUp();
            return TRUE;
        }
        return PlainDialog::PreTranslateMessage(msg);
    }

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // A path that is not an existing directory is ignored, and the result is 0 either way.
        if (msg == BFFM_SETSELECTIONW) {
            // wParam TRUE: lParam is a path; otherwise an item list.
            std::wstring path;
            if (wParam && lParam)
                path = reinterpret_cast<const wchar_t*>(lParam);
            else if (lParam)
                path = ItemPath(reinterpret_cast<const ITEMIDLIST*>(lParam));
            fs::path p = WidePath(path);
            if (IsDirectory(p)) {
                Navigate(p);
                // Navigate already selected the normalized folder; this makes the selection the
                // path exactly as given, which can differ in form from m_current.
                Select(p);
            }
            *result = 0;
            return TRUE;
        }
        if (msg == BFFM_SETSTATUSTEXTW) {
            ::SetWindowText(::GetDlgItem(m_hWnd, kIdStatus), lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
            *result = 0;
            return TRUE;
        }
        // A callback can disable OK for the current selection; any nonzero lParam enables it.
        if (msg == BFFM_ENABLEOK) {
            ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), lParam != 0);
            *result = 0;
            return TRUE;
        }
        return PlainDialog::OnWndMsg(msg, wParam, lParam, result);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        int id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if (id == kIdUp && code == BN_CLICKED) {
            GoUp();
            return TRUE;
        }
        // A path-bar command that resolves to a folder lists that folder.
        if (std::optional<fs::path> target = PathBarTarget(wParam)) {
            Navigate(*target);
            return TRUE;
        }
        // A single click only selects; a double click also enters the folder.
        if (id == kIdList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            int index = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
            // The list rows were inserted in m_entries order, so a row index maps straight onto
            // m_entries.
            if (index < 0 || index >= static_cast<int>(m_entries.size()))
                return TRUE;
            // Copied because Navigate clears m_entries, which would leave a reference dangling.
            fs::path target = m_entries[index];
            if (code == LBN_DBLCLK)
                Navigate(target);
            Select(target);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // The field holds the selection's text after each Select, so only text that is non-empty and
    // edited replaces m_selection. For example, with m_current /home/u and typed text docs/../src,
    // chosen becomes /home/u/src.
    void OnOK() override
    {
        fs::path chosen = m_selection;
        if (m_path) {
            std::wstring typed = GetWindowTextString(m_path);
            if (!typed.empty() && typed != PathText(m_selection)) {
                fs::path p = WidePath(typed);
                if (p.is_relative())
                    p = m_current / p;
                chosen = p.lexically_normal();
            }
        }
        // With BIF_RETURNONLYFSDIRS, a path that is not a directory keeps the dialog open after a
        // message box; without the flag, any typed path is accepted.
        if ((m_request.flags & BIF_RETURNONLYFSDIRS) && !IsDirectory(chosen)) {
            ::MessageBox(m_hWnd, (PathText(chosen) + L"\n" + CommonDialogText(L"The folder does not exist.")).c_str(),
                         m_request.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_chosen = chosen;
        EndDialog(IDOK);
    }

private:
    // Does nothing when there is no BROWSEINFO or it has no callback.
    void Callback(UINT message, LPARAM parameter)
    {
        if (m_info && m_info->lpfn)
            m_info->lpfn(m_hWnd, message, parameter, m_info->lParam);
    }

    // A path that is not a directory leaves the view unchanged.
    void Navigate(const fs::path& folder)
    {
        if (!IsDirectory(folder))
            return;
        m_current = folder.lexically_normal();
        // Drops a trailing separator: /a/b/ normalizes with an empty filename and becomes /a/b. A
        // bare root such as / has no relative path and keeps its separator.
        if (m_current.has_relative_path() && m_current.filename().empty())
            m_current = m_current.parent_path();
        m_entries.clear();
        std::error_code ec;
        // Permission-denied folders are skipped, and any other error ends the listing with what
        // was gathered so far. Names starting with '.' and non-directories are left out.
        for (fs::directory_iterator it(m_current, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (!name.empty() && name[0] != '.' && IsDirectory(it->path()))
                m_entries.push_back(it->path());
        }
        // Sorted before the list is filled so row indices and m_entries indices stay aligned.
        std::sort(m_entries.begin(), m_entries.end());
        ::SendMessage(m_list, LB_RESETCONTENT, 0, 0);
        // Index -1 appends: the list box treats a negative insert position as the end.
        for (const fs::path& entry : m_entries)
            ::SendMessage(m_list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(PathText(entry.filename()).c_str()));
        // Only the caret moves to the first row; no row is selected.
        if (!m_entries.empty())
            ::SendMessage(m_list, LB_SETCARETINDEX, 0, 0);
        ShowPathBar(m_current);
        // Entering a folder makes it the selection, so OK without a click returns the folder being
        // shown.
        Select(m_current);
    }

    void GoUp()
    {
        // The root's parent is itself, so this stops at the root.
        if (m_current != m_current.root_path())
            Navigate(m_current.parent_path());
    }

    // Rows of the folder list get the folder glyph; any other list id gets none.
    RowGlyph GlyphOf(int listId, int) const override { return listId == kIdList ? RowGlyph::Folder : RowGlyph::None; }

    void Select(const fs::path& folder)
    {
        // The path field is updated on every call, but the callback hears only of a change or the
        // first selection.
        bool changed = folder != m_selection;
        m_selection = folder;
        if (m_path)
            ::SetWindowText(m_path, PathText(folder).c_str());
        if (changed || !m_announced) {
            m_announced = true;
            // The block is freed when this scope ends, so a callback must copy any path it wants
            // to keep.
            std::unique_ptr<ITEMIDLIST, ItemListDeleter> item(ItemListFromPath(PathText(folder)));
            Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item.get()));
        }
    }

    BROWSEINFO* m_info;
    HWND m_list = nullptr;
    HWND m_path = nullptr;
    fs::path m_current;
    fs::path m_selection;
    std::vector<fs::path> m_entries;
    bool m_announced = false;
};

}  // namespace

LPITEMIDLIST ItemListFromPath(const std::wstring& path)
{
    // The allocation is the header offset plus length+1 wide characters; a 4-character path needs
    // offset + 5 * sizeof(wchar_t). It returns null if the allocation fails, and the caller frees
    // the block with CoTaskMemFree.
    auto* item = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(offsetof(ITEMIDLIST, text) + (path.size() + 1) * sizeof(wchar_t)));
    if (!item)
        return nullptr;
    item->length = path.size();
    std::copy_n(path.data(), path.size(), item->text);
    item->text[path.size()] = 0;
    return item;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST item, wchar_t* path)
{
    if (!item || !path)
        return FALSE;
    // The buffer must hold MAX_PATH characters. Longer paths are written truncated to MAX_PATH-1
    // characters but return FALSE, as do empty paths.
    size_t n = std::min<size_t>(item->length, MAX_PATH - 1);
    std::copy_n(item->text, n, path);
    path[n] = 0;
    return item->length != 0 && item->length < static_cast<size_t>(MAX_PATH);
}

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info)
{
    if (!info)
        return nullptr;
    CommonDialogRequest request;
    request.kind = CommonDialogRequest::Kind::Folder;
    request.owner = info->hwndOwner;
    request.caption = CommonDialogText(L"Choose a folder");
    request.text = info->lpszTitle ? info->lpszTitle : L"";
    request.flags = info->ulFlags;
    fs::path chosen;
    // When the hook answers, no window is shown and its first path is used. A non-OK result or no
    // paths returns null.
    if (std::optional<CommonDialogAnswer> answer = AskCommonDialogHook(request)) {
        if (answer->result != IDOK || answer->paths.empty())
            return nullptr;
        chosen = WidePath(answer->paths.front());
    } else {
        FolderPickerWindow picker(request, CWnd::FromHandle(info->hwndOwner), info);
        if (picker.DoModal() != IDOK)
            return nullptr;
        chosen = picker.m_chosen;
    }
    if (info->pszDisplayName) {
        // A root such as / has an empty filename, so the whole path is used instead. The name is
        // truncated to MAX_PATH-1 characters.
        std::wstring name = PathText(chosen.filename());
        if (name.empty())
            name = PathText(chosen);
        size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::copy_n(name.data(), n, info->pszDisplayName);
        info->pszDisplayName[n] = 0;
    }
    // The caller owns the returned block and frees it with CoTaskMemFree. It is null if the
    // allocation failed.
    return ItemListFromPath(PathText(chosen));
}
