// The program Daskeno itself on an X display, used as a person would: its main
// window appears, a second start ends at once without a window, and the
// window manager's close request ends the program with status 0. Screenshots
// go to screenshots/ui/ in the test output folder.
#include "tests/support/program_folder.h"
#include "tests/support/x_probe.h"

#include "platform/graphics/picture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
        fs::create_directories(shots);
    }
    void TearDown() override
    {
        for (pid_t pid : started)
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }

    // Starts the program with its own settings, home and lock folders.
    pid_t Start()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
                v.rfind("HOME=", 0) != 0)
                env.push_back(v);
        }
        env.push_back("XDG_CONFIG_HOME=" + config.Path().string());
        env.push_back("HOME=" + config.Path().string());
        env.push_back("XDG_RUNTIME_DIR=" + runtime.Path().string());
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = DASKENO_BIN_DIR "/Daskeno";
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        started.push_back(pid);
        return pid;
    }

    // The exit status once the process ends within the time, else -1.
    static int WaitExit(pid_t pid, std::chrono::seconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    static unsigned long WaitWindow(pid_t pid)
    {
        for (int i = 0; i < 500; ++i) {
            std::vector<unsigned long> windows = ProbeWindowsOfProcess(pid);
            if (!windows.empty())
                return windows.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    void Shoot(unsigned long xid, const char* name)
    {
        // Let the program draw what it was asked to.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        SurfacePtr shot = ProbeScreenshot(xid);
        ASSERT_TRUE(shot);
        ASSERT_TRUE(SavePng(*shot, shots / name));
    }

    ScratchFolder config, runtime;
    fs::path shots;
    std::vector<pid_t> started;
};

TEST_F(Program, StartsWithItsWindowRefusesASecondInstanceAndEndsOnTheCloseRequest)
{
    pid_t first = Start();
    ASSERT_GT(first, 0);
    unsigned long window = WaitWindow(first);
    ASSERT_NE(window, 0u) << "the main window appears";
    ProbedIdentity id = ProbeIdentity(window);
    EXPECT_EQ(id.resName, "Daskeno");
    EXPECT_EQ(id.netName, "Daskeno");
    EXPECT_FALSE(id.iconWidths.empty()) << "the program icon";
    EXPECT_TRUE(id.acceptsDelete);
    int width = 0, height = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowSize(window, &width, &height, &parent));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 700);
    Shoot(window, "main_window.png");

    pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, std::chrono::seconds(10)), 0) << "a second instance ends at once";
    EXPECT_TRUE(ProbeWindowsOfProcess(second).empty());
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first one runs on";

    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(first, std::chrono::seconds(10)), 0) << "nothing to save: the program ends with status 0";
}

}  // namespace
