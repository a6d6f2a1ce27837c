// The window tree on a real X display (run under xvfb-run).
#include "support/recording_window.h"
#include "tests/support/event_wait.h"
#include "tests/support/x_probe.h"

#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"
#include "platform/window/dialog.h"
#include "platform/window/dialog_template.h"
#include "platform/system/process_info.h"
#include "platform/window/icon.h"
#include "platform/window/x11_backend.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

class X11Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(UseX11Backend(&error)) << error;
        CloseAllWindows();
    }
    void TearDown() override { CloseAllWindows(); }

    // Lets the display and the loop settle: maps, exposures, input.
    static void Settle(const std::function<bool()>& done = [] { return false; })
    {
        for (int i = 0; i < 100; ++i) {
            PumpWaitingMessages();
            if (done())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

// The pixels a list of rectangles covers inside a w x h box.
std::vector<bool> Coverage(const std::vector<RECT>& rects, int w, int h)
{
    std::vector<bool> out(static_cast<size_t>(w * h));
    for (const RECT& r : rects)
        for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(h, r.bottom); ++y)
            for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(w, r.right); ++x)
                out[static_cast<size_t>(y * w + x)] = true;
    return out;
}

TEST_F(X11Window, AShapedTopLevelWindowReadsBackItsShape)
{
    RecordingWnd w("shaped");
    ASSERT_TRUE(MakeWindow(w, kPopup, {40, 40, 140, 120}));
    std::vector<RECT> shape = {{0, 0, 50, 80}, {50, 0, 100, 40}};
    w.SetWindowRgn(shape, TRUE);
    Settle();
    std::vector<RECT> got = ProbeShapeRects(X11WindowOf(w));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(Coverage(got, 100, 80), Coverage(shape, 100, 80));
}

TEST_F(X11Window, ACaptionRemovedAfterCreationTakesTheDecorationAway)
{
    RecordingWnd w("captioned");
    ASSERT_TRUE(MakeWindow(w, kPopup | WS_CAPTION, {60, 60, 260, 200}));
    Settle();
    EXPECT_TRUE(ProbeWantsDecorations(X11WindowOf(w)));
    w.ModifyStyle(WS_CAPTION, WS_SYSMENU);
    Settle();
    EXPECT_FALSE(ProbeWantsDecorations(X11WindowOf(w)));
}

TEST_F(X11Window, ASyntheticClickReachesTheRightChild)
{
    RecordingWnd top("top"), a("a"), b("b");
    // Every test keeps to its own part of the screen: CI runs them side by side.
    ASSERT_TRUE(MakeWindow(top, kPopup, {700, 100, 900, 250}));
    ASSERT_TRUE(MakeWindow(a, kChild, {10, 10, 90, 60}, &top, 1));
    ASSERT_TRUE(MakeWindow(b, kChild, {100, 10, 190, 60}, &top, 2));
    Settle();
    Log().Clear();
    ProbeClick(850, 130);
    std::vector<Received> downs;
    Settle([&] {
        for (const Received& r : Log().Take({WM_LBUTTONDOWN}))
            downs.push_back(r);
        return !downs.empty();
    });
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], (Received{"b", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20)}));
}

// A window manager places windows and the user drags their frames: the tree
// learns the new place, so a click there reaches the control under it. The
// program's own quick moves are not undone by the server's late reports.
TEST_F(X11Window, AMoveTheDesktopMakesIsFollowedAndOwnMovesStay)
{
    RecordingWnd top("movable"), b("b");
    ASSERT_TRUE(MakeWindow(top, kPopup, {700, 300, 900, 450}));
    ASSERT_TRUE(MakeWindow(b, kChild, {100, 10, 190, 60}, &top, 2));
    Settle();
    const unsigned long xid = X11WindowOf(top);
    auto placedAt = [&](int x, int y) {
        RECT r{};
        int sx = -1, sy = -1;
        return GetWindowRect(top.m_hWnd, &r) && r.left == x && r.top == y && ProbeWindowOrigin(xid, &sx, &sy) &&
               sx == x && sy == y;
    };
    auto followed = [&](int x, int y) {
        return WaitUntil([&] {
            PumpWaitingMessages();
            return placedAt(x, y);
        });
    };

    ProbeMoveWindow(xid, 620, 520);
    ASSERT_TRUE(followed(620, 520)) << "the tree follows a move made from outside";
    Log().Clear();
    ProbeClick(620 + 150, 520 + 30);
    std::vector<Received> downs;
    ASSERT_TRUE(WaitUntil([&] {
        PumpWaitingMessages();
        for (const Received& r : Log().Take({WM_LBUTTONDOWN}))
            downs.push_back(r);
        return !downs.empty();
    }));
    EXPECT_EQ(downs[0], (Received{"b", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20)}));

    for (int step = 1; step <= 20; ++step)
        SetWindowPos(top.m_hWnd, nullptr, 620 + 3 * step, 520 - 2 * step, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(followed(680, 480)) << "the last place asked for is where the window stays";
}

