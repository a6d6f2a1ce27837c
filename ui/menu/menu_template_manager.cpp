#include "ui/menu/menu_template_manager.h"

#include "core/project.h"
#include "core/work_folder.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf16.h"
#include "platform/system/utf8.h"
#include "ui/menu/menu_writer.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The path kept for the page, in the platform's 260-byte limit.
constexpr size_t kMaxPathBytes = 259;

} // namespace

CMenuTemplateManager::CMenuTemplateManager()
{
    Clear();
}

CMenuTemplateManager::~CMenuTemplateManager()
{
    Clear();
}

void CMenuTemplateManager::Clear()
{
    m_templates.clear();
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
    m_path = std::string(Utf8Prefix(WideToUtf8(path), kMaxPathBytes));

    std::ifstream in(file, std::ios::binary);
    if (!in)
        return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rapidxml parses in place and needs the text NUL-terminated.
    std::string text = Utf16LeToUtf8(bytes);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');

    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        OutputDebugStringW(FormatW(L"### Error: Template list %hs: %hs\n", m_path.c_str(), e.what()).c_str());
        return 0;
    }
    XmlNode* root = document.first_node();
    if (!root)
        return 0;

    for (XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        auto menuTemplate = std::make_unique<CMenuTemplate>();
        if (!menuTemplate->Parse(child))
            return 0;
        std::wstring problem = menuTemplate->PathProblem();
        if (problem.empty())
            problem = menuTemplate->GeometryProblem();
        if (!problem.empty()) {
            OutputDebugStringW(FormatW(L"### Error: Menu template \"%s\" (id %d) left out: %s.\n",
                menuTemplate->m_name.c_str(), menuTemplate->m_id, problem.c_str()).c_str());
            continue;
        }
        m_templates.push_back(std::move(menuTemplate));
    }
    m_loaded = true;
    return 1;
}

CMenuTemplate* CMenuTemplateManager::FindTemplate(int id) const
{
    for (const auto& t : m_templates) {
        if (t->m_id == id)
            return t.get();
    }
    return nullptr;
}

void CMenuTemplateManager::SelectTemplate(int id)
{
    if (!m_loaded)
        return;
    if (m_selectedTemplate && m_selectedTemplate->m_id == id)
        return;
    if (CMenuTemplate* t = FindTemplate(id)) {
        m_selectedId = id;
        m_selectedTemplate = t;
    }
}

bool CMenuTemplateManager::GenerateMenuFiles(CProject* project)
{
    if (!project)
        return false;
    // A build names its own work folder; the module that runs it keeps its own
    // record of it, apart from this program's.
    if (!project->m_workFolder.empty())
        return WriteMenuFiles(m_selectedTemplate, MenuBackgroundImage(), MenuBackgroundMusic(), *project,
            project->m_workFolder, ProgramFolder());
    if (!EnsureMenuWorkFolder()) {
        OutputDebugStringW(FormatW(L"### Error: the work folder %hs cannot be used\n", MenuWorkFolder().c_str()).c_str());
        return false;
    }
    return WriteMenuFiles(m_selectedTemplate, MenuBackgroundImage(), MenuBackgroundMusic(), *project,
        MenuWorkFolder(), ProgramFolder());
}
