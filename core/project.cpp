/*
 * Implements CProject's title list, its owned menu writer and the disc's texts; under Automatic
 * the TV standard follows the first title's first chapter rate.
 */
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
    // Any earlier owned writer is freed; m_menuWriter then points at the new one, or null.
    m_menuWriter = m_ownMenuWriter.get();
}

ZntString::CString CProject::GetAspectText() const
{
    return m_aspect == AspectRatio::Wide ? L"16:9" : L"4:3";
}

float CProject::GetAutomaticRate() const
{
    // No title, no chapter or a null one gives 0.
    if (m_titles.empty() || !m_titles.front() || m_titles.front()->m_chapters.empty() ||
        !m_titles.front()->m_chapters.front())
        return 0;
    return m_titles.front()->m_chapters.front()->m_frameRate;
}

bool CProject::IsPalDisc() const
{
    if (m_videoFormat == VideoFormat::Automatic)
        return AutomaticIsPal(GetAutomaticRate());
    return m_videoFormat == VideoFormat::Pal;
}

ZntString::CString CProject::GetTVSystemText() const
{
    return IsPalDisc() ? L"pal" : L"ntsc";
}
