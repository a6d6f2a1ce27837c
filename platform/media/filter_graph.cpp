// The filter graph manager: holds the filters, connects and renders pins (with
// decoders and renderers from the class registry where needed), and plays the
// graph on the thread that runs it: a window-less timer moves the position on
// and has each video renderer show the frame due. The position follows the
// sound heard while there is sound, and the window layer's clock otherwise.
#include "platform/media/class_registry.h"
#include "platform/media/filters.h"
#include "platform/media/media_chain.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_filter.h"
#include "platform/system/format.h"
#include "platform/window/window.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

// Period of the thread timer that drives Tick: frames are shown and the end is checked about fifty
// times a second.
constexpr UINT kTickMs = 20;

// A queued notification; Notify appends one and GetEvent hands them out oldest first.
struct GraphEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

// Collects a filter's pins of one direction, each held by a reference; an enumeration that cannot
// start yields an empty list.
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction)
{
    std::vector<ComPtr<IPin>> out;
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.Receive())))
        return out;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        // Adopt takes over the reference Next returned, so pins of the other direction are
        // released when `held` goes out of scope.
        auto held = ComPtr<IPin>::Adopt(pin);
        PIN_DIRECTION d;
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction)
            out.push_back(held);
    }
    return out;
}

bool IsConnected(IPin* pin)
{
    ComPtr<IPin> peer;
    return SUCCEEDED(pin->ConnectedTo(peer.Receive()));
}

