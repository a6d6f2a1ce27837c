// The window tree under the headless backend: scripted input checked against
// the messages the windows received.
#include "support/recording_window.h"

#include "platform/window/dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &UseHeadlessBackend();
        CloseAllWindows();
    }
    void TearDown() override { CloseAllWindows(); }

    HeadlessBackend* backend = nullptr;
};

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

std::vector<std::string> Receivers(const std::vector<Received>& log)
{
    std::vector<std::string> out;
    for (const Received& r : log)
        out.push_back(r.window);
    return out;
}

// --- input -------------------------------------------------------------------

struct DisabledCase {
    const char* name;
    bool disableChild;
    bool disableTop;
    std::vector<std::string> receivers;
};

void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

class DisabledInput : public WindowTest, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledInput, ADisabledWindowGetsNoInput)
{
    const DisabledCase& c = GetParam();
    RecordingWnd top("top"), child("child");
    ASSERT_TRUE(MakeWindow(top, kPopup, {100, 100, 300, 300}));
    ASSERT_TRUE(MakeWindow(child, kChild, {10, 10, 110, 40}, &top, 7));
    if (c.disableChild)
        child.EnableWindow(FALSE);
    if (c.disableTop)
        top.EnableWindow(FALSE);
    PumpWaitingMessages();
    Log().Clear();
    backend->Click({120, 120});
    backend->KeyDown('A', L'a');
    PumpWaitingMessages();
    EXPECT_EQ(Receivers(Log().Take({WM_LBUTTONDOWN, WM_LBUTTONUP})), c.receivers) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledInput,
                         ::testing::Values(DisabledCase{"enabled", false, false, {"child", "child"}},
                                           DisabledCase{"child disabled", true, false, {"top", "top"}},
                                           DisabledCase{"top disabled", false, true, {}}));

TEST_F(WindowTest, DisablingTheFocusedWindowTakesTheFocusAway)
{
    RecordingWnd top("top"), edit("edit");
    ASSERT_TRUE(MakeWindow(top, kPopup, {0, 0, 200, 200}));
    ASSERT_TRUE(MakeWindow(edit, kChild, {0, 0, 50, 20}, &top, 1));
    edit.SetFocus();
    edit.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(edit), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, CaptureRoutesEveryPointerEventToTheCapturingWindow)
{
    RecordingWnd a("a"), b("b");
    ASSERT_TRUE(MakeWindow(a, kPopup, {0, 0, 100, 100}));
    ASSERT_TRUE(MakeWindow(b, kPopup, {200, 0, 300, 100}));
    a.m_handlers[WM_LBUTTONDOWN] = [&](WPARAM, LPARAM) { a.SetCapture(); return 0; };
    a.m_handlers[WM_LBUTTONUP] = [&](WPARAM, LPARAM) { ReleaseCapture(); return 0; };
    PumpWaitingMessages();
    Log().Clear();
    backend->Press({50, 50});
    backend->MoveMouse({250, 40});  // over b, but a holds the capture
    backend->Release({250, 40});
    backend->MoveMouse({260, 40});  // capture released: b again
    PumpWaitingMessages();
    auto log = Log().Take({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED});
    std::vector<Received> expected = {
        {"a", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50)},
        {"a", WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 40)},
        {"a", WM_LBUTTONUP, 0, MAKELPARAM(250, 40)},
        {"a", WM_CAPTURECHANGED, 0, 0},
        {"b", WM_MOUSEMOVE, 0, MAKELPARAM(60, 40)},
    };
    EXPECT_EQ(log, expected);
}

