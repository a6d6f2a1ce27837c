#include "core/project.h"

CProject::~CProject()
{
    for (Title* title : m_titles)
        delete title;
}

void CProject::AddTitle(Title* title)
{
    if (!title)
        return;
    m_titles.push_back(title);
    m_menuEntries.push_back(TitleEntry{title->m_id, title->m_snapshot, title->m_name});
}

ZntString::CString CProject::GetAspectText() const
{
    return m_aspect == 1 ? L"16:9" : L"4:3";
}

ZntString::CString CProject::GetTVSystemText() const
{
    return m_videoFormat == 0 ? L"pal" : L"ntsc";
}
