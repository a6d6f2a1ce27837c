/*
 * Opens a library by bare shared-object name with dlopen, binding every symbol at once and keeping
 * them local; on failure dlerror's text goes to the debug output.
 */
#include "platform/system/system_library.h"

#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <dlfcn.h>

HMODULE LoadSystemLibrary(const std::string& soname)
{
    if (soname.empty() || soname.find('/') != std::string::npos)
        return nullptr;
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        OutputDebugStringW(Utf8ToWide(why ? why : ("cannot load " + soname).c_str()).c_str());
    }
    return handle;
}
