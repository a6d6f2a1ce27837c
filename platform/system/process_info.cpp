/*
 * Answers facts about the running process from /proc, the scheduler affinity and the steady clock.
 * The program folder can be overridden process-wide under a mutex; with no override, ProgramFolder
 * answers the folder of /proc/self/exe.
 */
#include "platform/system/process_info.h"

#include "platform/system/utf8.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {
// Process-wide on purpose: the process has one program folder.
std::mutex g_folderLock;
std::filesystem::path g_folderOverride;
} // namespace

std::filesystem::path ProgramFile()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::int32_t CurrentProcessId()
{
    return static_cast<std::int32_t>(::getpid());
}

std::wstring ProcessBaseName(std::int32_t pid)
{
    if (pid <= 0)
        return {};
    std::error_code ec;
    auto file = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::wstring() : Utf8ToWide(file.filename().string());
}

std::filesystem::path ProgramFolder()
{
    {
        std::lock_guard lock(g_folderLock);
        // The lock covers only the override; /proc/self/exe is read after it is released.
        if (!g_folderOverride.empty())
            return g_folderOverride;
    }
    return ProgramFile().parent_path();
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_folderLock);
    g_folderOverride = folder;
}

void OutputDebugStringW(const wchar_t* text)
{
    if (!text)
        return;
    std::string s = WideToUtf8(text);
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}

std::size_t UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // hardware_concurrency may answer 0 when it cannot tell, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::uint32_t GetTickCount()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits of the millisecond count, so the value wraps back to 0 after
    // 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
