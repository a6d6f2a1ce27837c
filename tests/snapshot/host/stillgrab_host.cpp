// A host program for the snapshot module, as the outside program that uses it
// would be: it loads Stillgrab.so from its own folder, registers the module's
// object and the class it lists on a soft bus beside stand-ins for the host's
// user-interface and settings modules, and starts them. The tests run it in a
// program folder laid out for the purpose and read what it prints.
//
//   StillgrabHost classes               the bus after start, and the UI module's answers
//   StillgrabHost capture VIDEO OUTPUT  one frame through the module's capture interface
#include "interfaces/app_config.h"
#include "interfaces/module_loader.h"
#include "interfaces/soft_bus_host.h"
#include "interfaces/stillgrab.h"
#include "platform/system/library.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstdio>
#include <map>
#include <new>
#include <string>

namespace {

std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::string GuidText(const GUID& g)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// The host's user-interface module: keeps the views handed to it.
class HostUiModule : public CZintarAppModuleBaseEx {};

// The host's settings module: settings in memory, texts left as they are.
class HostSettingsModule : public CZintarAppModuleBase, public IAppSettings, public ILanguageTranslater {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IAppSettings)
            *out = static_cast<IAppSettings*>(this);
        else if (iid == IID_ILanguageTranslater)
            *out = static_cast<ILanguageTranslater*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    ULONG AddRef() override { return CZintarAppModuleBase::AddRef(); }
    ULONG Release() override { return CZintarAppModuleBase::Release(); }

    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT GetString(const wchar_t* name, std::wstring& value, INT_PTR) override
    {
        auto it = m_values.find(name ? name : L"");
        value = it == m_values.end() ? std::wstring() : it->second;
        return S_OK;
    }
    HRESULT SetString(const wchar_t* name, const wchar_t* value, INT_PTR) override
    {
        m_values[name ? name : L""] = value ? value : L"";
        return S_OK;
    }

    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT TranslateWindow(HWND, const wchar_t*) override { return S_OK; }
    HRESULT TranslateMenu(HMENU, const wchar_t*) override { return S_OK; }
    HRESULT TranslateText(std::wstring&, const wchar_t*) override { return S_OK; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT SetLanguage(LCID) override { return S_OK; }
    HRESULT GetLanguageFile(std::wstring& file, LCID) override
    {
        file.clear();
        return S_OK;
    }
    HRESULT GetLanguageList(LCID* list, int* count) override
    {
        if (!list || !count || *count < 1)
            return E_INVALIDARG;
        list[0] = LANGUAGE_ENGLISH_US;
        *count = 1;
        return S_OK;
    }
    HRESULT GetCurrentLanguage(LCID* language, INT_PTR) override
    {
        if (language)
            *language = LANGUAGE_ENGLISH_US;
        return S_OK;
    }

private:
    std::map<std::wstring, std::wstring> m_values;
};

// Loads the module as the host does: the object under CLSID_Stillgrab, then the
// classes it lists. The library stays with the host, which frees it after the
// bus has released every module made by it. Null when the library or its
// factory is missing.
HMODULE LoadStillgrab(CZintarSoftBus& bus)
{
    std::wstring path = PathText(ProgramFolder() / "Stillgrab.so");
    HMODULE library = LoadLibraryW(path);
    if (!library) {
        std::printf("load=failed %s\n", WideToUtf8(LastLibraryError()).c_str());
        return nullptr;
    }
    auto factory = reinterpret_cast<DllCreateObjectFunc>(GetModuleFactory(library));
    IZintarAppModule* object = factory ? factory() : nullptr;
    if (!object) {
        std::printf("load=no-object\n");
        FreeLibrary(library);
        return nullptr;
    }
    std::printf("register-object=%s\n", Hex(bus.RegisterModule(&CLSID_Stillgrab, object, nullptr)).c_str());
    void* out = nullptr;
    if (FAILED(object->QueryInterface(IID_IAppModuleAdaptor, &out)))
        return library;
    auto* adaptor = static_cast<IAppModuleAdaptor*>(out);
    CLSID classes[kMaxModuleClasses] = {};
    int count = kMaxModuleClasses;
    if (FAILED(adaptor->GetClassList(classes, &count)))
        return library;
    for (int i = 0; i < count && i < kMaxModuleClasses; ++i) {
        IZintarAppModule* module = nullptr;
        if (SUCCEEDED(adaptor->CreateModule(classes[i], &module)) && module)
            std::printf("register-class=%s\n", Hex(bus.RegisterModule(&classes[i], module, nullptr)).c_str());
    }
    return library;
}

int Classes(CZintarSoftBus& bus)
{
    for (const ModuleEntry& entry : bus.Entries())
        std::printf("module=%s\n", GuidText(entry.clsid).c_str());
    auto* ui = BusInterface<IZintarAppModuleUICtrl>(&bus, CLSID_StillgrabUI, IID_IZintarAppModuleUICtrl);
    auto* dialog = BusInterface<IStillgrabUI>(&bus, CLSID_StillgrabUI, IID_IStillgrabUI);
    if (!ui || !dialog) {
        std::printf("ui=missing\n");
        return 1;
    }
    // The host's window is not looked at beyond being given.
    RECT rect{0, 0, 640, 480};
    IZintarAppModuleView* view = nullptr;
    std::printf("create-view=%s\n",
                Hex(ui->CreateView(L"SnapshotDialog", reinterpret_cast<HWND>(1), &rect, 0, &view)).c_str());
    // The dialog runs on a display; here its view is only named and handed back.
    if (view) {
        wchar_t name[64] = {};
        view->GetName(name, 64);
        std::printf("view=%s\n", WideToUtf8(name).c_str());
        std::printf("destroy-view=%s\n", Hex(ui->DestroyView(view)).c_str());
    }
    return 0;
}

int Capture(CZintarSoftBus& bus, const char* video, const char* output)
{
    auto* capture = BusInterface<IStillgrab>(&bus, CLSID_Stillgrab, IID_IStillgrab);
    if (!capture) {
        std::printf("capture=missing\n");
        return 1;
    }
    SIZE size;
    HRESULT hr = capture->CaptureImage(Utf8ToWide(video).c_str(), Utf8ToWide(output).c_str(), 0.0f, &size);
    std::printf("capture=%s size=%ldx%ld\n", Hex(hr).c_str(), static_cast<long>(size.cx), static_cast<long>(size.cy));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string command = argv[1];
    int result = 1;
    HMODULE library = nullptr;
    {
        CZintarSoftBus bus;
        auto* ui = new (std::nothrow) HostUiModule();
        auto* settings = new (std::nothrow) HostSettingsModule();
        bus.RegisterModule(&CLSID_UIMain, ui, nullptr);
        bus.RegisterModule(&CLSID_Prefhub, settings, nullptr);
        if (!(library = LoadStillgrab(bus)))
            return 1;
        std::printf("init=%s\n", Hex(bus.InitAll()).c_str());
        if (command == "classes")
            result = Classes(bus);
        else if (command == "capture" && argc == 4)
            result = Capture(bus, argv[2], argv[3]);
        std::printf("uninit=%s\n", Hex(bus.UninitAll()).c_str());
        std::fflush(stdout);
    }
    FreeLibrary(library);
    return result;
}
