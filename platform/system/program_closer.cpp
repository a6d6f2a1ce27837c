#include "platform/system/program_closer.h"

#include "platform/system/close_request.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class PidFd {
public:
    explicit PidFd(pid_t pid) : m_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~PidFd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    PidFd(const PidFd&) = delete;
    PidFd& operator=(const PidFd&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool Signal(int signal) const
    {
        return ::syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0;
    }
    int Descriptor() const { return m_fd; }
    // The pidfd turns readable when the process ends (reaped or not).
    bool WaitForEnd(int milliseconds) const
    {
        pollfd p{m_fd, POLLIN, 0};
        for (;;) {
            int n = poll(&p, 1, milliseconds);
            if (n < 0 && errno == EINTR)
                continue;
            return n > 0;
        }
    }

private:
    int m_fd;
};

bool SameUserThroughout(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) != 0)
            continue;
        std::istringstream ids(line.substr(4));
        const uid_t me = getuid();
        long id = -1;
        int count = 0;
        while (ids >> id) {
            if (static_cast<uid_t>(id) != me)
                return false;
            ++count;
        }
        return count == 4;
    }
    return false;
}

bool ExecutableInside(pid_t pid, const std::filesystem::path& folder)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || exe.empty())
        return false;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec)
        return false;
    // The link names the file the process runs; a replaced file reads "... (deleted)"
    // and still lies in the folder it was started from.
    const std::filesystem::path parent = exe.parent_path();
    auto r = root.begin();
    auto p = parent.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == parent.end() || *r != *p)
            return false;
    return true;
}

// Ends the process by force; `Ended` once it is gone.
CloseProgramResult Kill(const PidFd& process)
{
    if (!process.Signal(SIGKILL) && !process.WaitForEnd(0))
        return CloseProgramResult::Failed;
    return process.WaitForEnd(5000) ? CloseProgramResult::EndedByForce : CloseProgramResult::Failed;
}

} // namespace

bool WaitForAnyProcessEnd(const std::vector<pid_t>& processes, int milliseconds)
{
    std::vector<std::unique_ptr<PidFd>> held;
    std::vector<pollfd> p;
    for (pid_t pid : processes) {
        held.push_back(std::make_unique<PidFd>(pid));
        if (!held.back()->IsOpen())
            return true;
        p.push_back({held.back()->Descriptor(), POLLIN, 0});
    }
    int n;
    while ((n = poll(p.data(), p.size(), milliseconds)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

CloseProgramResult CloseProgramProcess(pid_t pid, const std::filesystem::path& programFolder,
                                       const CloseProgramOptions& options)
{
    if (pid <= 0)
        return CloseProgramResult::NotFound;
    PidFd process(pid);
    if (!process.IsOpen())
        return errno == ESRCH ? CloseProgramResult::NotFound : CloseProgramResult::Failed;
    // An ended process that nobody has reaped yet is gone for good.
    if (process.WaitForEnd(0))
        return CloseProgramResult::Ended;
    // The checks read /proc by number; the pidfd was taken first, so a signal 0
    // through it afterwards proves the number still meant the same process.
    const bool allowed = SameUserThroughout(pid) && ExecutableInside(pid, programFolder);
    if (!process.Signal(0))
        return CloseProgramResult::Ended;
    if (!allowed)
        return CloseProgramResult::NotAllowed;

    CloseRequestAsker request(pid);
    // No channel: SIGTERM runs the same close in the program, but no answer
    // will come, so its user is told at once.
    const bool noChannel = request.State() == CloseRequestState::NoChannel;
    if (noChannel && !process.Signal(SIGTERM))
        return process.WaitForEnd(0) ? CloseProgramResult::Ended : CloseProgramResult::Failed;
    bool userAsked = false;
    const auto askUser = [&] {
        if (!options.askUserToClose)
            return false;
        if (!userAsked)
            options.askUserToClose();
        userAsked = true;
        return true;
    };
    if (noChannel)
        askUser();
    // The time of silence starts again with every word of the program.
    using Clock = std::chrono::steady_clock;
    constexpr int kSliceMs = 100;
    auto silentSince = Clock::now();
    CloseRequestState seen = request.State();
    for (;;) {
        pollfd p[2] = {{process.Descriptor(), POLLIN, 0}, {request.Descriptor(), POLLIN, 0}};
        const int n = poll(p, request.Descriptor() >= 0 ? 2 : 1, kSliceMs);
        if (n < 0 && errno != EINTR)
            return CloseProgramResult::Failed;
        if (p[0].revents)
            return CloseProgramResult::Ended;
        const CloseRequestState now = p[1].revents ? request.Read() : request.Connect();
        if (now == CloseRequestState::Refused)
            return CloseProgramResult::Refused;
        if (now != seen) {
            seen = now;
            silentSince = Clock::now();
        }
        if (Clock::now() - silentSince >= std::chrono::milliseconds(options.answerMs)) {
            // It answered that it closes: its user has been asked.
            if (seen == CloseRequestState::Closing)
                return Kill(process);
            if (!askUser())
                return CloseProgramResult::NoAnswer;
        }
        if (options.keepWaiting && !options.keepWaiting())
            return CloseProgramResult::StoppedWaiting;
    }
}
