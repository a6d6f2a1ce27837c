// A window for tests that writes down the messages it gets, with knobs for the
// answers a test needs (hit codes, minimum size, what a handler does).
#pragma once

#include "platform/window/cwnd.h"
#include "platform/window/headless_backend.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Received {
    std::string window;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    friend bool operator==(const Received&, const Received&) = default;
};

class MessageLog {
public:
    void Add(const Received& r);
    std::vector<Received> Take();
    // Only the messages of the given numbers, in order.
    std::vector<Received> Take(const std::vector<UINT>& messages);
    void Clear();

private:
    std::mutex m_lock;
    std::vector<Received> m_items;
};

MessageLog& Log();

class RecordingWnd : public CWnd {
public:
    explicit RecordingWnd(std::string name) : m_name(std::move(name)) {}

    std::string m_name;
    int m_captionHeight = 0;          // answers HTCAPTION for this many pixels at the top
    POINT m_minTrack{0, 0};           // WM_GETMINMAXINFO minimum, when set
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_handlers;

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Creates a top-level pop-up or a child at the rectangle (parent's client
// coordinates for a child).
bool MakeWindow(RecordingWnd& w, DWORD style, const RECT& rect, CWnd* parent = nullptr, UINT id = 0, DWORD exStyle = 0);
// Destroys every top-level window and forgets the log.
void CloseAllWindows();
