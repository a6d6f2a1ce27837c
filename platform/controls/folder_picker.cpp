// The folder picker: the current folder's subfolders, an optional path field,
// the caller's instruction and a status line, with the callback protocol that
// lets the caller preselect a start folder and set the status text.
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
    size_t length;
    wchar_t text[1];
};

namespace {

constexpr int kIdTitle = 1200;
constexpr int kIdStatus = 1201;
constexpr int kIdCurrent = 1202;
constexpr int kIdList = 1203;
constexpr int kIdPath = 1204;

fs::path ToPath(const std::wstring& s) { return fs::path(WideToUtf8(s)); }

std::wstring ItemPath(const ITEMIDLIST* item) { return std::wstring(item->text, item->length); }

struct ItemListDeleter {
    void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};
std::wstring FromPath(const fs::path& p) { return Utf8ToWide(p.string()); }

bool IsDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

fs::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path("/");
}

class FolderPickerWindow : public PlainDialog {
public:
    FolderPickerWindow(CommonDialogRequest request, CWnd* parent, BROWSEINFO* info)
        : PlainDialog(std::move(request), parent), m_info(info)
    {
    }

    fs::path m_chosen;

    BOOL OnInitDialog() override
    {
        const int width = 420, height = 400;
        int y = kCaptionHeight + 8;
        AddControl(WC_STATIC, m_request.text.c_str(), kIdTitle, SS_NOPREFIX, {12, y, width - 12, y + 34});
        y += 36;
        AddControl(WC_STATIC, L"", kIdStatus, SS_NOPREFIX | SS_PATHELLIPSIS, {12, y, width - 12, y + 18});
        y += 22;
        AddControl(WC_STATIC, L"", kIdCurrent, SS_NOPREFIX | SS_PATHELLIPSIS | SS_CENTERIMAGE | WS_BORDER,
                   {12, y, width - 12, y + 22});
        y += 28;
        bool edit = (m_request.flags & BIF_EDITBOX) != 0;
        m_list = AddControl(WC_LISTBOX, L"", kIdList, WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY,
                            {12, y, width - 12, height - 48 - (edit ? 30 : 0)});
        if (edit) {
            int ey = height - 74;
            AddControl(WC_STATIC, L"Folder:", 0xFFFF, SS_CENTERIMAGE, {12, ey, 64, ey + 22});
            m_path = AddControl(WC_EDIT, L"", kIdPath, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {68, ey, width - 12, ey + 22});
        }
        int by = height - 12 - kButtonHeight;
        AddControl(WC_BUTTON, L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, {width - 184, by, width - 104, by + kButtonHeight});
        AddControl(WC_BUTTON, L"Cancel", IDCANCEL, WS_TABSTOP, {width - 92, by, width - 12, by + kButtonHeight});
        m_selection = HomeFolder();
        Navigate(m_selection);
        SetClientSize(width, height);
        Callback(BFFM_INITIALIZED, 0);
        ::SetFocus(m_list);
        return FALSE;
    }

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == BFFM_SETSELECTIONW) {
            // wParam TRUE: lParam is a path; otherwise an item list.
            std::wstring path;
            if (wParam && lParam)
                path = reinterpret_cast<const wchar_t*>(lParam);
            else if (lParam)
                path = ItemPath(reinterpret_cast<const ITEMIDLIST*>(lParam));
            fs::path p = ToPath(path);
            if (IsDirectory(p)) {
                Navigate(p);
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
        if (id == kIdList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            int index = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
            if (index < 0 || index >= static_cast<int>(m_entries.size()))
                return TRUE;
            fs::path target = m_entries[index];
            if (code == LBN_DBLCLK)
                Navigate(target);
            Select(target);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    void OnOK() override
    {
        fs::path chosen = m_selection;
        if (m_path) {
            std::wstring typed = GetWindowTextString(m_path);
            if (!typed.empty() && typed != FromPath(m_selection)) {
                fs::path p = ToPath(typed);
                if (p.is_relative())
                    p = m_current / p;
                chosen = p.lexically_normal();
            }
        }
        if ((m_request.flags & BIF_RETURNONLYFSDIRS) && !IsDirectory(chosen)) {
            ::MessageBox(m_hWnd, (FromPath(chosen) + L"\nThe folder does not exist.").c_str(), m_request.caption.c_str(),
                         MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_chosen = chosen;
        EndDialog(IDOK);
    }

private:
    void Callback(UINT message, LPARAM parameter)
    {
        if (m_info && m_info->lpfn)
            m_info->lpfn(m_hWnd, message, parameter, m_info->lParam);
    }

    void Navigate(const fs::path& folder)
    {
        if (!IsDirectory(folder))
            return;
        m_current = folder.lexically_normal();
        if (m_current.has_relative_path() && m_current.filename().empty())
            m_current = m_current.parent_path();
        m_entries.clear();
        if (m_current.has_parent_path() && m_current != m_current.root_path())
            m_entries.push_back(m_current.parent_path());
        std::vector<fs::path> subs;
        std::error_code ec;
        for (fs::directory_iterator it(m_current, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (!name.empty() && name[0] != '.' && IsDirectory(it->path()))
                subs.push_back(it->path());
        }
        std::sort(subs.begin(), subs.end());
        m_entries.insert(m_entries.end(), subs.begin(), subs.end());
        ::SendMessage(m_list, LB_RESETCONTENT, 0, 0);
        bool hasUp = !m_entries.empty() && m_entries.front() == m_current.parent_path() && m_current != m_current.root_path();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            std::wstring shown = (i == 0 && hasUp) ? L".." : FromPath(m_entries[i].filename());
            ::SendMessage(m_list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str()));
        }
        ::SetWindowText(::GetDlgItem(m_hWnd, kIdCurrent), FromPath(m_current).c_str());
        Select(m_current);
    }

    void Select(const fs::path& folder)
    {
        bool changed = folder != m_selection;
        m_selection = folder;
        if (m_path)
            ::SetWindowText(m_path, FromPath(folder).c_str());
        if (changed || !m_announced) {
            m_announced = true;
            std::unique_ptr<ITEMIDLIST, ItemListDeleter> item(ItemListFromPath(FromPath(folder)));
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
    request.caption = L"Browse For Folder";
    request.text = info->lpszTitle ? info->lpszTitle : L"";
    request.flags = info->ulFlags;
    fs::path chosen;
    if (std::optional<CommonDialogAnswer> answer = AskCommonDialogHook(request)) {
        if (answer->result != IDOK || answer->paths.empty())
            return nullptr;
        chosen = ToPath(answer->paths.front());
    } else {
        FolderPickerWindow picker(request, CWnd::FromHandle(info->hwndOwner), info);
        if (picker.DoModal() != IDOK)
            return nullptr;
        chosen = picker.m_chosen;
    }
    if (info->pszDisplayName) {
        std::wstring name = FromPath(chosen.filename());
        if (name.empty())
            name = FromPath(chosen);
        size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::copy_n(name.data(), n, info->pszDisplayName);
        info->pszDisplayName[n] = 0;
    }
    return ItemListFromPath(FromPath(chosen));
}
