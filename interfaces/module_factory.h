// What a module library exports: the in-system factory DllCreateObject, the
// outside modules' factory by IID, and the optional class list IAppModuleAdaptor.
#pragma once

#include "interfaces/appmodule.h"

constexpr IID IID_IAppModuleAdaptor = MakeGuid("{9C0E3A2A-A480-4319-89A3-826F055F5B28}");

// The in-system factory every module library exports as extern "C" DllCreateObject.
using DllCreateObjectFunc = IZintarAppModule* (*)();
// The outside modules' factory under the same name: the interface `iid` into *out.
using DllCreateInterfaceFunc = HRESULT (*)(const IID* iid, void** out);

// The optional class list of a module library's own object. Not counted.
struct IAppModuleAdaptor {
    virtual HRESULT CreateModule(CLSID clsid, IZintarAppModule** out) = 0;
    virtual HRESULT Unused() = 0;
    // `count` is the capacity of `list` on entry and the number written on return.
    virtual HRESULT GetClassList(CLSID* list, int* count) = 0;

protected:
    ~IAppModuleAdaptor() = default;
};

// Room the host offers for a library's class list.
inline constexpr int kMaxModuleClasses = 32;
