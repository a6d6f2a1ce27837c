// A library serving three classes through DllGetClassObject, for the loader
// tests. Its DllCanUnloadNow answers what the test set (S_FALSE at first).
#include "platform/media/media_interfaces.h"

#include <atomic>

namespace {

// The three class IDs that DllGetClassObject answers for; any other ID gets
// CLASS_E_CLASSNOTAVAILABLE with the out pointer cleared.
constexpr CLSID kClasses[] = {
    MakeGuid("{A1B2C3D4-0001-4000-8000-000000000001}"),
    MakeGuid("{A1B2C3D4-0001-4000-8000-000000000002}"),
    MakeGuid("{A1B2C3D4-0001-4000-8000-000000000003}"),
};

// What DllCanUnloadNow reports: S_FALSE until a test calls ComServerSetUnloadAnswer.
std::atomic<HRESULT> g_unloadAnswer{S_FALSE};
// Number of Thing objects alive, raised in the constructor and lowered in the destructor, read
// back through ComServerLiveObjects.
std::atomic<int> g_objects{0};

class Thing : public IUnknown {
public:
    Thing() { ++g_objects; }
    virtual ~Thing() { --g_objects; }
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The object deletes itself when the count reaches zero; the number returned is the count
        // after the drop.
        ULONG n = --m_refs;
        if (!n)
            delete this;
        return n;
    }

private:
    // Starts at one for the reference its creator holds.
    std::atomic<ULONG> m_refs{1};
};

class Factory : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IClassFactory && iid != IID_IUnknown)
            return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The factory is one global object that is never deleted, so its reference counts are fixed
    // numbers and Release frees nothing.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Worked count: the new Thing holds 1 reference; a successful QueryInterface raises it to
        // 2 and the Release leaves 1, owned by the caller; on E_NOINTERFACE the Release drops it
        // to 0, deletes it and g_objects goes back to its earlier value.
        Thing* thing = new Thing;
        HRESULT hr = thing->QueryInterface(iid, out);
        thing->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

} // namespace

extern "C" {

// All three classes share the one factory, so the result is whatever the factory's QueryInterface
// gives for iid.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out)
{
    for (const CLSID& c : kClasses)
        if (c == clsid)
            return g_factory.QueryInterface(iid, out);
    if (out)
        *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return g_unloadAnswer.load(); }

__attribute__((visibility("default"))) void ComServerSetUnloadAnswer(HRESULT answer) { g_unloadAnswer = answer; }

__attribute__((visibility("default"))) int ComServerLiveObjects() { return g_objects.load(); }
}