TEST_F(WindowTest, HoverAndLeaveArriveOnceTracked)
{
    RecordingWnd top("top"), button("button");
    ASSERT_TRUE(MakeWindow(top, kPopup, {0, 0, 200, 200}));
    ASSERT_TRUE(MakeWindow(button, kChild, {10, 10, 60, 40}, &top, 1));
    button.m_handlers[WM_MOUSEMOVE] = [&](WPARAM, LPARAM) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE | TME_HOVER;
        tme.hwndTrack = button;
        tme.dwHoverTime = 300;
        TrackMouseEvent(&tme);
        return 0;
    };
    backend->MoveMouse({20, 20});
    PumpWaitingMessages();
    Log().Clear();
    backend->Advance(299);
    EXPECT_TRUE(Log().Take({WM_MOUSEHOVER}).empty());
    backend->Advance(1);
    EXPECT_EQ(Log().Take({WM_MOUSEHOVER}), (std::vector<Received>{{"button", WM_MOUSEHOVER, 0, MAKELPARAM(10, 10)}}));
    backend->MoveMouse({100, 100});  // leaves the button for its parent
    PumpWaitingMessages();
    EXPECT_EQ(Receivers(Log().Take({WM_MOUSELEAVE, WM_MOUSEHOVER})), std::vector<std::string>{"button"});
}

TEST_F(WindowTest, FocusMovesWithItsNotificationsAndTakesTheKeys)
{
    RecordingWnd top("top"), a("a"), b("b");
    ASSERT_TRUE(MakeWindow(top, kPopup, {0, 0, 200, 200}));
    ASSERT_TRUE(MakeWindow(a, kChild, {0, 0, 50, 20}, &top, 1));
    ASSERT_TRUE(MakeWindow(b, kChild, {0, 30, 50, 50}, &top, 2));
    a.SetFocus();
    Log().Clear();
    b.SetFocus();
    backend->Key('X', L'x');
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    auto log = Log().Take({WM_SETFOCUS, WM_KILLFOCUS, WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], (Received{"a", WM_KILLFOCUS, reinterpret_cast<WPARAM>(b.m_hWnd), 0}));
    EXPECT_EQ(log[1], (Received{"b", WM_SETFOCUS, reinterpret_cast<WPARAM>(a.m_hWnd), 0}));
    EXPECT_EQ(log[2].window, "b");
    EXPECT_EQ(log[2].message, WM_KEYDOWN);
    EXPECT_EQ(log[3].message, WM_CHAR);
    EXPECT_EQ(log[3].wParam, static_cast<WPARAM>(L'x'));
    EXPECT_EQ(log[4].message, WM_KEYUP);
}

TEST_F(WindowTest, TheShapeLimitsHitTesting)
{
    RecordingWnd below("below"), shaped("shaped");
    ASSERT_TRUE(MakeWindow(below, kPopup, {0, 0, 100, 100}));
    ASSERT_TRUE(MakeWindow(shaped, kPopup, {0, 0, 100, 100}));
    SetWindowShape(shaped, {{0, 0, 50, 100}}, TRUE);
    std::vector<RECT> shape;
    ASSERT_TRUE(GetWindowShape(shaped, &shape));
    EXPECT_EQ(shape, (std::vector<RECT>{{0, 0, 50, 100}}));
    PumpWaitingMessages();
    Log().Clear();
    backend->Click({20, 20});
    backend->Click({80, 20});
    PumpWaitingMessages();
    EXPECT_EQ(Receivers(Log().Take({WM_LBUTTONDOWN})), (std::vector<std::string>{"shaped", "below"}));
}

// --- timers and the queue ----------------------------------------------------

TEST_F(WindowTest, TimersFireInOrderOnTheTestClock)
{
    RecordingWnd w("w");
    ASSERT_TRUE(MakeWindow(w, kPopup, {0, 0, 10, 10}));
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    DWORD start = backend->Now();
    w.m_handlers[WM_TIMER] = [&](WPARAM id, LPARAM) {
        fired.emplace_back(id, backend->Now() - start);
        return 0;
    };
    w.SetTimer(1, 100);
    w.SetTimer(2, 150);
    backend->Advance(300);
    std::vector<std::pair<UINT_PTR, DWORD>> expected = {{1, 100}, {2, 150}, {1, 200}, {2, 300}, {1, 300}};
    EXPECT_EQ(fired, expected);
    w.KillTimer(1);
    fired.clear();
    backend->Advance(150);
    EXPECT_EQ(fired, (std::vector<std::pair<UINT_PTR, DWORD>>{{2, 450}}));
}

