// The interface of the version module Verdex, registered on the soft bus as
// CLSID_Verdex.
#pragma once

#include "platform/system/com.h"

#include <string>

constexpr CLSID CLSID_Verdex = MakeGuid("{4DF72980-79F4-42DB-B65C-C95D07B79FD9}");
constexpr IID IID_IVerdexInfo = MakeGuid("{5370E109-53F4-4FAA-AD58-D697338C4309}");

struct IVerdexInfo : IUnknown {
    virtual HRESULT GetProductName(std::wstring& name) = 0;
    virtual HRESULT GetVersion(std::wstring& version) = 0;

protected:
    ~IVerdexInfo() = default;
};
