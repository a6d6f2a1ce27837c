// The outside tools run through the console process whatever language the
// user's environment names: the real track extractor unpacks a Matroska file
// with a non-ASCII name under the plain C locale, under a locale that is not
// installed and under the UTF-8 one.
#include "core/console_process.h"

#include "platform/system/utf8.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shell_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable of this test program for one case.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

std::wstring Wide(const fs::path& path)
{
    return Utf8ToWide(path.string());
}

class ToolInTheUsersLocale : public testing::TestWithParam<const char*> {};

TEST_P(ToolInTheUsersLocale, UnpacksAMatroskaTrackFromAFileWithANonAsciiName)
{
    ScratchFolder folder;
    const fs::path clip = folder / "Über straße.mkv";
    ASSERT_TRUE(RunShell(Quoted(fs::path(DASKENO_BIN_DIR) / "ffmpeg") +
                         " -hide_banner -loglevel error -f lavfi -i testsrc2=size=160x120:rate=25:duration=1"
                         " -c:v libx264 -preset ultrafast " +
                         Quoted(clip)));
    const fs::path track = folder / "Spur ü.h264";

    ScopedVariable locale("LC_ALL", GetParam());
    CConsoleProcess extractor;
    ASSERT_TRUE(extractor.Start({Wide(fs::path(DASKENO_BIN_DIR) / "mkvextract"), Wide(clip), L"tracks",
                                 L"0:" + Wide(track)},
                                NORMAL_PRIORITY_CLASS, 0));
    std::string output;
    char line[CConsoleProcess::kMaxLine];
    while (extractor.ReadLine(line, sizeof line, FALSE))
        output += std::string(line) + "\n";
    ASSERT_TRUE(extractor.Wait(CConsoleProcess::INFINITE_WAIT));
    DWORD code = 1;
    ASSERT_TRUE(extractor.GetExitCode(&code));
    EXPECT_EQ(code, 0u) << output;
    EXPECT_TRUE(fs::exists(track) && fs::file_size(track) > 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Locales, ToolInTheUsersLocale, testing::Values("C", "xx_XX.UTF-8", "C.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "PlainC" : info.index == 1 ? "NotInstalled" : "Utf8");
                         });

} // namespace
