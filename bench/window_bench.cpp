// The window loop's cost: dispatching posted messages and repainting a large window.
#include "platform/window/headless_backend.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

namespace {

// Written only by CountingProc; the benchmark resets it each iteration and reads it afterwards.
long g_handled = 0;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only WM_USER is counted; everything else, including creation messages, goes to the default
    // handler.
    if (msg == WM_USER) {
        ++g_handled;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(const wchar_t* cls, WNDPROC proc, COLORREF background, int w, int h)
{
    // The headless backend is selected before the class is registered and the window created, so
    // both use it.
    UseHeadlessBackend();
    WNDCLASS wc;
    wc.lpszClassName = cls;
    wc.lpfnWndProc = proc;
    wc.background = background;
    RegisterClass(&wc);
    return CreateWindowEx(0, cls, L"", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

void BM_DispatchPostedMessages(benchmark::State& state)
{
    HWND w = MakeWindow(L"BenchCounter", CountingProc, CLR_NONE, 10, 10);
    // Drains the messages from window creation before timing, so the first iteration dispatches
    // only its own posts.
    PumpWaitingMessages();
    for (auto _ : state) {
        g_handled = 0;
        // All 100,000 posts are queued first and then dispatched by one pump, matching the items
        // counted after the loop.
        for (int i = 0; i < 100000; ++i)
            PostMessage(w, WM_USER, static_cast<WPARAM>(i), 0);
        PumpWaitingMessages();
        benchmark::DoNotOptimize(g_handled);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    DestroyWindow(w);
}
BENCHMARK(BM_DispatchPostedMessages)->Unit(benchmark::kMillisecond);

LRESULT PaintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint can give no target; EndPaint is still called either way to end the paint
        // cycle.
        if (PaintTarget* target = BeginPaint(hwnd, &ps)) {
            Painter painter = MakePainter(*target);
            painter.FillRect(RECT{100, 100, 1180, 700}, RGB(20, 40, 200));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_Repaint1280x800(benchmark::State& state)
{
    HWND w = MakeWindow(L"BenchPainter", PaintingProc, RGB(240, 240, 240), 1280, 800);
    for (int i = 0; i < 8; ++i) {
        // The children use the same class, so each repaint of the parent also runs PaintingProc
        // for eight child windows.
        HWND child = CreateWindowEx(0, L"BenchPainter", L"", WS_CHILD | WS_VISIBLE, 40 + i * 140, 40, 120, 60, w,
                                    ControlId(i + 1), nullptr, nullptr);
        benchmark::DoNotOptimize(child);
    }
    for (auto _ : state) {
        // The whole client area is invalidated with erase set, and UpdateWindow makes the repaint
        // happen inside the timed iteration.
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
    DestroyWindow(w);
}
BENCHMARK(BM_Repaint1280x800)->Unit(benchmark::kMillisecond);

}  // namespace
