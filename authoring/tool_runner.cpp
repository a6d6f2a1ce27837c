/*
 * Runs one tool command as a detached child at idle priority and reads its console lines until it
 * ends, is told to stop, or stalls. Each line goes to the caller's line hook, to a
 * ToolProgressParser for percentages and frame counts, and to a short tail that is logged on
 * failure. Success needs exit code 0, no ERR line when such lines count as failure, and a
 * non-empty output file when one is named. The first start failure and the first signal that ends
 * a tool are kept process-wide until a Take call hands them out.
 */
#include "authoring/app_module_discwright.h"

#include "authoring/tool_progress.h"
#include "core/console_process.h"
#include "platform/system/child_process.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

#include <csignal>
#include <deque>
#include <mutex>
#include <utility>

namespace {
// The last non-empty lines kept for the failure log and the report; older ones drop off the front.
constexpr size_t kTailLines = 12;
// The longest the runner waits for a silent tool before it asks again whether
// to stop.
constexpr DWORD kPollMs = 250;

bool NonEmptyFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // On error file_size returns a huge value rather than 0, so the error code is checked after
    // it.
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

void LogFailure(const ConsoleCommand& command, const std::string& why, const std::deque<std::string>& tail)
{
    std::wstring text = L"Discwright: tool failed (" + Utf8ToWide(why) + L"): " + command.ToString() + L"\n";
    for (const auto& line : tail)
        text += L"  | " + Utf8ToWide(line) + L"\n";
    OutputDebugStringW(text.c_str());
}
// What stopped a tool, told once per build: process-wide on purpose, as
// tools start on the build's threads and what happened to the first one is
// what the user is told.
class FirstToolNote {
public:
    void Note(const ConsoleCommand& command, const std::string& detail)
    {
        std::lock_guard lock(m_lock);
        if (m_noted)
            return;
        m_noted = true;
        m_tool = VisibleLine(command.args.empty() ? std::string() : WidePath(command.args[0]).filename().string());
        m_detail = VisibleLine(detail);
    }
    std::string Take(const std::wstring& pattern)
    {
        std::lock_guard lock(m_lock);
        // Resetting the flag hands each note out once and lets a later Note record a new one.
        if (!std::exchange(m_noted, false))
            return {};
        // The pattern receives the tool's file name first, then the detail.
        return WideToUtf8(FormatW(pattern.c_str(), Utf8ToWide(m_tool).c_str(), Utf8ToWide(m_detail).c_str()));
    }

private:
    std::mutex m_lock;
    bool m_noted = false;
    std::string m_tool;
    std::string m_detail;
};
FirstToolNote g_startFailure;
FirstToolNote g_toolSignal;
} // namespace

std::string TakeToolStartFailure(const std::wstring& pattern)
{
    return g_startFailure.Take(pattern);
}

std::string TakeToolSignal(const std::wstring& pattern)
{
    return g_toolSignal.Take(pattern);
}

HRESULT CAppModuleDiscwright::RunTool(const ConsoleCommand& command, const std::filesystem::path& outputPath,
                                      const ToolRunOptions& options, ToolRunReport* report)
{
    const HRESULT hr = RunToolUntil(
        command, outputPath, options, report, [this] { return m_sink && m_sink->IsCancelled(); },
        [this](int percent) { Percent(percent); });
    // Any result other than E_ABORT clears the flag, so it tells only about this run.
    m_cancelled = hr == E_ABORT;
    return hr;
}

HRESULT RunToolUntil(const ConsoleCommand& command, const std::filesystem::path& outputPath,
                     const ToolRunOptions& options, ToolRunReport* report, const std::function<bool()>& stop,
                     const std::function<void(int)>& percent)
{
    std::error_code ec;
    // A stale file from an earlier run is removed, so it cannot pass the output check at the end.
    if (!outputPath.empty())
        std::filesystem::remove(outputPath, ec);

    ToolProgressParser progress(options.reportProgress, options.limitSeconds);
    std::deque<std::string> tail;
    bool errLine = false;
    long framesSeen = 0;
    int linesWithoutFrame = 0;
    std::string why;

    ::CConsoleProcess process;
    // The build waits on the tool itself, so no settling pause after the start.
    if (!process.Start(command, DETACHED_PROCESS | IDLE_PRIORITY_CLASS, 0)) {
        LogFailure(command, "cannot start", tail);
        g_startFailure.Note(command, process.GetStartError());
        return E_FAIL;
    }
    if (options.takeInput)
        options.takeInput(process.TakeInput());

    char line[2048];
    for (;;) {
        // Checked before every read: a stop ends the tool and returns E_ABORT with no report, log
        // or signal note.
        if (stop && stop()) {
            process.Terminate();
            process.Close();
            return E_ABORT;
        }
        if (process.ReadLine(line, sizeof line, TRUE)) {
            std::string_view text(line);
            if (options.onLine)
                options.onLine(text);
            if (auto value = progress.OnLine(text); value && percent)
                percent(*value);
            if (text.substr(0, 4) == "ERR:")
                errLine = true;
            // Empty lines neither enter the tail nor count towards a stall.
            if (!text.empty()) {
                tail.emplace_back(text);
                if (tail.size() > kTailLines)
                    tail.pop_front();
            }
            // A new frame resets the stall count, and progress lines themselves never add to it:
            // with stuckLines 50, the 51st other non-empty line since the last new frame ends the
            // tool.
            if (progress.LastFrame() > framesSeen) {
                framesSeen = progress.LastFrame();
                linesWithoutFrame = 0;
            } else if (options.stuckLines > 0 && !text.empty() && text.substr(0, 6) != "frame=" &&
                       ++linesWithoutFrame > options.stuckLines) {
                why = "stuck: " + std::to_string(linesWithoutFrame) + " lines without a new frame";
                process.Terminate();
                break;
            }
            continue;
        }
        // With no line to read, the loop ends once the process is gone or finishes within the poll
        // time; otherwise it loops back to check the stop request.
        if (!process.HasProcess() || process.Wait(kPollMs))
            break;
    }

    DWORD exitCode = 0xFFFFFFFF;
    process.GetExitCode(&exitCode);
    // Only SIGPIPE and a zero signal go unnoted.
    if (const int signal = process.GetEndSignal(); signal != 0 && signal != SIGPIPE)
        g_toolSignal.Note(command, "signal " + std::to_string(signal) + " (" + SignalName(signal) + ")");
    process.Close();

    if (report) {
        report->lastFrame = progress.LastFrame();
        // Passing through int makes an exit code of 0xFFFFFFFF read as -1.
        report->exitCode = static_cast<long>(static_cast<int>(exitCode));
        report->tail.assign(tail.begin(), tail.end());
    }
    // A stall outranks the exit code, which outranks an ERR line, which outranks a missing output.
    if (why.empty()) {
        if (exitCode != 0)
            why = "exit code " + std::to_string(static_cast<long>(exitCode));
        else if (options.errLinesFail && errLine)
            why = "ERR line";
        else if (!outputPath.empty() && !NonEmptyFile(outputPath))
            why = "no output " + outputPath.string();
    }
    if (!why.empty()) {
        LogFailure(command, why, tail);
        return E_FAIL;
    }
    // 100 is sent only on success.
    if (percent)
        percent(100);
    return S_OK;
}
