// Asking a running program of this user to close the way its own close does,
// so that it can ask its user first, and hearing its answer. The program
// listens on a socket in the user's runtime folder named after its process id;
// the asker connects and asks, and the program says at once that it took the
// request, then whether it closes. Each side checks who is at the other end,
// and no step waits without a deadline: a silent or crowding process of the
// same user can neither block the program's other askers nor the asker.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <sys/types.h>

// Where process `pid` takes close requests.
std::filesystem::path CloseRequestChannel(pid_t pid);

// One asker's request, held by the program until it has answered.
class CloseRequest {
public:
    explicit CloseRequest(int connection) : m_fd(connection) {}
    // Without an answer the asker learns that nothing more will come.
    ~CloseRequest();
    CloseRequest(const CloseRequest&) = delete;
    CloseRequest& operator=(const CloseRequest&) = delete;

    // The program is at it (it may be asking its user now).
    void Heard();
    // The program closes, or stays (its user said no, or it is busy).
    void Answer(bool closing);

private:
    void Say(const char* line);
    int m_fd;
};

class CloseRequestListener {
public:
    CloseRequestListener() = default;
    // Stops listening and removes the channel.
    ~CloseRequestListener();
    CloseRequestListener(const CloseRequestListener&) = delete;
    CloseRequestListener& operator=(const CloseRequestListener&) = delete;

    // Listens on this process's channel. `onRequest` runs on the listener's
    // thread for every request of a process of this user and takes it over;
    // the answers may be given later, from any thread. False when the channel
    // cannot be made.
    bool Start(std::function<void(std::unique_ptr<CloseRequest>)> onRequest);
    void Stop();

private:
    void Listen();

    // Connections taken but not yet through their request line.
    struct Pending {
        int fd;
        std::chrono::steady_clock::time_point deadline;
        std::string got;
    };
    // Reads what `pending` sent; true once it is done with (handed on or dropped).
    bool ReadRequest(Pending& pending);

    std::function<void(std::unique_ptr<CloseRequest>)> m_onRequest;
    std::filesystem::path m_path;
    int m_socket = -1;
    int m_wake = -1;
    std::thread m_thread;
};

// What became of a request, as the asker sees it.
enum class CloseRequestState {
    NoChannel,  // the program takes no requests
    Busy,       // its channel takes no connection now; Connect() tries again
    Asked,      // sent; nothing heard yet
    Heard,      // the program is at it
    Closing,    // it said it closes, or hung up without a word
    Refused,    // it stays
};

// The asker's end of one request to process `pid`.
class CloseRequestAsker {
public:
    // Connects to `pid`'s channel and asks, without waiting; State() is
    // NoChannel when there is none or the process at the other end is not
    // `pid` of this user, Busy when the channel has no room for us now.
    explicit CloseRequestAsker(pid_t pid);
    ~CloseRequestAsker();
    CloseRequestAsker(const CloseRequestAsker&) = delete;
    CloseRequestAsker& operator=(const CloseRequestAsker&) = delete;

    CloseRequestState State() const { return m_state; }
    // While Busy: tries once more; answers the state.
    CloseRequestState Connect();
    // The descriptor that turns readable when the program says something; -1
    // once nothing more can come.
    int Descriptor() const { return m_fd; }
    // Reads what the program said; answers the state.
    CloseRequestState Read();

private:
    pid_t m_pid;
    int m_fd = -1;
    CloseRequestState m_state = CloseRequestState::NoChannel;
    std::string m_pending;
};
