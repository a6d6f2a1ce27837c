/*
 * Carries a close request over a Unix stream socket between two processes of the same user. The
 * listener's thread polls three kinds of descriptor: its listening socket, an eventfd that Stop
 * writes to, and every connection still sending its line. A connection that completes the exact
 * request line is wrapped in a CloseRequest and handed to the callback, which then owns the
 * descriptor and answers through Heard and Answer. The asker connects without blocking, sends the
 * line, and turns each line or hangup it later reads into a CloseRequestState.
 */
#include "platform/system/close_request.h"

#include "platform/system/instance_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <vector>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The exact request line is six bytes, and its terminating zero is never sent; both sides take
// sizeof kRequest - 1 as its length.
constexpr char kRequest[] = "close\n";
// A connection that does not say what it wants within this long is dropped.
constexpr std::chrono::milliseconds kRequestPatience{2000};
// Connections waiting to say what they want; when more come, the oldest goes.
constexpr size_t kMostPending = 32;
// Queue length passed to listen. When that queue is full, an asker's non-blocking connect fails
// with EAGAIN and the asker reports Busy.
constexpr int kBacklog = 16;

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    // Zeroing first leaves no stray bytes after the path in sun_path.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The path must leave room for its terminating zero, which the copy below includes (size + 1).
    // An empty or too long path makes the caller report failure.
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool PeerIs(int fd, pid_t pid)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // A peer of another user is refused whatever its pid.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid())
        return false;
    // A pid of 0 accepts any process of this user, which is what the listener passes. The asker
    // passes the pid it meant to reach, so the listening end must be that very process.
    return pid == 0 || peer.pid == pid;
}

} // namespace

std::filesystem::path CloseRequestChannel(pid_t pid)
{
    // For pid 4242 the channel is "close-request-4242" inside InstanceLock::DefaultFolder().
    return InstanceLock::DefaultFolder() / ("close-request-" + std::to_string(pid));
}

CloseRequest::~CloseRequest()
{
    // Closing here without an answer reads as a hangup at the asker, which then reports Closing
    // unless it already saw "refused".
    if (m_fd >= 0)
        close(m_fd);
}

void CloseRequest::Say(const char* line)
{
    // Once the descriptor is gone nothing is said. MSG_NOSIGNAL below keeps a send to an asker
    // that already hung up from raising SIGPIPE, and the error is ignored.
    if (m_fd < 0)
        return;
    // The asker may be gone; a lost answer is no fault of the program.
    const ssize_t sent = send(m_fd, line, std::strlen(line), MSG_NOSIGNAL);
    static_cast<void>(sent);
}

void CloseRequest::Heard()
{
    Say("heard\n");
}

void CloseRequest::Answer(bool closing)
{
    Say(closing ? "closing\n" : "refused\n");
}

CloseRequestListener::~CloseRequestListener()
{
    Stop();
}

bool CloseRequestListener::Start(std::function<void(std::unique_ptr<CloseRequest>)> onRequest)
{
    // Stopping first lets Start be called on a running listener: the old thread, socket and
    // channel are gone before the new ones are made.
    Stop();
    m_path = CloseRequestChannel(getpid());
    sockaddr_un address;
    if (!FillAddress(m_path, address))
        return false;
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_wake = eventfd(0, EFD_CLOEXEC);
    // Either descriptor may already exist; Stop closes whichever is open and resets both to -1.
    if (m_socket < 0 || m_wake < 0) {
        Stop();
        return false;
    }
    // A channel left by an earlier process of this number is stale.
    unlink(m_path.c_str());
    // Who may ask is checked on every connection; the mode only keeps others out early.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(m_path.c_str(), 0600) != 0 || listen(m_socket, kBacklog) != 0) {
        Stop();
        return false;
    }
    // The callback is stored before the thread starts, since the thread reads it without a lock.
    m_onRequest = std::move(onRequest);
    // The thread uses this object, so Stop or the destructor must end it before the object goes
    // away.
    m_thread = std::thread([this] { Listen(); });
    return true;
}

void CloseRequestListener::Stop()
{
    // The eventfd write makes poll report slot 1 readable, which ends Listen's loop. Joining
    // before the sockets are closed keeps the thread from polling a closed descriptor.
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        const ssize_t written = write(m_wake, &one, sizeof one);
        static_cast<void>(written);
        m_thread.join();
    }
    if (m_socket >= 0) {
        close(m_socket);
        // Removing the file makes later askers fail to connect and report NoChannel.
        unlink(m_path.c_str());
    }
    if (m_wake >= 0)
        close(m_wake);
    m_socket = m_wake = -1;
}

