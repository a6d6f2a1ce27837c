// A stand-in for the program being updated: it waits to be ended. With
// "--ignore-term" it does not end on SIGTERM, so only SIGKILL stops it.
#include <csignal>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--ignore-term") == 0)
        std::signal(SIGTERM, SIG_IGN);
    // Ends by itself after a while, should a test never stop it.
    alarm(120);
    // Tells the test that the signal disposition is in place.
    static const char ready[] = "ready\n";
    if (write(1, ready, sizeof ready - 1) < 0)
        return 1;
    for (;;)
        pause();
}
