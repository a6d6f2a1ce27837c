/*
 * Runs a window manager as a child process for tests and waits until it has taken over the screen.
 * The constructor opens its own display connection only to watch the root window, spawns the
 * manager with HOME and the XDG folders pointed into a scratch folder, then polls until the child
 * exits or a live _NET_SUPPORTING_WM_CHECK window appears. The destructor sends SIGTERM and reaps
 * the child whenever a pid is still recorded.
 */
#include "tests/support/window_manager.h"

#include "tests/support/event_wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Whether a window manager announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK naming a window that exists).
bool ManagerAnnounced(Display* d)
{
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window announced = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Only a single 32-bit window id is accepted; any other shape leaves announced at 0, so
        // the manager counts as absent.
        if (format == 32 && count == 1)
            announced = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
        XFree(data);
    }
    if (!announced)
        return false;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    // An announcement left by a manager that has ended names a window gone with it.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool exists = XQueryTree(d, announced, &root, &parent, &children, &n) != 0;
    XSync(d, False);
    XSetErrorHandler(previous);
    if (children)
        XFree(children);
    return exists;
}

}  // namespace

TestWindowManager::TestWindowManager()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    // Its settings and caches in a folder of its own, never the user's.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // Inherited HOME and XDG entries are dropped so the three pushed below are the only ones
        // the child sees.
        if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_CACHE_HOME=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("HOME=" + m_home.Path().string());
    env.push_back("XDG_CONFIG_HOME=" + (m_home.Path() / "config").string());
    env.push_back("XDG_CACHE_HOME=" + (m_home.Path() / "cache").string());
    std::vector<char*> envp;
    // envp points into the strings held by env, so env must stay alive and unchanged until
    // posix_spawn has run.
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = "/usr/bin/openbox", noSession = "--sm-disable";
    char* argv[] = {program.data(), noSession.data(), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        m_pid = -1;
        XCloseDisplay(d);
        return;
    }
    m_running = WaitUntil([&] {
        // A child that already exited is reaped here and m_pid set to -1; that ends the wait and
        // the m_pid > 0 check below turns m_running false.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return ManagerAnnounced(d);
    }, kEventPatience, std::chrono::milliseconds(20)) && m_pid > 0;
    XCloseDisplay(d);
}

TestWindowManager::~TestWindowManager()
{
    // m_pid is -1 after a failed spawn or an exit reaped during the wait, so no signal is sent
    // then.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}
