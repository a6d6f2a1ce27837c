// The soft bus: the in-process registry of module objects. It finds a module by
// CLSID, starts the modules in registration order and stops them in reverse,
// and owns every registered module and the library it came from.
#pragma once

#include "core/appmodule.h"

#include <vector>

struct IZintarSoftBus : IUnknown {
    virtual HRESULT InitAll() = 0;
    virtual HRESULT UninitAll() = 0;
    // The bus takes the module (and the library, which may be null) on success.
    virtual HRESULT RegisterModule(const CLSID* clsid, IZintarAppModule* module, HMODULE library) = 0;
    // The first module registered under `clsid`, borrowed for the bus's lifetime.
    virtual HRESULT QueryModule(const CLSID* clsid, IZintarAppModule** out) = 0;
    virtual ~IZintarSoftBus() = default;
};

// The interface `iid` of the module registered under `clsid`, borrowed like the
// module; null when the bus, the module or the interface is missing.
template <class T>
T* BusInterface(IZintarSoftBus* bus, const CLSID& clsid, const IID& iid)
{
    IZintarAppModule* module = nullptr;
    void* out = nullptr;
    if (!bus || FAILED(bus->QueryModule(&clsid, &module)) || !module || FAILED(module->QueryInterface(iid, &out)))
        return nullptr;
    return static_cast<T*>(out);
}

struct ModuleEntry {
    CLSID clsid{};
    IZintarAppModule* module = nullptr;
    HMODULE library = nullptr;
};

class CZintarSoftBus : public IZintarSoftBus {
public:
    CZintarSoftBus() = default;
    CZintarSoftBus(const CZintarSoftBus&) = delete;
    CZintarSoftBus& operator=(const CZintarSoftBus&) = delete;
    // Releases every module, then frees its library, in registration order.
    ~CZintarSoftBus() override;

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT InitAll() override;
    HRESULT UninitAll() override;
    HRESULT RegisterModule(const CLSID* clsid, IZintarAppModule* module, HMODULE library) override;
    HRESULT QueryModule(const CLSID* clsid, IZintarAppModule** out) override;

    const std::vector<ModuleEntry>& Entries() const { return m_entries; }

private:
    std::vector<ModuleEntry> m_entries;
};

// True while a file (not a folder) named "debug" lies in the program folder:
// the switch for the start-up timing trace.
bool IsDebugTraceEnabled();
