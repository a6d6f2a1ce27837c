#include "platform/controls/plain_dialog.h"

#include <algorithm>
#include <cwctype>
#include <mutex>

namespace {

constexpr UINT kPlainTemplate = 0x7FF0;
constexpr UINT kShownMessage = WM_APP + 0x3F0;

std::mutex g_hookLock;
CommonDialogHook g_hook;
CommonDialogShownHook g_shownHook;

void RegisterPlainTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.width = 200;
        t.height = 100;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_BORDER;
        RegisterDialogTemplate(kPlainTemplate, t);
    });
}

}  // namespace

void SetCommonDialogHook(CommonDialogHook hook)
{
    std::lock_guard<std::mutex> g(g_hookLock);
    g_hook = std::move(hook);
}

void SetCommonDialogShownHook(CommonDialogShownHook hook)
{
    std::lock_guard<std::mutex> g(g_hookLock);
    g_shownHook = std::move(hook);
}

std::optional<CommonDialogAnswer> AskCommonDialogHook(const CommonDialogRequest& request)
{
    CommonDialogHook hook;
    {
        std::lock_guard<std::mutex> g(g_hookLock);
        hook = g_hook;
    }
    return hook ? hook(request) : std::nullopt;
}

bool MatchesPattern(const std::wstring& name, const std::wstring& pattern)
{
    // Iterative matcher with one back-tracking point for the last '*'.
    size_t n = 0, p = 0, star = std::wstring::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || std::towlower(pattern[p]) == std::towlower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            mark = n;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    // "*.*" also matches names without a dot, as users expect.
    return p == pattern.size() || pattern == L"*.*";
}

std::vector<FileFilter> ParseFileFilter(std::wstring_view filter)
{
    std::vector<std::wstring> parts;
    std::wstring current;
    for (wchar_t c : filter) {
        if (c == L'|' || c == L'\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    std::vector<FileFilter> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;
        FileFilter f;
        f.description = parts[i];
        std::wstring pattern;
        for (wchar_t c : parts[i + 1] + L";") {
            if (c == L';') {
                if (!pattern.empty())
                    f.patterns.push_back(pattern);
                pattern.clear();
            } else if (c != L' ') {
                pattern += c;
            }
        }
        out.push_back(f);
    }
    return out;
}

PlainDialog::PlainDialog(CommonDialogRequest request, CWnd* parent)
    : CDialog(kPlainTemplate, parent), m_request(std::move(request))
{
}

INT_PTR PlainDialog::DoModal()
{
    InitCommonControls();
    RegisterPlainTemplate();
    return CDialog::DoModal();
}

HWND PlainDialog::AddControl(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect)
{
    return ::CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.Width(), rect.Height(),
                            m_hWnd, ControlId(id), nullptr, nullptr);
}

void PlainDialog::SetClientSize(int width, int height)
{
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    int w = width + window.Width() - client.Width(), h = height + window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    SetWindowText(m_request.caption.c_str());
    PostMessage(kShownMessage);
}

BOOL PlainDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case kShownMessage: {
        CommonDialogShownHook hook;
        {
            std::lock_guard<std::mutex> g(g_hookLock);
            hook = g_shownHook;
        }
        if (hook)
            hook(m_request, m_hWnd);
        *result = 0;
        return TRUE;
    }
    case WM_NCHITTEST: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(&pt);
        RECT rc;
        GetClientRect(&rc);
        if (pt.y >= 0 && pt.y < kCaptionHeight && pt.x >= 0 && pt.x < rc.right) {
            *result = HTCAPTION;
            return TRUE;
        }
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        static HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        *result = reinterpret_cast<LRESULT>(face);
        return TRUE;
    }
    case WM_ERASEBKGND:
        *result = 1;
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = ::BeginPaint(m_hWnd, &ps)) {
            Painter p = MakePainter(*target);
            RECT rc;
            GetClientRect(&rc);
            p.FillRect(rc, GetSysColor(COLOR_BTNFACE));
            RECT caption{0, 0, rc.right, kCaptionHeight};
            p.FillRect(caption, RGB(52, 82, 128));
            p.SelectFont(Font::DefaultGui());
            p.SetBkMode(TRANSPARENT);
            p.SetTextColor(RGB(255, 255, 255));
            RECT text{8, 0, rc.right - 8, kCaptionHeight};
            p.DrawText(GetWindowText(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            p.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            PaintBody(p);
        }
        ::EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
    default:
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
}
