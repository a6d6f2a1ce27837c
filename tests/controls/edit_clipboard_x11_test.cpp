// Copy and paste between an edit and another X client through the X clipboard.
#include "support/control_host.h"

#include "platform/window/x11_backend.h"
#include "platform/window/x11_clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(EditOnX, CopyAndPasteGoThroughTheXClipboard)
{
    std::string error;
    // UseX11Backend writes its failure reason into error, and the assertion prints it.
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    // other is a second connection to the X clipboard acting as another client, so reading it
    // shows what the edit published and writing it gives the edit something to paste.
    std::unique_ptr<ClipboardStore> other = OpenX11Clipboard();
    ASSERT_TRUE(other);

    HWND edit = CreateWindowEx(0, WC_EDIT, L"copy me", WS_POPUP | WS_VISIBLE | WS_BORDER, 40, 960, 200, 24, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Selecting 0 to -1 covers all the text, so the copy publishes the whole "copy me".
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_COPY, 0, 0);
    EXPECT_EQ(other->GetText(), L"copy me");

    other->SetText(L"from outside \u00e4");
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_PASTE, 0, 0);
    // The pasted text includes a non-ASCII character, so the paste also checks text outside ASCII.
    EXPECT_EQ(GetWindowTextString(edit), L"from outside \u00e4");

    // Positions 0 to 4 cover "from", so the cut publishes that word and leaves the text beginning
    // with its space.
    SendMessage(edit, EM_SETSEL, 0, 4);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(other->GetText(), L"from");
    EXPECT_EQ(GetWindowTextString(edit), L" outside \u00e4");
    DestroyWindow(edit);
}

}  // namespace
