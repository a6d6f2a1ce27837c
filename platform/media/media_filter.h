// The common part of the graph's filters and pins: pin connection with media
// type negotiation, pin and filter enumeration, filter state and graph
// membership. Pins live inside their filter and count through it.
#pragma once

#include "platform/media/counted.h"
#include "platform/media/media_interfaces.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class MediaFilter;

class MediaPin : public IPin {
public:
    MediaPin(MediaFilter& owner, PIN_DIRECTION direction, std::wstring name);
    virtual ~MediaPin();

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override;

    IPin* Peer() const { return m_peer; }
    bool IsConnected() const { return m_peer != nullptr; }
    PIN_DIRECTION Direction() const { return m_direction; }
    MediaFilter& Owner() const { return m_owner; }
    const MediaTypeValue& ConnectionType() const { return m_type; }

protected:
    // Output pins: the type they offer.
    virtual MediaTypeValue OfferedType() const { return {}; }
    // Input pins: whether a connection from `from` with this type can be made;
    // CompleteConnect then finishes it (a failure refuses the connection).
    virtual bool Accepts(IPin* from, const MediaTypeValue& type) const;
    virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
    virtual void BreakConnect() {}

private:
    MediaFilter& m_owner;
    PIN_DIRECTION m_direction;
    std::wstring m_name;
    IPin* m_peer = nullptr;  // not counted: the graph disconnects pins before their filters go
    MediaTypeValue m_type;
};

class MediaFilter : public IBaseFilter {
public:
    explicit MediaFilter(const CLSID& clsid) : m_clsid(clsid) {}
    virtual ~MediaFilter();

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const wchar_t* name) override;

    const std::vector<std::unique_ptr<MediaPin>>& Pins() const { return m_pins; }
    IFilterGraph* Graph() const { return m_graph; }
    FILTER_STATE State() const { return m_state; }
    const std::wstring& Name() const { return m_name; }

    // The interfaces a Counted<> class answers; the derived class adds its own.
    virtual void* FindInterface(const IID& iid);

protected:
    void AddPin(std::unique_ptr<MediaPin> pin) { m_pins.push_back(std::move(pin)); }
    // Drops the output pins (disconnected first).
    void RemoveOutputPins();
    // Drops every pin; a filter whose pins refer to its members calls it in its destructor.
    void ClearPins() { m_pins.clear(); }

private:
    CLSID m_clsid;
    std::vector<std::unique_ptr<MediaPin>> m_pins;
    IFilterGraph* m_graph = nullptr;  // not counted: the graph holds its filters
    std::wstring m_name;
    FILTER_STATE m_state = State_Stopped;
};

// Enumerators over a snapshot of counted pointers.
template <class Interface, class Item>
class ItemEnumerator : public Interface {
public:
    explicit ItemEnumerator(std::vector<ComPtr<Item>> items) : m_items(std::move(items)) {}
    void* FindInterface(const IID& iid);
    HRESULT Next(ULONG count, Item** out, ULONG* fetched) override
    {
        if (!out)
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_next < m_items.size()) {
            out[n] = m_items[m_next++].Get();
            out[n]->AddRef();
            ++n;
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        m_next = std::min(m_items.size(), m_next + count);
        return m_next < m_items.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_next = 0;
        return S_OK;
    }

protected:
    virtual ~ItemEnumerator() = default;

private:
    std::vector<ComPtr<Item>> m_items;
    size_t m_next = 0;
};

using PinEnumerator = ItemEnumerator<IEnumPins, IPin>;
using FilterEnumerator = ItemEnumerator<IEnumFilters, IBaseFilter>;

template <>
inline void* PinEnumerator::FindInterface(const IID& iid)
{
    return iid == IID_IEnumPins || iid == IID_IUnknown ? static_cast<IEnumPins*>(this) : nullptr;
}
template <>
inline void* FilterEnumerator::FindInterface(const IID& iid)
{
    return iid == IID_IEnumFilters || iid == IID_IUnknown ? static_cast<IEnumFilters*>(this) : nullptr;
}

// Copies a wide name into a fixed field, cut and terminated.
void CopyName(wchar_t (&field)[128], const std::wstring& name);
