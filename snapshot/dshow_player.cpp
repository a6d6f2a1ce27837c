// Building and tearing down the player's graph.
#include "snapshot/dshow_player.h"

#include "platform/media/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/system/utf8.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_utils.h"
#include "snapshot/progress_timers.h"

#include <atomic>
#include <fstream>

namespace {

// Process-wide on purpose: numbers the players of the process apart.
std::atomic<unsigned> g_nextInstance{1};

// A single path shared by every player in the process. It starts empty, so SaveGraphFile writes
// nothing until SetGraphFilePath is called.
std::filesystem::path& GraphFilePath()
{
    static std::filesystem::path path;
    return path;
}

// The pointer is cleared before Release, so code reached from inside Release already sees null.
// Calling this twice, or on a null pointer, does nothing.
template <class T>
void ReleaseAndClear(T*& p)
{
    if (T* held = p) {
        p = nullptr;
        held->Release();
    }
}

// Both renderer generations are set up alike: windowless mode on the filter's
// configuration, then the windowless control clipped to the owner window.
template <class Config, class Mode, class Control>
HRESULT SetupWindowless(IBaseFilter* renderer, const IID& configId, Mode mode, const IID& controlId,
                        Control*& control, HWND owner, const RECT& videoRect)
{
    if (!renderer)
        return E_FAIL;
    Config* config = nullptr;
    if (FAILED(renderer->QueryInterface(configId, reinterpret_cast<void**>(&config))) || !config)
        return E_FAIL;
    // The configuration interface is only needed to set the mode, so it is released whether or not
    // that succeeds.
    HRESULT hr = config->SetRenderingMode(mode);
    config->Release();
    if (FAILED(hr))
        return hr;
    // Any control left from an earlier setup is released first, so querying again does not leak
    // the old reference.
    ReleaseAndClear(control);
    if (FAILED(renderer->QueryInterface(controlId, reinterpret_cast<void**>(&control))) || !control)
        return E_FAIL;
    hr = control->SetVideoClippingWindow(owner);
    if (SUCCEEDED(hr))
        hr = control->SetBorderColor(RGB(0, 0, 0));
    if (SUCCEEDED(hr))
        hr = control->SetVideoPosition(nullptr, &videoRect);
    // Any success code, such as S_FALSE, is reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}


} // namespace

// Each player takes the next number from the shared atomic counter, so the first player is 1, the
// second 2, and so on, even across threads.
CDShowPlayer::CDShowPlayer() : m_instance(g_nextInstance++) {}

// The graph is torn down while its filters are still held. ReleaseMembers then drops whatever
// TearDownGraph left, such as everything except the graph when the system rendered it.
CDShowPlayer::~CDShowPlayer()
{
    TearDownGraph();
    RemoveProgressTimers(this);
    ReleaseMembers();
}

// Control and renderer interfaces are released before the filters, and the graph comes last.
void CDShowPlayer::ReleaseMembers()
{
    ReleaseAndClear(m_pMediaControl);
    ReleaseAndClear(m_pVideoWindow);
    ReleaseAndClear(m_pMediaEvents);
    ReleaseAndClear(m_pMediaSeeking);
    ReleaseAndClear(m_pVideoDecoder);
    ReleaseAndClear(m_pAltVideoDecoder);
    ReleaseAndClear(m_pAudioDecoder);
    ReleaseAndClear(m_pVideoRenderer);
    ReleaseAndClear(m_pVmr7Control);
    ReleaseAndClear(m_pVmr9Control);
    ReleaseAndClear(m_pBasicVideo);
    ReleaseAndClear(m_pSplitter);
    ReleaseAndClear(m_pSource);
    ReleaseAndClear(m_pGraph);
}

void CDShowPlayer::SetGraphFilePath(const std::filesystem::path& path) { GraphFilePath() = path; }

// This does nothing when a graph already exists, so callers can call it before any step.
HRESULT CDShowPlayer::CreateGraph()
{
    if (m_pGraph)
        return S_OK;
    return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            reinterpret_cast<void**>(&m_pGraph));
}

