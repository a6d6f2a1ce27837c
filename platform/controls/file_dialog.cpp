// File open and save dialogs: a path bar, the folder's listing (folders
// first) filtered by the file type chosen in a drop-down, a name field, and the
// checks the flags ask for (the file must exist, confirm an overwrite). A
// multiple open takes several names from the list. Backspace or Alt+Up goes
// to the parent folder.
#include "platform/controls/dialog_folders.h"
#include "platform/controls/menu.h"
#include "platform/controls/plain_dialog.h"
#include "platform/system/text.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Control ids of the up button, the listing, the name field and the type drop-down.
constexpr int kIdUp = 1101;
constexpr int kIdList = 1102;
constexpr int kIdName = 1103;
constexpr int kIdTypes = 1104;

// The error_code overloads answer false for unreadable or missing paths instead of throwing.
bool IsDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

// Names typed in the field: one name, or several each in double quotes.
std::vector<std::wstring> SplitNames(const std::wstring& text)
{
    std::vector<std::wstring> out;
    if (text.find(L'"') == std::wstring::npos) {
        size_t b = text.find_first_not_of(L' '), e = text.find_last_not_of(L' ');
        if (b != std::wstring::npos)
            out.push_back(text.substr(b, e - b + 1));
        return out;
    }
    size_t i = 0;
    while ((i = text.find(L'"', i)) != std::wstring::npos) {
        size_t j = text.find(L'"', i + 1);
        if (j == std::wstring::npos)
            j = text.size();
        if (j > i + 1)
            out.push_back(text.substr(i + 1, j - i - 1));
        i = j + 1;
    }
    return out;
}

// The dialog is run modal by RunFileDialog, which reads m_chosen and m_filterIndex afterwards.
// m_entries parallels the list rows: Navigate fills both in the same order, and the list has no
// LBS_SORT style, so row i is m_entries[i].
class FileDialogWindow : public PlainDialog {
public:
    FileDialogWindow(CommonDialogRequest request, CWnd* parent, int filterIndex)
        : PlainDialog(std::move(request), parent), m_filterIndex(filterIndex)
    {
    }

    std::vector<std::wstring> m_chosen;
    int m_filterIndex;

