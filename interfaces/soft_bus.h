// IZintarSoftBus: the in-process registry of module objects as modules see it;
// the bus a host owns (interfaces/soft_bus_host.h) implements it.
#pragma once

#include "interfaces/appmodule.h"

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
