#include "platform/system/detached_start.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// setsid --fork starts the program in a session of its own and returns at once:
// init adopts the program, so the caller neither waits for it nor leaves a
// zombie behind, and the program is not ended with the caller's session.
constexpr const char* kDetacher = "/usr/bin/setsid";
}  // namespace

bool StartDetachedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    if (argv.empty() || access(argv[0].c_str(), X_OK) != 0 || access(kDetacher, X_OK) != 0)
        return false;
    std::vector<char*> args{const_cast<char*>(kDetacher), const_cast<char*>("--fork")};
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.push_back(*variable);
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, kDetacher, nullptr, nullptr, args.data(), variables.data()) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
