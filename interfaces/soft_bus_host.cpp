/*
 * Implements the host-owned soft bus as a vector of entries that only RegisterModule extends.
 * InitAll walks the vector forward, UninitAll walks it backward, and the destructor releases each
 * module and then frees that module's library.
 */
#include "interfaces/soft_bus_host.h"

#include "platform/system/format.h"
#include "platform/system/library.h"
#include "platform/system/process_info.h"

#include <filesystem>

bool IsDebugTraceEnabled()
{
    std::error_code ec;
    auto status = std::filesystem::status(ProgramFolder() / "debug", ec);
    // A failed status call, as when no such file exists, turns the trace off, and so does a folder
    // named debug.
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

CZintarSoftBus::~CZintarSoftBus()
{
    // Each module is released before its library is freed, because the module's code lives in that
    // library.
    for (ModuleEntry& entry : m_entries) {
        if (entry.module)
            entry.module->Release();
        entry.module = nullptr;
        if (entry.library)
            FreeLibrary(entry.library);
        entry.library = nullptr;
    }
}

HRESULT CZintarSoftBus::QueryInterface(const IID&, void**)
{
    return E_NOTIMPL;
}

ULONG CZintarSoftBus::AddRef()
{
    return 1;
}

ULONG CZintarSoftBus::Release()
{
    // No count is kept: the first Release deletes the bus, however many AddRef calls came before
    // it.
    delete this;
    return 0;
}

HRESULT CZintarSoftBus::InitAll()
{
    for (const ModuleEntry& entry : m_entries) {
        if (!entry.module)
            continue;
        std::uint32_t start = GetTickCount();
        std::wstring clsid = GuidToString(entry.clsid);
        HRESULT hr = entry.module->Init();
        // Unsigned 32-bit subtraction gives the right elapsed time even if the tick counter wraps
        // between the two reads.
        std::uint32_t elapsed = GetTickCount() - start;
        if (IsDebugTraceEnabled()) {
            std::wstring line = FormatW(L"Cost %d Init Module %s %s", static_cast<int>(elapsed),
                                        clsid.c_str(), hr == S_OK ? L"Sucess" : L"Fail");
            line += L"\n";
            OutputDebugStringW(line.c_str());
        }
        // The first failing module stops the walk, and the modules after it are never initialized.
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CZintarSoftBus::UninitAll()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->module)
            it->module->Uninit();
    return S_OK;
}

HRESULT CZintarSoftBus::RegisterModule(const CLSID* clsid, IZintarAppModule* module, HMODULE library)
{
    if (!module || !clsid)
        return E_POINTER;
    HRESULT hr = module->SetSoftBus(this);
    if (FAILED(hr))
        return hr;
    hr = module->SetClassInfo(clsid);
    if (FAILED(hr))
        return hr;
    // Nothing is stored unless both calls succeed, so after a failure the caller still owns the
    // module. A CLSID may be added twice, and QueryModule returns the first one.
    m_entries.push_back(ModuleEntry{*clsid, module, library});
    return S_OK;
}

HRESULT CZintarSoftBus::QueryModule(const CLSID* clsid, IZintarAppModule** out)
{
    if (!out)
        return E_INVALIDARG;
    if (!clsid)
        return E_NOINTERFACE;
    for (const ModuleEntry& entry : m_entries) {
        if (entry.clsid == *clsid) {
            *out = entry.module;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}