TEST_F(WindowTest, APostToADestroyedWindowIsDropped)
{
    RecordingWnd w("w"), other("other");
    ASSERT_TRUE(MakeWindow(w, kPopup, {0, 0, 10, 10}));
    ASSERT_TRUE(MakeWindow(other, kPopup, {0, 0, 10, 10}));
    HWND h = w;
    EXPECT_TRUE(PostMessage(h, WM_USER + 1, 1, 2));
    EXPECT_TRUE(PostMessage(other, WM_USER + 1, 3, 4));
    w.DestroyWindow();
    EXPECT_FALSE(PostMessage(h, WM_USER + 1, 5, 6));
    Log().Clear();
    PumpWaitingMessages();
    EXPECT_EQ(Log().Take({WM_USER + 1}), (std::vector<Received>{{"other", WM_USER + 1, 3, 4}}));
}

TEST_F(WindowTest, ASendFromAnotherThreadBlocksAndReturnsTheHandlersResult)
{
    RecordingWnd dialog("dialog");
    ASSERT_TRUE(MakeWindow(dialog, kPopup, {0, 0, 10, 10}));
    DWORD uiThread = GetCurrentThreadId();
    std::atomic<HWND> workerWindow{nullptr};
    std::atomic<bool> done{false};
    DWORD handledOn = 0;
    dialog.m_handlers[WM_USER + 205] = [&](WPARAM w, LPARAM) -> LRESULT {
        handledOn = GetCurrentThreadId();
        // The UI thread sends back to a window of the waiting worker: no deadlock.
        LRESULT back = SendMessage(workerWindow.load(), WM_USER + 1, 0, 0);
        return static_cast<LRESULT>(w) + back;
    };
    LRESULT answer = 0;
    std::thread worker([&] {
        RecordingWnd mine("worker");
        mine.m_handlers[WM_USER + 1] = [](WPARAM, LPARAM) -> LRESULT { return 5; };
        MakeWindow(mine, WS_POPUP, {0, 0, 5, 5});
        workerWindow = mine.m_hWnd;
        answer = SendMessage(dialog, WM_USER + 205, 40, 40);
        mine.DestroyWindow();
        done = true;
        PostThreadMessage(uiThread, WM_NULL, 0, 0);
    });
    MSG msg;
    while (!done && GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    worker.join();
    EXPECT_EQ(answer, 45);
    EXPECT_EQ(handledOn, uiThread);
}

TEST_F(WindowTest, ASendToAWindowThatGoesMeanwhileAnswersZero)
{
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
}

// --- destruction ----------------------------------------------------------------

class SelfDeleting : public RecordingWnd {
public:
    SelfDeleting(bool* deleted) : RecordingWnd("self"), m_deleted(deleted) {}
    ~SelfDeleting() override { *m_deleted = true; }
    void PostNcDestroy() override { delete this; }
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_LBUTTONDOWN) {
            DestroyWindow();
            // Still safe: the object goes only after this handler returns.
            m_clicks++;
            Log().Add({m_name, WM_APP, static_cast<WPARAM>(m_clicks), 0});
            *result = 0;
            return TRUE;
        }
        return RecordingWnd::OnWndMsg(msg, wParam, lParam, result);
    }

private:
    bool* m_deleted;
    int m_clicks = 0;
};

