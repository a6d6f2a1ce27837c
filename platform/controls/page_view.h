// The page-view class: shows a local page written in a small part of HTML (see
// page_document.h), wrapped to the view's width and scrolled with the wheel.
// It never fetches anything and never runs a script. A click on a link asks
// the parent first (WM_NOTIFY, PVN_NEWWINDOW); unless the parent cancels, an
// http or https link opens in the user's browser.
#pragma once

#include "platform/window/window.h"

#include <functional>
#include <string>

inline const wchar_t* const PAGEVIEW_CLASS = L"PageView";

constexpr UINT PVN_NEWWINDOW = 0x7F01;

struct NMPAGELINK {
    NMHDR hdr;
    const wchar_t* url = nullptr;
    BOOL cancel = FALSE;  // the parent sets it to keep the link from opening
};

// Shows the page file `target`; a query part ("page.html?bkcolor=f0f0f0") is
// not part of the file name, and its bkcolor (hex 0x00BBGGRR) paints the
// background. False, with an empty page, when the target is not a readable
// local file (web addresses are never fetched).
bool PageViewNavigate(HWND view, const std::wstring& target);
// The address of the link the user last clicked, or empty.
std::wstring PageViewActiveLink(HWND view);
// The height in pixels the shown page needs at the view's width.
int PageViewContentHeight(HWND view);

// Where http and https links go once the parent let them open; the desktop's
// browser unless a test sets its own. An empty function restores the default.
using PageLinkOpener = std::function<void(const std::wstring& url)>;
void SetPageLinkOpener(PageLinkOpener opener);

void RegisterPageViewClass();
