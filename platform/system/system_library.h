// Libraries the operating system provides, loaded by their shared-object name
// (not from the program folder like the system's own modules).
#pragma once

#include "platform/system/types.h"

#include <string>

// Loads "libfoo.so.0" as the dynamic loader finds it in the system's library
// folders; null when it cannot. Names with a folder part are refused: those go
// through LoadLibraryW. Bind with GetProcAddress, free with FreeLibrary. The
// loader's reason for a failure goes to the debugger output.
HMODULE LoadSystemLibrary(const std::string& soname);
