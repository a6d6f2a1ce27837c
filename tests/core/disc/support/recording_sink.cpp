/*
 * Turns each sink callback into one text line, appended under a mutex in arrival order, and keeps
 * the count and last result of finish reports beside them. The disc questions return the answers
 * preset by the test. A percentage above `cancelAbovePercent` or a status equal to
 * `cancelOnStatus` requests a cancel. Readers get copies of the lines, so they never hold the lock
 * while the job thread keeps adding.
 */
#include "support/recording_sink.h"

#include "platform/system/utf8.h"

#include <cstdio>

namespace {

// Casting to unsigned prints a negative HRESULT as eight hex digits; E_ABORT gives "0x80004004".
// The result is 10 characters, which fits the 16-byte buffer.
std::string Hex(HRESULT value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

} // namespace

BOOL RecordingSink::OnInsertDisc()
{
    Add("ask insert");
    return insertAnswer;
}

BOOL RecordingSink::OnDiscNotEmpty()
{
    Add("ask erase");
    return eraseAnswer;
}

void RecordingSink::OnPercent(int percent)
{
    Add("percent " + std::to_string(percent));
    int limit = cancelAbovePercent.load();
    // A negative limit turns this off. The test is strictly greater, so with a limit of 50,
    // "percent 50" does not cancel but "percent 51" does.
    if (limit >= 0 && percent > limit)
        RequestCancel();
}

void RecordingSink::OnFinished(HRESULT result)
{
    {
        // The inner block releases the lock before Add, which takes the same non-recursive mutex
        // again.
        std::lock_guard lock(m_lock);
        ++m_finished;
        m_lastFinished = result;
    }
    Add("finished " + Hex(result));
}

void RecordingSink::OnMessage(const wchar_t* text, UINT style)
{
    Add("message " + WideToUtf8(text) + " " + Hex(static_cast<HRESULT>(style)));
}

void RecordingSink::OnStep(int step, BOOL finished)
{
    Add("step " + std::to_string(step) + " " + std::to_string(finished));
}

void RecordingSink::OnStatusText(const wchar_t* text)
{
    Add("status " + WideToUtf8(text));
    // An exact, whole-text match. An empty `cancelOnStatus` never cancels.
    if (!cancelOnStatus.empty() && WideToUtf8(text) == cancelOnStatus)
        RequestCancel();
    // Called after the line is recorded and outside the lock, so the callback can itself read
    // lines.
    if (onStatus)
        onStatus(WideToUtf8(text));
}

void RecordingSink::Add(const std::string& line)
{
    std::lock_guard lock(m_lock);
    m_lines.push_back(line);
}

std::vector<std::string> RecordingSink::Lines()
{
    std::lock_guard lock(m_lock);
    // A copy is returned so callers can look through the lines while the job thread keeps adding.
    return m_lines;
}

std::vector<std::string> RecordingSink::Lines(const std::string& prefix)
{
    std::vector<std::string> chosen;
    // Filters the copy from Lines(), so the lock is not held while filtering.
    for (const std::string& line : Lines())
        if (line.rfind(prefix, 0) == 0)
            chosen.push_back(line);
    return chosen;
}

int RecordingSink::FinishedCount()
{
    std::lock_guard lock(m_lock);
    return m_finished;
}

HRESULT RecordingSink::LastFinished()
{
    std::lock_guard lock(m_lock);
    return m_lastFinished;
}
