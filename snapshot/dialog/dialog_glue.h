// Glue between the module's dialog base and its UI module class: typed, lazy
// access to the module behind the dialog's executive, and the base of the
// snapshot dialog, which publishes its label texts into the module's table
// when it starts.
#pragma once

#include "snapshot/dialog/skin_dialog_ex.h"
#include "skin/skin_label.h"

#include <string>

namespace Stillgrab {

// Reaches the module through the dialog's executive slot the first time it is
// needed; while the dialog is unbound, changes are skipped and GetValue answers -1.
// The module's table setters are the module object's own, so the executive
// must be the module object.
template <class Dialog, class Module>
class CDialogCmdExecT {
public:
    explicit CDialogCmdExecT(ICommandExecutive** slot) : m_slot(slot) {}

    int GetState(const wchar_t* name) { return Exec() ? Exec()->GetState(name) : 0; }
    INT_PTR GetValue(const wchar_t* name, int kind = 0) { return Exec() ? Exec()->GetValue(name, kind) : -1; }
    // The row's text; empty without one.
    std::wstring GetText(const wchar_t* name)
    {
        const INT_PTR value = Exec() ? Exec()->GetValue(name, 2) : -1;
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
    HRESULT Execute(const wchar_t* name, int kind, const ControlEventParams* params)
    {
        return Exec() ? Exec()->Execute(name, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(params))
                      : E_POINTER;
    }

protected:
    ICommandExecutive* Exec()
    {
        if (!m_cache && m_slot)
            m_cache = *m_slot;
        return m_cache;
    }
    Module* ModuleObject() { return dynamic_cast<Module*>(Exec()); }

private:
    ICommandExecutive** m_slot;
    ICommandExecutive* m_cache = nullptr;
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
        this->Exec::Exec();
        PublishLabelTexts();
        return TRUE;
    }

protected:
    void PublishLabelTexts()
    {
        for (size_t i = 0; i < this->Labels().size(); ++i) {
            const auto& label = this->Labels()[i];
            if (!label->m_hWnd || !this->Exec::Exec())
                continue;
            const std::wstring name = label->m_strName;
            const std::wstring text = label->GetWindowText();
            this->SetText(name.c_str(), L"");
            this->UpdateControls(name.c_str());
            this->SetText(name.c_str(), text.c_str());
            this->UpdateControls(name.c_str());
        }
    }
};

}  // namespace Stillgrab
