// Where the running program lives, the processors it may use, debugger output
// and the tick clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The running program's own file (from /proc/self/exe).
std::filesystem::path ProgramFile();
// This process's id.
std::int32_t CurrentProcessId();
// The file name of the program process `pid` runs; empty when there is no such
// process or it is not ours to look at.
std::wstring ProcessBaseName(std::int32_t pid);
// The folder of the program file: the program folder where the modules, assets
// and tool links lie. Tests and harnesses that lay out a program folder of their
// own point it elsewhere with SetProgramFolder; an empty path restores the default.
std::filesystem::path ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);

// Diagnostics for the developer: written to standard error as UTF-8.
void OutputDebugStringW(const wchar_t* text);

// The processors this process may run on (its affinity, as taskset or a
// container's limit sets it), at least one.
std::size_t UsableProcessorCount();

// Milliseconds of a monotonic clock; wraps like the platform's 32-bit counter.
std::uint32_t GetTickCount();
void Sleep(std::uint32_t milliseconds);
