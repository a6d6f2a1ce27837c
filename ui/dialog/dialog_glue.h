// Glue between the program's dialog base and one module class: typed, lazy
// access to the module's command executive, the base of the program's dialogs
// (which publish their label texts into the module's table), and the base of
// child pages (a click on a page never drags the window it sits in: the
// skinned dialog's background drag does not see it).
#pragma once

#include "skin/skin_label.h"
#include "ui/dialog/executive_slot.h"
#include "ui/dialog/skin_dialog_ex.h"

#include <map>
#include <new>
#include <string>

// The module's table through the dialog's executive slot; changes are
// skipped while the dialog is unbound.
template <class Dialog, class Module>
class CDialogCmdExecT : public CExecutiveSlotT<ICommandExecutive> {
public:
    using CExecutiveSlotT::CExecutiveSlotT;

    std::wstring GetText(const wchar_t* name)
    {
        std::wstring text;
        if (Exec())
            Exec()->GetText(text, name);
        return text;
    }
    void SetState(const wchar_t* name, int state)
    {
        if (Exec())
            Exec()->SetState(name, state, FALSE);
    }
    void SetValue(const wchar_t* name, int value)
    {
        if (Exec())
            Exec()->SetValue(name, value, FALSE);
    }
    void SetText(const wchar_t* name, const wchar_t* text)
    {
        if (Exec())
            Exec()->SetText(name, text, FALSE);
    }
    int FindControl(const wchar_t* name) { return Exec() ? Exec()->FindControl(name) : -1; }
};

template <class Base, class Module>
class CSkinDialogInfo : public Base, public CDialogCmdExecT<CSkinDialogInfo<Base, Module>, Module> {
    using ExecMixin = CDialogCmdExecT<CSkinDialogInfo<Base, Module>, Module>;

public:
    CSkinDialogInfo() : ExecMixin(&this->executive) {}
    explicit CSkinDialogInfo(UINT templateId) : Base(templateId), ExecMixin(&this->executive) {}

    static CSkinDialogInfo* Make() { return new (std::nothrow) CSkinDialogInfo(); }

    // The captions of the skin labels, as loaded and translated, go into the
    // module's table, so that the table holds what the user sees.
    BOOL OnInitDialog() override
    {
        Base::OnInitDialog();
        for (const auto& label : this->Labels())
            m_skinCaptions[label->m_strName] = label->GetWindowText();
        if (this->Exec())
            PublishLabelTexts(*this);
        return TRUE;
    }

    // A skin or language change re-reads the skin's captions: a label that
    // shows the skin's caption takes the new one, a label that shows a text of
    // the program's keeps it (its row holds it), and every other control shows
    // its row again, so no value changes.
    BOOL ApplySection(const wchar_t* section) override
    {
        std::map<std::wstring, bool> ownText;
        for (const auto& label : this->Labels())
            ownText[label->m_strName] = label->GetWindowText() != m_skinCaptions[label->m_strName];
        Base::ApplySection(section);
        for (const auto& label : this->Labels()) {
            const std::wstring caption = label->GetWindowText();
            m_skinCaptions[label->m_strName] = caption;
            if (!ownText[label->m_strName])
                this->SetText(label->m_strName.c_str(), caption.c_str());
        }
        this->UpdateControls(nullptr);
        return TRUE;
    }

    // What the user picks or types is kept in the control's row, which every
    // refresh shows.
    void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text) override
    {
        if (name)
            this->SetValue(name, selection);
        Base::OnComboSelChanged(name, selection, text);
    }
    // The edit's text once the page has handled it (a page may correct it).
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override
    {
        Base::OnEditChanged(name, text);
        CWnd* edit = name ? this->FindSkinControl(name) : nullptr;
        if (edit && edit->m_hWnd)
            this->SetText(name, edit->GetWindowText().c_str());
    }

private:
    // Each label's caption as the skin gave it, translated.
    std::map<std::wstring, std::wstring> m_skinCaptions;
};

template <class Base, class Module>
class CSkinDialogChildT : public CSkinDialogInfo<Base, Module> {
public:
    using CSkinDialogInfo<Base, Module>::CSkinDialogInfo;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_LBUTTONDOWN)
            return ::DefWindowProc(this->m_hWnd, msg, wParam, lParam);
        return CSkinDialogInfo<Base, Module>::WindowProc(msg, wParam, lParam);
    }
};
