/*
 * Implements the page-view window class. Navigate reads a local file and ParsePage turns it into a
 * document. Layout then wraps that document into positioned fragments, which Paint draws and which
 * clicks and the cursor hit-test. Layout reruns only when layoutWidth differs from the client
 * width minus the margins; Navigate, WM_SIZE and WM_SETFONT reset it to -1 to force a rerun.
 * Scrolling only shifts painted and hit-tested positions by scrollY. A click on a link notifies
 * the parent first, then may open the address through the process-wide opener or the desktop.
 */
#include "platform/controls/page_view.h"

#include "platform/controls/control_internal.h"
#include "platform/controls/page_document.h"
#include "platform/system/desktop_open.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <fstream>
#include <mutex>

namespace {

constexpr int kMargin = 6;
// Vertical space added after each block; for the last block it is replaced by kMargin in the
// content height.
constexpr int kBlockGap = 6;
// A page is a short local file; anything longer is cut off rather than read whole.
constexpr std::streamsize kLongestPage = 1 << 20;
constexpr COLORREF kLinkColour = RGB(0, 0, 204);

// Process-wide on purpose: the program installs how every page view opens its links.
std::mutex g_openerLock;
// Empty until SetPageLinkOpener installs one. It is read under g_openerLock and called after the
// lock is released.
PageLinkOpener g_opener;

// A piece of text placed in the view (page coordinates, before scrolling).
struct Fragment {
    std::wstring text;
    // Starts at kMargin; subtract scrollY to get client coordinates.
    RECT rect;
    // Shared by all fragments of the same run.
    FontPtr font;
    int link = -1;  // index into the model's links
};

// Per-window state, reached through ModelOf.
struct PageModel : WindowClassData {
    PageDocument document;
    // One entry per run that has a link, rebuilt by each layout, so two runs of the same link get
    // two indexes holding the same address.
    std::vector<std::wstring> links;
    std::vector<Fragment> fragments;
    // Width of the last layout; -1 makes the next Layout call rebuild.
    int layoutWidth = -1;
    int contentHeight = 0;
    // Pixels scrolled down. Navigate resets it to 0, and WM_SIZE and the wheel keep it no higher
    // than MaxScroll.
    int scrollY = 0;
    // Set before the parent is notified, so it holds the address even when the parent cancels.
    std::wstring activeLink;
    // Set by SplitTarget from a bkcolor query; without one, Paint uses the system window colour.
    bool hasBackground = false;
    COLORREF background = 0;
};

// Derives a font from the control's font. The size is scaled by the heading's percent, headings
// and bold runs are bold, and links are underlined. A base height of 0 falls back to 11. Example:
// a base of 12 with h2 gives 12*150/100 = 18, stored negated.
FontPtr FontFor(HWND hwnd, int heading, bool bold, bool link)
{
    FontSpec spec = ControlFont(hwnd)->Spec();
    int base = std::abs(spec.height) > 0 ? std::abs(spec.height) : 11;
    // Heading sizes step down from twice the text size for h1 to the text size.
    static const int percent[] = {100, 200, 150, 125, 110, 100, 100};
    spec.height = -(base * percent[std::clamp(heading, 0, 6)] / 100);
    spec.weight = (bold || heading > 0) ? FW_BOLD : FW_NORMAL;
    spec.underline = link;
    return Font::Create(spec);
}

// Splits a run into words, each with the blanks that follow it.
std::vector<std::wstring> Words(const std::wstring& text)
{
    std::vector<std::wstring> words;
    size_t i = 0;
    while (i < text.size()) {
        // Only ' ' splits words, and Builder has already collapsed blanks, so "ab cd" gives "ab "
        // and "cd". A trailing blank stays on its word and counts in that word's width.
        size_t end = text.find(L' ', i);
        end = end == std::wstring::npos ? text.size() : end + 1;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// Places words left to right and starts a new line when a word would pass the width and the line
// already holds something. A word wider than the view sits alone on its line and overflows. Each
// block starts at x 0 and ends with its last line height plus kBlockGap.
void Layout(HWND hwnd, PageModel& m)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Client width minus both margins, at least 1. Example: a 200-pixel view lays out text in 188
    // pixels.
    int width = std::max<int>(1, rc.Width() - 2 * kMargin);
    if (width == m.layoutWidth)
        return;
    m.layoutWidth = width;
    m.fragments.clear();
    m.links.clear();
    int y = kMargin;
    for (const PageBlock& block : m.document.blocks) {
        int x = 0;
        int lineHeight = FontFor(hwnd, block.heading, false, false)->Height();
        std::vector<size_t> lineStart{m.fragments.size()};
        // Advances y by the tallest font on the finished line, then resets the line height to the
        // block's plain font for the next line.
        auto newLine = [&] {
            y += lineHeight;
            x = 0;
            lineHeight = FontFor(hwnd, block.heading, false, false)->Height();
        };
        for (const PageRun& run : block.runs) {
            if (run.text == L"\n") {
                newLine();
                continue;
            }
            int link = -1;
            if (!run.link.empty()) {
                // Each linked run gets its own index, so m.links is rebuilt together with the
                // fragments.
                m.links.push_back(run.link);
                link = static_cast<int>(m.links.size()) - 1;
            }
            FontPtr font = FontFor(hwnd, block.heading, run.bold, link >= 0);
            for (const std::wstring& word : Words(run.text)) {
                int wordWidth = font->Measure(word).cx;
                if (x > 0 && x + wordWidth > width)
                    newLine();
                lineHeight = std::max(lineHeight, font->Height());
                m.fragments.push_back({word, {kMargin + x, y, kMargin + x + wordWidth, y + font->Height()}, font, link});
                x += wordWidth;
            }
        }
        y += lineHeight + kBlockGap;
    }
    // The last block's gap is replaced by the bottom margin, and an empty document needs 0.
    // Example: one block with one 16-pixel line gives 6+16+6-6+6 = 28.
    m.contentHeight = m.document.blocks.empty() ? 0 : y - kBlockGap + kMargin;
}

// The largest scrollY that still shows content, or 0 when the page fits. It lays out first so that
// contentHeight matches the current width.
int MaxScroll(HWND hwnd, PageModel& m)
{
    Layout(hwnd, m);
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(0, m.contentHeight - rc.Height());
}

// The point is shifted by scrollY into page coordinates. The first fragment containing it wins,
// and gaps between words or lines give nullptr.
const Fragment* FragmentAt(HWND hwnd, PageModel& m, POINT pt)
{
    Layout(hwnd, m);
    for (const Fragment& f : m.fragments)
        if (PointIn(f.rect, pt.x, pt.y + m.scrollY))
            return &f;
    return nullptr;
}

bool IsWebAddress(const std::wstring& url)
{
    auto starts = [&](std::wstring_view scheme) {
        return url.size() > scheme.size() && EqualNoCase(std::wstring_view(url).substr(0, scheme.size()), scheme);
    };
    return starts(L"http://") || starts(L"https://");
}

// Copies the opener under the lock and calls it outside, so an opener may call SetPageLinkOpener
// without locking the non-recursive mutex twice.
void OpenLink(const std::wstring& url)
{
    PageLinkOpener opener;
    {
        std::lock_guard lock(g_openerLock);
        opener = g_opener;
    }
    if (opener)
        opener(url);
    else
        OpenUrlWithDesktop(WideToUtf8(url));
}

// Only clicks on linked fragments act. The parent gets PVN_NEWWINDOW with the address and may set
// cancel; the url pointer is valid only during SendMessage. Links that are not http or https are
// reported but never opened.
void OnClick(HWND hwnd, PageModel& m, POINT pt)
{
    const Fragment* hit = FragmentAt(hwnd, m, pt);
    if (!hit || hit->link < 0)
        return;
    std::wstring url = m.links[static_cast<size_t>(hit->link)];
    m.activeLink = url;
    NMPAGELINK note;
    note.hdr.hwndFrom = hwnd;
    note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    note.hdr.code = PVN_NEWWINDOW;
    note.url = url.c_str();
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    if (!note.cancel && IsWebAddress(url))
        OpenLink(url);
}

// Fills the whole client area first, because WM_ERASEBKGND is suppressed. It then draws only the
// fragments that overlap the visible band after shifting by scrollY.
void Paint(HWND hwnd, PageModel& m, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.FillRect(rc, m.hasBackground ? m.background : GetSysColor(COLOR_WINDOW));
    Layout(hwnd, m);
    p.SetBkMode(TRANSPARENT);
    for (const Fragment& f : m.fragments) {
        int top = f.rect.top - m.scrollY;
        if (top >= rc.bottom || f.rect.bottom - m.scrollY <= 0)
            continue;
        p.SelectFont(f.font);
        p.SetTextColor(f.link >= 0 ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT));
        p.TextOut(f.rect.left, top, f.text);
    }
}

// "page.html?bkcolor=f0f0f0&x=y" -> the file and the background colour.
std::wstring SplitTarget(const std::wstring& target, PageModel& m)
{
    // Cleared first so that a target without bkcolor does not keep the previous page's colour.
    m.hasBackground = false;
    size_t query = target.find(L'?');
    if (query == std::wstring::npos)
        return target;
    std::wstring rest = target.substr(query + 1);
    size_t i = 0;
    while (i <= rest.size()) {
        size_t end = rest.find(L'&', i);
        if (end == std::wstring::npos)
            end = rest.size();
        std::wstring pair = rest.substr(i, end - i);
        // Only a bkcolor whose value parses as hex to its end and is at most 0xFFFFFF is used, so
        // "bkcolor=12zz" or an empty value is ignored. A later bkcolor in the query replaces an
        // earlier one.
        if (pair.rfind(L"bkcolor=", 0) == 0 && pair.size() > 8) {
            wchar_t* stop = nullptr;
            unsigned long value = std::wcstoul(pair.c_str() + 8, &stop, 16);
            if (stop && *stop == 0 && value <= 0xFFFFFF) {
                m.hasBackground = true;
                m.background = static_cast<COLORREF>(value);
            }
        }
        i = end + 1;
    }
    return target.substr(0, query);
}

// Clears the page, scroll and active link before anything can fail, so a failed navigation leaves
// an empty page. A target containing "://" is refused without being read.
bool Navigate(HWND hwnd, PageModel& m, const std::wstring& target)
{
    m.document = {};
    m.activeLink.clear();
    m.scrollY = 0;
    m.layoutWidth = -1;
    InvalidateRect(hwnd, nullptr, FALSE);
    std::wstring file = SplitTarget(target, m);
    if (file.empty() || file.find(L"://") != std::wstring::npos)
        return false;
    std::ifstream in(std::filesystem::path(WideToUtf8(file)), std::ios::binary);
    if (!in)
        return false;
    std::string bytes(static_cast<size_t>(kLongestPage), '\0');
    in.read(bytes.data(), kLongestPage);
    // gcount gives the bytes actually read, so a short file shrinks the buffer to its own size.
    bytes.resize(static_cast<size_t>(in.gcount()));
    m.document = ParsePage(bytes);
    return true;
}

LRESULT PageViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PageModel& m = ModelOf<PageModel>(hwnd);
    switch (msg) {
    case WM_SETFONT:
    case WM_SIZE: {
        // The default handling runs first. Then the layout is invalidated and scrollY is pulled
        // back, in case the page got shorter at the new width or font.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        m.layoutWidth = -1;
        m.scrollY = std::min(m.scrollY, MaxScroll(hwnd, m));
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_SETCURSOR: {
        // Outside the client area the default cursor handling applies; inside, the hand shows over
        // links and the arrow elsewhere.
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT)
            return DefWindowProc(hwnd, msg, wParam, lParam);
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(hwnd, &pt);
        const Fragment* hit = FragmentAt(hwnd, m, pt);
        SetCursor(LoadCursor(nullptr, hit && hit->link >= 0 ? IDC_HAND : IDC_ARROW));
        return TRUE;
    }
    case WM_LBUTTONUP:
        OnClick(hwnd, m, PointFromLParam(lParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // The signed wheel delta sits in the high word. Each WHEEL_DELTA notch scrolls three lines
        // of the control font, and a positive delta scrolls up. Integer division drops partial
        // notches, so a delta of 60 scrolls nothing.
        int delta = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(wParam)));
        int step = ControlFont(hwnd)->Height() * 3;
        int scroll = std::clamp(m.scrollY - delta / WHEEL_DELTA * step, 0, MaxScroll(hwnd, m));
        if (scroll != m.scrollY) {
            m.scrollY = scroll;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    // Paint fills the whole client area itself, so erasing is skipped.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](PaintTarget* target) { Paint(hwnd, m, target); });
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

// False for a null view.
bool PageViewNavigate(HWND view, const std::wstring& target)
{
    return view && Navigate(view, ModelOf<PageModel>(view), target);
}

std::wstring PageViewActiveLink(HWND view)
{
    return view ? ModelOf<PageModel>(view).activeLink : std::wstring();
}

// Lays out at the current width first, so the height is valid even before the first paint.
int PageViewContentHeight(HWND view)
{
    if (!view)
        return 0;
    PageModel& m = ModelOf<PageModel>(view);
    Layout(view, m);
    return m.contentHeight;
}

// An empty function makes OpenLink fall back to the desktop.
void SetPageLinkOpener(PageLinkOpener opener)
{
    std::lock_guard lock(g_openerLock);
    g_opener = std::move(opener);
}

void RegisterPageViewClass() { RegisterControlClass(PAGEVIEW_CLASS, PageViewProc); }