    BOOL OnInitDialog() override
    {
        using namespace dialog_look;
        // Controls are laid out top to bottom with y advancing; twelve rows make the list 12 * 24
        // + 8 = 296 pixels tall.
        const int width = 640, height = 540;
        const bool open = m_request.kind == CommonDialogRequest::Kind::OpenFile;
        const bool multi = open && (m_request.flags & OFN_ALLOWMULTISELECT);
        int y = kCaptionHeight + kMargin;
        const int up = AddUpButton(kIdUp, y);
        SetPathBarArea({kMargin + up + kGap, y, width - kMargin, y + kFieldHeight});
        y += kFieldHeight + kGap;
        const int rows = 12;
        m_list = AddField(WC_LISTBOX, L"", kIdList,
                          WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | (multi ? LBS_EXTENDEDSEL : 0),
                          {kMargin, y, width - kMargin, y + rows * kRowHeight + 8});
        y += rows * kRowHeight + 8 + kMargin;
        const int labelWidth = 100, fieldLeft = kMargin + labelWidth;
        AddControl(WC_STATIC, CommonDialogText(L"File name:").c_str(), 0xFFFF, SS_CENTERIMAGE,
                   {kMargin, y, fieldLeft, y + kFieldHeight});
        m_name = AddField(WC_EDIT, m_request.fileName.c_str(), kIdName, WS_TABSTOP | ES_AUTOHSCROLL,
                          {fieldLeft, y, width - kMargin, y + kFieldHeight});
        y += kFieldHeight + kGap;
        AddControl(WC_STATIC, CommonDialogText(L"File type:").c_str(), 0xFFFF, SS_CENTERIMAGE,
                   {kMargin, y, fieldLeft, y + kFieldHeight});
        m_types = AddControl(WC_BUTTON, L"", kIdTypes, WS_TABSTOP | BS_OWNERDRAW,
                             {fieldLeft, y, width - kMargin, y + kFieldHeight});
        y += kFieldHeight + kMargin;
        m_stripTop = y;
        const int by = y + kMargin;
        AddControl(WC_BUTTON, CommonDialogText(open ? L"&Open" : L"&Save").c_str(), IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON,
                   {width - kMargin - 2 * kButtonWidth - kGap, by, width - kMargin - kButtonWidth - kGap, by + kButtonHeight});
        AddControl(WC_BUTTON, CommonDialogText(L"Cancel").c_str(), IDCANCEL, WS_TABSTOP,
                   {width - kMargin - kButtonWidth, by, width - kMargin, by + kButtonHeight});
        // The caller's index is clamped into the filter range; with no filters the drop-down is
        // disabled.
        if (!m_request.filters.empty())
            m_filterIndex = std::clamp(m_filterIndex, 0, static_cast<int>(m_request.filters.size()) - 1);
        if (m_request.filters.empty())
            ::EnableWindow(m_types, FALSE);
        fs::path start = WidePath(m_request.folder);
        // A missing or invalid start folder falls back to FirstDialogFolder, given the chosen
        // filter's patterns or "*" when there are none.
        if (m_request.folder.empty() || !IsDirectory(start)) {
            std::error_code ec;
            const std::vector<std::wstring> patterns =
                m_request.filters.empty() ? std::vector<std::wstring>{L"*"} : m_request.filters[m_filterIndex].patterns;
            start = FirstDialogFolder(fs::current_path(ec), UserDocumentsFolder(), patterns);
        }
        Navigate(start);
        SetClientSize(width, height);
        ::SetFocus(m_name);
        ::SendMessage(m_name, EM_SETSEL, 0, -1);
        // FALSE, because focus was set to the name field with all its text selected.
        return FALSE;
    }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN) {
            HWND focus = ::GetFocus();
            const bool alt = GetKeyState(VK_MENU) < 0;
            // Backspace goes up only while the list has focus, so in the name field it still edits
            // text; Alt+Up works anywhere.
            if ((msg->wParam == VK_BACK && focus == m_list) || (msg->wParam == VK_UP && alt)) {
                Navigate(m_folder.parent_path());
                return TRUE;
            }
            // The drop-down steps through the types with the arrows, as a list would.
            if (focus == m_types && (msg->wParam == VK_UP || msg->wParam == VK_DOWN) && !alt) {
                // ChooseType clamps, so stepping past either end does nothing.
                ChooseType(m_filterIndex + (msg->wParam == VK_DOWN ? 1 : -1));
                return TRUE;
            }
            if (focus == m_types && msg->wParam == VK_DOWN && alt) {
                OpenTypes();
                return TRUE;
            }
        }
        return PlainDialog::PreTranslateMessage(msg);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        int id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if (id == kIdUp && code == BN_CLICKED) {
            Navigate(m_folder.parent_path());
            return TRUE;
        }
        if (id == kIdList && code == LBN_SELCHANGE) {
            ShowSelectedNames();
            return TRUE;
        }
        if (id == kIdList && code == LBN_DBLCLK) {
            // Double-clicking a folder enters it; any other row acts like the default button.
            int index = static_cast<int>(::SendMessage(m_list, LB_GETCARETINDEX, 0, 0));
            if (index >= 0 && index < static_cast<int>(m_entries.size()) && m_entries[index].folder)
                Navigate(m_folder / WidePath(m_entries[index].name));
            else
                OnOK();
            return TRUE;
        }
        if (id == kIdTypes && code == BN_CLICKED) {
            OpenTypes();
            return TRUE;
        }
        if (std::optional<fs::path> target = PathBarTarget(wParam)) {
            Navigate(*target);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // Empty field: Enter on a folder row enters it. A single name that resolves to a folder
    // navigates there and clears the field. Otherwise each name is resolved, checked against the
    // flags, and the dialog ends with the full paths.
    void OnOK() override
    {
        std::vector<std::wstring> names = SplitNames(GetText(m_name));
        if (names.empty()) {
            // Enter on a folder in the list opens it.
            int index = static_cast<int>(::SendMessage(m_list, LB_GETCARETINDEX, 0, 0));
            if (index >= 0 && index < static_cast<int>(m_entries.size()) && m_entries[index].folder)
                Navigate(m_folder / WidePath(m_entries[index].name));
            return;
        }
        bool open = m_request.kind == CommonDialogRequest::Kind::OpenFile;
        if (names.size() == 1) {
            fs::path target = Resolve(names[0]);
            if (IsDirectory(target)) {
                Navigate(target);
                ::SetWindowText(m_name, L"");
                return;
            }
        }
        std::vector<std::wstring> chosen;
        for (const std::wstring& name : names) {
            fs::path p = Resolve(name);
            // On save, a name without an extension gets the default one.
            if (!open && !p.has_extension() && !m_request.defaultExtension.empty())
                p += WidePath(L"." + m_request.defaultExtension);
            // Either flag requires the name's folder to be an existing directory.
            if ((m_request.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsDirectory(p.parent_path())) {
                Complain(PathText(p.parent_path()) + L"\n" + CommonDialogText(L"The path does not exist.") + L"\n" +
                         CommonDialogText(L"Check the path and try again."));
                return;
            }
            if (open && (m_request.flags & OFN_FILEMUSTEXIST) && !Exists(p)) {
                Complain(PathText(p.filename()) + L"\n" + CommonDialogText(L"The file was not found.") + L"\n" +
                         CommonDialogText(L"Check the file name and try again."));
                return;
            }
            chosen.push_back(PathText(p));
        }
        // The overwrite prompt checks the first chosen path only.
        if (!open && (m_request.flags & OFN_OVERWRITEPROMPT) && Exists(WidePath(chosen[0]))) {
            std::wstring question = CommonDialogText(L"%s already exists.");
            // When the text has no %s, it is used as it stands.
            if (size_t at = question.find(L"%s"); at != std::wstring::npos)
                question.replace(at, 2, PathText(WidePath(chosen[0]).filename()));
            question += L"\n" + CommonDialogText(L"Do you want to replace it?");
            if (::MessageBox(m_hWnd, question.c_str(), m_request.caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return;
        }
        m_chosen = chosen;
        EndDialog(IDOK);
    }

    static std::wstring GetText(HWND h) { return GetWindowTextString(h); }

    // Relative names join the current folder, and lexical normalising folds "..": folder /home/a
    // with "../b.txt" gives /home/b.txt.
    fs::path Resolve(const std::wstring& name) const
    {
        fs::path p = WidePath(name);
        return p.is_absolute() ? p.lexically_normal() : (m_folder / p).lexically_normal();
    }

    void Complain(const std::wstring& text)
    {
        ::MessageBox(m_hWnd, text.c_str(), m_request.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }

    // An index outside the filters, including the no-filter case, matches every name.
    bool Matches(const std::wstring& name) const
    {
        if (m_filterIndex < 0 || m_filterIndex >= static_cast<int>(m_request.filters.size()))
            return true;
        const FileFilter& f = m_request.filters[m_filterIndex];
        return std::any_of(f.patterns.begin(), f.patterns.end(), [&](const std::wstring& p) { return MatchesPattern(name, p); });
    }

    // A path that is not a directory leaves the dialog unchanged. Names starting with '.' are
    // hidden, folders are always listed, and files only when the filter matches. Listing stops at
    // the first error but keeps what it found; folders sort first, then names case-insensitively.
    void Navigate(const fs::path& folder)
    {
        if (!IsDirectory(folder))
            return;
        m_folder = folder.lexically_normal();
        m_entries.clear();
        std::error_code ec;
        for (fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::wstring name = PathText(it->path().filename());
            if (name.empty() || name[0] == L'.')
                continue;
            bool dir = IsDirectory(it->path());
            if (dir || Matches(name))
                m_entries.push_back({name, dir});
        }
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            if (a.folder != b.folder)
                return a.folder;
            return CompareNoCase(a.name, b.name) < 0;
        });
        ::SendMessage(m_list, LB_RESETCONTENT, 0, 0);
        for (const Entry& e : m_entries)
            ::SendMessage(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
        if (!m_entries.empty())
            ::SendMessage(m_list, LB_SETCARETINDEX, 0, 0);
        ShowPathBar(m_folder);
    }

    // Re-lists the current folder under the new filter; choosing the current type again does
    // nothing.
    void ChooseType(int index)
    {
        if (m_request.filters.empty())
            return;
        index = std::clamp(index, 0, static_cast<int>(m_request.filters.size()) - 1);
        if (index == m_filterIndex)
            return;
        m_filterIndex = index;
        ::InvalidateRect(m_types, nullptr, FALSE);
        Navigate(m_folder);
    }

    void OpenTypes()
    {
        if (m_request.filters.empty())
            return;
        HMENU menu = CreatePopupMenu();
        // Menu ids are index + 1 because TPM_RETURNCMD answers 0 when the menu is dismissed; the
        // third type has id 3 and maps back to index 2.
        for (size_t i = 0; i < m_request.filters.size(); ++i)
            AppendMenu(menu, MF_STRING | (static_cast<int>(i) == m_filterIndex ? MF_CHECKED : 0), i + 1,
                       m_request.filters[i].description.c_str());
        RECT r;
        ::GetWindowRect(m_types, &r);
        UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, 0, m_hWnd, nullptr));
        DestroyMenu(menu);
        if (chosen)
            ChooseType(static_cast<int>(chosen) - 1);
    }

    RowGlyph GlyphOf(int listId, int row) const override
    {
        if (listId != kIdList || row < 0 || row >= static_cast<int>(m_entries.size()))
            return RowGlyph::None;
        return m_entries[row].folder ? RowGlyph::Folder : RowGlyph::File;
    }

    bool DrawOwnButton(const DRAWITEMSTRUCT& item) override
    {
        // Only the type drop-down is drawn here, showing the current filter's description.
        if (item.CtlID != static_cast<UINT>(kIdTypes))
            return false;
        Painter p = MakePainter(*item.hDC);
        p.FillRect(item.rcItem, look::kWindow);
        std::wstring shown = m_filterIndex >= 0 && m_filterIndex < static_cast<int>(m_request.filters.size())
                                 ? m_request.filters[m_filterIndex].description
                                 : L"";
        dialog_look::DrawDropDown(p, item.rcItem, shown, (item.itemState & ODS_FOCUS) != 0);
        return true;
    }

    // Folders are ignored, and with no files selected the field is left as it is. One file is
    // written plain and several are quoted, the form SplitNames reads back.
    void ShowSelectedNames()
    {
        std::vector<std::wstring> files;
        for (int i = 0; i < static_cast<int>(m_entries.size()); ++i)
            if (::SendMessage(m_list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 && !m_entries[i].folder)
                files.push_back(m_entries[i].name);
        if (files.empty())
            return;
        std::wstring text;
        if (files.size() == 1) {
            text = files[0];
        } else {
            for (const std::wstring& f : files)
                text += (text.empty() ? L"\"" : L" \"") + f + L"\"";
        }
        ::SetWindowText(m_name, text.c_str());
    }

private:
    struct Entry {
        std::wstring name;
        bool folder = false;
    };

    HWND m_list = nullptr;
    HWND m_name = nullptr;
    HWND m_types = nullptr;
    fs::path m_folder;
    std::vector<Entry> m_entries;
};

// Turns the double-NUL-ended pair list into '|'-separated text, stopping at the double NUL:
// "Text\0*.txt\0\0" gives "Text|*.txt".
std::wstring FilterFromOfn(const wchar_t* filter)
{
    std::wstring out;
    if (!filter)
        return out;
    for (const wchar_t* p = filter; *p || *(p + 1); ++p)
        out += *p ? *p : L'|';
    return out;
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool open)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    CommonDialogRequest request;
    request.kind = open ? CommonDialogRequest::Kind::OpenFile : CommonDialogRequest::Kind::SaveFile;
    request.owner = ofn->hwndOwner;
    request.caption = ofn->lpstrTitle ? ofn->lpstrTitle : CommonDialogText(open ? L"Open" : L"Save As");
    request.flags = ofn->Flags;
    request.filters = ParseFileFilter(FilterFromOfn(ofn->lpstrFilter));
    // The caller's type names are English texts like the dialog's own.
    for (FileFilter& filter : request.filters)
        filter.description = CommonDialogText(filter.description.c_str());
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : L"";
    std::wstring start = ofn->lpstrFile;
    fs::path startPath = WidePath(start);
    // An absolute path with a folder part is split into start folder and name; anything else is
    // used as the name.
    if (!start.empty() && startPath.has_parent_path() && startPath.is_absolute()) {
        request.folder = PathText(startPath.parent_path());
        request.fileName = PathText(startPath.filename());
    } else {
        request.fileName = start;
    }
    // Start folder order: the folder from lpstrFile, then lpstrInitialDir, then the folder
    // remembered for this filter text.
    if (request.folder.empty() && ofn->lpstrInitialDir)
        request.folder = ofn->lpstrInitialDir;
    // The dialog's type list names its purpose: opening projects, adding videos.
    const std::wstring purpose = FilterFromOfn(ofn->lpstrFilter);
    if (request.folder.empty())
        request.folder = PathText(RememberedDialogFolder(purpose));
    // nFilterIndex counts from 1; 0 selects the first type.
    int filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;

    std::vector<std::wstring> chosen;
    // A hook answer replaces the dialog; nFilterIndex is then left unchanged.
    if (std::optional<CommonDialogAnswer> answer = AskCommonDialogHook(request)) {
        if (answer->result != IDOK || answer->paths.empty())
            return FALSE;
        chosen = answer->paths;
    } else {
        FileDialogWindow dialog(request, CWnd::FromHandle(ofn->hwndOwner), filterIndex);
        if (dialog.DoModal() != IDOK || dialog.m_chosen.empty())
            return FALSE;
        chosen = dialog.m_chosen;
        ofn->nFilterIndex = static_cast<DWORD>(dialog.m_filterIndex + 1);
    }
    RememberDialogFolder(purpose, WidePath(chosen[0]).parent_path());
    // One path: the path itself. Several: the folder, then each name, '\0'-separated.
    std::wstring out;
    if (chosen.size() == 1) {
        out = chosen[0];
        out += L'\0';
    } else {
        out = PathText(WidePath(chosen[0]).parent_path());
        out += L'\0';
        for (const std::wstring& c : chosen) {
            out += PathText(WidePath(c).filename());
            out += L'\0';
        }
    }
    out += L'\0';
    // The size includes both terminators, so a choice that does not fit still returns FALSE.
    if (out.size() > ofn->nMaxFile)
        return FALSE;  // the caller's buffer is too small for the choice
    std::copy(out.begin(), out.end(), ofn->lpstrFile);
    std::wstring first = chosen.size() == 1 ? chosen[0] : PathText(WidePath(chosen[0]).parent_path());
    // One path: the offset follows the last '/', and the extension follows a dot after it.
    // "/a/b.txt" gives offset 3 and extension 5. Several paths: the offset points past the
    // folder's NUL to the first name, and the extension is 0.
    size_t slash = chosen.size() == 1 ? first.rfind(L'/') : first.size();
    ofn->nFileOffset = static_cast<WORD>(slash == std::wstring::npos ? 0 : slash + 1);
    size_t dot = chosen.size() == 1 ? first.rfind(L'.') : std::wstring::npos;
    ofn->nFileExtension = static_cast<WORD>(dot != std::wstring::npos && dot > ofn->nFileOffset ? dot + 1 : 0);
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }

// Converts the '|' filter into NUL-separated pairs ending in a double NUL. The initial name is cut
// so at least one NUL stays in the 1040-character buffer.
CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension, const wchar_t* fileName, DWORD flags,
                         const wchar_t* filter, CWnd* parent)
    : m_open(openFileDialog), m_buffer(1040, L'\0')
{
    if (filter)
        for (const wchar_t* p = filter; *p; ++p)
            m_filter += *p == L'|' ? L'\0' : *p;
    m_filter += L'\0';
    m_filter += L'\0';
    if (defaultExtension)
        m_defExt = defaultExtension;
    if (fileName) {
        std::wstring name = fileName;
        std::copy_n(name.begin(), std::min(name.size(), m_buffer.size() - 1), m_buffer.begin());
    }
    m_ofn.Flags = flags;
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
}

