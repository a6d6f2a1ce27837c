// The module library's factory.
#include "outside/Prefhub/prefhub_module.h"

#include <new>

extern "C" IZintarAppModule* DllCreateObject()
{
    return new (std::nothrow) CPrefhubModule;
}
