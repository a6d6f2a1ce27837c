// The switch of a program folder with files named like the switch's own
// copies: the user's files and the package's stay what they are, and a switch
// stopped at any step is undone or finished whole.
#include "support/update_test_support.h"

#include "updater/program_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Look {
    const char* name;
    const char* text;
};

class LookAlikeNames : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        for (const Look& file : kUsers)
            WriteText(Folder() / file.name, file.text);
        // The package: its files in an order that either meets the other's
        // name first or last.
        std::vector<Look> package = {{"README.md", "new readme"},
                                     {"README.md.update-old", "the package's other file"},
                                     {"notes.txt", "new notes"},
                                     {"docs/guide.txt.update-new", "a new guide"}};
        if (GetParam())
            std::reverse(package.begin(), package.end());
        for (const Look& file : package) {
            const fs::path source = m_source.Path() / ("file" + std::to_string(m_changes.size()));
            WriteText(source, file.text);
            m_changes.push_back({file.name, source});
        }
        m_old = TreeFingerprint(Folder());
    }

    bool WhollyNew() const
    {
        for (const Look& file : kUsersKept)
            if (ReadText(Folder() / file.name) != file.text)
                return false;
        return ReadText(Folder() / "README.md") == "new readme" &&
               ReadText(Folder() / "README.md.update-old") == "the package's other file" &&
               ReadText(Folder() / "notes.txt") == "new notes" &&
               ReadText(Folder() / "docs/guide.txt.update-new") == "a new guide";
    }

    // Nothing but the user's files and the package's: no copy of the switch.
    size_t FileCount() const
    {
        size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(Folder()))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    fs::path Folder() const { return m_folder.Path() / "program"; }
    fs::path Journal() const { return m_folder.Path() / "install.journal"; }

    static constexpr Look kUsers[] = {{"README.md", "the user's readme"},
                                      {"notes.txt", "the user's notes"},
                                      {"notes.txt.update-old", "the user's old notes"},
                                      {"notes.txt.update-new", "the user's draft"}};
    static constexpr Look kUsersKept[] = {{"notes.txt.update-old", "the user's old notes"},
                                          {"notes.txt.update-new", "the user's draft"}};

    ScratchFolder m_folder;
    ScratchFolder m_source;
    std::vector<SwitchChange> m_changes;
    std::string m_old;
};

TEST_P(LookAlikeNames, AreOrdinaryFiles)
{
    std::wstring error;
    ASSERT_TRUE(SwitchFiles(Folder(), m_changes, Journal(), &error)) << std::string(error.begin(), error.end());
    EXPECT_TRUE(WhollyNew()) << TreeFingerprint(Folder());
    EXPECT_EQ(FileCount(), 6u) << TreeFingerprint(Folder());
    EXPECT_FALSE(fs::exists(Journal()));
}

// Every step of the switch in turn ends the process; the recovery that follows
// leaves the old folder or the new one, never the user's file lost.
TEST_P(LookAlikeNames, StoppedAtAnyStepIsUndoneOrFinished)
{
    // The journal's switching state, four renames and the journal's end.
    constexpr int kSteps = 6;
    for (int stopAt = 1; stopAt <= kSteps + 1; ++stopAt) {
        fs::remove_all(Folder());
        m_changes.clear();
        SetUp();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetSwitchStepHook([stopAt](int step) {
                if (step == stopAt)
                    raise(SIGKILL);
            });
            _exit(SwitchFiles(Folder(), m_changes, Journal(), nullptr) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(WIFSIGNALED(status), stopAt <= kSteps) << "step " << stopAt;
        EXPECT_NE(RecoverSwitch(Folder(), Journal(), nullptr), SwitchRecovery::Failed);
        const bool isOld = TreeFingerprint(Folder()) == m_old;
        EXPECT_TRUE(isOld || WhollyNew()) << "step " << stopAt << "\n" << TreeFingerprint(Folder());
        EXPECT_EQ(FileCount(), isOld ? 4u : 6u) << "step " << stopAt << "\n" << TreeFingerprint(Folder());
        EXPECT_FALSE(fs::exists(Journal()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, LookAlikeNames, ::testing::Bool());

TEST(SwitchFiles, RefusesNamesWithControlCharacters)
{
    ScratchFolder folder;
    WriteText(folder.Path() / "new", "x");
    for (const char* name : {"a\x01update-old-0", "dir/b\nc", "d\x7f"}) {
        std::wstring error;
        EXPECT_FALSE(SwitchFiles(folder.Path(), {{name, folder.Path() / "new"}}, folder.Path() / "journal", &error));
        EXPECT_NE(error.find(L"not a plain relative path"), std::wstring::npos);
    }
    EXPECT_TRUE(fs::exists(folder.Path() / "new"));
}

} // namespace

namespace {

// A switch stopped by an earlier version of the updater (whose new code may be
// the one that finds it) is undone with that version's names.
TEST(SwitchFiles, RecoversAJournalOfTheEarlierNames)
{
    ScratchFolder folder;
    const fs::path program = folder.Path() / "program";
    WriteText(program / "a.txt", "new a");
    WriteText(program / "a.txt.update-old", "old a");
    WriteText(program / "b.txt.update-new", "new b");
    WriteText(program / "b.txt", "old b");
    WriteText(folder.Path() / "journal", "state switching\nput 1 a.txt\nput 1 b.txt\n");
    EXPECT_EQ(RecoverSwitch(program, folder.Path() / "journal", nullptr), SwitchRecovery::Undone);
    EXPECT_EQ(ReadText(program / "a.txt"), "old a");
    EXPECT_EQ(ReadText(program / "b.txt"), "old b");
    EXPECT_EQ(TreeFingerprint(program), "a.txt file " + std::to_string(std::hash<std::string>{}("old a")) +
                                            "\nb.txt file " + std::to_string(std::hash<std::string>{}("old b")) + "\n");
}

} // namespace
