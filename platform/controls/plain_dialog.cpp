/*
 * Supplies the pieces shared by the program's own common dialogs. These are process-wide hooks
 * that can answer, observe or translate a dialog, file-name pattern matching and filter parsing,
 * and PlainDialog, a dialog that paints itself. Each hook is copied under one mutex before it is
 * called. A PlainDialog starts from one registered template; callers add controls with AddControl
 * or AddField, then call SetClientSize. SetClientSize sizes and centres the window and posts a
 * message that later runs the shown hook. OnWndMsg handles painting, control colours and the
 * owner-drawn buttons and lists, while the path bar turns a folder into one button per step whose
 * id maps back to a folder.
 */
#include "platform/controls/plain_dialog.h"

#include "platform/system/utf8.h"

#include <algorithm>
#include <string_view>
#include <cwctype>
#include <mutex>

namespace {

constexpr UINT kPlainTemplate = 0x7FF0;
constexpr UINT kShownMessage = WM_APP + 0x3F0;
constexpr int kIdPathStep = 1300;  // the path bar's steps, from the root
// Path-bar ids run from kIdPathStep to kIdPathStep + 63, and a path with more steps gets no path
// bar.
constexpr int kMaxPathSteps = 64;

// Process-wide on purpose: the program installs these once for every common dialog.
std::mutex g_hookLock;
// Each hook is copied under g_hookLock and called after the lock is released, so a hook may
// replace a hook or call CommonDialogText.
CommonDialogHook g_hook;
CommonDialogShownHook g_shownHook;
CommonDialogTranslator g_translator;

bool IsPushButton(DWORD style)
{
    DWORD type = style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Registers the template once per process, even when dialogs open on several threads. Every
// PlainDialog uses it, and SetClientSize resizes the window later.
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

// Swaps in the new translator and returns the previous one, so a caller can put it back.
CommonDialogTranslator SetCommonDialogTranslator(CommonDialogTranslator translator)
{
    std::lock_guard<std::mutex> g(g_hookLock);
    std::swap(g_translator, translator);
    return translator;
}

// Without a translator the English text is returned unchanged.
std::wstring CommonDialogText(const wchar_t* english)
{
    CommonDialogTranslator translate;
    {
        std::lock_guard<std::mutex> g(g_hookLock);
        translate = g_translator;
    }
    std::wstring text = english;
    return translate ? translate(text) : text;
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

// Case-insensitive wildcard match, where '?' is any one character and '*' any run. On a mismatch
// after a star, the pattern restarts just after it and the star takes one more name character.
// Example: "a*c" against "abbc" matches 'a', marks the star at n=1, fails on 'b' twice and retries
// at n=2 and n=3, where 'c' matches.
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
    // Stars left at the end match the empty rest of the name, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    // "*.*" also matches names without a dot, as users expect.
    return p == pattern.size() || pattern == L"*.*";
}

// Reads "description|patterns|description|patterns", with '|' or NUL as separator. An empty pair
// ends the list, and a last description with no patterns is dropped. Patterns split on ';' with
// spaces removed. Example: "Text|*.txt; *.log|All|*.*" gives Text with *.txt and *.log, and All
// with *.*.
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

// Common controls and the template must be ready before CDialog::DoModal creates the window.
INT_PTR PlainDialog::DoModal()
{
    InitCommonControls();
    RegisterPlainTemplate();
    return CDialog::DoModal();
}

// A push button becomes owner-drawn so DrawItem can paint it. A default push button first becomes
// the dialog's default id, which DrawItem reads back to draw it as primary. Every control gets the
// body font.
HWND PlainDialog::AddControl(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect)
{
    const bool push = std::wstring_view(cls) == WC_BUTTON && IsPushButton(style);
    if (push && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        SetDefID(static_cast<UINT>(id));
    if (push)
        style = (style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    HWND control = ::CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                                    rect.Height(), m_hWnd, ControlId(id), nullptr, nullptr);
    if (control)
        ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialog_look::BodyFontHandle()), FALSE);
    return control;
}

HWND PlainDialog::AddField(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect)
{
    // Lists fill the frame to its rounded corners' inside; edits keep their text off the border.
    const bool list = std::wstring_view(cls) == WC_LISTBOX;
    RECT inside = list ? RECT{rect.left + 2, rect.top + 4, rect.right - 2, rect.bottom - 4}
                       : RECT{rect.left + 8, rect.top + 5, rect.right - 6, rect.bottom - 5};
    // The control sits inside rect without its own border. rect is kept in m_fields so WM_PAINT
    // draws a rounded frame there and focus changes repaint it. Example: rect {0,0,100,30} puts an
    // edit at {8,5,94,25}.
    HWND control = AddControl(cls, text, id, style & ~WS_BORDER, inside);
    if (control) {
        m_fields[control] = rect;
        if (list)
            ::SendMessage(control, LB_SETITEMHEIGHT, 0, dialog_look::kRowHeight);
    }
    return control;
}

// Adds the frame size, the difference between the window and client rectangles, to the wanted
// client size. It also sets the caption and posts kShownMessage, so the shown hook runs from the
// message queue rather than inside this call.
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
    // The band of height kCaptionHeight at the top of the client area answers HTCAPTION, so the
    // dialog can be dragged there; other points get the default answer.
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
    // wParam is used as the control's Painter. Static texts and buttons get the window brush, and
    // edits and lists get the field brush, matching the frames painted behind them.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        reinterpret_cast<Painter*>(wParam)->SetTextColor(look::kText);
        *result = reinterpret_cast<LRESULT>(m_windowBrush.handle);
        return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        reinterpret_cast<Painter*>(wParam)->SetTextColor(look::kText);
        *result = reinterpret_cast<LRESULT>(m_fieldBrush.handle);
        return TRUE;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_ERASEBKGND:
        *result = 1;
        return TRUE;
    // Draws in layers: the window colour, then the caption band with the title ellipsized, then
    // the lower panel from m_stripTop with a one-pixel top line. Next comes the frame of each
    // visible field, in the accent colour when it has focus, and finally PaintBody with the body
    // font.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = ::BeginPaint(m_hWnd, &ps)) {
            Painter p = MakePainter(*target);
            RECT rc;
            GetClientRect(&rc);
            p.FillRect(rc, look::kWindow);
            p.FillRect({0, 0, rc.right, kCaptionHeight}, look::kBand);
            p.SelectFont(dialog_look::CaptionFont());
            p.SetBkMode(TRANSPARENT);
            p.SetTextColor(look::kBandText);
            RECT text{dialog_look::kMargin, 0, rc.right - dialog_look::kMargin, kCaptionHeight};
            p.DrawText(GetWindowText(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (m_stripTop > 0) {
                p.FillRect({0, m_stripTop, rc.right, rc.bottom}, look::kPanel);
                p.FillRect({0, m_stripTop, rc.right, m_stripTop + 1}, look::kPanelBorder);
            }
            for (const auto& [control, frame] : m_fields)
                if (::IsWindowVisible(control))
                    dialog_look::FillRounded(p, frame, look::kField,
                                             ::GetFocus() == control ? look::kAccent : look::kFieldBorder);
            p.SelectFont(dialog_look::BodyFont());
            p.SetTextColor(look::kText);
            PaintBody(p);
        }
        ::EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
    case WM_COMMAND: {
        // A field's frame shows where the keys go.
        WORD code = HIWORD(wParam);
        if (code == EN_SETFOCUS || code == EN_KILLFOCUS || code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
            // Only fields added through AddField have their frame rectangle repainted; the message
            // still goes on to CDialog.
            auto field = m_fields.find(reinterpret_cast<HWND>(lParam));
            if (field != m_fields.end())
                InvalidateRect(&field->second, FALSE);
        }
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
    default:
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
}

int PlainDialog::AddUpButton(int id, int top)
{
    std::wstring text = CommonDialogText(L"Up");
    // The width is the text width plus 28 and at least 72, so a longer translation still fits; the
    // width is returned to the caller.
    int width = std::max<int>(72, static_cast<int>(dialog_look::BodyFont()->Measure(text).cx) + 28);
    AddControl(WC_BUTTON, text.c_str(), id, WS_TABSTOP | BS_PUSHBUTTON,
               {dialog_look::kMargin, top, dialog_look::kMargin + width, top + dialog_look::kFieldHeight});
    return width;
}

// Rebuilds the steps after destroying the old buttons, splitting the folder into its root and each
// part. When they don't all fit, leading steps are dropped, always keeping the last. Each id is
// kIdPathStep plus the step's index from the root, even when earlier steps are hidden. Example:
// widths 60, 80 and 90 in a 180-pixel bar total 230, so the root is dropped and 170 fits.
void PlainDialog::ShowPathBar(const std::filesystem::path& folder)
{
    for (HWND step : m_steps)
        ::DestroyWindow(step);
    m_steps.clear();
    m_pathBarFolder = folder;
    std::vector<std::wstring> names{Utf8ToWide(folder.root_path().string())};
    for (const std::filesystem::path& part : folder.relative_path())
        if (!part.empty())
            names.push_back(Utf8ToWide(part.string()));
    if (names.size() > static_cast<size_t>(kMaxPathSteps))
        return;
    FontPtr font = dialog_look::StrongFont();
    std::vector<int> widths;
    int total = 0;
    for (const std::wstring& name : names) {
        widths.push_back(static_cast<int>(font->Measure(name).cx) + 32);
        total += widths.back();
    }
    size_t first = 0;
    while (first + 1 < names.size() && total > m_pathBar.Width())
        total -= widths[first++];
    int x = m_pathBar.left;
    for (size_t i = first; i < names.size(); ++i) {
        // A step is cut at the bar's right edge, so a lone last step may be narrower than its
        // text.
        int w = std::min<int>(widths[i], m_pathBar.right - x);
        m_steps.push_back(AddControl(WC_BUTTON, names[i].c_str(), kIdPathStep + static_cast<int>(i), BS_OWNERDRAW,
                                     {x, m_pathBar.top, x + w, m_pathBar.bottom}));
        x += w;
    }
    InvalidateRect(&m_pathBar, FALSE);
}

// Step k gives the root plus the first k parts of the folder passed to ShowPathBar, so id
// kIdPathStep is the root itself. Example: for "/a/b", id kIdPathStep + 2 gives "/a/b" and
// kIdPathStep + 1 gives "/a".
std::optional<std::filesystem::path> PlainDialog::PathBarTarget(WPARAM command) const
{
    const int id = LOWORD(command);
    if (HIWORD(command) != BN_CLICKED || id < kIdPathStep || id >= kIdPathStep + kMaxPathSteps)
        return std::nullopt;
    std::filesystem::path target = m_pathBarFolder.root_path();
    int step = 0;
    for (const std::filesystem::path& part : m_pathBarFolder.relative_path())
        if (step++ < id - kIdPathStep)
            target /= part;
    return target;
}

// The last step is the current folder: bold text, no arrow and the full width. The other steps
// keep 16 pixels on their right for the '›' separator and use accent text. A pressed or focused
// step gets a soft rounded highlight.
void PlainDialog::DrawPathStep(const DRAWITEMSTRUCT& item)
{
    Painter p = MakePainter(*item.hDC);
    p.FillRect(item.rcItem, look::kWindow);
    const bool last = !m_steps.empty() && item.hwndItem == m_steps.back();
    RECT step{item.rcItem.left, item.rcItem.top, item.rcItem.right - (last ? 0 : 16), item.rcItem.bottom};
    if (item.itemState & (ODS_SELECTED | ODS_FOCUS))
        dialog_look::FillRounded(p, step, look::kAccentSofter, look::kAccentSoft);
    p.SelectFont(last ? dialog_look::StrongFont() : dialog_look::BodyFont());
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(last ? look::kText : look::kAccent);
    RECT text = step;
    p.DrawText(GetWindowTextString(item.hwndItem), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (!last) {
        p.SetTextColor(look::kTextMuted);
        RECT arrow{step.right, step.top, item.rcItem.right, step.bottom};
        p.DrawText(L"\u203A", arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// For buttons, path-bar ids come first, then DrawOwnButton may take over; otherwise a standard
// button is drawn, primary when its id is the dialog's default id. List-box rows get a selection
// or focus highlight, an optional glyph from GlyphOf and ellipsized text. Other owner-drawn types
// are ignored.
void PlainDialog::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.CtlType == ODT_BUTTON) {
        if (item.CtlID >= static_cast<UINT>(kIdPathStep) && item.CtlID < static_cast<UINT>(kIdPathStep + kMaxPathSteps)) {
            DrawPathStep(item);
            return;
        }
        if (DrawOwnButton(item))
            return;
        Painter p = MakePainter(*item.hDC);
        // The frame's corners show the dialog behind them.
        POINT at{0, 0};
        ::MapWindowPoints(item.hwndItem, m_hWnd, &at, 1);
        // The button's position in the dialog decides whether its corners show the lower panel or
        // the window colour.
        p.FillRect(item.rcItem, m_stripTop > 0 && at.y >= m_stripTop ? look::kPanel : look::kWindow);
        dialog_look::ButtonState state;
        state.primary = LOWORD(static_cast<std::uintptr_t>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0))) == item.CtlID;
        state.pushed = (item.itemState & ODS_SELECTED) != 0;
        state.focused = (item.itemState & ODS_FOCUS) != 0;
        state.disabled = (item.itemState & ODS_DISABLED) != 0;
        dialog_look::DrawButton(p, item.rcItem, GetWindowTextString(item.hwndItem), state);
        return;
    }
    if (item.CtlType != ODT_LISTBOX)
        return;
    Painter p = MakePainter(*item.hDC);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT row = item.rcItem;
    p.FillRect(row, look::kField);
    if (selected)
        dialog_look::FillRounded(p, {row.left + 2, row.top + 1, row.right - 2, row.bottom - 1}, look::kAccent, look::kAccent);
    else if (item.itemState & ODS_FOCUS)
        dialog_look::FillRounded(p, {row.left + 2, row.top + 1, row.right - 2, row.bottom - 1}, look::kField,
                                 look::kFieldHoverBorder);
    RECT glyph{row.left + 6, row.top, row.left + 28, row.bottom};
    RowGlyph kind = GlyphOf(static_cast<int>(item.CtlID), static_cast<int>(item.itemID));
    if (kind == RowGlyph::Folder)
        dialog_look::DrawFolderGlyph(p, glyph, selected);
    else if (kind == RowGlyph::File)
        dialog_look::DrawFileGlyph(p, glyph, selected);
    // The buffer is sized from LB_GETTEXTLEN, and a negative result such as LB_ERR becomes an
    // empty string.
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(
                          0, ::SendMessage(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0))),
                      L'\0');
    ::SendMessage(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    p.SelectFont(dialog_look::BodyFont());
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(selected ? look::kTextOnAccent : look::kText);
    // Text starts after the glyph column when the row has a glyph.
    RECT label{kind == RowGlyph::None ? row.left + 10 : row.left + 34, row.top, row.right - 6, row.bottom};
    p.DrawText(text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
