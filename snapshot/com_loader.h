// The process-wide loader that makes objects by class id from libraries named
// in a configuration file beside the host program (section "ZintarCOMSevers",
// class ids as keys, library paths as values), so that filters shipped with the
// host work without being registered; classes it cannot serve go to the
// media layer's class registry.
#pragma once

#include "platform/media/media_interfaces.h"
#include "platform/system/types.h"

#include <filesystem>
#include <vector>

class ConfigComLoader {
public:
    explicit ConfigComLoader(std::filesystem::path configPath);
    virtual ~ConfigComLoader();
    ConfigComLoader(const ConfigComLoader&) = delete;
    ConfigComLoader& operator=(const ConfigComLoader&) = delete;

    virtual HRESULT CreateFromConfig(const CLSID* clsid, IUnknown* outer, DWORD context, const IID* iid, void** out);
    // Frees every kept library whose DllCanUnloadNow answers S_OK.
    void FreeUnusedServers();

    const std::filesystem::path& ConfigPath() const { return m_configPath; }
    // Every library that gave an object, in loading order; freed slots are null.
    const std::vector<HMODULE>& KeptLibraries() const { return m_keptLibraries; }

private:
    std::vector<HMODULE> m_keptLibraries;
    std::filesystem::path m_configPath;
};

// `module` null: the host program's configuration file.
HRESULT ComLoaderInit(HMODULE module);
void ComLoaderTerm();
HRESULT ComLoaderCreateInstance(const CLSID* clsid, IUnknown* outer, DWORD context, const IID* iid, void** out);
// The loader while it exists, else null.
ConfigComLoader* CurrentComLoader();

// Loads the library at `path` and asks its class factory for the object; on
// success the library handle goes to *module. A relative path is taken from
// `baseFolder`.
HRESULT CreateFromDll(const char* path, HMODULE* module, const CLSID* clsid, IUnknown* outer, DWORD context,
                      const IID* iid, void** out, const std::filesystem::path& baseFolder = {});

inline constexpr const wchar_t* kComServersSection = L"ZintarCOMSevers";
