// The module library's factory, looked up by the host as DllCreateObject.
#include "snapshot/app_module_stillgrab.h"

#include <new>

extern "C" __attribute__((visibility("default"))) IZintarAppModule* DllCreateObject()
{
    return new (std::nothrow) CAppModuleStillgrab();
}
