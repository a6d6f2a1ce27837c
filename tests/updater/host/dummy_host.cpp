// A stand-in for the program being updated: it waits to be ended, and ends by
// itself only once its test lets go of its standard input. Modes:
//   --ignore-term     SIGTERM does not end it, so only SIGKILL stops it
//   --close           takes close requests and closes (exit 0)
//   --refuse          takes close requests and stays
//   --deaf            has a close channel but never takes a request (a hung
//                     program); SIGTERM does not end it either
//   --refuse-on-usr1  takes a request, then "asks its user" until SIGUSR1
//                     comes, and stays
#include "platform/system/close_request.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--ignore-term" || mode == "--deaf")
        std::signal(SIGTERM, SIG_IGN);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    // Requests a deaf program holds without a word.
    std::vector<std::unique_ptr<CloseRequest>> unheard;
    CloseRequestListener listener;
    if (mode == "--close" || mode == "--refuse" || mode == "--deaf" || mode == "--refuse-on-usr1") {
        const bool started = listener.Start([mode, usr1, &unheard](std::unique_ptr<CloseRequest> request) {
            if (mode == "--deaf") {
                unheard.push_back(std::move(request));
                return;
            }
            request->Heard();
            if (mode == "--refuse-on-usr1") {
                int signal = 0;
                sigwait(&usr1, &signal);
            }
            request->Answer(mode == "--close");
            if (mode == "--close")
                _exit(0);
        });
        if (!started)
            return 1;
    }
    // Tells the test that the signal disposition and the channel are in place.
    static const char ready[] = "ready\n";
    if (write(1, ready, sizeof ready - 1) < 0)
        return 1;
    // The test holds the other end of standard input for as long as it needs
    // this program, however slow the machine; once it closes it or ends, so
    // does this program.
    for (;;) {
        char byte;
        const ssize_t got = read(0, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            return 0;
    }
}
