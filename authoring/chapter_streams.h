// Where a chapter's sound begins against its picture: phones write sound that
// starts later than the picture, recorders sound that starts earlier.
#pragma once

class Chapter;

struct ChapterStreams {
    // Seconds from the chapter's first picture, as its video encode makes it,
    // to its sound's start (negative when the sound starts first); 0 when the
    // source does not tell.
    double soundDelay = 0;
    // The source has no index to seek by: its video cannot be encoded in
    // pieces that start at a seek.
    bool unseekable = false;
};

ChapterStreams ReadChapterStreams(const Chapter& chapter);
