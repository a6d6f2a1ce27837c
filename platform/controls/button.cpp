// The button class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons. A press captures the mouse; the click is reported when
// the button is released over it.
#include "platform/controls/control_internal.h"

namespace {

// Per-window state of one button, reached through ModelOf; check holds the BM_SETCHECK value and
// pushed the drawn pressed look, which mouse tracking and the space key both drive.
struct ButtonModel : WindowClassData {
    bool pushed = false;
    bool tracking = false;  // mouse press in progress
    bool spaceDown = false;
    bool focused = false;
    WPARAM check = BST_UNCHECKED;
};

DWORD ButtonType(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsPushType(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW; }

// Acts only on a change, so repeated mouse moves over the button neither repaint it nor repeat the
// BN_HILITE or BN_UNHILITE notification.
void SetPushed(HWND hwnd, bool pushed)
{
    ButtonModel& m = ModelOf<ButtonModel>(hwnd);
    if (m.pushed == pushed)
        return;
    m.pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (StyleOf(hwnd) & BS_NOTIFY)
        NotifyParent(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}

// Automatic check boxes toggle and automatic radio buttons select themselves; plain check boxes
// and radio buttons keep their state for the parent to set. Every type then sends BN_CLICKED.
void Click(HWND hwnd)
{
    ButtonModel& m = ModelOf<ButtonModel>(hwnd);
    DWORD type = ButtonType(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        m.check = m.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(hwnd, nullptr, FALSE);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Every other automatic radio button under the same parent is unchecked through
        // BM_SETCHECK, which repaints only those that change.
        if (HWND parent = GetParent(hwnd))
            for (HWND sibling : GetChildWindows(parent))
                if (sibling != hwnd && GetClassNameString(sibling) == WC_BUTTON && ButtonType(sibling) == BS_AUTORADIOBUTTON)
                    SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        m.check = BST_CHECKED;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

void PaintOwnerDrawn(HWND hwnd, PaintTarget* target)
{
    const ButtonModel& m = ModelOf<ButtonModel>(hwnd);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    // Built from the model at paint time, so the parent sees the current pressed, focus, enabled
    // and check state.
    dis.itemState = (m.pushed ? ODS_SELECTED : 0) | (m.focused ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED) | (m.check == BST_CHECKED ? ODS_CHECKED : 0);
    dis.hwndItem = hwnd;
    dis.hDC = target;
    GetClientRect(hwnd, &dis.rcItem);
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void PaintButton(HWND hwnd, PaintTarget* target)
{
    const ButtonModel& m = ModelOf<ButtonModel>(hwnd);
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD type = ButtonType(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    std::wstring text = GetWindowTextString(hwnd);
    COLORREF bg;
    // Push types ignore this answer and always fill with the button face; the other types fill
    // only when fill is true.
    bool fill = AskBackground(hwnd, WM_CTLCOLORBTN, p, GetSysColor(COLOR_BTNFACE), &bg);
    p.SelectFont(ControlFont(hwnd));
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (IsPushType(type)) {
        p.FillRect(rc, GetSysColor(COLOR_BTNFACE));
        RECT frame = rc;
        if (type == BS_DEFPUSHBUTTON) {
            p.FrameRect(rc, GetSysColor(COLOR_3DDKSHADOW));
            // A default push button gets a dark outer frame, and its bevel is drawn one pixel
            // inside it.
            frame = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
        }
        DrawBevel(p, frame, !m.pushed);
        RECT textRect = rc;
        // While pressed, the caption moves one pixel right and down, following the sunken bevel.
        if (m.pushed)
            textRect = OffsetRectBy(textRect, 1, 1);
        p.DrawText(text, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (m.focused)
            p.FrameRect({rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3}, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    if (fill)
        p.FillRect(rc, bg);
    if (type == BS_GROUPBOX) {
        SIZE ext = p.GetTextExtent(text);
        // The frame starts halfway down the caption: with text 16 pixels high it begins at top +
        // 8, so the caption sits across the top line.
        int mid = ext.cy / 2;
        p.FrameRect({rc.left, rc.top + mid, rc.right, rc.bottom}, GetSysColor(COLOR_BTNSHADOW));
        if (!text.empty()) {
            // Clears the frame line behind the caption, two pixels wider on each side than the
            // text drawn at left + 8.
            if (fill)
                p.FillRect({rc.left + 6, rc.top, rc.left + 10 + ext.cx, rc.top + ext.cy}, bg);
            p.TextOut(rc.left + 8, rc.top, text);
        }
        return;
    }
    // Check boxes and radio buttons: a box before the text.
    int box = 13;
    // Centres the 13-pixel box: in a client area 21 pixels high, top is (21 - 13) / 2 = 4, so the
    // box spans 4 to 17.
    int top = rc.top + (rc.Height() - box) / 2;
    RECT boxRect{rc.left, top, rc.left + box, top + box};
    p.FillRect(boxRect, GetSysColor(m.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    p.FrameRect(boxRect, GetSysColor(COLOR_BTNSHADOW));
    if (m.check == BST_CHECKED)
        p.FillRect({boxRect.left + 3, boxRect.top + 3, boxRect.right - 3, boxRect.bottom - 3}, GetSysColor(COLOR_BTNTEXT));
    RECT textRect{rc.left + box + 4, rc.top, rc.right, rc.bottom};
    p.DrawText(text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (m.focused)
        p.FrameRect({textRect.left - 1, rc.top, rc.right, rc.bottom}, GetSysColor(COLOR_BTNSHADOW));
}

// Lets the dialog manager tell default from ordinary push buttons; an owner-drawn button counts as
// an ordinary push button.
LRESULT OnGetDlgCode(const WindowMessage& msg, ButtonModel&)
{
    DWORD type = ButtonType(msg.hwnd);
    if (type == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    return DLGC_BUTTON;
}

LRESULT OnButtonDown(const WindowMessage& msg, ButtonModel& m)
{
    // Group boxes take no press, focus or capture.
    if (ButtonType(msg.hwnd) == BS_GROUPBOX)
        return 0;
    SetFocus(msg.hwnd);
    // Capture keeps mouse messages coming here when the pointer leaves, so the release is seen
    // wherever it happens.
    SetCapture(msg.hwnd);
    m.tracking = true;
    SetPushed(msg.hwnd, true);
    return 0;
}

bool PointerInside(const WindowMessage& msg)
{
    RECT rc;
    GetClientRect(msg.hwnd, &rc);
    POINT pt = PointFromLParam(msg.lParam);
    return PointIn(rc, pt.x, pt.y);
}

LRESULT OnMouseMove(const WindowMessage& msg, ButtonModel& m)
{
    // While tracking, the pressed look follows whether the pointer is over the button.
    if (m.tracking && GetCapture() == msg.hwnd)
        SetPushed(msg.hwnd, PointerInside(msg));
    return 0;
}

LRESULT OnButtonUp(const WindowMessage& msg, ButtonModel& m)
{
    if (!m.tracking)
        return 0;
    m.tracking = false;
    // Where the release happened decides the click; a release outside only restores the look.
    bool inside = PointerInside(msg);
    if (GetCapture() == msg.hwnd)
        ReleaseCapture();
    SetPushed(msg.hwnd, false);
    // IsWindow guards against the button having been destroyed during the notification SetPushed
    // may send.
    if (inside && IsWindow(msg.hwnd))
        Click(msg.hwnd);
    return 0;
}

LRESULT OnCaptureChanged(const WindowMessage& msg, ButtonModel& m)
{
    // Losing capture cancels a press without a click.
    if (m.tracking) {
        m.tracking = false;
        SetPushed(msg.hwnd, false);
    }
    return 0;
}

LRESULT OnKeyDown(const WindowMessage& msg, ButtonModel& m)
{
    // A repeated key-down while space is held is ignored, and other keys go to default handling.
    if (msg.wParam != VK_SPACE || m.spaceDown)
        return msg.Default();
    m.spaceDown = true;
    SetPushed(msg.hwnd, true);
    return 0;
}

LRESULT OnKeyUp(const WindowMessage& msg, ButtonModel& m)
{
    // Clicks only when the space press began on this button.
    if (msg.wParam != VK_SPACE || !m.spaceDown)
        return msg.Default();
    m.spaceDown = false;
    SetPushed(msg.hwnd, false);
    Click(msg.hwnd);
    return 0;
}

LRESULT OnSetFocus(const WindowMessage& msg, ButtonModel& m)
{
    m.focused = true;
    InvalidateRect(msg.hwnd, nullptr, FALSE);
    if (StyleOf(msg.hwnd) & BS_NOTIFY)
        NotifyParent(msg.hwnd, BN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(const WindowMessage& msg, ButtonModel& m)
{
    m.focused = false;
    // Clearing spaceDown keeps a space released after focus moves from clicking this button.
    m.spaceDown = false;
    if (m.tracking && GetCapture() == msg.hwnd)
        ReleaseCapture();
    SetPushed(msg.hwnd, false);
    InvalidateRect(msg.hwnd, nullptr, FALSE);
    if (StyleOf(msg.hwnd) & BS_NOTIFY)
        NotifyParent(msg.hwnd, BN_KILLFOCUS);
    return 0;
}

LRESULT OnEnable(const WindowMessage& msg, ButtonModel&)
{
    InvalidateRect(msg.hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnSetText(const WindowMessage& msg, ButtonModel&)
{
    LRESULT r = msg.Default();
    InvalidateRect(msg.hwnd, nullptr, FALSE);
    return r;
}

LRESULT OnGetCheck(const WindowMessage&, ButtonModel& m) { return static_cast<LRESULT>(m.check); }

LRESULT OnSetCheck(const WindowMessage& msg, ButtonModel& m)
{
    // Any wParam is stored; only BST_CHECKED paints a mark and counts as checked.
    if (m.check != msg.wParam) {
        m.check = msg.wParam;
        InvalidateRect(msg.hwnd, nullptr, FALSE);
    }
    return 0;
}

LRESULT OnGetState(const WindowMessage&, ButtonModel& m)
{
    // Example: checked, pushed and focused give 1 | 4 | 8 = 13.
    return static_cast<LRESULT>(m.check) | (m.pushed ? BST_PUSHED : 0) | (m.focused ? BST_FOCUS : 0);
}

LRESULT OnSetState(const WindowMessage& msg, ButtonModel&)
{
    SetPushed(msg.hwnd, msg.wParam != 0);
    return 0;
}

LRESULT OnSetStyle(const WindowMessage& msg, ButtonModel&)
{
    // Only the type bits are replaced; a nonzero lParam asks for a repaint.
    DWORD style = (StyleOf(msg.hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(msg.wParam) & BS_TYPEMASK);
    SetWindowLongPtr(msg.hwnd, GWL_STYLE, style);
    if (msg.lParam)
        InvalidateRect(msg.hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnClick(const WindowMessage& msg, ButtonModel&)
{
    // Disabled buttons ignore BM_CLICK; the press and release send the hilite pair under BS_NOTIFY
    // before the click, without mouse tracking.
    if (IsWindowEnabled(msg.hwnd)) {
        SetPushed(msg.hwnd, true);
        SetPushed(msg.hwnd, false);
        Click(msg.hwnd);
    }
    return 0;
}

// Answering 1 reports the background handled, leaving all drawing to WM_PAINT.
LRESULT OnEraseBackground(const WindowMessage&, ButtonModel&) { return 1; }

LRESULT OnPaint(const WindowMessage& msg, ButtonModel&)
{
    // Owner-drawn buttons are drawn by the parent through WM_DRAWITEM; all other types by
    // PaintButton.
    return PaintControl(msg.hwnd, [hwnd = msg.hwnd](PaintTarget* target) {
        if (ButtonType(hwnd) == BS_OWNERDRAW)
            PaintOwnerDrawn(hwnd, target);
        else
            PaintButton(hwnd, target);
    });
}

constexpr MessageRoute<ButtonModel> kButtonRoutes[] = {
    {WM_GETDLGCODE, OnGetDlgCode},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},
    {WM_SETFOCUS, OnSetFocus},
    {WM_KILLFOCUS, OnKillFocus},
    {WM_ENABLE, OnEnable},
    {WM_SETTEXT, OnSetText},
    {BM_GETCHECK, OnGetCheck},
    {BM_SETCHECK, OnSetCheck},
    {BM_GETSTATE, OnGetState},
    {BM_SETSTATE, OnSetState},
    {BM_SETSTYLE, OnSetStyle},
    {BM_CLICK, OnClick},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_PAINT, OnPaint},
};

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RouteControlMessage<ButtonModel>(kButtonRoutes, hwnd, msg, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK, which the route table handles
// like a press, so a fast second click still tracks and clicks.
void RegisterButtonClass() { RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS); }
