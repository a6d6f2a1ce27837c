// The video renderers. Each keeps the current frame of the decoder in front of
// it and draws it stretched into its video rectangle: in its own child window
// of the owner (windowed), or, when the mixing renderers are set windowless,
// into the clipping window when that window asks for a repaint.
#include "platform/media/filters.h"
#include "platform/media/media_chain.h"
#include "platform/media/media_filter.h"
#include "platform/window/window.h"

#include <cstring>

namespace {

// One filter with a single RGB32 input pin whose peer must be a FrameProvider. A presenter calls
// Present, which moves the provider to a position; when the frame changed, Present keeps the new
// picture and invalidates either the child window or the destination rectangle of the clipping
// window. The actual drawing happens later, in WindowProc or RepaintVideo, and both go through
// DrawVideo with the same source rectangle, picture and border colour. FindInterface chooses
// interfaces by renderer kind and rendering mode, so the mode has to be set before the pin
// connects. Both image getters return the held frame as a bottom-up 32-bit bitmap.
constexpr const wchar_t* kVideoWindowClass = L"MediaVideoWindow";

class VideoRenderer;

class RendererInput : public MediaPin {
public:
    explicit RendererInput(MediaFilter& owner) : MediaPin(owner, PINDIR_INPUT, L"VMR Input0") {}
    FrameProvider* Source() const { return dynamic_cast<FrameProvider*>(Peer()); }

protected:
    // With no pin given, only the media type is checked. Otherwise the upstream pin must also be a
    // FrameProvider, because Source casts the peer to one and Present reads frames through it.
    bool Accepts(IPin* from, const MediaTypeValue& type) const override
    {
        return type.major == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB32 &&
               (!from || dynamic_cast<FrameProvider*>(from));
    }
};

// An empty destination draws nothing. With no picture yet, the destination is filled with the
// border colour. An empty source rectangle means the whole picture. For example, a 640x480 picture
// with an empty source, drawn into a 320x240 destination, copies 0,0,640,480 halved with halftone
// stretching.
void DrawVideo(Painter& painter, const RECT& destination, const RECT& source, const Surface* picture, COLORREF border)
{
    if (destination.IsEmpty())
        return;
    if (!picture) {
        painter.FillRect(destination, border);
        return;
    }
    RECT src = source.IsEmpty() ? RECT{0, 0, picture->Width(), picture->Height()} : source;
    painter.SetStretchBltMode(HALFTONE);
    painter.StretchBlt(destination.left, destination.top, destination.Width(), destination.Height(), *picture,
                       src.left, src.top, src.Width(), src.Height());
}

class VideoRenderer : public MediaFilter,
                      public VideoPresenter,
                      public IVMRFilterConfig9,
                      public IVMRWindowlessControl9,
                      public IVMRFilterConfig,
                      public IVMRWindowlessControl,
                      public IVideoWindow,
                      public IBasicVideo {
public:
    VideoRenderer(const CLSID& clsid, VideoRendererKind kind) : MediaFilter(clsid), m_kind(kind)
    {
        // Input() takes the first pin as this one, so it must stay the only pin added first.
        AddPin(std::make_unique<RendererInput>(*this));
    }
    ~VideoRenderer() override
    {
        // The window's user data points at this object, so the window is destroyed first; a later
        // paint message then cannot reach a destroyed renderer.
        if (m_window)
            DestroyWindow(m_window);
        ClearPins();
    }

    void* FindInterface(const IID& iid) override
    {
        // The windowless controls are handed out only after SetRenderingMode chose windowless. The
        // video window is handed out only while windowed. Basic video is always available.
        if (m_kind == VideoRendererKind::Mixing9) {
            if (iid == IID_IVMRFilterConfig9)
                return static_cast<IVMRFilterConfig9*>(this);
            if (iid == IID_IVMRWindowlessControl9 && m_windowless)
                return static_cast<IVMRWindowlessControl9*>(this);
        }
        if (m_kind == VideoRendererKind::Mixing7) {
            if (iid == IID_IVMRFilterConfig)
                return static_cast<IVMRFilterConfig*>(this);
            if (iid == IID_IVMRWindowlessControl && m_windowless)
                return static_cast<IVMRWindowlessControl*>(this);
        }
        if (iid == IID_IVideoWindow && !m_windowless)
            return static_cast<IVideoWindow*>(this);
        if (iid == IID_IBasicVideo)
            return static_cast<IBasicVideo*>(this);
        return MediaFilter::FindInterface(iid);
    }

    // --- VideoPresenter -------------------------------------------------------
    void Present(REFERENCE_TIME position, bool seek) override
    {
        // A seek jumps straight to the position, otherwise the provider advances to it. The
        // picture is taken and a redraw requested only when the frame changed or none is held yet,
        // so the first Present after connecting always fetches a picture.
        FrameProvider* source = Input().Source();
        if (!source)
            return;
        bool changed = seek ? source->SeekTo(position) : source->AdvanceTo(position);
        if (!changed && m_picture)
            return;
        m_picture = source->CurrentPicture();
        Redraw();
    }
    bool StreamEnded() const override
    {
        FrameProvider* source = Input().Source();
        // An unconnected renderer counts as ended.
        return !source || source->Ended();
    }
    bool HasInput() const override { return Input().IsConnected(); }

    // --- configuration (both mixing renderers) --------------------------------
    HRESULT SetRenderingMode(DWORD mode) override
    {
        if (mode != VMRMode_Windowed && mode != VMRMode_Windowless)
            return E_INVALIDARG;
        // The mode decides which interfaces FindInterface offers, so it is frozen once the input
        // is connected.
        if (Input().IsConnected())
            return VFW_E_WRONG_STATE;
        m_windowless = mode == VMRMode_Windowless;
        return S_OK;
    }
    HRESULT GetRenderingMode(DWORD* mode) override
    {
        if (!mode)
            return E_POINTER;
        *mode = m_windowless ? VMRMode_Windowless : VMRMode_Windowed;
        return S_OK;
    }

    // --- windowless control (both mixing renderers) ---------------------------
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* arWidth, LONG* arHeight) override
    {
        // The aspect ratio reported is the frame's own width and height, which describes square
        // pixels.
        SIZE s = FrameSize();
        if (width)
            *width = s.cx;
        if (height)
            *height = s.cy;
        if (arWidth)
            *arWidth = s.cx;
        if (arHeight)
            *arHeight = s.cy;
        return S_OK;
    }
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override
    {
        // Only a call with both rectangles null is refused; either rectangle can be replaced
        // alone.
        if (!source && !destination)
            return E_POINTER;
        if (source)
            m_source = *source;
        if (destination)
            m_destination = *destination;
        Redraw();
        return S_OK;
    }
    HRESULT GetVideoPosition(RECT* source, RECT* destination) override
    {
        if (source)
            *source = m_source;
        if (destination)
            *destination = m_destination;
        return S_OK;
    }
    HRESULT SetVideoClippingWindow(HWND window) override
    {
        // A null window is accepted and clears the clipping window.
        if (window && !IsWindow(window))
            return E_INVALIDARG;
        m_clipping = window;
        return S_OK;
    }
    HRESULT RepaintVideo(HWND, PaintTarget* dc) override
    {
        if (!dc)
            return E_POINTER;
        // The window argument is unused: the frame is drawn at the destination rectangle on the
        // given target.
        Painter painter = MakePainter(*dc);
        DrawVideo(painter, m_destination, m_source, m_picture.get(), m_border);
        return S_OK;
    }
    HRESULT GetCurrentImage(BYTE** dib) override
    {
        if (!dib)
            return E_POINTER;
        *dib = nullptr;
        // The caller receives a CoTaskMemAlloc buffer and owns it; with no frame held, nothing is
        // allocated and the call fails.
        size_t size = PackedBitmapSize();
        if (size == 0)
            return E_FAIL;
        *dib = static_cast<BYTE*>(CoTaskMemAlloc(size));
        if (!*dib)
            return E_OUTOFMEMORY;
        WritePackedBitmap(*dib);
        return S_OK;
    }
    HRESULT SetBorderColor(COLORREF color) override
    {
        m_border = color;
        return S_OK;
    }

