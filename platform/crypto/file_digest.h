// The SHA-256 digest of a file's bytes, to compare a download with the digest
// a signed description pins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Lower-case hexadecimal; empty when the file cannot be read.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& file);
