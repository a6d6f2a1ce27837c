/*
 * Keeps two chapter facts as integers in the media information: the display aspect in
 * ten-thousandths and the encoded duration in milliseconds. ChapterMarksText adds the durations up
 * to place each chapter's start in the joined title.
 */
#include "core/chapter_media.h"

#include "platform/system/format.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

// Slots of SourceMediaInfo used here; the rest stay the probe's.
namespace {
std::int32_t& AspectSlot(Chapter& c) { return c.m_mediaInfo.numbers4[0]; }
std::int32_t AspectSlot(const Chapter& c) { return c.m_mediaInfo.numbers4[0]; }
std::int32_t& DurationSlot(Chapter& c) { return c.m_mediaInfo.numbers4[1]; }
std::int32_t DurationSlot(const Chapter& c) { return c.m_mediaInfo.numbers4[1]; }

// For 3725500 ms: "1:02:05.500"; for 2000 ms: "0:02.000".
std::wstring ClockText(long long ms)
{
    const long long h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, f = ms % 1000;
    if (h > 0)
        return FormatW(L"%lld:%02lld:%02lld.%03lld", h, m, s, f);
    return FormatW(L"%lld:%02lld.%03lld", m, s, f);
}
} // namespace

void SetChapterDisplayAspect(Chapter& chapter, double aspect)
{
    // 16:9 is 1.77777..., stored as 17778; zero or negative is stored as 0.
    AspectSlot(chapter) = aspect > 0 ? static_cast<std::int32_t>(std::lround(aspect * 10000)) : 0;
}

double GetChapterDisplayAspect(const Chapter& chapter)
{
    return AspectSlot(chapter) > 0 ? AspectSlot(chapter) / 10000.0 : 0;
}

// Skips to the first digit, so "DAR 16:9" parses like "16:9"; a zero numerator or denominator
// gives 0.
double ParseDisplayAspect(const std::wstring& text)
{
    const wchar_t* p = text.c_str();
    while (*p && !std::iswdigit(*p))
        ++p;
    unsigned long num = 0, den = 0;
    if (std::swscanf(p, L"%lu:%lu", &num, &den) != 2 || num == 0 || den == 0)
        return 0;
    return static_cast<double>(num) / static_cast<double>(den);
}

void SetChapterDuration(Chapter& chapter, double seconds)
{
    DurationSlot(chapter) = seconds > 0 ? static_cast<std::int32_t>(std::lround(seconds * 1000)) : 0;
}

double GetChapterDuration(const Chapter& chapter)
{
    return DurationSlot(chapter) / 1000.0;
}

std::wstring ChapterMarksText(const Title& title)
{
    std::wstring text;
    long long start = 0;
    // Starting below 0 makes the first mark at 0:00.000 always written.
    long long marked = -1;
    for (const auto& chapter : title.m_chapters) {
        // A chapter of unknown length gives no mark of its own rather than two
        // marks at one place.
        if (start > marked) {
            if (!text.empty())
                text += L",";
            text += ClockText(start);
            marked = start;
        }
        if (chapter)
            start += DurationSlot(*chapter);
    }
    // Empty text arises only for a title without chapters.
    return text.empty() ? L"0:00.000" : text;
}
