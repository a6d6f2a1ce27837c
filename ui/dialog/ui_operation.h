// What a module asks of a dialog it shows: refresh controls from the command
// table, reload the user interface, filter messages.
#pragma once

#include "platform/system/com.h"
#include "platform/window/messages.h"

constexpr IID IID_IUIOperation = MakeGuid("{E38735FB-C1F3-4B66-A274-007A61D8692A}");

struct IUIOperation {
    // `names`: a comma-separated list of control names; null or empty refreshes all.
    virtual void UpdateControls(const wchar_t* names) = 0;
    virtual void ReloadUI() = 0;
    virtual int FilterMessage(const MSG* msg) = 0;

protected:
    ~IUIOperation() = default;
};
