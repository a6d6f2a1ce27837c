// What the benchmarks run beside the code they measure: a program started
// with its arguments and waited for, its output read and dropped.
#pragma once

#include <string>
#include <vector>

// Runs the program (argv[0]) to its end; its exit status, -1 when it did not start.
int RunProgram(const std::vector<std::string>& argv);