// The filter is created through ComLoaderCreateInstance and added under the record's name. On
// success, the creation reference moves into *place and replaces any earlier filter there; the
// graph keeps its own reference. With a null place, our reference is dropped at once and only the
// graph holds the filter.
HRESULT CDShowPlayer::AddFilterByRecord(const FilterRecord& record, IBaseFilter** place, HRESULT& status)
{
    if (FAILED(status))
        return status;
    IBaseFilter* filter = nullptr;
    HRESULT hr = ComLoaderCreateInstance(&record.clsid, nullptr, CLSCTX_ALL, &IID_IBaseFilter,
                                         reinterpret_cast<void**>(&filter));
    // A missing graph or a null filter counts as E_POINTER, and the filter is then released below.
    if (SUCCEEDED(hr) && (!m_pGraph || !filter))
        hr = E_POINTER;
    if (SUCCEEDED(hr))
        hr = m_pGraph->AddFilter(filter, record.name);
    if (FAILED(hr)) {
        if (filter)
            filter->Release();
        status = hr;
        return hr;
    }
    if (place) {
        if (*place)
            (*place)->Release();
        *place = filter;
    } else {
        filter->Release();
    }
    status = hr;
    return hr;
}

HRESULT CDShowPlayer::AddSourceFilter(const FilterRecord& record, IBaseFilter** place, IFileSourceFilter** source,
                                      HRESULT& status)
{
    // The returned value is not needed because status carries the same result.
    AddFilterByRecord(record, place, status);
    if (FAILED(status))
        return status;
    if (!place || !*place || !source) {
        status = E_POINTER;
        return status;
    }
    // The queried interface arrives with its own reference, which the caller must release.
    status = (*place)->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(source));
    return status;
}

// Every input pin of downstream is tried against every output pin of upstream, and the first pair
// that connects wins. For example, if a downstream filter has one input that no output accepts,
// the second round's GetInPin fails with E_FAIL, and that becomes the status.
HRESULT CDShowPlayer::ConnectFilters(IBaseFilter* upstream, IBaseFilter* downstream, HRESULT& status)
{
    if (FAILED(status))
        return status;
    if (!upstream || !downstream) {
        status = E_POINTER;
        return status;
    }
    for (int in = 0;; ++in) {
        IPin* input = nullptr;
        HRESULT hr = GetInPin(downstream, in, &input);
        if (FAILED(hr)) {
            status = hr;
            return hr;
        }
        for (int out = 0;; ++out) {
            IPin* output = nullptr;
            if (FAILED(GetOutPin(upstream, out, &output)))
                break;
            // The graph answers a connection at once and for good (types,
            // directions, pins already taken), so a refused pair is not retried.
            hr = output->Connect(input, nullptr);
            output->Release();
            if (SUCCEEDED(hr)) {
                input->Release();
                status = S_OK;
                return S_OK;
            }
        }
        input->Release();
    }
}

// When n is negative, the result is that of the last output pin rendered; earlier failures are
// overwritten, and a filter with no output pins gives S_OK.
HRESULT CDShowPlayer::RenderOutputPins(IBaseFilter* filter, int n, HRESULT& status)
{
    if (FAILED(status))
        return status;
    if (!filter || !m_pGraph) {
        status = E_POINTER;
        return status;
    }
    if (n >= 0) {
        IPin* pin = nullptr;
        HRESULT hr = GetOutPin(filter, n, &pin);
        if (SUCCEEDED(hr)) {
            hr = m_pGraph->Render(pin);
            pin->Release();
        }
        status = hr;
        return hr;
    }
    HRESULT last = S_OK;
    for (int i = 0;; ++i) {
        IPin* pin = nullptr;
        if (FAILED(GetOutPin(filter, i, &pin)))
            break;
        last = m_pGraph->Render(pin);
        pin->Release();
    }
    status = last;
    return last;
}

// Each call overwrites the file with one line per filter name, followed by an indented arrow line
// for each connected output pin's downstream filter. Any failure along the way just skips that
// entry.
void CDShowPlayer::SaveGraphFile()
{
    const std::filesystem::path& path = GraphFilePath();
    if (path.empty() || !m_pGraph)
        return;
    std::ofstream out(path, std::ios::trunc);
    IEnumFilters* filters = nullptr;
    if (!out || FAILED(m_pGraph->EnumFilters(&filters)))
        return;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        FILTER_INFO info{};
        if (SUCCEEDED(filter->QueryFilterInfo(&info))) {
            // QueryFilterInfo returns the graph with a reference, which must be dropped here.
            if (info.pGraph)
                info.pGraph->Release();
            out << WideToUtf8(info.achName) << "\n";
        }
        for (int i = 0;; ++i) {
            IPin* pin = nullptr;
            if (FAILED(GetOutPin(filter, i, &pin)))
                break;
            IPin* peer = nullptr;
            PIN_INFO peerInfo{};
            if (SUCCEEDED(pin->ConnectedTo(&peer)) && SUCCEEDED(peer->QueryPinInfo(&peerInfo))) {
                FILTER_INFO target{};
                if (peerInfo.pFilter && SUCCEEDED(peerInfo.pFilter->QueryFilterInfo(&target))) {
                    if (target.pGraph)
                        target.pGraph->Release();
                    out << "  -> " << WideToUtf8(target.achName) << "\n";
                }
                if (peerInfo.pFilter)
                    peerInfo.pFilter->Release();
            }
            if (peer)
                peer->Release();
            pin->Release();
        }
        filter->Release();
    }
    filters->Release();
}

