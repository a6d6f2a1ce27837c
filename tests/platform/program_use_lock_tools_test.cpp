// The programs holding a program folder are found on every kind of file
// system the folder may lie on: a btrfs subvolume (made on a loop device) and
// an overlay, where stat and the system's lock list name the folder's device
// differently, besides an ordinary folder. The mounts need root, and btrfs its
// tools; without them those rows are skipped.
#include "platform/system/program_use_lock.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/shell_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file system mounted for one test, gone with it.
class Mounted {
public:
    ~Mounted()
    {
        for (auto it = m_points.rbegin(); it != m_points.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
    }
    void Add(const fs::path& point) { m_points.push_back(point); }

private:
    std::vector<fs::path> m_points;
};

// A process of the folder, holding its share until the test lets it go.
class Holder {
public:
    explicit Holder(const fs::path& folder)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(release[1]);
            ProgramUseLock use;
            const char said = use.Share(folder) == ProgramUseLock::Result::Acquired ? 'y' : 'n';
            if (write(ready[1], &said, 1) != 1)
                _exit(1);
            char byte;
            while (read(release[0], &byte, 1) < 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char said = 'n';
        m_holds = m_pid > 0 && read(ready[0], &said, 1) == 1 && said == 'y';
        close(ready[0]);
    }
    ~Holder()
    {
        if (m_release >= 0)
            close(m_release);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Holds() const { return m_holds; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holds = false;
};

bool HasProgram(const char* name)
{
    return RunShell(std::string("command -v ") + name + " >/dev/null");
}

// A btrfs file system on a loop device, the folder in a subvolume of it.
std::string OnBtrfs(const fs::path& scratch, Mounted& mounted, fs::path& folder)
{
    if (geteuid() != 0 || !HasProgram("mkfs.btrfs") || !HasProgram("btrfs"))
        return "needs root and btrfs-progs";
    const fs::path image = scratch / "btrfs.img", point = scratch / "btrfs";
    fs::create_directories(point);
    if (!RunShell("truncate -s 200M " + Quoted(image) + " && mkfs.btrfs -q " + Quoted(image) + " >/dev/null 2>&1"))
        return "mkfs.btrfs failed";
    if (!RunShell("mount -o loop " + Quoted(image) + " " + Quoted(point) + " 2>/dev/null"))
        return "no loop device can be mounted here";
    mounted.Add(point);
    if (!RunShell("btrfs -q subvolume create " + Quoted(point / "sub") + " >/dev/null"))
        return "btrfs subvolume create failed";
    folder = point / "sub" / "program";
    return {};
}

// An overlay of a lower folder and an upper one on a memory file system.
std::string OnOverlay(const fs::path& scratch, Mounted& mounted, fs::path& folder)
{
    if (geteuid() != 0)
        return "needs root";
    const fs::path base = scratch / "layers";
    fs::create_directories(base);
    if (mount("tmpfs", base.c_str(), "tmpfs", 0, "size=8m") != 0)
        return "cannot mount a memory file system here";
    mounted.Add(base);
    for (const char* name : {"lower/program", "upper", "work", "merged"})
        fs::create_directories(base / name);
    const std::string options =
        "lowerdir=" + (base / "lower").string() + ",upperdir=" + (base / "upper").string() + ",workdir=" + (base / "work").string();
    if (mount("overlay", (base / "merged").c_str(), "overlay", 0, options.c_str()) != 0)
        return "cannot mount an overlay here";
    mounted.Add(base / "merged");
    folder = base / "merged" / "program";
    return {};
}

std::string Plain(const fs::path& scratch, Mounted&, fs::path& folder)
{
    folder = scratch / "program";
    return {};
}

} // namespace

TEST(ProgramUseLock, HoldersAreFoundOnEveryFileSystem)
{
    struct Case {
        const char* what;
        std::string (*make)(const fs::path& scratch, Mounted& mounted, fs::path& folder);
    };
    const Case cases[] = {{"plain folder", Plain}, {"btrfs subvolume", OnBtrfs}, {"overlay", OnOverlay}};
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        Mounted mounted;
        fs::path folder;
        if (const std::string why = c.make(scratch.Path(), mounted, folder); !why.empty()) {
            skipped.push_back(std::string(c.what) + ": " + why);
            continue;
        }
        fs::create_directories(folder);
        EXPECT_TRUE(ProgramUseLock::Holders(folder).empty());
        {
            Holder first(folder), second(folder);
            ASSERT_TRUE(first.Holds() && second.Holds());
            std::vector<pid_t> found = ProgramUseLock::Holders(folder);
            std::sort(found.begin(), found.end());
            std::vector<pid_t> expected{first.Pid(), second.Pid()};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found, expected);
            ProgramUseLock installer;
            EXPECT_EQ(installer.Take(folder), ProgramUseLock::Result::HeldElsewhere);
            // The folder's own share counts for nobody else.
            ProgramUseLock mine;
            ASSERT_EQ(mine.Share(folder), ProgramUseLock::Result::Acquired);
            found = ProgramUseLock::Holders(folder);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected);
        }
        EXPECT_TRUE(ProgramUseLock::Holders(folder).empty()) << "a holder that ended still counts";
        // A folder beside it is another folder.
        fs::create_directories(folder.parent_path() / "other");
        Holder elsewhere(folder.parent_path() / "other");
        ASSERT_TRUE(elsewhere.Holds());
        EXPECT_TRUE(ProgramUseLock::Holders(folder).empty());
    }
    if (!skipped.empty()) {
        std::string why;
        for (const std::string& line : skipped)
            why += line + "; ";
        GTEST_SKIP() << why;
    }
}
