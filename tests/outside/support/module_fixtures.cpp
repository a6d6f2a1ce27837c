#include "support/module_fixtures.h"

#include "platform/system/library.h"
#include "platform/system/utf8.h"

#include <stdexcept>

template <class T>
LoadedModule<T>::LoadedModule(const std::string& name)
{
    m_library = LoadLibraryW(Utf8ToWide(std::string(DASKENO_BIN_DIR) + "/" + name));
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