// For an extension with no known chain, the graph renders the file itself. m_renderedBySystem then
// tells BuildGraph to stop there and tells TearDownGraph to drop only the graph.
HRESULT CDShowPlayer::AddChainFilters(const wchar_t* file)
{
    if (!file)
        return E_INVALIDARG;
    const FilterChain* chain = ChainForFile(file);
    if (!chain) {
        HRESULT hr = CreateGraph();
        if (FAILED(hr))
            return hr;
        m_renderedBySystem = true;
        return m_pGraph->RenderFile(file, nullptr);
    }
    m_buildStatus = S_OK;
    // For a splitter that reads the file itself, the source is removed and released. Its now-null
    // m_pSource sends BuildGraph to LoadFileIntoSplitter.
    if (chain->splitterReadsFile && m_pSource && m_pGraph) {
        m_pGraph->RemoveFilter(m_pSource);
        ReleaseAndClear(m_pSource);
    }
    AddFilterByRecord(*chain->splitter, &m_pSplitter, m_buildStatus);
    // The chain's flag only changes which decoder is added first.
    if (chain->videoBeforeAudio) {
        if (chain->videoDecoder)
            AddFilterByRecord(*chain->videoDecoder, &m_pVideoDecoder, m_buildStatus);
        if (chain->audioDecoder)
            AddFilterByRecord(*chain->audioDecoder, &m_pAudioDecoder, m_buildStatus);
    } else {
        if (chain->audioDecoder)
            AddFilterByRecord(*chain->audioDecoder, &m_pAudioDecoder, m_buildStatus);
        if (chain->videoDecoder)
            AddFilterByRecord(*chain->videoDecoder, &m_pVideoDecoder, m_buildStatus);
    }
    if (chain->alternateVideoDecoder)
        AddFilterByRecord(*chain->alternateVideoDecoder, &m_pAltVideoDecoder, m_buildStatus);
    // Because all adds share m_buildStatus, the first failure skips the remaining adds. Renderers
    // are added only if the splitter and decoders all went in.
    if (FAILED(m_buildStatus))
        return m_buildStatus;

    // The sound renderer is owned only by the graph; no member keeps it.
    AddFilterByRecord(filter_records::DirectSoundRenderer, nullptr, m_buildStatus);
    if (FAILED(m_buildStatus))
        return m_buildStatus;

    HRESULT result = S_OK;
    // The renderers are tried in order: VMR9, then VMR7, then the default. Status is reset before
    // each attempt so that one failure does not skip the next. The result is that of the last
    // attempt made.
    for (const FilterRecord* renderer :
         {&filter_records::VideoMixingRender9, &filter_records::VideoMixingRender, &filter_records::VideoRenderer}) {
        m_buildStatus = S_OK;
        result = AddFilterByRecord(*renderer, &m_pVideoRenderer, m_buildStatus);
        if (SUCCEEDED(result))
            break;
    }
    // A failed windowless setup does not fail the build. The VMR9 interfaces are tried first and
    // VMR7 second, because the renderer added may be either.
    m_buildStatus = S_OK;
    if (m_windowless && FAILED(SetupVmr9Windowless()))
        SetupVmr7Windowless();
    return result;
}

HRESULT CDShowPlayer::SetupVmr9Windowless()
{
    return SetupWindowless<IVMRFilterConfig9>(m_pVideoRenderer, IID_IVMRFilterConfig9, VMR9Mode_Windowless,
                                              IID_IVMRWindowlessControl9, m_pVmr9Control, m_hOwner, m_videoRect);
}

HRESULT CDShowPlayer::SetupVmr7Windowless()
{
    return SetupWindowless<IVMRFilterConfig>(m_pVideoRenderer, IID_IVMRFilterConfig, VMRMode_Windowless,
                                             IID_IVMRWindowlessControl, m_pVmr7Control, m_hOwner, m_videoRect);
}

