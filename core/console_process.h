// CConsoleProcess: runs an outside command-line tool with its standard streams
// redirected, reads its output line by line without a thread, writes to its
// input and ends it. The build module's reduced runner is Discwright's below.
#pragma once

#include "platform/system/child_process.h"
#include "platform/system/types.h"

#include <initializer_list>
#include <string>
#include <vector>

// A command for a child process. The arguments reach the program exactly as they
// stand: there is no shell, so blanks, quotes and $ in file names mean nothing.
struct ConsoleCommand {
    // args[0] is the program's full path (a tool in the program folder).
    std::vector<std::wstring> args;
    // When not empty the child reads its standard input from this file.
    std::wstring inputFile;
    // When not empty the child writes its standard output to this file; its
    // standard error still comes through ReadLine.
    std::wstring outputFile;

    ConsoleCommand() = default;
    ConsoleCommand(std::initializer_list<std::wstring> arguments) : args(arguments) {}

    ConsoleCommand& Add(std::wstring argument)
    {
        args.push_back(std::move(argument));
        return *this;
    }

    // One line for logs and tests: the arguments separated by blanks, each that
    // holds a blank, a quote or a backslash (or is empty) in double quotes with
    // \" and \\ escaped, then "< input" and "> output" when set.
    std::wstring ToString() const;
};

// One thread uses an object at a time: a thread that polls ReadLine or Wait is
// also the one to call Terminate and Close (or is stopped before another does).
class CConsoleProcess {
public:
    // Start's pause after the child was created, as the system has always made it.
    static constexpr DWORD kStartPauseMs = 500;
    // The longest line ReadLine assembles; longer output is returned in pieces.
    static constexpr size_t kMaxLine = 4096;

    CConsoleProcess() = default;
    // Same as Close: waits for the child to end.
    virtual ~CConsoleProcess();
    CConsoleProcess(const CConsoleProcess&) = delete;
    CConsoleProcess& operator=(const CConsoleProcess&) = delete;

    // Starts the command. FALSE when a child was already started (and not
    // closed) or the command has no program; otherwise whether the child was
    // created. The priority class in `creationFlags` sets its nice value. Pauses
    // `startPauseMs` afterwards, also when the start failed.
    BOOL Start(const ConsoleCommand& command, DWORD creationFlags, DWORD startPauseMs = kStartPauseMs);

    // TRUE when no output byte is waiting, neither in the pipe nor read ahead.
    BOOL IsOutputEmpty();

    // Reads one line of the child's merged standard output and error into
    // `buffer`, cut to maxLength - 1 bytes and terminated; the rest of a long
    // line is consumed. LF, CR LF and a lone CR end a line; the line-end bytes
    // are not stored. A line of kMaxLine bytes without an end comes as a line.
    // The last line is returned even without a line end once the output ends.
    // FALSE without an output pipe, at the end of the output, or with
    // `nonBlocking` when no whole line is waiting (a partial line stays read
    // ahead). Blocking, it waits until a line comes or the child has ended.
    BOOL ReadLine(char* buffer, int maxLength, BOOL nonBlocking);

    // Writes `text` (UTF-8, without its terminator) to the child's input: the
    // bytes written, 0 on failure or without an input pipe.
    int Write(const char* text);
    // Hands the write end of the child's input over, for a feeder of its own;
    // Write writes nothing after it.
    PipeEnd TakeInput() { return m_process.TakeInput(); }

    // When the child still runs, kills it together with its process group and
    // reaps it: TRUE. FALSE when no child runs. Output already written stays
    // readable.
    BOOL Terminate();

    // Waits without limit for the child to end, then closes the pipes and
    // forgets the child; Start may be called again. The pipes are closed before
    // the wait so that a child blocked on them cannot hang it.
    void Close();

    // What callers on the platform did with the process handle:

    // A child was started and not yet closed.
    BOOL HasProcess() const { return m_process.HasChild(); }
    // The child was started and has not ended.
    BOOL IsRunning();
    // Waits up to `milliseconds` (INFINITE_WAIT: without limit) for the run to be
    // over. TRUE when the child has ended and every byte of its output has been
    // read with ReadLine (or no child was started); returns early with FALSE as
    // soon as output is waiting, so a loop of ReadLine and Wait never misses the
    // output a child writes just before it ends.
    static constexpr DWORD INFINITE_WAIT = 0xFFFFFFFF;
    BOOL Wait(DWORD milliseconds);
    // The exit code of an ended child: FALSE while it runs or when none was
    // started. 0xFFFFFFFF after Terminate, 128 + signal after a signal.
    BOOL GetExitCode(DWORD* code) const;
    // The signal that ended the child, when it was not Terminate: 0 when it
    // exited, runs, or none was started.
    int GetEndSignal() const;

    // The command line of the last Start, for logs and tests.
    const std::wstring& GetCommandLine() const { return m_commandLine; }
    // Why the last Start could not start the child ("pipe: Too many open
    // files"); empty after a start that worked.
    const std::string& GetStartError() const { return m_startError; }

private:
    // Reads whatever the pipe holds into the read-ahead buffer.
    void FillFromPipe();
    // Takes one line out of the read-ahead buffer; `atEnd` lets a partial line go.
    bool TakeLine(std::string& line, bool atEnd);
    bool NoMoreOutput();
    // The read-ahead buffer holds a line ReadLine would return now.
    bool HasWholeLine() const;

    ChildProcess m_process;
    std::string m_pending;
    bool m_skipLineFeed = false; // a CR ended the last line; drop an LF right after it
    bool m_terminated = false;
    std::wstring m_commandLine;
    std::string m_startError;
};

namespace Discwright {

// The build module's runner: always idle priority, reads without waiting, lines
// cut to 2047 bytes. A cancelled tool is ended through Terminate (the platform's
// process-handle kill, here the kill of its process group).
class CConsoleProcess {
public:
    static constexpr int kLineBufferSize = 2048;

    CConsoleProcess() = default;
    virtual ~CConsoleProcess() = default;

    BOOL Start(const ConsoleCommand& command) { return m_runner.Start(command, DETACHED_PROCESS | IDLE_PRIORITY_CLASS); }
    // `buffer` holds kLineBufferSize bytes.
    BOOL ReadLine(char* buffer) { return m_runner.ReadLine(buffer, kLineBufferSize, TRUE); }
    void Close() { m_runner.Close(); }

    BOOL HasProcess() const { return m_runner.HasProcess(); }
    BOOL Wait(DWORD milliseconds) { return m_runner.Wait(milliseconds); }
    BOOL Terminate() { return m_runner.Terminate(); }
    BOOL GetExitCode(DWORD* code) const { return m_runner.GetExitCode(code); }
    const std::wstring& GetCommandLine() const { return m_runner.GetCommandLine(); }

private:
    ::CConsoleProcess m_runner;
};

} // namespace Discwright