// A window without a sizing frame names its one size to a window manager as
// the least and the most; one with a frame names none. Where the desktop
// still gives a window another size, the tree takes it as the window's, so a
// click in the new part reaches the control there, and a window with a
// sizing frame hears of it. The program's own quick resizes are not undone by
// the server's late reports.
TEST_F(X11Window, ASizeTheDesktopGivesIsFollowedAndOwnResizesStay)
{
    const struct {
        const char* name;
        DWORD style;
        bool limited;
    } cases[] = {{"fixed", kPopup, true}, {"sizing frame", kPopup | WS_THICKFRAME, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWnd top("sized"), b("b");
        ASSERT_TRUE(MakeWindow(top, c.style, {300, 200, 500, 350}));
        ASSERT_TRUE(MakeWindow(b, kChild, {240, 180, 290, 220}, &top, 2));
        Settle();
        const unsigned long xid = X11WindowOf(top);
        ProbedSizeLimits limits = ProbeSizeLimits(xid);
        if (c.limited) {
            EXPECT_EQ(limits.minWidth, 200);
            EXPECT_EQ(limits.maxWidth, 200);
            EXPECT_EQ(limits.minHeight, 150);
            EXPECT_EQ(limits.maxHeight, 150);
        } else {
            EXPECT_EQ(limits.maxWidth, 0);
            EXPECT_EQ(limits.maxHeight, 0);
        }
        auto sizedTo = [&](int w, int h) {
            return WaitUntil([&] {
                PumpWaitingMessages();
                RECT r{};
                int pw = 0, ph = 0;
                unsigned long parent = 0;
                return GetWindowRect(top.m_hWnd, &r) && r.Width() == w && r.Height() == h &&
                       ProbeWindowSize(xid, &pw, &ph, &parent) && pw == w && ph == h;
            });
        };

        Log().Clear();
        ProbeResizeWindow(xid, 320, 260);
        ASSERT_TRUE(sizedTo(320, 260)) << "the tree follows a size given from outside";
        if (!c.limited) {
            std::vector<Received> sizes = Log().Take({WM_SIZE});
            ASSERT_FALSE(sizes.empty());
            RECT client{};
            ASSERT_TRUE(GetClientRect(top.m_hWnd, &client));
            EXPECT_EQ(client.right, 320 - 6) << "inside the sizing frame";
            EXPECT_EQ(sizes.back().lParam, MAKELPARAM(client.right, client.bottom));
        }
        Log().Clear();
        RECT control{};
        ASSERT_TRUE(GetWindowRect(b.m_hWnd, &control));
        ProbeClick(control.left + 20, control.top + 20);
        std::vector<Received> downs;
        ASSERT_TRUE(WaitUntil([&] {
            PumpWaitingMessages();
            for (const Received& r : Log().Take({WM_LBUTTONDOWN}))
                downs.push_back(r);
            return !downs.empty();
        }));
        EXPECT_EQ(downs[0], (Received{"b", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20)}));

        for (int step = 1; step <= 20; ++step)
            SetWindowPos(top.m_hWnd, nullptr, 0, 0, 320 + 4 * step, 260 - 3 * step, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(sizedTo(400, 200)) << "the last size asked for is the size the window keeps";
        if (c.limited) {
            EXPECT_EQ(ProbeSizeLimits(xid).maxWidth, 400) << "the limits follow the program's own size";
        }
        top.DestroyWindow();
    }
}

// A window manager shows a window where its hints name, so they name the
// place the program last chose before showing it, as a dialog that is sized
// and then centred on its owner does, whether or not the size changed too.
TEST_F(X11Window, AWindowNamesTheLastPlaceItWasGivenToTheDesktop)
{
    const struct {
        const char* what;
        UINT flags;
    } cases[] = {{"moved only", SWP_NOSIZE}, {"moved and sized", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingWnd w("placed");
        ASSERT_TRUE(MakeWindow(w, WS_POPUP, {0, 0, 200, 150}));
        SetWindowPos(w.m_hWnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(w.m_hWnd, nullptr, 340, 260, 320, 210, c.flags | SWP_NOZORDER);
        int x = 0, y = 0;
        ASSERT_TRUE(ProbeNamedPlace(X11WindowOf(w), &x, &y));
        EXPECT_EQ(x, 340);
        EXPECT_EQ(y, 260);
        w.DestroyWindow();
    }
}

TEST_F(X11Window, ATopLevelWindowCarriesWhatADesktopReads)
{
    RegisterIconResource(9001, {Surface::Create(16, 16, 0xFF2060C0u), Surface::Create(32, 32, 0xFF2060C0u)});
    RecordingWnd w("identity");
    ASSERT_TRUE(w.CreateEx(0, kDialogClass, L"Grüße", kPopup | WS_CAPTION, {300, 40, 420, 120}, nullptr, 0));
    w.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIcon(nullptr, MAKEINTRESOURCE(9001))));
    w.SendMessage(WM_SETICON, ICON_SMALL,
                  reinterpret_cast<LPARAM>(LoadImage(nullptr, MAKEINTRESOURCE(9001), IMAGE_ICON, 16, 16, 0)));
    Settle();
    ProbedIdentity id = ProbeIdentity(X11WindowOf(w));
    std::string program = ProgramFile().filename().string();
    EXPECT_EQ(id.resName, program);
    ASSERT_FALSE(id.resClass.empty());
    EXPECT_EQ(id.resClass.substr(1), program.substr(1));
    EXPECT_EQ(id.netName, "Grüße");
    EXPECT_EQ(id.pid, static_cast<long>(getpid()));
    EXPECT_EQ(id.iconWidths, (std::vector<int>{32, 16}));
    EXPECT_TRUE(id.acceptsDelete);

    // A name's byte that is not UTF-8 reaches the desktop escaped, so that the
    // title stays valid UTF-8.
    w.SetWindowText(L"caf\xDCE9.mpg");
    Settle();
    EXPECT_EQ(ProbeIdentity(X11WindowOf(w)).netName, "caf\\xE9.mpg");
}

TEST_F(X11Window, AScreenshotSavedAsPngMatchesTheFrame)
{
    WNDCLASS wc;
    wc.lpszClassName = L"GreenPanel";
    wc.lpfnWndProc = DefWindowProc;
    wc.background = RGB(0, 160, 0);
    RegisterClass(&wc);
    RecordingWnd top("top");
    ASSERT_TRUE(top.CreateEx(0, kDialogClass, L"", kPopup | WS_BORDER, {20, 400, 84, 448}, nullptr, 0));
    ASSERT_NE(CreateWindowEx(0, L"GreenPanel", L"", kChild, 8, 8, 20, 12, top, ControlId(1), nullptr, nullptr), nullptr);
    SurfacePtr frame = CaptureWindowFrame(top);
    Settle();
    SurfacePtr shot = ProbeScreenshot(X11WindowOf(top));
    ASSERT_TRUE(frame && shot);
    std::filesystem::path png = std::filesystem::path(DASKENO_TEST_DIR) / "window_x11_screenshot.png";
    ASSERT_TRUE(SavePng(*shot, png));
    SurfacePtr saved = LoadPicture(png);
    std::filesystem::remove(png);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->Width(), frame->Width());
    ASSERT_EQ(saved->Height(), frame->Height());
    EXPECT_EQ(saved->Pixels(), frame->Pixels());
    EXPECT_EQ(frame->Pixel(10, 10), 0xFF00A000u);
}

