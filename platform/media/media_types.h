// The value types, identifiers and result codes of the media graph: media types
// with their format blocks, bitmap headers, filter states, event codes.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

#include <cstdint>
#include <vector>

using REFERENCE_TIME = std::int64_t;  // 100-ns units
using LONGLONG = std::int64_t;
using LONG_PTR = std::intptr_t;
using OAHWND = LONG_PTR;
using OAFilterState = LONG;

constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// Seeking flags of SetPositions.
constexpr DWORD AM_SEEKING_NoPositioning = 0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;
constexpr DWORD AM_SEEKING_RelativePositioning = 2;
constexpr DWORD AM_SEEKING_PositioningBitsMask = 3;

// Windowless rendering modes of the two mixing renderers.
constexpr DWORD VMRMode_Windowed = 1;
constexpr DWORD VMRMode_Windowless = 2;
constexpr DWORD VMR9Mode_Windowed = 1;
constexpr DWORD VMR9Mode_Windowless = 2;

// Graph events.
constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_NOT_FOUND_FILE = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT VFW_E_NO_VIDEO_WINDOW = static_cast<HRESULT>(0x80040270u);
constexpr HRESULT VFW_S_PARTIAL_RENDER = 0x00040242;
constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = 0x00040258;

constexpr GUID MEDIATYPE_Video = MakeGuid("{73646976-0000-0010-8000-00AA00389B71}");
constexpr GUID MEDIATYPE_Audio = MakeGuid("{73647561-0000-0010-8000-00AA00389B71}");
constexpr GUID MEDIATYPE_Stream = MakeGuid("{E436EB83-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_RGB32 = MakeGuid("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
constexpr GUID MEDIASUBTYPE_PCM = MakeGuid("{00000001-0000-0010-8000-00AA00389B71}");
constexpr GUID FORMAT_VideoInfo = MakeGuid("{05589F80-C356-11CE-BF01-00AA0055595A}");
constexpr GUID FORMAT_VideoInfo2 = MakeGuid("{F72A76A0-EB0A-11D0-ACE4-0000C0CC16BA}");
constexpr GUID FORMAT_WaveFormatEx = MakeGuid("{05589F81-C356-11CE-BF01-00AA0055595A}");
// Compressed streams between the demuxer and the decoders: the subtype's first
// field carries the codec number of the decoding library.
constexpr GUID MEDIASUBTYPE_CodecBase = MakeGuid("{00000000-5D1E-4E58-9B0A-6D656469614C}");

constexpr DWORD BI_RGB = 0;

struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    BITMAPINFOHEADER bmiHeader;
};

struct VIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    DWORD dwInterlaceFlags = 0;
    DWORD dwCopyProtectFlags = 0;
    DWORD dwPictAspectRatioX = 0;
    DWORD dwPictAspectRatioY = 0;
    DWORD dwControlFlags = 0;
    DWORD dwReserved2 = 0;
    BITMAPINFOHEADER bmiHeader;
};

// A media type; the format block and pUnk belong to it (FreeMediaType frees them).
struct AM_MEDIA_TYPE {
    GUID majortype{};
    GUID subtype{};
    BOOL bFixedSizeSamples = FALSE;
    BOOL bTemporalCompression = FALSE;
    ULONG lSampleSize = 0;
    GUID formattype{};
    IUnknown* pUnk = nullptr;
    ULONG cbFormat = 0;
    BYTE* pbFormat = nullptr;
};

// A media type held by value inside the graph; Fill hands out a copy whose
// format block comes from CoTaskMemAlloc.
struct MediaTypeValue {
    GUID major{};
    GUID subtype{};
    GUID formatType{};
    bool fixedSizeSamples = false;
    ULONG sampleSize = 0;
    std::vector<BYTE> format;

    static MediaTypeValue From(const AM_MEDIA_TYPE& mt);
    void Fill(AM_MEDIA_TYPE& out) const;
};

// The codec number a compressed subtype carries; -1 for another subtype.
int CodecOfSubtype(const GUID& subtype);
GUID SubtypeOfCodec(int codec);

// How a video stream's pictures are shown: the sample aspect that widens or
// narrows them, and the quarter turns clockwise that make them upright.
struct StreamShape {
    int aspectNum = 1;
    int aspectDen = 1;
    int quarterTurns = 0;
};

// The size a width x height picture shows at: turned upright first, then its
// pixels made square by widening or narrowing the turned picture.
SIZE ShownSize(int width, int height, const StreamShape& shape);
