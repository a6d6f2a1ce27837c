/*
 * Loads the template list file into shared templates. A template the writer cannot use is left
 * out, and its id and message are recorded. The object keeps a selection plus the user's
 * background picture and music. Each IMenuWriter method builds a new CMenuChoiceWriter from
 * Choice(), so the work runs on a snapshot that later selections do not change. SelectTemplate
 * does nothing until LoadFromFile has succeeded.
 */
#include "ui/menu/menu_template_manager.h"

#include "core/xml_nesting.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf16.h"
#include "platform/system/utf8.h"

#include <fstream>
#include <system_error>

namespace {

// The path kept for the page, in the platform's 260-byte limit.
constexpr size_t kMaxPathBytes = 259;

// Far above what a list of templates needs (the shipped one has 7 KB, 4 levels).
constexpr size_t kMaxTemplateListBytes = 4 * 1024 * 1024;
// Checked before parsing, because rapidxml recurses once per nesting level.
constexpr int kMaxTemplateListDepth = 64;

} // namespace

CMenuTemplateManager::CMenuTemplateManager()
{
    // Gives a new manager the same empty state that Clear leaves.
    Clear();
}

CMenuTemplateManager::~CMenuTemplateManager()
{
    Clear();
}

// The path and the background picture and music are kept. Templates still held by a build's
// MenuChoice stay alive after the list drops them.
void CMenuTemplateManager::Clear()
{
    m_templates.clear();
    m_leftOut.clear();
    m_loaded = false;
    m_selectedId = -1;
    m_selectedTemplate = nullptr;
}

void CMenuTemplateManager::SetMenuBackground(const std::wstring& image, const std::wstring& music)
{
    m_backgroundImage = image;
    m_backgroundMusic = music;
}

int CMenuTemplateManager::LoadFromFile(const std::wstring& path)
{
    if (path.empty()) {
        OutputDebugStringW(L"### Error: LoadFromFile() param invalid! \n");
        return 0;
    }
    std::filesystem::path file(WideToUtf8(path));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        OutputDebugStringW(L"### Error: The Menu Template file does't exist !\n");
        return 0;
    }
    // The path is kept before the size checks so that their messages can name it. It is cut to at
    // most kMaxPathBytes bytes.
    m_path = std::string(Utf8Prefix(WideToUtf8(path), kMaxPathBytes));

    // The list is read whole and parsed by a parser that descends once per
    // level: a huge or deep file would exhaust memory or the stack.
    const auto size = std::filesystem::file_size(file, ec);
    // This refuses a missing size, a directory or other non-regular file, and anything over 4 MB.
    if (ec || !std::filesystem::is_regular_file(file, ec) || size > kMaxTemplateListBytes) {
        OutputDebugStringW(FormatW(L"### Error: Template list %hs is not a file of at most %d bytes\n", m_path.c_str(),
            static_cast<int>(kMaxTemplateListBytes)).c_str());
        return 0;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return 0;
    std::string bytes;
    // One byte more than the limit is requested. A file that grew after the size check then reads
    // more than the limit and is refused, instead of being cut short silently.
    bytes.resize(kMaxTemplateListBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<size_t>(in.gcount()) > kMaxTemplateListBytes)
        return 0;
    bytes.resize(static_cast<size_t>(in.gcount()));
    // rapidxml parses in place and needs the text NUL-terminated.
    std::string text = Utf16LeToUtf8(bytes);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    // The depth is checked on the raw text before rapidxml recurses into it.
    if (!XmlNestingWithin(buffer.data(), kMaxTemplateListDepth)) {
        OutputDebugStringW(FormatW(L"### Error: Template list %hs nests deeper than %d levels\n", m_path.c_str(),
            kMaxTemplateListDepth).c_str());
        return 0;
    }

    rapidxml::xml_document<char> document;
    try {
        // rapidxml throws parse_error on malformed text; the load then fails with the parser's
        // message.
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        OutputDebugStringW(FormatW(L"### Error: Template list %hs: %hs\n", m_path.c_str(), e.what()).c_str());
        return 0;
    }
    // The templates are the element children of the document's first node.
    XmlNode* root = document.first_node();
    if (!root)
        return 0;

    for (XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        auto menuTemplate = std::make_unique<CMenuTemplate>();
        // A template that cannot be parsed fails the load without setting m_loaded. Templates
        // already added stay in the list.
        if (!menuTemplate->Parse(child))
            return 0;
        // GeometryProblem runs only for templates whose names are plain. Each left-out template
        // produces a message such as: the menu template "X" (id 3) cannot make a menu: it has no
        // thumbnail slot.
        std::wstring problem = menuTemplate->PathProblem();
        if (problem.empty())
            problem = menuTemplate->GeometryProblem();
        if (!problem.empty()) {
            m_leftOut.emplace_back(menuTemplate->m_id, "the menu template \"" + WideToUtf8(menuTemplate->m_name) +
                "\" (id " + std::to_string(menuTemplate->m_id) + ") cannot make a menu: " + WideToUtf8(problem));
            OutputDebugStringW(FormatW(L"### Error: %hs.\n", m_leftOut.back().second.c_str()).c_str());
            continue;
        }
        m_templates.push_back(std::move(menuTemplate));
    }
    // m_loaded is set only after every child has been read.
    m_loaded = true;
    return 1;
}