TEST_F(X11Window, ANativeChildWindowExistsWithTheSizeAskedFor)
{
    RecordingWnd top("top"), video("video");
    ASSERT_TRUE(MakeWindow(top, kPopup, {300, 600, 700, 900}));
    ASSERT_TRUE(MakeWindow(video, kChild, {20, 20, 180, 140}, &top, 1));
    std::uintptr_t id = CreateNativeChildWindow(video);
    ASSERT_NE(id, 0u);
    int w = 0, h = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowSize(id, &w, &h, &parent));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(parent, X11WindowOf(top));
}

// Whether every pixel of a screen part has one colour.
bool AllOf(const SurfacePtr& part, std::uint32_t colour)
{
    if (!part)
        return false;
    for (std::uint32_t p : part->Pixels())
        if (p != colour)
            return false;
    return true;
}

// A worker ends a modal dialog and part of the owner changes when the run
// returns; the waiting loop gets no input after that, yet the screen shows the
// owner again where the dialog was, and the changed part new.
// A window owned by another (a dialog, a message box) tells the window manager
// so, whichever of the owner's windows was named: a click on the owner must
// not bury it.
TEST_F(X11Window, AnOwnedWindowIsKeptAboveItsOwnersTopLevelWindow)
{
    RecordingWnd owner("owner"), inside("inside"), owned("owned"), byChild("byChild"), alone("alone");
    ASSERT_TRUE(MakeWindow(owner, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {40, 40, 440, 340}));
    ASSERT_TRUE(MakeWindow(inside, kChild, {10, 10, 110, 60}, &owner));
    ASSERT_TRUE(MakeWindow(owned, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {100, 100, 300, 220}, &owner));
    ASSERT_TRUE(MakeWindow(byChild, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {120, 120, 320, 240}, &inside));
    ASSERT_TRUE(MakeWindow(alone, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {500, 40, 700, 200}));
    Settle();
    EXPECT_EQ(ProbeTransientFor(X11WindowOf(owned)), X11WindowOf(owner));
    EXPECT_EQ(ProbeTransientFor(X11WindowOf(byChild)), X11WindowOf(owner));
    EXPECT_EQ(ProbeTransientFor(X11WindowOf(alone)), 0u);
    EXPECT_EQ(ProbeTransientFor(X11WindowOf(owner)), 0u);
}

