// A stand-in for the program being updated: it holds its folder's use as the
// program does (and ends at once with 3 while an install holds it), then waits
// to be ended, and ends by itself only once its test lets go of its standard
// input. Modes:
//   --ignore-term     SIGTERM does not end it, so only SIGKILL stops it
//   --close           takes close requests and closes (exit 0)
//   --refuse          takes close requests and stays
//   --deaf            has a close channel but never takes a request (a hung
//                     program); SIGTERM does not end it either
//   --refuse-on-usr1  takes a request, then "asks its user" until SIGUSR1
//                     comes, and stays
//   --stuck           its channel is there but never takes a connection (a
//                     hung program, or one whose channel others keep busy)
//   --heard-only      takes a request, says it heard it and then nothing more
//                     (its user never answers); SIGTERM does not end it
//   --closing-stays   takes a request, answers that it closes, and stays (a
//                     program stuck in its own close); SIGTERM does not end it
#include "platform/system/close_request.h"
#include "platform/system/program_use_lock.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    ProgramUseLock use;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    if (use.Share(folder) == ProgramUseLock::Result::HeldElsewhere)
        return 3;
    if (mode == "--ignore-term" || mode == "--deaf" || mode == "--heard-only" || mode == "--stuck" ||
        mode == "--closing-stays")
        std::signal(SIGTERM, SIG_IGN);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    // Requests a deaf program holds without a word.
    std::vector<std::unique_ptr<CloseRequest>> unheard;
    CloseRequestListener listener;
    if (mode == "--close" || mode == "--refuse" || mode == "--deaf" || mode == "--refuse-on-usr1" ||
        mode == "--heard-only" || mode == "--closing-stays") {
        const bool started = listener.Start([mode, usr1, &unheard](std::unique_ptr<CloseRequest> request) {
            if (mode == "--deaf") {
                unheard.push_back(std::move(request));
                return;
            }
            request->Heard();
            if (mode == "--heard-only") {
                unheard.push_back(std::move(request));
                return;
            }
            if (mode == "--refuse-on-usr1") {
                int signal = 0;
                sigwait(&usr1, &signal);
            }
            request->Answer(mode == "--close" || mode == "--closing-stays");
            if (mode == "--close")
                _exit(0);
        });
        if (!started)
            return 1;
    }
    if (mode == "--stuck") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = CloseRequestChannel(getpid()).string();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int channel = socket(AF_UNIX, SOCK_STREAM, 0);
        // A killed program of this number may have left its channel behind.
        unlink(path.c_str());
        if (bind(channel, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(channel, 1) != 0)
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
