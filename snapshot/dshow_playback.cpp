// Opening, playing, pausing and stopping the player's graph, its progress
// reports and end of play, the video size, windowless repainting and frame grabs.
#include "snapshot/dshow_player.h"

#include "platform/system/process_info.h"
#include "platform/window/window.h"
#include "snapshot/dshow_utils.h"
#include "snapshot/progress_timers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The member is set to null before Release runs, so it never points at a released object, even
// during the Release call.
template <class T>
void ReleaseAndClear(T*& p)
{
    if (T* held = p) {
        p = nullptr;
        held->Release();
    }
}

// Drops the held interface and asks the graph for a new one; under COM rules a failed query leaves
// the member null, which Open checks.
template <class T>
void Replace(IGraphBuilder* graph, const IID& iid, T*& member)
{
    ReleaseAndClear(member);
    graph->QueryInterface(iid, reinterpret_cast<void**>(&member));
}

// The wait before the single retry of a graph that failed to build.
constexpr DWORD kRetryOpenMs = 1000;

// Draws green "Loading..." text centred across the rectangle, with its top edge at the vertical
// middle, before the graph build can block the thread.
void DrawLoading(HWND owner, const RECT& rect)
{
    auto target = GetPaintTarget(owner);
    if (!target)
        return;
    {
        Painter painter = MakePainter(*target);
        painter.SetBkMode(TRANSPARENT);
        painter.SetTextColor(RGB(0, 255, 0));
        const wchar_t* text = L"Loading...";
        SIZE extent = painter.GetTextExtent(text);
        painter.TextOut((rect.left + rect.right) / 2 - extent.cx / 2, (rect.top + rect.bottom) / 2, text);
    }
    ReleasePaintTarget(owner, std::move(target));
}

} // namespace

// Steps run in this order: remember the owner and rectangle, show "Loading...", stop any earlier
// graph, build the graph (once more after a teardown and a one-second wait), fetch four control
// interfaces, route events and the video window to the owner, run, then report the size and length
// and start the progress timer.
HRESULT CDShowPlayer::Open(const wchar_t* file, CWnd* owner, const RECT* rect)
{
    if (!owner)
        return E_INVALIDARG;
    m_hOwner = owner->GetSafeHwnd();
    m_videoRect = rect ? *rect : RECT{};
    m_endFrame.reset();
    DrawLoading(m_hOwner, m_videoRect);
    Stop();
    HRESULT hr = BuildGraph(file);
    if (FAILED(hr)) {
        TearDownGraph();
        Sleep(kRetryOpenMs);
        hr = BuildGraph(file);
        if (FAILED(hr)) {
            Stop();
            return hr;
        }
    }
    Replace(m_pGraph, IID_IMediaControl, m_pMediaControl);
    Replace(m_pGraph, IID_IVideoWindow, m_pVideoWindow);
    Replace(m_pGraph, IID_IMediaEventEx, m_pMediaEvents);
    Replace(m_pGraph, IID_IMediaSeeking, m_pMediaSeeking);
    if (!m_pMediaControl || !m_pVideoWindow || !m_pMediaEvents || !m_pMediaSeeking)
        return E_POINTER;

    m_pMediaEvents->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hOwner), WM_GRAPH_NOTIFY, 0);
    LONG style = 0;
    m_pVideoWindow->get_WindowStyle(&style);
    // Removes the caption and sizing frame and adds WS_CHILD, so the renderer's window sits inside
    // the owner instead of floating.
    style = static_cast<LONG>((static_cast<DWORD>(style) & ~(WS_CAPTION | WS_THICKFRAME)) | WS_CHILD);
    m_pVideoWindow->put_WindowStyle(style);
    m_pVideoWindow->put_Owner(reinterpret_cast<OAHWND>(m_hOwner));
    m_pVideoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(m_hOwner));

    m_paused = false;
    hr = m_pMediaControl->Run();
    if (FAILED(hr))
        return hr;

    // 4:3 stays when GetVideoSize fails before it writes its outputs.
    int width = 4, height = 3;
    GetVideoSize(&width, &height);
    if (m_pSink)
        m_pSink->OnVideoSize(width, height, 0, 0);
    LONGLONG duration = 0;
    m_pMediaSeeking->GetDuration(&duration);
    // The duration comes in 100-ns units: for example, 600,000,000 becomes 60.0 seconds.
    m_length = static_cast<double>(duration) / 10'000'000.0;
    if (m_pSink)
        m_pSink->OnLength(m_length);
    AddProgressTimer(this);
    return S_OK;
}

