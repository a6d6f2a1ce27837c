/*
 * Runs the updater's status dialog. Construction registers the dialog template and icon.
 * OnInitDialog loads the local update information and its texts, then starts a timer whose first
 * tick runs Check. Check runs the manager's blocking check, then shows the found version with an
 * optional purchase page, or a "no update" or failure text. OnOK runs the install, during which
 * the file manager calls OnEvent with download and program-closing events. OnEvent pumps messages,
 * so Cancel can act mid-task. The flags m_checking, m_checked, m_ended, m_installing and
 * m_cancelled keep those re-entered handlers from acting out of order, and a process-wide test
 * hook is told of each stage.
 */
#include "updater/dlg_update_status.h"

#include "core/byte_size_text.h"
#include "updater/file_manager.h"
#include "updater/update_paths.h"
#include "updater/update_strings.h"

#include "assets/skins/icons.h"
#include "platform/controls/controls.h"
#include "platform/controls/page_view.h"
#include "platform/controls/progress_bar.h"
#include "platform/graphics/font_handle.h"
#include "platform/graphics/surface.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "platform/window/icon.h"
#include "platform/window/registered_messages.h"

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <mutex>

namespace {

// The check runs from the message loop, on this timer's first tick after the dialog opened, not
// inside OnInitDialog.
constexpr UINT_PTR kCheckTimer = 0;
constexpr UINT kCheckDelayMs = 200;
// The page's own height, written near its start as <!--<$height$>300-->.
constexpr const char* kHeightMarker = "<!--<$height$>";
// The marker has to appear within the page file's first 511 bytes to be found.
constexpr std::streamsize kHeightMarkerSpan = 511;
constexpr const wchar_t* kProfessionOffer = L"点击下面的购买可升级到专业版.";
// The face of the dialog's texts: one that has the Chinese texts' glyphs.
constexpr const wchar_t* kDialogFace = L"WenQuanYi Micro Hei";
constexpr int kDialogPoints = 9;
constexpr COLORREF kIconColour = RGB(0x1E, 0x6F, 0xD9);

// Process-wide on purpose: the observer a test installs to follow every status dialog.
std::mutex g_hookLock;
CDlgUpdateStatus::Hook g_hook;

// The hook is copied under the lock and called outside it, so a hook that calls SetHook does not
// block on the non-recursive mutex.
void RunHook(CDlgUpdateStatus& dialog, CDlgUpdateStatus::Stage stage)
{
    CDlgUpdateStatus::Hook hook;
    {
        std::lock_guard lock(g_hookLock);
        hook = g_hook;
    }
    if (hook)
        hook(dialog, stage);
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    // The search resumes after the inserted text, so a replacement that itself contains `what` is
    // not replaced again. For example, "{Version}" becomes "(1.2)" once.
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The number behind the height marker in the first bytes of the page file;
// 0 when there is none or the target is not a file.
int PageHeightOf(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return 0;
    std::ifstream in(file, std::ios::binary);
    std::string head(static_cast<size_t>(kHeightMarkerSpan), '\0');
    in.read(head.data(), kHeightMarkerSpan);
    // The buffer is cut to the bytes actually read, so a short file leaves no trailing NULs to
    // search.
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.rfind("\xEF\xBB\xBF", 0) == 0)
        head.erase(0, 3);
    size_t at = head.find(kHeightMarker);
    // For example, a head of "<!--<$height$>300-->" gives whatever LeadingInteger reads from
    // "300-->".
    return at == std::string::npos ? 0 : LeadingInteger(std::string_view(head).substr(at + std::strlen(kHeightMarker)));
}

// The dialog's font, made once for the process.
HFONT DialogFont()
{
    // A function-local static: built on first use, with initialisation the language makes
    // thread-safe, and kept for the rest of the process.
    static const HFONT font = [] {
        LOGFONT spec;
        spec.lfHeight = PointsToHeight(kDialogPoints);
        std::wcsncpy(spec.lfFaceName, kDialogFace, std::size(spec.lfFaceName) - 1);
        return CreateFontIndirect(&spec);
    }();
    return font;
}

} // namespace

