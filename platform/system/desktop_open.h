// Hands a file to the desktop's preferred application (xdg-open), without a
// shell and without waiting for the application.
#pragma once

#include <filesystem>

// False when the file or xdg-open is missing or the launch fails.
bool OpenWithDesktop(const std::filesystem::path& file);

// Opens an http or https address in the user's browser (xdg-open). False for
// any other scheme, an address with blanks or control characters, or when the
// launch fails.
bool OpenUrlWithDesktop(const std::string& url);
