/*
 * Filters own their pins in unique_ptrs, and a pin counts references through its filter. An output
 * pin's Connect fills its offered type, hands it to the input pin's ReceiveConnection, and records
 * the peer only once the input pin accepts. Each side stores its own copy of the agreed type.
 * Disconnect drops only the side it is called on, and a pin's destructor also disconnects its
 * peer. Filter state calls only record the new state, and EnumPins hands out an enumerator over
 * the pins present at the time of the call.
 */
#include "platform/media/media_filter.h"

#include <algorithm>

void CopyName(wchar_t (&field)[128], const std::wstring& name)
{
    // Copies at most 127 characters so the terminator always fits: a 200-character name keeps its
    // first 127 with field[127] = 0, and an empty name gives field[0] = 0.
    size_t n = std::min<size_t>(name.size(), 127);
    std::copy_n(name.data(), n, field);
    field[n] = 0;
}

// --- pins --------------------------------------------------------------------

MediaPin::MediaPin(MediaFilter& owner, PIN_DIRECTION direction, std::wstring name)
    : m_owner(owner), m_direction(direction), m_name(std::move(name))
{
}

MediaPin::~MediaPin()
{
    // m_peer is cleared before the peer is told, so the peer's side is dropped as well and it
    // stops pointing at this pin once it is destroyed.
    if (IPin* peer = m_peer) {
        m_peer = nullptr;
        peer->Disconnect();
    }
}

HRESULT MediaPin::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IPin || iid == IID_IUnknown) {
        *out = static_cast<IPin*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Pins have no count of their own, so holding a pin keeps its whole filter, and with it the pin,
// alive.
ULONG MediaPin::AddRef() { return m_owner.AddRef(); }
ULONG MediaPin::Release() { return m_owner.Release(); }

HRESULT MediaPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt)
{
    if (!receivePin)
        return E_POINTER;
    if (m_direction != PINDIR_OUTPUT)
        return E_UNEXPECTED;
    if (m_peer)
        return VFW_E_ALREADY_CONNECTED;
    PIN_DIRECTION other = PINDIR_OUTPUT;
    if (FAILED(receivePin->QueryDirection(&other)) || other != PINDIR_INPUT)
        return E_INVALIDARG;
    MediaTypeValue offered = OfferedType();
    // A caller's type only constrains the major type. A null mt or a GUID_NULL major accepts
    // whatever OfferedType gives, and subtype and format are not compared.
    if (mt && mt->majortype != GUID_NULL && mt->majortype != offered.major)
        return VFW_E_TYPE_NOT_ACCEPTED;
    AM_MEDIA_TYPE am;
    offered.Fill(am);
    HRESULT hr = receivePin->ReceiveConnection(this, &am);
    // The format block Fill allocated is freed on both outcomes. A MediaPin receiver has already
    // copied what it keeps through MediaTypeValue::From.
    CoTaskMemFree(am.pbFormat);
    if (FAILED(hr))
        return hr;
    // The peer is recorded only after the receiver agreed, so a refusal leaves this pin
    // unconnected.
    m_peer = receivePin;
    m_type = std::move(offered);
    return S_OK;
}

HRESULT MediaPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt)
{
    if (!connector || !mt)
        return E_POINTER;
    if (m_direction != PINDIR_INPUT)
        return E_UNEXPECTED;
    if (m_peer)
        return VFW_E_ALREADY_CONNECTED;
    MediaTypeValue type = MediaTypeValue::From(*mt);
    if (!Accepts(connector, type))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Peer and type are set before CompleteConnect so that the hook can read them through Peer()
    // and ConnectionType(). A failure resets both, and the output side then records nothing.
    m_peer = connector;
    m_type = std::move(type);
    HRESULT hr = CompleteConnect(connector);
    if (FAILED(hr)) {
        m_peer = nullptr;
        m_type = {};
        return hr;
    }
    return S_OK;
}

HRESULT MediaPin::Disconnect()
{
    if (!m_peer)
        return S_FALSE;
    // Only this pin's side is dropped; the peer keeps its pointer until its own Disconnect runs.
    // State is cleared before BreakConnect, so the hook already sees the pin as unconnected.
    m_peer = nullptr;
    m_type = {};
    BreakConnect();
    return S_OK;
}

