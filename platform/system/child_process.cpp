#include "platform/system/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string_view>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Without pidfds a wait polls the child's state this often.
constexpr int kPollSliceMs = 5;

void IgnoreSigpipeOnce()
{
    // A child that closes its input must not end this program when we write to it.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

void CloseFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Moves `fd` above the standard descriptors so that dup2 onto 0, 1 or 2 in the
// child always makes a fresh descriptor without close-on-exec.
bool RaiseFd(int& fd)
{
    if (fd > 2)
        return true;
    int raised = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = raised;
    return fd >= 0;
}

bool MakePipe(int (&fds)[2])
{
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    if (RaiseFd(fds[0]) && RaiseFd(fds[1]))
        return true;
    CloseFd(fds[0]);
    CloseFd(fds[1]);
    return false;
}

int OpenProcessFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// What the child does between fork and exec, prepared before the fork: the
// child of a threaded program may only make async-signal-safe calls.
struct ChildSetup {
    struct Stream {
        int target;
        int pipeEnd = -1;         // dup'ed onto the target when set
        const char* file = nullptr; // else opened onto it when set
        int openFlags = 0;
        mode_t mode = 0;
    };
    Stream streams[3];
    pid_t parent = -1;
    int errorPipe = -1;
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
};

// Puts `fd` on `target` without close-on-exec.
bool MoveOnto(int fd, int target)
{
    if (fd == target)
        return ::fcntl(fd, F_SETFD, 0) == 0;
    const bool moved = ::dup2(fd, target) == target;
    ::close(fd);
    return moved;
}

// Tells the parent why the child could not start, and ends the child.
[[noreturn]] void ReportAndExit(int pipe, int code)
{
    ssize_t written = ::write(pipe, &code, sizeof code);
    (void)written;
    ::_exit(127);
}

[[noreturn]] void RunChild(const ChildSetup& setup)
{
    auto fail = [&](int code) { ReportAndExit(setup.errorPipe, code); };
    // Own process group, so that a kill reaches the child's own children.
    if (::setpgid(0, 0) != 0)
        fail(errno);
    // The tool dies with this program, however it ends (even by SIGKILL). The
    // signal follows the thread that forks; every caller waits for its child
    // on that thread before the thread ends.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail(errno);
    if (::getppid() != setup.parent)
        ::_exit(127);
    // Default signal dispositions (this program ignores SIGPIPE) and nothing blocked.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const auto& stream : setup.streams) {
        int fd = stream.pipeEnd;
        if (stream.file) {
            fd = ::open(stream.file, stream.openFlags | O_CLOEXEC, stream.mode);
            if (fd < 0)
                fail(errno);
        }
        if (!MoveOnto(fd, stream.target))
            fail(errno);
    }
    ::execve(setup.program, setup.argv, setup.envp);
    ReportAndExit(setup.errorPipe, errno);
}

std::string_view VariableName(std::string_view entry)
{
    return entry.substr(0, entry.find('='));
}

// This program's environment with `changes` made (see ChildProcessSpec); the
// entries point into environ and `changes`.
std::vector<char*> ChangedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<char*> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view name = VariableName(*entry);
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string& change) { return VariableName(change) == name; }))
            env.push_back(*entry);
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos)
            env.push_back(const_cast<char*>(change.c_str()));
    env.push_back(nullptr);
    return env;
}

void SetError(std::string* error, const std::string& what, int code)
{
    if (error)
        *error = what + ": " + std::strerror(code);
}

