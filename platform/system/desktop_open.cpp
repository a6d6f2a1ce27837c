#include "platform/system/desktop_open.h"

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr const char* kOpener = "/usr/bin/xdg-open";
// setsid --fork starts the opener in a session of its own and returns at once:
// init adopts the opener, so the program neither waits for the application it
// starts nor leaves a zombie behind.
constexpr const char* kDetacher = "/usr/bin/setsid";
} // namespace

bool OpenWithDesktop(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || access(kOpener, X_OK) != 0 || access(kDetacher, X_OK) != 0)
        return false;
    std::string target = file.string();
    char* const argv[] = {const_cast<char*>(kDetacher), const_cast<char*>("--fork"),
                          const_cast<char*>(kOpener), target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, kDetacher, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
