// The authoring tool running beside the multiplexes that feed it: it reads
// the titles' program streams one after another from named pipes and says
// which it opens next, so that each title is multiplexed as it is reached.
#pragma once

#include "core/console_process.h"
#include "platform/system/com.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The file an authoring line says the tool opens ("STAT: Processing F..."),
// and the percentage of its last pass ("STAT: fixing VOBU at 5MB (17/42, 38%)").
std::optional<std::string> AuthoringOpens(std::string_view line);
std::optional<int> AuthoringFixPercent(std::string_view line);

class AuthoringRun {
public:
    // Starts `command` on a thread of its own; `titleStreams` are the titles'
    // program streams in title order, as the authoring file names them.
    AuthoringRun(ConsoleCommand command, std::vector<std::filesystem::path> titleStreams);
    // Ends the tool when it still runs.
    ~AuthoringRun();
    AuthoringRun(const AuthoringRun&) = delete;
    AuthoringRun& operator=(const AuthoringRun&) = delete;

    // Waits until the tool opens title `index`'s stream (S_OK) or ends first
    // (E_FAIL), asking `cancelled` meanwhile (E_ABORT).
    HRESULT WaitForTitle(size_t index, const std::function<bool()>& cancelled);
    // Waits for the tool's end: its result (E_ABORT on a cancel), handing the
    // percentages of its last pass to `percent`.
    HRESULT Wait(const std::function<bool()>& cancelled, const std::function<void(int)>& percent);
    // The tool has ended and failed.
    bool Failed();

private:
    void Run(const ConsoleCommand& command);
    void OnLine(std::string_view line);

    const std::vector<std::filesystem::path> m_titleStreams;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<bool> m_opened;
    bool m_ended = false;
    HRESULT m_result = E_FAIL;
    std::atomic<int> m_percent{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