std::chrono::steady_clock::time_point DeadlineAfter(int milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// Milliseconds left until `deadline` for poll(): -1 without a limit.
int RemainingMs(int milliseconds, std::chrono::steady_clock::time_point deadline)
{
    if (milliseconds < 0)
        return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool ChildrenKeepOwnPriority()
{
    const char* value = std::getenv(kChildrenAtOwnPriority);
    return value && *value;
}

} // namespace

std::string SignalName(int signal)
{
    // The abbreviation, unlike the description, reads the same in every language.
    const char* name = sigabbrev_np(signal);
    return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

int NiceValueForCreationFlags(DWORD creationFlags)
{
    if (creationFlags & IDLE_PRIORITY_CLASS)
        return 19;
    if (creationFlags & BELOW_NORMAL_PRIORITY_CLASS)
        return 10;
    return 0;
}

ChildProcess::~ChildProcess()
{
    Release();
}

namespace {
// Every child that runs, by the id of its process group (its own id), so that a
// stop request can end them all; after it no child starts.
std::mutex g_childrenLock;
std::set<pid_t> g_children;
bool g_stopping = false;
} // namespace

void StopAllChildProcesses()
{
    std::lock_guard lock(g_childrenLock);
    g_stopping = true;
    for (pid_t pid : g_children) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
}

bool ChildProcessesStopped()
{
    std::lock_guard lock(g_childrenLock);
    return g_stopping;
}

bool ChildProcess::Spawn(const ChildProcessSpec& spec, std::string* error)
{
    if (m_pid > 0) {
        if (error)
            *error = "a child is already running";
        return false;
    }
    if (spec.argv.empty() || spec.argv[0].empty()) {
        if (error)
            *error = "no program given";
        return false;
    }
    IgnoreSigpipeOnce();

    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    int report[2] = {-1, -1};
    // A descriptor that cannot be had ends the start; those made are closed.
    auto pipeFailed = [&] {
        SetError(error, "pipe", errno);
        for (int* fd : {&out[0], &out[1], &in[0], &in[1], &report[0], &report[1]})
            CloseFd(*fd);
        return false;
    };
    if (!MakePipe(out) || (spec.inputFile.empty() && !MakePipe(in)) || !MakePipe(report))
        return pipeFailed();
    ChildSetup setup;
    setup.streams[0] = {STDIN_FILENO, in[0], spec.inputFile.empty() ? nullptr : spec.inputFile.c_str(), O_RDONLY, 0};
    setup.streams[1] = {STDOUT_FILENO, out[1], spec.outputFile.empty() ? nullptr : spec.outputFile.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC, 0666};
    setup.streams[2] = {STDERR_FILENO, out[1], spec.errorFile.empty() ? nullptr : spec.errorFile.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND, 0600};
    // The pipe's write end goes onto two targets: the first use must not close it.
    int sharedOut = -1;
    if (spec.outputFile.empty() && spec.errorFile.empty()) {
        sharedOut = ::fcntl(out[1], F_DUPFD_CLOEXEC, 3);
        if (sharedOut < 0)
            return pipeFailed();
        setup.streams[2].pipeEnd = sharedOut;
    }
    setup.parent = ::getpid();
    setup.errorPipe = report[1];

    std::vector<char*> argv;
    argv.reserve(spec.argv.size() + 1);
    for (const auto& a : spec.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setup.program = spec.argv[0].c_str();
    setup.argv = argv.data();
    const std::vector<char*> envp = ChangedEnvironment(spec.environment);
    setup.envp = envp.data();

    pid_t pid = -1;
    int rc = 0;
    {
        // Held across the start so that a stop cannot fall between the start
        // and the registration.
        std::lock_guard lock(g_childrenLock);
        if (g_stopping) {
            rc = ECANCELED;
        } else {
            pid = ::fork();
            if (pid == 0)
                RunChild(setup);
            if (pid < 0)
                rc = errno;
            else
                g_children.insert(pid);
        }
    }
    CloseFd(report[1]);
    CloseFd(sharedOut);
    CloseFd(out[1]);
    CloseFd(in[0]);
    if (rc == 0) {
        // The report pipe closes unread when the program was started.
        int code = 0;
        ssize_t got;
        do {
            got = ::read(report[0], &code, sizeof code);
        } while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(sizeof code)) {
            rc = code;
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            std::lock_guard lock(g_childrenLock);
            g_children.erase(pid);
        }
    }
    CloseFd(report[0]);
    if (rc != 0) {
        SetError(error, spec.argv[0], rc);
        CloseFd(out[0]);
        CloseFd(in[1]);
        return false;
    }

    m_pid = pid;
    m_output = out[0];
    m_input = in[1];
    m_ended = false;
    m_outputEnded = false;
    m_exitCode.reset();
    m_endSignal.reset();
    m_processFd = OpenProcessFd(pid);
    ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
    if (spec.niceValue != 0 && !ChildrenKeepOwnPriority())
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), spec.niceValue);
    return true;
}

