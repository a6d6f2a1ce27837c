/*
 * Loads module libraries and passes what they make to the soft bus. LoadModuleDll calls a
 * library's ordinal-1 factory for its object, registers each class that the object lists through
 * IAppModuleAdaptor, then registers the object together with the library, so the bus frees the
 * library along with it. CModuleLoader holds one loaded library and its full path until Unload.
 */
#include "interfaces/module_loader.h"

#include "platform/system/library.h"

#include <algorithm>

void* GetModuleFactory(HMODULE library)
{
    return GetProcAddressByOrdinal(library, 1);
}

BOOL LoadModuleDll(IZintarSoftBus* bus, const CLSID* clsid, const wchar_t* path)
{
    if (!bus || !path)
        return FALSE;
    HMODULE library = LoadLibraryW(path);
    if (!library)
        return FALSE;
    auto factory = reinterpret_cast<DllCreateObjectFunc>(GetModuleFactory(library));
    if (!factory) {
        FreeLibrary(library);
        return FALSE;
    }
    IZintarAppModule* object = factory();
    if (!object) {
        FreeLibrary(library);
        return FALSE;
    }

    BOOL result = TRUE;
    bool classRegistered = false;
    IAppModuleAdaptor* adaptor = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IAppModuleAdaptor, reinterpret_cast<void**>(&adaptor))) &&
        adaptor) {
        CLSID classes[kMaxModuleClasses] = {};
        int count = kMaxModuleClasses;
        // A list longer than the room offered is read only as far as the room.
        if (SUCCEEDED(adaptor->GetClassList(classes, &count)) && count >= 1) {
            count = std::min(count, kMaxModuleClasses);
            // A failed CreateModule ends the loop but keeps the classes already registered.
            // `result` holds only the outcome of the last registration tried, so a failure
            // followed by a success still returns TRUE.
            for (int i = 0; i < count; ++i) {
                IZintarAppModule* module = nullptr;
                if (FAILED(adaptor->CreateModule(classes[i], &module)))
                    break;
                HRESULT hr = bus->RegisterModule(&classes[i], module, nullptr);
                result = SUCCEEDED(hr) ? TRUE : FALSE;
                if (SUCCEEDED(hr))
                    classRegistered = true;
                else if (module)
                    module->Release();
            }
        }
    }

    // The object's own registration does not change `result`: the return value speaks only for the
    // listed classes.
    if (FAILED(bus->RegisterModule(clsid, object, library))) {
        // The bus did not take them: they stay with us. The library must stay
        // loaded while the bus holds class objects whose code lives in it.
        object->Release();
        if (!classRegistered)
            FreeLibrary(library);
    }
    return result;
}

CModuleLoader::~CModuleLoader()
{
    CModuleLoader::Unload();
}

void CModuleLoader::Unload()
{
    if (m_library)
        FreeLibrary(m_library);
    m_library = nullptr;
    m_path.clear();
}

HRESULT CModuleLoader::Load(const wchar_t* path)
{
    if (!path)
        return E_INVALIDARG;
    // A loaded object refuses a second Load instead of replacing its library, so Unload must come
    // first.
    if (m_library)
        return E_ACCESSDENIED;
    HMODULE library = LoadLibraryW(path);
    if (!library)
        return E_HANDLE;
    m_library = library;
    m_path = GetModuleFileNameW(library);
    return S_OK;
}
