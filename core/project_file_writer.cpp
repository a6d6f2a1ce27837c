/*
 * Turns a ProjectFileRecord into the text of a project file and writes it in one atomic step.
 * ProjectXml appends to a single string: the depth given to each call is the number of tabs before
 * the tag, and a line break appears only where Raw(kLineBreak) is called, so most elements run on
 * after one another on one line. ProjectFileText writes the record in a fixed order: titles with
 * their chapters, then menu, Setting (General, Video, Audio, Playback) and Burn. Wide text is
 * converted to UTF-8 and escaped before it is appended.
 */
#include "core/project_file.h"

#include "core/xml_escape.h"
#include "platform/system/atomic_file.h"
#include "platform/system/utf8.h"

#include <string>
#include <string_view>

namespace {

// Builds the file text: UTF-8, every element indented with tabs by its depth,
// line breaks only where the file has always had them.
class ProjectXml {
public:
    // Appends the text as it is, with no indent and no escaping; it is used only for the XML
    // declaration and the line breaks.
    void Raw(std::string_view text) { m_text += text; }

    // Writes no line break, so the next element follows on the same line: the declaration, Open(0,
    // "Daskeno") and Open(1, "titles") together give "...?><Daskeno>\t<titles>".
    void Open(int depth, std::string_view name)
    {
        Indent(depth);
        m_text += '<';
        m_text += name;
        m_text += '>';
    }

    // Indented like its Open, for container elements; leaf elements close through CloseHere with
    // no indent because their value sits between the tags.
    void Close(int depth, std::string_view name)
    {
        Indent(depth);
        CloseHere(name);
    }

    // The value is converted to UTF-8 before XmlEscape, and the escaped text goes between the
    // opening and closing tags on the same line.
    void Text(int depth, std::string_view name, std::wstring_view value)
    {
        Open(depth, name);
        m_text += XmlEscape(WideToUtf8(value), false);
        CloseHere(name);
    }

    // std::to_string gives plain decimal text with a leading minus for negatives, so the value
    // needs no escaping.
    void Number(int depth, std::string_view name, int value)
    {
        Open(depth, name);
        m_text += std::to_string(value);
        CloseHere(name);
    }

    // XmlEscape gets true here and false for element text, so attribute values and element values
    // are escaped differently.
    void OpenWithAttribute(int depth, std::string_view name, std::string_view attribute,
                           std::wstring_view value)
    {
        Indent(depth);
        m_text += '<';
        m_text += name;
        m_text += ' ';
        m_text += attribute;
        m_text += "=\"";
        m_text += XmlEscape(WideToUtf8(value), true);
        m_text += "\">";
    }

    const std::string& Result() const { return m_text; }

private:
    // Depth 3 appends "\t\t\t"; depth 0 appends nothing.
    void Indent(int depth) { m_text.append(static_cast<size_t>(depth), '\t'); }

    void CloseHere(std::string_view name)
    {
        m_text += "</";
        m_text += name;
        m_text += '>';
    }

    std::string m_text;
};

constexpr std::string_view kLineBreak = "\r\n";

// The line breaks fall after each title's chapters, after </titles>, two after </menu>, and one
// each after </Setting> and </Burn>. None follows the declaration.
std::string ProjectFileText(const ProjectFileRecord& record)
{
    ProjectXml xml;
    xml.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xml.Open(0, "Daskeno");

    xml.Open(1, "titles");
    for (const ProjectFileTitle& title : record.titles) {
        // A title with no chapters is still written: its opening tag, a line break and its closing
        // tag.
        xml.OpenWithAttribute(2, "title", "Alias", title.alias);
        for (const ProjectFileChapter& chapter : title.chapters) {
            xml.Open(3, "Chapter");
            xml.Text(4, "Label", chapter.label);
            xml.Text(4, "FilePath", chapter.filePath);
            xml.Close(3, "Chapter");
        }
        // Puts the title's closing tag, with its two tabs, at the start of a new line, after
        // chapters that all ran on one line.
        xml.Raw(kLineBreak);
        xml.Close(2, "title");
    }
    xml.Close(1, "titles");
    xml.Raw(kLineBreak);

    xml.Open(1, "menu");
    xml.Number(2, "TemplateNum", record.templateNum);
    xml.Text(2, "BackgroundMusic", record.backgroundMusic);
    xml.Text(2, "BackgroundImage", record.backgroundImage);
    xml.Close(1, "menu");
    xml.Raw(kLineBreak);
    xml.Raw(kLineBreak);

    xml.Open(1, "Setting");
    xml.Open(2, "General");
    xml.Text(3, "Project", record.project);
    xml.Number(3, "capacity", record.capacity);
    xml.Number(3, "Priority", record.priority);
    xml.Number(3, "ThreadCount", record.threadCount);
    xml.Number(3, "PSNR", record.psnr);
    xml.Close(2, "General");
    xml.Open(2, "Video");
    xml.Number(3, "Format", record.format);
    xml.Number(3, "Encode", record.encode);
    // "Bitrate" also appears under Audio; only the parent element tells the video and audio values
    // apart.
    xml.Number(3, "Bitrate", record.videoBitrate);
    xml.Number(3, "Aspect", record.aspect);
    xml.Number(3, "isMP2", record.isMP2);
    xml.Close(2, "Video");
    xml.Open(2, "Audio");
    // The element's name is misspelt in every file ever saved; it stays so.
    xml.Text(3, "Volumn", record.volume);
    xml.Number(3, "Channels", record.channels);
    xml.Number(3, "Bitrate", record.audioBitrate);
    xml.Close(2, "Audio");
    xml.Open(2, "Playback");
    xml.Number(3, "Finish", record.finish);
    xml.Number(3, "Loop", record.loop);
    xml.Close(2, "Playback");
    xml.Close(1, "Setting");
    xml.Raw(kLineBreak);

    xml.Open(1, "Burn");
    xml.Number(2, "ISO", record.iso);
    xml.Text(2, "ISOLabel", record.isoLabel);
    xml.Number(2, "BurnDisc", record.burnDisc);
    // Misspelt like "Volumn", and kept for the same reason.
    xml.Text(2, "DiscLable", record.discLabel);
    xml.Close(1, "Burn");
    xml.Raw(kLineBreak);

    xml.Close(0, "Daskeno");
    return xml.Result();
}

} // namespace

// The whole text is built in memory first, so the result is exactly what WriteFileAtomically
// returns for it.
bool WriteProjectFile(const std::filesystem::path& path, const ProjectFileRecord& record)
{
    return WriteFileAtomically(path, ProjectFileText(record));
}
