/*
 * Creates a uniquely named folder in the system temporary directory on construction and removes it
 * with everything inside on destruction. Text files and PNG pictures are written under it by
 * relative name, with their subfolders made first.
 */
#include "tests/support/scratch_folder.h"

#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "tests/support/text_files.h"

#include <cstdlib>
#include <stdexcept>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "daskeno-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX suffix inside the buffer itself, so m_path takes the changed
    // pattern.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring ScratchFolder::Wide() const { return Utf8ToWide(m_path.string()); }

void ScratchFolder::WriteFile(const std::string& name, const std::string& bytes) const
{
    WriteText(m_path / name, bytes);
}

void ScratchFolder::WritePicture(const std::string& name, const Surface& picture) const
{
    std::filesystem::path file = m_path / name;
    std::filesystem::create_directories(file.parent_path());
    if (!SavePng(picture, file))
        throw std::runtime_error("cannot write " + file.string());
}
