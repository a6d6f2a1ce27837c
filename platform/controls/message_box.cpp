// The message box: an icon, the text wrapped to a sensible width, and the
// button set of its type; Escape and closing answer Cancel where there is one.
#include "platform/controls/plain_dialog.h"

#include <algorithm>

namespace {

struct ButtonSpec {
    int id;
    const wchar_t* text;
};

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

    BOOL OnInitDialog() override
    {
        UINT type = m_request.flags;
        if (type & MB_TOPMOST)
            ModifyStyleEx(0, WS_EX_TOPMOST);
        std::vector<ButtonSpec> buttons = ButtonsOf(type);
        bool icon = (type & MB_ICONMASK) != 0;
        Painter measure(std::make_shared<Surface>(1, 1));
        measure.SelectFont(Font::DefaultGui());
        RECT text{0, 0, 420, 10000};
        measure.DrawText(m_request.text, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        int iconSpace = icon ? 32 + 14 : 0;
        int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + 8) - 8;
        int width = std::max<int>(iconSpace + text.Width() + 32, buttonsWidth + 32);
        width = std::max(width, 220);
        int bodyHeight = std::max<int>(text.Height(), icon ? 32 : 0);
        int height = kCaptionHeight + 16 + bodyHeight + 18 + kButtonHeight + 12;
        m_iconRect = {16, kCaptionHeight + 16, 48, kCaptionHeight + 48};
        int textTop = kCaptionHeight + 16 + (bodyHeight - text.Height()) / 2;
        AddControl(WC_STATIC, m_request.text.c_str(), 0xFFFF, SS_NOPREFIX,
                   {16 + iconSpace, textTop, 16 + iconSpace + text.Width() + 2, textTop + text.Height()});
        int x = (width - buttonsWidth) / 2, y = height - 12 - kButtonHeight;
        size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
        HWND focus = nullptr;
        for (size_t i = 0; i < buttons.size(); ++i) {
            HWND b = AddControl(WC_BUTTON, buttons[i].text, buttons[i].id,
                                WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                {x, y, x + kButtonWidth, y + kButtonHeight});
            if (i == def)
                focus = b;
            x += kButtonWidth + 8;
        }
        SetDefID(static_cast<UINT>(buttons[def].id));
        SetClientSize(width, height);
        if (focus)
            ::SetFocus(focus);
        return FALSE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        int id = LOWORD(wParam);
        if (HIWORD(wParam) != BN_CLICKED)
            return CDialog::OnCommand(wParam, lParam);
        if (id == IDCANCEL && !GetDlgItem(IDCANCEL)) {
            // Escape or close: only a box with one OK button treats it as OK.
            if ((m_request.flags & MB_TYPEMASK) == MB_OK)
                EndDialog(IDOK);
            return TRUE;
        }
        EndDialog(id);
        return TRUE;
    }

protected:
    void PaintBody(Painter& p) override
    {
        UINT icon = m_request.flags & MB_ICONMASK;
        if (!icon)
            return;
        COLORREF fill = RGB(40, 110, 200);
        const wchar_t* glyph = L"i";
        if (icon == MB_ICONHAND) {
            fill = RGB(200, 40, 40);
            glyph = L"X";
        } else if (icon == MB_ICONQUESTION) {
            glyph = L"?";
        } else if (icon == MB_ICONEXCLAMATION) {
            fill = RGB(230, 180, 20);
            glyph = L"!";
        }
        RECT r = m_iconRect;
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, radius = r.Width() / 2;
        for (int y = -radius; y < radius; ++y) {
            int half = 0;
            while ((half + 1) * (half + 1) + y * y <= radius * radius)
                ++half;
            p.FillRect({cx - half, cy + y, cx + half, cy + y + 1}, fill);
        }
        FontSpec spec;
        spec.height = -20;
        spec.weight = FW_BOLD;
        p.SelectFont(Font::Create(spec));
        p.SetTextColor(RGB(255, 255, 255));
        p.DrawText(glyph, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    RECT m_iconRect;
};

}  // namespace

int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    CommonDialogRequest request;
    request.kind = CommonDialogRequest::Kind::MessageBox;
    request.owner = owner;
    request.caption = caption ? caption : L"Error";
    request.text = text ? text : L"";
    request.flags = type;
    if (std::optional<CommonDialogAnswer> answer = AskCommonDialogHook(request))
        return answer->result;
    MessageBoxDialog box(request, CWnd::FromHandle(owner));
    INT_PTR r = box.DoModal();
    return r < 0 ? 0 : static_cast<int>(r);
}