void RegisterUpdateDialogTemplate()
{
    // The dialog's icon (resource IDI_UPDATE): the upgrade symbol.
    static std::once_flag iconOnce;
    // The icon is drawn once per process at four sizes, even though every dialog's constructor
    // calls this function.
    std::call_once(iconOnce, [] {
        std::vector<SurfacePtr> sizes;
        for (int size : {16, 24, 32, 48}) {
            SurfacePtr picture = Surface::Create(size, size);
            skinart::DrawGlyph(*picture, skinart::Glyph::Upgrade, {0, 0, size, size}, kIconColour);
            sizes.push_back(std::move(picture));
        }
        RegisterIconResource(IDI_UPDATE, std::move(sizes));
    });
    // The page view overlaps the edit's lower part and has no WS_VISIBLE, like the progress bar.
    // Both stay hidden until Check or ShowWebPage shows them.
    DialogTemplate t;
    t.width = 400;
    t.height = 300;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.caption = L"更新";
    t.fontFace = kDialogFace;
    t.fontSize = kDialogPoints;
    t.items = {
        {WC_BUTTON, L"安装", IDOK, {202, 266, 277, 289}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {WC_BUTTON, L"取消", IDCANCEL, {315, 266, 390, 289}, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
        // Two lines: the notice that the program will exit goes below the status.
        {WC_STATIC, L"正在检查是否更新, 请稍候...", IDC_UPDATE_STATUS, {10, 8, 390, 44}, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0},
        {PROGRESS_CLASS, L"", IDC_UPDATE_PROGRESS, {10, 46, 390, 64}, 0, 0},
        {WC_EDIT, L"", IDC_UPDATE_TEXT, {10, 68, 390, 258},
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0},
        {PAGEVIEW_CLASS, L"", IDC_UPDATE_PAGE, {10, 104, 390, 258}, WS_BORDER, 0},
    };
    RegisterDialogTemplate(IDD_UPDATE_STATUS, std::move(t));
}

// RegisterWindowMessageW returns the same value for the same name in every process, so the host
// and this dialog agree on the message.
UINT UpgradeMessage()
{
    return RegisterWindowMessageW(kUpgradeMessageName);
}

void CDlgUpdateStatus::SetHook(Hook hook)
{
    std::lock_guard lock(g_hookLock);
    g_hook = std::move(hook);
}

CDlgUpdateStatus::CDlgUpdateStatus(CUpdateManager& manager, const CCommandLineUpdate& commandLine, bool automatic,
                                   CWnd* parent)
    : CDialog(IDD_UPDATE_STATUS, parent), m_manager(manager), m_automatic(automatic), m_commandLine(commandLine)
{
    InitCommonControls();
    // The template has to be registered before the dialog is created from IDD_UPDATE_STATUS.
    RegisterUpdateDialogTemplate();
}

CDlgUpdateStatus::~CDlgUpdateStatus()
{
    // The sink is cleared only while it is still this dialog, so a sink set by someone else in the
    // meantime is left alone.
    if (m_manager.GetFileManager().GetEventSink() == this)
        m_manager.GetFileManager().SetEventSink(nullptr);
}

std::wstring CDlgUpdateStatus::LocalText(const wchar_t* key) const
{
    CLocalUpdateInfo* local = m_manager.GetLocalInfo();
    // Empty when no local update information is loaded; callers treat empty as "keep the default
    // text".
    return local ? local->GetText(L"Dialog", key) : std::wstring();
}

BOOL CDlgUpdateStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's font where the window layer has no font maker of its own.
    if (!GetFont()) {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
        for (HWND child : GetChildWindows(m_hWnd))
            ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    }
    m_progress = ::GetDlgItem(m_hWnd, IDC_UPDATE_PROGRESS);
    m_page = ::GetDlgItem(m_hWnd, IDC_UPDATE_PAGE);
    // An automatic check stays unseen: the window is moved left by its own width and hidden.
    // WM_PAINT hides it again while m_automatic holds.
    if (m_automatic) {
        // Out of sight until the check has found something.
        RECT rc;
        GetWindowRect(&rc);
        SetWindowPos(nullptr, rc.left - rc.Width(), rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ModifyStyle(WS_VISIBLE, 0);
        ShowWindow(SW_HIDE);
    }
    // The template's texts in the user's language; update.log's own texts below
    // replace them.
    SetWindowText(TranslateUpdateText(GetWindowText()).c_str());
    for (int id : {IDOK, IDCANCEL, IDC_UPDATE_STATUS}) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        ::SetWindowText(control, TranslateUpdateText(GetWindowTextString(control)).c_str());
    }
    // The sink is set before LoadLocal, so any event LoadLocal raises already reaches this dialog.
    m_manager.GetFileManager().SetEventSink(this);
    m_manager.GetFileManager().LoadLocal();
    const std::wstring title = m_manager.GetTitle();
    if (!title.empty())
        SetWindowText(title.c_str());
    if (m_manager.GetLocalInfo()) {
        if (std::wstring text = LocalText(L"CheckingDesc"); !text.empty())
            ::SetWindowText(::GetDlgItem(m_hWnd, IDC_UPDATE_STATUS), text.c_str());
        if (std::wstring text = LocalText(L"InstallDesc"); !text.empty())
            ::SetWindowText(::GetDlgItem(m_hWnd, IDOK), text.c_str());
        if (std::wstring text = LocalText(L"CancelDesc"); !text.empty())
            ::SetWindowText(::GetDlgItem(m_hWnd, IDCANCEL), text.c_str());
    }
    // Nothing to install before the check has found something.
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    // Check runs on this timer's first tick.
    SetTimer(kCheckTimer, kCheckDelayMs);
    if (HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_UPDATE))) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    RunHook(*this, Stage::Opened);
    return TRUE;
}

