// The command executive as the snapshot module's dialogs see it: the control
// table read by name and a control's handler run. The table's setters are the
// module's own, called on the module object directly.
#pragma once

#include "interfaces/command_executive.h"

namespace Stillgrab {

struct ICommandExecutive : IUnknown {
    virtual int GetState(const wchar_t* name) = 0;
    // The row's value, or the address of its text for kind 2; -1 for an unknown name.
    virtual INT_PTR GetValue(const wchar_t* name, int kind) = 0;
    // Runs the handler of the first matching row that has one; S_OK when none.
    virtual HRESULT Execute(const wchar_t* name, WPARAM a, LPARAM b) = 0;
    virtual HRESULT Unused(void*, void*, void*) = 0;

protected:
    ~ICommandExecutive() = default;
};

} // namespace Stillgrab
