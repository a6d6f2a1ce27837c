/*
 * Loads an outside module from the program folder or a given one, calls its ordinal-1 factory for
 * the interface named by T::kIid, and throws if loading, the factory or the interface fails. The
 * destructor releases the interface before freeing the library whose code it runs. Only the
 * IIsoMaker and ISCSIManager forms are built here.
 */
#include "support/module_fixtures.h"

#include "platform/system/library.h"
#include "platform/system/utf8.h"

#include <stdexcept>

template <class T>
LoadedModule<T>::LoadedModule(const std::string& name, const std::filesystem::path& folder)
{
    std::filesystem::path place = folder.empty() ? std::filesystem::path(DASKENO_BIN_DIR) : folder;
    m_library = LoadLibraryW(Utf8ToWide((place / name).string()));
    if (!m_library)
        throw std::runtime_error("cannot load " + name);
    auto factory = reinterpret_cast<OutsideModuleFactory>(GetProcAddressByOrdinal(m_library, 1));
    if (!factory || FAILED(factory(&T::kIid, reinterpret_cast<void**>(&m_interface))) || !m_interface)
        throw std::runtime_error("no interface from " + name);
}

template <class T>
LoadedModule<T>::~LoadedModule()
{
    if (m_interface)
        m_interface->Release();
    FreeLibrary(m_library);
}

template class LoadedModule<IIsoMaker>;
template class LoadedModule<ISCSIManager>;
