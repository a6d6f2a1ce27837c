// CAppModuleStillgrab: the snapshot module's own object, made by the library's
// factory. It takes still frames without a window (IStillgrab) and lists the
// module's further class, the snapshot dialog's module (IAppModuleAdaptor).
#pragma once

#include "interfaces/appmodule.h"
#include "interfaces/module_factory.h"
#include "interfaces/stillgrab.h"
#include "snapshot/frame_capture.h"

#include <filesystem>

class CAppModuleStillgrab
    : public IInterface<IStillgrab, CZintarAppModuleBase, CAppModuleStillgrab, IID_IStillgrab>,
      public IAppModuleAdaptor {
public:
    // The encoder is "encoder/ffmpeg" in the program folder.
    CAppModuleStillgrab();
    explicit CAppModuleStillgrab(std::filesystem::path encoder);

    HRESULT QueryInterface(const IID& iid, void** out) override;

    HRESULT CaptureImages(const wchar_t* file, const wchar_t* const* outputs, int count, float start,
                          SIZE* size) override;
    HRESULT CaptureImage(const wchar_t* file, const wchar_t* output, float start, SIZE* size) override;

    HRESULT CreateModule(CLSID clsid, IZintarAppModule** out) override;
    HRESULT Unused() override { return E_NOTIMPL; }
    HRESULT GetClassList(CLSID* list, int* count) override;

    FrameCapture& Capture() { return m_capture; }

private:
    FrameCapture m_capture;
};

// The encoder the module runs: "encoder/ffmpeg" in the program folder.
std::filesystem::path StillgrabEncoderPath();
