#include "core/project_file.h"

#include "core/xml_nesting.h"

#include "platform/system/text.h"
#include "platform/system/utf16.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <string_view>
#include <system_error>

namespace {

using Node = rapidxml::xml_node<char>;

// A pretty-printed file puts line breaks and indentation around a value. A
// path never starts or ends with a line break or a tab in a file this program
// writes, so a run of blanks at either end goes when it holds one of them; a
// name's own leading or trailing space stays.
std::string_view TrimLayout(std::string_view text)
{
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto isLayout = [](char c) { return c != ' ' && c >= '\t' && c <= '\r'; };
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    if (std::none_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin), isLayout))
        begin = 0;
    size_t end = text.size();
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (std::none_of(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), isLayout))
        end = text.size();
    return text.substr(begin, end - begin);
}

// The file is parsed as the UTF-8 bytes it holds: rapidxml's character tables
// only cover single bytes, so text is widened value by value afterwards.
std::wstring Value(const Node* node)
{
    if (!node)
        return {};
    // The parser gives an element the value of its first text part only; a
    // value written as CDATA (whole or in parts) is joined here.
    std::string text;
    for (const Node* part = node->first_node(); part; part = part->next_sibling()) {
        if (part->type() == rapidxml::node_data || part->type() == rapidxml::node_cdata)
            text.append(part->value(), part->value_size());
    }
    if (!node->first_node())
        text.assign(node->value(), node->value_size());
    return Utf8ToWide(TrimLayout(text));
}

// Walks the document and keeps the first fault that would make the record say
// something other than the file: an element the record holds once that is
// there twice (a second one would be dropped unread), or a value out of what
// its field can hold.
class RecordReader {
public:
    ProjectFileReadStatus status = ProjectFileReadStatus::Opened;
    std::string detail;

    // The element `name` under `parent`, whose path is `where`.
    const Node* Single(const Node* parent, const char* name, const std::string& where)
    {
        if (!parent)
            return nullptr;
        const Node* node = parent->first_node(name);
        if (node && node->next_sibling(name))
            Fault(ProjectFileReadStatus::Repeated, Join(where, name));
        return node;
    }

    // A number out of its setting's range is taken as the nearest end of it, so
    // that a damaged or hand-made file cannot give a combo index nothing has.
    void ReadNumber(const Node* parent, const std::string& where, const char* name, int& field, SettingRange range)
    {
        if (const Node* node = Single(parent, name, where))
            field = std::clamp(LeadingInteger(std::string_view(node->value(), node->value_size())), range.min, range.max);
    }

    void ReadText(const Node* parent, const std::string& where, const char* name, std::wstring& field)
    {
        if (const Node* node = Single(parent, name, where))
            field = Value(node);
    }

    // The volume is the sound's level itself: one out of range, or no number at
    // all, would make a silent or distorted disc, so it is refused, not mended.
    void ReadVolume(const Node* parent, const std::string& where, std::wstring& field)
    {
        const Node* node = Single(parent, "Volumn", where);
        if (!node)
            return;
        const std::wstring text = Value(node);
        if (text.empty())
            return;
        const bool digits = text.size() <= 4 && std::all_of(text.begin(), text.end(), [](wchar_t c) {
                                return c >= L'0' && c <= L'9';
                            });
        const int value = digits ? LeadingInteger(text) : -1;
        if (!ContainsRange(kVolumeRange, value)) {
            Fault(ProjectFileReadStatus::BadVolume, WideToUtf8(text));
            return;
        }
        field = std::to_wstring(value);
    }

private:
    static std::string Join(const std::string& where, const char* name)
    {
        return where.empty() ? std::string(name) : where + "/" + name;
    }
    void Fault(ProjectFileReadStatus what, std::string about)
    {
        if (status != ProjectFileReadStatus::Opened)
            return;
        status = what;
        detail = std::move(about);
    }
};

