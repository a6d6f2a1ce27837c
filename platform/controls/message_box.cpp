// The message box: an icon, the text wrapped to a sensible width, and the
// button set of its type; Escape and closing answer Cancel where there is one.
#include "platform/controls/plain_dialog.h"

#include <algorithm>

namespace {

// A button's command id and its label, which is passed through CommonDialogText before it is
// shown.
struct ButtonSpec {
    int id;
    const wchar_t* text;
};

// The low type bits (MB_TYPEMASK) pick the set, and any value not listed, MB_OK included, gives
// the single OK button. The order is the left-to-right order on screen and is the order the
// MB_DEFMASK index counts in.
std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO:
        return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
    default:
        return {{IDOK, L"OK"}};
    }
}

class MessageBoxDialog : public PlainDialog {
public:
    using PlainDialog::PlainDialog;

    // Lays out the box from the measured text. Focus goes to the default button by hand, so the
    // function answers FALSE to keep the dialog from moving focus itself.
    BOOL OnInitDialog() override
    {
        UINT type = m_request.flags;
        if (type & MB_TOPMOST)
            ModifyStyleEx(0, WS_EX_TOPMOST);
        std::vector<ButtonSpec> buttons = ButtonsOf(type);
        bool icon = (type & MB_ICONMASK) != 0;
        Painter measure(std::make_shared<Surface>(1, 1));
        measure.SelectFont(dialog_look::BodyFont());
        // The width of 420 is where the text wraps; DT_CALCRECT shrinks the tall rectangle to the
        // height the wrapped text needs.
        RECT text{0, 0, 420, 10000};
        measure.DrawText(m_request.text, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        constexpr int kIcon = 40, kMargin = dialog_look::kMargin + 8, kGap = dialog_look::kGap;
        int iconSpace = icon ? kIcon + 16 : 0;
        // Gaps come only between buttons: with three buttons there are three widths and two gaps.
        int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
        // The box is as wide as the wider of the icon-and-text body and the button row, and never
        // narrower than 320.
        int width = std::max<int>(iconSpace + text.Width() + 2 * kMargin, buttonsWidth + 2 * kMargin);
        width = std::max(width, 320);
        int bodyHeight = std::max<int>(text.Height(), icon ? kIcon : 0);
        int bodyTop = kCaptionHeight + kMargin + 4;
        // The buttons sit on a strip of their own below the message.
        m_stripTop = bodyTop + bodyHeight + kMargin + 4;
        int height = m_stripTop + kMargin + kButtonHeight + kMargin;
        // The icon is centred against the body height. Text shorter than the icon makes the body
        // kIcon tall, so the icon starts at bodyTop and the text is centred beside it.
        m_iconRect = {kMargin, bodyTop + (bodyHeight - kIcon) / 2, kMargin + kIcon, bodyTop + (bodyHeight - kIcon) / 2 + kIcon};
        int textTop = bodyTop + (bodyHeight - text.Height()) / 2;
        AddControl(WC_STATIC, m_request.text.c_str(), 0xFFFF, SS_NOPREFIX,
                   {kMargin + iconSpace, textTop, kMargin + iconSpace + text.Width() + 2, textTop + text.Height()});
        int x = width - kMargin - buttonsWidth, y = m_stripTop + kMargin;
        // The default button's index is MB_DEFMASK shifted down by 8, so MB_DEFBUTTON2 gives 1. It
        // is clamped to the last button, so MB_DEFBUTTON3 on an OK box picks OK.
        size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
        HWND focus = nullptr;
        for (size_t i = 0; i < buttons.size(); ++i) {
            HWND b = AddControl(WC_BUTTON, CommonDialogText(buttons[i].text).c_str(), buttons[i].id,
                                WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                {x, y, x + kButtonWidth, y + kButtonHeight});
            if (i == def)
                focus = b;
            x += kButtonWidth + kGap;
        }
        // The default id is set as well so that Enter presses the same button that has the focus.
        SetDefID(static_cast<UINT>(buttons[def].id));
        SetClientSize(width, height);
        if (focus)
            ::SetFocus(focus);
        return FALSE;
    }

    // Only button clicks end the box; every other notification goes to CDialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        int id = LOWORD(wParam);
        if (HIWORD(wParam) != BN_CLICKED)
            return CDialog::OnCommand(wParam, lParam);
        if (id == IDCANCEL && !GetDlgItem(IDCANCEL)) {
            // Escape or close: only a box with one OK button treats it as OK.
            if ((m_request.flags & MB_TYPEMASK) == MB_OK)
                EndDialog(IDOK);
            // In every other box without a Cancel button, TRUE is answered without EndDialog, so
            // the box stays open.
            return TRUE;
        }
        // Any other click ends the box with the pressed button's id, so this id is what MessageBox
        // answers.
        EndDialog(id);
        return TRUE;
    }

protected:
    void PaintBody(Painter& p) override
    {
        if (m_request.flags & MB_ICONMASK)
            dialog_look::DrawMessageIcon(p, m_iconRect, m_request.flags & MB_ICONMASK);
    }

private:
    // This is set in OnInitDialog even without an icon, but it is read only when icon bits are
    // set.
    RECT m_iconRect;
};

}  // namespace

// A null caption becomes the common "Error" text and null text becomes empty. When a hook is
// installed and answers, its result is returned and no box is shown.
int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    CommonDialogRequest request;
    request.kind = CommonDialogRequest::Kind::MessageBox;
    request.owner = owner;
    request.caption = caption ? caption : CommonDialogText(L"Error");
    request.text = text ? text : L"";
    request.flags = type;
    if (std::optional<CommonDialogAnswer> answer = AskCommonDialogHook(request))
        return answer->result;
    MessageBoxDialog box(request, CWnd::FromHandle(owner));
    INT_PTR r = box.DoModal();
    // A negative DoModal result (the box could not be run) is answered as 0.
    return r < 0 ? 0 : static_cast<int>(r);
}