// On failure, m_buildStatus holds the reason. sourceLoad may already be set even when Load fails,
// so the caller still releases it.
bool CDShowPlayer::LoadFileSource(const FilterRecord& record, const wchar_t* file, IFileSourceFilter*& sourceLoad)
{
    m_buildStatus = S_OK;
    AddSourceFilter(record, &m_pSource, &sourceLoad, m_buildStatus);
    if (SUCCEEDED(m_buildStatus))
        m_buildStatus = sourceLoad->Load(file, nullptr);
    return SUCCEEDED(m_buildStatus);
}

// The source's load interface is dropped first. The splitter's own interface is only borrowed for
// the Load call.
HRESULT CDShowPlayer::LoadFileIntoSplitter(const wchar_t* file, IFileSourceFilter*& sourceLoad)
{
    ReleaseAndClear(sourceLoad);
    IFileSourceFilter* load = nullptr;
    HRESULT hr = m_pSplitter ? m_pSplitter->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&load))
                             : E_POINTER;
    if (SUCCEEDED(hr))
        hr = load->Load(file, nullptr);
    if (load)
        load->Release();
    return hr;
}

// If the first source does not connect, it is replaced by FileSourceAsync and the file is loaded
// again. If that also fails to connect, the graph renders every source pin by its own choice.
// rendered is written only on that last path.
CDShowPlayer::SourceLink CDShowPlayer::ConnectSourceToSplitter(const wchar_t* file, IFileSourceFilter*& sourceLoad,
                                                               HRESULT& rendered)
{
    m_buildStatus = S_OK;
    if (SUCCEEDED(ConnectFilters(m_pSource, m_pSplitter, m_buildStatus)))
        return SourceLink::Connected;
    // Removing the source from the graph before releasing it makes the graph drop its reference as
    // well.
    m_pGraph->RemoveFilter(m_pSource);
    ReleaseAndClear(m_pSource);
    ReleaseAndClear(sourceLoad);
    if (!LoadFileSource(filter_records::FileSourceAsync, file, sourceLoad))
        return SourceLink::Failed;
    if (SUCCEEDED(ConnectFilters(m_pSource, m_pSplitter, m_buildStatus)))
        return SourceLink::Connected;
    m_buildStatus = S_OK;
    rendered = RenderOutputPins(m_pSource, -1, m_buildStatus);
    return FAILED(rendered) ? SourceLink::Failed : SourceLink::RenderedFromSource;
}

// Audio and video use separate statuses, so one failing does not skip the other. A chain without a
// decoder passes null, which fails with E_POINTER. For example, .mpa has no video decoder, so v
// fails and the splitter's pins are rendered below.
HRESULT CDShowPlayer::ConnectDecoders()
{
    HRESULT audioStatus = S_OK, videoStatus = S_OK;
    HRESULT a = ConnectFilters(m_pSplitter, m_pAudioDecoder, audioStatus);
    HRESULT v = ConnectFilters(m_pSplitter, m_pVideoDecoder, videoStatus);
    SaveGraphFile();
    // The alternate decoder is kept only when the first video decoder failed to connect. It then
    // moves into m_pVideoDecoder without a Release, because ownership moves with the pointer;
    // otherwise it is removed and released.
    if (m_pAltVideoDecoder) {
        if (FAILED(v)) {
            if (m_pVideoDecoder)
                m_pGraph->RemoveFilter(m_pVideoDecoder);
            ReleaseAndClear(m_pVideoDecoder);
            videoStatus = S_OK;
            v = ConnectFilters(m_pSplitter, m_pAltVideoDecoder, videoStatus);
            m_pVideoDecoder = m_pAltVideoDecoder;
            m_pAltVideoDecoder = nullptr;
        } else {
            m_pGraph->RemoveFilter(m_pAltVideoDecoder);
            ReleaseAndClear(m_pAltVideoDecoder);
        }
    }
    // When both decoders connected, only output pin 0 of each is rendered. A video failure is
    // reported ahead of an audio one.
    if (SUCCEEDED(a) && SUCCEEDED(v)) {
        HRESULT audioRender = S_OK, videoRender = S_OK;
        RenderOutputPins(m_pAudioDecoder, 0, audioRender);
        RenderOutputPins(m_pVideoDecoder, 0, videoRender);
        if (FAILED(videoRender))
            return videoRender;
        return FAILED(audioRender) ? audioRender : S_OK;
    }
    m_buildStatus = S_OK;
    // Otherwise the graph completes every splitter pin itself, then renders whichever decoders did
    // connect. hr ends as the last render's result.
    HRESULT hr = RenderOutputPins(m_pSplitter, -1, m_buildStatus);
    SaveGraphFile();
    if (SUCCEEDED(a)) {
        m_buildStatus = S_OK;
        hr = RenderOutputPins(m_pAudioDecoder, 0, m_buildStatus);
    }
    if (SUCCEEDED(v)) {
        m_buildStatus = S_OK;
        hr = RenderOutputPins(m_pVideoDecoder, 0, m_buildStatus);
    }
    m_buildStatus = S_OK;
    return hr;
}

