/*
 * Runs a console tool as a child process from an argument list with optional input and output
 * files, in the UTF-8 C locale. Its output is drained into a pending buffer and handed out as
 * lines ended by CR, LF or CR LF; a line longer than kMaxLine is given in kMaxLine pieces.
 * ReadLine and Wait share that buffer: Wait returns FALSE as soon as a whole line is ready, so the
 * caller reads it before waiting again. After Terminate, the exit code reads as 0xFFFFFFFF and the
 * end signal as 0.
 */
#include "core/console_process.h"

#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Quotes an empty argument and any holding whitespace, a quote, a backslash or an apostrophe.
bool NeedsQuotes(const std::wstring& arg)
{
    return arg.empty() || arg.find_first_of(L" \t\"\\'") != std::wstring::npos;
}

// A quote or backslash gets a backslash before it: a b"c becomes "a b\"c".
void AppendQuoted(std::wstring& out, const std::wstring& arg)
{
    if (!NeedsQuotes(arg)) {
        out += arg;
        return;
    }
    out += L'"';
    for (wchar_t c : arg) {
        if (c == L'"' || c == L'\\')
            out += L'\\';
        out += c;
    }
    out += L'"';
}

} // namespace

// Builds the text shown in messages; the child itself gets the argument list, not this string.
std::wstring ConsoleCommand::ToString() const
{
    std::wstring out;
    for (const auto& arg : args) {
        if (!out.empty())
            out += L' ';
        AppendQuoted(out, arg);
    }
    if (!inputFile.empty()) {
        out += L" < ";
        AppendQuoted(out, inputFile);
    }
    if (!outputFile.empty()) {
        out += L" > ";
        AppendQuoted(out, outputFile);
    }
    return out;
}

CConsoleProcess::~CConsoleProcess()
{
    Close();
}

BOOL CConsoleProcess::Start(const ConsoleCommand& command, DWORD creationFlags, DWORD startPauseMs)
{
    if (m_process.HasChild() || command.args.empty() || command.args[0].empty())
        return FALSE;

    ChildProcessSpec spec;
    for (const auto& arg : command.args)
        spec.argv.push_back(WideToUtf8(arg));
    spec.inputFile = WideToUtf8(command.inputFile);
    spec.outputFile = WideToUtf8(command.outputFile);
    spec.niceValue = NiceValueForCreationFlags(creationFlags);
    // Tools are read by this program, not by the user, and some end at once when
    // the user's locale is not installed or misread non-ASCII file names in the
    // plain C locale (mkvextract): each one runs in the UTF-8 C locale.
    spec.environment = {"LC_ALL=C.UTF-8", "LANGUAGE"};

    m_commandLine = command.ToString();
    // State of a previous run is reset so none of it leaks into this one.
    m_pending.clear();
    m_skipLineFeed = false;
    m_terminated = false;
    m_startError.clear();
    bool started = m_process.Spawn(spec, &m_startError);
    if (!started)
        OutputDebugStringW((L"Cannot start " + m_commandLine + L": " + Utf8ToWide(m_startError) + L"\n").c_str());
    // The pause is taken whether or not the start worked.
    if (startPauseMs)
        Sleep(startPauseMs);
    return started ? TRUE : FALSE;
}

void CConsoleProcess::FillFromPipe()
{
    char chunk[4096];
    for (;;) {
        long n = m_process.ReadOutput(chunk, sizeof chunk);
        if (n <= 0)
            return;
        size_t start = 0;
        // A CR that ended the last chunk may have its LF at the start of this one; that LF is
        // dropped.
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (chunk[0] == '\n')
                start = 1;
        }
        m_pending.append(chunk + start, static_cast<size_t>(n) - start);
    }
}

bool CConsoleProcess::TakeLine(std::string& line, bool atEnd)
{
    size_t end = m_pending.find_first_of("\r\n");
    // A terminator beyond kMaxLine does not count here; the cut below then hands out the first
    // kMaxLine bytes.
    if (end != std::string::npos && end <= kMaxLine) {
        line.assign(m_pending, 0, end);
        size_t consumed = end + 1;
        if (m_pending[end] == '\r') {
            if (consumed < m_pending.size()) {
                if (m_pending[consumed] == '\n')
                    ++consumed;
            } else {
                // The LF of a CR LF may still be on its way.
                m_skipLineFeed = true;
            }
        }
        m_pending.erase(0, consumed);
        return true;
    }
    // At the end a last line without a terminator is still handed out.
    if (m_pending.size() >= kMaxLine || (atEnd && !m_pending.empty())) {
        size_t n = std::min(m_pending.size(), kMaxLine);
        line.assign(m_pending, 0, n);
        m_pending.erase(0, n);
        return true;
    }
    return false;
}