HRESULT MediaPin::ConnectedTo(IPin** pin)
{
    if (!pin)
        return E_POINTER;
    *pin = m_peer;
    // *pin has already been set to null when unconnected, so the caller gets both the error and a
    // null pointer.
    if (!m_peer)
        return VFW_E_NOT_CONNECTED;
    m_peer->AddRef();
    return S_OK;
}

HRESULT MediaPin::ConnectionMediaType(AM_MEDIA_TYPE* mt)
{
    if (!mt)
        return E_POINTER;
    if (!m_peer) {
        *mt = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    m_type.Fill(*mt);
    return S_OK;
}

HRESULT MediaPin::QueryPinInfo(PIN_INFO* info)
{
    if (!info)
        return E_POINTER;
    // PIN_INFO's filter pointer is counted, so it is AddRef'd here and the caller releases it.
    info->pFilter = &m_owner;
    m_owner.AddRef();
    info->dir = m_direction;
    CopyName(info->achName, m_name);
    return S_OK;
}

HRESULT MediaPin::QueryDirection(PIN_DIRECTION* direction)
{
    if (!direction)
        return E_POINTER;
    *direction = m_direction;
    return S_OK;
}

HRESULT MediaPin::QueryAccept(const AM_MEDIA_TYPE* mt)
{
    if (!mt)
        return E_POINTER;
    // Output pins compare only the major type with what they offer. Input pins are asked through
    // Accepts with no connecting pin.
    if (m_direction == PINDIR_OUTPUT)
        return OfferedType().major == mt->majortype ? S_OK : S_FALSE;
    return Accepts(nullptr, MediaTypeValue::From(*mt)) ? S_OK : S_FALSE;
}

// The base refuses every type; an input pin can accept a connection only if it overrides this.
bool MediaPin::Accepts(IPin*, const MediaTypeValue&) const { return false; }

// --- filters -----------------------------------------------------------------

MediaFilter::~MediaFilter()
{
    // Pins disconnect themselves; their peers belong to filters still alive.
    m_pins.clear();
}

void* MediaFilter::FindInterface(const IID& iid)
{
    // Pins are not reachable through this lookup; callers reach them through EnumPins.
    if (iid == IID_IBaseFilter || iid == IID_IUnknown)
        return static_cast<IBaseFilter*>(this);
    return nullptr;
}

HRESULT MediaFilter::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

HRESULT MediaFilter::Stop()
{
    // Stop, Pause and Run only record the state; no data moves here, and Run ignores its start
    // time.
    m_state = State_Stopped;
    return S_OK;
}

HRESULT MediaFilter::Pause()
{
    m_state = State_Paused;
    return S_OK;
}

HRESULT MediaFilter::Run(REFERENCE_TIME)
{
    m_state = State_Running;
    return S_OK;
}

HRESULT MediaFilter::GetState(DWORD, FILTER_STATE* state)
{
    // The timeout is ignored because the state changes at once.
    if (!state)
        return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT MediaFilter::EnumPins(IEnumPins** pins)
{
    if (!pins)
        return E_POINTER;
    // The enumerator gets its own list built now, so it walks the pins as they were at this call.
    std::vector<ComPtr<IPin>> items;
    for (auto& p : m_pins)
        items.push_back(ComPtr<IPin>::Share(p.get()));
    *pins = new Counted<PinEnumerator>(std::move(items));
    return S_OK;
}

HRESULT MediaFilter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info)
        return E_POINTER;
    CopyName(info->achName, m_name);
    info->pGraph = m_graph;
    if (m_graph)
        m_graph->AddRef();
    return S_OK;
}

HRESULT MediaFilter::JoinFilterGraph(IFilterGraph* graph, const wchar_t* name)
{
    m_graph = graph;
    // The name is kept only while in a graph; leaving with a null graph clears it.
    m_name = graph && name ? name : L"";
    return S_OK;
}

void MediaFilter::RemoveOutputPins()
{
    // Erasing destroys each removed output pin, and its destructor disconnects the peer first.
    std::erase_if(m_pins, [](const std::unique_ptr<MediaPin>& p) { return p->Direction() == PINDIR_OUTPUT; });
}
