// Media files made once at test time and shared by the test programs that run
// side by side: each is made under a name of the making process and put in
// place only when no other process has put one there first.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

// `folder`/`name`, made by `make` into the path it is given (which keeps the
// name's extension) unless it is there already; empty when `make` fails. A
// clip in place is never replaced: a test may be reading it, and a build
// counts a replaced source as one changed under it.
std::filesystem::path SharedClip(const std::filesystem::path& folder, const std::string& name,
                                 const std::function<bool(const std::filesystem::path& partial)>& make);
