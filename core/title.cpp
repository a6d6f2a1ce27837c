#include "core/title.h"

#include <memory>

namespace {

std::vector<Chapter*> CloneChapters(const std::vector<Chapter*>& chapters)
{
    std::vector<std::unique_ptr<Chapter>> copies;
    copies.reserve(chapters.size());
    for (const Chapter* chapter : chapters)
        copies.push_back(chapter ? std::make_unique<Chapter>(*chapter) : nullptr);
    std::vector<Chapter*> result;
    result.reserve(copies.size());
    for (auto& copy : copies)
        result.push_back(copy.release());
    return result;
}

void DeleteChapters(std::vector<Chapter*>& chapters)
{
    for (Chapter* chapter : chapters)
        delete chapter;
    chapters.clear();
}

} // namespace

Title::Title(const Title& other)
    : m_id(other.m_id),
      m_name(other.m_name),
      m_snapshot(other.m_snapshot),
      m_frameRate(other.m_frameRate),
      m_height(other.m_height),
      m_width(other.m_width),
      m_gopLength(other.m_gopLength),
      m_standard(other.m_standard),
      m_film(other.m_film)
{
    // Last, so that nothing after it can throw and leak the copies.
    m_chapters = CloneChapters(other.m_chapters);
}

Title& Title::operator=(const Title& other)
{
    if (this == &other)
        return *this;
    std::vector<Chapter*> chapters = CloneChapters(other.m_chapters);
    m_id = other.m_id;
    m_name = other.m_name;
    m_snapshot = other.m_snapshot;
    DeleteChapters(m_chapters);
    m_chapters = std::move(chapters);
    m_frameRate = other.m_frameRate;
    m_height = other.m_height;
    m_width = other.m_width;
    m_gopLength = other.m_gopLength;
    m_standard = other.m_standard;
    m_film = other.m_film;
    return *this;
}

Title::~Title()
{
    DeleteChapters(m_chapters);
}
