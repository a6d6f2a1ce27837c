#include "core/project.h"

void CProject::AddTitle(Title* title)
{
    if (!title)
        return;
    m_titles.emplace_back(title);
    m_menuEntries.push_back(TitleEntry{title->m_id, title->m_snapshot, title->m_name});
}

void CProject::SetMenuWriter(std::unique_ptr<IMenuWriter> writer)
{
    m_ownMenuWriter = std::move(writer);
    m_menuWriter = m_ownMenuWriter.get();
}

ZntString::CString CProject::GetAspectText() const
{
    return m_aspect == AspectRatio::Wide ? L"16:9" : L"4:3";
}

ZntString::CString CProject::GetTVSystemText() const
{
    return m_videoFormat == VideoFormat::Pal ? L"pal" : L"ntsc";
}
