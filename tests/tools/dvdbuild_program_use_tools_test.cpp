// dvdbuild holds its program folder's use as Daskeno does: while an update is
// being installed there it says so and ends, before it loads anything.
#include "platform/system/program_use_lock.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/shell_commands.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace fs = std::filesystem;

TEST(DvdbuildProgramUse, RefusedWhileAnUpdateIsBeingInstalled)
{
    // A program folder of its own, which the test's "installer" holds.
    ScratchFolder folder;
    fs::copy(DASKENO_BIN_DIR, folder.Path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    folder.WriteFile("project.kzv", "<Daskeno></Daskeno>");
    ProgramUseLock installer;
    ASSERT_EQ(installer.Take(folder.Path()), ProgramUseLock::Result::Acquired);
    int status = 0;
    const std::string said = CommandOutput(Quoted(folder / "dvdbuild") + " " + Quoted(folder / "project.kzv") + " " +
                                               Quoted(folder / "output") + " 2>&1",
                                           &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(said, "dvdbuild: An update of Daskeno is being installed. Start dvdbuild again once it is done.\n");
    EXPECT_FALSE(fs::exists(folder / "output")) << "the build went on";
}
