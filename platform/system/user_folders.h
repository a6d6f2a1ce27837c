// The user's own folders: home, the per-user configuration folder and the
// documents and pictures folders.
#pragma once

#include <filesystem>

// $HOME when set to an absolute path, else the password database's home folder;
// empty when neither is known.
std::filesystem::path HomeFolder();
// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
std::filesystem::path UserConfigFolder();
// $XDG_CACHE_HOME when set to an absolute path, else ~/.cache.
std::filesystem::path UserCacheFolder();
// The documents folder of the XDG user folders (XDG_DOCUMENTS_DIR in
// user-dirs.dirs of the configuration folder), else ~/Documents; empty when no
// home folder is known. The folder is not created here.
std::filesystem::path UserDocumentsFolder();
// The pictures folder of the XDG user folders (XDG_PICTURES_DIR), else
// ~/Pictures; empty when no home folder is known. Not created here.
std::filesystem::path UserPicturesFolder();
