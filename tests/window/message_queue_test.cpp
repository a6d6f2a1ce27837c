// Thread messages for workers that own no window.
#include "platform/window/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ThreadQueue, AWorkerTakesPostedThreadMessagesInOrderUntilQuit)
{
    std::atomic<DWORD> workerId{0};
    std::vector<std::pair<UINT, WPARAM>> seen;
    int exitCode = -1;
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        MSG msg;
        BOOL got;
        while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
            EXPECT_EQ(msg.hwnd, nullptr);
            seen.emplace_back(msg.message, msg.wParam);
            if (msg.message == WM_CLOSE)
                PostQuitMessage(7);
        }
        exitCode = static_cast<int>(msg.wParam);
    });
    while (!workerId)
        std::this_thread::yield();
    EXPECT_TRUE(PostThreadMessage(workerId, WM_USER + 2, 30, 0));
    EXPECT_TRUE(PostThreadMessage(workerId, WM_VSCROLL, 0, 0));
    EXPECT_TRUE(PostThreadMessage(workerId, WM_CLOSE, 0, 0));
    worker.join();
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 2, 30}, {WM_VSCROLL, 0}, {WM_CLOSE, 0}}));
    EXPECT_EQ(exitCode, 7);
    EXPECT_FALSE(PostThreadMessage(workerId, WM_USER, 0, 0));  // the thread has ended
}

TEST(ThreadQueue, PeekLeavesOrTakesAndFiltersByRange)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DWORD me = GetCurrentThreadId();
    ASSERT_TRUE(PostThreadMessage(me, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostThreadMessage(me, WM_USER + 9, 9, 0));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 5, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 9);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(ThreadQueue, UnknownThreadsAndQuitWithoutWaiting)
{
    EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0));
    PostQuitMessage(3);
    MSG msg;
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_NE(GetCurrentThreadId(), 0u);
}

}  // namespace
