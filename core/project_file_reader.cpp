#include "core/project_file.h"

#include "core/xml_nesting.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"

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
    return Utf8ToWide(text);
}

// A number out of its setting's range is taken as the nearest end of it, so
// that a damaged or hand-made file cannot give a combo index nothing has or a
// volume that wraps round.
void ReadNumber(const Node* parent, const char* name, int& field, SettingRange range)
{
    if (!parent)
        return;
    if (const Node* node = parent->first_node(name))
        field = std::clamp(LeadingInteger(std::string_view(node->value(), node->value_size())), range.min, range.max);
}

void ReadText(const Node* parent, const char* name, std::wstring& field)
{
    if (!parent)
        return;
    if (const Node* node = parent->first_node(name))
        field = Value(node);
}

const Node* Child(const Node* parent, const char* name)
{
    return parent ? parent->first_node(name) : nullptr;
}

void ReadTitles(const Node* root, ProjectFileRecord& record)
{
    const Node* titles = Child(root, "titles");
    if (!titles)
        return;
    for (const Node* title = titles->first_node("title"); title;
         title = title->next_sibling("title")) {
        ProjectFileTitle entry;
        // The alias is the first attribute, whatever its name.
        if (const auto* alias = title->first_attribute())
            entry.alias = Utf8ToWide(std::string_view(alias->value(), alias->value_size()));
        // Every child element is a chapter, whatever its name.
        for (const Node* chapter = title->first_node(); chapter; chapter = chapter->next_sibling()) {
            if (chapter->type() != rapidxml::node_element)
                continue;
            entry.chapters.push_back({Value(chapter->first_node("Label")),
                                      Value(chapter->first_node("FilePath"))});
        }
        record.titles.push_back(std::move(entry));
    }
}

void ReadRecord(const Node* root, ProjectFileRecord& record)
{
    ReadTitles(root, record);

    const Node* menu = Child(root, "menu");
    ReadNumber(menu, "TemplateNum", record.templateNum, kTemplateRange);
    ReadText(menu, "BackgroundMusic", record.backgroundMusic);
    ReadText(menu, "BackgroundImage", record.backgroundImage);

    const Node* setting = Child(root, "Setting");
    const Node* general = Child(setting, "General");
    ReadNumber(general, "capacity", record.capacity, kCapacityRange);
    ReadNumber(general, "Priority", record.priority, kPriorityRange);
    ReadNumber(general, "ThreadCount", record.threadCount, kThreadCountRange);
    ReadNumber(general, "PSNR", record.psnr, kFlagRange);
    ReadText(general, "Project", record.project);
    const Node* video = Child(setting, "Video");
    ReadNumber(video, "Format", record.format, kFormatRange);
    ReadNumber(video, "Encode", record.encode, kEncodeRange);
    ReadNumber(video, "Bitrate", record.videoBitrate, kVideoBitrateRange);
    ReadNumber(video, "Aspect", record.aspect, kAspectRange);
    ReadNumber(video, "isMP2", record.isMP2, kFlagRange);
    const Node* audio = Child(setting, "Audio");
    // The element's name is misspelt in every file ever saved; it stays so.
    ReadText(audio, "Volumn", record.volume);
    if (!record.volume.empty())
        record.volume = std::to_wstring(std::clamp(LeadingInteger(record.volume), kVolumeRange.min,
                                                   kVolumeRange.max));
    ReadNumber(audio, "Channels", record.channels, kChannelsRange);
    ReadNumber(audio, "Bitrate", record.audioBitrate, kAudioBitrateRange);
    const Node* playback = Child(setting, "Playback");
    ReadNumber(playback, "Finish", record.finish, kFinishRange);
    ReadNumber(playback, "Loop", record.loop, kFlagRange);

    const Node* burn = Child(root, "Burn");
    ReadNumber(burn, "ISO", record.iso, kFlagRange);
    ReadNumber(burn, "BurnDisc", record.burnDisc, kFlagRange);
    // Misspelt like "Volumn", and kept for the same reason.
    ReadText(burn, "DiscLable", record.discLabel);
    ReadText(burn, "ISOLabel", record.isoLabel);
}

ProjectFileReadStatus Read(const std::filesystem::path& path, ProjectFileRecord& record)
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

    ProjectFileRecord parsed;
    ReadRecord(root, parsed);
    record = std::move(parsed);
    return ProjectFileReadStatus::Opened;
}

} // namespace

ProjectFileRecord ReadProjectFile(const std::filesystem::path& path, ProjectFileReadStatus* status)
{
    ProjectFileRecord record;
    ProjectFileReadStatus result = Read(path, record);
    if (status)
        *status = result;
    return record;
}

std::string ProjectFileProblem(const std::filesystem::path& path, ProjectFileReadStatus status)
{
    const std::string name = "cannot read the project file " + path.string() + ": ";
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
    case ProjectFileReadStatus::TooLarge:
        return name + "it is larger than " + std::to_string(kMaxProjectFileBytes / (1024 * 1024)) + " MB";
    }
    return name + "it cannot be opened";
}
