// Fixtures that run command lines through the shell (tests only; the program
// itself never starts a shell).
#pragma once

#include <filesystem>
#include <string>

// The path in single quotes for a shell line.
std::string Quoted(const std::filesystem::path& path);
// True when the command line ends with exit code 0.
bool RunShell(const std::string& command);
// What a command printed on its standard output, and its wait status in
// `status` when given.
std::string CommandOutput(const std::string& command, int* status = nullptr);
