/*
 * Maps the platform's library calls onto the dynamic loader: a library name becomes a
 * shared-object path, opened with dlopen, and its exports, file path and load errors are answered
 * from dlsym, dlinfo, dladdr and a per-thread error text that LoadLibraryW fills and
 * LastLibraryError reads back.
 */
#include "platform/system/library.h"

#include "platform/system/process_info.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <dlfcn.h>
#include <link.h>


namespace {
// Per thread on purpose: the last error is the calling thread's.
thread_local std::wstring t_lastError;
} // namespace

std::filesystem::path LibraryFilePath(const std::wstring& path)
{
    std::wstring p = path;
    // The suffix test ignores case, so "Codec.DLL" becomes "Codec.so"; any other name is kept as
    // given.
    if (EndsWithNoCase(p, L".dll"))
        p.replace(p.size() - 4, 4, L".so");
    return std::filesystem::path(WideToUtf8(p));
}

HMODULE LoadLibraryW(const std::wstring& path)
{
    if (path.empty()) {
        t_lastError = L"empty library path";
        return nullptr;
    }
    std::filesystem::path file = LibraryFilePath(path);
    // A bare name would make dlopen search the system's folders; the system only
    // loads libraries by their place, so a relative name means the current folder.
    std::error_code ec;
    if (file.is_relative())
        file = std::filesystem::absolute(file, ec);
    // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
    // and not at a later call; RTLD_LOCAL keeps its symbols from resolving those of libraries
    // loaded after it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        t_lastError = Utf8ToWide(why ? why : "cannot load library");
    }
    return handle;
}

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

void* GetProcAddress(HMODULE library, const char* name)
{
    if (!library || !name)
        return nullptr;
    return dlsym(library, name);
}

void* GetProcAddressByOrdinal(HMODULE library, int ordinal)
{
    // Only ordinal 1 has a name to look up; every other ordinal answers null without touching the
    // library.
    return ordinal == 1 ? GetProcAddress(library, kOrdinalOneExport) : nullptr;
}

BOOL FreeLibrary(HMODULE library)
{
    return library && dlclose(library) == 0 ? TRUE : FALSE;
}

std::wstring GetModuleFileNameW(HMODULE library)
{
    if (!library)
        return {};
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return Utf8ToWide(map->l_name);
}

std::filesystem::path ModuleFileOfAddress(const void* address)
{
    Dl_info info{};
    // Only an absolute file name is taken; a failed lookup or a relative name falls back to the
    // program file.
    if (address && dladdr(address, &info) != 0 && info.dli_fname && info.dli_fname[0] == '/')
        return std::filesystem::path(info.dli_fname);
    return ProgramFile();
}

std::wstring LastLibraryError()
{
    return t_lastError;
}
