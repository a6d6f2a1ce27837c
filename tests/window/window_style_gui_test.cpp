// Style changes after creation reach the screen the window lives on.
#include "support/recording_window.h"

#include <gtest/gtest.h>

namespace {

// The headless backend keeps a style per top-level window for the test to read, and every window
// is closed around each test so no test sees another's windows.
class WindowStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &UseHeadlessBackend();
        CloseAllWindows();
    }
    void TearDown() override { CloseAllWindows(); }

    HeadlessBackend* backend = nullptr;
};

TEST_F(WindowStyle, ACaptionRemovedOrAddedAfterCreationReachesTheScreen)
{
    RecordingWnd top("top");
    ASSERT_TRUE(MakeWindow(top, WS_POPUP | WS_CAPTION | WS_VISIBLE, {50, 50, 250, 200}));
    EXPECT_NE(backend->TopLevelStyle(top.m_hWnd) & WS_CAPTION, 0u);
    // The first argument clears bits and the second sets them, so the caption goes and the system
    // menu comes in one call.
    top.ModifyStyle(WS_CAPTION, WS_SYSMENU);
    EXPECT_EQ(backend->TopLevelStyle(top.m_hWnd) & WS_CAPTION, 0u);
    EXPECT_NE(backend->TopLevelStyle(top.m_hWnd) & WS_SYSMENU, 0u);
    top.ModifyStyle(0, WS_CAPTION);
    // Comparing with the whole caption mask, not just nonzero, checks that every caption bit came
    // back.
    EXPECT_EQ(backend->TopLevelStyle(top.m_hWnd) & WS_CAPTION, WS_CAPTION);
}

TEST_F(WindowStyle, AChildsStyleChangeIsNotAScreenMatter)
{
    RecordingWnd top("top"), child("child");
    ASSERT_TRUE(MakeWindow(top, WS_POPUP | WS_VISIBLE, {50, 50, 250, 200}));
    ASSERT_TRUE(MakeWindow(child, WS_CHILD | WS_VISIBLE, {5, 5, 50, 50}, &top, 3));
    // The top window's style is captured before the child's change, so any leak from the child
    // into its parent shows as a difference.
    DWORD before = backend->TopLevelStyle(top.m_hWnd);
    child.ModifyStyle(0, WS_CAPTION);
    EXPECT_EQ(backend->TopLevelStyle(top.m_hWnd), before);
    // The child has no top-level screen entry, so the backend reports zero for it even after a
    // caption is added.
    EXPECT_EQ(backend->TopLevelStyle(child.m_hWnd), 0u);
}

}  // namespace
