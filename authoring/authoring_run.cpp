/*
 * Runs the authoring tool on a thread of its own and turns its output lines into shared state:
 * which titles' streams it has opened and the percentage of its last pass. Run hands each line to
 * OnLine, which marks opened streams under the lock and wakes waiters. WaitForTitle and Wait look
 * at that state at least every report interval, calling the cancel check with the lock released.
 * The destructor sets the stop flag and joins, so the thread never outlives the object.
 */
#include "authoring/authoring_run.h"

#include "authoring/app_module_discwright.h"

#include <chrono>
#include <charconv>

namespace {
// How often a wait looks at the user's cancel and the percentage.
constexpr auto kReportInterval = std::chrono::milliseconds(200);
} // namespace

std::optional<std::string> AuthoringOpens(std::string_view line)
{
    constexpr std::string_view kOpens = "STAT: Processing ";
    constexpr std::string_view kEnd = "...";
    // The size check rejects a line with an empty name; "STAT: Processing a.vob..." yields
    // "a.vob".
    if (!line.starts_with(kOpens) || !line.ends_with(kEnd) || line.size() <= kOpens.size() + kEnd.size())
        return std::nullopt;
    return std::string(line.substr(kOpens.size(), line.size() - kOpens.size() - kEnd.size()));
}

std::optional<int> AuthoringFixPercent(std::string_view line)
{
    if (!line.starts_with("STAT: fixing VOBU") || !line.ends_with("%)"))
        return std::nullopt;
    // The number sits between the last ", " and the closing "%)": in "(17/42, 38%)" first points
    // at "38" and last at "%".
    const size_t comma = line.rfind(", ");
    if (comma == std::string_view::npos)
        return std::nullopt;
    int percent = -1;
    const char* first = line.data() + comma + 2;
    const char* last = line.data() + line.size() - 2;
    const auto [end, error] = std::from_chars(first, last, percent);
    // A number with trailing characters, such as "38x", fails end != last.
    if (error != std::errc() || end != last || percent < 0 || percent > 100)
        return std::nullopt;
    return percent;
}

AuthoringRun::AuthoringRun(ConsoleCommand command, std::vector<std::filesystem::path> titleStreams)
    : m_titleStreams(std::move(titleStreams)), m_opened(m_titleStreams.size(), false)
{
    m_thread = std::thread([this, command = std::move(command)] { Run(command); });
}

AuthoringRun::~AuthoringRun()
{
    m_stop = true;
    m_thread.join();
}

void AuthoringRun::Run(const ConsoleCommand& command)
{
    const ToolRunOptions options{
        .reportProgress = false, .errLinesFail = true, .onLine = [this](std::string_view line) { OnLine(line); }};
    // The result and m_ended are set together under the lock, so a waiter never sees one without
    // the other.
    const HRESULT result = RunToolUntil(command, {}, options, nullptr, [this] { return m_stop.load(); }, {});
    {
        std::lock_guard lock(m_lock);
        m_ended = true;
        m_result = result;
    }
    m_changed.notify_all();
}

void AuthoringRun::OnLine(std::string_view line)
{
    if (const auto percent = AuthoringFixPercent(line)) {
        // Atomic and written without the lock; Wait reads it unlocked.
        m_percent = *percent;
        return;
    }
    const auto opens = AuthoringOpens(line);
    if (!opens)
        return;
    // The streams' names tell them apart, whatever form the folder took in
    // the authoring file.
    const std::filesystem::path name = std::filesystem::path(*opens).filename();
    {
        std::lock_guard lock(m_lock);
        for (size_t i = 0; i < m_titleStreams.size(); ++i) {
            // Every stream with that file name is marked, not only the first.
            if (m_titleStreams[i].filename() == name)
                m_opened[i] = true;
        }
    }
    m_changed.notify_all();
}

HRESULT AuthoringRun::WaitForTitle(size_t index, const std::function<bool()>& cancelled)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        if (index < m_opened.size() && m_opened[index])
            return S_OK;
        if (m_ended)
            return E_FAIL;
        // Wakes on a notify or after the interval, so the cancel check runs even while the tool
        // prints nothing.
        m_changed.wait_for(lock, kReportInterval);
        lock.unlock();
        const bool cancel = cancelled && cancelled();
        lock.lock();
        if (cancel)
            return E_ABORT;
    }
}

HRESULT AuthoringRun::Wait(const std::function<bool()>& cancelled, const std::function<void(int)>& percent)
{
    int shown = -1;
    std::unique_lock lock(m_lock);
    for (;;) {
        if (m_ended)
            return m_result;
        m_changed.wait_for(lock, kReportInterval);
        // Checked again before the cancel, so a run that has ended returns its own result.
        if (m_ended)
            return m_result;
        lock.unlock();
        const int now = m_percent;
        // -1 means no fix line yet; only a changed value is handed on.
        if (now != shown && now >= 0 && percent)
            percent(shown = now);
        const bool cancel = cancelled && cancelled();
        lock.lock();
        if (cancel)
            return E_ABORT;
    }
}

bool AuthoringRun::Failed()
{
    std::lock_guard lock(m_lock);
    return m_ended && FAILED(m_result);
}
