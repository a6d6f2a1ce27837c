// The single-instance guard: a second holder is refused until the first lets go,
// also when the first is another process.
#include "platform/system/instance_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the folders of concurrent test runs apart; TearDown removes the
        // folder along with any lock files.
        folder = fs::temp_directory_path() / ("instance-lock-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(InstanceLockTest, OneHolderAtATime)
{
    // Two lock objects in one process contend for a name just as separate processes do.
    InstanceLock first, second;
    EXPECT_EQ(first.Acquire(L"{0951E5A9}", folder), InstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire(L"{0951E5A9}", folder), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Acquire(L"another", folder), InstanceLock::Result::Acquired) << "names are separate locks";
    first.Release();
    EXPECT_EQ(second.Acquire(L"{0951E5A9}", folder), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedWhileTheLockIsHeld)
{
    InstanceLock mine;
    ASSERT_EQ(mine.Acquire(L"program", folder), InstanceLock::Result::Acquired);
    // The forked child tries the same name and exits with the Result as its status. An abnormal
    // child exit is reported as -1, which matches no Result.
    auto childResult = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            InstanceLock other;
            // _exit ends the child without running destructors or atexit handlers, so the copied
            // test objects, including the parent's lock object, are not torn down in the child.
            _exit(static_cast<int>(other.Acquire(L"program", folder)));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childResult(), static_cast<int>(InstanceLock::Result::HeldElsewhere));
    mine.Release();
    // After Release, a fresh child takes the lock, so releasing frees it for other processes too.
    EXPECT_EQ(childResult(), static_cast<int>(InstanceLock::Result::Acquired));
}

TEST_F(InstanceLockTest, BadNamesAndFoldersFail)
{
    InstanceLock lock;
    // The cases are an empty name, a name that climbs out of the folder, and a folder that does
    // not exist; each gives Failed rather than Acquired.
    EXPECT_EQ(lock.Acquire(L"", folder), InstanceLock::Result::Failed);
    EXPECT_EQ(lock.Acquire(L"../escape", folder), InstanceLock::Result::Failed);
    EXPECT_EQ(lock.Acquire(L"name", folder / "missing"), InstanceLock::Result::Failed);
}

}  // namespace