void ReadTitles(RecordReader& reader, const Node* root, ProjectFileRecord& record)
{
    const Node* titles = reader.Single(root, "titles", "");
    if (!titles)
        return;
    for (const Node* title = titles->first_node("title"); title;
         title = title->next_sibling("title")) {
        ProjectFileTitle entry;
        // The alias is the Alias attribute; a file that names it otherwise
        // holds it as the title's first attribute. A later version may add
        // attributes of its own before Alias, so Alias wins when it is there.
        const auto* alias = title->first_attribute("Alias");
        if (!alias)
            alias = title->first_attribute();
        if (alias)
            entry.alias = Utf8ToWide(std::string_view(alias->value(), alias->value_size()));
        // Every child element is a chapter, whatever its name.
        for (const Node* chapter = title->first_node(); chapter; chapter = chapter->next_sibling()) {
            if (chapter->type() != rapidxml::node_element)
                continue;
            const std::string where = "titles/title/" + std::string(chapter->name(), chapter->name_size());
            entry.chapters.push_back({Value(reader.Single(chapter, "Label", where)),
                                      Value(reader.Single(chapter, "FilePath", where))});
        }
        record.titles.push_back(std::move(entry));
    }
}

void ReadRecord(RecordReader& reader, const Node* root, ProjectFileRecord& record)
{
    ReadTitles(reader, root, record);

    const Node* menu = reader.Single(root, "menu", "");
    reader.ReadNumber(menu, "menu", "TemplateNum", record.templateNum, kTemplateRange);
    reader.ReadText(menu, "menu", "BackgroundMusic", record.backgroundMusic);
    reader.ReadText(menu, "menu", "BackgroundImage", record.backgroundImage);

    const Node* setting = reader.Single(root, "Setting", "");
    const Node* general = reader.Single(setting, "General", "Setting");
    const std::string generalPath = "Setting/General";
    reader.ReadNumber(general, generalPath, "capacity", record.capacity, kCapacityRange);
    reader.ReadNumber(general, generalPath, "Priority", record.priority, kPriorityRange);
    reader.ReadNumber(general, generalPath, "ThreadCount", record.threadCount, kThreadCountRange);
    reader.ReadNumber(general, generalPath, "PSNR", record.psnr, kFlagRange);
    reader.ReadText(general, generalPath, "Project", record.project);
    const Node* video = reader.Single(setting, "Video", "Setting");
    const std::string videoPath = "Setting/Video";
    reader.ReadNumber(video, videoPath, "Format", record.format, kFormatRange);
    reader.ReadNumber(video, videoPath, "Encode", record.encode, kEncodeRange);
    reader.ReadNumber(video, videoPath, "Bitrate", record.videoBitrate, kVideoBitrateRange);
    reader.ReadNumber(video, videoPath, "Aspect", record.aspect, kAspectRange);
    reader.ReadNumber(video, videoPath, "isMP2", record.isMP2, kFlagRange);
    const Node* audio = reader.Single(setting, "Audio", "Setting");
    const std::string audioPath = "Setting/Audio";
    // The element's name is misspelt in every file ever saved; it stays so.
    reader.ReadVolume(audio, audioPath, record.volume);
    reader.ReadNumber(audio, audioPath, "Channels", record.channels, kChannelsRange);
    reader.ReadNumber(audio, audioPath, "Bitrate", record.audioBitrate, kAudioBitrateRange);
    const Node* playback = reader.Single(setting, "Playback", "Setting");
    const std::string playbackPath = "Setting/Playback";
    reader.ReadNumber(playback, playbackPath, "Finish", record.finish, kFinishRange);
    reader.ReadNumber(playback, playbackPath, "Loop", record.loop, kFlagRange);

    const Node* burn = reader.Single(root, "Burn", "");
    reader.ReadNumber(burn, "Burn", "ISO", record.iso, kFlagRange);
    reader.ReadNumber(burn, "Burn", "BurnDisc", record.burnDisc, kFlagRange);
    // Misspelt like "Volumn", and kept for the same reason.
    reader.ReadText(burn, "Burn", "DiscLable", record.discLabel);
    reader.ReadText(burn, "Burn", "ISOLabel", record.isoLabel);
}

