// The keyboard in skinned dialogs from the default skin, on the headless
// backend: Tab and Shift+Tab go round the shown controls of a window and of the
// page inside it, in the order they were made, passing over picture-only
// buttons and hidden pages and coming back to the first after the last; Space
// and Enter press the focused skinned button as a click does; Escape presses a
// modal dialog's cancel button; the focus look shows once the keyboard is used.
#include "skin/skin_dialog.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/text.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::wstring kSkinIni = (fs::path(DASKENO_BIN_DIR) / "Skins" / "Default" / "skin.ini").wstring();
constexpr UINT kPopupTemplate = 9111;
constexpr UINT kChildTemplate = 9112;
constexpr UINT kPressEscape = WM_APP + 7;

class KeyDialog : public nsSkin::CSkinDialog {
public:
    explicit KeyDialog(std::wstring section) : m_section(std::move(section)) {}

    BOOL OnInitDialog() override
    {
        CSkinDialog::OnInitDialog();
        SetSkin(kSkinIni, m_section);
        LoadSkin();
        if (m_modal)
            PostMessage(kPressEscape);
        return TRUE;
    }
    void OnButtonClicked(const wchar_t* name) override
    {
        clicked.push_back(name);
        if (m_modal && EqualNoCase(name, L"LDBtnCancel"))
            EndDialog(IDCANCEL);
    }
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The key is typed once the modal loop runs, as a person would type it.
        if (msg == kPressEscape && backend) {
            backend->Key(VK_ESCAPE);
            *result = 0;
            return TRUE;
        }
        return CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
    }

    std::vector<std::wstring> clicked;
    HeadlessBackend* backend = nullptr;

private:
    std::wstring m_section;
};

class SkinKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        DialogTemplate popup;
        popup.width = 600;
        popup.height = 500;
        popup.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RegisterDialogTemplate(kPopupTemplate, popup);
        DialogTemplate child = popup;
        child.style = WS_CHILD;
        RegisterDialogTemplate(kChildTemplate, child);
    }
    void TearDown() override
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }

    // The progress dialog's section (a close button, eight step pictures, an
    // abort button) with the loading dialog's section as a page inside it.
    void OpenWithPage(KeyDialog& window, KeyDialog& page)
    {
        ASSERT_TRUE(window.Create(kPopupTemplate));
        ASSERT_TRUE(page.Create(kChildTemplate, &window));
        page.SetWindowPos(nullptr, 20, 40, 440, 180, SWP_NOZORDER);
        page.ShowWindow(SW_SHOW);
        window.ShowWindow(SW_SHOW);
        ::SetActiveWindow(window.m_hWnd);
        PumpWaitingMessages();
    }
    std::wstring FocusedName(const KeyDialog& window, const KeyDialog& page) const
    {
        for (const KeyDialog* d : {&window, &page})
            for (const auto& button : d->Buttons())
                if (button->m_hWnd == GetFocus())
                    return button->m_strName;
        return GetFocus() ? L"(another window)" : L"(none)";
    }
    void Tab(bool back = false)
    {
        if (back)
            b->KeyDown(VK_SHIFT);
        b->Key(VK_TAB);
        if (back)
            b->KeyUp(VK_SHIFT);
        PumpWaitingMessages();
    }

    HeadlessBackend* b = nullptr;
};

TEST_F(SkinKeyboardTest, TabGoesRoundTheShownControlsInTheOrderTheyWereMade)
{
    KeyDialog window(L"BurnStateDlg"), page(L"LoadingFileDlg");
    ASSERT_NO_FATAL_FAILURE(OpenWithPage(window, page));
    ASSERT_GE(window.Buttons().size(), 10u);
    EXPECT_FALSE(window.Buttons()[0]->GetStyle() & WS_TABSTOP) << "the skinned styles stay as they were";

    // The step pictures say nothing and are passed over; the page's buttons
    // follow the window's own; after the last comes the first.
    const std::vector<std::wstring> round{L"BSDBTNCLOSE", L"BSDBTNABORT", L"LDBTNCLOSE", L"LDBTNCANCEL",
                                          L"BSDBTNCLOSE"};
    for (const std::wstring& expected : round) {
        Tab();
        EXPECT_EQ(FocusedName(window, page), expected);
    }
    for (const wchar_t* expected : {L"LDBTNCANCEL", L"LDBTNCLOSE", L"BSDBTNABORT"}) {
        Tab(true);
        EXPECT_EQ(FocusedName(window, page), expected) << "Shift+Tab";
    }

    // A disabled button is passed over; a hidden page's controls are never
    // reached, and a control of a page that goes leaves the focus to the window.
    window.EnableButton(L"BSDBtnClose", FALSE);
    Tab();
    EXPECT_EQ(FocusedName(window, page), L"LDBTNCLOSE");
    page.ShowWindow(SW_HIDE);
    PumpWaitingMessages();
    EXPECT_EQ(GetFocus(), nullptr) << "no focus stays on a hidden page";
    for (int i = 0; i < 3; ++i) {
        Tab();
        EXPECT_EQ(FocusedName(window, page), L"BSDBTNABORT") << "the only stop left, round " << i;
    }
}

