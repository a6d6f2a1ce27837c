/*
 * Holds back openings of a folder through fanotify permission events. The constructor sets up the
 * watch and a stop eventfd, then starts Answer on its own thread. Answer runs `first` on the first
 * event before answering it, then allows every open permission event. The destructor wakes Answer
 * through the eventfd, joins it and closes both descriptors. When the watch cannot be set up no
 * thread starts, and Active() is false.
 */
#include "tests/support/open_hold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cstdint>

OpenHold::OpenHold(const std::filesystem::path& folder, std::function<void()> first) : m_first(std::move(first))
{
    // FAN_CLASS_CONTENT is the class that permission events need.
    m_watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (m_watch < 0)
        return;
    m_stop = eventfd(0, EFD_CLOEXEC);
    // FAN_ONDIR makes openings of the folder itself raise events.
    if (m_stop < 0 || fanotify_mark(m_watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, folder.c_str()) != 0) {
        close(m_watch);
        m_watch = -1;
        return;
    }
    m_thread = std::thread([this] { Answer(); });
}

OpenHold::~OpenHold()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    // Closing the watch lets through any opening still waiting.
    if (m_watch >= 0)
        close(m_watch);
    if (m_stop >= 0)
        close(m_stop);
}

void OpenHold::Answer()
{
    bool firstSeen = false;
    for (;;) {
        pollfd fds[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
        // A stop signal ends the loop even when events are still waiting.
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t length = read(m_watch, buffer, sizeof buffer);
        if (length <= 0)
            return;
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        // One read can hold several events, which FAN_EVENT_OK and FAN_EVENT_NEXT walk through.
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (!firstSeen) {
                firstSeen = true;
                // The opener of this event stays blocked until `first` returns, because no answer
                // has been written yet.
                m_first();
            }
            if (event->mask & FAN_OPEN_PERM) {
                const fanotify_response allow{event->fd, FAN_ALLOW};
                (void)!write(m_watch, &allow, sizeof allow);
            }
            // Each event carries an open descriptor of the file, which is closed whether or not
            // the event needed an answer.
            if (event->fd >= 0)
                close(event->fd);
        }
    }
}