void CDlgUpdateStatus::Check()
{
    // The timer is killed first so Check runs only once. m_checking then makes OnOK ignore Enter
    // or the upgrade message while the check pumps messages.
    KillTimer(kCheckTimer);
    m_checking = true;
    if (m_commandLine.silent || m_automatic)
        ShowWindow(SW_HIDE);
    const HRESULT hr = m_manager.CheckForUpdate(m_commandLine);
    m_checking = false;
    m_checked = true;
    // OnCancel set m_ended during the check; the dialog is already ending, so nothing is shown.
    if (m_ended) {
        // Cancelled while the check ran.
        m_result = E_ABORT;
        return;
    }
    // With a pro offer, the else branch runs and shows the offer text instead of an install.
    if (hr == S_OK && !m_manager.HasProOffer()) {
        if (m_automatic) {
            m_automatic = false;
            CenterWindow();
        }
        ShowWindow(SW_SHOW);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
        ::ShowWindow(m_progress, SW_SHOW);
        m_text = LoadUpdateString(IDS_NEW_VERSION_FOUND);
        if (std::wstring succeeded = LocalText(L"CheckSucceededDesc"); !succeeded.empty())
            m_text = succeeded;
        std::wstring version = m_manager.GetVersionText();
        if (!version.empty())
            version = L"(" + version + L")";
        // For example, "New version {Version} found" with version text "2.1" becomes "New version
        // (2.1) found"; with no version text the placeholder is removed.
        ReplaceAll(m_text, L"{Version}", version);
        if (std::wstring program = ProcessBaseName(m_commandLine.pid); !program.empty())
            m_text += L"\n" + FormatW(LoadUpdateString(IDS_PROGRAM_EXITS).c_str(), program.c_str());
        SetStatusText(m_text);
        const std::wstring updateText = m_manager.GetUpdateText();
        ::SetWindowText(::GetDlgItem(m_hWnd, IDC_UPDATE_TEXT), updateText.c_str());
        ShowWebPage(updateText);
    } else {
        // An automatic check that finds nothing ends without ever showing the dialog.
        if (m_automatic) {
            m_result = E_ABORT;
            EndDialog(IDCANCEL);
            return;
        }
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
        m_text = LoadUpdateString(IDS_NO_UPDATE_FOUND);
        // E_FAIL with a failure text shows that text; other results fall back to the local
        // descriptions.
        if (hr == E_FAIL && !m_manager.GetFailure().empty()) {
            // Not "no update": the check could not be made, and the user is
            // told why (no publisher certificate, unsigned information, ...).
            m_text = m_manager.GetFailure();
        } else if (m_manager.GetLocalInfo()) {
            if (m_manager.HasProOffer()) {
                std::wstring offer = LocalText(L"UpgradeProfessionDesc");
                m_text = offer.empty() ? TranslateUpdateText(kProfessionOffer) : offer;
            } else if (std::wstring failed = LocalText(L"CheckFailedDesc"); !failed.empty()) {
                m_text = failed;
            }
        }
        SetStatusText(m_text);
        // A silent run ends as soon as the check reports, with the check's result as m_result.
        if (m_commandLine.silent) {
            // The check's answer, so that the caller does not take "nothing
            // found" for an installed update.
            m_result = hr;
            EndDialog(0);
            return;
        }
        ShowWebPage(L"");
    }
    m_result = hr;
    RunHook(*this, Stage::Checked);
}

