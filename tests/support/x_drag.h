// A second X client that drags files onto the screen as a file manager does
// (XDND version 5): it offers them as text/uri-list, moves over a point and
// drops there, and answers the target's request for the list.
#pragma once

#include "platform/system/types.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct DragResult {
    bool accepted = false;  // the target's status at the point accepted the drag
    bool finished = false;  // the target sent XdndFinished for the drop
    bool done = false;      // ...and reported the drop as carried out
    std::string error;      // why the drag stopped short, when it did
};

// Drags `files` (absolute paths) onto the screen point. It waits for the
// target's answers, up to `limit` in all; the target's program must handle
// its events meanwhile (another thread or process).
DragResult DragFilesOnto(POINT screen, const std::vector<std::filesystem::path>& files,
                         std::chrono::milliseconds limit = std::chrono::seconds(20));

// The text/uri-list of files: one file:// URI each, with every byte outside
// the unreserved set and '/' percent-encoded, lines ended by CR LF.
std::string UriListOf(const std::vector<std::filesystem::path>& files);