TEST_F(WindowTest, AHandlerThatDestroysItsOwnWindowReturnsSafely)
{
    bool deleted = false;
    auto* w = new SelfDeleting(&deleted);
    ASSERT_TRUE(MakeWindow(*w, kPopup, {0, 0, 50, 50}));
    HWND h = *w;
    Log().Clear();
    backend->Click({10, 10});
    PumpWaitingMessages();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(h));
    auto log = Log().Take({WM_DESTROY, WM_APP, WM_NCDESTROY});
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(log[1].message, static_cast<UINT>(WM_APP));
    EXPECT_EQ(log[2].message, static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(WindowTest, DestroyingAParentDestroysChildrenAndOwnedWindows)
{
    RecordingWnd top("top"), child("child"), owned("owned");
    ASSERT_TRUE(MakeWindow(top, kPopup, {0, 0, 50, 50}));
    ASSERT_TRUE(MakeWindow(child, kChild, {0, 0, 10, 10}, &top, 1));
    ASSERT_TRUE(MakeWindow(owned, kPopup, {0, 0, 10, 10}, &top));
    Log().Clear();
    top.DestroyWindow();
    EXPECT_EQ(top.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(owned.m_hWnd, nullptr);
    EXPECT_EQ(Receivers(Log().Take({WM_DESTROY})), (std::vector<std::string>{"owned", "top", "child"}));
}

// --- moving and sizing without a window manager --------------------------------

struct DragCase {
    const char* name;
    POINT press;
    POINT release;
    RECT expected;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class Drag : public WindowTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, CaptionAndBorderDragsMoveAndResizeWithinTheMinimum)
{
    const DragCase& c = GetParam();
    RecordingWnd w("w");
    w.m_captionHeight = 20;
    w.m_minTrack = {150, 100};
    ASSERT_TRUE(MakeWindow(w, kPopup | WS_THICKFRAME, {100, 100, 400, 300}));
    backend->Press(c.press);
    backend->MoveMouse({(c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2});
    backend->MoveMouse(c.release);
    backend->Release(c.release);
    PumpWaitingMessages();
    RECT r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, c.expected) << c.name;
    EXPECT_EQ(GetCapture(), nullptr);
    auto log = Log().Take({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE});
    EXPECT_EQ(log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drag,
    ::testing::Values(DragCase{"caption moves", {150, 110}, {200, 130}, {150, 120, 450, 320}},
                      DragCase{"right border grows", {398, 200}, {448, 200}, {100, 100, 450, 300}},
                      DragCase{"right border stops at the minimum width", {398, 200}, {100, 200}, {100, 100, 250, 300}},
                      DragCase{"left border keeps the right edge", {101, 200}, {390, 200}, {250, 100, 400, 300}},
                      DragCase{"bottom-right corner", {398, 298}, {418, 318}, {100, 100, 420, 320}}));

TEST_F(WindowTest, APostedCaptionClickDragsLikeTheSkinnedDialogsDo)
{
    RecordingWnd w("w");
    ASSERT_TRUE(MakeWindow(w, kPopup, {100, 100, 300, 300}));
    w.m_handlers[WM_LBUTTONDOWN] = [&](WPARAM, LPARAM lParam) {
        w.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 0;
    };
    backend->Press({150, 150});
    backend->MoveMouse({170, 160});
    backend->Release({170, 160});
    PumpWaitingMessages();
    RECT r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, (RECT{120, 110, 320, 310}));
}

// --- painting ---------------------------------------------------------------------

TEST_F(WindowTest, PaintingErasesWithTheClassBackgroundAndChildrenPaintOverTheirParent)
{
    WNDCLASS wc;
    wc.lpszClassName = L"RedPanel";
    wc.lpfnWndProc = DefWindowProc;
    wc.background = RGB(255, 0, 0);
    RegisterClass(&wc);
    RecordingWnd top("top");
    ASSERT_TRUE(top.CreateEx(0, kDialogClass, L"", kPopup, {10, 10, 60, 40}, nullptr, 0));
    HWND panel = CreateWindowEx(0, L"RedPanel", L"", kChild, 5, 5, 10, 10, top, ControlId(3), nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    Log().Clear();
    SurfacePtr frame = CaptureWindowFrame(top);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 50);
    EXPECT_EQ(frame->Height(), 30);
    EXPECT_EQ(frame->Pixel(0, 0), 0xFFF0F0F0u);
    EXPECT_EQ(frame->Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(frame->Pixel(14, 14), 0xFFFF0000u);
    EXPECT_EQ(frame->Pixel(15, 15), 0xFFF0F0F0u);
    EXPECT_EQ(Log().Take({WM_ERASEBKGND, WM_PAINT}).size(), 2u);
    // Nothing invalid: nothing painted again.
    CaptureWindowFrame(top);
    EXPECT_TRUE(Log().Take({WM_PAINT}).empty());
    RECT part{0, 0, 4, 4};
    top.InvalidateRect(&part, TRUE);
    CaptureWindowFrame(top);
    EXPECT_EQ(Log().Take({WM_PAINT}).size(), 1u);
}

// --- class library ----------------------------------------------------------------

class ReflectingControl : public RecordingWnd {
public:
    ReflectingControl() : RecordingWnd("control") {}
    bool takeOwn = true;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_REFLECT_BASE + WM_COMMAND && takeOwn) {
            Log().Add({m_name, msg, wParam, 0});
            *result = 0;
            return TRUE;
        }
        return RecordingWnd::OnWndMsg(msg, wParam, lParam, result);
    }
};

TEST_F(WindowTest, AControlGetsItsOwnNotificationBackFirst)
{
    struct Parent : RecordingWnd {
        Parent() : RecordingWnd("parent") {}
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            BOOL reflected = RecordingWnd::OnCommand(wParam, lParam);
            Log().Add({m_name, WM_APP + 2, static_cast<WPARAM>(reflected), 0});
            return reflected;
        }
    };
    for (bool takeOwn : {true, false}) {
        Parent parent;
        ReflectingControl control;
        control.takeOwn = takeOwn;
        ASSERT_TRUE(MakeWindow(parent, kPopup, {0, 0, 100, 100}));
        ASSERT_TRUE(MakeWindow(control, kChild, {0, 0, 10, 10}, &parent, 9));
        Log().Clear();
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), reinterpret_cast<LPARAM>(control.m_hWnd));
        auto log = Log().Take({WM_REFLECT_BASE + WM_COMMAND, WM_APP + 2});
        std::vector<Received> expected = {
            {"control", WM_REFLECT_BASE + WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), takeOwn ? 0 : reinterpret_cast<LPARAM>(control.m_hWnd)},
            {"parent", WM_APP + 2, static_cast<WPARAM>(takeOwn), 0},
        };
        EXPECT_EQ(log, expected);
        parent.DestroyWindow();
    }
}

