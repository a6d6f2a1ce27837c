// How the chapters' video is shared out among the encoders. Long chapters are
// cut so that every free encoder has work: a chapter's video is encoded in
// pieces side by side, each a whole number of GOPs, and the pieces are joined
// byte by byte as a title's chapters are. The encodes make no B-frames, so
// every GOP is closed: a piece refers to nothing before it. Short chapters,
// more than there are encoders, are encoded several to one encoder run, as its
// start costs about as much as a short chapter's encode.
#pragma once

#include <cstddef>
#include <vector>

// The most chapters one encoder run holds: each keeps a decoder and an
// encoder of its own open for the whole run.
constexpr size_t kMostChaptersPerRun = 6;

// Pieces shorter than this many GOPs cost more in encoder starts and seeking
// than they win.
constexpr long kMinPieceGops = 5;

struct ChapterLength {
    long frames = 0; // about this many output frames; 0 for a chapter that runs alone, never cut
    int gop = 0;     // frames per GOP of its title
    // The source can be seeked in; one that cannot is encoded whole, but may
    // share an encoder run, which reads every chapter from its start.
    bool seekable = true;
};

// The output frame every piece of each chapter starts at (the first piece at
// 0; one piece for a chapter left whole), so that `workers` encoders share the
// frames about evenly. Chapters are cut only when there are fewer of them than
// workers: each seekable one into as many whole-GOP shares of the frames as it
// holds (rounded), never into pieces under kMinPieceGops GOPs, its GOPs dealt
// out evenly so that the pieces end together. The last piece, which holds the
// last, partial GOP, is at least half a piece long, which leaves room for a
// probed length a little longer than the video.
std::vector<std::vector<long>> ChapterPieceStarts(const std::vector<ChapterLength>& chapters, size_t workers);

// The chapters (indices into `chapters`, in order) each encoder run makes, so
// that `workers` runs side by side share the frames about evenly. Only with
// more chapters than workers do chapters share a run: neighbours whose frames
// fall into the same of `workers` equal parts of all frames (more parts when
// a run would hold over kMostChaptersPerRun chapters); a chapter longer than
// such a part, or of no frames, runs alone.
std::vector<std::vector<size_t>> ChapterRuns(const std::vector<ChapterLength>& chapters, size_t workers);
