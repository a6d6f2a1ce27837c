// The interface of the disc-image module Imgpress: it takes mkisofs-style
// arguments and then writes the whole image of a folder into a stream.
#pragma once

#include "platform/system/com.h"
#include "platform/system/sequential_stream.h"

struct IProgress;

inline constexpr IID IID_IIsoMaker = MakeGuid("{34F88FA3-BF2B-48C2-B341-1ABF3E45DB4C}");

struct IIsoMaker : IUnknown {
    static constexpr IID kIid = IID_IIsoMaker;

    // Slots 3 and 4 are kept free; they answer E_NOTIMPL.
    virtual HRESULT Reserved1(void* unused) = 0;
    virtual HRESULT Reserved2(void* unused) = 0;
    // Slot 5: the image's arguments. The first one stands for the program name
    // and is not read; then mkisofs options, the last one the source folder.
    virtual HRESULT SetArguments(int count, const char* const* arguments) = 0;
    // Slot 6: writes the image of the arguments into `output`, reporting through
    // `progress` and stopping with E_ABORT when it reports a cancel.
    virtual HRESULT WriteImage(ISequentialStream* output, IProgress* progress) = 0;

protected:
    ~IIsoMaker() = default;
};

// The ordinal-1 export of the outside modules: the interface `iid` into `out`.
using OutsideModuleFactory = HRESULT (*)(const IID* iid, void** out);
