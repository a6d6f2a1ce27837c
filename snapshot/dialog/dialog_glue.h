// Glue between the module's dialog base and its UI module class: typed, lazy
// access to the module behind the dialog's executive, and the base of the
// snapshot dialog, which publishes its label texts into the module's table
// when it starts.
#pragma once

#include "snapshot/dialog/skin_dialog_ex.h"
#include "ui/dialog/executive_slot.h"
#include "skin/skin_label.h"

#include <string>

namespace Stillgrab {

// The module's table through the dialog's executive slot. The module's table
// setters are the module object's own, so the executive must be the module
// object; changes are skipped while the dialog is unbound.
template <class Dialog, class Module>
class CDialogCmdExecT : public CExecutiveSlotT<ICommandExecutive> {
public:
    using CExecutiveSlotT::CExecutiveSlotT;

    // The row's text; empty without one.
    std::wstring GetText(const wchar_t* name)
    {
        const INT_PTR value = GetValue(name, 2);
        if (value == 0 || value == -1)
            return {};
        return reinterpret_cast<const wchar_t*>(value);
    }
    void SetState(const wchar_t* name, int state)
    {
        if (Module* module = ModuleObject())
            module->SetState(name, state);
    }
    void SetValue(const wchar_t* name, int value)
    {
        if (Module* module = ModuleObject())
            module->SetValue(name, value, FALSE);
    }
    void SetText(const wchar_t* name, const wchar_t* text)
    {
        if (Module* module = ModuleObject())
            module->SetText(name, text, FALSE);
    }

protected:
    Module* ModuleObject() { return dynamic_cast<Module*>(Exec()); }
};

// The snapshot dialog's base: at start every skin label's text is put into
// the module's table (through an empty text first, so the refresh is a real
// change and the label is set anew).
template <class Base, class Module>
class CSkinDialogInfo : public Base, public CDialogCmdExecT<CSkinDialogInfo<Base, Module>, Module> {
    using Exec = CDialogCmdExecT<CSkinDialogInfo<Base, Module>, Module>;

public:
    CSkinDialogInfo() : Exec(&this->executive) {}
    explicit CSkinDialogInfo(CSkinDialogEx::DefaultTemplate tag) : Base(tag), Exec(&this->executive) {}

    BOOL OnInitDialog() override
    {
        Base::OnInitDialog();
        if (this->Exec::Exec())
            PublishLabelTexts(*this);
        return TRUE;
    }
};

}  // namespace Stillgrab
