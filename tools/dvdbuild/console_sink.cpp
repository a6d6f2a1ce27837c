/*
 * Prints each build report as one stdout line that starts with a keyword (percent, error, step or
 * status), flushing after every line. Percents are thinned to one per tenth, and OnStep resets
 * that count. Error texts are also kept for Failure.
 */
#include "tools/dvdbuild/console_sink.h"

#include "platform/system/utf8.h"

#include <cstdio>

namespace {
const char* StepName(int step)
{
    static const char* kNames[] = {"video", "audio", "multiplex", "menu", "authoring", "iso", "burn", "packaging"};
    // Any step outside 0–7 prints as "?".
    return step >= 0 && step < 8 ? kNames[step] : "?";
}
} // namespace

void ConsoleSink::OnPercent(int percent)
{
    // Every tenth percent is enough on a terminal.
    if (percent == m_lastPercent || (percent / 10 == m_lastPercent / 10 && percent != 100 && percent != 0))
        return;
    // After 23 is printed, 27 is dropped and 30 is printed. 0 and 100 always print unless they
    // equal the last value.
    m_lastPercent = percent;
    std::printf("percent %d\n", percent);
    std::fflush(stdout);
}

void ConsoleSink::OnMessage(const wchar_t* text, UINT)
{
    // A null text is kept as empty. The style is ignored, and every message is reported as an
    // error.
    m_failure = text ? text : L"";
    std::printf("error %s\n", WideToUtf8(VisibleText(m_failure)).c_str());
    std::fflush(stdout);
}

void ConsoleSink::OnStep(int step, BOOL finished)
{
    // -1 makes sure the first percent of each step is printed.
    m_lastPercent = -1;
    std::printf("step %d %s %s\n", step, StepName(step), finished ? "finished" : "started");
    std::fflush(stdout);
}

void ConsoleSink::OnStatusText(const wchar_t* text)
{
    std::printf("status %s\n", WideToUtf8(VisibleText(text ? text : L"")).c_str());
    std::fflush(stdout);
}

BOOL ConsoleSink::OnInsertDisc()
{
    std::printf("status waiting for a writable disc (Ctrl-C gives up)\n");
    std::fflush(stdout);
    return TRUE;
}

BOOL ConsoleSink::OnDiscNotEmpty()
{
    m_failure = L"The disc is not empty; erase it first.";
    std::printf("error %s\n", WideToUtf8(VisibleText(m_failure)).c_str());
    std::fflush(stdout);
    // FALSE declines the disc, and the stored text becomes the failure that Run prints.
    return FALSE;
}
