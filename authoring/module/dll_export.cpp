// The module library's factory, looked up by the host as DllCreateObject.
#include "authoring/app_module_discwright.h"

#include <new>

extern "C" __attribute__((visibility("default"))) IZintarAppModule* DllCreateObject()
{
    return new (std::nothrow) CAppModuleDiscwright();
}
