/*
 * Exercises CConsoleProcess end to end with real child programs. Start takes a ConsoleCommand
 * argument list; the command is run through /bin/sh only when a test wraps it with Shell. ReadLine
 * hands back the child's merged standard output and error one line at a time, either polled or
 * blocking. Write feeds standard input, and Terminate and Wait end the child, whose exit code then
 * reads back. The /proc helpers and CurrentFolder let tests see what the child did outside the
 * pipe. Redirected files, priority classes and the command line text are covered, and so is the
 * Discwright variant that starts idle.
 */
#include "core/console_process.h"

#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The whole script is one argument to sh -c. Elsewhere arguments go straight to the program, and
// no shell reads them.
ConsoleCommand Shell(const std::wstring& script)
{
    return {L"/bin/sh", L"-c", script};
}

// Reads every line the way the system's callers do: a non-blocking read, and
// a short wait on the child when nothing is waiting.
std::vector<std::string> ReadAllPolling(CConsoleProcess& p, int maxLength = 4096)
{
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(maxLength));
    for (;;) {
        // TRUE asks for a non-blocking read. It fails when no whole line is waiting yet.
        if (p.ReadLine(buffer.data(), maxLength, TRUE)) {
            lines.emplace_back(buffer.data());
            continue;
        }
        // No read follows a Wait that reports the end. This loop therefore gets every line only if
        // what the child wrote before ending is readable by then, and
        // OutputWrittenJustBeforeTheEndIsNeverLost checks exactly that.
        if (p.Wait(1))
            break;
    }
    return lines;
}

std::vector<std::string> ReadAllBlocking(CConsoleProcess& p, int maxLength = 4096)
{
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(maxLength));
    // A blocking read fails only at the end of the output.
    while (p.ReadLine(buffer.data(), maxLength, FALSE))
        lines.emplace_back(buffer.data());
    return lines;
}

