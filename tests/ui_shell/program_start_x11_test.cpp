// Why the program does not start, said to its user: a box on the screen (in
// the language the user's locale gives) and a line on standard error, and a
// failing exit status, never a silent end. The folder where it notes that it
// runs must be its user's alone; while an update is being installed in its
// folder it does not start among half-switched files.
#include "support/program_fixture.h"

#include "platform/system/program_use_lock.h"
#include "platform/system/utf8.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class ProgramStart : public Program, public ::testing::WithParamInterface<const char*> {
protected:
    bool German() const { return std::string(GetParam()) == "de"; }

    // Starts the program, waits for its box and saves it as `name`, closes it
    // and answers the exit status; `said` gets what it wrote on standard error.
    int StartRefused(const std::string& name, std::string* said)
    {
        extraEnv.push_back(German() ? "LANG=de_DE.UTF-8" : "LANG=C");
        extraEnv.push_back("LC_ALL=");
        extraEnv.push_back("LC_MESSAGES=");
        const pid_t pid = Start();
        EXPECT_GT(pid, 0);
        const unsigned long box = WaitWindow(pid);
        EXPECT_NE(box, 0u) << "no box";
        if (box != 0) {
            Shoot(box, (name + "_" + GetParam() + ".png").c_str());
            ProbeCloseRequest(box);
        }
        const int status = WaitExit(pid);
        std::ifstream in(reports);
        std::stringstream text;
        text << in.rdbuf();
        *said = text.str();
        return status;
    }
};

TEST_P(ProgramStart, AFallbackFolderNotItsOwnIsNamed)
{
    ScratchFolder temporary;
    // Made by someone else first: open to all.
    const fs::path taken = temporary.Path() / ("daskeno-" + std::to_string(getuid()));
    ASSERT_TRUE(fs::create_directory(taken));
    ASSERT_EQ(chmod(taken.c_str(), 0777), 0);
    withRuntimeFolder = false;
    extraEnv.push_back("TMPDIR=" + temporary.Path().string());
    std::string said;
    EXPECT_EQ(StartRefused("start_refused_folder", &said), 1);
    EXPECT_NE(said.find(taken.string()), std::string::npos) << said;
    EXPECT_NE(said.find(German() ? "kann nicht starten" : "cannot start"), std::string::npos) << said;
}

// Every program of the folder that loads its modules from it refuses alike.
TEST_P(ProgramStart, AnUpdateBeingInstalledIsNamed)
{
    // A folder of the program's own, which the test's "installer" holds.
    ScratchFolder folder;
    fs::copy(DASKENO_BIN_DIR, folder.Path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    programFolder = folder.Path();
    ProgramUseLock installer;
    ASSERT_EQ(installer.Take(folder.Path()), ProgramUseLock::Result::Acquired);
    for (const char* program : {"Daskeno", "Snapshot"}) {
        SCOPED_TRACE(program);
        programName = program;
        std::string said;
        EXPECT_EQ(StartRefused(std::string("start_refused_update") + (programName == "Daskeno" ? "" : "_" + programName),
                               &said),
                  1);
        const std::string english = "An update of Daskeno is being installed. Start " + programName + " again once it is done.";
        const std::string german =
            "Eine Aktualisierung von Daskeno wird gerade installiert. Starten Sie " + programName + " erneut, wenn sie fertig ist.";
        EXPECT_NE(said.find(programName + ": " + (German() ? german : english)), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, ProgramStart, ::testing::Values("en", "de"));

}  // namespace
