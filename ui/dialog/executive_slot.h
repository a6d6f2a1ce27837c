// How a dialog's glue reaches its module's command executive: through the
// dialog's executive slot, the first time it is needed; while the dialog is
// unbound, reads answer 0 or -1 and commands are refused. Also the start-up
// step both builds' glue share: the skin labels' texts put into the table.
#pragma once

#include "interfaces/command_executive.h"

#include <string>

template <class Executive>
class CExecutiveSlotT {
public:
    explicit CExecutiveSlotT(Executive** slot) : m_slot(slot) {}

    int GetState(const wchar_t* name) { return Exec() ? Exec()->GetState(name) : 0; }
    INT_PTR GetValue(const wchar_t* name, int kind = 0) { return Exec() ? Exec()->GetValue(name, kind) : -1; }
    HRESULT Execute(const wchar_t* name, int kind, const ControlEventParams* params)
    {
        return Exec() ? Exec()->Execute(name, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(params))
                      : E_POINTER;
    }

protected:
    Executive* Exec()
    {
        if (!m_cache && m_slot)
            m_cache = *m_slot;
        return m_cache;
    }

private:
    Executive** m_slot;
    Executive* m_cache = nullptr;
};

// Every skin label's text goes into the module's table, through an empty text
// first, so the second refresh is a real change and the label is set anew.
template <class Dialog>
void PublishLabelTexts(Dialog& dialog)
{
    for (const auto& label : dialog.Labels()) {
        if (!label->m_hWnd)
            continue;
        const std::wstring name = label->m_strName;
        const std::wstring text = label->GetWindowText();
        dialog.SetText(name.c_str(), L"");
        dialog.UpdateControls(name.c_str());
        dialog.SetText(name.c_str(), text.c_str());
        dialog.UpdateControls(name.c_str());
    }
}