TEST_F(WindowTest, PreTranslationWalksFromTheWindowUpToItsTopLevel)
{
    struct Filter : RecordingWnd {
        using RecordingWnd::RecordingWnd;
        bool consume = false;
        BOOL PreTranslateMessage(MSG* msg) override
        {
            if (msg->message != WM_USER + 3)
                return FALSE;
            Log().Add({m_name, WM_APP + 1, msg->message, 0});
            return consume;
        }
    };
    Filter top("top"), child("child");
    ASSERT_TRUE(MakeWindow(top, kPopup, {0, 0, 100, 100}));
    ASSERT_TRUE(MakeWindow(child, kChild, {0, 0, 50, 50}, &top, 1));
    top.consume = true;
    PumpWaitingMessages();
    Log().Clear();
    child.PostMessage(WM_USER + 3);
    PumpWaitingMessages();
    auto log = Log().Take({WM_APP + 1, WM_USER + 3});
    EXPECT_EQ(Receivers(log), (std::vector<std::string>{"child", "top"}));  // consumed: never dispatched
}

TEST_F(WindowTest, ANativeChildWindowHasTheSizeAskedFor)
{
    RecordingWnd top("top"), video("video");
    ASSERT_TRUE(MakeWindow(top, kPopup, {50, 50, 450, 350}));
    ASSERT_TRUE(MakeWindow(video, kChild, {20, 30, 340, 270}, &top, 1));
    std::uintptr_t id = CreateNativeChildWindow(video);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(GetNativeWindowId(video), id);
    HeadlessBackend::NativeChild native;
    ASSERT_TRUE(backend->FindNativeChild(id, &native));
    EXPECT_EQ(native.rect, (RECT{20, 30, 340, 270}));
    EXPECT_TRUE(native.visible);
    video.MoveWindow(0, 0, 160, 120);
    ASSERT_TRUE(backend->FindNativeChild(id, &native));
    EXPECT_EQ(native.rect, (RECT{0, 0, 160, 120}));
    video.ShowWindow(SW_HIDE);
    ASSERT_TRUE(backend->FindNativeChild(id, &native));
    EXPECT_FALSE(native.visible);
    top.DestroyWindow();
    EXPECT_FALSE(backend->FindNativeChild(id, nullptr));
}

