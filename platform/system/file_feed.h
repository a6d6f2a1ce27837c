// Files fed one after another into a pipe as one stream, each removed from
// its disk once it has gone in whole, and the part of it already fed given
// back to the disk on the way, so that a stream passed on to a reader never
// takes its room twice.
#pragma once

#include "platform/system/pipe_end.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FileFeedResult {
    enum Outcome {
        Done,       // every file went in and is gone; the pipe is closed
        Stopped,    // `stop` was set
        ReadFailed, // a file could not be read: `file` is its index, `error` why
        ReaderGone, // the reader closed its end before all was in
    };
    Outcome outcome = Done;
    size_t file = 0;
    std::string error;
};

// Writes `files` in order into `pipe` and closes it. `stop` is asked between
// blocks; `fed` counts the bytes written. A file's written part is freed only
// where its file system can free part of a file.
FileFeedResult FeedFiles(const std::vector<std::filesystem::path>& files, PipeEnd pipe, const std::atomic<bool>& stop,
                         std::atomic<std::uint64_t>& fed);