// Nothing more can come from the pipe: every writer closed it, or the child is
// gone and nothing is waiting (a grandchild may still hold the pipe open).
bool CConsoleProcess::NoMoreOutput()
{
    if (!m_process.HasOutputPipe() || m_process.OutputEnded())
        return true;
    if (!m_process.HasEnded())
        return false;
    // Drained once more after the child ends; then nothing waiting counts as the end even while a
    // grandchild holds the pipe.
    FillFromPipe();
    return m_process.OutputEnded() || m_process.OutputWaiting() == 0;
}

bool CConsoleProcess::HasWholeLine() const
{
    size_t end = m_pending.find_first_of("\r\n");
    return (end != std::string::npos && end <= kMaxLine) || m_pending.size() >= kMaxLine;
}

BOOL CConsoleProcess::ReadLine(char* buffer, int maxLength, BOOL nonBlocking)
{
    if (!m_process.HasOutputPipe() || !buffer || maxLength < 1)
        return FALSE;
    std::string line;
    for (;;) {
        FillFromPipe();
        if (TakeLine(line, false))
            break;
        if (NoMoreOutput()) {
            if (TakeLine(line, true))
                break;
            return FALSE;
        }
        if (nonBlocking)
            return FALSE;
        m_process.WaitForOutputOrEnd(-1);
    }
    // A line longer than the buffer is cut to maxLength - 1 bytes, and the rest of it is lost, as
    // it has left the buffer already.
    size_t n = std::min(line.size(), static_cast<size_t>(maxLength - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return TRUE;
}

BOOL CConsoleProcess::IsOutputEmpty()
{
    return m_pending.empty() && m_process.OutputWaiting() == 0 ? TRUE : FALSE;
}

int CConsoleProcess::Write(const char* text)
{
    if (!text || !m_process.HasInputPipe())
        return 0;
    size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    long n = m_process.WriteInput(text, length);
    return n > 0 ? static_cast<int>(n) : 0;
}

BOOL CConsoleProcess::Terminate()
{
    if (!m_process.KillGroup())
        return FALSE;
    m_terminated = true;
    return TRUE;
}

void CConsoleProcess::Close()
{
    m_process.Release();
    m_pending.clear();
    m_skipLineFeed = false;
}

BOOL CConsoleProcess::IsRunning()
{
    return m_process.HasChild() && !m_process.HasEnded() ? TRUE : FALSE;
}

BOOL CConsoleProcess::Wait(DWORD milliseconds)
{
    if (!m_process.HasChild())
        return TRUE;
    const bool unlimited = milliseconds == INFINITE_WAIT;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(unlimited ? 0 : milliseconds);
    for (;;) {
        FillFromPipe();
        // FALSE here means a line is ready to be read, not that the child still runs.
        if (HasWholeLine())
            return FALSE;
        if (m_process.HasEnded() && NoMoreOutput()) {
            // A last line without its end is still to be read.
            return m_pending.empty() ? TRUE : FALSE;
        }
        int left = -1;
        if (!unlimited) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            // The time left is held within int range and is 0 once the deadline has passed.
            left = static_cast<int>(std::clamp<long long>(ms, 0, 0x7FFFFFFF));
        }
        if (m_process.WaitForOutputOrEnd(left) == ChildProcess::WaitResult::TimedOut) {
            FillFromPipe();
            return FALSE;
        }
    }
}

int CConsoleProcess::GetEndSignal() const
{
    // A tool ended by Terminate reports no signal.
    return m_terminated ? 0 : m_process.EndSignal().value_or(0);
}

BOOL CConsoleProcess::GetExitCode(DWORD* code) const
{
    auto exitCode = m_process.ExitCode();
    if (!code || !exitCode)
        return FALSE;
    *code = m_terminated ? 0xFFFFFFFF : static_cast<DWORD>(*exitCode);
    return TRUE;
}