    // --- video window (windowed) ---------------------------------------------
    HRESULT put_WindowStyle(LONG style) override
    {
        m_style = static_cast<DWORD>(style);
        return S_OK;
    }
    HRESULT get_WindowStyle(LONG* style) override
    {
        if (!style)
            return E_POINTER;
        *style = static_cast<LONG>(m_style);
        return S_OK;
    }
    HRESULT put_AutoShow(LONG autoShow) override
    {
        // Read only when put_Owner creates the window (as WS_VISIBLE), so it has to be set before
        // put_Owner.
        m_autoShow = autoShow != 0;
        return S_OK;
    }
    HRESULT put_Visible(LONG visible) override
    {
        if (!m_window)
            return VFW_E_NO_VIDEO_WINDOW;
        ShowWindow(m_window, visible ? SW_SHOW : SW_HIDE);
        return S_OK;
    }
    HRESULT put_Owner(OAHWND owner) override
    {
        HWND parent = reinterpret_cast<HWND>(owner);
        if (parent && !IsWindow(parent))
            return E_INVALIDARG;
        // Each call replaces the old window, and a null owner leaves none. The new window is
        // placed at the current destination rectangle.
        if (m_window) {
            DestroyWindow(m_window);
            m_window = nullptr;
        }
        if (!parent)
            return S_OK;
        RegisterWindowClass();
        RECT r = m_destination;
        m_window = CreateWindowEx(0, kVideoWindowClass, L"", WS_CHILD | WS_CLIPSIBLINGS | (m_autoShow ? WS_VISIBLE : 0),
                                  r.left, r.top, r.Width(), r.Height(), parent, nullptr, nullptr, nullptr);
        if (!m_window)
            return E_FAIL;
        // Until this runs, WindowProc finds no renderer and only validates the paint region.
        SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return S_OK;
    }
    HRESULT put_MessageDrain(OAHWND) override { return S_OK; }
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override
    {
        // Width and height become a rectangle: 10, 20, 320, 240 gives {10, 20, 330, 260}. A
        // window, when there is one, is moved to match.
        m_destination = RECT{left, top, left + width, top + height};
        if (m_window)
            MoveWindow(m_window, left, top, width, height, TRUE);
        return S_OK;
    }

