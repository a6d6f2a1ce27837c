// The static class: a text on the parent's background, wrapped at word breaks.
#include "platform/controls/control_internal.h"

namespace {

// Mouse hit testing and clicks, text and enable changes, and painting are handled here; every
// other message gets default processing.
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control answers HTTRANSPARENT, so mouse input goes to the window
        // beneath it instead of to this control.
        return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONUP:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyParent(hwnd, 0);  // STN_CLICKED
        return 0;
    case WM_SETTEXT: {
        // Default processing stores the new text first, then the whole client area is invalidated
        // with erase so the next paint shows it.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        // Repaints so the text colour switches between window text and gray text.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing; WM_PAINT fills it only when the parent
        // supplies a colour.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = BeginPaint(hwnd, &ps)) {
            Painter p = MakePainter(*target);
            RECT rc;
            GetClientRect(hwnd, &rc);
            p.SelectFont(ControlFont(hwnd));
            p.SetBkMode(TRANSPARENT);
            p.SetTextColor(GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            COLORREF bg;
            // The rectangle is filled only when AskBackground reports a colour in bg; otherwise
            // the text is drawn transparently over what is already there.
            if (AskBackground(hwnd, WM_CTLCOLORSTATIC, p, GetSysColor(COLOR_BTNFACE), &bg))
                p.FillRect(rc, bg);
            DWORD style = StyleOf(hwnd);
            UINT format = DT_WORDBREAK;
            // The low two style bits pick the alignment; any other value there leaves the text
            // left-aligned.
            if ((style & 0x3) == SS_CENTER)
                format |= DT_CENTER;
            else if ((style & 0x3) == SS_RIGHT)
                format |= DT_RIGHT;
            if (style & SS_NOPREFIX)
                format |= DT_NOPREFIX;
            // Each of these three styles drops word wrapping for a single line, and their flags
            // add up, e.g. SS_CENTERIMAGE with SS_ENDELLIPSIS draws one vertically centred line
            // cut with an ellipsis.
            if (style & SS_CENTERIMAGE)
                format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
            if (style & SS_ENDELLIPSIS)
                format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
            if (style & SS_PATHELLIPSIS)
                format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_PATH_ELLIPSIS;
            std::wstring text = GetWindowTextString(hwnd);
            p.DrawText(text, rc, format);
        }
        // EndPaint is reached even when BeginPaint gave no target.
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticClass() { RegisterControlClass(WC_STATIC, StaticProc); }
