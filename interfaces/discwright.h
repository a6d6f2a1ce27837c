// The build module's interface: turns a CProject into a DVD-Video folder. The
// module object is registered on the soft bus under CLSID_Discwright and answers
// IID_IDiscwright.
#pragma once

#include "platform/system/com.h"

class CProject;
class IBurnEventSink;

inline constexpr CLSID CLSID_Discwright = MakeGuid("{96BD23CF-ECC6-46CE-907B-C6103B24505A}");
inline constexpr IID IID_IDiscwright = MakeGuid("{1852FDD4-C8D9-4B46-8221-FBA4900874BA}");

struct IDiscwright {
    // Runs the whole build on the caller's thread: S_OK, E_ABORT when the user
    // cancelled, another failure code otherwise (already reported to the sink).
    virtual HRESULT Build(CProject* project) = 0;
    // The sink of the following builds; lent, not counted.
    virtual void SetSink(IBurnEventSink* sink) = 0;

protected:
    ~IDiscwright() = default;
};
