// Moving a file to a new name without ever replacing a file already there:
// a rename that refuses an existing target, and across file systems a copy
// into a newly created file, after which the source is removed.
#pragma once

#include <filesystem>
#include <system_error>

// Moves the regular file `source` to `target`. Fails with
// std::errc::file_exists when `target` exists (a link included), and leaves
// `source` where it was on any failure. A copy across file systems keeps the
// permission bits; a partly written copy is removed again.
bool MoveFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target,
                       std::error_code& error);
