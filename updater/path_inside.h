// Paths named by update files, held inside the folder they belong to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// `relative` (either separator) below `folder`, as an absolute path, when it is
// a plain relative path (not absolute, no drive, no "..", no control
// characters) whose canonical form is the path itself: no symbolic link on the
// way or at its end can lead elsewhere. Empty otherwise, and for the folder itself.
std::optional<std::filesystem::path> PathInsideFolder(const std::filesystem::path& folder,
                                                      const std::wstring& relative);

// A file name as an update file writes it: `placeholder` ("<app>") stands for
// `folder`. Only a name that then lies inside `folder` (as PathInsideFolder
// judges) is given back.
std::optional<std::filesystem::path> AppPathInsideFolder(const std::filesystem::path& folder,
                                                         const std::wstring& name,
                                                         const std::wstring& placeholder = L"<app>");
