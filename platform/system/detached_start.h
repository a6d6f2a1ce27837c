// Starts a program that outlives the one starting it: in a session of its own,
// from an argument vector without a shell, without waiting for it to end.
#pragma once

#include <string>
#include <vector>

// argv[0] is the program's absolute path; `environment` ("NAME=value") is added
// to the program's environment, where only the user can read it (unlike its
// command line). False when it cannot be started.
bool StartDetachedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
