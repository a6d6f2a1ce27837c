#include "platform/system/close_request.h"

#include "platform/system/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kRequest[] = "close\n";
// A connection that does not say what it wants within this long is dropped.
constexpr int kRequestPatienceMs = 2000;

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool PeerIs(int fd, pid_t pid)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid())
        return false;
    return pid == 0 || peer.pid == pid;
}

// Reads the request line within the patience; false for anything else.
bool ReadRequest(int fd)
{
    std::string got;
    while (got.size() < sizeof kRequest - 1) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kRequestPatienceMs) <= 0)
            return false;
        char buffer[sizeof kRequest];
        const ssize_t n = read(fd, buffer, sizeof kRequest - 1 - got.size());
        if (n <= 0)
            return false;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got == kRequest;
}

} // namespace

std::filesystem::path CloseRequestChannel(pid_t pid)
{
    return InstanceLock::DefaultFolder() / ("close-request-" + std::to_string(pid));
}

CloseRequest::~CloseRequest()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CloseRequest::Say(const char* line)
{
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
    Stop();
    m_path = CloseRequestChannel(getpid());
    sockaddr_un address;
    if (!FillAddress(m_path, address))
        return false;
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_wake = eventfd(0, EFD_CLOEXEC);
    if (m_socket < 0 || m_wake < 0) {
        Stop();
        return false;
    }
    // A channel left by an earlier process of this number is stale.
    unlink(m_path.c_str());
    // Who may ask is checked on every connection; the mode only keeps others out early.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(m_path.c_str(), 0600) != 0 || listen(m_socket, 4) != 0) {
        Stop();
        return false;
    }
    m_onRequest = std::move(onRequest);
    m_thread = std::thread([this] { Listen(); });
    return true;
}

void CloseRequestListener::Stop()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        const ssize_t written = write(m_wake, &one, sizeof one);
        static_cast<void>(written);
        m_thread.join();
    }
    if (m_socket >= 0) {
        close(m_socket);
        unlink(m_path.c_str());
    }
    if (m_wake >= 0)
        close(m_wake);
    m_socket = m_wake = -1;
}

void CloseRequestListener::Listen()
{
    for (;;) {
        pollfd p[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        const int connection = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        auto request = std::make_unique<CloseRequest>(connection);
        if (PeerIs(connection, 0) && ReadRequest(connection))
            m_onRequest(std::move(request));
    }
}

CloseRequestAsker::CloseRequestAsker(pid_t pid)
{
    sockaddr_un address;
    if (pid <= 0 || !FillAddress(CloseRequestChannel(pid), address))
        return;
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !PeerIs(m_fd, pid) ||
        send(m_fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kRequest - 1)) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = CloseRequestState::Asked;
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
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return m_state;
    if (n <= 0) {
        // Hung up: the program is on its way out (or dropped the request).
        close(m_fd);
        m_fd = -1;
        if (m_state != CloseRequestState::Refused)
            m_state = CloseRequestState::Closing;
        return m_state;
    }
    m_pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1)) {
        const std::string line = m_pending.substr(0, end);
        if (line == "heard" && m_state == CloseRequestState::Asked)
            m_state = CloseRequestState::Heard;
        else if (line == "closing")
            m_state = CloseRequestState::Closing;
        else if (line == "refused")
            m_state = CloseRequestState::Refused;
    }
    return m_state;
}
