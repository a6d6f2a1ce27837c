// The snapshot module's class and interface identifiers and the two interfaces
// it offers its host: still frames without a window, and the snapshot dialog.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

constexpr CLSID CLSID_Stillgrab = MakeGuid("{C5812E94-CF24-430D-AF31-90F3A69FEF9E}");
constexpr CLSID CLSID_StillgrabUI = MakeGuid("{76DADC8F-8539-46F4-AE0C-5A6492014B42}");
constexpr IID IID_IStillgrab = MakeGuid("{BD698AA3-E905-4A76-95CB-34EF061FA93D}");
constexpr IID IID_IStillgrabUI = MakeGuid("{16303B5E-47AD-4C36-A760-231380C26DCA}");

// Still frames of a video file as picture files, taken without any window.
struct IStillgrab {
    // `count` frames from `start` seconds on into `outputs`; `size` (may be null)
    // receives the picture size the video shows at.
    virtual HRESULT CaptureImages(const wchar_t* file, const wchar_t* const* outputs, int count, float start,
                                  SIZE* size) = 0;
    // One frame; a start of 0 on a file longer than ten seconds takes it at 1 s.
    virtual HRESULT CaptureImage(const wchar_t* file, const wchar_t* output, float start, SIZE* size) = 0;

protected:
    ~IStillgrab() = default;
};

// The snapshot dialog, shown modally for one video file.
struct IStillgrabUI {
    virtual HRESULT ShowSnapshotDialog(const wchar_t* file) = 0;

protected:
    ~IStillgrabUI() = default;
};
