// The IUnknown part of an outside module's object that answers one interface
// (the interface's kIid): counted, and destroyed at its last Release.
#pragma once

#include "platform/system/com.h"

#include <atomic>

template <typename Interface>
class CountedInterface : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != Interface::kIid) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *out = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~CountedInterface() = default;

private:
    std::atomic<ULONG> m_references{1};
};
