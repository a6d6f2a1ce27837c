#include "platform/system/atomic_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LongName {
    const char* what;
    std::string name;
};

// Names up to the file system's limit of 255 bytes, where the temporary name
// beside them would be longer than the limit unless it is shortened, also
// where it is shortened within a run of two-byte characters.
class AtomicFileName : public ::testing::TestWithParam<LongName> {};

TEST_P(AtomicFileName, IsWrittenWholeWithNothingLeftBeside)
{
    ScratchFolder scratch;
    const fs::path target = scratch.Path() / GetParam().name;
    ASSERT_TRUE(WriteFileAtomically(target, "first"));
    ASSERT_TRUE(WriteFileAtomically(target, "second content"));
    EXPECT_EQ(Read(target), "second content");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

std::string Repeated(const std::string& part, int times)
{
    std::string whole;
    for (int i = 0; i < times; ++i)
        whole += part;
    return whole;
}

INSTANTIATE_TEST_SUITE_P(
    UpToTheLimit, AtomicFileName,
    ::testing::Values(LongName{"short", "picture.jpg"}, LongName{"246_bytes", Repeated("a", 242) + ".jpg"},
                      LongName{"255_bytes", Repeated("b", 251) + ".jpg"},
                      LongName{"255_bytes_of_two_byte_characters", "d" + Repeated("\xC3\xA9", 127)}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