class FilterGraph : public IGraphBuilder,
                    public IMediaControl,
                    public IMediaSeeking,
                    public IMediaEventEx,
                    public IVideoWindow,
                    public IBasicVideo {
public:
    FilterGraph() = default;
    // The timer is stopped first so no Tick runs against a half-emptied graph; filters are then
    // removed from the back, each removal unlinking its pins and detaching it from the graph.
    virtual ~FilterGraph()
    {
        StopTimer();
        while (!m_filters.empty())
            RemoveFilter(m_filters.back().filter.Get());
    }

    void* FindInterface(const IID& iid)
    {
        if (iid == IID_IUnknown || iid == IID_IFilterGraph || iid == IID_IGraphBuilder)
            return static_cast<IGraphBuilder*>(this);
        if (iid == IID_IMediaControl)
            return static_cast<IMediaControl*>(this);
        if (iid == IID_IMediaSeeking)
            return static_cast<IMediaSeeking*>(this);
        if (iid == IID_IMediaEventEx)
            return static_cast<IMediaEventEx*>(this);
        if (iid == IID_IVideoWindow)
            return static_cast<IVideoWindow*>(this);
        if (iid == IID_IBasicVideo)
            return static_cast<IBasicVideo*>(this);
        return nullptr;
    }

    // --- filters -----------------------------------------------------------
    HRESULT AddFilter(IBaseFilter* filter, const wchar_t* name) override
    {
        if (!filter)
            return E_POINTER;
        // A filter can be added once only. A taken name gets a four-digit counter: two filters
        // named "Decoder" become "Decoder" and "Decoder 0001", and a second filter with a null
        // name becomes " 0001".
        for (const Member& m : m_filters)
            if (m.filter.Get() == filter)
                return E_INVALIDARG;
        std::wstring unique = name ? name : L"";
        for (int n = 1; Named(unique); ++n)
            unique = FormatW(L"%s %04d", name ? name : L"", n);
        // The filter learns its graph and name before it is listed; if it refuses, the graph is
        // left unchanged.
        HRESULT hr = filter->JoinFilterGraph(this, unique.c_str());
        if (FAILED(hr))
            return hr;
        m_filters.push_back({ComPtr<IBaseFilter>::Share(filter), unique});
        return S_OK;
    }

    HRESULT RemoveFilter(IBaseFilter* filter) override
    {
        auto it = std::find_if(m_filters.begin(), m_filters.end(), [&](const Member& m) { return m.filter.Get() == filter; });
        if (it == m_filters.end())
            return VFW_E_NOT_FOUND;
        // The reference taken before erasing keeps the filter alive through the unlinking below;
        // both ends of each link are disconnected, the peer first, before the filter is told it
        // has left the graph.
        ComPtr<IBaseFilter> held = it->filter;
        m_filters.erase(it);
        for (PIN_DIRECTION d : {PINDIR_INPUT, PINDIR_OUTPUT})
            for (auto& pin : PinsOf(held.Get(), d)) {
                ComPtr<IPin> peer;
                if (SUCCEEDED(pin->ConnectedTo(peer.Receive())))
                    peer->Disconnect();
                pin->Disconnect();
            }
        held->JoinFilterGraph(nullptr, nullptr);
        return S_OK;
    }

    HRESULT EnumFilters(IEnumFilters** filters) override
    {
        if (!filters)
            return E_POINTER;
        // The enumerator gets a snapshot of the filters as they are now; later additions or
        // removals do not show in it.
        std::vector<ComPtr<IBaseFilter>> items;
        for (const Member& m : m_filters)
            items.push_back(m.filter);
        *filters = new Counted<FilterEnumerator>(std::move(items));
        return S_OK;
    }

    HRESULT FindFilterByName(const wchar_t* name, IBaseFilter** filter) override
    {
        if (!name || !filter)
            return E_POINTER;
        *filter = nullptr;
        for (const Member& m : m_filters)
            if (m.name == name) {
                *filter = m.filter.Get();
                (*filter)->AddRef();
                return S_OK;
            }
        return VFW_E_NOT_FOUND;
    }

    HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* mt) override
    {
        if (!output || !input)
            return E_POINTER;
        return output->Connect(input, mt);
    }

    HRESULT Disconnect(IPin* pin) override { return pin ? pin->Disconnect() : E_POINTER; }

    // --- building ------------------------------------------------------------
    HRESULT Connect(IPin* output, IPin* input) override
    {
        if (!output || !input)
            return E_POINTER;
        // A direct link is tried first; failing that, each registered decoder in turn is created,
        // added to the graph and placed between the two pins.
        if (SUCCEEDED(output->Connect(input, nullptr)))
            return S_OK;
        for (const MediaClass& cls : AvailableMediaClasses(ClassRole::Decoder)) {
            ComPtr<IBaseFilter> middle;
            if (FAILED(CoCreateInstance(cls.clsid, nullptr, CLSCTX_ALL, IID_IBaseFilter, middle.ReceiveVoid())) ||
                FAILED(AddFilter(middle.Get(), cls.name.c_str())))
                continue;
            // The decoder's first free input that takes `output`, then its first free output that
            // reaches `input`; when either fails, RemoveFilter undoes any link already made.
            if (ConnectThrough(output, middle.Get()) && ConnectOnwards(middle.Get(), input))
                return S_OK;
            RemoveFilter(middle.Get());
        }
        return VFW_E_CANNOT_RENDER;
    }

    HRESULT Render(IPin* output) override
    {
        if (!output)
            return E_POINTER;
        // An output that is already linked is not rendered again; the search starts at depth 0.
        if (IsConnected(output))
            return VFW_E_ALREADY_CONNECTED;
        return RenderPin(output, 0);
    }

    HRESULT RenderFile(const wchar_t* file, const wchar_t*) override
    {
        if (!file)
            return E_POINTER;
        ComPtr<IBaseFilter> source;
        // The file is loaded into a new asynchronous reader, which joins the graph named after the
        // file, and every output is rendered. A failed render removes the reader again, while a
        // partial render keeps it and returns VFW_S_PARTIAL_RENDER. The second argument is
        // ignored.
        HRESULT hr = CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_ALL, IID_IBaseFilter, source.ReceiveVoid());
        if (FAILED(hr))
            return hr;
        ComPtr<IFileSourceFilter> load;
        hr = source->QueryInterface(IID_IFileSourceFilter, load.ReceiveVoid());
        if (SUCCEEDED(hr))
            hr = load->Load(file, nullptr);
        // A loading failure happens before the reader joins the graph, so nothing needs removing
        // then.
        if (FAILED(hr))
            return hr;
        hr = AddFilter(source.Get(), file);
        if (FAILED(hr))
            return hr;
        hr = RenderOutputs(source.Get(), 0);
        if (FAILED(hr))
            RemoveFilter(source.Get());
        return hr;
    }

    // --- control -----------------------------------------------------------
    HRESULT Run() override
    {
        if (m_state == State_Running)
            return S_OK;
        // Starting from Stopped, the frame at the kept position is shown first, as a seek.
        if (m_state == State_Stopped)
            PresentAll(m_position, true);
        SetFilterStates(State_Running);
        m_state = State_Running;
        // The run clock is anchored here: while running, the position grows from m_runBase by the
        // window-clock time since m_runStart, unless sound supplies it.
        m_runBase = m_position;
        m_runStart = GetWindowClock();
        m_completed = false;
        StartSound(m_position);
        StartTimer();
        return S_OK;
    }

    HRESULT Pause() override
    {
        if (m_state == State_Running) {
            // The position is frozen where play had got to, so a later Run or a position query
            // goes on from there.
            m_position = CurrentPosition();
            StopTimer();
        } else if (m_state == State_Stopped) {
            PresentAll(m_position, true);
        }
        SetFilterStates(State_Paused);
        m_state = State_Paused;
        return S_OK;
    }

    HRESULT Stop() override
    {
        // Stop keeps the position, so a later Run starts where play stopped rather than at 0;
        // StopTimer does nothing when no timer runs.
        if (m_state == State_Running)
            m_position = CurrentPosition();
        StopTimer();
        SetFilterStates(State_Stopped);
        m_state = State_Stopped;
        return S_OK;
    }

    HRESULT GetState(LONG, OAFilterState* state) override
    {
        // The timeout is ignored; the state set by the last Run, Pause or Stop is returned.
        if (!state)
            return E_POINTER;
        *state = m_state;
        return S_OK;
    }

    // --- seeking -----------------------------------------------------------
    HRESULT GetDuration(LONGLONG* duration) override
    {
        if (!duration)
            return E_POINTER;
        *duration = Duration();
        return S_OK;
    }

    HRESULT GetCurrentPosition(LONGLONG* position) override
    {
        if (!position)
            return E_POINTER;
        *position = CurrentPosition();
        return S_OK;
    }

    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) override
    {
        // Only the current position is set; the stop arguments are ignored. A relative seek adds
        // to the position now heard or timed.
        DWORD mode = currentFlags & AM_SEEKING_PositioningBitsMask;
        if (mode == AM_SEEKING_NoPositioning)
            return S_OK;
        if (!current)
            return E_POINTER;
        REFERENCE_TIME target = mode == AM_SEEKING_RelativePositioning ? CurrentPosition() + *current : *current;
        REFERENCE_TIME length = Duration();
        // The target is clamped to 0 and, when a length is known, to it: with a length of 100 s, a
        // request for 120 s lands at 100 s and one for -5 s at 0.
        target = std::max<REFERENCE_TIME>(0, length > 0 ? std::min(target, length) : target);
        m_position = target;
        // The frame at the target is current before the call returns, whatever
        // the state: a grab right after it sees the new frame.
        PresentAll(target, true);
        // While running, the clock is re-anchored at the target and the sound restarted there;
        // completion is cleared so Tick resumes, and the timer restarts if it had stopped at the
        // end.
        if (m_state == State_Running) {
            m_runBase = target;
            m_runStart = GetWindowClock();
            m_completed = false;
            StartSound(target);
            StartTimer();
        }
        return S_OK;
    }

    // --- events ------------------------------------------------------------
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        // The wait time is ignored: an empty queue fails at once with E_ABORT rather than
        // blocking.
        if (m_events.empty())
            return E_ABORT;
        GraphEvent e = m_events.front();
        m_events.pop_front();
        *code = e.code;
        *param1 = e.param1;
        *param2 = e.param2;
        return S_OK;
    }

    // Event parameters are plain values here, so there is nothing to free.
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) override
    {
        // The posted message carries 0 and the instance value, not the event itself; a null window
        // stops the posting, and events then wait for GetEvent alone.
        m_notifyWindow = reinterpret_cast<HWND>(window);
        m_notifyMessage = static_cast<UINT>(message);
        m_notifyInstance = instance;
        return S_OK;
    }

    // --- video window and basic video: the first renderer that has them ------
    HRESULT put_WindowStyle(LONG style) override { return OnWindow([&](IVideoWindow* w) { return w->put_WindowStyle(style); }); }
    // Each of these goes to the first filter, in order of addition, that answers the interface,
    // and gives E_NOINTERFACE when none does.
    HRESULT get_WindowStyle(LONG* style) override { return OnWindow([&](IVideoWindow* w) { return w->get_WindowStyle(style); }); }
    HRESULT put_AutoShow(LONG autoShow) override { return OnWindow([&](IVideoWindow* w) { return w->put_AutoShow(autoShow); }); }
    HRESULT put_Visible(LONG visible) override { return OnWindow([&](IVideoWindow* w) { return w->put_Visible(visible); }); }
    HRESULT put_Owner(OAHWND owner) override { return OnWindow([&](IVideoWindow* w) { return w->put_Owner(owner); }); }
    HRESULT put_MessageDrain(OAHWND drain) override { return OnWindow([&](IVideoWindow* w) { return w->put_MessageDrain(drain); }); }
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override
    {
        return OnWindow([&](IVideoWindow* w) { return w->SetWindowPosition(left, top, width, height); });
    }
    HRESULT GetVideoSize(LONG* width, LONG* height) override
    {
        return OnBasicVideo([&](IBasicVideo* v) { return v->GetVideoSize(width, height); });
    }
    HRESULT GetCurrentImage(LONG* size, LONG* buffer) override
    {
        return OnBasicVideo([&](IBasicVideo* v) { return v->GetCurrentImage(size, buffer); });
    }