// Text saved by an editor as UTF-16 (with its byte-order mark) as the UTF-8
// the parser reads; other text as it is.
void ToUtf8(std::vector<char>& text)
{
    if (text.size() < 2)
        return;
    const auto first = static_cast<unsigned char>(text[0]), second = static_cast<unsigned char>(text[1]);
    const bool little = first == 0xFF && second == 0xFE, big = first == 0xFE && second == 0xFF;
    if (!little && !big)
        return;
    std::string bytes(text.begin(), text.end());
    if (big) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    const std::string utf8 = Utf16LeToUtf8(bytes);
    text.assign(utf8.begin(), utf8.end());
}

ProjectFileReadStatus Read(const std::filesystem::path& path, ProjectFileRecord& record, std::string& detail)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return ProjectFileReadStatus::NotFound;
    // A pipe or a device would never end (or never start) giving bytes.
    if (!std::filesystem::is_regular_file(path, error))
        return ProjectFileReadStatus::NotAFile;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return ProjectFileReadStatus::Unreadable;
    if (size > kMaxProjectFileBytes)
        return ProjectFileReadStatus::TooLarge;

    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ProjectFileReadStatus::Unreadable;
    // rapidxml parses in place and stops at the first zero byte. The read stops
    // past the limit too, for a file that grew after it was measured.
    std::vector<char> text(kMaxProjectFileBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad())
        return ProjectFileReadStatus::Unreadable;
    const auto got = static_cast<size_t>(file.gcount());
    if (got > kMaxProjectFileBytes)
        return ProjectFileReadStatus::TooLarge;
    text.resize(got);
    ToUtf8(text);
    text.push_back('\0');
    // The parser descends once per level; a deep file would run it off the stack.
    if (!XmlNestingWithin(text.data(), kMaxProjectFileDepth))
        return ProjectFileReadStatus::Malformed;
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_validate_closing_tags>(text.data());
    } catch (const rapidxml::parse_error&) {
        return ProjectFileReadStatus::Malformed;
    }
    const Node* root = document.first_node();
    if (!root)
        return ProjectFileReadStatus::Malformed;
    // A second root element would be dropped unread.
    for (const Node* other = root->next_sibling(); other; other = other->next_sibling()) {
        if (other->type() == rapidxml::node_element) {
            detail = std::string(other->name(), other->name_size()) + " (a second root element)";
            return ProjectFileReadStatus::Repeated;
        }
    }

    RecordReader reader;
    ProjectFileRecord parsed;
    ReadRecord(reader, root, parsed);
    if (reader.status != ProjectFileReadStatus::Opened) {
        detail = std::move(reader.detail);
        return reader.status;
    }
    record = std::move(parsed);
    return ProjectFileReadStatus::Opened;
}

} // namespace

ProjectFileRecord ReadProjectFile(const std::filesystem::path& path, ProjectFileReadStatus* status,
                                  std::string* detail)
{
    ProjectFileRecord record;
    std::string about;
    ProjectFileReadStatus result = Read(path, record, about);
    if (status)
        *status = result;
    if (detail)
        *detail = std::move(about);
    return record;
}

std::string ProjectFileProblem(const std::filesystem::path& path, ProjectFileReadStatus status,
                               const std::string& detail)
{
    const std::string name = "cannot read the project file " + VisibleLine(path.string()) + ": ";
    switch (status) {
    case ProjectFileReadStatus::Opened:
        return {};
    case ProjectFileReadStatus::NotFound:
        return name + "there is no such file";
    case ProjectFileReadStatus::Unreadable:
        break;
    case ProjectFileReadStatus::Malformed:
        return name + "it is not well-formed XML or nests deeper than " + std::to_string(kMaxProjectFileDepth) +
               " levels";
    case ProjectFileReadStatus::NotAFile:
        return name + "it is not a regular file";
    case ProjectFileReadStatus::Repeated:
        return name + "the element " + VisibleLine(detail) + " appears more than once; a project file holds one";
    case ProjectFileReadStatus::BadVolume:
        return name + "the volume (Setting/Audio/Volumn) is \"" + VisibleLine(detail) + "\"; it must be " +
               std::to_string(kVolumeRange.min) + " to " + std::to_string(kVolumeRange.max) + " (%)";
    case ProjectFileReadStatus::TooLarge:
        return name + "it is larger than " + std::to_string(kMaxProjectFileBytes / (1024 * 1024)) + " MB";
    }
    return name + "it cannot be opened";
}
