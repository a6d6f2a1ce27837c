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
        const long frames = chapters[i].frames;
        if (gop <= 0 || frames <= 0 || !chapters[i].seekable)
            continue;
        // Pieces of about a share in whole GOPs; a chapter of less than one and a
        // half of them is left whole, as the encoder's own threads fill the
        // processors it leaves.
        const long piece = std::max(kMinPieceGops, (share + gop - 1) / gop) * gop;
        const long gops = (frames + gop - 1) / gop;
        const long pieces = std::min((frames + piece / 2) / piece, gops / kMinPieceGops);
        // The first `longer` pieces get one GOP more than the others.
        const long longer = pieces > 0 ? gops % pieces : 0;
        long start = 0;
        for (long p = 1; p < pieces; ++p) {
            start += (gops / pieces + (p <= longer ? 1 : 0)) * gop;
            starts[i].push_back(start);
        }
    }
    return starts;
}

std::vector<std::vector<size_t>> ChapterRuns(const std::vector<ChapterLength>& chapters, size_t workers)
{
    std::vector<std::vector<size_t>> runs;
    const bool shared = chapters.size() > std::max<size_t>(1, workers);
    long long total = 0;
    for (const ChapterLength& c : chapters)
        total += std::max(0L, c.frames);
    const long long parts = static_cast<long long>(
        std::max(workers, (chapters.size() + kMostChaptersPerRun - 1) / kMostChaptersPerRun));
    long long before = 0;
    long long lastPart = -1;
    for (size_t i = 0; i < chapters.size(); ++i) {
        const long frames = chapters[i].frames;
        // The part holding the chapter's middle frame; none for a chapter of
        // more than a part, which fills a run by itself.
        const bool fits = frames > 0 && frames * parts <= total;
        const long long part = fits ? (2 * before + frames) * parts / (2 * total) : -1;
        const bool joins = shared && part >= 0 && part == lastPart && runs.back().size() < kMostChaptersPerRun;
        if (!joins)
            runs.emplace_back();
        runs.back().push_back(i);
        lastPart = part;
        before += std::max(0L, frames);
    }
    return runs;
}