long ChildProcess::ReadOutput(char* buffer, size_t size)
{
    if (m_output < 0 || m_outputEnded)
        return m_outputEnded ? 0 : -1;
    for (;;) {
        ssize_t n = ::read(m_output, buffer, size);
        if (n > 0)
            return static_cast<long>(n);
        if (n == 0) {
            m_outputEnded = true;
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return -1;
        m_outputEnded = true;
        return 0;
    }
}

size_t ChildProcess::OutputWaiting() const
{
    int n = 0;
    if (m_output < 0 || ::ioctl(m_output, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<size_t>(n);
}

long ChildProcess::WriteInput(const char* data, size_t size)
{
    if (m_input < 0)
        return -1;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(m_input, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

PipeEnd ChildProcess::TakeInput()
{
    PipeEnd input(m_input);
    m_input = -1;
    return input;
}

bool ChildProcess::Reap(bool block)
{
    if (m_pid <= 0 || m_ended)
        return true;
    for (;;) {
        if (block) {
            // Waits without reaping, so that the lock below is never held long.
            siginfo_t info{};
            while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
        }
        int status = 0;
        pid_t r;
        int waitError = 0;
        {
            // A stop must never signal the id of a child already reaped: the
            // id may belong to another process by then.
            std::lock_guard lock(g_childrenLock);
            r = ::waitpid(m_pid, &status, WNOHANG);
            waitError = errno;
            if (r == m_pid || (r < 0 && waitError != EINTR))
                g_children.erase(m_pid);
        }
        if (r == m_pid) {
            m_ended = true;
            if (WIFEXITED(status))
                m_exitCode = WEXITSTATUS(status);
            else if (WIFSIGNALED(status)) {
                m_exitCode = 128 + WTERMSIG(status);
                m_endSignal = WTERMSIG(status);
            }
            CloseProcessFd();
            return true;
        }
        if (r == 0) {
            if (block)
                continue;
            return false;
        }
        if (waitError == EINTR)
            continue;
        // Reaped elsewhere (SIGCHLD ignored by the program): it is gone all the same.
        m_ended = true;
        CloseProcessFd();
        return true;
    }
}

bool ChildProcess::HasEnded()
{
    return Reap(false);
}

ChildProcess::WaitResult ChildProcess::WaitForOutputOrEnd(int milliseconds)
{
    auto deadline = DeadlineAfter(milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
        bool watchOutput = m_output >= 0 && !m_outputEnded;
        bool ended = HasEnded();
        pollfd fds[2];
        nfds_t count = 0;
        if (watchOutput)
            fds[count++] = {m_output, POLLIN, 0};
        if (!ended && m_processFd >= 0)
            fds[count++] = {m_processFd, POLLIN, 0};
        // Once the child has ended only what is already waiting counts: a
        // grandchild may hold the pipe open for ever.
        int timeout = ended ? 0 : RemainingMs(milliseconds, deadline);
        if (!ended && m_processFd < 0 && (timeout < 0 || timeout > kPollSliceMs))
            timeout = kPollSliceMs;
        int r = ::poll(fds, count, timeout);
        if (r < 0 && errno != EINTR)
            return ended || HasEnded() ? WaitResult::Ended : WaitResult::TimedOut;
        if (watchOutput && r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            return WaitResult::OutputWaiting;
        if (ended || HasEnded())
            return WaitResult::Ended;
        if (RemainingMs(milliseconds, deadline) == 0)
            return WaitResult::TimedOut;
    }
}

bool ChildProcess::WaitForEnd(int milliseconds)
{
    auto deadline = DeadlineAfter(milliseconds < 0 ? 0 : milliseconds);
    while (!HasEnded()) {
        int timeout = RemainingMs(milliseconds, deadline);
        if (timeout == 0)
            return false;
        if (m_processFd >= 0) {
            pollfd fd{m_processFd, POLLIN, 0};
            ::poll(&fd, 1, timeout);
        } else {
            ::poll(nullptr, 0, timeout < 0 || timeout > kPollSliceMs ? kPollSliceMs : timeout);
        }
    }
    return true;
}

bool ChildProcess::KillGroup()
{
    if (m_pid <= 0 || HasEnded())
        return false;
    ::kill(-m_pid, SIGKILL);
    // The child may have left its group; it ends all the same.
    ::kill(m_pid, SIGKILL);
    Reap(true);
    return true;
}

void ChildProcess::CloseInput()
{
    CloseFd(m_input);
}

void ChildProcess::CloseOutput()
{
    CloseFd(m_output);
}

void ChildProcess::CloseProcessFd()
{
    CloseFd(m_processFd);
}

void ChildProcess::Release()
{
    // Pipes first: a child blocked on a full output pipe or waiting for input
    // then gets an error or the end of its input instead of hanging the wait.
    CloseInput();
    CloseOutput();
    if (m_pid > 0)
        Reap(true);
    CloseProcessFd();
    m_pid = -1;
    m_ended = false;
    m_outputEnded = false;
}
