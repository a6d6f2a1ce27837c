// How module libraries are bound: the in-system factory DllCreateObject with the
// optional class list IAppModuleAdaptor, the loader that registers what a
// library offers on the soft bus, and the classes that bind the outside modules
// whose factory takes an IID.
#pragma once

#include "core/softbus.h"

#include <string>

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

// Loads the module library at `path`, registers the classes its object lists
// and then the object itself (with the library) under `clsid`. FALSE when the
// library, its factory or its object is missing, or when the last class
// registration failed; silent.
BOOL LoadModuleDll(IZintarSoftBus* bus, const CLSID* clsid, const wchar_t* path);

// One loaded library.
class CModuleLoader {
public:
    CModuleLoader() = default;
    CModuleLoader(const CModuleLoader&) = delete;
    CModuleLoader& operator=(const CModuleLoader&) = delete;
    virtual ~CModuleLoader();

    virtual void Unload();
    // E_INVALIDARG for a null path, E_ACCESSDENIED when a library is already
    // loaded, E_HANDLE when it cannot be loaded.
    virtual HRESULT Load(const wchar_t* path);

    HMODULE GetLibrary() const { return m_library; }
    // The loaded library's full path, however long.
    const std::wstring& GetPath() const { return m_path; }

protected:
    HMODULE m_library = nullptr;
    std::wstring m_path;
};

// An outside module bound through its factory: Load asks it for T, whose IID
// is T::kIid.
template <class T>
class CModuleInterface : public CModuleLoader {
public:
    ~CModuleInterface() override { CModuleInterface::Unload(); }

    void Unload() override
    {
        if (m_interface) {
            T* held = m_interface;
            m_interface = nullptr;
            held->Release();
        }
        m_factory = nullptr;
        CModuleLoader::Unload();
    }

    // E_NOTIMPL when the library has no factory (it stays loaded until Unload).
    HRESULT Load(const wchar_t* path) override
    {
        HRESULT hr = CModuleLoader::Load(path);
        if (FAILED(hr))
            return hr;
        m_factory = reinterpret_cast<DllCreateInterfaceFunc>(GetFactory());
        if (!m_factory)
            return E_NOTIMPL;
        return m_factory(&T::kIid, reinterpret_cast<void**>(&m_interface));
    }

    T* GetInterface() const { return m_interface; }
    T* operator->() const { return m_interface; }

private:
    void* GetFactory() const;

    DllCreateInterfaceFunc m_factory = nullptr;
    T* m_interface = nullptr;
};

// The ordinal-1 export of a loaded library, or null.
void* GetModuleFactory(HMODULE library);

template <class T>
void* CModuleInterface<T>::GetFactory() const
{
    return GetModuleFactory(m_library);
}