TEST_F(X11Window, AModalDialogEndedByAWorkerLeavesTheOwnerRepaintedWithoutInput)
{
    constexpr UINT kEndFromWorker = WM_USER + 31;
    constexpr UINT kQuitLoop = WM_USER + 32;
    constexpr UINT kDialogId = 139;
    DialogTemplate t;
    t.width = 160;
    t.height = 90;
    t.style = WS_POPUP | WS_BORDER;
    RegisterDialogTemplate(kDialogId, t);

    const RECT place{940, 620, 1240, 820};
    constexpr std::uint32_t kOld = 0xFF2050A0u, kNew = 0xFF30A040u;
    constexpr int kStrip = 30;  // what changes of the owner, above the dialog
    std::atomic<std::uint32_t> colour{kOld};
    RecordingWnd owner("owner");
    owner.m_handlers[WM_ERASEBKGND] = [](WPARAM, LPARAM) { return 1; };
    owner.m_handlers[WM_PAINT] = [&](WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        if (BeginPaint(owner.m_hWnd, &ps)) {
            const std::uint32_t c = colour;
            MakePainter(*ps.target).FillRect(RECT{0, 0, place.Width(), place.Height()},
                                            RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
            EndPaint(owner.m_hWnd, &ps);
        }
        return 0;
    };
    owner.m_handlers[kQuitLoop] = [](WPARAM, LPARAM) {
        PostQuitMessage(0);
        return 0;
    };
    ASSERT_TRUE(MakeWindow(owner, kPopup, place));

    std::atomic<HWND> shown{nullptr};
    class WorkerEndedDialog : public CDialog {
    public:
        WorkerEndedDialog(UINT id, CWnd* owner, std::atomic<HWND>& made) : CDialog(id, owner), m_made(made) {}
        BOOL OnInitDialog() override
        {
            m_made = m_hWnd;
            return CDialog::OnInitDialog();
        }
        BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
        {
            if (msg == kEndFromWorker) {
                EndDialog(IDOK);
                *result = 1;
                return TRUE;
            }
            return CDialog::OnWndMsg(msg, wParam, lParam, result);
        }

    private:
        std::atomic<HWND>& m_made;
    } dialog(kDialogId, &owner, shown);

    bool dialogSeen = false, ownerSeen = false;
    std::thread worker([&] {
        // The dialog reaches the screen, then the worker reports the end.
        dialogSeen = WaitUntil([&] {
            if (!shown.load() || !IsWindowVisible(shown.load()))
                return false;
            const RECT corner{place.left, place.top, place.left + 20, place.top + 20};
            return AllOf(ProbeScreenPart(corner), kOld) && !AllOf(ProbeScreenPart(place), kOld);
        });
        PostMessage(shown.load(), kEndFromWorker, 0, 0);
        // The changed strip shows its new content, the rest (the dialog's
        // place included) the owner as it was.
        ownerSeen = WaitUntil(
            [&] {
                return AllOf(ProbeScreenPart({place.left, place.top, place.right, place.top + kStrip}), kNew) &&
                       AllOf(ProbeScreenPart({place.left, place.top + kStrip, place.right, place.bottom}), kOld);
            },
            std::chrono::seconds(60));
        const auto shots = std::filesystem::path(DASKENO_TEST_DIR) / "screenshots" / "window";
        std::filesystem::create_directories(shots);
        if (SurfacePtr screen = ProbeScreenPart(place))
            SavePng(*screen, shots / "owner_after_modal_end.png");
        PostMessage(owner.m_hWnd, kQuitLoop, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    colour = kNew;
    const RECT strip{0, 0, place.Width(), kStrip};
    owner.InvalidateRect(&strip, FALSE);
    RunMessageLoop();
    worker.join();
    EXPECT_TRUE(dialogSeen) << "the dialog was on the screen";
    EXPECT_TRUE(ownerSeen) << "the owner was repainted on the screen with no input";
}

// A window painted whole, then in one small part, is covered by another
// program's window and uncovered: the server asks for the part again, and it
// comes back from what the window last showed, the small part's new pixels
// included, without a paint of the program's own.
TEST_F(X11Window, AnUncoveredWindowShowsWhatItLastDrewWithoutRepainting)
{
    const RECT place{60, 640, 300, 800};
    const RECT changed{20, 30, 70, 60};  // client coordinates
    constexpr std::uint32_t kOld = 0xFF2050A0u, kNew = 0xFF30A040u, kWrong = 0xFFC02020u;
    std::uint32_t colour = kOld;
    int paints = 0;
    RecordingWnd w("drawn");
    w.m_handlers[WM_ERASEBKGND] = [](WPARAM, LPARAM) { return 1; };
    w.m_handlers[WM_PAINT] = [&](WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        if (BeginPaint(w.m_hWnd, &ps)) {
            ++paints;
            MakePainter(*ps.target).FillRect(ps.rcPaint, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
            EndPaint(w.m_hWnd, &ps);
        }
        return 0;
    };
    ASSERT_TRUE(MakeWindow(w, kPopup, place));
    const RECT onScreen{place.left + changed.left, place.top + changed.top, place.left + changed.right,
                        place.top + changed.bottom};
    auto shows = [&](std::uint32_t inside, std::uint32_t outside) {
        return AllOf(ProbeScreenPart(onScreen), inside) &&
               AllOf(ProbeScreenPart({place.left, place.top, place.right, onScreen.top}), outside) &&
               AllOf(ProbeScreenPart({place.left, onScreen.bottom, place.right, place.bottom}), outside);
    };
    Settle([&] { return shows(kOld, kOld); });
    colour = kNew;
    w.InvalidateRect(&changed, FALSE);
    Settle([&] { return shows(kNew, kOld); });
    ASSERT_TRUE(shows(kNew, kOld));

    // From here a paint of the program's own would show in another colour.
    colour = kWrong;
    const int paintsBefore = paints;
    {
        ProbeCover cover(place);
        EXPECT_TRUE(WaitUntil([&] { return AllOf(ProbeScreenPart(place), 0xFFFFFFFFu); })) << "the cover is on the screen";
    }
    bool back = false;
    Settle([&] { return back = shows(kNew, kOld); });
    EXPECT_TRUE(back) << "the window came back as it was last drawn";
    EXPECT_EQ(paints, paintsBefore) << "the server's request was answered from what was shown";
}

}  // namespace