INT_PTR CFileDialog::DoModal()
{
    // A caller who raised nMaxFile gets a buffer grown to that size before the pointers are taken.
    if (m_buffer.size() < m_ofn.nMaxFile)
        m_buffer.resize(m_ofn.nMaxFile, L'\0');
    m_ofn.lpstrFilter = m_filter.c_str();
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.lpstrFile = m_buffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
    m_paths.clear();
    BOOL ok = m_open ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    if (!ok)
        return IDCANCEL;
    std::wstring first = m_buffer.data();
    const wchar_t* next = m_buffer.data() + first.size() + 1;
    // A NUL right after the first string means a single full path; otherwise the first string is
    // the folder and each following name is joined to it with '/'.
    if (!*next) {
        m_paths.push_back(first);
    } else {
        for (; *next; next += std::wcslen(next) + 1)
            m_paths.push_back(first + L"/" + next);
    }
    return IDOK;
}

std::wstring CFileDialog::GetPathName() const { return m_paths.empty() ? L"" : m_paths.front(); }

std::wstring CFileDialog::GetFileName() const
{
    std::wstring p = GetPathName();
    size_t slash = p.rfind(L'/');
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

std::wstring CFileDialog::GetFileExt() const
{
    std::wstring n = GetFileName();
    size_t dot = n.rfind(L'.');
    return dot == std::wstring::npos ? L"" : n.substr(dot + 1);
}

std::wstring CFileDialog::GetFolderPath() const
{
    std::wstring p = GetPathName();
    size_t slash = p.rfind(L'/');
    return slash == std::wstring::npos ? L"" : p.substr(0, slash);
}

void* CFileDialog::GetStartPosition() const
{
    // A position is a 1-based index cast to a pointer, and null means no more paths.
    return m_paths.empty() ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(1));
}

std::wstring CFileDialog::GetNextPathName(void*& position) const
{
    auto index = reinterpret_cast<std::uintptr_t>(position);
    if (index == 0 || index > m_paths.size()) {
        position = nullptr;
        return L"";
    }
    std::wstring path = m_paths[index - 1];
    // With two paths, position 1 returns the first path and becomes 2, which returns the second
    // and becomes null.
    position = index < m_paths.size() ? reinterpret_cast<void*>(index + 1) : nullptr;
    return path;
}