// Everything built so far is dropped. CreateGraph then makes a fresh graph, because TearDownGraph
// left m_pGraph null.
HRESULT CDShowPlayer::RenderAsLastResort(const wchar_t* file, IFileSourceFilter*& sourceLoad)
{
    ReleaseAndClear(sourceLoad);
    TearDownGraph();
    HRESULT created = CreateGraph();
    if (FAILED(created))
        return created;
    m_renderedBySystem = true;
    return m_pGraph->RenderFile(file, nullptr);
}

// The steps run in this order: create the graph and load the file into a source, add the chain's
// filters, load the file into either the source or the splitter, connect the source to the
// splitter, then connect the decoders. Each failure falls back to RenderAsLastResort.
HRESULT CDShowPlayer::BuildGraph(const wchar_t* file)
{
    if (!file)
        return E_INVALIDARG;
    m_renderedBySystem = false;
    IFileSourceFilter* sourceLoad = nullptr;
    if (FAILED(CreateGraph()) || !LoadFileSource(filter_records::ZntAsyncSource, file, sourceLoad))
        return RenderAsLastResort(file, sourceLoad);
    HRESULT hr = AddChainFilters(file);
    if (FAILED(hr))
        return RenderAsLastResort(file, sourceLoad);
    if (m_renderedBySystem) {
        ReleaseAndClear(sourceLoad);
        return hr;
    }
    // A splitter that reads the file itself has taken the source's place.
    const HRESULT splitterLoad = m_pSource ? S_OK : LoadFileIntoSplitter(file, sourceLoad);
    SaveGraphFile();
    if (!m_pSource) {
        if (FAILED(splitterLoad))
            return RenderAsLastResort(file, sourceLoad);
    } else {
        switch (ConnectSourceToSplitter(file, sourceLoad, hr)) {
        case SourceLink::Failed:
            return RenderAsLastResort(file, sourceLoad);
        case SourceLink::RenderedFromSource:
            ReleaseAndClear(sourceLoad);
            return hr;
        case SourceLink::Connected:
            break;
        }
    }
    ReleaseAndClear(sourceLoad);
    return ConnectDecoders();
}

// A graph the system rendered is only released. Otherwise the held interfaces go first, then each
// filter is removed from the graph, and the splitter, the source and the graph are released last.
HRESULT CDShowPlayer::TearDownGraph()
{
    if (!m_pGraph)
        return S_OK;
    if (m_renderedBySystem) {
        ReleaseAndClear(m_pGraph);
        return S_OK;
    }
    ReleaseAndClear(m_pMediaControl);
    ReleaseAndClear(m_pVideoWindow);
    ReleaseAndClear(m_pMediaEvents);
    ReleaseAndClear(m_pMediaSeeking);
    ReleaseAndClear(m_pVideoDecoder);
    ReleaseAndClear(m_pAltVideoDecoder);
    ReleaseAndClear(m_pAudioDecoder);
    ReleaseAndClear(m_pVideoRenderer);
    ReleaseAndClear(m_pVmr7Control);
    ReleaseAndClear(m_pVmr9Control);
    IEnumFilters* filters = nullptr;
    // If enumeration fails here, the graph, the splitter and the source are still held. The
    // destructor's ReleaseMembers releases them.
    HRESULT hr = m_pGraph->EnumFilters(&filters);
    if (FAILED(hr))
        return hr;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        HRESULT removed = m_pGraph->RemoveFilter(filter);
        filter->Release();
        // A removal changes the graph, so the enumerator is replaced and enumeration starts again.
        // A filter whose removal fails is passed over and the walk goes on.
        if (SUCCEEDED(removed)) {
            filters->Release();
            filters = nullptr;
            if (FAILED(m_pGraph->EnumFilters(&filters)))
                break;
        }
    }
    if (filters)
        filters->Release();
    ReleaseAndClear(m_pSplitter);
    ReleaseAndClear(m_pSource);
    ReleaseAndClear(m_pGraph);
    return S_OK;
}