void CloseRequestListener::Listen()
{
    // Every connection has its own deadline, so one that says nothing holds up
    // no other.
    using Clock = std::chrono::steady_clock;
    std::vector<Pending> pending;
    for (;;) {
        // Slots 0 and 1 are the listening socket and the wake eventfd. Pending connection i sits
        // in slot i + 2, which the loop below relies on.
        std::vector<pollfd> p = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        Clock::time_point next = Clock::time_point::max();
        for (const Pending& connection : pending) {
            p.push_back({connection.fd, POLLIN, 0});
            next = std::min(next, connection.deadline);
        }
        int timeout = -1;
        if (!pending.empty()) {
            // Rounding up keeps poll from waking just before the nearest deadline and spinning; a
            // deadline already passed gives 0. For example, 1.2 ms left waits 2 ms.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(0, left));
        }
        if (poll(p.data(), p.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // A wake from Stop ends the loop at once, before any pending connection is read.
        if (p[1].revents)
            break;
        const Clock::time_point now = Clock::now();
        std::vector<Pending> still;
        for (size_t i = 0; i < pending.size(); ++i) {
            Pending& connection = pending[i];
            // A connection is done when its read finished it (handed on, wrong or ended) or its
            // deadline passed. A connection that was handed on has fd -1, so it is not closed
            // here.
            const bool done = (p[i + 2].revents && ReadRequest(connection)) || now >= connection.deadline;
            if (!done)
                still.push_back(std::move(connection));
            else if (connection.fd >= 0)
                close(connection.fd);
        }
        pending = std::move(still);
        // New connections are taken only after the pending ones are handled, so this round's slot
        // mapping still matches pending.
        if (p[0].revents) {
            const int connection = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            // A failed accept adds nothing, and a connection from another user is closed at once.
            if (connection >= 0 && !PeerIs(connection, 0)) {
                close(connection);
            } else if (connection >= 0) {
                // Pending keeps arrival order, so the front is the oldest; dropping it keeps at
                // most kMostPending connections waiting.
                if (pending.size() >= kMostPending) {
                    close(pending.front().fd);
                    pending.erase(pending.begin());
                }
                pending.push_back({connection, now + kRequestPatience, {}});
            }
        }
    }
    // On leaving, connections not yet through their line are closed; requests already handed on
    // stay with their owners.
    for (const Pending& connection : pending)
        close(connection.fd);
}

bool CloseRequestListener::ReadRequest(Pending& pending)
{
    char buffer[sizeof kRequest];
    // Reads at most what is missing of the line, so no byte after it is consumed. For example,
    // with "clo" already got, at most 3 bytes are read.
    const ssize_t n = read(pending.fd, buffer, sizeof kRequest - 1 - pending.got.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    // End of stream or a read error finishes the connection, and Listen closes it.
    if (n <= 0)
        return true;
    pending.got.append(buffer, static_cast<size_t>(n));
    // Anything but the request line is dropped as soon as it differs.
    if (std::string_view(kRequest).substr(0, pending.got.size()) != pending.got)
        return true;
    if (pending.got.size() < sizeof kRequest - 1)
        return false;
    // The connection stays non-blocking: an answer of a line never waits for
    // an asker that does not read.
    m_onRequest(std::make_unique<CloseRequest>(pending.fd));
    pending.fd = -1;
    return true;
}

CloseRequestAsker::CloseRequestAsker(pid_t pid) : m_pid(pid)
{
    // A pid of 0 or less leaves the state NoChannel without trying.
    if (pid > 0) {
        m_state = CloseRequestState::Busy;
        Connect();
    }
}

CloseRequestState CloseRequestAsker::Connect()
{
    // Connect does nothing in any state but Busy and simply answers that state.
    if (m_state != CloseRequestState::Busy)
        return m_state;
    sockaddr_un address;
    if (!FillAddress(CloseRequestChannel(m_pid), address))
        return m_state = CloseRequestState::NoChannel;
    // Never blocking: a channel whose queue is full answers EAGAIN at once.
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return m_state = CloseRequestState::NoChannel;
    // A full queue (EAGAIN) leaves the asker Busy so it can try again. Any other failure, such as
    // a missing file or a refused connection, gives NoChannel.
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const bool busy = errno == EAGAIN;
        close(m_fd);
        m_fd = -1;
        return m_state = busy ? CloseRequestState::Busy : CloseRequestState::NoChannel;
    }
    // On the connecting side SO_PEERCRED gives the listening process's credentials. A socket at
    // that path owned by another process or user is therefore not sent the request.
    if (!PeerIs(m_fd, m_pid) ||
        send(m_fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kRequest - 1)) {
        close(m_fd);
        m_fd = -1;
        return m_state = CloseRequestState::NoChannel;
    }
    return m_state = CloseRequestState::Asked;
}

CloseRequestAsker::~CloseRequestAsker()
{
    if (m_fd >= 0)
        close(m_fd);
}

CloseRequestState CloseRequestAsker::Read()
{
    if (m_fd < 0)
        return m_state;
    char buffer[64];
    // MSG_DONTWAIT keeps this call from waiting even when the caller reads before the descriptor
    // is readable.
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return m_state;
    if (n <= 0) {
        // Hung up: the program is on its way out (or dropped the request).
        close(m_fd);
        m_fd = -1;
        // A hangup after "refused" keeps Refused; after Asked or Heard it counts as Closing.
        if (m_state != CloseRequestState::Refused)
            m_state = CloseRequestState::Closing;
        return m_state;
    }
    m_pending.append(buffer, static_cast<size_t>(n));
    // Each complete line is handled and removed, and a partial line stays in m_pending for the
    // next read. Unknown lines change nothing.
    for (size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1)) {
        const std::string line = m_pending.substr(0, end);
        // "heard" only moves Asked on, so a late "heard" cannot undo Closing or Refused.
        if (line == "heard" && m_state == CloseRequestState::Asked)
            m_state = CloseRequestState::Heard;
        else if (line == "closing")
            m_state = CloseRequestState::Closing;
        else if (line == "refused")
            m_state = CloseRequestState::Refused;
    }
    return m_state;
}