void CDlgUpdateStatus::SetStatusText(const std::wstring& text)
{
    HWND status = ::GetDlgItem(m_hWnd, IDC_UPDATE_STATUS);
    // The text is set only when it differs, so repeated progress events with the same text do not
    // redraw the control.
    if (status && GetWindowTextString(status) != text)
        ::SetWindowText(status, text.c_str());
}

void CDlgUpdateStatus::ShowWebPage(const std::wstring& text)
{
    HWND edit = ::GetDlgItem(m_hWnd, IDC_UPDATE_TEXT);
    // The page needs both the edit (its size is taken from the edit) and local information naming
    // a page file or a web address.
    if (!edit || !m_manager.GetLocalInfo())
        return;
    const std::wstring pageFile = LocalText(L"PurchasePage");
    const std::wstring webAddress = LocalText(L"PurchasePageWeb");
    if (pageFile.empty() && webAddress.empty())
        return;
    // The web page when it can be had (with every download's checks), else
    // the local page file.
    const std::filesystem::path fetched =
        webAddress.empty() ? std::filesystem::path() : m_manager.GetFileManager().DownloadPage(webAddress);
    // A failed download with no local page file shows nothing.
    if (fetched.empty() && pageFile.empty())
        return;
    const std::filesystem::path target =
        fetched.empty() ? UpdaterHostFolder() / std::filesystem::path(WideToUtf8(pageFile)) : fetched;
    // The view keeps what it read: the fetched copy is not needed afterwards.
    struct RemoveFetched {
        const std::filesystem::path& file;
        ~RemoveFetched()
        {
            std::error_code ec;
            if (!file.empty())
                std::filesystem::remove(file, ec);
        }
    } removeFetched{fetched};
    // For example, a button face of RGB(240,240,240) adds "?bkcolor=f0f0f0" to the address.
    const std::wstring address =
        Utf8ToWide(target.string()) + FormatW(L"?bkcolor=%x", static_cast<unsigned>(GetSysColor(COLOR_BTNFACE)));
    PageViewNavigate(m_page, address);
    ::ShowWindow(m_page, SW_SHOW);

    // The edit box shrinks to the update text's lines.
    RECT editRect;
    ::GetWindowRect(edit, &editRect);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&editRect.left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&editRect.right));
    FontPtr font = FontFromHandle(GetFont());
    const int lineHeight = (font ? font : Font::DefaultGui())->Measure(L"更新 Update").cy;
    // Lines are the newlines plus one. For example, "a\nb\nc" gives 3 lines and an edit height of
    // 3 × lineHeight + 8.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), L'\n')) + 1;
    // The edit's inner margins and border come on top of the lines.
    editRect.bottom = editRect.top + lineHeight * lines + 8;
    ::MoveWindow(edit, editRect.left, editRect.top, editRect.Width(), editRect.Height(), TRUE);

    RECT pageRect;
    ::GetWindowRect(m_page, &pageRect);
    // The height comes from the marker in the page, then the PurchasePageHeight text, then the
    // page view's template height.
    int pageHeight = PageHeightOf(target);
    if (pageHeight <= 0)
        pageHeight = LeadingInteger(LocalText(L"PurchasePageHeight"));
    if (pageHeight <= 0)
        pageHeight = pageRect.Height();
    ::MoveWindow(m_page, editRect.left, editRect.bottom, editRect.Width(), pageHeight, TRUE);

    HWND ok = ::GetDlgItem(m_hWnd, IDOK);
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    RECT okRect;
    ::GetWindowRect(ok, &okRect);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&okRect.left));
    const int pageBottom = editRect.bottom + pageHeight;
    // For example, an edit bottom of 120 and a page height of 300 give a page bottom of 420. If
    // OK's top is at 266, the dialog grows by 154 and both buttons move down 159.
    if (okRect.top < pageBottom) {
        const int grow = pageBottom - okRect.top;
        RECT dialogRect;
        GetWindowRect(&dialogRect);
        SetWindowPos(nullptr, 0, 0, dialogRect.Width(), dialogRect.Height() + grow,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (HWND button : {ok, cancel}) {
            RECT r;
            ::GetWindowRect(button, &r);
            POINT at{r.left, r.top};
            ::ScreenToClient(m_hWnd, &at);
            ::MoveWindow(button, at.x, at.y + grow + 5, r.Width(), r.Height(), TRUE);
        }
    }
}

