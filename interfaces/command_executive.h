// The command executive of a user-interface module: one fixed table of named
// controls (state, value, text, handler) that views read and change by the
// control's skin name, and that runs a control's handler when it is used.
#pragma once

#include "platform/system/com.h"
#include "platform/system/text.h"
#include "platform/system/types.h"

#include <span>
#include <string>
#include <string_view>

constexpr IID IID_ICommandExecutive = MakeGuid("{B8C43BEB-494A-4416-96FF-F9AB3AD49A76}");

// The record a dialog passes as the third argument of Execute when a skinned
// control fires. Window handles and text addresses are pointer-sized here.
struct ControlEventParams {
    HWND hwnd = nullptr;
    int x = 0;
    int y = 0;
    // The event's number; for an edit change the address of the new text.
    INT_PTR value = 0;
    // The address of a text, or 0.
    INT_PTR extra = 0;
    int type = 0;
};

// GetValue's kind that asks for the address of the row's text.
constexpr int CONTROL_VALUE_TEXT = 2;

struct ICommandExecutive : IUnknown {
    virtual int GetState(const wchar_t* name) = 0;
    // The row's value, or the address of its text for kind 2; -1 for an unknown name.
    virtual INT_PTR GetValue(const wchar_t* name, int kind) = 0;
    // Runs the handler of the first matching row that has one; E_NOTIMPL when none.
    virtual HRESULT Execute(const wchar_t* name, WPARAM a, LPARAM b) = 0;
    virtual HRESULT Unused(void*, void*, void*) = 0;
    virtual ~ICommandExecutive() = default;
    virtual std::wstring& GetText(std::wstring& out, const wchar_t* name) = 0;
    virtual void SetState(const wchar_t* name, int state, BOOL notify) = 0;
    virtual BOOL SetValue(const wchar_t* name, int value, BOOL notify) = 0;
    virtual BOOL SetText(const wchar_t* name, const wchar_t* text, BOOL notify) = 0;
    virtual int FindControl(const wchar_t* name) = 0;
};

// One named control of a module's table. Handler: HRESULT (name, a, b), run on
// the module with Execute's further arguments unchanged.
template <class Module>
struct ControlEntry {
    using Handler = HRESULT (Module::*)(const wchar_t* name, WPARAM a, LPARAM b);

    const wchar_t* name = nullptr;
    int reserved = 0;
    int shortcutKey = 0;
    int shortcutModifier = 0;
    int state = 1;
    int value = 0;
    // Control texts include folder and file paths, so the text is never cut.
    std::wstring text;
    Handler handler = nullptr;
};

// ICommandExecutive over the module's table. Module derives from this class and
// supplies AddRef and Release; the table outlives the module.
template <class Module>
class CAppModuleCmdExecBaseT : public ICommandExecutive {
public:
    using Entry = ControlEntry<Module>;

    explicit CAppModuleCmdExecBaseT(std::span<Entry> table) : m_table(table) {}

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_ICommandExecutive) {
            *out = static_cast<ICommandExecutive*>(this);
            return S_OK;
        }
        return E_INVALIDARG;
    }

    int FindControl(const wchar_t* name) override
    {
        if (!name)
            return -1;
        for (size_t i = 0; i < m_table.size(); ++i)
            if (m_table[i].name && EqualNoCase(m_table[i].name, name))
                return static_cast<int>(i);
        return -1;
    }

    int GetState(const wchar_t* name) override
    {
        Entry* row = Row(name);
        return row ? row->state : 0;
    }

    INT_PTR GetValue(const wchar_t* name, int kind) override
    {
        Entry* row = Row(name);
        if (!row)
            return -1;
        if (kind == CONTROL_VALUE_TEXT)
            return reinterpret_cast<INT_PTR>(row->text.c_str());
        return row->value;
    }

    HRESULT Execute(const wchar_t* name, WPARAM a, LPARAM b) override
    {
        if (!name)
            return E_NOTIMPL;
        for (Entry& row : m_table)
            if (row.handler && row.name && EqualNoCase(row.name, name))
                return (static_cast<Module*>(this)->*row.handler)(name, a, b);
        return E_NOTIMPL;
    }

    HRESULT Unused(void*, void*, void*) override { return E_NOTIMPL; }

    std::wstring& GetText(std::wstring& out, const wchar_t* name) override
    {
        if (Entry* row = Row(name))
            out = row->text;
        return out;
    }

    void SetState(const wchar_t* name, int state, BOOL notify) override
    {
        Entry* row = Row(name);
        if (!row || row->state == state)
            return;
        row->state = state;
        if (notify)
            AddChangedControl(name);
    }

    BOOL SetValue(const wchar_t* name, int value, BOOL notify) override
    {
        Entry* row = Row(name);
        if (!row)
            return FALSE;
        if (row->value != value) {
            row->value = value;
            if (notify)
                AddChangedControl(name);
        }
        return TRUE;
    }

    BOOL SetText(const wchar_t* name, const wchar_t* text, BOOL notify) override
    {
        Entry* row = Row(name);
        if (!row || !text)
            return FALSE;
        if (!EqualNoCase(row->text, text)) {
            row->text = text;
            if (notify)
                AddChangedControl(name);
        }
        return TRUE;
    }

    // Names changed with notification since the module last emptied the list,
    // each followed by a comma, in the order of first change.
    std::wstring& ChangedControls() { return m_changedControls; }

protected:
    std::span<Entry> Table() const { return m_table; }

private:
    Entry* Row(const wchar_t* name)
    {
        int index = FindControl(name);
        return index < 0 ? nullptr : &m_table[static_cast<size_t>(index)];
    }

    // The name as the caller wrote it; listed at most once (compared exactly,
    // case counts) until the list is emptied.
    void AddChangedControl(const wchar_t* name)
    {
        std::wstring_view list = m_changedControls;
        size_t start = 0;
        while (start <= list.size()) {
            size_t comma = list.find(L',', start);
            std::wstring_view piece = list.substr(start, comma == std::wstring_view::npos ? list.npos : comma - start);
            if (!piece.empty() && piece == name)
                return;
            if (comma == std::wstring_view::npos)
                break;
            start = comma + 1;
        }
        m_changedControls += name;
        m_changedControls += L',';
    }

    std::span<Entry> m_table;
    std::wstring m_changedControls;
};