HRESULT CDShowPlayer::Stop()
{
    // The steps go from the outside in: first the timer and the event window, then the picture,
    // then the graph itself.
    StopProgressTimer(this);
    if (m_pMediaEvents)
        m_pMediaEvents->SetNotifyWindow(0, 0, 0);
    if (m_pVideoWindow) {
        m_pVideoWindow->put_Visible(FALSE);
        m_pVideoWindow->put_AutoShow(FALSE);
    }
    if (m_pMediaControl)
        m_pMediaControl->Stop();
    TearDownGraph();
    return S_OK;
}

HRESULT CDShowPlayer::TogglePause()
{
    if (!m_pMediaControl)
        return E_POINTER;
    if (m_paused) {
        m_pMediaControl->Run();
        ResumeProgressTimer(this);
    } else {
        m_pMediaControl->Pause();
        PauseProgressTimer(this);
        // The reports stop with the picture: the last one may be up to a
        // second behind the frame that stays on screen.
        ReportPosition();
    }
    m_paused = !m_paused;
    return S_OK;
}

void CDShowPlayer::OnGraphEvent()
{
    if (!m_pMediaEvents)
        return;
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Drains every waiting event with a zero timeout and frees each event's parameters. It stops
    // at EC_COMPLETE because EndPlay tears the graph down.
    while (m_pMediaEvents && SUCCEEDED(m_pMediaEvents->GetEvent(&code, &p1, &p2, 0))) {
        m_pMediaEvents->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE) {
            EndPlay();
            return;
        }
    }
}

double CDShowPlayer::PositionSeconds() const
{
    LONGLONG p = 0;
    if (m_pMediaSeeking)
        m_pMediaSeeking->GetCurrentPosition(&p);
    return static_cast<double>(p) / 10'000'000.0;
}

void CDShowPlayer::ReportPosition()
{
    if (!m_pSink)
        return;
    const double seconds = PositionSeconds();
    // A file without a length has no meaningful percentage.
    const int percent = m_length > 0 ? static_cast<int>(seconds / m_length * 100.0) : 0;
    m_pSink->OnPosition(seconds, percent);
}

void CDShowPlayer::OnProgressTimer(UINT_PTR)
{
    ReportPosition();
    // Whole seconds are compared, so a 59.7 s file ends as soon as the position reaches 59.0 s.
    if (std::trunc(PositionSeconds()) >= std::trunc(m_length))
        EndPlay();
}

void CDShowPlayer::EndPlay()
{
    // The last frame has to be grabbed before Stop releases the renderer. The windowless renderers
    // are tried first, then basic video.
    m_endFrame = GrabWindowlessFrame();
    if (!m_endFrame)
        m_endFrame = GrabBasicVideoFrame();
    Stop();
    if (m_pSink)
        m_pSink->OnEnd();
}

HRESULT CDShowPlayer::GetVideoSize(int* width, int* height)
{
    if (!m_pGraph)
        return E_POINTER;
    // The AddRef on the stored renderer balances the Release below, which the searched-for
    // renderer also needs.
    IBaseFilter* renderer = m_pVideoRenderer;
    if (renderer) {
        renderer->AddRef();
    } else {
        HRESULT hr = FindVideoRenderer(m_pGraph, &renderer);
        if (FAILED(hr))
            return hr;
        if (!renderer)
            return E_FAIL;
    }
    IPin* input = nullptr;
    HRESULT hr = GetInPin(renderer, 0, &input);
    renderer->Release();
    if (FAILED(hr))
        return hr;
    IPin* output = nullptr;
    hr = input->ConnectedTo(&output);
    input->Release();
    if (FAILED(hr))
        return hr;
    CMediaType type;
    hr = output->ConnectionMediaType(&type);
    output->Release();
    if (FAILED(hr))
        return hr;
    // The output pointers are checked only after the pin queries have succeeded.
    if (!width || !height)
        return E_POINTER;
    *width = 4;
    *height = 3;
    // A negative biHeight marks a top-down bitmap, so the absolute value is kept. Formats other
    // than these two keep the 4:3 size.
    if (type.majortype == MEDIATYPE_Video && type.pbFormat) {
        if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
            *width = vih->bmiHeader.biWidth;
            *height = std::abs(vih->bmiHeader.biHeight);
        } else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
            *width = std::abs(vih->bmiHeader.biWidth);
            *height = std::abs(vih->bmiHeader.biHeight);
        }
    }
    return S_OK;
}

