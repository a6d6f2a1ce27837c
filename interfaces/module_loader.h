// How the host binds module libraries: the loader that registers what a library
// offers on the soft bus, and the classes that bind the outside modules whose
// factory takes an IID.
#pragma once

#include "interfaces/soft_bus_host.h"
#include "interfaces/module_factory.h"

#include <string>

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