TEST_F(WindowTest, ALayeredPopUpKeepsItsOpacity)
{
    RecordingWnd tip("tip");
    ASSERT_TRUE(MakeWindow(tip, kPopup, {0, 0, 20, 20}, nullptr, 0, WS_EX_LAYERED | WS_EX_TOPMOST));
    EXPECT_TRUE(tip.SetLayeredWindowAttributes(0, 200, LWA_ALPHA));
    EXPECT_EQ(GetWindowOpacity(tip), 200);
    EXPECT_EQ(backend->Opacity(tip), 200);
    RecordingWnd plain("plain");
    ASSERT_TRUE(MakeWindow(plain, kPopup, {0, 0, 20, 20}));
    EXPECT_FALSE(plain.SetLayeredWindowAttributes(0, 100, LWA_ALPHA));
    // The topmost pop-up stays above a window raised after it.
    plain.BringWindowToTop();
    EXPECT_EQ(GetTopLevelWindows().front(), tip.m_hWnd);
}

TEST_F(WindowTest, BorderHitCodesSetTheSizeCursor)
{
    RecordingWnd w("w");
    ASSERT_TRUE(MakeWindow(w, kPopup | WS_THICKFRAME, {100, 100, 300, 300}));
    backend->MoveMouse({299, 200});
    PumpWaitingMessages();
    EXPECT_EQ(backend->CursorShape(), IDC_SIZEWE_ID);
    backend->MoveMouse({200, 200});
    PumpWaitingMessages();
    EXPECT_EQ(backend->CursorShape(), IDC_ARROW_ID);
}

TEST_F(WindowTest, EveryTopLevelWindowUnderThePointerShowsTheArrow)
{
    RecordingWnd main("main"), popup("popup");
    ASSERT_TRUE(MakeWindow(main, kPopup, {100, 100, 300, 300}));
    ASSERT_TRUE(MakeWindow(popup, kPopup, {400, 100, 500, 200}));
    // Over one window, then another and back: each gets the shape itself,
    // though the shape stays the same.
    const struct {
        POINT at;
        RecordingWnd* window;
    } moves[] = {{{200, 200}, &main}, {{450, 150}, &popup}, {{210, 210}, &main}, {{460, 160}, &popup}};
    for (const auto& move : moves) {
        backend->MoveMouse(move.at);
        PumpWaitingMessages();
        EXPECT_EQ(backend->CursorShapeOf(*move.window), IDC_ARROW_ID) << move.window->m_hWnd;
    }
}

// --- dialogs ----------------------------------------------------------------------

constexpr UINT kTestDialog = 138;

void RegisterTestDialog()
{
    DialogTemplate t;
    t.width = 200;
    t.height = 120;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = L"Test";
    t.items.push_back({L"Window", L"OK", IDOK, {10, 80, 90, 105}, WS_VISIBLE | WS_TABSTOP, 0});
    t.items.push_back({L"Window", L"Cancel", IDCANCEL, {100, 80, 180, 105}, WS_VISIBLE | WS_TABSTOP, 0});
    RegisterDialogTemplate(kTestDialog, t);
}

class ProgramDialog : public CDialog {
public:
    ProgramDialog(CWnd* parent) : CDialog(kTestDialog, parent) {}
    // Enter and Escape leave a program dialog open; it ends by its own code.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_USER + 206) {
            SetTimer(1, 100);
            *result = 1;
            return TRUE;
        }
        if (msg == WM_TIMER && wParam == 1) {
            KillTimer(1);
            EndDialog(2);
            *result = 0;
            return TRUE;
        }
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
};

