// Hands a file to the desktop's preferred application (xdg-open), without a
// shell and without waiting for the application.
#pragma once

#include <filesystem>

// False when the file or xdg-open is missing or the launch fails.
bool OpenWithDesktop(const std::filesystem::path& file);