TEST_F(SkinKeyboardTest, SpaceAndEnterPressTheFocusedButtonAsAClickDoes)
{
    KeyDialog window(L"BurnStateDlg"), page(L"LoadingFileDlg");
    ASSERT_NO_FATAL_FAILURE(OpenWithPage(window, page));
    Tab();
    Tab();
    ASSERT_EQ(FocusedName(window, page), L"BSDBTNABORT");
    b->Key(VK_SPACE, L' ');
    PumpWaitingMessages();
    Tab();
    ASSERT_EQ(FocusedName(window, page), L"LDBTNCLOSE");
    b->Key(VK_RETURN, L'\r');
    PumpWaitingMessages();
    EXPECT_EQ(window.clicked, std::vector<std::wstring>{L"BSDBTNABORT"});
    EXPECT_EQ(page.clicked, std::vector<std::wstring>{L"LDBTNCLOSE"});

    // Space pressed and let go elsewhere presses nothing.
    b->KeyDown(VK_SPACE, L' ');
    Tab();
    b->KeyUp(VK_SPACE);
    PumpWaitingMessages();
    EXPECT_EQ(page.clicked.size(), 1u);
}

TEST_F(SkinKeyboardTest, TheFocusLookShowsOnceTheKeyboardIsUsed)
{
    KeyDialog window(L"BurnStateDlg"), page(L"LoadingFileDlg");
    ASSERT_NO_FATAL_FAILURE(OpenWithPage(window, page));
    nsSkin::CSkinButton* cancel = page.Buttons()[1].get();
    RECT r;
    cancel->GetWindowRect(&r);
    RECT w;
    window.GetWindowRect(&w);
    // The button as the window shows it, once every fade has ended.
    auto face = [&] {
        b->Advance(1000);
        PumpWaitingMessages();
        std::vector<std::uint32_t> pixels;
        if (SurfacePtr frame = CaptureWindowFrame(window.m_hWnd))
            for (int y = 0; y < r.Height(); ++y)
                for (int x = 0; x < r.Width(); ++x)
                    pixels.push_back(frame->Pixel(r.left - w.left + x, r.top - w.top + y) & 0xFFFFFF);
        return pixels;
    };
    auto look = [&](int x, int y) {
        const std::vector<std::uint32_t> pixels = face();
        return pixels.empty() ? 0u : pixels[static_cast<size_t>(y * r.Width() + x)];
    };
    b->MoveMouse({w.right - 5, w.bottom - 5});
    const std::vector<std::uint32_t> plain = face();
    ASSERT_FALSE(plain.empty());
    // A click gives the focus but draws no focus look.
    b->Click({r.left + 4, r.top + 4});
    b->MoveMouse({w.right - 5, w.bottom - 5});
    PumpWaitingMessages();
    ASSERT_EQ(GetFocus(), cancel->m_hWnd);
    EXPECT_EQ(face(), plain);
    // Round with Tab to the same button: dark dots inside the light face.
    Tab();
    Tab(true);
    ASSERT_EQ(GetFocus(), cancel->m_hWnd);
    EXPECT_EQ(look(3, 3), 0x202020u);
    EXPECT_NE(look(4, 3), 0x202020u);
    EXPECT_EQ(look(r.Width() - 4, 3), 0x202020u);
    EXPECT_EQ(look(3, 5), 0x202020u);
    // Gone with the focus.
    Tab();
    EXPECT_EQ(face(), plain);
}

TEST_F(SkinKeyboardTest, EscapePressesTheCancelButtonOfAModalDialog)
{
    KeyDialog dialog(L"LoadingFileDlg");
    dialog.backend = b;
    dialog.m_nIDTemplate = kPopupTemplate;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.clicked, std::vector<std::wstring>{L"LDBTNCANCEL"});
}

}  // namespace