// A process is gone once it no longer exists or only its zombie is left for
// whoever inherited it.
bool ProcessGone(pid_t pid)
{
    // No stat file means the process no longer exists.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold ')' or spaces. The state letter is therefore
    // read two characters after the last ')', and 'Z' marks a zombie.
    auto close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

bool EventuallyGone(pid_t pid)
{
    // Up to 400 checks 5 ms apart, about two seconds, because the ending is observed from outside
    // and takes a moment.
    for (int i = 0; i < 400; ++i) {
        if (ProcessGone(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class CurrentFolder {
public:
    // The folder is changed for the object's lifetime and restored in the destructor.
    explicit CurrentFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

struct LineCase {
    const char* name;
    std::wstring script;
    std::vector<std::string> lines;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleProcessLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConsoleProcessLines, PollingAndBlockingReadsGiveTheSameLines)
{
    const LineCase& c = GetParam();
    {
        CConsoleProcess p;
        ASSERT_TRUE(p.Start(Shell(c.script), NORMAL_PRIORITY_CLASS, 0));
        // The same script is run once for each read style, and both must give the same lines.
        EXPECT_EQ(ReadAllPolling(p), c.lines);
        // Once the polling loop has seen the end, Wait(0) returns at once.
        EXPECT_TRUE(p.Wait(0));
    }
    {
        CConsoleProcess p;
        ASSERT_TRUE(p.Start(Shell(c.script), NORMAL_PRIORITY_CLASS, 0));
        EXPECT_EQ(ReadAllBlocking(p), c.lines);
    }
}

// A bare CR ends a line. CR LF counts as one end, even when the two bytes come in separate writes.
// In "x\r\r\n" the first CR ends "x" and the CR LF ends an empty line. Standard error arrives in
// the same line stream.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ConsoleProcessLines,
    ::testing::Values(
        LineCase{"LineFeed", L"printf 'a\\nb\\n'", {"a", "b"}},
        LineCase{"CrLf", L"printf 'a\\r\\nb\\r\\n'", {"a", "b"}},
        LineCase{"BareCr", L"printf 'a\\rb\\r'", {"a", "b"}},
        LineCase{"LastLineWithoutEnd", L"printf 'a\\nlast'", {"a", "last"}},
        LineCase{"EmptyLinesKept", L"printf 'a\\n\\nb\\n'", {"a", "", "b"}},
        LineCase{"CrThenCrLf", L"printf 'x\\r\\r\\n'", {"x", ""}},
        LineCase{"CrLfSplitAcrossWrites", L"printf 'a\\r'; sleep 0.1; printf '\\nb\\n'", {"a", "b"}},
        LineCase{"LineSplitAcrossWrites", L"printf 'ab'; sleep 0.1; printf 'cd\\ne'", {"abcd", "e"}},
        LineCase{"StandardErrorMerged", L"echo out; echo err >&2", {"out", "err"}},
        LineCase{"NoOutput", L"true", {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ConsoleProcess, LongLinesAreCutToTheBufferAndConsumedWhole)
{
    CConsoleProcess p;
    ASSERT_TRUE(p.Start(Shell(L"printf '01234567890123456789\\nnext\\n'"), NORMAL_PRIORITY_CLASS, 0));
    // With an 8-byte buffer a line gives 7 characters plus the terminator. The rest of that line
    // is dropped, and the next read starts at "next".
    EXPECT_EQ(ReadAllPolling(p, 8), (std::vector<std::string>{"0123456", "next"}));
}

TEST(ConsoleProcess, LineWithoutEndComesInPiecesOfTheLongestLine)
{
    CConsoleProcess p;
    // 5000 characters with no line end are read through an 8192-byte buffer. The expected pieces
    // hold only because kMaxLine is under 5000: lines are capped at kMaxLine whatever the buffer,
    // and the remainder comes as a further line.
    ASSERT_TRUE(p.Start(Shell(L"head -c 5000 /dev/zero | tr '\\0' a; printf '\\nnext\\n'"), NORMAL_PRIORITY_CLASS, 0));
    auto lines = ReadAllBlocking(p, 8192);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(CConsoleProcess::kMaxLine, 'a'));
    EXPECT_EQ(lines[1], std::string(5000 - CConsoleProcess::kMaxLine, 'a'));
    EXPECT_EQ(lines[2], "next");
}

TEST(ConsoleProcess, OutputWrittenJustBeforeTheEndIsNeverLost)
{
    // The child ends right after writing: a poll loop that saw "nothing
    // waiting" must still get the lines.
    for (int i = 0; i < 40; ++i) {
        CConsoleProcess p;
        // The C++ literal holds a backslash and an n, which printf turns into a line end. No shell
        // is involved, so the child ends right after writing.
        ASSERT_TRUE(p.Start({L"/usr/bin/printf", L"x\\ny"}, NORMAL_PRIORITY_CLASS, 0));
        ASSERT_EQ(ReadAllPolling(p), (std::vector<std::string>{"x", "y"})) << "run " << i;
    }
}

TEST(ConsoleProcess, StartTwiceKeepsTheFirstChild)
{
    CConsoleProcess p;
    // exec keeps the shell's process alive as sleep. The second Start fails while that child is
    // there.
    ASSERT_TRUE(p.Start(Shell(L"echo first; exec sleep 30"), NORMAL_PRIORITY_CLASS, 0));
    EXPECT_FALSE(p.Start(Shell(L"echo second"), NORMAL_PRIORITY_CLASS, 0));
    EXPECT_TRUE(p.IsRunning());
    char line[64];
    ASSERT_TRUE(p.ReadLine(line, sizeof line, FALSE));
    EXPECT_STREQ(line, "first");
    EXPECT_TRUE(p.Terminate());
    // Close is needed before the object takes a new child, even after Terminate.
    p.Close();
    // Once closed the object runs a new child.
    ASSERT_TRUE(p.Start(Shell(L"echo again"), NORMAL_PRIORITY_CLASS, 0));
    EXPECT_EQ(ReadAllPolling(p), std::vector<std::string>{"again"});
}

TEST(ConsoleProcess, TerminateEndsAStubbornChildAndItsChildren)
{
    CConsoleProcess p;
    // The shell ignores SIGTERM, puts sleep in the background, and prints its own pid and the
    // sleep's pid. Terminate must still end both.
    ASSERT_TRUE(p.Start(Shell(L"trap '' TERM; sleep 30 & echo $$ $!; wait; wait"), NORMAL_PRIORITY_CLASS, 0));
    char line[64];
    ASSERT_TRUE(p.ReadLine(line, sizeof line, FALSE));
    pid_t child = 0;
    pid_t grandchild = 0;
    std::istringstream(line) >> child >> grandchild;
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_FALSE(ProcessGone(grandchild));

    EXPECT_TRUE(p.Terminate());
    EXPECT_FALSE(p.IsRunning());
    // Checked through /proc with retries. A zombie left for whoever inherited the process counts
    // as gone.
    EXPECT_TRUE(EventuallyGone(child));
    EXPECT_TRUE(EventuallyGone(grandchild));
    DWORD code = 0;
    EXPECT_TRUE(p.GetExitCode(&code));
    // After Terminate the exit code reads as 0xFFFFFFFF.
    EXPECT_EQ(code, 0xFFFFFFFFu);
    // Nothing runs any more: a second Terminate fails, reads end at once.
    EXPECT_FALSE(p.Terminate());
    EXPECT_FALSE(p.ReadLine(line, sizeof line, FALSE));
    EXPECT_TRUE(p.Wait(CConsoleProcess::INFINITE_WAIT));
}

TEST(ConsoleProcess, TerminateWithoutAChildFails)
{
    CConsoleProcess p;
    // Terminate fails with no child, and also once the child has exited by itself. Its own exit
    // code, 3, is kept.
    EXPECT_FALSE(p.Terminate());
    ASSERT_TRUE(p.Start(Shell(L"exit 3"), NORMAL_PRIORITY_CLASS, 0));
    EXPECT_TRUE(p.Wait(CConsoleProcess::INFINITE_WAIT));
    EXPECT_FALSE(p.Terminate());
    DWORD code = 0;
    EXPECT_TRUE(p.GetExitCode(&code));
    EXPECT_EQ(code, 3u);
}

TEST(ConsoleProcess, WriteReachesTheChildsInput)
{
    CConsoleProcess p;
    ASSERT_TRUE(p.Start({L"/bin/cat"}, NORMAL_PRIORITY_CLASS, 0));
    // Write returns the number of bytes written, and cat sends the line back.
    EXPECT_EQ(p.Write("ping\n"), 5);
    char line[64];
    ASSERT_TRUE(p.ReadLine(line, sizeof line, FALSE));
    EXPECT_STREQ(line, "ping");
    // An empty or null text writes nothing and returns 0.
    EXPECT_EQ(p.Write(""), 0);
    EXPECT_EQ(p.Write(nullptr), 0);
    EXPECT_TRUE(p.Terminate());
}

TEST(ConsoleProcess, WritingToAnEndedChildFailsQuietly)
{
    CConsoleProcess p;
    EXPECT_EQ(p.Write("nobody\n"), 0);
    ASSERT_TRUE(p.Start({L"/bin/true"}, NORMAL_PRIORITY_CLASS, 0));
    EXPECT_TRUE(p.Wait(CConsoleProcess::INFINITE_WAIT));
    // The child's end of the pipe is closed: no SIGPIPE, just nothing written.
    EXPECT_EQ(p.Write("hello\n"), 0);
    // 1 MiB to a child that has ended also returns 0, and the call comes back rather than waiting
    // on the pipe.
    std::string big(1 << 20, 'x');
    EXPECT_EQ(p.Write(big.c_str()), 0);
    p.Close();
    EXPECT_EQ(p.Write("closed\n"), 0);
}

TEST(ConsoleProcess, FileNamesReachTheProgramUntouched)
{
    ScratchFolder scratch;
    // Any shell expansion of the name would create "dollar" or "tick" here. The check at the end
    // would then catch it.
    CurrentFolder here(scratch.Path());
    const std::wstring name = L"we\"ird $(touch dollar) `touch tick` 'q' \\ ; & | *.txt";
    const fs::path file = scratch.Path() / name;
    // The name holds quotes, $(), backticks, a backslash and other shell characters.
    std::ofstream(file) << "content\n";

    CConsoleProcess p;
    ASSERT_TRUE(p.Start({L"/bin/cat", file.wstring()}, NORMAL_PRIORITY_CLASS, 0));
    EXPECT_EQ(ReadAllPolling(p), std::vector<std::string>{"content"});
    p.Close();

    // The same text as an argument comes back byte for byte.
    ASSERT_TRUE(p.Start({L"/usr/bin/printf", L"%s\\n", name}, NORMAL_PRIORITY_CLASS, 0));
    auto lines = ReadAllPolling(p);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "we\"ird $(touch dollar) `touch tick` 'q' \\ ; & | *.txt");

    EXPECT_FALSE(fs::exists(scratch.Path() / "dollar"));
    EXPECT_FALSE(fs::exists(scratch.Path() / "tick"));
}

TEST(ConsoleProcess, StandardStreamsRedirectedToFiles)
{
    ScratchFolder scratch;
    const fs::path in = scratch.Path() / "in put.mpg";
    const fs::path out = scratch.Path() / "out put.mpg";
    std::ofstream(in) << "one\ntwo\n";

    ConsoleCommand command = Shell(L"echo note >&2; cat");
    // With inputFile and outputFile set, the child's standard input and output are those files.
    // Names with spaces work.
    command.inputFile = in.wstring();
    command.outputFile = out.wstring();
    CConsoleProcess p;
    ASSERT_TRUE(p.Start(command, NORMAL_PRIORITY_CLASS, 0));
    // With input from a file there is no pipe to the child, so Write returns 0.
    EXPECT_EQ(p.Write("ignored\n"), 0);
    // Standard error still comes through the pipe.
    EXPECT_EQ(ReadAllPolling(p), std::vector<std::string>{"note"});
    p.Close();
    std::ifstream result(out);
    std::string all((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "one\ntwo\n");
}

TEST(ConsoleProcess, MissingProgramOrInputFileFailsTheStart)
{
    CConsoleProcess p;
    // A failed Start leaves no process. Reads then fail, Wait(0) reports the end and the output
    // counts as empty, so a caller's loop stops at once.
    EXPECT_FALSE(p.Start({L"/nonexistent/tool"}, NORMAL_PRIORITY_CLASS, 0));
    EXPECT_FALSE(p.HasProcess());
    char line[16];
    EXPECT_FALSE(p.ReadLine(line, sizeof line, TRUE));
    EXPECT_FALSE(p.ReadLine(line, sizeof line, FALSE));
    EXPECT_TRUE(p.Wait(0));
    EXPECT_TRUE(p.IsOutputEmpty());

    // An empty argument list and an empty program name both fail.
    EXPECT_FALSE(p.Start(ConsoleCommand{}, NORMAL_PRIORITY_CLASS, 0));
    EXPECT_FALSE(p.Start({L""}, NORMAL_PRIORITY_CLASS, 0));

    ConsoleCommand command{L"/bin/cat"};
    command.inputFile = L"/nonexistent/input.mpg";
    // A missing input file fails the Start as well.
    EXPECT_FALSE(p.Start(command, NORMAL_PRIORITY_CLASS, 0));
    // A failed start leaves the object ready for another.
    ASSERT_TRUE(p.Start(Shell(L"echo ok"), NORMAL_PRIORITY_CLASS, 0));
    EXPECT_EQ(ReadAllPolling(p), std::vector<std::string>{"ok"});
}

// The priority class sets the child's nice value; with the test suite's
// variable set every child keeps this program's own.
TEST(ConsoleProcess, PriorityClassesBecomeNiceValuesUnlessChildrenKeepOurs)
{
    // Starts with the variable unset and restores its earlier value when the test ends. Each row
    // sets it with Set.
    ScopedEnvironment variable(kChildrenAtOwnPriority, nullptr);
    // Without privilege a child cannot be nicer than its parent allows. The expected value is
    // therefore the larger of this program's nice value and the class's.
    const int own = getpriority(PRIO_PROCESS, 0);
    struct {
        DWORD flags;
        const char* variable; // nullptr: not set
        int nice;
    } cases[] = {
        {IDLE_PRIORITY_CLASS, nullptr, 19},
        {BELOW_NORMAL_PRIORITY_CLASS, nullptr, 10},
        {NORMAL_PRIORITY_CLASS, nullptr, 0},
        {ABOVE_NORMAL_PRIORITY_CLASS, nullptr, 0},
        {DETACHED_PROCESS | IDLE_PRIORITY_CLASS, nullptr, 19},
        {IDLE_PRIORITY_CLASS, "", 19},
        {DETACHED_PROCESS | IDLE_PRIORITY_CLASS, "1", 0},
        {BELOW_NORMAL_PRIORITY_CLASS, "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags << " variable "
                                        << (c.variable ? c.variable : "(not set)"));
        variable.Set(c.variable);
        CConsoleProcess p;
        // The child reports its nice value once it is told to, after Start.
        ASSERT_TRUE(p.Start(Shell(L"read go; nice"), c.flags, 0));
        p.Write("go\n");
        auto lines = ReadAllPolling(p);
        ASSERT_EQ(lines.size(), 1u);
        // Above normal gives 0, as normal does. DETACHED_PROCESS does not change the class, an
        // empty variable counts as unset, and "1" keeps this program's own value.
        EXPECT_EQ(std::stoi(lines[0]), std::max(own, c.nice));
    }
}

TEST(ConsoleProcess, IsOutputEmptyCountsReadAheadBytes)
{
    CConsoleProcess p;
    // "partial" has no line end, and the child then blocks on read.
    ASSERT_TRUE(p.Start(Shell(L"printf 'partial'; read go"), NORMAL_PRIORITY_CLASS, 0));
    // Waits until the child's bytes have reached the object.
    while (p.IsOutputEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    char line[64];
    // The non-blocking read fails on the unfinished line, yet the output is not empty: bytes
    // already read ahead are counted.
    EXPECT_FALSE(p.ReadLine(line, sizeof line, TRUE));
    EXPECT_FALSE(p.IsOutputEmpty());
    // The child is still blocked on read, so a 20 ms Wait reports it running.
    EXPECT_FALSE(p.Wait(20));
    p.Write("go\n");
    // Once the child ends, the unfinished line is delivered as a line.
    ASSERT_TRUE(p.ReadLine(line, sizeof line, FALSE));
    EXPECT_STREQ(line, "partial");
    EXPECT_TRUE(p.IsOutputEmpty());
    EXPECT_TRUE(p.Wait(CConsoleProcess::INFINITE_WAIT));
}

TEST(ConsoleProcess, CommandLineTextQuotesWhatNeedsIt)
{
    ConsoleCommand command{L"/x/spumux", L"-m", L"dvd", L"menu 1.xml", L"a\"b\\c", L""};
    command.inputFile = L"/w/in.mpg";
    command.outputFile = L"/w/out file.mpg";
    EXPECT_EQ(command.ToString(),
              L"/x/spumux -m dvd \"menu 1.xml\" \"a\\\"b\\\\c\" \"\" < /w/in.mpg > \"/w/out file.mpg\"");

    CConsoleProcess p;
    // Add appends one argument and returns the command, so calls chain. GetCommandLine gives the
    // same quoted text.
    ASSERT_TRUE(p.Start(ConsoleCommand{L"/bin/true"}.Add(L"one two"), NORMAL_PRIORITY_CLASS, 0));
    EXPECT_EQ(p.GetCommandLine(), L"/bin/true \"one two\"");
}

TEST(DiscwrightConsoleProcess, RunsIdleAndCutsLinesTo2047Bytes)
{
    // The program's own way, not the test suite's.
    const ScopedEnvironment idle(kChildrenAtOwnPriority, nullptr);
    Discwright::CConsoleProcess p;
    // This variant's Start takes only the command. The expected nice value of 19 shows it starts
    // children idle when the variable is unset.
    ASSERT_TRUE(p.Start(Shell(L"head -c 3000 /dev/zero | tr '\\0' b; echo; nice")));
    std::vector<std::string> lines;
    char buffer[Discwright::CConsoleProcess::kLineBufferSize];
    for (;;) {
        if (p.ReadLine(buffer)) {
            lines.emplace_back(buffer);
            continue;
        }
        if (p.Wait(1000))
            break;
    }
    ASSERT_EQ(lines.size(), 2u);
    // A 3000-byte line comes out as its first 2047 bytes, with the rest dropped. The next line
    // read is the output of nice.
    EXPECT_EQ(lines[0], std::string(2047, 'b'));
    EXPECT_EQ(std::stoi(lines[1]), 19);
    DWORD code = 1;
    EXPECT_TRUE(p.GetExitCode(&code));
    EXPECT_EQ(code, 0u);
}

} // namespace
