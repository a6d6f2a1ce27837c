// Module libraries loaded at run time. A name "X.dll" stands for the shared
// object "X.so" in the same folder; the export the system reaches "by ordinal 1"
// is the extern "C" symbol DllCreateObject.
#pragma once

#include "platform/system/types.h"

#include <filesystem>
#include <string>

// The shared-object path a library name stands for ("X.dll" -> "X.so").
std::filesystem::path LibraryFilePath(const std::wstring& path);

// Loads the library (dlopen with RTLD_NOW | RTLD_LOCAL); null when it cannot be
// loaded. The reason is kept for LastLibraryError.
HMODULE LoadLibraryW(const std::wstring& path);
// Loads a library the operating system provides ("libfoo.so.0") as the dynamic
// loader finds it in the system's folders; null when it cannot. Names with a
// folder part are refused: those go through LoadLibraryW. The loader's reason
// for a failure goes to the debugger output.
HMODULE LoadSystemLibrary(const std::string& soname);
// The address of the named export, or null.
void* GetProcAddress(HMODULE library, const char* name);
// The export the platform numbers 1: DllCreateObject. Null for other ordinals.
void* GetProcAddressByOrdinal(HMODULE library, int ordinal);
BOOL FreeLibrary(HMODULE library);
// The full path of a loaded library; empty for a null or unknown handle.
std::wstring GetModuleFileNameW(HMODULE library);
// The full path of the program file or loaded library that holds `address`
// (a function or object of it); the program file when it cannot be told.
std::filesystem::path ModuleFileOfAddress(const void* address);
// The loader's message for the last failure of LoadLibraryW on this thread.
std::wstring LastLibraryError();

inline constexpr const char* kOrdinalOneExport = "DllCreateObject";
