/*
 * Gives Title a deep copy. The copy constructor and assignment copy every plain field and clone
 * each Chapter the title owns through Chapter's copy constructor, so two Titles never share a
 * Chapter.
 */
#include "core/title.h"

#include <memory>

namespace {

std::vector<std::unique_ptr<Chapter>> CloneChapters(const std::vector<std::unique_ptr<Chapter>>& chapters)
{
    std::vector<std::unique_ptr<Chapter>> copies;
    copies.reserve(chapters.size());
    for (const auto& chapter : chapters)
        copies.push_back(chapter ? std::make_unique<Chapter>(*chapter) : nullptr);
    return copies;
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
    m_chapters = CloneChapters(other.m_chapters);
}

Title& Title::operator=(const Title& other)
{
    if (this == &other)
        return *this;
    // The chapters are cloned before any field is assigned, so an allocation failure while cloning
    // leaves this Title as it was.
    std::vector<std::unique_ptr<Chapter>> chapters = CloneChapters(other.m_chapters);
    m_id = other.m_id;
    m_name = other.m_name;
    m_snapshot = other.m_snapshot;
    m_chapters = std::move(chapters);
    m_frameRate = other.m_frameRate;
    m_height = other.m_height;
    m_width = other.m_width;
    m_gopLength = other.m_gopLength;
    m_standard = other.m_standard;
    m_film = other.m_film;
    return *this;
}