struct ModalCase {
    const char* name;
    UINT key;
    INT_PTR result;
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class Modal : public WindowTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(Modal, AModalDialogEndsWithItsResult)
{
    RegisterTestDialog();
    RecordingWnd owner("owner");
    ASSERT_TRUE(MakeWindow(owner, kPopup, {0, 0, 400, 300}));
    CDialog dialog(kTestDialog, &owner);
    bool ownerDisabledMeanwhile = false;
    owner.m_handlers[WM_ENABLE] = [&](WPARAM enable, LPARAM) {
        if (!enable)
            ownerDisabledMeanwhile = true;
        return 0;
    };
    backend->Key(GetParam().key);
    EXPECT_EQ(dialog.DoModal(), GetParam().result) << GetParam().name;
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Modal,
                         ::testing::Values(ModalCase{"enter", VK_RETURN, IDOK}, ModalCase{"escape", VK_ESCAPE, IDCANCEL}));

TEST_F(WindowTest, AProgramDialogIgnoresEnterAndEscapeAndEndsByItsOwnCode)
{
    RegisterTestDialog();
    RecordingWnd owner("owner");
    ASSERT_TRUE(MakeWindow(owner, kPopup, {0, 0, 400, 300}));
    ProgramDialog dialog(&owner);
    backend->Key(VK_RETURN);
    backend->Key(VK_ESCAPE);
    // A worker reports the end; the clock moves on from that thread.
    std::thread worker([&] {
        while (!dialog.m_hWnd || !IsWindowVisible(dialog.m_hWnd))
            std::this_thread::yield();
        EXPECT_EQ(SendMessage(dialog.m_hWnd, WM_USER + 206, 0, 0), 1);
        backend->Advance(100);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    worker.join();
}

// A dialog that sizes (or places) itself while it initialises, as a skinned one does.
class SelfSizingDialog : public CDialog {
public:
    SelfSizingDialog(SIZE size, std::optional<POINT> place) : m_size(size), m_place(place) {}
    BOOL OnInitDialog() override
    {
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (m_place ? 0 : SWP_NOMOVE);
        POINT at = m_place.value_or(POINT{});
        SetWindowPos(nullptr, at.x, at.y, m_size.cx, m_size.cy, flags);
        return TRUE;
    }

private:
    SIZE m_size;
    std::optional<POINT> m_place;
};

struct SelfSizeCase {
    const char* name;
    SIZE size;
    std::optional<POINT> place;
    bool owned;
    RECT expected;
};

void PrintTo(const SelfSizeCase& c, std::ostream* os) { *os << c.name; }

class SelfSize : public WindowTest, public ::testing::WithParamInterface<SelfSizeCase> {};

TEST_P(SelfSize, ADialogIsCentredAtTheSizeItGaveItself)
{
    RegisterTestDialog();
    RecordingWnd owner("owner");
    ASSERT_TRUE(MakeWindow(owner, kPopup, {100, 100, 700, 500}));
    SelfSizingDialog dialog(GetParam().size, GetParam().place);
    ASSERT_TRUE(dialog.Create(kTestDialog, GetParam().owned ? &owner : nullptr));
    RECT r{};
    dialog.GetWindowRect(&r);
    EXPECT_EQ(r.left, GetParam().expected.left);
    EXPECT_EQ(r.top, GetParam().expected.top);
    EXPECT_EQ(r.right, GetParam().expected.right);
    EXPECT_EQ(r.bottom, GetParam().expected.bottom);
    dialog.DestroyWindow();
}

SelfSizeCase ScreenCentred(const char* name, SIZE size)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const int left = (cx - size.cx) / 2, top = (cy - size.cy) / 2;
    return {name, size, std::nullopt, false, {left, top, left + size.cx, top + size.cy}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfSize,
    ::testing::Values(ScreenCentred("grown, no owner: centred on the screen", {768, 540}),
                      ScreenCentred("template size kept", {200, 120}),
                      SelfSizeCase{"grown, owned: centred on the owner", {400, 200}, std::nullopt, true,
                                   {200, 200, 600, 400}},
                      SelfSizeCase{"placed itself: stays", {400, 200}, POINT{5, 7}, false, {5, 7, 405, 207}}));

TEST_F(WindowTest, TabMovesTheFocusAmongTabStops)
{
    RegisterTestDialog();
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kTestDialog, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    SetFocus(ok);
    backend->Key(VK_TAB);
    PumpWaitingMessages();
    EXPECT_EQ(GetFocus(), cancel);
    backend->Key(VK_TAB);
    PumpWaitingMessages();
    EXPECT_EQ(GetFocus(), ok);
    dialog.DestroyWindow();
}

}  // namespace
