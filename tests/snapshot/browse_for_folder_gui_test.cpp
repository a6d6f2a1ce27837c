// The snapshot module's folder picker: the start folder preselected and shown
// in the status line, the choice read back, and a cancel that changes nothing.
#include "platform/controls/controls.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "snapshot/browse_for_folder.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The picker's status line and path field.
constexpr int kStatusId = 1201;
constexpr int kPathId = 1204;
// The flags the tests set, checked to reach the dialog request unchanged.
constexpr UINT kSnapshotFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

// The middle of a control on the screen, where a user clicks it.
POINT Centre(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    // The client rectangle starts at 0,0, so half its size is the centre; Click is then given a
    // screen point.
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(control, &p);
    return p;
}

class BrowseForFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &UseHeadlessBackend();
        InitCommonControls();
        folder = snapshot_test::FreshFolder("picker");
        fs::create_directories(folder / "Pictures" / "Saved");
    }
    // Both hooks are cleared so that a lambda holding one test's locals by reference cannot run in
    // a later test.
    void TearDown() override
    {
        SetCommonDialogHook(nullptr);
        SetCommonDialogShownHook(nullptr);
    }

    HeadlessBackend* backend = nullptr;
    fs::path folder;
};

TEST_F(BrowseForFolderTest, PreselectsTheStartFolderAndReturnsTheChoice)
{
    const std::wstring start = PathText(folder / "Pictures");
    std::wstring status, field, instruction;
    UINT flags = 0;
    // Runs while the dialog is showing: the start values are read before the path field is
    // overwritten and OK is clicked.
    SetCommonDialogShownHook([&](const CommonDialogRequest& request, HWND dialog) {
        instruction = request.text;
        flags = request.flags;
        status = GetWindowTextString(GetDlgItem(dialog, kStatusId));
        field = GetWindowTextString(GetDlgItem(dialog, kPathId));
        // The user picks the subfolder by typing it, then OK.
        SetWindowText(GetDlgItem(dialog, kPathId), PathText(folder / "Pictures" / "Saved").c_str());
        backend->Click(Centre(GetDlgItem(dialog, IDOK)));
    });
    CBrowseForFolder picker(L"Where shall the pictures go?");
    picker.SetFlags(kSnapshotFlags);
    picker.SetStartFolder(start);
    ASSERT_TRUE(picker.SelectFolder());
    EXPECT_EQ(instruction, L"Where shall the pictures go?");
    EXPECT_EQ(flags, kSnapshotFlags);
    EXPECT_EQ(status, start);
    EXPECT_EQ(field, start);
    // The typed path wins over the preselected start folder, and the picker window is gone once
    // SelectFolder returns.
    EXPECT_EQ(picker.GetSelectedPath(), PathText(folder / "Pictures" / "Saved"));
    EXPECT_EQ(picker.PickerWindow(), nullptr);
}

TEST_F(BrowseForFolderTest, CancelKeepsTheEarlierChoice)
{
    // This hook answers OK with a path without any dialog being shown; it is removed before the
    // second call so that a real dialog appears and is cancelled.
    SetCommonDialogHook([&](const CommonDialogRequest&) -> std::optional<CommonDialogAnswer> {
        return CommonDialogAnswer{IDOK, {PathText(folder)}};
    });
    CBrowseForFolder picker(L"Folder");
    ASSERT_TRUE(picker.SelectFolder());
    EXPECT_EQ(picker.GetSelectedPath(), PathText(folder));

    SetCommonDialogHook(nullptr);
    SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND dialog) {
        backend->Click(Centre(GetDlgItem(dialog, IDCANCEL)));
    });
    EXPECT_FALSE(picker.SelectFolder());
    // A cancel answers false and leaves the earlier path.
    EXPECT_EQ(picker.GetSelectedPath(), PathText(folder));
}

TEST_F(BrowseForFolderTest, TitleIsCopiedAndKept)
{
    std::wstring seen;
    SetCommonDialogHook([&](const CommonDialogRequest& request) -> std::optional<CommonDialogAnswer> {
        seen = request.text;
        return CommonDialogAnswer{IDCANCEL, {}};
    });
    CBrowseForFolder picker;
    {
        // The title is copied, so changing the source string afterwards does not reach the dialog.
        std::wstring title = L"First";
        picker.SetTitle(title.c_str());
        title = L"changed after";
    }
    EXPECT_FALSE(picker.SelectFolder());
    EXPECT_EQ(seen, L"First");
    // A null title gives the dialog an empty text.
    picker.SetTitle(nullptr);
    picker.SelectFolder();
    EXPECT_EQ(seen, L"");
}

} // namespace