    // --- basic video ----------------------------------------------------------
    HRESULT GetVideoSize(LONG* width, LONG* height) override
    {
        if (!width || !height)
            return E_POINTER;
        SIZE s = FrameSize();
        *width = s.cx;
        *height = s.cy;
        return S_OK;
    }
    HRESULT GetCurrentImage(LONG* size, LONG* buffer) override
    {
        if (!size)
            return E_POINTER;
        // With no frame held, nothing is reported. A 2x2 frame needs sizeof(BITMAPINFOHEADER) plus
        // 16 bytes.
        size_t needed = PackedBitmapSize();
        if (needed == 0)
            return E_FAIL;
        // A null buffer is a size query: the needed byte count is returned in *size. Otherwise
        // *size must be at least that count.
        if (!buffer) {
            *size = static_cast<LONG>(needed);
            return S_OK;
        }
        if (*size < static_cast<LONG>(needed))
            return E_OUTOFMEMORY;
        WritePackedBitmap(reinterpret_cast<BYTE*>(buffer));
        return S_OK;
    }

private:
    RendererInput& Input() const { return static_cast<RendererInput&>(*Pins().front()); }

    SIZE FrameSize() const
    {
        // The held picture comes first, then the provider's own frame size, then zero for an
        // unconnected pin.
        if (m_picture)
            return {m_picture->Width(), m_picture->Height()};
        FrameProvider* source = Input().Source();
        return source ? source->FrameSize() : SIZE{};
    }

    // The current frame as a bottom-up 32-bit bitmap: header, then the rows.
    size_t PackedBitmapSize() const
    {
        if (!m_picture || m_picture->IsEmpty())
            return 0;
        // Four bytes per pixel after the header: for example, 640x480 gives the header plus
        // 1228800 bytes.
        return sizeof(BITMAPINFOHEADER) + static_cast<size_t>(m_picture->Width()) * m_picture->Height() * 4;
    }
    void WritePackedBitmap(BYTE* out) const
    {
        int w = m_picture->Width(), h = m_picture->Height();
        BITMAPINFOHEADER header;
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
        std::memcpy(out, &header, sizeof header);
        BYTE* bits = out + sizeof header;
        // A positive biHeight means bottom-up rows, so picture row y goes to output row h-1-y and
        // row 0 is stored last.
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + static_cast<size_t>(h - 1 - y) * w * 4, m_picture->Row(y), static_cast<size_t>(w) * 4);
    }

    void Redraw()
    {
        // Windowless drawing happens only when the clipping window repaints, so only the
        // destination rectangle is invalidated, and nothing happens without a clipping window or
        // with an empty destination. Windowed mode invalidates the whole child window.
        if (m_windowless) {
            if (m_clipping && !m_destination.IsEmpty())
                InvalidateRect(m_clipping, &m_destination, FALSE);
        } else if (m_window) {
            InvalidateRect(m_window, nullptr, FALSE);
        }
    }

    static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // BeginPaint and EndPaint are paired even without a renderer so the region is validated.
        // The full client area is drawn because the window itself sits at the destination
        // rectangle.
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            PaintTarget* target = BeginPaint(hwnd, &ps);
            auto* self = reinterpret_cast<VideoRenderer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
            if (target && self) {
                RECT client;
                GetClientRect(hwnd, &client);
                Painter painter = MakePainter(*target);
                DrawVideo(painter, client, self->m_source, self->m_picture.get(), self->m_border);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        // WM_PAINT covers the whole client area, so background erasing is skipped.
        if (msg == WM_ERASEBKGND)
            return 1;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    static void RegisterWindowClass()
    {
        WNDCLASS wc;
        // A class that is found is already registered, so repeated put_Owner calls register it
        // only once per process.
        if (GetClassInfo(kVideoWindowClass, &wc))
            return;
        wc.lpfnWndProc = &VideoRenderer::WindowProc;
        wc.lpszClassName = kVideoWindowClass;
        RegisterClass(&wc);
    }

    VideoRendererKind m_kind;
    bool m_windowless = false;
    HWND m_clipping = nullptr;
    HWND m_window = nullptr;
    // An empty rectangle here means the whole picture (see DrawVideo).
    RECT m_source;
    // The place of the video in the clipping window (windowless), or the position of the child
    // window (windowed).
    RECT m_destination;
    COLORREF m_border = RGB(0, 0, 0);
    DWORD m_style = 0;
    bool m_autoShow = true;
    // The frame last taken in Present; null until then.
    SurfacePtr m_picture;
};

} // namespace

HRESULT MakeVideoRenderer(const CLSID& clsid, VideoRendererKind kind, const IID& iid, void** out)
{
    return HandOut(new Counted<VideoRenderer>(clsid, kind), iid, out);
}
