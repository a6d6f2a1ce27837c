// The application object: owns the soft bus, loads and registers every module
// in a fixed order at start-up, starts them through the bus and stops them at
// exit.
#pragma once

#include "interfaces/soft_bus_host.h"

#include <functional>
#include <string>

// The program folder with a trailing separator, followed by `name`. An empty
// name is reported and gives the folder alone.
std::wstring GetModulePath(const std::wstring& name);

class CZintarApplication {
public:
    CZintarApplication();
    CZintarApplication(const CZintarApplication&) = delete;
    CZintarApplication& operator=(const CZintarApplication&) = delete;
    // Releases the bus with every module and library.
    virtual ~CZintarApplication();

    // Loads the modules, then starts them: E_FAIL when loading failed, else the
    // first failure of a module's Init.
    virtual HRESULT Initialize();
    // Stops every module, last registered first.
    virtual HRESULT Uninitialize();
    virtual BOOL LoadModules(IZintarSoftBus* bus) = 0;
    virtual HRESULT QueryModule(const CLSID* clsid, IZintarAppModule** out);

protected:
    IZintarSoftBus* m_softBus = nullptr;
};

class CApplication : public CZintarApplication {
public:
    // Makes the built-in user-interface module; the program passes its own, tests
    // a stand-in. It may return null (start-up then fails).
    using UIModuleMaker = std::function<IZintarAppModule*()>;

    explicit CApplication(UIModuleMaker makeUIModule);

    // Verdex, Prefhub, the user-interface module and Discwright, in this order.
    BOOL LoadModules(IZintarSoftBus* bus) override;
    HRESULT QueryModuleInterface(const CLSID* clsid, const IID* iid, void** out);

private:
    UIModuleMaker m_makeUIModule;
};
