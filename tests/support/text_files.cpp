/*
 * Reads and writes whole files in binary mode, so no newline translation happens; writing makes
 * missing parent folders and truncates any existing file.
 */
#include "tests/support/text_files.h"

#include <fstream>
#include <iterator>

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}
