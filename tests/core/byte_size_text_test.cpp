// Byte counts as the download status and the build's messages show them.
#include "core/byte_size_text.h"

#include "platform/system/utf8.h"

#include <gtest/gtest.h>

// Counts under 1024 are shown whole in bytes. Larger counts are divided down to the largest unit
// and shown with three significant digits, so 10752 gives 10.5 KB. A value of 1000 or more in its
// unit keeps all four digits, as 1023 KB shows.
TEST(ByteSizeText, ThreeDigitsInTheLargestUnit)
{
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},          {1023, "1023 bytes"},       {1024, "1.00 KB"},
        {1536, "1.50 KB"},       {10 * 1024 + 512, "10.5 KB"}, {1023 * 1024, "1023 KB"},
        {1024 * 1024, "1.00 MB"}, {5ull << 30, "5.00 GB"},     {0xFFFFFFFFFFFFFFFFull, "15.9 EB"},
    };
    // The result is wide text, converted to UTF-8 to compare with the narrow literals.
    for (const auto& c : cases)
        EXPECT_EQ(WideToUtf8(FormatByteSize(c.bytes)), c.text) << c.bytes;
}
