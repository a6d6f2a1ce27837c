// The program Daskeno started as its own process on the X display, with its
// own settings, home and lock folders, and the ways a test drives it as a
// person would: its windows, screenshots, the open and save dialogs, the
// menu bar's language list.
#pragma once

#include "support/source_page_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/x_probe.h"

#include "platform/graphics/picture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

inline bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        shots = std::filesystem::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
        std::filesystem::create_directories(shots);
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
        auto replaced = [&](const std::string& v) {
            for (const std::string& own : extraEnv)
                if (v.rfind(own.substr(0, own.find('=') + 1), 0) == 0)
                    return true;
            return false;
        };
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
                v.rfind("HOME=", 0) != 0 && !replaced(v))
                env.push_back(v);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        env.push_back("XDG_CONFIG_HOME=" + config.Path().string());
        env.push_back("HOME=" + config.Path().string());
        if (withRuntimeFolder)
            env.push_back("XDG_RUNTIME_DIR=" + runtime.Path().string());
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = (programFolder / programName).string();
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        // What the program reports goes to a file the test can read.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, reports.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        started.push_back(pid);
        return pid;
    }

    // The exit status once the process ends within the time, else -1.
    static int WaitExit(pid_t pid)
    {
        int result = -1;
        WaitUntil(
            [&] {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) != pid)
                    return false;
                result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            kEventPatience, std::chrono::milliseconds(20));
        return result;
    }

    // Waits for the event, not a speed: under a sanitizer the start takes many times longer.
    static unsigned long WaitWindow(pid_t pid)
    {
        unsigned long window = 0;
        WaitUntil(
            [&] {
                std::vector<unsigned long> windows = ProbeWindowsOfProcess(pid);
                if (!windows.empty())
                    window = windows.front();
                return window != 0;
            },
            kEventPatience, std::chrono::milliseconds(20));
        return window;
    }

    void Shoot(unsigned long xid, const char* name)
    {
        // Let the program draw what it was asked to.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        SurfacePtr shot = ProbeScreenshot(xid);
        ASSERT_TRUE(shot);
        ASSERT_TRUE(SavePng(*shot, shots / name));
    }

    // Polls until the condition holds or the time is up.
    // Waits for what must happen; a sweep that may see nothing passes a short limit.
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = kEventPatience)
    {
        return WaitUntil(condition, limit, std::chrono::milliseconds(30));
    }

    // How many pixels of two pictures of one size are not near each other.
    static int Differing(const Surface& a, const Surface& b)
    {
        int differing = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                differing += !Near(a.Pixel(x, y), b.Pixel(x, y));
        return differing;
    }

    // Waits until `look` shows something other than `before` (when given) that
    // two looks in a row agree on: the program has drawn what it was asked to.
    // `drawn` gets it.
    static bool WaitRedrawn(const std::function<SurfacePtr()>& look, const Surface* before, SurfacePtr* drawn = nullptr)
    {
        SurfacePtr now, last;
        const bool redrawn = WaitFor([&] {
            last = std::move(now);
            now = look();
            return now && (!before || Differing(*now, *before) > 0) && last && Differing(*now, *last) == 0;
        });
        if (drawn)
            *drawn = now;
        return redrawn;
    }

    struct Placed {
        unsigned long xid;
        RECT rect;  // on the screen
    };
    // The process's windows other than the main window.
    static std::vector<Placed> OtherWindows(pid_t pid, unsigned long main)
    {
        std::vector<Placed> out;
        for (unsigned long w : ProbeWindowsOfProcess(pid)) {
            int x = 0, y = 0, width = 0, height = 0;
            unsigned long parent = 0;
            if (w != main && ProbeWindowOrigin(w, &x, &y) && ProbeWindowSize(w, &width, &height, &parent))
                out.push_back({w, {x, y, x + width, y + height}});
        }
        return out;
    }

    // The titles are loaded behind the loading dialog: the title shows its first
    // chapter's picture (the test picture's pure green), and the dialog is gone.
    static bool Loaded(pid_t pid, unsigned long window)
    {
        if (!OtherWindows(pid, window).empty())
            return false;
        SurfacePtr now = ProbeScreenshot(window);
        for (int y = 170; now && y < 630; ++y)
            for (int x = 20; x < 610; ++x) {
                const std::uint32_t p = now->Pixel(x, y);
                if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60)
                    return OtherWindows(pid, window).empty();
            }
        return false;
    }

    // File, Open Project (the first item of the bar's first pop-up), and the
    // file's name typed into the open dialog.
    void OpenProject(pid_t pid, unsigned long window, const std::filesystem::path& project)
    {
        int ox = 0, oy = 0;
        ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
        constexpr int kBarX = 228, kBarY = 10;
        ProbeClick(ox + kBarX + 10, oy + kBarY + 14);
        std::vector<Placed> popup;
        ASSERT_TRUE(WaitFor([&] { return (popup = OtherWindows(pid, window)).size() == 1; }));
        const RECT file = popup[0].rect;
        const int row = (file.Height() - 4) / 3;
        ProbeClick(file.left + 30, file.top + 2 + row / 2);
        TypeIntoFileDialog(pid, window, popup[0].xid, project);
    }

    // The save button of the main window, and the file's name typed into the
    // save dialog; returns once the file is there.
    void SaveProject(pid_t pid, unsigned long window, const std::filesystem::path& project)
    {
        int ox = 0, oy = 0;
        ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
        ProbeClick(ox + 948, oy + 78);
        TypeIntoFileDialog(pid, window, 0, project);
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(project) && OtherWindows(pid, window).empty(); }))
            << "not saved: " << project;
    }

    // Waits for the file dialog (a window other than `gone`) and types the
    // name into its name field, which has the focus, then Enter.
    void TypeIntoFileDialog(pid_t pid, unsigned long window, unsigned long gone, const std::filesystem::path& name)
    {
        std::vector<Placed> dialog;
        ASSERT_TRUE(WaitFor(
            [&] {
                dialog = OtherWindows(pid, window);
                return dialog.size() == 1 && dialog[0].xid != gone;
            }))
            << "no file dialog";
        // Keys go to the window under the pointer.
        ProbeMove((dialog[0].rect.left + dialog[0].rect.right) / 2, dialog[0].rect.top + 12);
        ASSERT_TRUE(ProbeType(name.string()));
        ProbeKey(XK_Return);
    }

    // Tools > Language > the language at `index` of the list, through the menu bar.
    void SwitchLanguage(pid_t pid, unsigned long window, int index)
    {
        int ox = 0, oy = 0;
        ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
        constexpr int kBarX = 228, kBarY = 10, kPopupTop = kBarY + 26;
        const std::function<SurfacePtr()> bar = [&] {
            return ProbeScreenPart({ox + kBarX, oy, ox + kBarX + 380, oy + kPopupTop});
        };
        const SurfacePtr before = bar();
        ASSERT_TRUE(before);
        auto popup = [&] {
            for (const Placed& w : OtherWindows(pid, window))
                if (std::abs(w.rect.top - (oy + kPopupTop)) <= 2)
                    return std::optional<RECT>(w.rect);
            return std::optional<RECT>();
        };
        ProbeClick(ox + kBarX + 10, oy + kBarY + 14);
        ASSERT_TRUE(WaitFor([&] { return popup().has_value(); })) << "File opens";
        // Along the bar to the third pop-up, Tools.
        std::vector<int> lefts{popup()->left};
        for (int x = kBarX + 16; x < kBarX + 380 && lefts.size() < 3; x += 12) {
            ProbeMove(ox + x, oy + kBarY + 14);
            WaitFor([&] { return popup() && popup()->left != lefts.back(); }, std::chrono::milliseconds(300));
            if (std::optional<RECT> now = popup(); now && now->left != lefts.back())
                lefts.push_back(now->left);
        }
        ASSERT_EQ(lefts.size(), 3u);
        const RECT tools = *popup();
        const int row = (tools.Height() - 4) / 2;
        ProbeMove(tools.left + 30, tools.top + 2 + row / 2);
        std::optional<RECT> languages;
        ASSERT_TRUE(WaitFor([&] {
            for (const Placed& w : OtherWindows(pid, window))
                if (w.rect.left >= tools.right - 8)
                    languages = w.rect;
            return languages.has_value();
        })) << "the language list";
        ProbeMove(languages->left + 30, languages->top + 2 + row / 2);
        ProbeClick(languages->left + 30, languages->top + 2 + index * row + row / 2);
        ASSERT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); }));
        // The menus close before the program has switched: the bar's names change
        // once it has.
        ASSERT_TRUE(WaitRedrawn(bar, before.get())) << "the bar's names";
    }

    // Whether the main window (at `ox`, `oy` on the screen) shows the tab whose
    // caption is at x = `tabX` chosen: underlined in the accent colour, three
    // rows below the caption. The pointer on a tab changes the strip too, but
    // underlines nothing.
    static bool TabShownChosen(int ox, int oy, int tabX)
    {
        SurfacePtr line = ProbeScreenPart({ox + tabX, oy + 98, ox + tabX + 1, oy + 99});
        const std::uint32_t p = line ? line->Pixel(0, 0) : 0;
        return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 160 && (p & 0xFF) > 200;
    }

    ScratchFolder config, runtime;
    // Variables the program gets instead of the test's own ("LANG=...").
    std::vector<std::string> extraEnv;
    // Unset: the program has no runtime folder and falls back to its own under the temporary folder.
    bool withRuntimeFolder = true;
    std::filesystem::path programFolder = DASKENO_BIN_DIR;
    // The program of the folder to start: Daskeno, or another that holds the folder's use.
    std::string programName = "Daskeno";
    std::string reports = (config.Path() / "reports.txt").string();
    std::filesystem::path shots;
    std::vector<pid_t> started;
};
