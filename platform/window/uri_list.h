// The file paths in a text/uri-list, the form in which X clients hand over
// dragged files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The local files the list names, in its order: file:// URIs (with an empty or
// "localhost" host) percent-decoded to the bytes of their paths. Comment lines,
// other schemes, other hosts and malformed escapes are skipped.
std::vector<std::string> FilesOfUriList(std::string_view list);
