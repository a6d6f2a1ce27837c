#include "core/media_info.h"

#include "platform/system/library.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// The library's C entry points take and give wide strings; stream kinds and
// information kinds are enumerations passed as int.
using MediaInfoNewFn = void* (*)();
using MediaInfoOpenFn = size_t (*)(void* handle, const wchar_t* file);
using MediaInfoGetFn = const wchar_t* (*)(void* handle, int streamKind, size_t streamNumber,
                                          const wchar_t* parameter, int infoKind, int searchKind);
using MediaInfoCloseFn = void (*)(void* handle);
using MediaInfoDeleteFn = void (*)(void* handle);

constexpr const char* kLibraryName = "libmediainfo.so.0";
constexpr int kStreamGeneral = 0;
constexpr int kStreamVideo = 1;
constexpr int kInfoName = 0;
constexpr int kInfoText = 1;

// A decimal number, perhaps with a fraction ("95000.000"), read
// the same whatever the process's locale says about decimal points.
double ParseDecimal(const wchar_t* text)
{
    double value = 0;
    const wchar_t* p = text;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        value = value * 10 + (*p - L'0');
    if (*p == L'.') {
        double scale = 0.1;
        for (++p; *p >= L'0' && *p <= L'9'; ++p, scale /= 10)
            value += (*p - L'0') * scale;
    }
    return value;
}

// The library gives the turn in degrees clockwise ("90.000" for a phone held
// upright), the way the encoder turns the picture when it decodes the file.
int ClockwiseQuarterTurns(const wchar_t* degrees)
{
    return static_cast<int>(std::lround(ParseDecimal(degrees) / 90) % 4);
}

class MediaInfoBinding {
public:
    MediaHeaders Headers(const std::wstring& file)
    {
        std::lock_guard guard(m_lock);
        if (!LoadMediaInfoLibrary())
            return {};
        if (m_open(m_handle, file.c_str()) == 0)
            return {};
        MediaHeaders headers;
        if (const wchar_t* text = m_get(m_handle, kStreamGeneral, 0, L"Duration", kInfoText, kInfoName))
            headers.durationMs = std::max(ParseDecimal(text), 0.0);
        if (const wchar_t* text = m_get(m_handle, kStreamVideo, 0, L"Rotation", kInfoText, kInfoName))
            headers.clockwiseQuarterTurns = ClockwiseQuarterTurns(text);
        // Lets the file go at once rather than when the next one is opened.
        m_close(m_handle);
        return headers;
    }

    void Release()
    {
        std::lock_guard guard(m_lock);
        if (m_handle) {
            m_close(m_handle);
            if (m_delete)
                m_delete(m_handle);
        }
        if (m_library)
            FreeLibrary(m_library);
        m_library = nullptr;
        m_handle = nullptr;
        m_tried = false;
    }

private:
    // Loads the library and makes the one handle on first use; a failed
    // binding is not tried again.
    bool LoadMediaInfoLibrary()
    {
        if (m_handle)
            return true;
        if (m_tried)
            return false;
        m_tried = true;
        m_library = LoadSystemLibrary(kLibraryName);
        if (!m_library)
            return false;
        auto create = reinterpret_cast<MediaInfoNewFn>(GetProcAddress(m_library, "MediaInfo_New"));
        m_open = reinterpret_cast<MediaInfoOpenFn>(GetProcAddress(m_library, "MediaInfo_Open"));
        m_get = reinterpret_cast<MediaInfoGetFn>(GetProcAddress(m_library, "MediaInfo_Get"));
        m_close = reinterpret_cast<MediaInfoCloseFn>(GetProcAddress(m_library, "MediaInfo_Close"));
        m_delete = reinterpret_cast<MediaInfoDeleteFn>(GetProcAddress(m_library, "MediaInfo_Delete"));
        if (create && m_open && m_get && m_close)
            m_handle = create();
        if (!m_handle) {
            FreeLibrary(m_library);
            m_library = nullptr;
            return false;
        }
        // Handlers run in reverse order of registration: this one, registered
        // after the library was loaded, runs before the library's own clean-up.
        std::atexit(ReleaseMediaInfo);
        return true;
    }

    std::mutex m_lock;
    HMODULE m_library = nullptr;
    void* m_handle = nullptr;
    bool m_tried = false;
    MediaInfoOpenFn m_open = nullptr;
    MediaInfoGetFn m_get = nullptr;
    MediaInfoCloseFn m_close = nullptr;
    MediaInfoDeleteFn m_delete = nullptr;
};

// Never destroyed: a static destructor could run after the library's own
// clean-up; the handle is freed through ReleaseMediaInfo instead.
MediaInfoBinding& Binding()
{
    static auto* binding = new MediaInfoBinding;
    return *binding;
}

} // namespace

double GetMediaDurationMs(const std::wstring& file)
{
    return Binding().Headers(file).durationMs;
}

MediaHeaders ReadMediaHeaders(const std::wstring& file)
{
    return Binding().Headers(file);
}

void ReleaseMediaInfo()
{
    Binding().Release();
}