CMenuTemplate* CMenuTemplateManager::FindTemplate(int id) const
{
    // When ids repeat, the first template with the id wins.
    for (const auto& t : m_templates) {
        if (t->m_id == id)
            return t.get();
    }
    return nullptr;
}

std::string CMenuTemplateManager::TemplateProblem(int id) const
{
    // A loaded template takes precedence over a left-out entry with the same id.
    if (FindTemplate(id))
        return {};
    for (const auto& [leftOutId, problem] : m_leftOut) {
        if (leftOutId == id)
            return problem;
    }
    return "there is no menu template with id " + std::to_string(id) + " in " + m_path;
}

std::string CMenuTemplateManager::MenuProblem(const CProject& project) const
{
    return CMenuChoiceWriter(Choice()).MenuProblem(project);
}

void CMenuTemplateManager::SelectTemplate(int id)
{
    if (!m_loaded)
        return;
    // Selecting the current template again is a no-op.
    if (m_selectedTemplate && m_selectedTemplate->m_id == id)
        return;
    if (CMenuTemplate* t = FindTemplate(id)) {
        m_selectedId = id;
        m_selectedTemplate = t;
    }
}

MenuChoice CMenuTemplateManager::Choice() const
{
    // With no selection, Shared finds no owner, so the choice has no template and the writer makes
    // only the authoring file.
    MenuChoice choice{Shared(m_selectedTemplate), MenuBackgroundImage(), MenuBackgroundMusic()};
    return choice;
}

std::shared_ptr<const CMenuTemplate> CMenuTemplateManager::Shared(const CMenuTemplate* menuTemplate) const
{
    // The owner is found by pointer. The list's shared_ptr<CMenuTemplate> converts to a pointer to
    // const.
    for (const auto& t : m_templates)
        if (t.get() == menuTemplate)
            return t;
    return nullptr;
}

bool CMenuTemplateManager::GenerateMenuFiles(CProject* project)
{
    // Each call takes a fresh Choice(), so the selection at call time is what gets written.
    return CMenuChoiceWriter(Choice()).GenerateMenuFiles(project);
}

std::function<bool()> CMenuTemplateManager::PrepareMenuFiles(CProject* project)
{
    return CMenuChoiceWriter(Choice()).PrepareMenuFiles(project);
}

bool CMenuTemplateManager::WriteAuthoringFile(CProject* project)
{
    return CMenuChoiceWriter(Choice()).WriteAuthoringFile(project);
}
