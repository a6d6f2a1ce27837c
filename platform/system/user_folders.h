// The user's own folders: home and the per-user configuration folder.
#pragma once

#include <filesystem>

// $HOME when set to an absolute path, else the password database's home folder;
// empty when neither is known.
std::filesystem::path HomeFolder();
// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
std::filesystem::path UserConfigFolder();
// $XDG_CACHE_HOME when set to an absolute path, else ~/.cache.
std::filesystem::path UserCacheFolder();
