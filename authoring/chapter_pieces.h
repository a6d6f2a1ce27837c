// Where long chapters are cut so that every free encoder has work: a chapter's
// video is encoded in pieces side by side, each a whole number of GOPs, and
// the pieces are joined byte by byte as a title's chapters are. The encodes
// make no B-frames, so every GOP is closed: a piece refers to nothing before it.
#pragma once

#include <cstddef>
#include <vector>

// Pieces shorter than this many GOPs cost more in encoder starts and seeking
// than they win.
constexpr long kMinPieceGops = 5;

struct ChapterLength {
    long frames = 0; // about this many output frames; 0 for a chapter never to cut
    int gop = 0;     // frames per GOP of its title
};

// The output frame every piece of each chapter starts at (the first piece at
// 0; one piece for a chapter left whole), so that `workers` encoders share the
// frames about evenly. Chapters are cut only when there are fewer of them than
// workers: each into as many whole-GOP shares of the frames as it holds
// (rounded), never into pieces under kMinPieceGops GOPs, its GOPs dealt out
// evenly so that the pieces end together. The last piece, which holds the
// last, partial GOP, is at least half a piece long, which leaves room for a
// probed length a little longer than the video.
std::vector<std::vector<long>> ChapterPieceStarts(const std::vector<ChapterLength>& chapters, size_t workers);
