// The version module: answers the product's name and version.
#include "interfaces/appmodule.h"
#include "interfaces/verdex_info.h"

#include <new>

namespace {

constexpr const wchar_t* kProductName = L"Daskeno";
constexpr const wchar_t* kVersion = L"1.0.0";

class CVerdexModule : public IInterface<IVerdexInfo, CZintarAppModuleBase, CVerdexModule, IID_IVerdexInfo> {
public:
    // Both calls go to CZintarAppModuleBase, so this object's lifetime follows the count kept
    // there.
    ULONG AddRef() override { return CZintarAppModuleBase::AddRef(); }
    ULONG Release() override { return CZintarAppModuleBase::Release(); }

    HRESULT GetProductName(std::wstring& name) override
    {
        name = kProductName;
        return S_OK;
    }

    HRESULT GetVersion(std::wstring& version) override
    {
        version = kVersion;
        return S_OK;
    }
};

} // namespace

// C linkage keeps the export name plain for lookup; nothrow new yields null, not an exception,
// when memory runs out.
extern "C" IZintarAppModule* DllCreateObject()
{
    return new (std::nothrow) CVerdexModule;
}
