/*
 * Keeps one process-wide list of media classes behind a mutex, seeded with the built-in classes on
 * first use; registering, withdrawing, listing and creating all go through it. Withdrawal only
 * flags an entry, so a restored class comes back in its old place in the order.
 */
#include "platform/media/class_registry.h"

#include "platform/media/media_classes.h"

#include <algorithm>
#include <mutex>

namespace {

struct Entry {
    MediaClass cls;
    bool withdrawn = false;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;

    Entry* Find(const CLSID& clsid)
    {
        for (Entry& e : entries)
            if (e.cls.clsid == clsid)
                return &e;
        return nullptr;
    }
    void Put(MediaClass cls)
    {
        // Replacing a class updates its entry in place, keeping its position and its withdrawn
        // flag.
        if (Entry* e = Find(cls.clsid))
            e->cls = std::move(cls);
        else
            entries.push_back({std::move(cls), false});
    }
};

Registry& TheRegistry()
{
    // Built once, on first use, and never destroyed, so it stays valid for the whole run.
    static Registry* registry = [] {
        auto* r = new Registry;
        for (MediaClass& c : BuiltinMediaClasses())
            r->Put(std::move(c));
        return r;
    }();
    return *registry;
}

} // namespace

void RegisterMediaClass(MediaClass entry)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    r.Put(std::move(entry));
}

bool WithdrawMediaClass(const CLSID& clsid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    Entry* e = r.Find(clsid);
    if (!e)
        return false;
    e->withdrawn = true;
    return true;
}

void RestoreMediaClass(const CLSID& clsid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    if (Entry* e = r.Find(clsid))
        e->withdrawn = false;
}

void RestoreAllMediaClasses()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    for (Entry& e : r.entries)
        e.withdrawn = false;
}

std::vector<MediaClass> AvailableMediaClasses(ClassRole role)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    std::vector<MediaClass> out;
    for (const Entry& e : r.entries)
        if (!e.withdrawn && e.cls.role == role)
            out.push_back(e.cls);
    return out;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD, const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The maker is copied out under the lock and run after the lock is released, so a maker that
    // calls into the registry again does not wait on the mutex this call would still hold.
    ClassMaker make;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> g(r.lock);
        Entry* e = r.Find(clsid);
        if (!e || e->withdrawn)
            return REGDB_E_CLASSNOTREG;
        make = e->cls.make;
    }
    // The outer check follows the lookup, so an unknown class reports REGDB_E_CLASSNOTREG even
    // when an outer object is given.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return make(iid, out);
}

ScopedClassWithdrawal::ScopedClassWithdrawal(std::vector<CLSID> classes) : m_classes(std::move(classes))
{
    for (const CLSID& c : m_classes)
        WithdrawMediaClass(c);
}

ScopedClassWithdrawal::~ScopedClassWithdrawal()
{
    for (const CLSID& c : m_classes)
        RestoreMediaClass(c);
}
