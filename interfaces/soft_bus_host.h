// The soft bus a host owns: the in-process registry of module objects. It finds
// a module by CLSID, starts the modules in registration order and stops them in
// reverse, and owns every registered module and the library it came from.
#pragma once

#include "interfaces/soft_bus.h"

#include <vector>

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
