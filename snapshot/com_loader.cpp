/*
 * Creates objects by class id from libraries listed in a configuration file, and falls back to
 * CoCreateInstance. ComLoaderInit makes the one process-wide loader, whose file is the owner
 * module's path plus ".cfg". ComLoaderCreateInstance asks that loader first. ComLoaderTerm frees
 * the kept libraries that allow it and then drops the loader. A library stays loaded from the
 * first object it yields until that point.
 */
#include "snapshot/com_loader.h"

#include "platform/media/class_registry.h"
#include "platform/system/library.h"
#include "platform/system/process_info.h"
#include "platform/system/profile.h"
#include "platform/system/utf8.h"

#include <memory>
#include <new>

namespace {

using DllGetClassObjectFunc = HRESULT (*)(const CLSID& clsid, const IID& iid, void** out);
using DllCanUnloadNowFunc = HRESULT (*)();

std::unique_ptr<ConfigComLoader>& TheLoader()
{
    // The single loader: Init creates it and Term resets it.
    static std::unique_ptr<ConfigComLoader> loader;
    return loader;
}

// Longest value the configuration may give for a library path.
constexpr size_t kMaxLibraryPath = 259;

} // namespace

ConfigComLoader::ConfigComLoader(std::filesystem::path configPath) : m_configPath(std::move(configPath)) {}

ConfigComLoader::~ConfigComLoader() = default;

HRESULT ConfigComLoader::CreateFromConfig(const CLSID* clsid, IUnknown* outer, DWORD context, const IID* iid, void** out)
{
    if (!clsid)
        return E_POINTER;
    // The class id's string form is the key under the servers section.
    std::wstring key = GuidToString(*clsid);
    std::wstring value = GetPrivateProfileStringW(kComServersSection, key, L"", m_configPath);
    if (value.size() > kMaxLibraryPath)
        value.resize(kMaxLibraryPath);
    // With no entry, ComLoaderCreateInstance goes on to the system's registration.
    if (value.empty())
        return REGDB_E_CLASSNOTREG;
    HMODULE library = nullptr;
    std::string path = WideToUtf8(value);
    HRESULT hr = CreateFromDll(path.c_str(), &library, clsid, outer, context, iid, out, m_configPath.parent_path());
    // The handle is set only when an object was made, so only those libraries are kept.
    if (library)
        m_keptLibraries.push_back(library);
    return hr;
}

void ConfigComLoader::FreeUnusedServers()
{
    for (HMODULE& library : m_keptLibraries) {
        if (!library)
            continue;
        auto canUnload = reinterpret_cast<DllCanUnloadNowFunc>(GetProcAddress(library, "DllCanUnloadNow"));
        // A freed slot becomes null, so a later pass skips it.
        if (canUnload && canUnload() == S_OK) {
            FreeLibrary(library);
            library = nullptr;
        }
    }
}

HRESULT CreateFromDll(const char* path, HMODULE* module, const CLSID* clsid, IUnknown* outer, DWORD, const IID* iid,
                      void** out, const std::filesystem::path& baseFolder)
{
    // The context argument plays no part in loading from a library.
    if (!path || !*path || !out)
        return E_INVALIDARG;
    if (!module)
        return E_FAIL;
    if (!clsid || !iid)
        return E_POINTER;
    // A relative path names a library beside the configuration file, not one
    // wherever the loader's search order happens to find it.
    std::filesystem::path file(path);
    if (file.is_relative() && !baseFolder.empty())
        file = baseFolder / file;
    HMODULE library = LoadLibraryW(Utf8ToWide(file.string()));
    if (!library)
        return E_INVALIDARG;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunc>(GetProcAddress(library, "DllGetClassObject"));
    if (!getClassObject) {
        FreeLibrary(library);
        return E_UNEXPECTED;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr) && !factory)
        hr = E_UNEXPECTED;
    if (SUCCEEDED(hr))
        hr = factory->CreateInstance(outer, *iid, out);
    if (factory)
        factory->Release();
    // On any failure the library is released again and *module is left as it was.
    if (FAILED(hr)) {
        FreeLibrary(library);
        return hr;
    }
    *module = library;
    return hr;
}

HRESULT ComLoaderInit(HMODULE module)
{
    auto& loader = TheLoader();
    // A second call keeps the existing loader and reports S_FALSE.
    if (loader)
        return S_FALSE;
    std::filesystem::path owner = module ? std::filesystem::path(WideToUtf8(GetModuleFileNameW(module))) : ProgramFile();
    // Example: for a module "host.exe" the configuration file is "host.exe.cfg" beside it.
    loader.reset(new (std::nothrow) ConfigComLoader(owner.string() + ".cfg"));
    return loader ? S_OK : E_OUTOFMEMORY;
}

void ComLoaderTerm()
{
    auto& loader = TheLoader();
    if (!loader)
        return;
    loader->FreeUnusedServers();
    loader.reset();
}

ConfigComLoader* CurrentComLoader() { return TheLoader().get(); }

HRESULT ComLoaderCreateInstance(const CLSID* clsid, IUnknown* outer, DWORD context, const IID* iid, void** out)
{
    auto& loader = TheLoader();
    if (!loader)
        return CO_E_NOTINITIALIZED;
    HRESULT hr = loader->CreateFromConfig(clsid, outer, context, iid, out);
    // Any failure on the configuration route leads to the system creation below, not only an
    // unlisted class.
    if (SUCCEEDED(hr))
        return hr;
    if (!clsid || !iid)
        return E_POINTER;
    return CoCreateInstance(*clsid, outer, context, *iid, out);
}
