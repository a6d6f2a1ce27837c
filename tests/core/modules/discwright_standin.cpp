// A stand-in of the build module for the start-up tests: a module object that
// answers IDiscwright and builds nothing.
#include "interfaces/appmodule.h"
#include "interfaces/discwright.h"

#include <new>

namespace {

class StandinDiscwright
    : public IInterface<IDiscwright, CZintarAppModuleBaseEx, StandinDiscwright, IID_IDiscwright> {
public:
    HRESULT Build(CProject*) override { return S_OK; }
    void SetSink(IBurnEventSink*) override {}
};

} // namespace

extern "C" IZintarAppModule* DllCreateObject()
{
    return new (std::nothrow) StandinDiscwright;
}