private:
    // A filter held by reference together with its unique name in the graph.
    struct Member {
        ComPtr<IBaseFilter> filter;
        std::wstring name;
    };

    bool Named(const std::wstring& name) const
    {
        return std::any_of(m_filters.begin(), m_filters.end(), [&](const Member& m) { return m.name == name; });
    }

    template <class Fn>
    HRESULT OnWindow(Fn fn)
    {
        // The reference from the query lives until this iteration ends, so it outlasts the call to
        // fn.
        for (const Member& m : m_filters) {
            ComPtr<IVideoWindow> w;
            if (SUCCEEDED(m.filter->QueryInterface(IID_IVideoWindow, w.ReceiveVoid())))
                return fn(w.Get());
        }
        return E_NOINTERFACE;
    }

    template <class Fn>
    HRESULT OnBasicVideo(Fn fn)
    {
        for (const Member& m : m_filters) {
            ComPtr<IBasicVideo> v;
            if (SUCCEEDED(m.filter->QueryInterface(IID_IBasicVideo, v.ReceiveVoid())))
                return fn(v.Get());
        }
        return E_NOINTERFACE;
    }

    // Connects `output` to a free input pin of `filter`.
    bool ConnectThrough(IPin* output, IBaseFilter* filter)
    {
        // Inputs already linked are skipped; the first free input that accepts with any type wins.
        for (auto& in : PinsOf(filter, PINDIR_INPUT))
            if (!IsConnected(in.Get()) && SUCCEEDED(output->Connect(in.Get(), nullptr)))
                return true;
        return false;
    }

    bool ConnectOnwards(IBaseFilter* filter, IPin* input)
    {
        // The first free output of `filter` that links to `input` wins.
        for (auto& out : PinsOf(filter, PINDIR_OUTPUT))
            if (!IsConnected(out.Get()) && SUCCEEDED(out->Connect(input, nullptr)))
                return true;
        return false;
    }

    // Renders every free output pin of a filter; a filter without outputs is a
    // renderer, which ends a path.
    HRESULT RenderOutputs(IBaseFilter* filter, int depth)
    {
        // A filter whose outputs are all linked already counts as rendered. Otherwise every free
        // output must render for S_OK; some give VFW_S_PARTIAL_RENDER and none
        // VFW_E_CANNOT_RENDER. The depth grows by one per pin followed, which bounds the search in
        // RenderPin.
        auto outputs = PinsOf(filter, PINDIR_OUTPUT);
        if (outputs.empty())
            return S_OK;
        int rendered = 0, tried = 0;
        for (auto& out : outputs) {
            if (IsConnected(out.Get()))
                continue;
            ++tried;
            if (SUCCEEDED(RenderPin(out.Get(), depth + 1)))
                ++rendered;
        }
        if (tried == 0 || rendered == tried)
            return S_OK;
        return rendered ? VFW_S_PARTIAL_RENDER : VFW_E_CANNOT_RENDER;
    }

    // Filters already in the graph first (their renderers are preferred), then
    // new ones from the registry: demultiplexers, decoders, renderers.
    HRESULT RenderPin(IPin* output, int depth)
    {
        // Depths 0 through 8 are allowed, so a chain of filters from one pin is at most nine links
        // long.
        if (depth > 8)
            return VFW_E_CANNOT_RENDER;
        // The filters are copied because rendering onwards may add filters to m_filters, which
        // would invalidate a loop over it.
        std::vector<ComPtr<IBaseFilter>> present;
        for (const Member& m : m_filters)
            present.push_back(m.filter);
        for (auto& f : present) {
            // The pin's own filter is skipped so a filter is never linked to itself. When
            // rendering onwards fails, the new link is undone from both sides, and the filter,
            // present beforehand, stays in the graph.
            if (IsOwner(f.Get(), output) || !ConnectThrough(output, f.Get()))
                continue;
            if (SUCCEEDED(RenderOutputs(f.Get(), depth)))
                return S_OK;
            output->Disconnect();
            DisconnectInputsFrom(f.Get(), output);
        }
        // Each class is created anew and joins the graph under its registry name; a partial render
        // counts as success, and a class that cannot take the pin or render onwards is removed
        // with every link it made.
        for (ClassRole role : {ClassRole::Splitter, ClassRole::Decoder, ClassRole::Renderer})
            for (const MediaClass& cls : AvailableMediaClasses(role)) {
                ComPtr<IBaseFilter> next;
                if (FAILED(CoCreateInstance(cls.clsid, nullptr, CLSCTX_ALL, IID_IBaseFilter, next.ReceiveVoid())))
                    continue;
                if (FAILED(AddFilter(next.Get(), cls.name.c_str())))
                    continue;
                if (ConnectThrough(output, next.Get()) && SUCCEEDED(RenderOutputs(next.Get(), depth)))
                    return S_OK;
                RemoveFilter(next.Get());
            }
        return VFW_E_CANNOT_RENDER;
    }

    static bool IsOwner(IBaseFilter* filter, IPin* pin)
    {
        // QueryPinInfo hands back a reference to the owning filter, released once it has been
        // compared.
        PIN_INFO info{};
        if (FAILED(pin->QueryPinInfo(&info)))
            return false;
        bool same = info.pFilter == filter;
        if (info.pFilter)
            info.pFilter->Release();
        return same;
    }

    static void DisconnectInputsFrom(IBaseFilter* filter, IPin* output)
    {
        // Only the inputs linked to `output` are let go; the filter's other links stay.
        for (auto& in : PinsOf(filter, PINDIR_INPUT)) {
            ComPtr<IPin> peer;
            if (SUCCEEDED(in->ConnectedTo(peer.Receive())) && peer.Get() == output)
                in->Disconnect();
        }
    }

    void SetFilterStates(FILTER_STATE state)
    {
        // Every filter gets the same state, in order of addition; results are not checked, and Run
        // gets a start time of 0.
        for (const Member& m : m_filters) {
            if (state == State_Running)
                m.filter->Run(0);
            else if (state == State_Paused)
                m.filter->Pause();
            else
                m.filter->Stop();
        }
    }

    std::vector<VideoPresenter*> Presenters() const
    {
        std::vector<VideoPresenter*> out;
        // Only presenters with a linked input take part, so a renderer left unconnected neither
        // shows frames nor counts toward the end of the video.
        for (const Member& m : m_filters)
            if (auto* p = dynamic_cast<VideoPresenter*>(m.filter.Get()); p && p->HasInput())
                out.push_back(p);
        return out;
    }

    REFERENCE_TIME Duration() const
    {
        REFERENCE_TIME longest = 0;
        for (const Member& m : m_filters)
            if (auto* t = dynamic_cast<TimelineProvider*>(m.filter.Get()))
                longest = std::max(longest, t->Duration());
        return longest;
    }

    std::vector<SoundPresenter*> SoundPresenters() const
    {
        std::vector<SoundPresenter*> out;
        for (const Member& m : m_filters)
            if (auto* p = dynamic_cast<SoundPresenter*>(m.filter.Get()); p && p->HasInput())
                out.push_back(p);
        return out;
    }

    void StartSound(REFERENCE_TIME position)
    {
        for (SoundPresenter* p : SoundPresenters())
            p->StartSound(position);
    }

    // The position of the sound heard, when there is sound.
    bool SoundPosition(REFERENCE_TIME* position) const
    {
        // The first sound presenter that reports a clock wins; later ones are not asked.
        for (SoundPresenter* p : SoundPresenters())
            if (p->SoundClock(position))
                return true;
        return false;
    }

    REFERENCE_TIME CurrentPosition() const
    {
        // Outside Running the kept position is exact.
        if (m_state != State_Running)
            return m_position;
        REFERENCE_TIME position = 0;
        if (!SoundPosition(&position)) {
            // Unsigned subtraction keeps the elapsed time right across a wrap of the window clock.
            // Milliseconds become 100-ns units: a base of 10 s (100,000,000) plus 1,500 ms elapsed
            // gives 115,000,000, that is 11.5 s, then clamped to a known length.
            DWORD elapsed = GetWindowClock() - m_runStart;
            position = m_runBase + static_cast<REFERENCE_TIME>(elapsed) * 10000;
        }
        REFERENCE_TIME length = Duration();
        return length > 0 ? std::min(position, length) : position;
    }

    void PresentAll(REFERENCE_TIME position, bool seek)
    {
        for (VideoPresenter* p : Presenters())
            p->Present(position, seek);
    }

    void Tick()
    {
        // Ticks do nothing once play has completed, until Run or a seek clears m_completed, so
        // EC_COMPLETE is queued once per run to the end.
        if (m_state != State_Running || m_completed)
            return;
        REFERENCE_TIME position = CurrentPosition();
        auto presenters = Presenters();
        // Each tick shows the frame due without seeking.
        for (VideoPresenter* p : presenters)
            p->Present(position, false);
        REFERENCE_TIME length = Duration();
        bool videoEnded = !presenters.empty() &&
                          std::all_of(presenters.begin(), presenters.end(), [](VideoPresenter* p) { return p->StreamEnded(); });
        // Play completes at a known length; without one, when there is no video renderer or every
        // one reports its stream ended.
        if ((length > 0 && position >= length) || (length <= 0 && (presenters.empty() || videoEnded))) {
            m_completed = true;
            StopTimer();
            Notify({EC_COMPLETE, S_OK, 0});
        }
    }

    void Notify(GraphEvent e)
    {
        m_events.push_back(e);
        // The message only tells the window that an event is waiting; the event itself is fetched
        // with GetEvent.
        if (m_notifyWindow)
            PostMessage(m_notifyWindow, m_notifyMessage, 0, m_notifyInstance);
    }

    // A thread timer carries no user pointer, so each id from SetTimer is mapped to its graph in
    // one map shared by all graphs.
    static std::map<UINT_PTR, FilterGraph*>& Timers()
    {
        static std::map<UINT_PTR, FilterGraph*> timers;
        return timers;
    }

    static void TimerProc(HWND, UINT, UINT_PTR id, DWORD)
    {
        // An id no longer in the map, from a message queued before KillTimer, is ignored.
        auto it = Timers().find(id);
        if (it != Timers().end())
            it->second->Tick();
    }

    void StartTimer()
    {
        if (m_timer)
            return;
        // With no window, SetTimer picks a fresh id and its messages arrive on the calling thread,
        // so Tick runs there whenever that thread dispatches messages.
        m_timer = SetTimer(nullptr, 0, kTickMs, &FilterGraph::TimerProc);
        if (m_timer)
            Timers()[m_timer] = this;
    }

    void StopTimer()
    {
        if (!m_timer)
            return;
        KillTimer(nullptr, m_timer);
        Timers().erase(m_timer);
        m_timer = 0;
    }

    std::vector<Member> m_filters;
    OAFilterState m_state = State_Stopped;
    // The position in 100-ns units while not running, and the point the last seek or pause set.
    REFERENCE_TIME m_position = 0;
    // The position and the window-clock milliseconds at which the current run began or was last
    // re-anchored by a seek.
    REFERENCE_TIME m_runBase = 0;
    DWORD m_runStart = 0;
    // Set once the end is reached, so Tick stops presenting and notifying.
    bool m_completed = false;
    UINT_PTR m_timer = 0;
    std::deque<GraphEvent> m_events;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
};

} // namespace

HRESULT MakeFilterGraph(const IID& iid, void** out)
{
    // The graph is handed out reference-counted under the requested interface.
    return HandOut(new Counted<FilterGraph>(), iid, out);
}
