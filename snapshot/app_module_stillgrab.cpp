/*
 * Serves still-frame requests by passing them to one FrameCapture bound to the encoder path. It
 * also acts as the module's entry point for creating the snapshot dialog's module. Both capture
 * calls zero the reported size before passing the request on, so a caller never reads an old size.
 */
#include "snapshot/app_module_stillgrab.h"

#include "core/media_info.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "snapshot/app_module_stillgrab_ui.h"

#include <new>

namespace {

// A file whose first second is likely a fade-in: single frames come from 1 s.
constexpr double kLongFileMs = 10000;
constexpr float kLongFileStart = 1.0f;
constexpr float kNoStart = 0.001f;

} // namespace

std::filesystem::path StillgrabEncoderPath()
{
    return ProgramFolder() / "encoder" / "ffmpeg";
}

CAppModuleStillgrab::CAppModuleStillgrab() : CAppModuleStillgrab(StillgrabEncoderPath()) {}

CAppModuleStillgrab::CAppModuleStillgrab(std::filesystem::path encoder) : m_capture(std::move(encoder)) {}

HRESULT CAppModuleStillgrab::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IAppModuleAdaptor) {
        *out = static_cast<IAppModuleAdaptor*>(this);
        return S_OK;
    }
    if (iid == IID_IStillgrab) {
        *out = static_cast<IStillgrab*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CAppModuleStillgrab::CaptureImages(const wchar_t* file, const wchar_t* const* outputs, int count, float start,
                                           SIZE* size)
{
    if (size)
        *size = SIZE{};
    return m_capture.CaptureFrames(file, outputs, count, start, size, 0, FrameCapture::kDepthLimit);
}

HRESULT CAppModuleStillgrab::CaptureImage(const wchar_t* file, const wchar_t* output, float start, SIZE* size)
{
    if (size)
        *size = SIZE{};
    // Only a regular file is measured: opening a pipe would wait for a writer.
    std::error_code ec;
    // Example: with start 0 and a regular file 12000 ms long, capture begins at 1 s. A start above
    // 0.001 s, or a file of at most 10000 ms, keeps the given start.
    if (start <= kNoStart && file && std::filesystem::is_regular_file(WidePath(file), ec) &&
        GetMediaDurationMs(file) > kLongFileMs)
        start = kLongFileStart;
    const wchar_t* outputs[1] = {output};
    return m_capture.CaptureFrames(file, outputs, 1, start, size, 0, FrameCapture::kDepthLimit);
}

HRESULT CAppModuleStillgrab::CreateModule(CLSID clsid, IZintarAppModule** out)
{
    // Only the dialog module's class is made; any other class is refused before any allocation.
    if (clsid != CLSID_StillgrabUI)
        return E_INVALIDARG;
    if (out)
        *out = new (std::nothrow) CAppModuleStillgrabUI();
    return S_OK;
}

HRESULT CAppModuleStillgrab::GetClassList(CLSID* list, int* count)
{
    // A room of one entry is refused, although only one is written.
    if (!list || !count || *count < 2)
        return E_INVALIDARG;
    *count = 1;
    list[0] = CLSID_StillgrabUI;
    return S_OK;
}