CDShowPlayer::FrameDib CDShowPlayer::WindowlessDib()
{
    BYTE* dib = nullptr;
    // VMR-9 is asked first and VMR-7 only when that gives no image.
    if (!m_pVmr9Control || FAILED(m_pVmr9Control->GetCurrentImage(&dib)))
        dib = nullptr;
    if (!dib && (!m_pVmr7Control || FAILED(m_pVmr7Control->GetCurrentImage(&dib))))
        dib = nullptr;
    if (!dib)
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    // When biClrUsed is zero, an image of 8 bits or fewer has a full palette: 8 bits gives 256
    // entries, which is 1024 bytes.
    size_t entries = header.biClrUsed;
    if (entries == 0 && header.biBitCount <= 8)
        entries = size_t{1} << header.biBitCount;
    size_t image = header.biSizeImage;
    if (image == 0) {
        // Rows are padded to 4 bytes: a width of 101 at 24 bits gives (2424 + 31) / 32 * 4 = 304
        // bytes per row.
        size_t stride = ((static_cast<size_t>(std::abs(header.biWidth)) * header.biBitCount + 31) / 32) * 4;
        image = stride * static_cast<size_t>(std::abs(header.biHeight));
    }
    // The size covers the header, 4 bytes per palette entry, and the pixels.
    return FrameDib(dib, header.biSize + 4 * entries + image);
}

CDShowPlayer::FrameDib CDShowPlayer::BasicVideoDib()
{
    // The interface is held in the member only for these two calls and is released before
    // returning.
    if (!m_pGraph || FAILED(m_pGraph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&m_pBasicVideo))))
        return {};
    FrameDib dib;
    LONG size = 0;
    // The first call, with no buffer, only asks for the size; the second call fills a buffer of
    // exactly that size.
    if (SUCCEEDED(m_pBasicVideo->GetCurrentImage(&size, nullptr)) && size > 0) {
        FrameDib buffer(static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(size))), static_cast<size_t>(size));
        if (!buffer.empty() &&
            SUCCEEDED(m_pBasicVideo->GetCurrentImage(&size, reinterpret_cast<LONG*>(buffer.data()))))
            dib = std::move(buffer);
    }
    ReleaseAndClear(m_pBasicVideo);
    return dib;
}

BOOL CDShowPlayer::GrabWindowlessImage(const wchar_t* path)
{
    FrameDib dib = WindowlessDib();
    return !dib.empty() && WriteBitmapFile(path, dib.data());
}

BOOL CDShowPlayer::GrabBasicVideoImage(const wchar_t* path)
{
    FrameDib dib = BasicVideoDib();
    return !dib.empty() && WriteBitmapFile(path, dib.data());
}

SurfacePtr CDShowPlayer::GrabWindowlessFrame()
{
    FrameDib dib = WindowlessDib();
    return DibToSurface(dib.data(), dib.size());
}

SurfacePtr CDShowPlayer::GrabBasicVideoFrame()
{
    FrameDib dib = BasicVideoDib();
    return DibToSurface(dib.data(), dib.size());
}

void CDShowPlayer::Paint()
{
    // Only windowless renderers draw through the owner's paint messages.
    if (!m_windowless || !m_hOwner)
        return;
    PAINTSTRUCT ps;
    PaintTarget* dc = BeginPaint(m_hOwner, &ps);
    if (dc) {
        if (m_pVmr9Control)
            m_pVmr9Control->RepaintVideo(m_hOwner, dc);
        else if (m_pVmr7Control)
            m_pVmr7Control->RepaintVideo(m_hOwner, dc);
    }
    // EndPaint is paired with BeginPaint even when no target was returned.
    EndPaint(m_hOwner, &ps);
}
