// Where the code of a loaded library lies, so that a module can find the
// programs installed beside it whichever program loaded it.
#pragma once

#include <filesystem>

// The file of the executable or shared library that holds `address` (a function
// or object of that library); empty when it cannot be told.
std::filesystem::path FileOfCodeAt(const void* address);
