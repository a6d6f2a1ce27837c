/*
 * Builds a skin inside a folder of a scratch folder. Section and Key only append lines to an
 * in-memory skin.ini text. Picture and File write their files at once, named relative to the
 * scratch folder under the skin's folder name. Write then saves the text gathered so far.
 */
#include "support/test_skin.h"

#include "platform/system/utf8.h"

namespace snapshot_test {

TestSkin::TestSkin(const ScratchFolder& scratch, const std::string& folder)
    : m_scratch(scratch), m_name(folder), m_folder(scratch / folder)
{
    // The folder exists from construction on, so Folder() and IniPath() name a real folder even
    // before Write.
    std::filesystem::create_directories(m_folder);
}

TestSkin& TestSkin::Section(const std::string& name)
{
    m_text += "[" + name + "]\n";
    return *this;
}

TestSkin& TestSkin::Key(const std::string& key, const std::string& value)
{
    m_text += key + "=" + value + "\n";
    return *this;
}

TestSkin& TestSkin::Picture(const std::string& name, int width, int height, std::uint32_t argb)
{
    return Picture(name, Surface(width, height, argb));
}

TestSkin& TestSkin::Picture(const std::string& name, const Surface& picture)
{
    m_scratch.WritePicture(m_name + "/" + name, picture);
    return *this;
}

TestSkin& TestSkin::File(const std::string& name, const std::string& bytes)
{
    m_scratch.WriteFile(m_name + "/" + name, bytes);
    return *this;
}

std::wstring TestSkin::Write() const
{
    // Each call writes every line appended so far, so Write can be repeated after more Keys.
    m_scratch.WriteFile(m_name + "/skin.ini", m_text);
    return IniPath();
}

std::wstring TestSkin::IniPath() const
{
    return PathText(m_folder / "skin.ini");
}

}  // namespace snapshot_test
