// The file list of a drag from another X client: file URIs percent-decoded to
// path bytes, in order; everything else left out.
#include "platform/window/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct UriListCase {
    const char* name;
    std::string list;
    std::vector<std::string> files;
};

class UriList : public ::testing::TestWithParam<UriListCase> {};

TEST_P(UriList, GivesTheLocalFilesInOrder)
{
    EXPECT_EQ(FilesOfUriList(GetParam().list), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UriList,
    ::testing::Values(
        UriListCase{"two_files_crlf", "file:///tmp/a.mp4\r\nfile:///tmp/b.jpg\r\n", {"/tmp/a.mp4", "/tmp/b.jpg"}},
        UriListCase{"last_line_unended", "file:///tmp/a.mp4\nfile:///tmp/b.jpg", {"/tmp/a.mp4", "/tmp/b.jpg"}},
        UriListCase{"escapes_decoded", "file:///home/u/My%20Clip%2520%C3%A9.mkv\r\n", {"/home/u/My Clip%20\xC3\xA9.mkv"}},
        UriListCase{"bytes_not_utf8_kept", "file:///tmp/%FF%FE.avi\r\n", {"/tmp/\xFF\xFE.avi"}},
        UriListCase{"localhost_host", "file://localhost/tmp/a.mp4\r\n", {"/tmp/a.mp4"}},
        UriListCase{"other_host_left_out", "file://elsewhere/tmp/a.mp4\r\nfile:///tmp/b.mp4\r\n", {"/tmp/b.mp4"}},
        UriListCase{"comments_and_blank_lines", "# dragged\r\n\r\nfile:///tmp/a.mp4\r\n", {"/tmp/a.mp4"}},
        UriListCase{"other_schemes_left_out", "http://example.org/a.mp4\r\nsmb://s/a.mp4\r\n", {}},
        UriListCase{"broken_escape_left_out", "file:///tmp/a%2.mp4\r\nfile:///tmp/b%zz\r\nfile:///tmp/c%\r\n", {}},
        UriListCase{"nul_byte_left_out", "file:///tmp/a%00b.mp4\r\n", {}},
        UriListCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
