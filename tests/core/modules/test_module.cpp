// A module library for the loader tests. One source, several libraries: the
// definitions CMake passes choose what the library offers. Every library keeps a
// log of the calls made into it, read through the export ModuleTestLog.
#include "interfaces/module_factory.h"

#include <string>

namespace {

// Each call into the library appends a tag here; tests read the whole string through ModuleTestLog
// and compare it.
std::string g_log;

constexpr CLSID kClasses[3] = {
    MakeGuid("{00000001-0000-0000-0000-0000000000C1}"),
    MakeGuid("{00000002-0000-0000-0000-0000000000C2}"),
    MakeGuid("{00000003-0000-0000-0000-0000000000C3}"),
};

class ClassModule : public CZintarAppModuleBase {
public:
    explicit ClassModule(int index) : m_index(index) {}
    ~ClassModule() override { g_log += "release" + std::to_string(m_index) + ";"; }

private:
    int m_index;
};

class LibraryObject : public CZintarAppModuleBase, public IAppModuleAdaptor {
public:
    ~LibraryObject() override { g_log += "release-object;"; }

    // Hands out the adaptor only in builds with a class count, so other builds offer no class
    // list; any other IID gets E_NOINTERFACE.
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
#if defined(TEST_CLASS_COUNT)
        if (iid == IID_IAppModuleAdaptor) {
            *out = static_cast<IAppModuleAdaptor*>(this);
            return S_OK;
        }
#endif
        (void)iid;
        return E_NOINTERFACE;
    }

    HRESULT Init() override
    {
        g_log += "init;";
        return S_OK;
    }

    // Logs createN before the failure check, so a class made to fail still shows in the log. An id
    // outside kClasses gets E_INVALIDARG.
    HRESULT CreateModule(CLSID clsid, IZintarAppModule** out) override
    {
        for (int i = 0; i < 3; ++i) {
            if (clsid == kClasses[i]) {
                g_log += "create" + std::to_string(i) + ";";
#if defined(TEST_FAIL_CLASS)
                if (i == TEST_FAIL_CLASS)
                    return E_FAIL;
#endif
                *out = new ClassModule(i);
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }

    HRESULT Unused() override { return E_NOTIMPL; }

    // Fills at most *count slots but then reports the full class count, so a caller with too small
    // an array still learns how many exist. Without a count the list is empty.
    HRESULT GetClassList(CLSID* list, int* count) override
    {
        g_log += "list;";
#if defined(TEST_CLASS_COUNT)
        int n = TEST_CLASS_COUNT;
        for (int i = 0; i < n && i < *count; ++i)
            list[i] = kClasses[i];
        *count = n;
#else
        (void)list;
        *count = 0;
#endif
        return S_OK;
    }
};

} // namespace

// The pointer stays valid only until the log next changes.
extern "C" const char* ModuleTestLog()
{
    return g_log.c_str();
}

#if defined(TEST_OUTSIDE_FACTORY)
// The outside modules' factory form: an interface by IID.
struct ITestGreeter : IUnknown {
    virtual int Greet() = 0;
};
constexpr IID kGreeterIid = MakeGuid("{0000000A-0000-0000-0000-0000000000AA}");

class Greeter : public ITestGreeter {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return 1; }
    // Deletes the object on the first Release, whatever AddRef returned, and logs it.
    ULONG Release() override
    {
        g_log += "release-greeter;";
        delete this;
        return 0;
    }
    int Greet() override { return 5; }
    virtual ~Greeter() = default;
};

// Creates a greeter only for the matching IID; null arguments give E_POINTER.
extern "C" HRESULT DllCreateObject(const IID* iid, void** out)
{
    if (!iid || !out)
        return E_POINTER;
    if (!(*iid == kGreeterIid))
        return E_NOINTERFACE;
    *out = static_cast<ITestGreeter*>(new Greeter);
    return S_OK;
}
#elif !defined(TEST_NO_EXPORT)
// The plain factory form logs the call, then returns a new module object, or null in the
// null-factory build.
extern "C" IZintarAppModule* DllCreateObject()
{
    g_log += "factory;";
#if defined(TEST_NULL_FACTORY)
    return nullptr;
#else
    return new LibraryObject;
#endif
}
#endif
