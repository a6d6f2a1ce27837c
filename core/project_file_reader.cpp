#include "core/project_file.h"

#include "platform/system/utf8.h"

#include <rapidxml/rapidxml.hpp>

#include <climits>
#include <fstream>
#include <iterator>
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
    return Utf8ToWide(std::string_view(node->value(), node->value_size()));
}

// The decimal integer at the start of the text, like the C library's atoi but
// limited to the range of int; 0 when the text does not start with one.
int LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

void ReadNumber(const Node* parent, const char* name, int& field)
{
    if (!parent)
        return;
    if (const Node* node = parent->first_node(name))
        field = LeadingInteger(std::string_view(node->value(), node->value_size()));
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
    ReadNumber(menu, "TemplateNum", record.templateNum);
    ReadText(menu, "BackgroundMusic", record.backgroundMusic);
    ReadText(menu, "BackgroundImage", record.backgroundImage);

    const Node* setting = Child(root, "Setting");
    const Node* general = Child(setting, "General");
    ReadNumber(general, "capacity", record.capacity);
    ReadNumber(general, "Priority", record.priority);
    ReadNumber(general, "ThreadCount", record.threadCount);
    ReadNumber(general, "PSNR", record.psnr);
    ReadText(general, "Project", record.project);
    const Node* video = Child(setting, "Video");
    ReadNumber(video, "Format", record.format);
    ReadNumber(video, "Encode", record.encode);
    ReadNumber(video, "Bitrate", record.videoBitrate);
    ReadNumber(video, "Aspect", record.aspect);
    ReadNumber(video, "isMP2", record.isMP2);
    const Node* audio = Child(setting, "Audio");
    ReadText(audio, "Volumn", record.volume);
    ReadNumber(audio, "Channels", record.channels);
    ReadNumber(audio, "Bitrate", record.audioBitrate);
    const Node* playback = Child(setting, "Playback");
    ReadNumber(playback, "Finish", record.finish);
    ReadNumber(playback, "Loop", record.loop);

    const Node* burn = Child(root, "Burn");
    ReadNumber(burn, "ISO", record.iso);
    ReadNumber(burn, "BurnDisc", record.burnDisc);
    ReadText(burn, "DiscLable", record.discLabel);
    ReadText(burn, "ISOLabel", record.isoLabel);
}

ProjectFileReadStatus Read(const std::filesystem::path& path, ProjectFileRecord& record)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return ProjectFileReadStatus::NotFound;
    if (std::filesystem::is_directory(path, error))
        return ProjectFileReadStatus::Unreadable;

    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ProjectFileReadStatus::Unreadable;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return ProjectFileReadStatus::Unreadable;

    // rapidxml parses in place and stops at the first zero byte.
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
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