void CDlgUpdateStatus::OnOK()
{
    // Enter or the program's request while the check runs: nothing is known yet.
    if (!m_checked || m_checking || m_ended || m_installing)
        return;
    // -1 matches no closing kind, so the first closing-program event during this install is always
    // shown.
    m_closingShown = -1;
    m_installing = true;
    m_result = m_manager.Install();
    m_installing = false;
    // The program stayed open (its user kept unsaved work): the dialog stays
    // and says why, and the install can be tried again.
    if (m_result == E_ABORT && !m_manager.GetFailure().empty() && ::IsWindow(m_hWnd) && !m_ended) {
        SetStatusText(m_manager.GetFailure());
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
        // The program's question covered the dialog: shown afresh, it comes
        // back on top of the program's windows, where the answer is seen.
        ShowWindow(SW_HIDE);
        ShowWindow(SW_SHOW);
        RunHook(*this, Stage::InstallCancelled);
        return;
    }
    EndDialog(IDOK);
}

void CDlgUpdateStatus::OnCancel()
{
    // m_cancelled is picked up by the next OnEvent to stop a running download or wait. m_ended
    // tells a running Check that the dialog is ending.
    m_cancelled = true;
    m_ended = true;
    m_result = E_ABORT;
    const std::filesystem::path info = UpdateIniPath();
    std::error_code ec;
    // The update information file is removed only when it exists; its removal goes through
    // RemoveWithSignature.
    if (!info.empty() && std::filesystem::exists(info, ec))
        RemoveWithSignature(info);
    EndDialog(IDCANCEL);
}

