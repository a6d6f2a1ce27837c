#include "authoring/chapter_pieces.h"

#include <algorithm>

std::vector<std::vector<long>> ChapterPieceStarts(const std::vector<ChapterLength>& chapters, size_t workers)
{
    std::vector<std::vector<long>> starts(chapters.size(), std::vector<long>{0});
    if (chapters.size() >= workers)
        return starts;
    long total = 0;
    for (const ChapterLength& c : chapters)
        total += std::max(0L, c.frames);
    const long share = (total + static_cast<long>(workers) - 1) / static_cast<long>(workers);
    for (size_t i = 0; i < chapters.size(); ++i) {
        const long gop = chapters[i].gop;
        if (gop <= 0 || chapters[i].frames <= 0)
            continue;
        const long piece = std::max(kMinPieceGops, (share + gop - 1) / gop) * gop;
        // Whole pieces, the remainder going to the last one.
        const long pieces = (chapters[i].frames + piece / 2) / piece;
        for (long p = 1; p < pieces; ++p)
            starts[i].push_back(p * piece);
    }
    return starts;
}
