// CDShowPlayer: plays a video file inside a window of the snapshot dialog
// through a media graph built from a fixed chain of filters per file type (with
// fallbacks down to the graph's own building), reports progress to its sink
// once a second, and grabs the current frame into a bitmap file.
#pragma once

#include "interfaces/play_event_sink.h"
#include "platform/graphics/surface.h"
#include "platform/media/media_interfaces.h"
#include "platform/window/cwnd.h"
#include "snapshot/filter_records.h"

#include <filesystem>
#include <memory>
#include <vector>

class CDShowPlayer {
public:
    CDShowPlayer();
    virtual ~CDShowPlayer();
    CDShowPlayer(const CDShowPlayer&) = delete;
    CDShowPlayer& operator=(const CDShowPlayer&) = delete;

    // --- graph building ---------------------------------------------------------
    // Each step that takes `status` does nothing while it holds a failure and
    // leaves its own failure there.
    HRESULT AddFilterByRecord(const FilterRecord& record, IBaseFilter** place, HRESULT& status);
    HRESULT AddSourceFilter(const FilterRecord& record, IBaseFilter** place, IFileSourceFilter** source,
                            HRESULT& status);
    HRESULT ConnectFilters(IBaseFilter* upstream, IBaseFilter* downstream, HRESULT& status);
    // n = -1 renders every output pin, n >= 0 only the n-th.
    HRESULT RenderOutputPins(IBaseFilter* filter, int n, HRESULT& status);
    void SaveGraphFile();
    HRESULT AddChainFilters(const wchar_t* file);
    HRESULT BuildGraph(const wchar_t* file);
    HRESULT SetupVmr9Windowless();
    HRESULT SetupVmr7Windowless();
    HRESULT TearDownGraph();

    // --- playback ------------------------------------------------------------------
    HRESULT Open(const wchar_t* file, CWnd* owner, const RECT* rect);
    HRESULT Stop();
    HRESULT TogglePause();
    void OnGraphEvent();
    void OnProgressTimer(UINT_PTR argument);
    // Tells the sink where the play stands: seconds and percent of the length.
    void ReportPosition();
    HRESULT GetVideoSize(int* width, int* height);
    BOOL GrabWindowlessImage(const wchar_t* path);
    BOOL GrabBasicVideoImage(const wchar_t* path);
    // The frame on screen as a picture, from the windowless control or from the
    // renderer's basic video; null when there is none.
    SurfacePtr GrabWindowlessFrame();
    SurfacePtr GrabBasicVideoFrame();
    // The frame that stayed on screen when play last ran to its end; null
    // until play runs to its end, and again from the next Open on.
    const SurfacePtr& EndFrame() const { return m_endFrame; }
    void Paint();

    // Where SaveGraphFile writes the graph's description; empty writes nothing.
    static void SetGraphFilePath(const std::filesystem::path& path);

    static constexpr UINT WM_GRAPH_NOTIFY = 0x0400 + 101;

    IGraphBuilder* m_pGraph = nullptr;
    IVideoWindow* m_pVideoWindow = nullptr;
    IMediaControl* m_pMediaControl = nullptr;
    IMediaSeeking* m_pMediaSeeking = nullptr;
    IMediaEventEx* m_pMediaEvents = nullptr;
    IBaseFilter* m_pSource = nullptr;
    IBaseFilter* m_pSplitter = nullptr;
    IBaseFilter* m_pAudioDecoder = nullptr;
    IBaseFilter* m_pVideoDecoder = nullptr;
    IBaseFilter* m_pAltVideoDecoder = nullptr;
    IBaseFilter* m_pVideoRenderer = nullptr;
    IBasicVideo* m_pBasicVideo = nullptr;
    IVMRWindowlessControl9* m_pVmr9Control = nullptr;
    IVMRWindowlessControl* m_pVmr7Control = nullptr;
    bool m_paused = false;
    bool m_renderedBySystem = false;
    HRESULT m_buildStatus = S_OK;
    double m_length = 0.0;
    IPlayEventSink* m_pSink = nullptr;
    HWND m_hOwner = nullptr;
    RECT m_videoRect;
    bool m_windowless = false;
    unsigned m_instance = 0;

private:
    // A packed bitmap in memory from CoTaskMemAlloc, kept as the renderer
    // hands it over: a frame is megabytes, and a burst grabs twelve.
    class FrameDib {
    public:
        FrameDib() = default;
        FrameDib(BYTE* bytes, size_t size) : m_bytes(bytes), m_size(bytes ? size : 0) {}
        BYTE* data() { return m_bytes.get(); }
        const BYTE* data() const { return m_bytes.get(); }
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }

    private:
        struct TaskMemory {
            void operator()(BYTE* bytes) const { CoTaskMemFree(bytes); }
        };
        std::unique_ptr<BYTE, TaskMemory> m_bytes;
        size_t m_size = 0;
    };

    // The frame on screen as a packed bitmap; empty when there is none.
    FrameDib WindowlessDib();
    FrameDib BasicVideoDib();
    HRESULT CreateGraph();
    // The play position in seconds; 0 without a seeking interface.
    double PositionSeconds() const;
    // Play ran to its end: the frame on screen is kept, the graph stopped and
    // the sink told.
    void EndPlay();

    // BuildGraph's steps. How the source met the splitter: joined, the graph
    // rendered from the source's pins instead, or building must fall back.
    enum class SourceLink { Connected, RenderedFromSource, Failed };
    // Adds the source filter of `record` and loads the file into it.
    bool LoadFileSource(const FilterRecord& record, const wchar_t* file, IFileSourceFilter*& sourceLoad);
    // The file into a splitter that reads it itself, in place of the source.
    HRESULT LoadFileIntoSplitter(const wchar_t* file, IFileSourceFilter*& sourceLoad);
    // Source to splitter, with the spare source when the first does not connect.
    SourceLink ConnectSourceToSplitter(const wchar_t* file, IFileSourceFilter*& sourceLoad, HRESULT& rendered);
    // Splitter to decoders (the alternate video decoder when the first fails) and on to the renderers.
    HRESULT ConnectDecoders();
    // A new graph that renders the file by its own choice of filters.
    HRESULT RenderAsLastResort(const wchar_t* file, IFileSourceFilter*& sourceLoad);
    void ReleaseMembers();

    SurfacePtr m_endFrame;
};

// Writes a packed bitmap (header, palette, bits) as a bitmap file.
BOOL WriteBitmapFile(const wchar_t* path, const BYTE* dib);
// An uncompressed 24- or 32-bit packed bitmap of `size` bytes as an opaque
// picture, top row first; null for any other kind or a short buffer.
SurfacePtr DibToSurface(const BYTE* dib, size_t size);