void CDlgUpdateStatus::PumpMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again so the thread's own loop still sees it after this
        // nested pump returns.
        if (msg.message == WM_QUIT) {
            // Left for the loop that owns the thread.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

BOOL CDlgUpdateStatus::OnEvent(int kind, int a, int b, int c)
{
    // Messages are pumped before and after handling, so a Cancel click made during a long download
    // or wait is seen here.
    PumpMessages();
    if (kind == UPDATE_EVENT_CABINET && ::IsWindow(m_hWnd)) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
        // The kind -1 sets the range from b to c. Otherwise a is the bytes done and b the total,
        // both shown cut to 32 bits.
        if (a == -1) {
            ::SendMessage(m_progress, PBM_SETRANGE32, static_cast<WPARAM>(b), c);
        } else {
            ::SendMessage(m_progress, PBM_SETPOS, static_cast<WPARAM>(a), 0);
            std::wstring text = LoadUpdateString(IDS_DOWNLOADING);
            if (std::wstring downloading = LocalText(L"DownloadingDesc"); !downloading.empty())
                text = downloading;
            text += FormatW(L": %s of %s", FormatByteSize(static_cast<std::uint32_t>(a)).c_str(),
                            FormatByteSize(static_cast<std::uint32_t>(b)).c_str());
            SetStatusText(text);
            RunHook(*this, Stage::Downloading);
        }
    } else if (kind == UPDATE_EVENT_CLOSING_PROGRAM && ::IsWindow(m_hWnd) && m_closingShown != a) {
        m_closingShown = a;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
        std::wstring program = ProcessBaseName(b != 0 ? b : m_commandLine.pid);
        if (program.empty())
            program = TranslateUpdateText(L"the program");
        if (a == UPDATE_CLOSE_BY_USER) {
            // Nobody answers for the program: it may be asking its user, so it
            // is never ended; its user closes it, or cancels here.
            SetStatusText(FormatW(TranslateUpdateText(L"Close %s to go on with the install.").c_str(), program.c_str()));
            ShowWindow(SW_HIDE);
            ShowWindow(SW_SHOW);
            RunHook(*this, Stage::ProgramToBeClosed);
        } else {
            SetStatusText(FormatW(TranslateUpdateText(L"Waiting for %s to close...").c_str(), program.c_str()));
            RunHook(*this, Stage::ClosingProgram);
        }
    }
    PumpMessages();
    // Each Cancel is answered once with TRUE, then the flag is cleared for later events.
    const bool cancelled = m_cancelled;
    m_cancelled = false;
    if (cancelled)
        m_result = E_ABORT;
    return cancelled ? TRUE : FALSE;
}

void CDlgUpdateStatus::OnNewWindow(NMPAGELINK* link)
{
    const std::wstring address = PageViewActiveLink(m_page);
    // Only links starting with the 14-character upgrade prefix are handled; others open as usual.
    if (address.compare(0, 14, kUpgradeLinkPrefix) != 0)
        return;
    // The page view does not navigate; the host is asked instead, but only when the pro flag read
    // afresh is not set.
    link->cancel = TRUE;
    m_manager.GetFileManager().ReadProFlag();
    HWND host = m_manager.GetHostWindow();
    if (!m_manager.GetFileManager().IsPro() && host)
        ::SendMessage(host, UpgradeMessage(), 0, reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CDlgUpdateStatus::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Check runs first, then the base class still sees the timer message.
    if (msg == WM_TIMER && wParam == kCheckTimer) {
        Check();
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
    if (msg == WM_PAINT && m_automatic && IsWindowVisible())
        ShowWindow(SW_HIDE);
    // The upgrade message shows the progress bar, rereads the pro flag and starts the install as
    // if OK were pressed, with OnOK's own guards.
    if (msg == UpgradeMessage()) {
        ::ShowWindow(m_progress, SW_SHOW);
        m_manager.GetFileManager().ReadProFlag();
        OnOK();
        *result = 0;
        return TRUE;
    }
    if (msg == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only the page view's new-window notification is handled here; every other notification
        // goes to the base class.
        if (header->hwndFrom == m_page && header->code == PVN_NEWWINDOW) {
            OnNewWindow(reinterpret_cast<NMPAGELINK*>(lParam));
            *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnWndMsg(msg, wParam, lParam, result);
}
